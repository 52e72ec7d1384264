// The SDL2 video: the program's window as an SDL window, the picture shown in
// its client area, the menu bar drawn by the layer itself (menudraw.h) in its
// top rows, the modal menu, and SDL's events turned into the window core's
// Sys* calls.
//
// In a window, emulated screen pixels are desktop pixels: the SDL window sits
// at the view's position with the view's size, the bar (when a menu is
// attached) is its top kMenuBarHeight rows and the rest is the client area.
//
// In a display mode (SetDisplayMode) the SDL window is desktop full screen and
// shows the emulated screen of the mode's size scaled to fit with black bars
// (screenmap.h); the view's place and size are then emulated screen pixels of
// that screen, and mouse positions are mapped back into it.
//
// The display's refresh (WaitRefresh) is SDL's vsync where the renderer has
// it, else the next 1/60 s of the clock. A present uploads the picture into
// one streaming texture straight from the caller's pixels; the menu bar is
// drawn again only when it has changed.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/menudraw.h"
#include "platform/screenmap.h"
#include "platform/vkeys.h"

namespace plat {
namespace {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// For the dialogs (SdlWindow).
SDL_Window* gWindow = nullptr;

// ---- Joysticks for the input face (input.h).

// The SDL joysticks behind joystick ids 0..15: one plugged in takes the first
// free id and keeps it until it is pulled out.
SDL_Joystick* gJoysticks[kJoystickIds] = {};

void OpenJoysticks() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    bool open = instance < 0;
    for (SDL_Joystick* j : gJoysticks) open = open || (j && SDL_JoystickInstanceID(j) == instance);
    for (SDL_Joystick*& j : gJoysticks) {
      if (open) break;
      if (!j) {
        j = SDL_JoystickOpen(index);
        open = true;
      }
    }
  }
}

void CloseJoystick(SDL_Joystick*& j) {
  if (j) SDL_JoystickClose(j);
  j = nullptr;
}

void CloseJoystick(SDL_JoystickID instance) {
  for (SDL_Joystick*& j : gJoysticks) {
    if (j && SDL_JoystickInstanceID(j) == instance) CloseJoystick(j);
  }
}

// The first hat's direction in hundredths of a degree clockwise from forward.
uint32_t PovOfHat(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

// Axes -32768..32767 are reported as 0..65535, X and Y centred when missing.
bool ReadSdlJoystick(int id, JoystickReading* out) {
  if (id < 0 || id >= int(kJoystickIds) || !gJoysticks[id]) return false;
  SDL_Joystick* j = gJoysticks[id];
  if (!SDL_JoystickGetAttached(j)) {  // pulled out while nobody heard of it
    CloseJoystick(gJoysticks[id]);
    return false;
  }
  if (const char* name = SDL_JoystickName(j)) std::snprintf(out->name, sizeof out->name, "%s", name);
  int axes = std::max(0, SDL_JoystickNumAxes(j));
  out->axisCount = std::clamp(axes, 2, 6);
  for (int n = 0; n < 6; ++n) out->axis[n] = n < axes ? uint32_t(SDL_JoystickGetAxis(j, n) + 32768) : 32768;
  out->buttonCount = std::clamp(SDL_JoystickNumButtons(j), 0, 32);
  for (int b = 0; b < out->buttonCount; ++b) {
    if (SDL_JoystickGetButton(j, b)) out->buttons |= 1u << b;
  }
  out->hasPov = SDL_JoystickNumHats(j) > 0;
  if (out->hasPov) out->pov = PovOfHat(SDL_JoystickGetHat(j, 0));
  return true;
}

class SdlVideo;
SdlVideo* gVideo = nullptr;  // the live video, for the input face's cursor

// How often the modal menu serves a second start (InstanceServe).
constexpr Uint32 kServeIntervalMs = 50;

// A streaming texture of one size and format, made again when the size changes.
struct StreamTexture {
  SdlPtr<SDL_Texture> texture;
  int width = 0, height = 0;

  SDL_Texture* Ensure(SDL_Renderer* renderer, Uint32 format, int w, int h) {
    if (texture && width == w && height == h) return texture.get();
    texture.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h));
    width = texture ? w : 0;
    height = texture ? h : 0;
    if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    return texture.get();
  }
};

