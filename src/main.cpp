// The program's entry: starts the platform layer as the environment asks,
// wires the hooks through which the lower subsystems reach the higher ones,
// and hands over to the shell.
#include "shell/shell.h"
#include "display/display.h"
#include "display/frame.h"
#include "framework/movieglue.h"
#include "framework/prefs.h"
#include "framework/winmenu.h"
#include "media/background.h"
#include "media/nmp.h"
#include "platform/platform.h"

namespace {

BOOL MovieDonePlaying(void) { return bMovieDonePlaying != 0; }

// Every upward call of the program, set once before anything runs.
void WireHooks() {
  // The display asks the movie player and the movie glue about the movie,
  // and the game for its start-up display mode.
  pNMPIsMoviePlaying = NMPIsMoviePlaying;
  pNMPIsPaused = NMPIsPaused;
  pNMPMerge = NMPMerge;
  pMovieDonePlaying = MovieDonePlaying;
  pDefaultModeCallback = DefaultModeCallback;
  // The background pictures read the installation path through the game's
  // registry access.
  pGetRegEntry = GetRegEntry;
}

}  // namespace

int main() {
  if (!plat::Start(plat::OptionsFromEnvironment())) return 1;
  WireHooks();
  int code = WinMain(plat::InstanceOf(&AppResources), nullptr, "", SW_SHOWNORMAL);
  plat::Stop();
  return code;
}
