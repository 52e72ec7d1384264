// The disc speed test's rating on the virtual clock, a slow disc standing in
// as a read that sleeps: 450 passes and 449 fails; a read faster than the
// clock counts as 1 ms; the bytes really read are rated; no probe, or a
// failed read, rates 0.
#include "framework/cdspeed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/filesys.h"
#include "support/platform_fixture.h"

namespace {

namespace fs = std::filesystem;

DWORD gDelayMs = 0;
bool gReadFails = false;
int gReads = 0;

// A disc that takes gDelayMs for the read.
BOOL SlowRead(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead) {
  ++gReads;
  Sleep(gDelayMs);
  if (gReadFails) {
    *bytesRead = 0;
    return FALSE;
  }
  return ReadFile(file, buffer, toRead, bytesRead, nullptr);
}

class CDSpeedTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    cd_ = platform_->PathOf("cd");
    fs::create_directories(cd_ + "/QUELFIRE/MOVIES");
    fs::create_directories(platform_->PathOf("prog"));
    plat::SetDriveMap(platform_->PathOf("prog"), {cd_});
    CDSpeedRead = SlowRead;
  }
  void TearDown() override {
    plat::ResetDriveMap();
    test::HeadlessTest::TearDown();
  }
  void WriteProbe(size_t bytes) {
    std::FILE* f = std::fopen((cd_ + "/QUELFIRE/MOVIES/1M1S.NMM").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> data(bytes, 0x5A);
    ASSERT_EQ(std::fwrite(data.data(), 1, bytes, f), bytes);
    std::fclose(f);
  }
  std::string cd_;
};

TEST_F(CDSpeedTest, RatesTheBytesReadByTheMilliseconds) {
  struct Case {
    size_t bytes;
    DWORD delay;
    bool fails;
    int rate;
  };
  const Case cases[] = {
      {1000000, 2222, false, 450},      // the slowest disc that passes
      {1000000, 2223, false, 449},      // and the fastest that fails
      {1000000, 0, false, 1000000},     // faster than the clock: 1 ms
      {1000000, 1, false, 1000000},
      {10000, 0, false, 10000},         // a short file gives its own bytes
      {10000, 100, false, 100},
      {1000000, 0, true, 0},            // a failed read
      {2000000, 4000, false, 250},      // only 1,000,000 bytes are read
  };
  for (const Case& c : cases) {
    WriteProbe(c.bytes);
    CDInit();
    ASSERT_EQ(_drive, 'D');
    gDelayMs = c.delay;
    gReadFails = c.fails;
    EXPECT_EQ(CDSpeed(), c.rate) << c.bytes << " bytes in " << c.delay << " ms";
  }
}

TEST_F(CDSpeedTest, NoProbeRatesZeroWithoutReading) {
  CDInit();
  gReads = 0;
  EXPECT_EQ(CDSpeed(), 0);
  EXPECT_EQ(gReads, 0);
}

TEST_F(CDSpeedTest, TheProbePathTakesTheDataDrive) {
  WriteProbe(1);
  CDInit();
  char path[kDataPathSize];
  DataDrivePath(kProbeMoviePath, path);
  EXPECT_STREQ(path, "D:\\QUELFIRE\\MOVIES\\1M1S.NMM");
}

}  // namespace
