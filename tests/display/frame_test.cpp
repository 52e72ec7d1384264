// The frame pipeline: the primitive pool and ordering tables, the drawing
// pass of a viewport (order, fill, clip, dispatch by kind), and the frame
// finish (the not-presented rule, conversion and the picture swap). The
// movie player's answers come through the pipeline's hooks.
#include "display/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/clip.h"
#include "display/display.h"
#include "display/plot.h"
#include "display/ptranslate.h"
#include "display/viewport.h"
#include "engine/kernel_fixture.h"
#include "support/platform_fixture.h"

namespace {

// The movie player's and the movie glue's answers, given by each test.
namespace movie {
// These four answers sit in plain variables so a test can change them between frames. The starting
// state is "no movie": not playing, not paused, done.
BOOL playing = FALSE;
BOOL paused = FALSE;
BOOL done = TRUE;
int merges = 0;
BOOL IsPlaying(void) { return playing; }
BOOL IsPaused(void) { return paused; }
BOOL IsDone(void) { return done; }
// Writes no pixel and only counts calls, so a test can tell a merged frame from one converted
// through the table.
void Merge(FramePixel*, void*, int, const uint32_t*, int) { ++merges; }
}  // namespace movie

// Names in the order the callbacks ran. SetUp empties it, and a test that runs several passes
// clears it in between.
std::vector<std::string> drawn;

// Callback records log their red byte as a name.
void LogPrim(Prim* a, Prim* b) {
  // The pass hands a callback the same record as both arguments.
  EXPECT_EQ(a, b);
  drawn.push_back(std::string(1, char(a->red)));
}

// Makes a record whose drawing can be observed. It writes to whatever AllocPrim returns without a
// check, so it also serves the null viewport and the full pool, where the record is usable but
// linked nowhere.
Prim* Marker(Viewport* vp, uint16_t depth, char name) {
  Prim* p = AllocPrim(vp, depth, PRIM_CALLBACK);
  p->red = uint8_t(name);
  p->cb.fn = LogPrim;
  return p;
}

// Gives each test a fresh pool, a picture in ordinary memory and one viewport of 256 buckets
// covering it. The globals of the pipeline point into this object, so TearDown has to clear them
// before the vector goes away.
class FrameTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    drawn.clear();
    movie::playing = movie::paused = FALSE;
    movie::done = TRUE;
    movie::merges = 0;
    pNMPIsMoviePlaying = movie::IsPlaying;
    pNMPIsPaused = movie::IsPaused;
    pMovieDonePlaying = movie::IsDone;
    pNMPMerge = movie::Merge;
    // 0x1234 marks a pixel that nothing has written, so tests can tell untouched pixels from
    // filled ones.
    picture_.assign(kFrameWidth * kFrameHeight, 0x1234);
    output = lpPreTransBuffer = picture_.data();
    // The clip rectangle depends on this as well as on the viewport. Tests that shrink or enlarge
    // it rely on its being set again here.
    rectScrn = RECT{0, 0, 320, 240};
    ASSERT_TRUE(AllocPrimPool(kPrimPoolRecords));
    vp_ = CreateViewport(16, &kFull, 256, 0, 0);
    ASSERT_NE(vp_, nullptr);
  }
  void TearDown() override {
    FreePrimPool();
    output = lpPreTransBuffer = nullptr;
    KernelTest::TearDown();
  }
  // Rows are kFrameWidth pixels apart. There is no range check, so callers must stay inside the
  // picture.
  FramePixel At(int x, int y) const { return picture_[y * kFrameWidth + x]; }
  // True when no bucket has a head record. A drawing pass must leave the viewport like this, or
  // the next frame would walk records that the pool has already handed out again.
  static bool Empty(const Viewport* vp) {
    for (int b = 0; b < vp->buckets; ++b) {
      if (vp->ot[b] != nullptr) return false;
    }
    return true;
  }

  static constexpr RECT kFull{0, 0, 320, 240};
  std::vector<FramePixel> picture_;
  Viewport* vp_ = nullptr;
};

TEST(FramePixelTest, ColourBytesKeepTheirTopFiveBits) {
  EXPECT_EQ(FramePixelFromRGB(31, 125, 31), 0x0DE3);  // 3 | 15 << 5 | 3 << 10
  // Three groups of five bits fill bits 0 to 14, so even white leaves the top bit clear.
  EXPECT_EQ(FramePixelFromRGB(255, 255, 255), 0x7FFF);
  // 7 is the largest value lost by dropping three bits, and 8 is the first that counts. The next
  // three lines use it to show red at bit 0, green at bit 5 and blue at bit 10.
  EXPECT_EQ(FramePixelFromRGB(7, 7, 7), 0x0000);
  EXPECT_EQ(FramePixelFromRGB(8, 0, 0), 0x0001);
  EXPECT_EQ(FramePixelFromRGB(0, 8, 0), 0x0020);
  EXPECT_EQ(FramePixelFromRGB(0, 0, 8), 0x0400);
}

