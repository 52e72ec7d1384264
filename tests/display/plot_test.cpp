// The plotters against pixels worked out by hand: sprites 1:1, scaled in
// 1/32 steps, mirrored and cut at each picture side, with see-through
// colour; flat polygon spans and their edge rule; points; lines with their
// tie rule; a textured quad; and records with hostile values, which must
// draw nothing outside the picture or read outside texture memory.
#include "display/plot.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/clip.h"
#include "display/texmem.h"
#include "support/platform_fixture.h"
#include "sprite_record.h"

namespace {

constexpr int32_t F = 65536;  // 1.0 in 16.16
constexpr FramePixel kBg = 0x1234;

// CLUTs: colour i = i; see-through, movie black and white (the rest of its
// 256 colours padding, that is see-through); sixteen colours 0x100 + i.
constexpr int16_t kIdentity = 1;
constexpr int16_t kSeeThrough = 2;
constexpr int16_t kSixteen = 3;

struct Pixel {
  int x, y;
  FramePixel c;
  bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
  return o << "(" << p.x << "," << p.y << ")=0x" << std::hex << p.c << std::dec;
}

class PlotTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_NE(setup_bitmap(), nullptr);
    // Page 0: texel = column; page 1: texel = row; page 2: row in the high
    // nibble, column in the low one; page 31: all 7.
    for (int v = 0; v < 256; ++v) {
      for (int u = 0; u < 256; ++u) {
        Texel(0, u, v) = uint8_t(u);
        Texel(1, u, v) = uint8_t(v);
        Texel(2, u, v) = uint8_t(((v & 15) << 4) | (u & 15));
        Texel(31, u, v) = 7;
      }
    }
    Register(kIdentity, 256, [](int i) { return FramePixel(i); });
    const FramePixel seeThrough[3] = {PIXEL_TRANSPARENT, PIXEL_MOVIE_BLACK, 0x7FFF};
    Register(kSeeThrough, 3, [&](int i) { return seeThrough[i]; });
    Register(kSixteen, 16, [](int i) { return FramePixel(0x100 + i); });
    picture_.assign(kFrameWidth * kFrameHeight, kBg);
    output = picture_.data();
    W = kFrameWidth;
  }
  void TearDown() override {
    output = nullptr;
    HeadlessTest::TearDown();
  }
  static uint8_t& Texel(int page, int u, int v) { return bitmap[page * 65536 + v * 256 + u]; }
  template <class Fn>
  static void Register(int16_t id, int16_t count, Fn colour) {
    Clut* c = AllocateClut(count, id);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < count; ++i) c->colour[i] = colour(i);
    ASSERT_TRUE(AddClut(ClutIDTable, ClutPointerTable, c));
  }
  static Prim Sprite(int x, int y, int w, int h, int page, int32_t u, int32_t v, int32_t uspan, int32_t vspan,
                     int xflip = 0, int yflip = 0, int16_t clut = kIdentity) {
    return SpriteRecord(x, y, w, h, page, u, v, uspan, vspan, xflip, yflip, clut);
  }
  FramePixel At(int x, int y) const { return picture_[y * kFrameWidth + x]; }
  // The pixels of a rectangle, row by row.
  std::vector<FramePixel> Region(int x, int y, int w, int h) const {
    std::vector<FramePixel> out;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) out.push_back(At(x + i, y + j));
    return out;
  }
  // Every pixel that no longer holds the background, row by row.
  std::vector<Pixel> Changed() const {
    std::vector<Pixel> out;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x)
        if (At(x, y) != kBg) out.push_back({x, y, At(x, y)});
    return out;
  }
  void Reset() { picture_.assign(kFrameWidth * kFrameHeight, kBg); }
  std::vector<FramePixel> picture_;
};

TEST_F(PlotTest, SpriteOneToOneShowsItsTexelsAndNothingElse) {
  Prim p = Sprite(10, 20, 4, 3, 2, 1 * F, 2 * F, 4 * F, 3 * F);
  ProcessSprN(&p);
  EXPECT_EQ(Region(10, 20, 4, 3), (std::vector<FramePixel>{0x21, 0x22, 0x23, 0x24,  //
                                                           0x31, 0x32, 0x33, 0x34,  //
                                                           0x41, 0x42, 0x43, 0x44}));
  EXPECT_EQ(Changed().size(), 12u);
}

