// DirectDraw in memory: the object, its surfaces and clipper as the face in
// ddraw.h describes them. Every surface is a buffer of 16-bit pixels; the
// display modes are emulated by the Video implementation (SetDisplayMode), and
// whatever reaches the visible primary is handed to Video::Present straight
// from the surface's memory (a 5:5:5 picture, or a window reaching off the
// desktop, through one reused buffer). The vertical-blank wait and the
// waiting flip return at the display's next refresh (Video::WaitRefresh).
// The failures that tests ask for (platform.h, DDFaults) are applied here, so
// both implementations honour them.
#include "platform/ddraw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {
namespace {

class Surface;

constexpr DWORD kMask565[3] = {0xF800, 0x07E0, 0x001F};
constexpr DWORD kMask555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr int kMaxSurfaceSide = 4096;
constexpr int kMaxBackBuffers = 3;
constexpr DWORD kVideoMemory = 16u << 20;  // what GetCaps reports; nothing counts it
constexpr DWORD DDWAITVB_BLOCKBEGINEVENT = 2;
constexpr DWORD DDWAITVB_BLOCKEND = 4;

// The layer's DirectDraw state, reset by DirectDrawStart. The buffers are
// reused from present to present, so showing a picture allocates nothing
// once they have grown to the picture's size.
struct State {
  bool pixels555 = false;
  DDFaults faults;
  DDStats stats;
  // What the screen shows: mostly the memory of the visible surface itself;
  // `kept` when that memory is about to change without a present or to go.
  PictureView shown;
  std::vector<uint16_t> kept;
  std::vector<uint16_t> converted;  // a 5:5:5 picture as 5:6:5
  std::vector<uint16_t> composed;   // a window reaching off the desktop, with black around
  std::vector<uint16_t> scratch;    // the source of a stretched blit within one surface
  // Display modes set so far: a surface made before the latest change is of
  // another mode and cannot be restored.
  unsigned modeEpoch = 0;
};
State gState;
// Every live surface, for LoseAllSurfaces and mode changes. Surfaces may
// outlive a Stop; the list is never cleared, only kept exact.
std::vector<Surface*> gSurfaces;

// The call fails with the fault's result while it lasts.
HRESULT Inject(DDFault& f) {
  if (f.result == 0 || f.count == 0) return DD_OK;
  if (f.count > 0) --f.count;
  return HRESULT(f.result);
}

struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  int64_t Width() const { return right - left; }
  int64_t Height() const { return bottom - top; }
};
Box FromRect(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }
Box Intersect(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}
bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The client area of a window of this program in emulated screen pixels;
// empty when the window is gone, hidden or minimised.
Box ClientOnScreen(HWND hwnd) {
  RECT client{};
  if (!hwnd || !GetClientRect(hwnd, &client) || IsIconic(hwnd)) return Box{};
  if (!(DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_VISIBLE)) return Box{};
  POINT origin{0, 0};
  if (!ClientToScreen(hwnd, &origin)) return Box{};
  return Box{origin.x, origin.y, int64_t(origin.x) + client.right, int64_t(origin.y) + client.bottom};
}

void DesktopSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (IsStarted()) GetVideo().ScreenSize(width, height);
  if (*width <= 0 || *height <= 0) {
    *width = 640;
    *height = 480;
  }
  *width = std::min(*width, kMaxSurfaceSide);
  *height = std::min(*height, kMaxSurfaceSide);
}

// Copies the picture the screen shows into the layer's own buffer, before
// the memory it lies in changes without a present, or goes.
void KeepShown() {
  PictureView& v = gState.shown;
  if (!v.pixels || v.pixels == gState.kept.data()) return;
  std::vector<uint16_t> copy(size_t(v.width) * size_t(v.height));
  for (int y = 0; y < v.height; ++y) {
    const uint16_t* row = v.pixels + size_t(y) * size_t(v.pitch);
    std::copy(row, row + v.width, copy.begin() + ptrdiff_t(size_t(y) * size_t(v.width)));
  }
  gState.kept.swap(copy);
  v = PictureView{gState.kept.data(), v.width, v.height, v.width};
}