TEST_F(FrameTest, DepthIsClampedToTheLastBucket) {
  struct Case {
    uint16_t depth;
    int bucket;
  };
  // With 256 buckets the last index is 255, so 256 is the first depth to be clamped. The last
  // three cases share bucket 255, and each new record becomes its head.
  for (Case c : {Case{0, 0}, Case{5, 5}, Case{255, 255}, Case{256, 255}, Case{0xFFFF, 255}}) {
    // CurPrim is the next free record: the allocation returns it and moves on by exactly one.
    Prim* before = CurPrim;
    Prim* p = AllocPrim(vp_, c.depth, PRIM_SPRITE);
    EXPECT_EQ(p, before) << c.depth;
    EXPECT_EQ(CurPrim, before + 1);
    EXPECT_EQ(vp_->ot[c.bucket], p) << c.depth;
    EXPECT_EQ(p->kind, PRIM_SPRITE);
    EXPECT_EQ(p->spr.yflip, 1);  // the body's fourth word
  }
  // AllocPrimitiveT: the depth's low 16 bits, kind 0.
  Prim* p = AllocPrimitiveT(vp_, 0x10007);
  EXPECT_EQ(vp_->ot[7], p);
  EXPECT_EQ(p->kind, 0);
  // The same preset fourth word as the sprite's yflip, seen here through the line body.
  EXPECT_EQ(p->line.x1, 1);
  Prim* q = AllocPrimitiveT(vp_, -1);
  EXPECT_EQ(vp_->ot[255], q);
  EXPECT_EQ(q->next, vp_->ot[255]->next);
}

