// The headless platform helper of the test suites (platform_fixture.h).
#include "support/platform_fixture.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/platform.h"

namespace test {
namespace {

// Gives tests a throwaway folder and runs either the platform layer in this process or the whole
// program in a child process. The in-process helper points two environment variables into its
// folder before starting the layer, and its destructor stops the layer, deletes the folder and
// puts the variables back. The program fixture sets variables only in the forked child, so the
// test process keeps its own. Frames saved as PNG can then be read back as pixels.
bool SaveEnv(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (v) *value = v;
  return v != nullptr;
}

// The flag keeps a variable that was unset apart from one set to an empty string.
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
  // mkdtemp replaces the X's in place. folder_ is assigned only on success, so an empty folder_
  // tells the destructor that no variable was changed.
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

// Clearing started_ makes a second call harmless, so a test may stop early and the destructor
// still calls this.
void HeadlessPlatform::Stop() {
  if (started_) plat::Stop();
  started_ = false;
}

HeadlessPlatform::~HeadlessPlatform() {
  Stop();
  if (!folder_.empty()) {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(folder_, ignored);
    RestoreEnv("XDG_CONFIG_HOME", hadConfig_, oldConfig_);
    RestoreEnv("XDG_RUNTIME_DIR", hadRuntime_, oldRuntime_);
  }
}

void ProgramTest::SetUp() {
  std::string tmpl = "/tmp/quelfire-" + name_ + "-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir_ = tmpl;
}

void ProgramTest::TearDown() { std::filesystem::remove_all(dir_); }

int ProgramTest::RunProgram(const std::string& script, const ProgramFiles& files, int seconds) {
  const std::string scriptPath = dir_ + "/" + files.script;
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // fork.
  std::ofstream(scriptPath) << script;
  const std::string config = dir_ + "/" + files.config;
  std::filesystem::create_directories(config);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QUELFIRE_HEADLESS", "1", 1);
    unsetenv("QUELFIRE_CLOCK");
    setenv("XDG_RUNTIME_DIR", config.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("QUELFIRE_CD", QUELFIRE_DISC, 1);
    setenv("QUELFIRE_SCRIPT", scriptPath.c_str(), 1);
    setenv("QUELFIRE_FRAMES", (dir_ + "/" + files.frames).c_str(), 1);
    const int err = open((dir_ + "/" + files.err).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    execl(QUELFIRE_BINARY, QUELFIRE_BINARY, nullptr);
    // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from the
    // test process.
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // Collects the killed child so no zombie remains.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal also gives -1, just like a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramTest::Read(const std::string& name) {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Picture ReadPng(const std::string& path) {
  Picture p;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  // Set before PNG_IMAGE_SIZE, which depends on it: a 4 x 2 image needs 4 * 2 * 3 = 24 bytes.
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return Picture{};
  }
  p.width = int(image.width);
  p.height = int(image.height);
  return p;
}

}  // namespace test