class SdlVideo final : public Video {
 public:
  ~SdlVideo() override {
    SetInputSource(nullptr);
    gVideo = nullptr;
    for (SDL_Joystick*& j : gJoysticks) CloseJoystick(j);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Sync(const WindowView& view) override;
  void Minimize() override {
    if (window_) SDL_MinimizeWindow(window_.get());
  }
  void Restore() override {
    if (window_) SDL_RestoreWindow(window_.get());
  }
  void Raise() override {
    if (window_) SDL_RaiseWindow(window_.get());
  }
  void Pump() override;
  void WaitEvents(uint32_t ms) override;
  UINT TrackMenu(HMENU bar, int popup) override;
  void SetCursorShown(bool shown) override {
    cursorShown_ = shown;
    if (!track_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void WaitRefresh() override;
  void ScreenSize(int* width, int* height) override;
  void SetDisplayMode(int width, int height) override;
  int MenuPopupAt(HMENU bar, int x, int y) override {
    if (!MenuIsLive(bar)) return 0;
    return std::max(0, HitBar(bar, x - view_.x, y - view_.y));
  }
  // The input face set the cursor to emulated screen pixel (x, y).
  void WarpCursor(int x, int y);

 private:
  void OpenWindow(const WindowView& view);
  void CloseWindow();
  void HandleEvent(const SDL_Event& ev);
  void HandleWindowEvent(const SDL_WindowEvent& ev);
  void MouseAt(int x, int y);
  bool Ours(Uint32 windowId) const { return window_ && windowId == windowId_; }
  HMENU Bar() const { return MenuIsLive(view_.menu) ? view_.menu : nullptr; }
  int BarHeight() const { return Bar() ? kMenuBarHeight : 0; }
  int WindowWidth() const;
  // ---- Display modes (full screen).
  bool Full() const { return modeWidth_ > 0; }
  void ApplyFullScreen();
  void UpdateShown();
  // The emulated screen in the SDL window (full screen only).
  ScreenMap Map() const;
  // A window position of an SDL event in pixels of the view: emulated pixels
  // relative to the view's top left.
  void ToView(int x, int y, int* vx, int* vy) const;
  // A rectangle in pixels of the view to renderer output pixels.
  SDL_Rect ToOutput(int x, int y, int w, int h) const;
  // The bar's width in pixels of the view.
  int BarWidth() const { return Full() ? view_.width : WindowWidth(); }
  void Redraw();
  void DrawBar(int barWidth);
  void DrawPopup();

  WindowView view_;
  bool shown_ = false;      // the SDL window is shown
  bool minimized_ = false;  // as SDL last reported it
  bool cursorShown_ = true;
  bool mouseKnown_ = false;
  int mouseX_ = 0, mouseY_ = 0;  // window pixels, as last reported
  const MenuTrack* track_ = nullptr;  // the modal menu while it runs
  int modeWidth_ = 0, modeHeight_ = 0;  // the emulated display mode; 0 x 0 in a window
  // Events taken from SDL's queue but not yet handled: one that WaitEvents
  // waited for, and those the modal menu leaves for the program.
  std::deque<SDL_Event> pending_;

  // Declared in this order so that the textures go before the renderer and
  // the renderer before the window.
  SdlPtr<SDL_Window> window_;
  Uint32 windowId_ = 0;
  SdlPtr<SDL_Renderer> renderer_;
  StreamTexture picture_, bar_, popup_;
  bool hasPicture_ = false;
  std::vector<uint32_t> barPixels_, popupPixels_;
  uint64_t barKey_ = 0;  // what bar_ shows (BarKey), 0 when nothing
  bool vsync_ = false;   // the renderer's present waits for the display's refresh
  uint64_t lastRefresh_ = 0;  // clock time the last WaitRefresh returned
};

// What the bar looks like: its entries, the one open and its width.
uint64_t BarKey(HMENU bar, int width, int open) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(uint64_t(reinterpret_cast<uintptr_t>(bar)));
  mix(uint64_t(uint32_t(width)));
  mix(uint64_t(uint32_t(open)));
  for (const HMENU__::Item& item : bar->items) {
    for (unsigned char c : item.text) mix(c);
    mix(item.flags);
    mix(item.id);
  }
  return h | 1;  // never 0
}

void SdlVideo::OpenWindow(const WindowView& view) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (view.decorated ? 0 : SDL_WINDOW_BORDERLESS);
  window_.reset(SDL_CreateWindow(view.title.c_str(), view.x, view.y, std::max(1, view.width),
                                 std::max(1, view.height), flags));
  if (!window_) {
    std::fprintf(stderr, "quelfire: cannot open a window: %s\n", SDL_GetError());
    return;
  }
  windowId_ = SDL_GetWindowID(window_.get());
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) std::fprintf(stderr, "quelfire: cannot draw in the window: %s\n", SDL_GetError());
  SDL_RendererInfo info;
  vsync_ = renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  gWindow = window_.get();
  shown_ = minimized_ = mouseKnown_ = hasPicture_ = false;
  view_ = view;
  if (Full()) ApplyFullScreen();
}