TEST_F(FrameTest, BucketsAreDrawnDeepestFirstAndNewestFirstWithinOne) {
  Marker(vp_, 1, 'A');
  Marker(vp_, 0, 'B');
  Marker(vp_, 1, 'C');
  Marker(vp_, 0, 'D');
  // Depth 300 is clamped to bucket 255, so E is the deepest and comes first. Bucket 1 then gives C
  // before A, and bucket 0 gives D before B.
  Marker(vp_, 300, 'E');
  ProcessViewport(vp_);
  // The record pushed first into a bucket is drawn last, so lies in front;
  // bucket 0 and its earliest record are the front layer.
  EXPECT_EQ(drawn, (std::vector<std::string>{"E", "C", "A", "D", "B"}));
  EXPECT_TRUE(Empty(vp_));
  drawn.clear();
  // The first pass unlinked the records, so a second one finds nothing even though the pool has
  // not been reset.
  ProcessViewport(vp_);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(FrameTest, ARecordInNoViewportCountsButIsNeverDrawn) {
  // Without a viewport the record still comes from the pool and uses up a place, but no bucket
  // refers to it.
  Prim* p = Marker(nullptr, 0, 'N');
  EXPECT_EQ(p, PrimPool);
  EXPECT_EQ(CurPrim, PrimPool + 1);
  Marker(vp_, 0, 'V');
  ProcessViewport(vp_);
  EXPECT_EQ(drawn, (std::vector<std::string>{"V"}));
}

TEST_F(FrameTest, PastTheEndOfThePoolOneScratchRecordIsHandedOut) {
  // A two-record pool, followed in the heap by a block that must stay intact.
  ASSERT_TRUE(AllocPrimPool(2));
  auto* after = static_cast<uint8_t*>(GlobalMemoryAlloc(256));
  ASSERT_NE(after, nullptr);
  std::memset(after, 0xA5, 256);

  Prim* a = Marker(vp_, 0, 'a');
  Prim* b = Marker(vp_, 0, 'b');
  // The pool is full from here on. c and d get the same record outside the pool, which Marker may
  // overwrite freely because it is never linked into a bucket.
  Prim* c = Marker(vp_, 0, 'c');
  Prim* d = Marker(vp_, 3, 'd');
  EXPECT_EQ(a, PrimPool);
  EXPECT_EQ(b, PrimPool + 1);
  EXPECT_EQ(c, d);
  EXPECT_TRUE(c < PrimPool || c >= PrimPool + 2);
  // CurPrim stops one past the last record and does not advance for the scratch record.
  EXPECT_EQ(CurPrim, PrimPool + 2);
  EXPECT_EQ(vp_->ot[3], nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(after[i], 0xA5) << i;

  // This pass also empties the buckets, which has to happen before FreePrimPool below, or they
  // would still point into the freed pool.
  ProcessViewport(vp_);
  EXPECT_EQ(drawn, (std::vector<std::string>{"b", "a"}));

  // Without any pool the scratch record is all there is.
  FreePrimPool();
  Prim* e = AllocPrim(vp_, 0, PRIM_SPRITE);
  EXPECT_EQ(e, c);
  EXPECT_TRUE(Empty(vp_));
}

TEST_F(FrameTest, RecordsAreMovedByRectangleAndOriginBeforeDispatch) {
  const RECT r{5, 7, 205, 107};
  SetViewportRect(vp_, &r);
  SetViewportOrigin(vp_, 10, 20);  // offset (15, 27)

  Prim* s = AllocPrim(vp_, 0, PRIM_SPRITE);
  // Moved by (15, 27), the sprite lands at (-3 + 15, 4 + 27) = (12, 31). Its width and height are
  // sizes, not positions, and stay 8.
  s->spr.x = -3;
  s->spr.y = 4;
  s->spr.w = s->spr.h = 8;
  Prim* l = AllocPrim(vp_, 0, PRIM_LINE);
  l->line.x0 = 1;
  l->line.y0 = 2;
  l->line.x1 = 3;
  l->line.y1 = 4;
  Prim* pt = AllocPrim(vp_, 0, PRIM_POINT);
  pt->pt.x = -15;
  pt->pt.y = 0;
  // Vertices beyond the count stay as they are; all within it move.
  Prim* f = AllocPrim(vp_, 0, PRIM_POLYF);
  // Six of the eight vertices count. Vertex 5 goes from (5, -5) to (20, 22), while vertex 6 stays
  // at (6, -6).
  f->polyf.count = 6;
  for (int i = 0; i < 8; ++i) f->polyf.v[i] = PrimVertex{int16_t(i), int16_t(-i)};
  Prim* t = AllocPrim(vp_, 0, PRIM_POLYT);
  t->polyt.count = 3;
  t->polyt.clip = 0;
  for (int i = 0; i < 8; ++i) t->polyt.v[i] = PrimVertex{100, 100};

  // The move is written back into the records, which is why the coordinates can be read from them
  // after the pass.
  ProcessViewport(vp_);
  EXPECT_EQ(s->spr.x, 12);
  EXPECT_EQ(s->spr.y, 31);
  EXPECT_EQ(s->spr.w, 8);
  EXPECT_EQ(l->line.x0, 16);
  EXPECT_EQ(l->line.y0, 29);
  EXPECT_EQ(l->line.x1, 18);
  EXPECT_EQ(l->line.y1, 31);
  EXPECT_EQ(pt->pt.x, 0);
  EXPECT_EQ(pt->pt.y, 27);
  for (int i = 0; i < 8; ++i) {
    const bool moved = i < 6;
    EXPECT_EQ(f->polyf.v[i].x, i + (moved ? 15 : 0)) << i;
    EXPECT_EQ(f->polyf.v[i].y, -i + (moved ? 27 : 0)) << i;
  }
  EXPECT_EQ(t->polyt.v[2].x, 115);
  EXPECT_EQ(t->polyt.v[3].x, 100);
}

TEST_F(FrameTest, KindsWithoutAPlotterAreSkipped) {
  Marker(vp_, 0, '1');
  // These six follow marker 1 in the pool, so they are records 1 to 6, the range the loop after
  // the pass inspects.
  for (uint8_t kind : {0, 1, 2, 4, 11, 255}) {
    Prim* p = AllocPrim(vp_, 0, kind);
    for (int i = 0; i < 4; ++i) p->word[i] = int16_t(100 + i);
  }
  Marker(vp_, 0, '2');
  // A non-zero origin makes an unwanted move visible: word 0 would become 103 instead of staying
  // 100.
  SetViewportOrigin(vp_, 3, 3);
  ProcessViewport(vp_);
  // Both markers are drawn, so an unknown kind does not end the walk through its bucket.
  EXPECT_EQ(drawn, (std::vector<std::string>{"2", "1"}));
  for (Prim* p = PrimPool + 1; p < PrimPool + 7; ++p) {
    EXPECT_EQ(p->word[0], 100);
    EXPECT_EQ(p->word[2], 102);
  }
  EXPECT_TRUE(Empty(vp_));
}

TEST_F(FrameTest, AnEmptyClipRectangleFillsButDrawsNothing) {
  // One display has no width and the other no height; either is enough to make the clip rectangle
  // empty.
  for (RECT display : {RECT{0, 0, 0, 240}, RECT{0, 0, 320, 0}}) {
    rectScrn = display;
    picture_.assign(picture_.size(), 0x1234);
    vp_->flags = VIEWPORT_FILL_BACKCOLOUR;
    // The order is blue, green, red, so this is full red, 0x001F as a pixel.
    vp_->back = VPColour{0, 0, 255};
    Marker(vp_, 0, 'x');
    Marker(vp_, 200, 'y');
    drawn.clear();
    ProcessViewport(vp_);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(Empty(vp_));
    // The fill reaches both corners of the picture, so the display rectangle limits the records
    // but not the fill.
    EXPECT_EQ(At(0, 0), 0x001F);
    EXPECT_EQ(At(319, 239), 0x001F);
  }
}

TEST_F(FrameTest, DrawingStopsWhileTheDebugSwitchIsOff) {
  EXPECT_EQ(nDebugFlags, 0x660u);
  // Only this bit is cleared. The flags are global and this fixture's SetUp does not set them, so
  // the test puts the bit back at its end; the checks between are EXPECTs, which let it get there.
  nDebugFlags &= ~DEBUG_DRAW_PRIMS;
  Marker(vp_, 0, 'x');
  vp_->flags = VIEWPORT_FILL_TRANSPARENT;
  ProcessViewport(vp_);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(Empty(vp_));
  // The switch stops the records alone: the fill still runs and the buckets are still emptied.
  EXPECT_EQ(At(100, 100), PIXEL_TRANSPARENT);
  nDebugFlags |= DEBUG_DRAW_PRIMS;
}

TEST_F(FrameTest, TheFillFollowsTheFlagsAndTheMovie) {
  enum Movie { kNone, kPlaying, kDoneRunning, kDonePaused, kPaused };
  constexpr FramePixel kBack = 0x0DE3;    // {blue 31, green 125, red 31}
  constexpr FramePixel kUntouched = 0x1234;
  constexpr FramePixel kSeeThrough = PIXEL_TRANSPARENT;
  struct Case {
    uint16_t flags;
    Movie movie;
    FramePixel expected;
  };
  // Flag 0x04 asks for the see-through fill, which applies when no movie plays, or when the movie
  // is done and not paused. Where it applies it wins over the back colour of flag 0x01; otherwise
  // 0x01, if set, decides. With 0x05, a movie done and running gives see-through, but one done and
  // paused gives the back colour.
  const Case cases[] = {
      {0x00, kNone, kUntouched},        {0x00, kPlaying, kUntouched},
      {0x01, kNone, kBack},             {0x01, kPlaying, kBack},
      {0x04, kNone, kSeeThrough},       {0x04, kPlaying, kUntouched},
      {0x04, kDoneRunning, kSeeThrough}, {0x04, kDonePaused, kUntouched},
      {0x05, kNone, kSeeThrough},       {0x05, kPlaying, kBack},
      {0x05, kDoneRunning, kSeeThrough}, {0x05, kDonePaused, kBack},
      {0x05, kPaused, kBack},
  };
  const RECT r{10, 20, 30, 40};
  SetViewportRect(vp_, &r);
  for (const Case& c : cases) {
    picture_.assign(picture_.size(), kUntouched);
    movie::playing = c.movie != kNone;
    movie::paused = c.movie == kDonePaused || c.movie == kPaused;
    // A paused movie that is not done and one that is done differ only here, and both must keep
    // the see-through fill away.
    movie::done = c.movie == kNone || c.movie == kDoneRunning || c.movie == kDonePaused;
    // Cleared first so that no row can inherit the flags of the row before it.
    vp_->flags = 0;
    SetViewportBackColour(vp_, VPColour{31, 125, 31}, c.flags);
    ProcessViewport(vp_);
    const std::string what = "flags " + std::to_string(c.flags) + " movie " + std::to_string(c.movie);
    EXPECT_EQ(At(10, 20), c.expected) << what;
    // Right and bottom are exclusive: for the rectangle 10, 20, 30, 40 the last filled pixel is
    // (29, 39), and column 30 and row 40 stay untouched.
    EXPECT_EQ(At(29, 39), c.expected) << what;
    EXPECT_EQ(At(9, 20), kUntouched) << what;
    EXPECT_EQ(At(30, 39), kUntouched) << what;
    EXPECT_EQ(At(29, 40), kUntouched) << what;
  }
}

TEST_F(FrameTest, ARectangleBeyondThePictureIsFilledAndClippedInsideIt) {
  // The picture is its own block here, so anything written beside it shows
  // under the address sanitizer.
  std::vector<FramePixel> exact(kFrameWidth * kFrameHeight, 0);
  output = exact.data();
  // It overhangs the picture on all four sides. The display below is larger than the picture too,
  // so only the picture's own size can keep the fill inside.
  const RECT big{-10, -20, 400, 300};
  SetViewportRect(vp_, &big);
  vp_->flags = VIEWPORT_FILL_BACKCOLOUR;
  vp_->back = VPColour{255, 0, 0};
  rectScrn = RECT{0, 0, 640, 480};
  Marker(vp_, 0, 'm');
  ProcessViewport(vp_);
  EXPECT_EQ(exact.front(), 0x7C00);
  EXPECT_EQ(exact.back(), 0x7C00);
  EXPECT_EQ(drawn, (std::vector<std::string>{"m"}));
}

// A viewport smaller than the picture: lines are cut at its last column and
// row (the clip rectangle less one), whatever comes before them in the pass.
TEST_F(FrameTest, LinesAreCutAtTheLastColumnAndRowOfAViewport) {
  const RECT r{10, 20, 110, 120};  // last column 109, last row 119
  SetViewportRect(vp_, &r);
  struct Case {
    PrimLineBody line;  // relative to the viewport, moved by (10, 20)
    int x, y, dx, dy, n;  // the pixels expected: n from (x, y), in steps (dx, dy)
  };
  // Adding (10, 20) gives screen positions. The first line runs from x = 10 to 160 on row 70 and
  // is cut at 109, which leaves 100 pixels. The last goes from (100, 110) towards (130, 140) and
  // meets column 109 and row 119 together, after 10 pixels.
  const Case cases[] = {
      {{0, 0, 50, 150, 50}, 10, 70, 1, 0, 100},      // through the right side
      {{0, -20, 60, 99, 60}, 10, 80, 1, 0, 100},     // ending on the last column
      {{0, 100, 65, 130, 65}, 0, 0, 0, 0, 0},        // starting one past it
      {{0, 50, 0, 50, 150}, 60, 20, 0, 1, 100},      // through the bottom
      {{0, 70, -5, 70, 99}, 80, 20, 0, 1, 100},      // ending on the last row
      {{0, 80, 100, 80, 130}, 0, 0, 0, 0, 0},        // starting one below it
      {{0, 90, 90, 120, 120}, 100, 110, 1, 1, 10},   // through the corner
  };
  // Starts as a copy of the untouched picture, so the comparison below also catches a stray pixel
  // anywhere outside the lines.
  std::vector<FramePixel> expected = picture_;
  for (const Case& c : cases) {
    Prim* p = AllocPrim(vp_, 0, PRIM_LINE);
    p->red = 255;
    p->green = p->blue = 0;
    p->line = c.line;
    // The lines share one colour, so their crossings look the same although the pass draws the
    // newest record first.
    for (int i = 0; i < c.n; ++i) expected[(c.y + i * c.dy) * kFrameWidth + c.x + i * c.dx] = 0x001F;
  }
  ProcessViewport(vp_);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      ASSERT_EQ(At(x, y), expected[y * kFrameWidth + x]) << x << "," << y;
    }
  }
}

