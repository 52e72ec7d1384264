// The headless platform helper of the test suites (platform_fixture.h).
#include "support/platform_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"

namespace test {
namespace {

bool SaveEnv(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (v) *value = v;
  return v != nullptr;
}

void RestoreEnv(const char* name, bool had, const std::string& value) {
  if (had) {
    setenv(name, value.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(const std::string& scriptText, const std::string& framesName) {
  std::string base = std::filesystem::temp_directory_path().string() + "/quelfire-test-XXXXXX";
  if (!mkdtemp(base.data())) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  folder_ = base;
  std::string config = folder_ + "/config";
  std::string runtime = folder_ + "/run";
  mkdir(config.c_str(), 0700);
  mkdir(runtime.c_str(), 0700);
  hadConfig_ = SaveEnv("XDG_CONFIG_HOME", &oldConfig_);
  hadRuntime_ = SaveEnv("XDG_RUNTIME_DIR", &oldRuntime_);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  plat::Options options;
  options.headless = true;
  options.virtualClock = true;
  options.scriptText = scriptText;
  if (!framesName.empty()) options.framesPath = PathOf(framesName);
  started_ = plat::Start(options);
  if (!started_) ADD_FAILURE() << "the headless platform did not start";
}

void HeadlessPlatform::Stop() {
  if (started_) plat::Stop();
  started_ = false;
}

HeadlessPlatform::~HeadlessPlatform() {
  Stop();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    RestoreEnv("XDG_CONFIG_HOME", hadConfig_, oldConfig_);
    RestoreEnv("XDG_RUNTIME_DIR", hadRuntime_, oldRuntime_);
  }
}

}  // namespace test