void SdlVideo::CloseWindow() {
  popup_ = StreamTexture{};
  bar_ = StreamTexture{};
  barKey_ = 0;
  picture_ = StreamTexture{};
  renderer_.reset();
  window_.reset();
  windowId_ = 0;
  gWindow = nullptr;
  shown_ = false;
  hasPicture_ = false;
}

void SdlVideo::Sync(const WindowView& view) {
  if (!view.exists) {
    CloseWindow();
    view_ = view;
    return;
  }
  if (!window_) {
    OpenWindow(view);  // with the view's title, frame, place and size
    if (!window_) return;
  }
  SDL_Window* w = window_.get();
  if (view.title != view_.title) SDL_SetWindowTitle(w, view.title.c_str());
  bool hasSize = view.width > 0 && view.height > 0;
  // In full screen the view's frame, place and size are those of the
  // emulated screen; the SDL window takes them when the mode ends.
  if (!Full()) {
    if (view.decorated != view_.decorated) SDL_SetWindowBordered(w, view.decorated ? SDL_TRUE : SDL_FALSE);
    if (view.x != view_.x || view.y != view_.y) SDL_SetWindowPosition(w, view.x, view.y);
    if (hasSize && (view.width != view_.width || view.height != view_.height)) {
      SDL_SetWindowSize(w, view.width, view.height);
    }
  }
  view_ = view;
  UpdateShown();
  Redraw();  // the bar may have changed with the menu
}

// A window of no size on the desktop stays hidden; in full screen the window
// covers the display whatever size the emulated window has.
void SdlVideo::UpdateShown() {
  bool show = view_.visible && (Full() || (view_.width > 0 && view_.height > 0));
  if (show == shown_) return;
  shown_ = show;
  if (show) {
    SDL_ShowWindow(window_.get());
  } else {
    SDL_HideWindow(window_.get());
  }
}

// ---------------------------------------------------------- display modes

void SdlVideo::SetDisplayMode(int width, int height) {
  bool full = width > 0 && height > 0;
  if (full == Full() && (!full || (width == modeWidth_ && height == modeHeight_))) return;
  modeWidth_ = full ? width : 0;
  modeHeight_ = full ? height : 0;
  mouseKnown_ = false;  // the same window position is another screen pixel now
  if (window_) ApplyFullScreen();
}

void SdlVideo::ApplyFullScreen() {
  SDL_Window* w = window_.get();
  if (Full()) {
    // The window is first laid over its display, so that it covers it even
    // where no window manager takes the full-screen request.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(w);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
      SDL_SetWindowPosition(w, bounds.x, bounds.y);
      SDL_SetWindowSize(w, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "quelfire: cannot go full screen: %s\n", SDL_GetError());
    }
  } else {
    SDL_SetWindowFullscreen(w, 0);
    // Back on the desktop: the window as the view has it now.
    SDL_SetWindowBordered(w, view_.decorated ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(w, view_.x, view_.y);
    if (view_.width > 0 && view_.height > 0) SDL_SetWindowSize(w, view_.width, view_.height);
  }
  UpdateShown();
  Redraw();
}

ScreenMap SdlVideo::Map() const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (window_) SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh) != 0) ow = oh = 0;
  return MakeScreenMap(modeWidth_, modeHeight_, ww, wh, ow, oh);
}

void SdlVideo::ToView(int x, int y, int* vx, int* vy) const {
  if (!Full()) {
    *vx = x;
    *vy = y;
    return;
  }
  int sx = 0, sy = 0;
  WindowToScreen(Map(), x, y, &sx, &sy);
  *vx = sx - view_.x;
  *vy = sy - view_.y;
}

SDL_Rect SdlVideo::ToOutput(int x, int y, int w, int h) const {
  if (!Full()) return SDL_Rect{x, y, w, h};
  ScreenMap m = Map();
  if (m.pictureWidth <= 0) return SDL_Rect{0, 0, 0, 0};
  auto ox = [&](int64_t sx) { return int(m.pictureX + sx * m.pictureWidth / m.screenWidth); };
  auto oy = [&](int64_t sy) { return int(m.pictureY + sy * m.pictureHeight / m.screenHeight); };
  int left = ox(view_.x + x), top = oy(view_.y + y);
  return SDL_Rect{left, top, ox(int64_t(view_.x) + x + w) - left, oy(int64_t(view_.y) + y + h) - top};
}