TEST_F(PlotTest, SpriteScalingMirroringAndTheCarriedFraction) {
  struct Case {
    const char* what;
    Prim p;
    std::vector<FramePixel> shown;  // row by row from (10, 20)
  };
  // Page 0 shows the source column, page 1 the source row.
  const Case cases[] = {
      {"every second column", Sprite(10, 20, 4, 1, 0, 1 * F, 0, 8 * F, F), {1, 3, 5, 7}},
      {"mirrored: first the column of u + uspan - du", Sprite(10, 20, 4, 1, 0, 1 * F, 0, 4 * F, F, 1),
       {4, 3, 2, 1}},
      {"mirrored, every second column", Sprite(10, 20, 4, 1, 0, 1 * F, 0, 8 * F, F, 1), {7, 5, 3, 1}},
      {"down, 48/32 texels a pixel", Sprite(10, 20, 8, 1, 0, 0, 0, 12 * F, F), {0, 1, 3, 4, 6, 7, 9, 10}},
      {"up, 20/32 texels a pixel", Sprite(10, 20, 8, 1, 0, 0, 0, 5 * F, F), {0, 0, 1, 1, 2, 3, 3, 4}},
      {"down, 31/32 texels a pixel",
       Sprite(10, 20, 32, 1, 0, 0, 0, 31 * F, F),
       {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
        29, 30}},
      // du = 0xAAAA: the fraction adds up to a step on the third column.
      {"fraction carried over the row", Sprite(10, 20, 3, 1, 0, 0, 0, 2 * F, F), {0, 0, 1}},
      {"mirrored fraction", Sprite(10, 20, 3, 1, 0, 0, 0, 2 * F, F, 1), {1, 0, 0}},
      // du = (3F - 1) / 3 = 65535, truncated.
      {"truncated step", Sprite(10, 20, 3, 1, 0, 0, 0, 3 * F - 1, F), {0, 0, 1}},
      {"rows", Sprite(10, 20, 1, 3, 1, 0, 2 * F, F, 3 * F), {2, 3, 4}},
      {"rows mirrored", Sprite(10, 20, 1, 3, 1, 0, 2 * F, F, 3 * F, 0, 1), {4, 3, 2}},
      {"every second row", Sprite(10, 20, 1, 3, 1, 0, 2 * F, F, 6 * F), {2, 4, 6}},
      {"rows, 20/32 texels a pixel", Sprite(10, 20, 1, 4, 1, 0, 0, F, 5 * F / 2), {0, 0, 1, 1}},
      // Columns past 255 read on into the next row (row 2 -> row 3).
      {"no wrap at the page's right side", Sprite(10, 20, 4, 1, 2, 254 * F, 2 * F, 4 * F, F),
       {0x2E, 0x2F, 0x30, 0x31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Prim p = c.p;
    ProcessSprN(&p);
    const int w = c.p.spr.w, h = c.p.spr.h;
    EXPECT_EQ(Region(10, 20, w, h), c.shown);
    EXPECT_EQ(Changed().size(), c.shown.size() - std::count(c.shown.begin(), c.shown.end(), kBg));
  }
}

TEST_F(PlotTest, SeeThroughColourLeavesThePictureAndOtherMovieColoursAreDrawn) {
  // Texels 0..3 through the CLUT 0x8000, 0x8210, 0x7FFF, padding.
  Prim p = Sprite(10, 20, 4, 1, 0, 0, 0, 4 * F, F, 0, 0, kSeeThrough);
  ProcessSprN(&p);
  EXPECT_EQ(Region(10, 20, 4, 1), (std::vector<FramePixel>{kBg, 0x8210, 0x7FFF, kBg}));
  // A sixteen-colour CLUT indexed past its colours shows nothing there.
  Prim q = Sprite(10, 30, 3, 1, 0, 14 * F, 0, 3 * F, F, 0, 0, kSixteen);
  ProcessSprN(&q);
  EXPECT_EQ(Region(10, 30, 3, 1), (std::vector<FramePixel>{0x10E, 0x10F, kBg}));
}

TEST_F(PlotTest, BlendedSpriteAddsColoursToHalfThePicture) {
  Prim p = Sprite(10, 20, 3, 1, 0, 0, 0, 3 * F, F, 0, 0, kSeeThrough);
  PROCESSSPRT(&p);
  // 0x7FFF + ((0x1234 & 0x7BDE) >> 1) = 0x7FFF + 0x090A.
  EXPECT_EQ(Region(10, 20, 3, 1), (std::vector<FramePixel>{kBg, 0x8210, 0x8909}));
}

// Through the clipper, as the drawing pass does it, against the picture.
TEST_F(PlotTest, SpriteCutAtEachSideOfThePicture) {
  struct Case {
    const char* what;
    Prim p;
    int x, y, w, h;  // the visible rectangle
    std::vector<FramePixel> shown;
  };
  auto S = [](int x, int y, int xflip, int yflip) { return Sprite(x, y, 4, 3, 2, F, 2 * F, 4 * F, 3 * F, xflip, yflip); };
  const Case cases[] = {
      {"left", S(-2, 20, 0, 0), 0, 20, 2, 3, {0x23, 0x24, 0x33, 0x34, 0x43, 0x44}},
      {"left, mirrored", S(-2, 20, 1, 0), 0, 20, 2, 3, {0x22, 0x21, 0x32, 0x31, 0x42, 0x41}},
      {"right", S(318, 20, 0, 0), 318, 20, 2, 3, {0x21, 0x22, 0x31, 0x32, 0x41, 0x42}},
      {"right, mirrored", S(318, 20, 1, 0), 318, 20, 2, 3, {0x24, 0x23, 0x34, 0x33, 0x44, 0x43}},
      {"top", S(10, -1, 0, 0), 10, 0, 4, 2, {0x31, 0x32, 0x33, 0x34, 0x41, 0x42, 0x43, 0x44}},
      {"top, mirrored", S(10, -1, 0, 1), 10, 0, 4, 2, {0x31, 0x32, 0x33, 0x34, 0x21, 0x22, 0x23, 0x24}},
      {"bottom", S(10, 238, 0, 0), 10, 238, 4, 2, {0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x34}},
      {"bottom, mirrored", S(10, 238, 0, 1), 10, 238, 4, 2, {0x41, 0x42, 0x43, 0x44, 0x31, 0x32, 0x33, 0x34}},
      // Every second column from 1: 1, 3, 5, 7 at x = -3 .. 0.
      {"left, scaled", Sprite(-3, 20, 4, 1, 2, F, 2 * F, 8 * F, F), 0, 20, 1, 1, {0x27}},
  };
  ClipRect16 clip{0, 0, kFrameWidth, kFrameHeight};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    c_p8 = p_ft8;
    Prim p = c.p;
    Prim* q = ClipSprite(&p, &clip);
    ASSERT_NE(q, nullptr);
    ProcessSprN(q);
    EXPECT_EQ(Region(c.x, c.y, c.w, c.h), c.shown);
    EXPECT_EQ(Changed().size(), c.shown.size());
  }
}

TEST_F(PlotTest, SpritesNamingNoPageNoClutOrNoSizeDrawNothing) {
  struct Case {
    const char* what;
    void (*spoil)(Prim&);
  };
  const Case cases[] = {
      {"page 40", [](Prim& p) { p.spr.tpage = 40; }},
      {"page 32", [](Prim& p) { p.spr.tpage = 32; }},
      {"page -1", [](Prim& p) { p.spr.tpage = -1; }},
      {"CLUT never registered", [](Prim& p) { p.spr.clut = 999; }},
      {"CLUT 0", [](Prim& p) { p.spr.clut = 0; }},
      {"CLUT id past 32767", [](Prim& p) { p.spr.clut = -5; }},
      {"width 0", [](Prim& p) { p.spr.w = 0; }},
      {"height 0", [](Prim& p) { p.spr.h = 0; }},
      {"negative width", [](Prim& p) { p.spr.w = -4; }},
      {"negative u span", [](Prim& p) { p.spr.uspan = -4 * F; }},
      {"negative v span", [](Prim& p) { p.spr.vspan = -1; }},
      {"wholly right of the picture", [](Prim& p) { p.spr.x = 32767; p.spr.w = 32767; }},
      {"wholly below the picture", [](Prim& p) { p.spr.y = 240; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prim p = Sprite(10, 20, 4, 3, 2, F, 2 * F, 4 * F, 3 * F);
    c.spoil(p);
    ProcessSprN(&p);
    EXPECT_TRUE(Changed().empty());
  }
}

TEST_F(PlotTest, SpritesReachingPastTextureMemoryOrThePictureStayInside) {
  // Rows 250..255 of the last page, then nothing: 14 rows would lie past
  // texture memory.
  Prim last = Sprite(10, 20, 2, 20, 31, 0, 250 * F, 2 * F, 20 * F);
  ProcessSprN(&last);
  std::vector<FramePixel> expect(2 * 20, kBg);
  std::fill(expect.begin(), expect.begin() + 12, FramePixel(7));
  EXPECT_EQ(Region(10, 20, 2, 20), expect);
  EXPECT_EQ(Changed().size(), 12u);

  // Far larger than the picture: every pixel drawn once (texel 0 of the
  // unfilled pages 3 and 4 is colour 0), nothing outside.
  Reset();
  Prim huge = Sprite(-1000, -1000, 32000, 32000, 0, 0, 0, 32000 * F, 32000 * F);
  ProcessSprN(&huge);
  EXPECT_EQ(Changed().size(), size_t(kFrameWidth * kFrameHeight));
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(319, 239), 0);

  // Texel addresses far outside texture memory, both ways.
  Reset();
  Prim far = Sprite(0, 0, 300, 200, 31, 0x7FFF0000, 0x7FFF0000, 0x7FFF0000, 0x7FFF0000);
  ProcessSprN(&far);
  Prim before = Sprite(0, 0, 300, 200, 0, -0x7FFF0000, -0x7FFF0000, 0x7FFF0000, 0x7FFF0000);
  ProcessSprN(&before);
  EXPECT_TRUE(Changed().empty());
}

Prim Polygon(int step, std::initializer_list<PrimVertex> v, uint8_t r = 255, uint8_t g = 0, uint8_t b = 255) {
  Prim p{};
  p.kind = PRIM_POLYF;
  p.red = r;
  p.green = g;
  p.blue = b;
  p.polyf.step = int16_t(step);
  p.polyf.count = int16_t(v.size());
  int i = 0;
  for (const PrimVertex& x : v) p.polyf.v[i++] = x;
  return p;
}

constexpr FramePixel kMagenta = 0x7C1F;  // 255, 0, 255

// The fill of one row of a flat polygon, columns a..b.
void AddRow(std::vector<Pixel>& out, int y, int a, int b, FramePixel c = kMagenta) {
  for (int x = a; x <= b; ++x) out.push_back({x, y, c});
}

TEST_F(PlotTest, FlatQuadFillsFromOnePastItsLeftEdgeToTwoPastItsRightEdge) {
  Prim quad = Polygon(-1, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  ProcessPolyF(&quad);
  std::vector<Pixel> expect;
  for (int y = 10; y <= 19; ++y) AddRow(expect, y, 11, 22);
  EXPECT_EQ(Changed(), expect);

  // Wound the other way its left edge lies on the right: nothing.
  Reset();
  Prim reversed = Polygon(1, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  ProcessPolyF(&reversed);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(PlotTest, FlatDiamondSpansFollowBothEdgesThroughTheirCorners) {
  // Edges step 2.5 a row; at row 4 both continue from their stepped x
  // (0 and 20) with the next edges. Spans are ceil(left) + 1 .. floor(right) + 2.
  Prim diamond = Polygon(1, {{10, 0}, {0, 4}, {10, 8}, {20, 4}}, 8, 16, 24);
  ProcessPolyF(&diamond);
  const FramePixel c = 0x0C41;  // 1 | 2 << 5 | 3 << 10
  std::vector<Pixel> expect;
  const int spans[8][2] = {{11, 12}, {9, 14}, {6, 17}, {4, 19}, {1, 22}, {4, 19}, {6, 17}, {9, 14}};
  for (int y = 0; y < 8; ++y) AddRow(expect, y, spans[y][0], spans[y][1], c);
  EXPECT_EQ(Changed(), expect);
}

TEST_F(PlotTest, FlatPolygonsWithoutRowsOrWithBadRecordsDrawNothing) {
  Prim flat = Polygon(-1, {{10, 10}, {20, 10}, {30, 10}});
  Prim nine = Polygon(-1, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  nine.polyf.count = 9;
  Prim none = Polygon(-1, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  none.polyf.count = 0;
  Prim step0 = Polygon(0, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  Prim step2 = Polygon(2, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  for (Prim* p : {&flat, &nine, &none, &step0, &step2}) ProcessPolyF(p);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(PlotTest, FlatPolygonsStayInsideThePicture) {
  // The spans reach two past the right edge: cut at column 319, not
  // carried into the next row (nor past the picture on the last row).
  Prim corner = Polygon(-1, {{300, 230}, {319, 230}, {319, 240}, {300, 240}});
  ProcessPolyF(&corner);
  std::vector<Pixel> expect;
  for (int y = 230; y <= 239; ++y) AddRow(expect, y, 301, 319);
  EXPECT_EQ(Changed(), expect);

  Reset();
  Prim huge = Polygon(-1, {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}});
  ProcessPolyF(&huge);
  EXPECT_EQ(Changed().size(), size_t(kFrameWidth * kFrameHeight));
  // Not convex: an edge that turns back up.
  Reset();
  Prim bow = Polygon(-1, {{0, 0}, {32767, 32767}, {-32768, 32767}, {32767, 1}, {-32768, 2}});
  ProcessPolyF(&bow);
}

TEST_F(PlotTest, PointsAreWrittenOnlyInsideThePicture) {
  struct Case {
    int x, y;
    bool drawn;
  };
  const Case cases[] = {{319, 239, true}, {0, 0, true}, {320, 0, false}, {-1, 0, false},
                        {0, 240, false},  {-1, -1, false}, {32767, 32767, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Reset();
    Prim p{};
    p.kind = PRIM_POINT;
    p.red = 255;
    p.green = 0x84;
    p.blue = 0x0F;
    p.pt.x = int16_t(c.x);
    p.pt.y = int16_t(c.y);
    ProcessPtN(&p);
    if (c.drawn) {
      EXPECT_EQ(Changed(), (std::vector<Pixel>{{c.x, c.y, 0x061F}}));  // 31 | 4 << 5 | 1 << 10
    } else {
      EXPECT_TRUE(Changed().empty());
    }
  }
}

TEST_F(PlotTest, LinesDrawBothEndsAndMoveTheMinorAxisOnATie) {
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow, bottom-up", 3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      // e = -2, then 0 at the second pixel: a tie steps down.
      {"tie", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"leftward", 5, 0, 2, 1, {{2, 1}, {3, 1}, {4, 0}, {5, 0}}},
      {"45 degrees is x-major", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"steep", 1, 0, 2, 5, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {"steep, bottom-up", 2, 5, 1, 0, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {"one point long", 5, 5, 5, 5, {}},
      // Not clipped by the drawing pass: only the part inside is drawn.
      {"past the right side", 310, 5, 330, 5,
       {{310, 5}, {311, 5}, {312, 5}, {313, 5}, {314, 5}, {315, 5}, {316, 5}, {317, 5}, {318, 5}, {319, 5}}},
      {"above the picture", -5, -10, 5, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Prim p{};
    p.kind = PRIM_LINE;
    p.red = 255;
    p.green = 255;
    p.blue = 255;
    p.line.x0 = int16_t(c.x0);
    p.line.y0 = int16_t(c.y0);
    p.line.x1 = int16_t(c.x1);
    p.line.y1 = int16_t(c.y1);
    ProcessPolyLNN(&p);
    std::vector<Pixel> expect;
    for (auto [x, y] : c.pixels) expect.push_back({x, y, 0x7FFF});
    std::sort(expect.begin(), expect.end(), [](const Pixel& a, const Pixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(Changed(), expect);
  }
  // A line over the whole 16-bit range stays inside too.
  Prim far{};
  far.kind = PRIM_LINE;
  far.line.x0 = -32768;
  far.line.y0 = -32768;
  far.line.x1 = 32767;
  far.line.y1 = 32767;
  ProcessPolyLNN(&far);
}

Prim TexturedQuad(int page, int16_t clut) {
  Prim p{};
  p.kind = PRIM_POLYT;
  p.polyt.step = -1;
  p.polyt.tpage = int16_t(page);
  p.polyt.clut = clut;
  p.polyt.count = 4;
  const PrimVertex v[4] = {{10, 10}, {14, 10}, {14, 12}, {10, 12}};
  const PrimUV uv[4] = {{0, 0}, {4 * F, 0}, {4 * F, 2 * F}, {0, 2 * F}};
  for (int i = 0; i < 4; ++i) {
    p.polyt.v[i] = v[i];
    p.polyt.uv[i] = uv[i];
  }
  return p;
}

TEST_F(PlotTest, TexturedQuadRowsRunFromTheRightEdgeBack) {
  Prim p = TexturedQuad(2, kIdentity);
  ProcessPolyTT(&p);
  // Both next vertices on row 12: du/dx = 4.0 / (14 - 10 + 1).
  EXPECT_EQ(p.polyt.ugrad, 4 * F / 5);
  EXPECT_EQ(p.polyt.vgrad, 0);
  ProcessPolyT(&p);
  // x = 15 down to 10 from u = 4.0, stepping back 0.8 (52428): columns 4,
  // 3.2, 2.4, 1.6, 0.8, 0.00006 of row 0.
  EXPECT_EQ(Region(9, 10, 8, 1), (std::vector<FramePixel>{kBg, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, kBg}));
  EXPECT_EQ(Changed().size(), 12u);  // rows 10 and 11, six pixels each
  for (int x = 0; x < kFrameWidth; ++x) EXPECT_EQ(At(x, 12), kBg);

  // Clipped, the copy is set up again with the same gradients: the same
  // pixels.
  const std::vector<FramePixel> unclipped = picture_;
  Reset();
  Prim q = TexturedQuad(2, kIdentity);
  q.polyt.clip = 1;
  ProcessPolyTT(&q);
  c_p8 = p_ft8;
  ClipRect16 clip{0, 0, kFrameWidth, kFrameHeight};
  Prim* c = Clip_TX8(&q, &clip);
  ASSERT_NE(c, nullptr);
  ProcessPolyT(c);
  EXPECT_TRUE(picture_ == unclipped);
}

// The two rules for a polygon whose edges end on different rows, on
// triangles with the top vertex 0 at (20, 10) and vertex step +1 (the left
// edge runs to vertex 1, the right edge to vertex 2). The gradient is taken
// at the row of the higher of the two next vertices, N, against the other
// edge's x (integer part), u and v stepped down to that row. Each exact
// quotient lies half a unit from an integer, so the rounding of the edges'
// reciprocal steps (a unit or so per row) cannot move the truncated result.
TEST_F(PlotTest, TexturedGradientsWhenOneEdgeEndsHigher) {
  struct Case {
    const char* what;
    PrimVertex v[3];
    PrimUV uv[3];
    int32_t ugrad, vgrad;
  };
  const Case cases[] = {
      // Right higher: N = (40, 14). The left edge to (11, 18) is at x 15.5
      // on row 14 (xL 15) with u 4.0, v 0. du/dx = (56.0002 - 4.0) / (40 -
      // 15 + 1) = 2.0 + 13/26; dv/dx = (-26.0002 - 0) / 26, truncated toward
      // zero to -1.0.
      {"right edge ends higher",
       {{20, 10}, {11, 18}, {40, 14}},
       {{0, 0}, {8 * F, 0}, {56 * F + 13, -26 * F - 13}},
       2 * F,
       -F},
      // Left higher: N = (5, 14). The right edge to (29, 18) is at x 24.5 on
      // row 14 (xR 24) with u 4.0, v 0. du/dx = (4.0 - 24.0002) / (24 - 5 +
      // 1) = -1.0 - 10/20 (-1.0 truncated); dv/dx = (0 + 60.0002) / 20 = 3.0
      // + 10/20.
      {"left edge ends higher",
       {{20, 10}, {5, 14}, {29, 18}},
       {{0, 0}, {24 * F + 10, -60 * F - 10}, {8 * F, 0}},
       -F,
       3 * F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prim p{};
    p.kind = PRIM_POLYT;
    p.polyt.step = 1;
    p.polyt.count = 3;
    for (int i = 0; i < 3; ++i) {
      p.polyt.v[i] = c.v[i];
      p.polyt.uv[i] = c.uv[i];
    }
    ProcessPolyTT(&p);
    EXPECT_EQ(p.polyt.ugrad, c.ugrad);
    EXPECT_EQ(p.polyt.vgrad, c.vgrad);
  }
}

TEST_F(PlotTest, TexturedPolygonsWithHostileRecordsStayInside) {
  for (auto [page, clut] : {std::pair<int, int16_t>{40, kIdentity}, {-1, kIdentity}, {2, 999}, {2, -1}}) {
    Prim p = TexturedQuad(page, clut);
    ProcessPolyTT(&p);
    ProcessPolyT(&p);
  }
  EXPECT_TRUE(Changed().empty());

  // Far beyond the picture, with texture coordinates far beyond the page.
  Prim huge = TexturedQuad(2, kIdentity);
  const PrimVertex v[4] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
  for (int i = 0; i < 4; ++i) {
    huge.polyt.v[i] = v[i];
    huge.polyt.uv[i] = {int32_t(0x7FFF0000) * (i & 1), -0x7FFF0000 * (i >> 1)};
  }
  ProcessPolyTT(&huge);
  ProcessPolyT(&huge);
  EXPECT_EQ(Changed().size(), size_t(kFrameWidth * kFrameHeight));
}

}  // namespace