// ------------------------------------------------------------ frame finish

// A draw buffer, back buffer or primary that keeps its pixels in memory and
// logs what is done to it.
class FakeSurface : public IDirectDrawSurface {
 public:
  explicit FakeSurface(const char* name, DWORD bits = 16) : name_(name), bits_(bits) {}
  // The fixture or the test owns the surface, so the reference count is not kept and a release
  // destroys nothing.
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 1; }
  HRESULT IsLost() override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }
  HRESULT GetCaps(DDSCAPS*) override { return DD_OK; }
  HRESULT GetSurfaceDesc(DDSURFACEDESC*) override { return DD_OK; }
  HRESULT GetPixelFormat(DDPIXELFORMAT*) override { return DD_OK; }
  // Copies no pixels; it records source, destination and both rectangles. The call is logged
  // before the result is returned, so a failed blit shows in the log as well. The cast holds
  // because the surfaces used here are FakeSurfaces.
  HRESULT Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX*) override {
    const auto* from = static_cast<FakeSurface*>(src);
    // Both flags must be present. If either is missing, the entry gets a suffix that no expected
    // log contains.
    const bool waitAsync = (flags & (DDBLT_WAIT | DDBLT_ASYNC)) == (DDBLT_WAIT | DDBLT_ASYNC);
    log.push_back(std::string("blt ") + (from != nullptr ? from->name_ : "?") + " " + Rect(srcRect) + " -> " +
                  name_ + " " + Rect(dst) + (waitAsync ? "" : " flags?"));
    return bltResult;
  }
  HRESULT Flip(IDirectDrawSurface*, DWORD flags) override {
    log.push_back(std::string("flip ") + name_ + (flags & DDFLIP_WAIT ? "" : " nowait"));
    return DD_OK;
  }
  HRESULT GetAttachedSurface(DDSCAPS*, IDirectDrawSurface**) override { return DDERR_GENERIC; }
  HRESULT Lock(RECT*, DDSURFACEDESC* desc, DWORD, void*) override {
    // A refused lock leaves no log entry and does not mark the surface as locked.
    if (lockResult != DD_OK) return lockResult;
    desc->lpSurface = pixels.data();
    desc->lPitch = kPitch;
    desc->dwWidth = 320;
    desc->dwHeight = 240;
    desc->ddpfPixelFormat.dwRGBBitCount = bits_;
    locked_ = true;
    log.push_back(std::string("lock ") + name_);
    return DD_OK;
  }
  HRESULT Unlock(void*) override {
    // An unlock without a lock is refused and not logged, so an "unlock" entry proves there was a
    // matching lock.
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    log.push_back(std::string("unlock ") + name_);
    return DD_OK;
  }
  HRESULT SetClipper(IDirectDrawClipper*) override { return DD_OK; }

  static std::string Rect(const RECT* r) {
    if (r == nullptr) return "null";
    return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
           std::to_string(r->bottom);
  }
  // Rows padded beyond 640 bytes, so the conversion must follow the pitch.
  static constexpr int kPitch = 704;
  // The pitch is in bytes, so a row is 704 / 2 = 352 pixels apart from the next, and x from 320 to
  // 351 reads the padding.
  uint16_t Pixel(int x, int y) const { return pixels[y * (kPitch / 2) + x]; }

  // Shared by the surfaces and the DirectDraw object, so the order of calls across them can be
  // checked as one list.
  static inline std::vector<std::string> log;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kPitch / 2 * 240, 0);
  HRESULT lockResult = DD_OK;
  HRESULT bltResult = DD_OK;

 private:
  const char* name_;
  DWORD bits_;
  bool locked_ = false;
};