// Hands a picture of the surfaces' layout to the display, as 5:6:5: without
// a copy when the surfaces are 5:6:5.
void Show(const uint16_t* pixels, int width, int height, int pitchPixels) {
  if (width <= 0 || height <= 0) return;
  if (gState.pixels555) {
    std::vector<uint16_t>& out = gState.converted;
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
      const uint16_t* row = pixels + size_t(y) * size_t(pitchPixels);
      uint16_t* dst = &out[size_t(y) * size_t(width)];
      for (int x = 0; x < width; ++x) {
        unsigned p = row[x];
        unsigned r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
        dst[x] = uint16_t((r << 11) | (g << 6) | ((g >> 4) << 5) | b);
      }
    }
    pixels = out.data();
    pitchPixels = width;
  }
  gState.shown = PictureView{pixels, width, height, pitchPixels};
  ++gState.stats.presents;
  if (IsStarted()) GetVideo().Present(pixels, width, height, pitchPixels);
}

// ------------------------------------------------------------------ object

class DirectDraw final : public IDirectDraw {
 public:
  DWORD AddRef() override { return ++refs_; }
  DWORD Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) override;
  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override;
  HRESULT FlipToGDISurface() override { return DD_OK; }  // the front buffer is always what is shown
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT WaitForVerticalBlank(DWORD flags, void* event) override;

  // Surfaces and clippers keep their object alive.
  void ChildMade() { ++children_; }
  void ChildGone() {
    --children_;
    DeleteIfUnused();
  }
  Surface* primary = nullptr;  // the live primary surface, if any

 private:
  ~DirectDraw() override = default;
  void DeleteIfUnused() {
    if (refs_ == 0 && children_ == 0) delete this;
  }
  void ModeChanged();

  DWORD refs_ = 1;
  int children_ = 0;
  bool exclusive_ = false;
  bool levelSet_ = false;
  int modeWidth_ = 0, modeHeight_ = 0;  // 0: the desktop

  friend class Surface;
};

// ----------------------------------------------------------------- clipper

class Clipper final : public IDirectDrawClipper {
 public:
  explicit Clipper(DirectDraw* dd) : dd_(dd) { dd_->ChildMade(); }
  DWORD AddRef() override { return ++refs_; }
  DWORD Release() override {
    DWORD left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override {
    RECT r{};
    if (flags != 0 || !hwnd || !GetClientRect(hwnd, &r)) return DDERR_INVALIDPARAMS;
    hwnd_ = hwnd;
    return DD_OK;
  }
  HWND hwnd() const { return hwnd_; }

 private:
  ~Clipper() override { dd_->ChildGone(); }
  DirectDraw* dd_;
  DWORD refs_ = 1;
  HWND hwnd_ = nullptr;
};

// ----------------------------------------------------------------- surface

class Surface final : public IDirectDrawSurface {
 public:
  Surface(DirectDraw* dd, DWORD caps, int width, int height, bool format555)
      : dd_(dd), caps_(caps), width_(width), height_(height), format555_(format555) {
    pitch_ = ((width * 2 + 63) & ~63) / 2 + 32;  // padded rows, as display memory has
    mem_.assign(size_t(pitch_) * size_t(height), 0);
    epoch_ = gState.modeEpoch;
    dd_->ChildMade();
    gSurfaces.push_back(this);
  }

  DWORD AddRef() override { return ++refs_; }
  DWORD Release() override {
    DWORD left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT IsLost() override { return lost_ ? DDERR_SURFACELOST : DD_OK; }
  HRESULT Restore() override;
  HRESULT GetCaps(DDSCAPS* caps) override {
    if (!caps) return DDERR_INVALIDPARAMS;
    caps->dwCaps = caps_;
    return DD_OK;
  }
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
    if (!ValidDesc(desc)) return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
  }
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override {
    if (!format) return DDERR_INVALIDPARAMS;
    Format(format);
    return DD_OK;
  }
  HRESULT Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override;
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) override;
  HRESULT Unlock(void* surfaceData) override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override {
    auto* c = static_cast<Clipper*>(clipper);
    if (c) c->AddRef();
    if (clipper_) clipper_->Release();
    clipper_ = c;
    return DD_OK;
  }

  static bool ValidDesc(const DDSURFACEDESC* desc) {
    return desc && (desc->dwSize == kDDSurfaceDescSize || desc->dwSize == sizeof(DDSURFACEDESC));
  }
  void Lose() { lost_ = true; }
  // Makes this surface the front of a flip chain over `backs` (each with a
  // reference held by the front).
  void Chain(std::vector<Surface*> backs) {
    backs_ = std::move(backs);
    for (Surface* b : backs_) b->front_ = this;
  }
  // The primary in a window stands for the desktop.
  bool windowed = false;

