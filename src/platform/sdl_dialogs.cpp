// The SDL2 dialogs: message boxes as SDL message boxes, parented to the
// program's window while it exists. Where SDL cannot show one (no display, or
// SDL's dummy video driver), the text goes to standard error and the box
// answers with its first button.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend.h"

namespace plat {
namespace {

struct ButtonSet {
  int count;
  SDL_MessageBoxButtonData buttons[2];
  int closed;  // the result of a box closed without a choice
};

ButtonSet ButtonsFor(UINT type) {
  // Return picks the first button, Escape the last.
  constexpr Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (type & 0xF) {
    case MB_OKCANCEL:
      return {2, {{kReturn, IDOK, "OK"}, {kEscape, IDCANCEL, "Cancel"}}, IDCANCEL};
    case MB_YESNO:
      return {2, {{kReturn, IDYES, "Yes"}, {kEscape, IDNO, "No"}}, IDNO};
    default:
      return {1, {{kReturn | kEscape, IDOK, "OK"}, {}}, IDOK};
  }
}

Uint32 IconFlags(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
      return SDL_MESSAGEBOX_WARNING;
    default:  // MB_ICONASTERISK, MB_ICONQUESTION, none
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// SDL's dummy video driver shows nothing, but SDL would still try a box of
// its own on the desktop; a run on the dummy driver gets none.
bool DummyDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "dummy") == 0;
}

class SdlDialogs final : public Dialogs {
 public:
  int Box(const char* text, const char* caption, UINT type) override {
    if (!text) text = "";
    if (!caption) caption = "";
    ButtonSet set = ButtonsFor(type);
    if (!DummyDriver()) {
      SDL_MessageBoxData box{};
      box.flags = IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
      box.window = SdlWindow();
      box.title = caption;
      box.message = text;
      box.numbuttons = set.count;
      box.buttons = set.buttons;
      int pressed = -1;
      if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed < 0 ? set.closed : pressed;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return set.buttons[0].buttonid;
  }
};

}  // namespace

std::unique_ptr<Dialogs> MakeSdlDialogs() { return std::make_unique<SdlDialogs>(); }

}  // namespace plat