// The DirectDraw object: only its vertical-blank wait is used here.
class FakeDirectDraw : public IDirectDraw {
 public:
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 1; }
  HRESULT CreateClipper(DWORD, IDirectDrawClipper**, void*) override { return DDERR_GENERIC; }
  HRESULT CreateSurface(DDSURFACEDESC*, IDirectDrawSurface**, void*) override { return DDERR_GENERIC; }
  HRESULT GetCaps(DDCAPS*, DDCAPS*) override { return DD_OK; }
  HRESULT FlipToGDISurface() override { return DD_OK; }
  HRESULT RestoreDisplayMode() override { return DD_OK; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }
  HRESULT SetDisplayMode(DWORD, DWORD, DWORD) override { return DD_OK; }
  HRESULT WaitForVerticalBlank(DWORD flags, void*) override {
    FakeSurface::log.push_back(flags == DDWAITVB_BLOCKBEGIN ? "wait" : "wait?");
    return waitResult;
  }
  HRESULT waitResult = DD_OK;
};

// Adds what a frame finish needs to the drawing fixture: two pictures to swap, two system buffers,
// a back buffer and a front buffer. The default state is a window with no wait for the vertical
// blank.
class FrameFinishTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FakeSurface::log.clear();
    pair_[0].assign(kFrameWidth * kFrameHeight, 0);
    pair_[1].assign(kFrameWidth * kFrameHeight, 0);
    lpPreTransBuffer1 = pair_[0].data();
    lpPreTransBuffer2 = pair_[1].data();
    // output and lpPreTransBuffer name the picture being drawn and oldoutput the other one; a
    // presented frame exchanges the two.
    lpPreTransBuffer = output = lpPreTransBuffer1;
    oldoutput = lpPreTransBuffer2;
    lpdd = &dd_;
    lpFrontBuffer = &front_;
    lpBackBuffer = &back_;
    lpSysBuffer[0] = &sys0_;
    lpSysBuffer[1] = &sys1_;
    lpVidBuffer[0] = lpVidBuffer[1] = nullptr;
    nViewportFlags = VPF_PRETRANS | VPF_OFFSCREENBUFFERS | VPF_ALLOWSWITCH | VPF_SYSBUFFERS;
    nFullScreen = 0;
    UseLowRes = 0;
    nCurBuffer = 0;
    bValidFrame = 0;
    rectSrc = RECT{0, 0, 320, 240};
    rectDst = RECT{100, 100, 740, 580};
    thisframe = 0;
    // Differs from thisframe, so the rule that holds back a repeated movie frame does not apply by
    // default.
    lastframe = -1;
  }
  void TearDown() override {
    lpdd = nullptr;
    lpFrontBuffer = lpBackBuffer = lpDrawBuffer = nullptr;
    lpSysBuffer[0] = lpSysBuffer[1] = nullptr;
    lpPreTransBuffer1 = lpPreTransBuffer2 = oldoutput = nullptr;
    FrameTest::TearDown();
  }
  // The order matters: the start picks the draw buffer that the finish then converts into, shows
  // and gives up.
  void RunFrame() {
    ProcessScreenStart();
    ProcessScreenFinish();
  }
  // Puts back the buffer choice, the picture pair and the log between rounds. It leaves
  // nViewportFlags, lastframe and the fakes' results alone, so a loop has to set those itself.
  void Reset() {
    FakeSurface::log.clear();
    nCurBuffer = 0;
    bValidFrame = 0;
    lpPreTransBuffer = output = lpPreTransBuffer1;
    oldoutput = lpPreTransBuffer2;
  }

  static constexpr const char* kBlit = "blt sys0 0,0,320,240 -> back 100,100,740,580";
  std::vector<FramePixel> pair_[2];
  FakeDirectDraw dd_;
  FakeSurface front_{"front"}, back_{"back"}, sys0_{"sys0"}, sys1_{"sys1"};
};

