// The program's entry: starts the platform layer as the environment asks and
// hands over to the shell.
#include "engine/shell/shell.h"
#include "platform/platform.h"

int main() {
  if (!plat::Start(plat::OptionsFromEnvironment())) return 1;
  int code = WinMain(plat::InstanceOf(&AppResources), nullptr, "", SW_SHOWNORMAL);
  plat::Stop();
  return code;
}
