// Test helper: runs the platform layer headless with the virtual clock inside
// a fresh temporary folder that holds the registry store (XDG_CONFIG_HOME)
// and the instance lock (XDG_RUNTIME_DIR); both are undone afterwards.
//
//   TEST(Thing, Works) { test::HeadlessPlatform platform("at 10 close\n"); ... }
//   class MyTest : public test::HeadlessTest {};   // started in SetUp
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace test