TEST_F(FrameFinishTest, FrameStartResetsThePoolAndPicksTheDrawBuffer) {
  AllocPrim(vp_, 0, PRIM_SPRITE);
  AllocPrim(vp_, 0, PRIM_SPRITE);
  nCurBuffer = 1;
  ProcessScreenStart();
  EXPECT_EQ(CurPrim, PrimPool);
  EXPECT_EQ(lpDrawBuffer, &sys1_);
}

TEST_F(FrameFinishTest, APresentedFrameIsConvertedBlittedAndSwapped) {
  // Only the low 16 bits of a table entry reach a 16-bit surface, so 0xABCD5678 shows as 0x5678.
  PTranslate[0x1234] = 0xABCD5678u;
  PTranslate[0x0001] = 0x00000042u;
  std::fill(pair_[0].begin(), pair_[0].end(), FramePixel(0x1234));
  // A different value in the very last pixel shows that the conversion reaches the end of the last
  // row and still follows the pitch there.
  pair_[0][239 * 320 + 319] = 0x0001;

  RunFrame();
  EXPECT_EQ(FakeSurface::log, (std::vector<std::string>{"lock sys0", "unlock sys0", kBlit}));
  EXPECT_EQ(sys0_.Pixel(0, 0), 0x5678);
  EXPECT_EQ(sys0_.Pixel(318, 239), 0x5678);
  EXPECT_EQ(sys0_.Pixel(319, 239), 0x0042);
  EXPECT_EQ(sys0_.Pixel(320, 0), 0);  // the row's padding stays
  EXPECT_EQ(movie::merges, 0);
  EXPECT_EQ(bValidFrame, 1);
  EXPECT_EQ(lpDrawBuffer, nullptr);
  EXPECT_EQ(nCurBuffer, 1);
  EXPECT_EQ(oldoutput, pair_[0].data());
  EXPECT_EQ(output, pair_[1].data());
  EXPECT_EQ(lpPreTransBuffer, output);
  EXPECT_EQ(lastframe, 0);

  FakeSurface::log.clear();
  // The second frame uses the other system buffer and swaps back, so both pairs return to where
  // they began after two frames.
  RunFrame();
  EXPECT_EQ(FakeSurface::log.front(), "lock sys1");
  EXPECT_EQ(nCurBuffer, 0);
  EXPECT_EQ(oldoutput, pair_[1].data());
  EXPECT_EQ(output, pair_[0].data());
}