// ---------------------------------------------------------------- events

void SdlVideo::MouseAt(int x, int y) {
  if (mouseKnown_ && x == mouseX_ && y == mouseY_) return;
  mouseKnown_ = true;
  mouseX_ = x;
  mouseY_ = y;
  int vx = 0, vy = 0;
  ToView(x, y, &vx, &vy);
  SysMouseMove(view_.x + vx, view_.y + vy);
}

void SdlVideo::HandleWindowEvent(const SDL_WindowEvent& ev) {
  switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
      SysClose();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SysFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SysFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      SysMinimized(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimized_) {
        minimized_ = false;
        SysMinimized(false);
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
      // Told only when the window's place differs from the view's: the
      // window's own answers to Sync change nothing. In full screen the
      // window's real place is not the view's.
      if (window_ && shown_ && !Full()) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_.get(), &x, &y);
        if (x != view_.x || y != view_.y) {
          view_.x = x;  // the core's rectangle from now on (it syncs only its own changes)
          view_.y = y;
          SysMoved(x, y);
        }
      }
      break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (window_ && shown_ && !Full()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        if (w != view_.width || h != view_.height) {
          view_.width = w;
          view_.height = h;
          SysClientSized(w, std::max(0, h - BarHeight()));
        }
      }
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      SysInvalidate();
      Redraw();
      break;
    default:
      break;
  }
}

void SdlVideo::HandleEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      SysClose();
      break;
    case SDL_WINDOWEVENT:
      if (Ours(ev.window.windowID)) HandleWindowEvent(ev.window);
      break;
    case SDL_MOUSEMOTION:
      if (Ours(ev.motion.windowID)) MouseAt(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (Ours(ev.button.windowID) && (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT)) {
        MouseAt(ev.button.x, ev.button.y);
        SysMouseButton(ev.button.button == SDL_BUTTON_LEFT ? 0 : 1, ev.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = ev.type == SDL_KEYDOWN;
      if (int vk = VirtualKeyFromScancode(ev.key.keysym.scancode)) SysKey(vk, down);
      if (int side = SidedVirtualKeyFromScancode(ev.key.keysym.scancode)) SysSidedKey(side, down);
      break;
    }
    case SDL_JOYDEVICEADDED:
      OpenJoysticks();
      break;
    case SDL_JOYDEVICEREMOVED:
      CloseJoystick(SDL_JoystickID(ev.jdevice.which));
      break;
    default:
      break;
  }
}

void SdlVideo::Pump() {
  for (;;) {
    SDL_Event ev;
    if (!pending_.empty()) {
      ev = pending_.front();
      pending_.pop_front();
    } else if (!SDL_PollEvent(&ev)) {
      break;
    }
    HandleEvent(ev);
  }
}

void SdlVideo::WaitEvents(uint32_t ms) {
  if (!pending_.empty()) return;
  Clock& clock = GetClock();
  uint32_t wait = ms;
  if (clock.IsVirtual()) {
    // Wait no longer in real time than until the next timer is due.
    uint64_t now = clock.NowMs(), due = clock.NextDeadline();
    wait = due <= now ? 0 : uint32_t(std::min<uint64_t>(ms, due - now));
  }
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, int(std::min<uint32_t>(wait, 0x7FFFFFFF)))) pending_.push_back(ev);
  if (clock.IsVirtual()) {
    uint64_t now = clock.NowMs();
    uint64_t target = std::min(clock.NextDeadline(), now + ms);
    if (target > now) clock.AdvanceTo(target);
  }
}

// --------------------------------------------------------------- drawing

int SdlVideo::WindowWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_.get(), &w, &h);
  return w;
}

