// The frame pipeline. Until the renderer arrives a frame is a black picture
// of the game's size, presented at the end of every frame.
#include "display/frame.h"

#include <array>
#include <cstdint>

#include "display/display.h"
#include "platform/platform.h"

namespace {
std::array<uint16_t, 320 * 240> blankPicture{};
}

void ProcessScreenStart(void) {}

void ProcessScreenFinish(void) {
  if (hwndApp == nullptr) return;
  plat::PresentPicture(blankPicture.data(), 320, 240, 320);
  bValidFrame = 1;
}