TEST_F(FrameFinishTest, APlayingMovieThatHasNotAdvancedHoldsThePicture) {
  struct Case {
    BOOL playing, paused;
    int32_t frame;  // thisframe; lastframe is 7
    bool presented;
  };
  // A frame is held only if the movie plays, is not paused and thisframe equals lastframe. Frame 8
  // after 7 goes through, and so does 7 after 7 once the movie is paused.
  const Case cases[] = {
      {TRUE, FALSE, 7, false}, {TRUE, FALSE, 8, true}, {TRUE, TRUE, 7, true},
      {FALSE, FALSE, 7, true}, {FALSE, TRUE, 7, true},
  };
  for (const Case& c : cases) {
    const std::string what = "playing " + std::to_string(c.playing) + " paused " + std::to_string(c.paused) +
                             " frame " + std::to_string(c.frame);
    Reset();
    // Set beforehand so that a held frame has to clear it, not merely leave it at zero.
    bValidFrame = 1;
    movie::playing = c.playing;
    movie::paused = c.paused;
    movie::merges = 0;
    lastframe = 7;
    thisframe = c.frame;

    RunFrame();
    EXPECT_EQ(bValidFrame, c.presented ? 1 : 0) << what;
    EXPECT_EQ(lpDrawBuffer, nullptr) << what;
    EXPECT_EQ(FakeSurface::log.size(), c.presented ? 3u : 0u) << what;
    EXPECT_EQ(nCurBuffer, c.presented ? 1 : 0) << what;
    EXPECT_EQ(output, c.presented ? lpPreTransBuffer2 : lpPreTransBuffer1) << what;
    EXPECT_EQ(lastframe, c.presented ? c.frame : 7) << what;
    // While a movie plays the picture goes to the surface through the merge.
    EXPECT_EQ(movie::merges, c.presented && c.playing ? 1 : 0) << what;
  }
}

// Until the program sets the hooks there is no movie: the see-through fill
// applies, a repeated movie frame number holds nothing back, and the picture
// is converted through the table, not merged.
TEST_F(FrameFinishTest, WithoutTheMovieHooksThereIsNoMovie) {
  // These answers would keep the see-through fill away and send the picture through the merge, so
  // the results below show that they are not consulted.
  movie::playing = movie::paused = TRUE;
  movie::done = FALSE;
  pNMPIsMoviePlaying = nullptr;
  pNMPIsPaused = nullptr;
  pMovieDonePlaying = nullptr;
  pNMPMerge = nullptr;
  vp_->flags = VIEWPORT_FILL_TRANSPARENT | VIEWPORT_FILL_BACKCOLOUR;
  ProcessViewport(vp_);
  EXPECT_EQ(pair_[0][0], PIXEL_TRANSPARENT);

  PTranslate[PIXEL_TRANSPARENT] = 0x0801;
  lastframe = thisframe = 5;
  RunFrame();
  EXPECT_EQ(bValidFrame, 1);
  EXPECT_EQ(sys0_.Pixel(0, 0), 0x0801);
  EXPECT_EQ(movie::merges, 0);
}

TEST_F(FrameFinishTest, TheBlitFollowsTheMode) {
  struct Case {
    int full, lowRes;
    std::vector<std::string> present;
  };
  // A window waits and blits without a flip, whatever UseLowRes says. Full screen flips after the
  // blit, and low resolution there replaces rectDst with an unscaled 320 by 240 target at the
  // origin.
  const Case cases[] = {
      {0, 0, {"wait", kBlit}},
      {0, 1, {"wait", kBlit}},
      {1, 1, {"blt sys0 0,0,320,240 -> back 0,0,320,240", "flip front"}},
      {1, 0, {kBlit, "flip front"}},
  };
  nViewportFlags |= VPF_WAITVBL;  // waited for in a window only
  for (const Case& c : cases) {
    Reset();
    nFullScreen = c.full;
    UseLowRes = c.lowRes;
    RunFrame();
    std::vector<std::string> expected{"lock sys0", "unlock sys0"};
    expected.insert(expected.end(), c.present.begin(), c.present.end());
    EXPECT_EQ(FakeSurface::log, expected) << "full " << c.full << " low " << c.lowRes;
  }
}