// The bar is drawn in pixels of the view (barWidth wide) and scaled with the
// emulated screen in full screen.
void SdlVideo::DrawBar(int barWidth) {
  HMENU bar = Bar();
  if (!bar || barWidth <= 0) return;
  SDL_Texture* old = bar_.texture.get();
  SDL_Texture* tex = bar_.Ensure(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, barWidth, kMenuBarHeight);
  if (!tex) return;
  const int open = track_ && !track_->done ? track_->open : -1;
  const uint64_t key = BarKey(bar, barWidth, open);
  if (tex != old || key != barKey_) {
    barPixels_.assign(size_t(barWidth) * kMenuBarHeight, kMenuFace);
    PixelBuffer buf{barPixels_.data(), barWidth, kMenuBarHeight, barWidth};
    plat::DrawBar(buf, bar, open);
    barKey_ = SDL_UpdateTexture(tex, nullptr, barPixels_.data(), barWidth * int(sizeof(uint32_t))) == 0 ? key : 0;
  }
  SDL_Rect dst = ToOutput(0, 0, barWidth, kMenuBarHeight);
  SDL_RenderCopy(renderer_.get(), tex, nullptr, &dst);
}

void SdlVideo::DrawPopup() {
  if (!track_ || track_->done) return;
  PopupLayout layout = TrackPopupLayout(*track_);
  const MenuRect& f = layout.frame;
  if (f.w <= 0 || f.h <= 0) return;
  SDL_Texture* tex = popup_.Ensure(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, f.w, f.h);
  if (!tex) return;
  popupPixels_.assign(size_t(f.w) * size_t(f.h), kMenuFace);
  PixelBuffer buf{popupPixels_.data(), f.w, f.h, f.w};
  plat::DrawPopup(buf, TrackPopup(*track_), layout, track_->hot);
  SDL_UpdateTexture(tex, nullptr, popupPixels_.data(), f.w * int(sizeof(uint32_t)));
  SDL_Rect dst = ToOutput(f.x, f.y, f.w, f.h);
  SDL_RenderCopy(renderer_.get(), tex, nullptr, &dst);
}

void SdlVideo::Redraw() {
  // A minimised window shows nothing (and a present that waits for the
  // refresh could wait long for a window nobody sees).
  if (!renderer_ || !shown_ || minimized_) return;
  SDL_Renderer* r = renderer_.get();
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0) return;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (Full()) {
    // The emulated screen, scaled to fit with black bars; the menu bar,
    // while attached, lies over its top.
    ScreenMap m = Map();
    if (hasPicture_ && picture_.texture && m.pictureWidth > 0) {
      SDL_Rect dst{m.pictureX, m.pictureY, m.pictureWidth, m.pictureHeight};
      SDL_RenderCopy(r, picture_.texture.get(), nullptr, &dst);
    }
  } else {
    // The picture is stretched over the client area.
    int top = BarHeight();
    if (hasPicture_ && picture_.texture && outW > 0 && outH > top) {
      SDL_Rect dst{0, top, outW, outH - top};
      SDL_RenderCopy(r, picture_.texture.get(), nullptr, &dst);
    }
  }
  DrawBar(BarWidth());
  DrawPopup();
  SDL_RenderPresent(r);
}

void SdlVideo::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (!renderer_ || !pixels || width <= 0 || height <= 0 || pitch < width) return;
  // The picture's pixels are RGB 5:6:5.
  SDL_Texture* tex = picture_.Ensure(renderer_.get(), SDL_PIXELFORMAT_RGB565, width, height);
  if (!tex) return;
  if (SDL_UpdateTexture(tex, nullptr, pixels, pitch * int(sizeof(uint16_t))) != 0) return;
  hasPicture_ = true;
  Redraw();
}

void SdlVideo::WaitRefresh() {
  Clock& clock = GetClock();
  const uint64_t now = clock.NowMs();
  // With vsync the present that follows waits for the refresh itself. The
  // clock is waited on only where presents would come sooner than half a
  // refresh apart: nothing is shown, or the driver's vsync does not wait.
  constexpr uint64_t kHalfRefreshMs = 1000 / kRefreshHz / 2;
  if (vsync_ && !clock.IsVirtual() && now >= lastRefresh_ + kHalfRefreshMs) {
    lastRefresh_ = now;
    return;
  }
  const uint64_t next = NextRefreshMs(now);
  clock.AdvanceTo(next);
  lastRefresh_ = next;
}

void SdlVideo::ScreenSize(int* width, int* height) {
  if (Full()) {
    if (width) *width = modeWidth_;
    if (height) *height = modeHeight_;
    return;
  }
  SDL_DisplayMode mode;
  int w = 640, h = 480;  // when SDL cannot tell: the smallest screen the game needs
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    w = mode.w;
    h = mode.h;
  }
  if (width) *width = w;
  if (height) *height = h;
}

// ------------------------------------------------------------ modal menu