 private:
  ~Surface() override;
  bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
  Box Bounds() const { return Box{0, 0, width_, height_}; }
  void Format(DDPIXELFORMAT* f) const {
    const DWORD* m = format555_ ? kMask555 : kMask565;
    *f = DDPIXELFORMAT{};
    f->dwSize = kDDPixelFormatSize;
    f->dwFlags = DDPF_RGB;
    f->dwRGBBitCount = 16;
    f->dwRBitMask = m[0];
    f->dwGBitMask = m[1];
    f->dwBBitMask = m[2];
  }
  void Describe(DDSURFACEDESC* d) const {
    DWORD size = d->dwSize;
    *d = DDSURFACEDESC{};
    d->dwSize = size;
    d->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    d->dwHeight = DWORD(height_);
    d->dwWidth = DWORD(width_);
    d->lPitch = LONG(pitch_ * 2);
    if (!backs_.empty()) {
      d->dwFlags |= DDSD_BACKBUFFERCOUNT;
      d->dwBackBufferCount = DWORD(backs_.size());
    }
    Format(&d->ddpfPixelFormat);
    d->ddsCaps.dwCaps = caps_;
  }
  // What the clipper lets a blit onto this surface touch.
  HRESULT ClipBox(Box* box) const;
  // The part of the surface the screen shows (a window's client area on the
  // desktop); false when none is (not the primary, or a window hidden or
  // minimised).
  bool ScreenArea(Box* area) const;
  // Shows the surface when it is the one on the screen.
  void PresentIfVisible();
  // The copying part of Blt: the source rectangle `from` onto the
  // destination rectangle `dst`, of which `area` is written.
  void Copy(const Surface& src, const Box& from, const Box& dst, const Box& area);
  // Before the surface's memory is written: the picture the screen shows is
  // kept when it lies in that memory and the write will not present.
  void BeforeWrite(bool presents);
  bool HoldsShown() const {
    const uint16_t* p = gState.shown.pixels;
    return p && !mem_.empty() && p >= mem_.data() && p < mem_.data() + mem_.size();
  }

  DirectDraw* dd_;
  DWORD refs_ = 1;
  DWORD caps_;
  int width_, height_, pitch_ = 0;  // pitch in pixels
  bool format555_;
  std::vector<uint16_t> mem_;
  bool lost_ = false;
  bool locked_ = false;
  unsigned epoch_ = 0;
  Clipper* clipper_ = nullptr;
  std::vector<Surface*> backs_;  // the front of a flip chain: its back buffers, in flip order
  Surface* front_ = nullptr;     // a back buffer: the front of its chain

  friend class DirectDraw;
};

Surface::~Surface() {
  if (HoldsShown()) KeepShown();
  if (clipper_) clipper_->Release();
  if (front_) {  // released more often than it was referenced: leave the chain
    auto& b = front_->backs_;
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
  }
  std::vector<Surface*> backs;
  backs.swap(backs_);
  for (Surface* b : backs) {
    b->front_ = nullptr;
    b->Release();
  }
  if (dd_->primary == this) dd_->primary = nullptr;
  gSurfaces.erase(std::remove(gSurfaces.begin(), gSurfaces.end(), this), gSurfaces.end());
  dd_->ChildGone();
}

// Restoring the front of a flip chain restores its back buffers too.
HRESULT Surface::Restore() {
  bool anyLost = lost_;
  for (Surface* b : backs_) anyLost = anyLost || b->lost_;
  if (!anyLost) return DD_OK;
  if (HRESULT r = Inject(gState.faults.restore)) return r;
  if (epoch_ != gState.modeEpoch) return DDERR_WRONGMODE;
  lost_ = false;
  for (Surface* b : backs_) b->lost_ = false;
  return DD_OK;
}

HRESULT Surface::ClipBox(Box* box) const {
  *box = Bounds();
  if (!clipper_) return DD_OK;
  if (!clipper_->hwnd()) return DDERR_NOCLIPLIST;
  *box = Intersect(*box, ClientOnScreen(clipper_->hwnd()));
  return DD_OK;
}

