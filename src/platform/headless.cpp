// The headless implementation: no window and no display. Input comes from a
// timed script (script.h) played back as clock time passes; presented
// pictures are hashed into the frames file and the picture shown is written
// as PNG on request; the display refreshes 60 times a second of clock time;
// message boxes go to standard error and take their answers from the script.
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace plat {
namespace {

std::array<ScriptJoystickState, kScriptJoysticks> gJoysticks;

// Answers and shown boxes: a box may be shown from another thread (a reader
// thread's error), so both are guarded.
std::mutex gBoxMutex;
std::deque<int> gAnswers;
std::vector<BoxRecord> gBoxes;

// Writes an 8-bit RGB PNG; `rows` holds height rows of width * 3 bytes.
bool WriteRgbPng(const char* path, const std::vector<png_byte>& rgb, int width, int height) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, &rgb[size_t(y) * size_t(width) * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

class HeadlessVideo final : public Video {
 public:
  HeadlessVideo(std::vector<ScriptEvent> events, FILE* frames, std::string framesPath)
      : events_(std::move(events)), frames_(frames), framesPath_(std::move(framesPath)) {}
  ~HeadlessVideo() override {
    if (frames_ && std::fclose(frames_) != 0) FramesFailed(errno);
  }

  void Sync(const WindowView& view) override { view_ = view; }

  void Minimize() override {
    HWND w = MainWindow();
    if (w && !IsIconic(w)) SysMinimized(true);
  }
  void Restore() override {
    HWND w = MainWindow();
    if (w && IsIconic(w)) SysMinimized(false);
  }
  // Raising the window gives it the focus, as a window manager would.
  void Raise() override { SysFocus(true); }

  void Pump() override {
    while (next_ < events_.size() && events_[next_].timeMs <= GetClock().NowMs()) {
      ScriptEvent ev = events_[next_++];  // a copy: Run may pump again
      Run(ev);
    }
  }

  void WaitEvents(uint32_t ms) override {
    Clock& clock = GetClock();
    uint64_t now = clock.NowMs();
    uint64_t until = now + ms;
    if (next_ < events_.size()) until = std::min(until, events_[next_].timeMs);
    if (clock.IsVirtual()) until = std::min(until, clock.NextDeadline());
    clock.AdvanceTo(std::max(until, now));
  }

  // There is no pointer to track: the menu closes without a choice.
  UINT TrackMenu(HMENU bar, int popup) override {
    (void)bar, (void)popup;
    return 0;
  }

  void SetCursorShown(bool shown) override { cursorShown_ = shown; }

  // The picture is only hashed: the layer keeps what the screen shows.
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    if (!frames_ || !pixels || width <= 0 || height <= 0 || pitch < width) return;
    // Each line goes out as its frame is shown (the file is line-buffered),
    // so a failure is known while the run goes on.
    if (std::fprintf(frames_, "%llu %016llx\n", static_cast<unsigned long long>(GetClock().NowMs()),
                     static_cast<unsigned long long>(HashPicture(pixels, width, height, pitch))) < 0 ||
        std::ferror(frames_)) {
      const int error = errno;
      std::fclose(frames_);
      frames_ = nullptr;
      FramesFailed(error);
    }
  }

  void WaitRefresh() override {
    Clock& clock = GetClock();
    clock.AdvanceTo(NextRefreshMs(clock.NowMs()));
  }

  // The desktop is 1024 x 768; a display mode is the emulated screen while set.
  void ScreenSize(int* width, int* height) override {
    if (width) *width = modeWidth_ > 0 ? modeWidth_ : 1024;
    if (height) *height = modeWidth_ > 0 ? modeHeight_ : 768;
  }
  void SetDisplayMode(int width, int height) override {
    modeWidth_ = width > 0 && height > 0 ? width : 0;
    modeHeight_ = modeWidth_ > 0 ? height : 0;
  }

 private:
  void Run(const ScriptEvent& ev) {
    switch (ev.op) {
      case ScriptOp::Key:
        SysKey(ev.a, ev.b != 0);
        break;
      case ScriptOp::Mouse:
        SysMouseMove(ev.a, ev.b);
        break;
      case ScriptOp::Button:
        SysMouseButton(ev.a, ev.b != 0);
        break;
      case ScriptOp::Joy:
        if (ev.a >= 0 && ev.a < kScriptJoysticks) {
          ScriptJoystickState& j = gJoysticks[size_t(ev.a)];
          j.seen = true;
          j.axes = ev.axes;
          j.buttons = ev.buttons;
          j.pov = ev.pov;
        }
        break;
      case ScriptOp::Command:
        SysMenuCommand(UINT(ev.a));
        break;
      case ScriptOp::Focus:
        SysFocus(ev.a != 0);
        break;
      case ScriptOp::Minimise:
        SysMinimized(true);
        break;
      case ScriptOp::Restore:
        SysMinimized(false);
        break;
      case ScriptOp::Answer:
        HeadlessQueueAnswer(ev.a);
        break;
      case ScriptOp::Png:
        WritePng(ev.file);
        break;
      case ScriptOp::Close:
        SysClose();
        break;
    }
  }

  // The frames file cannot take what the run shows: the run ends, with
  // status 1, through the program's own message loop.
  void FramesFailed(int error) {
    std::fprintf(stderr, "quelfire: cannot write the frames file %s: %s\n", framesPath_.c_str(),
                 std::strerror(error));
    PostQuitMessage(1);
  }

  void WritePng(const std::string& path) {
    PictureView shown;
    if (!ShownPicture(&shown)) {
      std::fprintf(stderr, "quelfire: png %s: no picture has been presented yet\n", path.c_str());
      return;
    }
    const size_t w = size_t(shown.width), h = size_t(shown.height);
    std::vector<png_byte> rgb(w * h * 3);
    for (size_t y = 0; y < h; ++y) {
      const uint16_t* row = shown.pixels + y * size_t(shown.pitch);
      for (size_t x = 0; x < w; ++x) {
        unsigned p = row[x];
        unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        png_byte* out = &rgb[(y * w + x) * 3];
        out[0] = png_byte((r << 3) | (r >> 2));
        out[1] = png_byte((g << 2) | (g >> 4));
        out[2] = png_byte((b << 3) | (b >> 2));
      }
    }
    if (!WriteRgbPng(path.c_str(), rgb, shown.width, shown.height)) {
      std::fprintf(stderr, "quelfire: png %s: cannot write the file\n", path.c_str());
    }
  }

  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  FILE* frames_;
  std::string framesPath_;
  WindowView view_;
  bool cursorShown_ = true;
  int modeWidth_ = 0, modeHeight_ = 0;  // the emulated display mode, 0 x 0 in a window
};

class HeadlessDialogs final : public Dialogs {
 public:
  int Box(const char* text, const char* caption, UINT type) override {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    // The buttons of the box, and the result of closing it without a choice.
    int buttons[2] = {IDOK, 0};
    int count = 1;
    int closed = IDOK;
    switch (type & 0xF) {
      case MB_OKCANCEL:
        buttons[1] = IDCANCEL;
        count = 2;
        closed = IDCANCEL;
        break;
      case MB_YESNO:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        count = 2;
        closed = IDNO;
        break;
      default:
        break;
    }
    std::lock_guard<std::mutex> lock(gBoxMutex);
    int index = 0;
    if (!gAnswers.empty()) {
      index = gAnswers.front();
      gAnswers.pop_front();
    }
    int result = index >= 0 && index < count ? buttons[index] : closed;
    gBoxes.push_back(BoxRecord{text, caption, type, result});
    return result;
  }
};

}  // namespace

// ---- The scripted joysticks as the input face reads them (input.h). One
// exists once a joy line has named it. Axes are taken as the line gives them,
// kept within the reported range 0..65535; Y is at its centre when the line
// gives one axis. A scripted joystick always has a point of view (-1 centred).
namespace {

bool ReadScriptJoystick(int id, JoystickReading* out) {
  const ScriptJoystickState* j = HeadlessJoystick(id);
  if (!j || !j->seen) return false;
  std::snprintf(out->name, sizeof out->name, "Script joystick %d", id);
  int given = int(std::min<size_t>(j->axes.size(), 6));
  out->axisCount = std::max(2, given);
  for (int n = 0; n < 6; ++n) {
    out->axis[n] = n < given ? uint32_t(std::clamp<int32_t>(j->axes[size_t(n)], 0, 65535)) : 32768;
  }
  out->buttonCount = 32;
  out->buttons = j->buttons;
  out->hasPov = true;
  out->pov = j->pov < 0 ? JOY_POVCENTERED : uint32_t(j->pov);
  return true;
}

const InputSource kScriptInput{ReadScriptJoystick, nullptr};

}  // namespace

std::unique_ptr<Video> MakeHeadlessVideo(const std::string& scriptText, const std::string& framesPath) {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScript(scriptText, &events, &error)) {
    std::fprintf(stderr, "quelfire: %s\n", error.c_str());
    return nullptr;
  }
  FILE* frames = nullptr;
  if (!framesPath.empty()) {
    frames = std::fopen(framesPath.c_str(), "w");
    if (!frames) {
      std::fprintf(stderr, "quelfire: cannot write the frames file %s: %s\n", framesPath.c_str(),
                   std::strerror(errno));
      return nullptr;
    }
    std::setvbuf(frames, nullptr, _IOLBF, BUFSIZ);
  }
  gJoysticks.fill(ScriptJoystickState{});
  SetInputSource(&kScriptInput);
  return std::make_unique<HeadlessVideo>(std::move(events), frames, framesPath);
}

std::unique_ptr<Dialogs> MakeHeadlessDialogs() {
  std::lock_guard<std::mutex> lock(gBoxMutex);
  gAnswers.clear();
  gBoxes.clear();
  return std::make_unique<HeadlessDialogs>();
}

void HeadlessQueueAnswer(int buttonIndex) {
  std::lock_guard<std::mutex> lock(gBoxMutex);
  gAnswers.push_back(buttonIndex);
}

const ScriptJoystickState* HeadlessJoystick(int n) {
  if (n < 0 || n >= kScriptJoysticks) return nullptr;
  return &gJoysticks[size_t(n)];
}

std::vector<BoxRecord> TakeShownBoxes() {
  std::lock_guard<std::mutex> lock(gBoxMutex);
  std::vector<BoxRecord> boxes;
  boxes.swap(gBoxes);
  return boxes;
}

}  // namespace plat
