// Disc file access: the data drive chosen by the probe file, the reader's
// 16 KiB steps and what it reports at the end of a file, the calls made
// before CDInit, and the box shown for a missing file.
#include "engine/filesys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace fs = std::filesystem;

namespace {

uint8_t Pattern(size_t i) { return uint8_t((i * 31 + 7) & 0xFF); }

void WriteFile(const fs::path& path, size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < size; ++i) out.put(char(Pattern(i)));
}

int OpenDescriptors() {
  int n = 0;
  for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

// A headless layer and a temporary folder holding the program's folder and
// three CD folders; each test maps the drives it needs.
class Disc : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    base_ = platform_->folder();
    for (const char* d : {"prog", "cd1", "cd2", "cd3"}) fs::create_directories(base_ / d);
  }
  void TearDown() override {
    CDClose();
    _CDMode = 0;
    plat::ResetDriveMap();
    HeadlessTest::TearDown();
  }
  // C: the program's folder, then the named CD folders as D:, E:, ...
  void Map(const std::vector<std::string>& cds) {
    std::vector<std::string> folders;
    for (const std::string& cd : cds) folders.push_back((base_ / cd).string());
    plat::SetDriveMap((base_ / "prog").string(), folders);
  }
  void PutProbe(const std::string& folder) { WriteFile(base_ / folder / "QUELFIRE/MOVIES/1M1S.NMM", 16); }
  fs::path base_;
};