bool Surface::ScreenArea(Box* area) const {
  if (!IsPrimary() || front_) return false;
  if (!windowed) {
    *area = Bounds();
    return true;
  }
  // A window shows the desktop under its client area.
  HWND hwnd = clipper_ && clipper_->hwnd() ? clipper_->hwnd() : MainWindow();
  *area = ClientOnScreen(hwnd);
  return !area->Empty() && area->Width() <= kMaxSurfaceSide && area->Height() <= kMaxSurfaceSide;
}

void Surface::BeforeWrite(bool presents) {
  if (!presents && HoldsShown()) KeepShown();
}

void Surface::PresentIfVisible() {
  Box area;
  if (!ScreenArea(&area)) return;
  const int w = int(area.Width()), h = int(area.Height());
  const Box seen = Intersect(area, Bounds());
  if (seen.left == area.left && seen.top == area.top && seen.right == area.right && seen.bottom == area.bottom) {
    Show(&mem_[size_t(area.top) * size_t(pitch_) + size_t(area.left)], w, h, pitch_);
    return;
  }
  // A window reaching off the desktop: black where there is no desktop.
  std::vector<uint16_t>& picture = gState.composed;
  picture.assign(size_t(w) * size_t(h), 0);
  for (int64_t y = seen.top; y < seen.bottom; ++y) {
    const uint16_t* from = &mem_[size_t(y) * size_t(pitch_) + size_t(seen.left)];
    std::copy(from, from + seen.Width(),
              &picture[size_t(y - area.top) * size_t(w) + size_t(seen.left - area.left)]);
  }
  Show(picture.data(), w, h, w);
}

HRESULT Surface::Blt(RECT* dstRect, IDirectDrawSurface* srcSurface, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  auto* src = static_cast<Surface*>(srcSurface);
  bool fill = (flags & DDBLT_COLORFILL) != 0;
  if (fill ? !fx : !src) return DDERR_INVALIDPARAMS;
  if (fill) src = nullptr;
  if (lost_ || (src && src->lost_)) return DDERR_SURFACELOST;
  if (locked_ || (src && src->locked_)) return DDERR_SURFACEBUSY;
  const DDFaults& faults = gState.faults;
  if (faults.bltSourceCaps == 0 || (src && (src->caps_ & faults.bltSourceCaps) == faults.bltSourceCaps)) {
    if (HRESULT r = Inject(gState.faults.blt)) return r;
  }

  Box dst = dstRect ? FromRect(*dstRect) : Bounds();
  if (dst.Empty()) return DDERR_INVALIDRECT;
  // With a clipper the destination may reach past the surface; it is cut.
  if (!clipper_ && !Inside(dst, Bounds())) return DDERR_INVALIDRECT;
  Box clip;
  if (HRESULT r = ClipBox(&clip)) return r;
  Box area = Intersect(dst, clip);
  Box screen;
  BeforeWrite(ScreenArea(&screen));

  if (fill) {
    uint16_t value = uint16_t(fx->dwFillColor);
    if (!area.Empty()) {
      for (int64_t y = area.top; y < area.bottom; ++y) {
        uint16_t* row = &mem_[size_t(y) * size_t(pitch_)];
        std::fill(row + area.left, row + area.right, value);
      }
    }
    ++gState.stats.fills;
    gState.stats.lastFillColor = fx->dwFillColor;
  } else {
    Box from = srcRect ? FromRect(*srcRect) : src->Bounds();
    if (from.Empty() || !Inside(from, src->Bounds())) return DDERR_INVALIDRECT;
    if (!area.Empty()) Copy(*src, from, dst, area);
    ++gState.stats.blits;
  }
  PresentIfVisible();
  return DD_OK;
}

