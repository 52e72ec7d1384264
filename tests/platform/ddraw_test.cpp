// DirectDraw over the headless implementation: memory surfaces and their
// locks (pitch and masks in both pixel layouts), colour fills and stretched
// blits worked by hand, the flip chain and what reaches the screen (the frames
// file and the png script line), the windowed primary under its clipper,
// display modes and the emulated screen, the display's refresh that the
// vertical-blank wait and the waiting flip keep to, and every failure a test
// can ask for.
#include "platform/ddraw.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

namespace {

// Leaves each message to the default handling: the tests need a window only for its handle, its
// client area and its minimised state.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

// A visible window without menu whose client area is (x, y, x + w, y + h).
HWND MakeWindow(int x, int y, int w, int h) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "DDrawTest";
  RegisterClass(&wc);  // fails harmlessly when this layer has it already
  // A WS_POPUP window without border styles has no frame or caption, so the rectangle given here
  // is also the client area. The windowed test counts on that: (100, 50) with 320 x 240 gives the
  // client rectangle (100, 50, 420, 290).
  return CreateWindowEx(0, "DDrawTest", "DDraw", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                        nullptr);
}

// A zeroed surface description with its size field set. Lock refuses one whose size is still zero,
// so each description handed to it starts here.
DDSURFACEDESC Desc() {
  DDSURFACEDESC d{};
  d.dwSize = kDDSurfaceDescSize;
  return d;
}

// The fixture behind nearly every test below. It holds one DirectDraw object and one reference to
// each surface that its helpers make, so a test that stops at a failed assertion still has them
// released in TearDown. A test that releases something itself has to take it out of these fields
// first.
class DDrawTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    // The base class comes first because it starts the platform layer; without a running layer
    // DirectDrawCreate answers DDERR_NODIRECTDRAWHW.
    test::HeadlessTest::SetUp();
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    ASSERT_NE(dd_, nullptr);
  }
  void TearDown() override {
    // The surfaces and the object go before the layer they were made in is stopped.
    Drop();
    // A layer started by Begin(options) is unknown to platform_, which reports itself as not
    // started, so the base class is not relied on to end it.
    if (plat::IsStarted() && !platform_->started()) plat::Stop();  // started by Begin(options)
    test::HeadlessTest::TearDown();
  }

  // A fresh layer (with its own script, frames file or options) and object.
  void Begin(const std::string& script, const std::string& frames) {
    // The held interfaces belong to the running layer, so they are released before it is
    // restarted.
    Drop();
    Restart(script, frames);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  }
  void Begin(const plat::Options& options) {
    Drop();
    platform_->Stop();
    // Stopping platform_ does not end a layer that an earlier Begin(options) started. This is the
    // second pass of the pixel layout test: platform_ is stopped already, and the first pass's
    // layer has to go before plat::Start.
    if (plat::IsStarted()) plat::Stop();
    ASSERT_TRUE(plat::Start(options));
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  }
  // Releases the surfaces before the object that made them. The list is emptied and the pointer
  // nulled, so a second call does nothing; that happens when a test has called Begin and TearDown
  // follows, or when a test has released the object itself.
  void Drop() {
    for (IDirectDrawSurface* s : surfaces_) s->Release();
    surfaces_.clear();
    if (dd_) dd_->Release();
    dd_ = nullptr;
  }
  // Releases one surface in the middle of a test and takes it off the list, so that Drop does not
  // release it again. The surface has to be on the list, since the result of the search is erased
  // unchecked.
  void Forget(IDirectDrawSurface* s) {
    surfaces_.erase(std::find(surfaces_.begin(), surfaces_.end(), s));
    s->Release();
  }

  // Takes over the caller's reference and hands the pointer back, so a creation can be wrapped in
  // it. Null passes through unlisted, which lets the helpers call it after a failed creation too.
  IDirectDrawSurface* Keep(IDirectDrawSurface* s) {
    if (s) surfaces_.push_back(s);
    return s;
  }
  // An off-screen plain surface in system or video memory.
  IDirectDrawSurface* Plain(int w, int h, DWORD memory = DDSCAPS_SYSTEMMEMORY) {
    DDSURFACEDESC d = Desc();
    // The flags name the fields that count; a surface that is not the primary has to bring its own
    // width and height.
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    return Keep(s);
  }
  // Makes a primary surface, alone when backBuffers is 0 and otherwise as the front of a flip
  // chain. It returns the result instead of checking it, because several tests expect a refusal.
  // No size is given: the primary takes that of the current mode, or of the desktop in a window.
  HRESULT MakePrimary(int backBuffers, IDirectDrawSurface** out) {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS | (backBuffers ? DDSD_BACKBUFFERCOUNT : 0);
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (backBuffers ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0);
    d.dwBackBufferCount = DWORD(backBuffers);
    *out = nullptr;
    HRESULT r = dd_->CreateSurface(&d, out, nullptr);
    // On failure *out is null and nothing is listed.
    Keep(*out);
    return r;
  }
  // Full screen at w x h with a primary of `backs` back buffers; returns the
  // back buffer.
  IDirectDrawSurface* FullScreen(int w, int h, int backs, IDirectDrawSurface** front) {
    // A window the test has already made is used again.
    if (!hwnd_) hwnd_ = MakeWindow(0, 0, w, h);
    // The order matters. A mode can be set only at the exclusive level, and a mode change loses
    // the surfaces made before it, so the primary comes last and takes the new mode's size.
    EXPECT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd_->SetDisplayMode(DWORD(w), DWORD(h), 16), DD_OK);
    EXPECT_EQ(MakePrimary(backs, front), DD_OK);
    if (!*front) return nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    // The attached surface comes with a reference of its own, so the back buffer is kept and
    // released separately from the front.
    EXPECT_EQ((*front)->GetAttachedSurface(&caps, &back), DD_OK);
    return Keep(back);
  }

  // The pixels of a surface as rows of its width.
  static std::vector<uint16_t> Pixels(IDirectDrawSurface* s) {
    DDSURFACEDESC d = Desc();
    std::vector<uint16_t> out;
    // A surface that cannot be locked gives an empty vector, which then fails the caller's
    // comparison with the expected pixels.
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      // The pitch counts bytes, padding included, so the row address is worked out on a byte
      // pointer before the cast to 16-bit pixels. Stepping by the width would drift into the
      // padding from the second row on.
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch);
      out.insert(out.end(), row, row + d.dwWidth);
    }
    s->Unlock(nullptr);
    return out;
  }
  // The counterpart of Pixels: `pixels` holds width x height values, row after row without
  // padding, and must be at least that long.
  static void Write(IDirectDrawSurface* s, const std::vector<uint16_t>& pixels) {
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch);
      for (DWORD x = 0; x < d.dwWidth; ++x) row[x] = pixels[y * d.dwWidth + x];
    }
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  }
  // Fills a rectangle, or the whole surface when r is null. The result goes back unchecked, as
  // many callers look for a particular error.
  static HRESULT Fill(IDirectDrawSurface* s, RECT* r, uint16_t value) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = value;
    return s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }
  // What the emulated screen shows, which is the last presented picture and not the present
  // content of a surface. Several tests depend on the difference: a drawn back buffer or a locked
  // front leaves this unchanged.
  static std::vector<uint16_t> Shown(int* w = nullptr, int* h = nullptr) {
    std::vector<uint16_t> p;
    plat::LastPresentedPicture(&p, w, h);
    return p;
  }

  // One reference, or null once Drop or a test has released it.
  LPDIRECTDRAW dd_ = nullptr;
  // Made by the test or by the first call of FullScreen.
  HWND hwnd_ = nullptr;
  // One owned reference for each entry, released by Drop.
  std::vector<IDirectDrawSurface*> surfaces_;
};

