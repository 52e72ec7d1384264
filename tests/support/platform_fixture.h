// Test helper: runs the platform layer headless with the virtual clock inside
// a fresh temporary folder that holds the registry store (XDG_CONFIG_HOME)
// and the instance lock (XDG_RUNTIME_DIR); both are undone afterwards.
//
//   TEST(Thing, Works) { test::HeadlessPlatform platform("at 10 close\n"); ... }
//   class MyTest : public test::HeadlessTest {};   // started in SetUp
//
// Also a fixture that runs the whole program (QUELFIRE_BINARY) headless on
// the sample disc (QUELFIRE_DISC) in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

class HeadlessPlatform {
 public:
  // Starts the headless layer with this script; `framesName`, when given, is
  // the frames file's name inside the folder.
  explicit HeadlessPlatform(const std::string& scriptText = "", const std::string& framesName = "");
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  bool started() const { return started_; }
  const std::string& folder() const { return folder_; }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
  // Stops the layer (the folder stays until destruction), e.g. to read files
  // that are flushed at Stop.
  void Stop();

 private:
  std::string folder_;
  std::string oldConfig_, oldRuntime_;
  bool hadConfig_ = false, hadRuntime_ = false;
  bool started_ = false;
};

// A fixture whose tests start with a headless layer and no script; Restart
// gives a test its own script.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { platform_.reset(); }
  void Restart(const std::string& scriptText = "", const std::string& framesName = "") {
    platform_.reset();
    platform_ = std::make_unique<HeadlessPlatform>(scriptText, framesName);
    ASSERT_TRUE(platform_->started());
  }
  std::unique_ptr<HeadlessPlatform> platform_;
};

// The files of one run of the whole program, by name inside the fixture's
// folder: its script, its frames file, its standard error and its settings
// folder (XDG_CONFIG_HOME and XDG_RUNTIME_DIR).
struct ProgramFiles {
  std::string script, frames, err, config;
};

class ProgramTest : public ::testing::Test {
 protected:
  // The folder is /tmp/quelfire-<name>-XXXXXX.
  explicit ProgramTest(std::string name) : name_(std::move(name)) {}
  void SetUp() override;
  void TearDown() override;

  // Writes the script and runs the program headless on the disc from the
  // folder; its exit status, or -1 when it had to be stopped after
  // `seconds`.
  int RunProgram(const std::string& script, const ProgramFiles& files, int seconds);
  // A file of the folder, whole (empty when missing).
  std::string Read(const std::string& name);

  std::string dir_;

 private:
  std::string name_;
};

// A PNG read back as RGB triples, row by row; empty (0 x 0) when it cannot
// be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};
Picture ReadPng(const std::string& path);

}  // namespace test