// Nearest pixel: destination pixel (x, y) of the unclipped rectangle takes
// source pixel (x * source width / destination width, likewise y). Rows of
// equal width are copied whole (the whole block at once where both surfaces
// have the same rows); a stretched row is read through a column map made
// once per blit, and a destination row showing the same source row as the
// one above is a copy of it.
void Surface::Copy(const Surface& src, const Box& from, const Box& dst, const Box& area) {
  const bool oneToOne = from.Width() == dst.Width() && from.Height() == dst.Height();
  const int64_t width = area.Width();
  auto sourceRow = [&](int64_t y) { return from.top + (y - dst.top) * from.Height() / dst.Height(); };
  if (oneToOne) {
    const int64_t sx = from.left + (area.left - dst.left);
    const int64_t sy = sourceRow(area.top);
    const uint16_t* in = src.mem_.data() + size_t(sy) * size_t(src.pitch_) + size_t(sx);
    uint16_t* out = mem_.data() + size_t(area.top) * size_t(pitch_) + size_t(area.left);
    const int64_t rows = area.Height();
    if (&src != this && src.pitch_ == pitch_ && width == width_ && sx == 0 && src.width_ == width_) {
      std::memcpy(out, in, size_t((rows - 1) * pitch_ + width) * sizeof(uint16_t));
      return;
    }
    // Within one surface the rows are taken in the order that reads each
    // before it is overwritten (memmove keeps a row's own overlap right).
    const bool upward = &src == this && out > in;
    for (int64_t k = 0; k < rows; ++k) {
      const int64_t r = upward ? rows - 1 - k : k;
      std::memmove(out + r * pitch_, in + r * src.pitch_, size_t(width) * sizeof(uint16_t));
    }
    return;
  }
  // A stretch within one surface reads the source rectangle from a copy.
  const uint16_t* base = src.mem_.data();
  int64_t basePitch = src.pitch_, left = from.left, top = from.top;
  if (&src == this) {
    std::vector<uint16_t>& copy = gState.scratch;
    copy.resize(size_t(from.Width()) * size_t(from.Height()));
    for (int64_t y = 0; y < from.Height(); ++y) {
      const uint16_t* row = mem_.data() + size_t(from.top + y) * size_t(pitch_) + size_t(from.left);
      std::copy(row, row + from.Width(), copy.begin() + ptrdiff_t(y * from.Width()));
    }
    base = copy.data();
    basePitch = from.Width();
    left = top = 0;
  }
  std::array<int32_t, kMaxSurfaceSide> column;
  for (int64_t x = area.left; x < area.right; ++x) {
    column[size_t(x - area.left)] = int32_t(left + (x - dst.left) * from.Width() / dst.Width());
  }
  int64_t lastSy = -1;
  const uint16_t* lastOut = nullptr;
  for (int64_t y = area.top; y < area.bottom; ++y) {
    const int64_t sy = sourceRow(y) - from.top + top;
    uint16_t* out = mem_.data() + size_t(y) * size_t(pitch_) + size_t(area.left);
    if (sy == lastSy) {
      std::memcpy(out, lastOut, size_t(width) * sizeof(uint16_t));
      continue;
    }
    const uint16_t* in = base + size_t(sy) * size_t(basePitch);
    for (int64_t i = 0; i < width; ++i) out[i] = in[column[size_t(i)]];
    lastSy = sy;
    lastOut = out;
  }
}