// ------------------------------------------------------------------ locks

TEST_F(DDrawTest, LockGivesMemoryPitchAndMasksInBothLayouts) {
  struct Layout {
    bool is555;
    DWORD r, g, b;
  };
  // In 5:6:5 red is the top five bits and green the six below it; in 5:5:5 both fields have five
  // bits and the top bit is unused. Blue is the low five bits in both, so only the first two masks
  // differ.
  for (Layout layout : {Layout{false, 0xF800, 0x07E0, 0x001F}, Layout{true, 0x7C00, 0x03E0, 0x001F}}) {
    SCOPED_TRACE(layout.is555 ? "5:5:5" : "5:6:5");
    plat::Options options;  // a layer started for this layout
    options.pixels555 = layout.is555;
    Begin(options);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

    IDirectDrawSurface* s = Plain(320, 240);
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(d.dwSize, kDDSurfaceDescSize);
    // Compared under a mask, so further flags in the answer do no harm.
    DWORD want = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    EXPECT_EQ(d.dwFlags & want, want);
    EXPECT_EQ(d.dwWidth, 320u);
    EXPECT_EQ(d.dwHeight, 240u);
    // 320 pixels of 2 bytes make 640, so a pitch above that proves the padding, and code that
    // takes the width for the pitch shows itself.
    EXPECT_GT(d.lPitch, 640);  // rows are padded
    EXPECT_EQ(d.lPitch % 4, 0);
    ASSERT_NE(d.lpSurface, nullptr);
    EXPECT_EQ(d.ddpfPixelFormat.dwFlags, DDPF_RGB);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, layout.r);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, layout.g);
    EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, layout.b);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBAlphaBitMask, 0u);
    void* base = d.lpSurface;
    LONG pitch = d.lPitch;
    // The whole last row is inside the memory (ASan checks the write).
    auto* last = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(base) + 239 * pitch);
    for (int x = 0; x < 320; ++x) last[x] = 0x1234;

    // A surface takes one lock at a time; the second attempt fails even with DDLOCK_WAIT, and the
    // first lock stays good.
    DDSURFACEDESC again = Desc();
    EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    // Unlock accepts the address that Lock gave as well as null. The second call shows that one
    // unlock was enough.
    EXPECT_EQ(s->Unlock(base), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);

    // A rectangle's lock points at its first pixel.
    RECT r{10, 20, 30, 40};
    ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Row 20, column 10: 20 pitches and then 10 pixels of 2 bytes. This also expects the surface's
    // memory to be where the first lock found it.
    EXPECT_EQ(d.lpSurface, static_cast<uint8_t*>(base) + 20 * pitch + 10 * 2);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);

    DDPIXELFORMAT f{};
    ASSERT_EQ(s->GetPixelFormat(&f), DD_OK);
    EXPECT_EQ(f.dwRBitMask, layout.r);
  }
}