UINT SdlVideo::TrackMenu(HMENU bar, int popup) {
  if (!window_ || !renderer_ || !shown_ || !MenuIsLive(bar) || track_) return 0;
  MenuTrack t = TrackBegin(bar, popup, BarWidth());
  if (t.done) return 0;
  track_ = &t;
  if (!cursorShown_) SDL_ShowCursor(SDL_ENABLE);
  const Uint32 id = windowId_;
  // The window or the menu may go while the program handles a pop-up opening.
  auto gone = [&] { return !window_ || windowId_ != id || !MenuIsLive(bar); };
  auto announce = [&] {
    if (HMENU p = TrackPopup(t)) MenuPopupOpening(p, t.open);
  };

  announce();
  Uint32 lastServe = SDL_GetTicks();
  bool dirty = true;
  while (!t.done && !gone()) {
    if (dirty) Redraw();
    dirty = false;
    Uint32 since = SDL_GetTicks() - lastServe;
    SDL_Event ev;
    bool got = SDL_WaitEventTimeout(&ev, int(since >= kServeIntervalMs ? 0 : kServeIntervalMs - since)) != 0;
    if (SDL_GetTicks() - lastServe >= kServeIntervalMs) {
      InstanceServe();
      lastServe = SDL_GetTicks();
      if (gone()) break;
    }
    if (!got) continue;
    dirty = true;
    TrackStep step = TrackStep::Stay;
    switch (ev.type) {
      case SDL_QUIT:
        // Ends the menu; the close reaches the program once the menu is left.
        pending_.push_back(ev);
        t.done = true;
        break;
      case SDL_WINDOWEVENT:
        if (!Ours(ev.window.windowID)) break;
        // The program hears of every change to its window after the menu.
        pending_.push_back(ev);
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            t.done = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            t.windowWidth = BarWidth();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (Ours(ev.motion.windowID)) {
          int x = 0, y = 0;
          ToView(ev.motion.x, ev.motion.y, &x, &y);
          step = TrackMouseMove(t, x, y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (Ours(ev.button.windowID) && (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT)) {
          int x = 0, y = 0;
          ToView(ev.button.x, ev.button.y, &x, &y);
          step = TrackButton(t, ev.type == SDL_MOUSEBUTTONDOWN, x, y);
        }
        break;
      case SDL_KEYDOWN:
        step = TrackKey(t, VirtualKeyFromScancode(ev.key.keysym.scancode));
        break;
      case SDL_KEYUP:
        // Keys held before the menu are let go in the program's key state.
        pending_.push_back(ev);
        break;
      default:
        break;
    }
    if (step == TrackStep::Opened) announce();
  }
  UINT chosen = t.done && !gone() ? t.chosen : 0;
  track_ = nullptr;
  if (!cursorShown_) SDL_ShowCursor(SDL_DISABLE);
  if (window_) Redraw();
  return chosen;
}

// ------------------------------------------------ the cursor, for the input face

// Moves the real pointer when the point lies over the window and the window
// has the focus (the pointer of another program is not taken away).
void SdlVideo::WarpCursor(int x, int y) {
  if (!window_ || !shown_ || !(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS)) return;
  int wx = 0, wy = 0;
  if (Full()) {
    ScreenToWindow(Map(), x, y, &wx, &wy);  // the whole screen is in the window
  } else {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    wx = x - view_.x;
    wy = y - view_.y;
    if (wx < 0 || wy < 0 || wx >= w || wy >= h) return;
  }
  // The motion this makes is the move the core has been told of already.
  mouseKnown_ = true;
  mouseX_ = wx;
  mouseY_ = wy;
  SDL_WarpMouseInWindow(window_.get(), wx, wy);
}

void WarpSdlCursor(int x, int y) {
  if (gVideo) gVideo->WarpCursor(x, y);
}

const InputSource kSdlInput{ReadSdlJoystick, WarpSdlCursor};

}  // namespace

SDL_Window* SdlWindow() { return gWindow; }

std::unique_ptr<Video> MakeSdlVideo() {
  // The program decides what a close does; SDL is not to end it.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quelfire: SDL video cannot start: %s\n", SDL_GetError());
    return nullptr;
  }
  auto video = std::make_unique<SdlVideo>();
  // Without joysticks the program runs on; the input face then reports none.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
    OpenJoysticks();
  } else {
    std::fprintf(stderr, "quelfire: SDL joysticks cannot start: %s\n", SDL_GetError());
  }
  gVideo = video.get();
  SetInputSource(&kSdlInput);
  return video;
}

bool SdlDisplayAvailable() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool available = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

}  // namespace plat