HRESULT Surface::Flip(IDirectDrawSurface* target, DWORD flags) {
  if (backs_.empty()) return DDERR_NOTFLIPPABLE;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  for (Surface* b : backs_) {
    if (b->lost_) return DDERR_SURFACELOST;
    if (b->locked_) return DDERR_SURFACEBUSY;
  }
  if (target && std::find(backs_.begin(), backs_.end(), target) == backs_.end()) return DDERR_INVALIDPARAMS;
  if (HRESULT r = Inject(gState.faults.flip)) return r;
  // A waiting flip takes effect at the display's next refresh; one without
  // DDFLIP_WAIT at once.
  if ((flags & DDFLIP_WAIT) && IsStarted()) GetVideo().WaitRefresh();
  if (target) {
    mem_.swap(static_cast<Surface*>(target)->mem_);
  } else {
    // The first back buffer's picture comes to the front; each buffer takes
    // the next one's, and the last takes the old front's.
    Surface* prev = this;
    for (Surface* b : backs_) {
      prev->mem_.swap(b->mem_);
      prev = b;
    }
  }
  ++gState.stats.flips;
  PresentIfVisible();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!caps) return DDERR_INVALIDPARAMS;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || backs_.empty()) return DDERR_NOTFOUND;
  backs_.front()->AddRef();
  *out = backs_.front();
  return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) {
  (void)flags, (void)event;  // a lock never has to wait
  if (!ValidDesc(desc)) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  Box area = rect ? FromRect(*rect) : Bounds();
  if (area.Empty() || !Inside(area, Bounds())) return DDERR_INVALIDRECT;
  if (HRESULT r = Inject(gState.faults.lock)) return r;
  BeforeWrite(false);  // the program writes what it likes until Unlock
  Describe(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = &mem_[size_t(area.top) * size_t(pitch_) + size_t(area.left)];
  locked_ = true;
  return DD_OK;
}

HRESULT Surface::Unlock(void* surfaceData) {
  (void)surfaceData;  // one lock at a time: nothing to tell apart
  if (!locked_) return DDERR_NOTLOCKED;
  if (HRESULT r = Inject(gState.faults.unlock)) return r;
  locked_ = false;
  PresentIfVisible();
  return DD_OK;
}

// ------------------------------------------------------------- the object

DWORD DirectDraw::Release() {
  if (refs_ == 0) return 0;
  DWORD left = --refs_;
  if (left == 0) {
    RestoreDisplayMode();
    exclusive_ = false;
    DeleteIfUnused();
  }
  return left;
}

void DirectDraw::ModeChanged() {
  ++gState.modeEpoch;
  for (Surface* s : gSurfaces) s->Lose();
}

HRESULT DirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (flags != 0 || outer) return DDERR_INVALIDPARAMS;
  *out = new Clipper(this);
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer || !Surface::ValidDesc(desc) || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  DWORD caps = desc->ddsCaps.dwCaps;
  if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
  const DDFaults& faults = gState.faults;
  HRESULT noMemory = (caps & DDSCAPS_SYSTEMMEMORY) ? DDERR_OUTOFMEMORY : DDERR_OUTOFVIDEOMEMORY;
  if (faults.failSurfaceCaps != 0 && (caps & faults.failSurfaceCaps) == faults.failSurfaceCaps) return noMemory;
  bool format555 = gState.pixels555;

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (!levelSet_) return DDERR_NOCOOPERATIVELEVELSET;
    int backs = 0;
    if (caps & DDSCAPS_FLIP) {
      if (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount < 1 ||
          desc->dwBackBufferCount > kMaxBackBuffers) {
        return DDERR_INVALIDPARAMS;
      }
      if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
      backs = int(desc->dwBackBufferCount);
      if (faults.failFlipChain == -1 || faults.failFlipChain == backs) return DDERR_OUTOFVIDEOMEMORY;
    }
    bool full = exclusive_ && modeWidth_ > 0;
    int w = modeWidth_, h = modeHeight_;
    if (!full) DesktopSize(&w, &h);
    DWORD frontCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE;
    if (backs) frontCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER;
    auto* front = new Surface(this, frontCaps, w, h, format555);
    front->windowed = !full;
    std::vector<Surface*> chain;
    for (int i = 0; i < backs; ++i) {
      chain.push_back(new Surface(this, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY, w,
                                  h, format555));
    }
    front->Chain(std::move(chain));
    primary = front;
    *out = front;
    return DD_OK;
  }

  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth < 1 || desc->dwHeight < 1 ||
      desc->dwWidth > DWORD(kMaxSurfaceSide) || desc->dwHeight > DWORD(kMaxSurfaceSide)) {
    return DDERR_INVALIDPARAMS;
  }
  if (desc->dwFlags & DDSD_PIXELFORMAT) {
    const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
    auto is = [&](const DWORD* m) { return f.dwRBitMask == m[0] && f.dwGBitMask == m[1] && f.dwBBitMask == m[2]; };
    if (!(f.dwFlags & DDPF_RGB) || f.dwRGBBitCount != 16 || !(is(kMask565) || is(kMask555))) {
      return DDERR_INVALIDPIXELFORMAT;
    }
    format555 = is(kMask555);
  }
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
  *out = new Surface(this, caps, int(desc->dwWidth), int(desc->dwHeight), format555);
  return DD_OK;
}