TEST_F(DDrawTest, LockRefusesBadArguments) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* s = Plain(16, 8);
  DDSURFACEDESC d{};  // size field not set
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(s->Lock(nullptr, nullptr, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  d = Desc();
  // The first is one column wider than the 16 x 8 surface; the second has equal left and right
  // edges and so no width.
  RECT outside{0, 0, 17, 8}, empty{4, 4, 4, 6};
  EXPECT_EQ(s->Lock(&outside, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(s->Lock(&empty, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
}

// ------------------------------------------------------------------ blits

TEST_F(DDrawTest, ColourFillAndOneToOneBlit) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* a = Plain(6, 4);
  IDirectDrawSurface* b = Plain(3, 2, DDSCAPS_VIDEOMEMORY);
  ASSERT_EQ(Fill(a, nullptr, 0x1111), DD_OK);
  // Right and bottom edges are exclusive: columns 1 to 3 of rows 1 and 2.
  RECT part{1, 1, 4, 3};
  ASSERT_EQ(Fill(a, &part, 0xABCD), DD_OK);
  const uint16_t F = 0x1111, X = 0xABCD;
  EXPECT_EQ(Pixels(a), (std::vector<uint16_t>{F, F, F, F, F, F,  //
                                              F, X, X, X, F, F,  //
                                              F, X, X, X, F, F,  //
                                              F, F, F, F, F, F}));
  plat::DDStats stats = plat::GetDDStats();
  EXPECT_EQ(stats.fills, 2);
  EXPECT_EQ(stats.lastFillColor, 0xABCDu);

  // Source (3, 0)-(6, 2) of a onto the whole of b.
  RECT from{3, 0, 6, 2};
  Write(a, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});
  // The source is six pixels wide, so its first row is 1 to 6 and its second 7 to 12. Columns 3 to
  // 5 of these are 4, 5, 6 and 10, 11, 12.
  ASSERT_EQ(b->Blt(nullptr, a, &from, DDBLT_WAIT | DDBLT_ASYNC, nullptr), DD_OK);
  EXPECT_EQ(Pixels(b), (std::vector<uint16_t>{4, 5, 6, 10, 11, 12}));
  // The two colour fills above are counted apart from blits that have a source.
  EXPECT_EQ(plat::GetDDStats().blits, 1);
}

TEST_F(DDrawTest, StretchedBlitsTakeTheNearestPixel) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  struct Case {
    const char* what;
    int sw, sh;
    std::vector<uint16_t> src;
    int dw, dh;
    std::vector<uint16_t> want;  // destination x takes source x * sw / dw
  };
  // In "three to five" the columns 0 to 4 take x * 3 / 5 in whole numbers: 0, 0, 1, 1, 2, hence 7,
  // 7, 8, 8, 9. In "halve" the columns take 0 and 2 of the first row, so values are skipped and
  // not averaged. Rows follow the same rule.
  const Case cases[] = {
      {"double", 2, 2, {1, 2, 3, 4}, 4, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
      {"halve", 4, 2, {10, 11, 12, 13, 14, 15, 16, 17}, 2, 1, {10, 12}},
      {"three to five", 3, 1, {7, 8, 9}, 5, 1, {7, 7, 8, 8, 9}},
      {"widen only", 2, 1, {5, 6}, 4, 2, {5, 5, 6, 6, 5, 5, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDirectDrawSurface* src = Plain(c.sw, c.sh);
    IDirectDrawSurface* dst = Plain(c.dw, c.dh, DDSCAPS_VIDEOMEMORY);
    Write(src, c.src);
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixels(dst), c.want);
  }
}

TEST_F(DDrawTest, OneToOneBlitsCopyWholeRowsBetweenSurfacesOfOneWidth) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* a = Plain(3, 3);
  IDirectDrawSurface* b = Plain(3, 3, DDSCAPS_VIDEOMEMORY);
  Write(a, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Pixels(b), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Rows 1 and 2 onto rows 0 and 1: the last row stays.
  Write(b, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Both rectangles span the full width, so whole rows move, but they start at different rows. A
  // copy that ignored either top edge would give other values.
  RECT low{0, 1, 3, 3}, high{0, 0, 3, 2};
  ASSERT_EQ(b->Blt(&high, a, &low, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Pixels(b), (std::vector<uint16_t>{4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

TEST_F(DDrawTest, BlitWithinOneSurfaceReadsTheOldPixels) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* row = Plain(5, 1);
  Write(row, {1, 2, 3, 4, 0});
  RECT from{0, 0, 4, 1}, to{1, 0, 5, 1};
  // The source and target overlap by three pixels. Copying left to right in place would read
  // pixels just written and give 1, 1, 1, 1, 1.
  ASSERT_EQ(row->Blt(&to, row, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Pixels(row), (std::vector<uint16_t>{1, 1, 2, 3, 4}));

  // Overlapping rectangles of a 3 x 3 surface holding 1..9.
  struct Case {
    const char* what;
    RECT from, to;
    std::vector<uint16_t> want;
  };
  // The first case puts 1, 2 / 4, 5 one pixel down and right; the second moves 5, 6 / 8, 9 the
  // other way, so no single copying direction serves both. The third stretches two pixels to
  // three: columns and rows take sources 0, 0, 1, which gives 1, 1, 2 twice and then 4, 4, 5.
  const Case cases[] = {
      {"down and right", {0, 0, 2, 2}, {1, 1, 3, 3}, {1, 2, 3, 4, 1, 2, 7, 4, 5}},
      {"up and left", {1, 1, 3, 3}, {0, 0, 2, 2}, {5, 6, 3, 8, 9, 6, 7, 8, 9}},
      {"stretched over itself", {0, 0, 2, 2}, {0, 0, 3, 3}, {1, 1, 2, 1, 1, 2, 4, 4, 5}},
  };
  IDirectDrawSurface* s = Plain(3, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites part of the surface, so 1 to 9 are written afresh.
    Write(s, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Blt takes pointers to non-const rectangles and the cases are const, hence the copies.
    RECT f = c.from, t = c.to;
    ASSERT_EQ(s->Blt(&t, s, &f, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixels(s), c.want);
  }
}

TEST_F(DDrawTest, BlitRefusesBadArguments) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* a = Plain(8, 8);
  IDirectDrawSurface* b = Plain(8, 8);
  // One reaches column 9 of an 8-pixel surface; the other has its right and bottom edges before
  // its left and top.
  RECT outside{4, 4, 9, 8}, inverted{5, 5, 2, 2};
  EXPECT_EQ(a->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);  // no source
  EXPECT_EQ(a->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);  // no fill
  EXPECT_EQ(a->Blt(nullptr, b, &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(a->Blt(&outside, b, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);  // no clipper to cut it
  EXPECT_EQ(a->Blt(&inverted, b, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // A locked source is enough to stop the blit, although the target is free.
  EXPECT_EQ(a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(Fill(b, nullptr, 1), DDERR_SURFACEBUSY);
  EXPECT_EQ(b->Unlock(nullptr), DD_OK);
  // Refused calls are not counted.
  EXPECT_EQ(plat::GetDDStats().blits, 0);
}

// ------------------------------------------------ full screen and flipping

TEST_F(DDrawTest, FlipChainPresentsEachBackBufferInTurn) {
  Begin("", "frames.txt");
  // The two interfaces keep their roles while the memory behind them rotates. `back` is the buffer
  // that the next flip shows, so the same pointer writes m1 before the first flip and m2 after it.
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 2, &front);
  ASSERT_NE(back, nullptr);
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(front->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 320u);
  EXPECT_EQ(d.dwHeight, 240u);
  EXPECT_EQ(d.dwBackBufferCount, 2u);
  DDSCAPS caps{};
  ASSERT_EQ(front->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_PRIMARYSURFACE);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_MODEX);

  // Buffers m0 (front), m1, m2: the first flip shows m1, the second m2, the
  // third m0 (never drawn: black), the fourth m1 again.
  ASSERT_EQ(Fill(back, nullptr, 0x1111), DD_OK);
  EXPECT_EQ(plat::GetDDStats().presents, 0);  // the back buffer is not shown
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  int w = 0, h = 0;
  std::vector<uint16_t> shown = Shown(&w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  EXPECT_EQ(shown, std::vector<uint16_t>(320 * 240, 0x1111));
  ASSERT_EQ(Fill(back, nullptr, 0x2222), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x2222));
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0));
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x1111));
  EXPECT_EQ(plat::GetDDStats().flips, 4);
  // Only the front of the chain can flip.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

  // A blit straight onto the front shows at once.
  ASSERT_EQ(Fill(front, nullptr, 0x3333), DD_OK);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x3333));

  // The frames file holds one hash per presented picture.
  platform_->Stop();
  std::ifstream in(platform_->PathOf("frames.txt"));
  std::vector<std::string> hashes;
  std::string ms, hash;
  while (in >> ms >> hash) hashes.push_back(hash);
  // Four flips and the fill of the front make five pictures: 0x1111, 0x2222, black, 0x1111 and
  // 0x3333. Equal pictures have equal hashes, so the first and the fourth agree.
  ASSERT_EQ(hashes.size(), 5u);
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[1], hashes[2]);
  EXPECT_EQ(hashes[0], hashes[3]);
  EXPECT_NE(hashes[3], hashes[4]);
}

TEST_F(DDrawTest, PngShowsThePresentedPicture) {
  // The script's file name is taken as it stands: an absolute one.
  std::string shot = std::filesystem::temp_directory_path().string() + "/quelfire-ddraw-" +
                     std::to_string(getpid()) + ".png";
  Begin("at 100 png " + shot + "\n", "");
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(640, 480, 1, &front);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(Fill(back, nullptr, 0xF800), DD_OK);  // pure red in 5:6:5
  RECT corner{0, 0, 1, 1};
  ASSERT_EQ(Fill(back, &corner, 0x07E0), DD_OK);  // pure green
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Takes the virtual time past 100 ms, the moment named in the script line; the message queue is
  // then emptied before the file is opened.
  Sleep(200);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str()));
  // Removed as soon as it is open, so a failed check further down leaves no file behind. libpng
  // holds the open file, and the reading below goes on from that.
  std::remove(shot.c_str());
  // The format has to be set between the two libpng calls: it decides both the conversion and the
  // buffer size, here three bytes a pixel, 640 x 480 x 3 = 921,600.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // The first pixel is the green corner and the second the red around it. The largest 5-bit or
  // 6-bit value widens to the full 255.
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 0);
  EXPECT_EQ(rgb[3], 255);
  EXPECT_EQ(rgb[4], 0);
  EXPECT_EQ(rgb[5], 0);
}

TEST_F(DDrawTest, FiveFiveFiveSurfacesAreShownInTheirColours) {
  plat::Options options;
  options.pixels555 = true;
  Begin(options);
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 1, &front);
  ASSERT_NE(back, nullptr);
  // Red 31, green 16 (6 bits: 33), blue 31 (5:6:5 shows 0xFC3F); then pure green.
  std::vector<uint16_t> picture(320 * 240, 0x7E1F);
  // Green 31 becomes 63, the full six bits, so the screen has 0x07E0. Merely doubling it would
  // give 62 and 0x07C0; the top bit is repeated at the bottom, which also turns 16 into 33.
  picture[1] = 0x03E0;
  Write(back, picture);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  std::vector<uint16_t> shown = Shown();
  ASSERT_EQ(shown.size(), 320u * 240u);
  EXPECT_EQ(shown[0], 0xFC3F);
  EXPECT_EQ(shown[1], 0x07E0);
}

// ------------------------------------------------- the windowed primary

TEST_F(DDrawTest, WindowedPrimaryPresentsTheClientAreaUnderItsClipper) {
  hwnd_ = MakeWindow(100, 50, 320, 240);
  ASSERT_NE(hwnd_, nullptr);
  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* primary = nullptr;
  // A single primary needs no exclusive level. It stands for the whole desktop, so the blits below
  // use screen coordinates.
  ASSERT_EQ(MakePrimary(0, &primary), DD_OK);
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 1024u);  // the desktop
  EXPECT_EQ(d.dwHeight, 768u);

  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  EXPECT_EQ(Fill(primary, nullptr, 1), DDERR_NOCLIPLIST);  // a clipper without a window
  ASSERT_EQ(clipper->SetHWnd(0, hwnd_), DD_OK);
  // The return value is the count left, here the primary's own reference, so the clipper goes on
  // working after the test has let go of it.
  EXPECT_EQ(clipper->Release(), 1u);  // the primary keeps it

  // A 160 x 120 picture stretched onto the client area in screen coordinates.
  IDirectDrawSurface* frame = Plain(160, 120);
  std::vector<uint16_t> picture(160 * 120, 0x0F0F);
  picture[0] = 0x1234;
  Write(frame, picture);
  RECT client{100, 50, 420, 290};
  ASSERT_EQ(primary->Blt(&client, frame, nullptr, DDBLT_WAIT | DDBLT_ASYNC, nullptr), DD_OK);
  int w = 0, h = 0;
  std::vector<uint16_t> shown = Shown(&w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  // Twice the size in both directions: source pixel 0 covers columns 0 and 1 of rows 0 and 1, and
  // index 320 is the start of row 1. Index 2 belongs to source pixel 1.
  EXPECT_EQ(shown[0], 0x1234);
  EXPECT_EQ(shown[1], 0x1234);
  EXPECT_EQ(shown[320], 0x1234);
  EXPECT_EQ(shown[2], 0x0F0F);
  EXPECT_EQ(shown[320 * 240 - 1], 0x0F0F);

  // A fill of the whole desktop reaches only the client area.
  ASSERT_EQ(Fill(primary, nullptr, 0x5555), DD_OK);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x5555));
  std::vector<uint16_t> desktop = Pixels(primary);
  ASSERT_EQ(desktop.size(), 1024u * 768u);
  // Indexes are row x 1024 + column. The client area covers rows 50 to 289 and columns 100 to 419,
  // so these points lie just inside and just outside its edges.
  EXPECT_EQ(desktop[49 * 1024 + 100], 0);  // above the client area
  EXPECT_EQ(desktop[50 * 1024 + 99], 0);   // left of it
  EXPECT_EQ(desktop[50 * 1024 + 100], 0x5555);
  EXPECT_EQ(desktop[289 * 1024 + 419], 0x5555);
  EXPECT_EQ(desktop[289 * 1024 + 420], 0);

  // Partly off the desktop: the part outside stays black in the picture.
  ASSERT_TRUE(MoveWindow(hwnd_, 900, 700, 320, 240, TRUE));
  RECT moved{900, 700, 1220, 940};
  // This rectangle reaches past the desktop's right and bottom edges. Without a clipper that is
  // DDERR_INVALIDRECT; with one it is cut to what exists.
  ASSERT_EQ(Fill(primary, &moved, 0x7777), DD_OK);
  shown = Shown(&w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  EXPECT_EQ(shown[0], 0x7777);
  EXPECT_EQ(shown[123], 0x7777);  // desktop column 1023
  EXPECT_EQ(shown[124], 0);       // column 1024 is off the desktop
  // Picture row 67 is desktop row 767, the last one.
  EXPECT_EQ(shown[67 * 320], 0x7777);
  EXPECT_EQ(shown[68 * 320], 0);

  // Nothing is shown while the window is minimised: the screen keeps the
  // picture last presented although the desktop under it is written.
  ASSERT_TRUE(MoveWindow(hwnd_, 100, 50, 320, 240, TRUE));
  ASSERT_EQ(Fill(primary, &client, 0x2222), DD_OK);
  // Taken after the last visible fill, so that the count can show that the fill under the
  // minimised window presented nothing.
  int presents = plat::GetDDStats().presents;
  ShowWindow(hwnd_, SW_MINIMIZE);
  ASSERT_EQ(Fill(primary, nullptr, 0x1111), DD_OK);
  EXPECT_EQ(plat::GetDDStats().presents, presents);
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x2222));
}

TEST_F(DDrawTest, TheScreenKeepsItsPictureWhileTheFrontIsLockedAndAfterItGoes) {
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 1, &front);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(Fill(back, nullptr, 0x1111), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Written through a lock, the front shows its new picture at the unlock.
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(front->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  static_cast<uint16_t*>(d.lpSurface)[0] = 0x2222;
  // The new pixel is in the surface already, but the screen is not touched until the unlock.
  EXPECT_EQ(Shown(), std::vector<uint16_t>(320 * 240, 0x1111));
  ASSERT_EQ(front->Unlock(nullptr), DD_OK);
  std::vector<uint16_t> want(320 * 240, 0x1111);
  want[0] = 0x2222;
  EXPECT_EQ(Shown(), want);
  // The chain goes; the screen still shows its last picture.
  Forget(back);
  Forget(front);
  EXPECT_EQ(Shown(), want);
}

// ------------------------------------------------------ the display's refresh

// Refresh k of the emulated display falls at k x 1000 / 60 ms, taken to the
// whole millisecond above: 17, 34, 50, 67, ... 1000, 1017.
TEST_F(DDrawTest, VerticalBlankWaitAndWaitingFlipReturnAtTheNextRefresh) {
  struct Case {
    uint64_t now, after;
  };
  // The refresh found is strictly later than now: from 17, which is itself refresh 1, the wait
  // goes on to refresh 2 at 33.3, rounded up to 34. From 16 it lasts a single millisecond. The
  // times rise from case to case because the clock does not go back.
  const Case cases[] = {{16, 17}, {17, 34}, {49, 50}, {50, 67}, {83, 84}, {999, 1000}, {1000, 1017}};
  plat::Clock& clock = plat::GetClock();
  ASSERT_TRUE(clock.IsVirtual());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    clock.AdvanceTo(c.now);
    ASSERT_EQ(clock.NowMs(), c.now);
    EXPECT_EQ(dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(clock.NowMs(), c.after);
  }
  EXPECT_EQ(dd_->WaitForVerticalBlank(4 /* DDWAITVB_BLOCKEND */, nullptr), DD_OK);
  // From 1017, refresh 61, the next is refresh 62 at 1033.3, rounded up.
  EXPECT_EQ(clock.NowMs(), 1034u);
  // Sixty waits are one second.
  for (int i = 0; i < 60; ++i) dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  // Refresh 122 falls at 2033.3, shown as 2034. Each time is worked out from the refresh number,
  // so sixty roundings do not add up.
  EXPECT_EQ(clock.NowMs(), 2034u);
  // An unsupported wait does not wait.
  EXPECT_EQ(dd_->WaitForVerticalBlank(2 /* DDWAITVB_BLOCKBEGINEVENT */, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(clock.NowMs(), 2034u);

  // A flip with DDFLIP_WAIT shows its picture at the next refresh; one
  // without it at once.
  IDirectDrawSurface* front = nullptr;
  ASSERT_NE(FullScreen(320, 240, 1, &front), nullptr);
  // The next refresh after 2040 is number 123, at exactly 2050.
  clock.AdvanceTo(2040);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(clock.NowMs(), 2050u);
  ASSERT_EQ(front->Flip(nullptr, 0), DD_OK);
  EXPECT_EQ(clock.NowMs(), 2050u);
  EXPECT_EQ(plat::GetDDStats().flips, 2);
}

// ------------------------------------------------------------ display modes

TEST_F(DDrawTest, DisplayModesChangeTheEmulatedScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  hwnd_ = MakeWindow(0, 0, 640, 480);
  // No exclusive level has been asked for yet.
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);
  // Exclusive mode needs a window, and the line below shows that it needs the full-screen flag as
  // well.
  EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // Made in the desktop's mode, to be lost at the first change; system memory does not spare it.
  IDirectDrawSurface* before = Plain(320, 240);

  EXPECT_EQ(dd_->SetDisplayMode(800, 600, 16), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 32), DDERR_INVALIDMODE);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  // A surface of the old mode is lost for good.
  EXPECT_EQ(before->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(before->Restore(), DDERR_WRONGMODE);

  ASSERT_EQ(dd_->SetDisplayMode(320, 240, 16), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(MakePrimary(0, &primary), DD_OK);
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 320u);
  IDirectDrawSurface* second = nullptr;
  // One primary at a time, whatever its number of back buffers.
  EXPECT_EQ(MakePrimary(1, &second), DDERR_PRIMARYSURFACEALREADYEXISTS);

  ASSERT_EQ(dd_->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16), DD_OK);
  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);  // back to the window
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  IDirectDrawSurface* chain = nullptr;
  // The old primary has to go first, or the next call could be refused for that reason and not for
  // the missing exclusive level.
  Forget(primary);
  EXPECT_EQ(MakePrimary(2, &chain), DDERR_NOEXCLUSIVEMODE);

  // The object's last release gives the desktop back too.
  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd_->SetDisplayMode(320, 240, 16), DD_OK);
  // The count reaches zero although the fixture still holds a surface, so surfaces do not add to
  // the object's references.
  EXPECT_EQ(dd_->Release(), 0u);
  dd_ = nullptr;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  // The four modes set with success: 640, 320, 640 and 320 wide. Refused modes and returns to the
  // desktop are not counted.
  EXPECT_EQ(plat::GetDDStats().modeSets, 4);
}