TEST_F(Disc, DataDriveIsTheFirstCdHoldingTheProbeElseTheProgramsDrive) {
  PutProbe("cd2");  // on disc in upper case; the probe name is lower case
  PutProbe("cd3");
  struct Case {
    std::vector<std::string> cds;
    char drive;
  } cases[] = {
      {{"cd1", "cd2"}, 'E'},
      {{"cd1", "cd1", "cd3"}, 'F'},
      {{"cd3", "cd2"}, 'D'},
      {{"cd1"}, 'C'},
      {{}, 'C'},
  };
  for (const Case& c : cases) {
    Map(c.cds);
    _CDMode = 0;
    disk_file = 5;
    CDInit();
    EXPECT_EQ(_drive, c.drive) << c.cds.size() << " drives";
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(_CDMode, 1);
    EXPECT_EQ(disk_file, -1);
  }
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(Disc, WithoutAProbeTheFirstCdDriveIsTaken) {
  Map({"cd1", "cd2"});
  char root[4] = "xxx";
  EXPECT_TRUE(NimmsGetCDPath(root, nullptr));
  EXPECT_STREQ(root, "D:\\");
  EXPECT_FALSE(NimmsGetCDPath(root, std::string(125, 'a').c_str()));  // does not fit "X:\" + probe
  Map({});
  EXPECT_FALSE(NimmsGetCDPath(root, nullptr));
}

TEST_F(Disc, ReadsGoThroughTheBufferInWholeStepsAndReportWhatWasNotDelivered) {
  WriteFile(base_ / "prog/QUELFIRE/ART/PATTERN.BIN", 100021);
  Map({});
  CDInit();
  ASSERT_TRUE(CDOpen("E:\\QUELFIRE\\ART\\PATTERN.BIN"));
  std::vector<uint8_t> got(100020 + 8, 0xEE);
  EXPECT_EQ(CDRead(got.data(), 12), 0);
  EXPECT_EQ(_lseek(disk_file, 0, SEEK_CUR), 16384);  // one whole step for 12 bytes
  EXPECT_EQ(CDRead(got.data() + 12, 8), 0);
  EXPECT_EQ(_lseek(disk_file, 0, SEEK_CUR), 16384);
  EXPECT_EQ(CDRead(got.data() + 20, 100000), 0);
  bool same = true;
  for (size_t i = 0; i < 100020; ++i) same = same && got[i] == Pattern(i);
  EXPECT_TRUE(same);
  EXPECT_EQ(got[100020], 0xEE);
  // One byte is left: 5 asked for, 4 not delivered, nothing stale handed out.
  EXPECT_EQ(CDRead(got.data() + 100020, 5), 4);
  EXPECT_EQ(got[100020], Pattern(100020));
  EXPECT_EQ(got[100021], 0xEE);
  EXPECT_EQ(CDRead(got.data(), 3), 3);
  EXPECT_EQ(got[0], Pattern(0));
  CDClose();
  EXPECT_EQ(disk_file, -1);
}

TEST_F(Disc, ReadsEndingOnAStepOrInAnEmptyFile) {
  WriteFile(base_ / "prog/STEP.BIN", 16384);
  WriteFile(base_ / "prog/EMPTY.BIN", 0);
  Map({});
  CDInit();
  std::vector<uint8_t> got(16385, 0xEE);
  ASSERT_TRUE(CDOpen("X:\\STEP.BIN"));
  EXPECT_EQ(CDRead(got.data(), 16384), 0);
  EXPECT_EQ(got[16383], Pattern(16383));
  EXPECT_EQ(CDRead(got.data() + 16384, 1), 1);
  EXPECT_EQ(got[16384], 0xEE);
  ASSERT_TRUE(CDOpen("X:\\EMPTY.BIN"));
  EXPECT_EQ(CDRead(got.data(), 10), 10);
  EXPECT_EQ(got[0], Pattern(0));  // untouched
}

TEST_F(Disc, FileSizeRewindsAndAFileLeftOpenIsClosedByTheNextOpen) {
  WriteFile(base_ / "prog/A.BIN", 100021);
  WriteFile(base_ / "prog/B.BIN", 10);
  Map({});
  CDInit();
  int before = OpenDescriptors();
  ASSERT_TRUE(CDOpen("C:\\a.bin"));
  EXPECT_EQ(CDFileSize(), 100021);
  uint8_t got[12];
  EXPECT_EQ(CDRead(got, 12), 0);
  EXPECT_EQ(got[0], Pattern(0));
  EXPECT_EQ(got[11], Pattern(11));
  ASSERT_TRUE(CDOpen("C:\\b.bin"));
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(CDRead(got, 12), 2);  // B's own 10 bytes, not A's buffer
  CDClose();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(Disc, CallsBeforeCDInitDoNothing) {
  WriteFile(base_ / "prog/A.BIN", 10);
  Map({});
  uint8_t got[7];
  std::memset(got, 0xEE, sizeof got);
  EXPECT_EQ(CDRead(got, 7), 7);
  EXPECT_EQ(got[0], 0xEE);
  EXPECT_FALSE(CDOpen("C:\\A.BIN"));
  EXPECT_EQ(disk_file, -1);
  EXPECT_EQ(CDFileSize(), 0);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(Disc, AMissingFileIsShownWithTheDataDriveAndEndsTheProgram) {
  PutProbe("cd3");
  Map({"cd1", "cd2", "cd3"});
  CDInit();
  ASSERT_EQ(_drive, 'F');
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "Quelfire";
  ASSERT_NE(RegisterClass(&wc), 0);
  hwndApp = CreateWindowEx(0, "Quelfire", "Quelfire", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwndApp, nullptr);

  EXPECT_FALSE(CDOpen("E:\\QUELFIRE\\ART\\GFX\\GFX.RBH"));
  EXPECT_EQ(disk_file, -1);
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File not found - 'F:\\QUELFIRE\\ART\\GFX\\GFX.RBH'");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_FALSE(IsWindow(hwndApp));
  EXPECT_EQ(nAppExitCode, 1);  // the program ends with a failure

  // A path too long for the 256-byte buffer is refused, not cut.
  std::string longPath = "E:\\" + std::string(300, 'A');
  EXPECT_FALSE(CDOpen(longPath.c_str()));
  boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File not found - 'F:\\" + std::string(300, 'A') + "'");
  hwndApp = nullptr;
}

}  // namespace