TEST_F(FrameFinishTest, AFailedBlitGivesUpTheVideoBuffersAndStillFlips) {
  nFullScreen = 1;
  nViewportFlags |= VPF_VIDBUFFERS;
  // The failure is set on the back buffer because the blit is called on its destination.
  back_.bltResult = DDERR_GENERIC;
  lpDrawBuffer = &sys0_;  // standing in for a video buffer
  // Called without ProcessScreenStart, which would pick a draw buffer of its own and replace the
  // one set above.
  ProcessScreenFinish();
  EXPECT_EQ(blt_res, DDERR_GENERIC);
  EXPECT_EQ(nViewportFlags & VPF_VIDBUFFERS, 0u);
  EXPECT_EQ(FakeSurface::log.back(), "flip front");
  EXPECT_EQ(bValidFrame, 1);
}

TEST_F(FrameFinishTest, AFailedVerticalBlankWaitSkipsThePresentation) {
  struct Case {
    HRESULT result;
    bool waitKept;
  };
  for (Case c : {Case{DDERR_UNSUPPORTED, false}, Case{DDERR_GENERIC, true}}) {
    Reset();
    // Set again in each round, because the unsupported result of the first round clears it.
    nViewportFlags |= VPF_WAITVBL;
    dd_.waitResult = c.result;
    RunFrame();
    // The conversion comes before the wait, so the surface is already written when the frame is
    // dropped. Neither the buffers nor the pictures advance, and the next frame draws into the
    // same ones.
    EXPECT_EQ(FakeSurface::log, (std::vector<std::string>{"lock sys0", "unlock sys0", "wait"}));
    EXPECT_EQ((nViewportFlags & VPF_WAITVBL) != 0, c.waitKept);
    EXPECT_EQ(nCurBuffer, 0);
    EXPECT_EQ(bValidFrame, 0);
    EXPECT_EQ(output, lpPreTransBuffer1);
    EXPECT_EQ(lpDrawBuffer, nullptr);  // given up with the frame
  }
  // Once unsupported it is not asked again.
  Reset();
  nViewportFlags &= ~VPF_WAITVBL;
  RunFrame();
  EXPECT_EQ(FakeSurface::log, (std::vector<std::string>{"lock sys0", "unlock sys0", kBlit}));
  EXPECT_EQ(bValidFrame, 1);
}

TEST_F(FrameFinishTest, ASurfaceOfAnotherDepthReceivesNothingButIsShown) {
  // The fake reports 32 bits per pixel at lock time. The conversion then writes nothing, but the
  // blit and the swap go on as usual.
  FakeSurface deep{"deep", 32};
  lpSysBuffer[0] = &deep;
  std::fill(pair_[0].begin(), pair_[0].end(), FramePixel(0x1234));
  PTranslate[0x1234] = 0x5678;
  RunFrame();
  EXPECT_EQ(deep.Pixel(0, 0), 0);
  EXPECT_EQ(FakeSurface::log.back(), "blt deep 0,0,320,240 -> back 100,100,740,580");
  EXPECT_EQ(bValidFrame, 1);
}

TEST_F(FrameFinishTest, WithoutADrawBufferNothingIsPresented) {
  ProcessScreenStart();
  lpDrawBuffer = nullptr;  // as after a failed search for one
  bValidFrame = 1;
  ProcessScreenFinish();
  // Not even a lock is tried, and the pictures are not swapped.
  EXPECT_TRUE(FakeSurface::log.empty());
  EXPECT_EQ(nCurBuffer, 0);
  EXPECT_EQ(output, lpPreTransBuffer1);
}

TEST_F(FrameFinishTest, AFailedLockIsReportedAndTheFrameStillShown) {
  test::HeadlessPlatform platform;  // for the warning box
  ASSERT_TRUE(platform.started());
  sys0_.lockResult = DDERR_SURFACEBUSY;
  std::fill(pair_[0].begin(), pair_[0].end(), FramePixel(0x1234));
  PTranslate[0x1234] = 0x5678;
  RunFrame();
  EXPECT_EQ(sys0_.Pixel(0, 0), 0);
  // Only the blit appears, because a refused lock is not logged and no unlock follows it. The
  // surface keeps its old content, yet the pictures are swapped as for any presented frame.
  EXPECT_EQ(FakeSurface::log, (std::vector<std::string>{kBlit}));
  EXPECT_EQ(bValidFrame, 1);
  EXPECT_EQ(output, lpPreTransBuffer2);
}

}  // namespace