TEST_F(DDrawTest, CapsReportBlitAndStretch) {
  DDCAPS driver{}, hel{};
  driver.dwSize = hel.dwSize = kDDCapsSize;
  ASSERT_EQ(dd_->GetCaps(&driver, &hel), DD_OK);
  EXPECT_EQ(driver.dwSize, kDDCapsSize);
  // Only the two bits in question are compared, as the driver may report others.
  EXPECT_EQ(driver.dwCaps & (DDCAPS_BLT | DDCAPS_BLTSTRETCH), DDCAPS_BLT | DDCAPS_BLTSTRETCH);
  EXPECT_EQ(hel.dwCaps & (DDCAPS_BLT | DDCAPS_BLTSTRETCH), DDCAPS_BLT | DDCAPS_BLTSTRETCH);
  DDCAPS unsized{};
  EXPECT_EQ(dd_->GetCaps(&unsized, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->GetCaps(nullptr, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  EXPECT_EQ(dd_->FlipToGDISurface(), DD_OK);
}

// A plain test without the fixture, since the first call has to run before a layer is started.
TEST(DDrawCreate, RefusesWhatItCannotGive) {
  // A value other than null, so that the check after the failed call proves that the pointer was
  // cleared.
  LPDIRECTDRAW dd = reinterpret_cast<LPDIRECTDRAW>(1);
  EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DDERR_NODIRECTDRAWHW);  // no layer started
  EXPECT_EQ(dd, nullptr);
  test::HeadlessPlatform platform;
  GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(DirectDrawCreate(&other, &dd, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
  plat::DDFaults faults;
  faults.createResult = DDERR_NODIRECTDRAWHW;
  plat::SetDDFaults(faults);
  EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(dd, nullptr);
  // An empty set of faults takes the injected ones away again.
  plat::SetDDFaults(plat::DDFaults{});
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  EXPECT_EQ(dd->Release(), 0u);
}

// ------------------------------------------------------- injected failures

TEST_F(DDrawTest, RefusedModeAndFailedSurfaces) {
  hwnd_ = MakeWindow(0, 0, 640, 480);
  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  plat::DDFaults faults;
  faults.refuseModeWidth = 320;
  faults.refuseModeHeight = 240;
  faults.failFlipChain = 2;
  // The surface has to carry both of these flags to be refused: the plain one in system memory
  // further down is made although it shares the first.
  faults.failSurfaceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  plat::SetDDFaults(faults);
  EXPECT_EQ(dd_->SetDisplayMode(320, 240, 16), DDERR_INVALIDMODE);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16), DD_OK);

  IDirectDrawSurface* front = nullptr;
  EXPECT_EQ(MakePrimary(2, &front), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(front, nullptr);
  // The limit of 2 hits the chain of two back buffers only; one is still granted.
  ASSERT_EQ(MakePrimary(1, &front), DD_OK);

  DDSURFACEDESC d = Desc();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = 640;
  d.dwHeight = 480;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface* vid = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&d, &vid, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(vid, nullptr);
  EXPECT_NE(Plain(640, 480, DDSCAPS_SYSTEMMEMORY), nullptr);

  // A primary that still existed would give a different error from the one wanted next.
  Forget(front);
  faults.failFlipChain = -1;
  // Changes to the local struct are handed over by another call. With -1 the chain of one back
  // buffer is refused too.
  plat::SetDDFaults(faults);
  EXPECT_EQ(MakePrimary(1, &front), DDERR_OUTOFVIDEOMEMORY);
  faults.driverCaps = DDCAPS_BLT;
  plat::SetDDFaults(faults);
  DDCAPS driver{}, hel{};
  driver.dwSize = hel.dwSize = kDDCapsSize;
  ASSERT_EQ(dd_->GetCaps(&driver, &hel), DD_OK);
  // The injected caps replace what the driver reports, while the emulation layer's own answer
  // keeps its stretch bit.
  EXPECT_EQ(driver.dwCaps & (DDCAPS_BLT | DDCAPS_BLTSTRETCH), DDCAPS_BLT);
  EXPECT_EQ(hel.dwCaps & DDCAPS_BLTSTRETCH, DDCAPS_BLTSTRETCH);
}

TEST_F(DDrawTest, LostSurfacesUntilRestored) {
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 1, &front);
  ASSERT_NE(back, nullptr);
  IDirectDrawSurface* sys = Plain(320, 240);
  EXPECT_EQ(front->IsLost(), DD_OK);
  plat::LoseAllSurfaces();
  DDSURFACEDESC d = Desc();
  // System memory is lost along with the flip chain, and each surface refuses both locks and
  // fills.
  for (IDirectDrawSurface* s : {front, back, sys}) {
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(Fill(s, nullptr, 4), DDERR_SURFACELOST);
  }
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);

  plat::DDFaults faults;
  // A fault is a result and the number of calls it applies to, here one.
  faults.restore = {DDERR_GENERIC, 1};
  plat::SetDDFaults(faults);
  EXPECT_EQ(front->Restore(), DDERR_GENERIC);
  EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(front->Restore(), DD_OK);  // the fault was for one call
  EXPECT_EQ(front->IsLost(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);  // the chain comes back with its front
  // Restoring the front covers its chain but no separate surface, which needs a Restore of its
  // own.
  EXPECT_EQ(sys->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(sys->Restore(), DD_OK);
  EXPECT_EQ(Fill(back, nullptr, 4), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(DDrawTest, InjectedCallFailuresGiveTheirResults) {
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 1, &front);
  ASSERT_NE(back, nullptr);
  IDirectDrawSurface* sys = Plain(320, 240, DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface* vid = Plain(320, 240, DDSCAPS_VIDEOMEMORY);
  DDSURFACEDESC d = Desc();

  plat::DDFaults faults;
  faults.lock = {DDERR_SURFACEBUSY, 3};
  // A count of -1 does not run out: the call fails until other faults are set. The lock fault
  // above ends after three calls.
  faults.waitForVerticalBlank = {DDERR_UNSUPPORTED, -1};
  faults.flip = {DDERR_WASSTILLDRAWING, 1};
  faults.blt = {DDERR_GENERIC, -1};
  // Narrows the blit fault to sources in video memory. A fill has no source and so passes, even on
  // a surface in video memory.
  faults.bltSourceCaps = DDSCAPS_VIDEOMEMORY;
  plat::SetDDFaults(faults);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);
  EXPECT_EQ(dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Only blits from video memory fail.
  EXPECT_EQ(back->Blt(nullptr, vid, nullptr, DDBLT_WAIT | DDBLT_ASYNC, nullptr), DDERR_GENERIC);
  EXPECT_EQ(back->Blt(nullptr, sys, nullptr, DDBLT_WAIT | DDBLT_ASYNC, nullptr), DD_OK);
  EXPECT_EQ(Fill(vid, nullptr, 0), DD_OK);

  // A failed unlock leaves the surface locked.
  faults = plat::DDFaults{};
  faults.unlock = {DDERR_GENERIC, -1};
  faults.blt = {DDERR_INVALIDRECT, 1};
  plat::SetDDFaults(faults);
  EXPECT_EQ(Fill(sys, nullptr, 0), DDERR_INVALIDRECT);  // every blit, fills too
  ASSERT_EQ(sys->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(sys->Unlock(nullptr), DDERR_GENERIC);
  // The busy answer proves that the lock is still held. The faults are then cleared so that the
  // surface can be unlocked.
  EXPECT_EQ(sys->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  plat::SetDDFaults(plat::DDFaults{});
  EXPECT_EQ(sys->Unlock(nullptr), DD_OK);
  EXPECT_EQ(dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
}

TEST_F(DDrawTest, ReferencesKeepSurfacesAndTheObjectAlive) {
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = FullScreen(320, 240, 1, &front);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(front->AddRef(), 2u);
  EXPECT_EQ(front->Release(), 1u);
  // The object and the primary go first; the back buffer the program still
  // holds is of a mode that has ended, and stays safe to call (ASan checks it).
  surfaces_.clear();
  EXPECT_EQ(dd_->Release(), 0u);
  dd_ = nullptr;
  EXPECT_EQ(front->Release(), 0u);
  // The object's release ended the mode, which loses the surface, and with that mode gone Restore
  // cannot bring it back.
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(Fill(back, nullptr, 9), DDERR_SURFACELOST);
  DDSURFACEDESC d = Desc();
  // The description can still be read from a lost surface; only its pixels are out of reach.
  EXPECT_EQ(back->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 320u);
  EXPECT_EQ(back->Release(), 0u);
}

}  // namespace