HRESULT DirectDraw::GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) {
  auto valid = [](const DDCAPS* c) { return !c || c->dwSize == kDDCapsSize || c->dwSize == sizeof(DDCAPS); };
  if ((!driverCaps && !emulationCaps) || !valid(driverCaps) || !valid(emulationCaps)) return DDERR_INVALIDPARAMS;
  auto fill = [](DDCAPS* c, DWORD caps) {
    if (!c) return;
    DWORD size = c->dwSize;
    *c = DDCAPS{};
    c->dwSize = size;
    c->dwCaps = caps;
    c->dwVidMemTotal = kVideoMemory;
    c->dwVidMemFree = kVideoMemory;
    c->ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                        DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY |
                        DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE;
  };
  fill(driverCaps, DWORD(gState.faults.driverCaps));
  fill(emulationCaps, DDCAPS_BLT | DDCAPS_BLTSTRETCH);
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  if (modeWidth_ == 0) return DD_OK;
  modeWidth_ = modeHeight_ = 0;
  if (IsStarted()) GetVideo().SetDisplayMode(0, 0);
  ModeChanged();
  return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  if (flags == DDSCL_NORMAL) {
    RestoreDisplayMode();
    exclusive_ = false;
    levelSet_ = true;
    return DD_OK;
  }
  RECT r{};
  if (flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) || !hwnd || !GetClientRect(hwnd, &r)) {
    return DDERR_INVALIDPARAMS;
  }
  exclusive_ = true;
  levelSet_ = true;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  const DDFaults& faults = gState.faults;
  bool known = bitsPerPixel == 16 && ((width == 320 && height == 240) || (width == 640 && height == 480));
  bool refused = faults.refuseModeWidth > 0 && DWORD(faults.refuseModeWidth) == width &&
                 DWORD(faults.refuseModeHeight) == height;
  if (!known || refused) return DDERR_INVALIDMODE;
  modeWidth_ = int(width);
  modeHeight_ = int(height);
  if (IsStarted()) GetVideo().SetDisplayMode(modeWidth_, modeHeight_);
  ModeChanged();
  ++gState.stats.modeSets;
  return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD flags, void* event) {
  (void)event;
  if (HRESULT r = Inject(gState.faults.waitForVerticalBlank)) return r;
  if (flags == DDWAITVB_BLOCKBEGINEVENT) return DDERR_UNSUPPORTED;
  if (flags != DDWAITVB_BLOCKBEGIN && flags != DDWAITVB_BLOCKEND) return DDERR_INVALIDPARAMS;
  // The emulated display has no beam: its blank begins and ends at once, at
  // each refresh.
  if (IsStarted()) GetVideo().WaitRefresh();
  return DD_OK;
}

}  // namespace

// ------------------------------------------------------------ layer calls

void DirectDrawStart(bool pixels555) {
  gState = State{};
  gState.pixels555 = pixels555;
}

void SetDDFaults(const DDFaults& faults) { gState.faults = faults; }

void LoseAllSurfaces() {
  for (Surface* s : gSurfaces) s->Lose();
}

DDStats GetDDStats() { return gState.stats; }

bool ShownPicture(PictureView* view) {
  if (!gState.shown.pixels) return false;
  if (view) *view = gState.shown;
  return true;
}

void ShowPictureCopy(const uint16_t* pixels, int width, int height, int pitch) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
  std::vector<uint16_t>& kept = gState.kept;
  kept.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = pixels + size_t(y) * size_t(pitch);
    std::copy(row, row + width, kept.begin() + ptrdiff_t(size_t(y) * size_t(width)));
  }
  gState.shown = PictureView{kept.data(), width, height, width};
  if (IsStarted()) GetVideo().Present(kept.data(), width, height, width);
}

bool LastPresentedPicture(std::vector<uint16_t>* pixels, int* width, int* height) {
  const PictureView& v = gState.shown;
  if (!v.pixels) return false;
  if (pixels) {
    pixels->resize(size_t(v.width) * size_t(v.height));
    for (int y = 0; y < v.height; ++y) {
      const uint16_t* row = v.pixels + size_t(y) * size_t(v.pitch);
      std::copy(row, row + v.width, pixels->begin() + ptrdiff_t(size_t(y) * size_t(v.width)));
    }
  }
  if (width) *width = v.width;
  if (height) *height = v.height;
  return true;
}

}  // namespace plat

HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* out, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return DDERR_INVALIDPARAMS;
  if (guid) return DDERR_INVALIDDIRECTDRAWGUID;
  if (plat::gState.faults.createResult != 0) return HRESULT(plat::gState.faults.createResult);
  if (!plat::IsStarted()) return DDERR_NODIRECTDRAWHW;
  *out = new plat::DirectDraw();
  return DD_OK;
}
