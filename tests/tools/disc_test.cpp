// The sample disc as a whole: every file the game asks for is there under
// the upper-case name it asks for, a second run of the disc tool writes the
// same bytes, and the tool refuses what it cannot do.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "disc_tool.h"
#include "tools/disc/movies.h"
#include "tools/disc/roomframes.h"
#include "tools/disc/scene.h"
#include "tools/frmwriter.h"

namespace {

namespace fs = std::filesystem;

// The files the game opens: the 29 distinct movies of its descriptors and the
// sound bank.
const char* const kGameFiles[] = {
    "QUELFIRE/MOVIES/1M1S.NMM",   "QUELFIRE/MOVIES/1M2S.NMM",   "QUELFIRE/MOVIES/1M3S.NMM",
    "QUELFIRE/MOVIES/2M1S.NMM",   "QUELFIRE/MOVIES/2M2S.NMM",   "QUELFIRE/MOVIES/2M3S.NMM",
    "QUELFIRE/MOVIES/3M1S.NMM",   "QUELFIRE/MOVIES/3M2S.NMM",   "QUELFIRE/MOVIES/LOGO.NMM",
    "QUELFIRE/MOVIES/TITL.NMM",   "QUELFIRE/MOVIES/MSEL.NMM",   "QUELFIRE/MOVIES/SHOO.NMM",
    "QUELFIRE/MOVIES/POWR.NMM",   "QUELFIRE/MOVIES/BONS.NMM",   "QUELFIRE/MOVIES/GMOV.NMM",
    "QUELFIRE/MOVIES/SECB.NMM",   "QUELFIRE/MOVIES/SECK.NMM",   "QUELFIRE/MOVIES/SECD.NMM",
    "QUELFIRE/MOVIES/SECE.NMM",   "QUELFIRE/MOVIES/SECL.NMM",   "QUELFIRE/MOVIES/SECN.NMM",
    "QUELFIRE/MOVIES/SECG.NMM",   "QUELFIRE/MOVIES/SECI.NMM",   "QUELFIRE/MOVIES/SECJ.NMM",
    "QUELFIRE/MOVIES/SECV.NMM",   "QUELFIRE/MOVIES/DOOR03.NMM", "QUELFIRE/MOVIES/DOOR04.NMM",
    "QUELFIRE/MOVIES/DOOR05.NMM", "QUELFIRE/MOVIES/DOOR07.NMM", "QUELFIRE/MOVIES/DOOR08.NMM",
    "QUELFIRE/AUDIO/SFX/QLSFX.RBH",
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every regular file below `root`, by its path relative to it.
std::map<std::string, uintmax_t> Tree(const std::string& root) {
  std::map<std::string, uintmax_t> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = e.file_size();
  return files;
}

int RunTool(const std::vector<std::string>& args) { return test::RunDiscTool(args); }

class DiscTool : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-disc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST(Disc, HoldsEveryFileTheGameOpensUnderItsUpperCaseName) {
  for (const char* file : kGameFiles) {
    const fs::path path = fs::path(QUELFIRE_DISC) / file;
    EXPECT_TRUE(fs::is_regular_file(path)) << file;
  }
  EXPECT_TRUE(fs::is_directory(fs::path(QUELFIRE_DISC) / "QUELFIRE/ART/GFX"));
  // The probe movie is long enough for the speed test's one read.
  EXPECT_GE(fs::file_size(fs::path(QUELFIRE_DISC) / "QUELFIRE/MOVIES/1M1S.NMM"), 1000000u);
}

TEST_F(DiscTool, ASecondRunWritesTheSameBytes) {
  // The disc of this build was written by an earlier run of the same tool.
  ASSERT_EQ(RunTool({dir_ + "/disc"}), 0);
  const std::map<std::string, uintmax_t> built = Tree(QUELFIRE_DISC), again = Tree(dir_ + "/disc");
  ASSERT_EQ(built, again);
  for (const auto& [file, size] : built)
    EXPECT_TRUE(Read(fs::path(QUELFIRE_DISC) / file) == Read(fs::path(dir_) / "disc" / file)) << file;
}

TEST_F(DiscTool, RefusesWhatItCannotDo) {
  EXPECT_EQ(RunTool({}), 2);
  EXPECT_EQ(RunTool({"--jobs", "0", dir_ + "/a"}), 2);
  EXPECT_EQ(RunTool({"--jobs"}), 2);
  EXPECT_EQ(RunTool({dir_ + "/a", dir_ + "/b"}), 2);
  EXPECT_FALSE(fs::exists(dir_ + "/a"));
  // A root that cannot be made.
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_EQ(RunTool({dir_ + "/file/disc"}), 1);
}

}  // namespace

namespace {

// A movie room's first-frame picture is its movie's frame 0, pixel for
// pixel, so that the door into the room closes over what the movie then
// shows.
TEST(Disc, MovieRoomPicturesAreTheirMoviesFirstFrames) {
  for (const char* name : disc::kRoomFirstFrames) {
    SCOPED_TRACE(name);
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(std::string(name) + ".NMM"));
    tools::Canvas frame;
    disc::DrawFrame(scene, disc::DrawBackdrop(scene), 0, &frame);
    const std::string bytes = Read(fs::path(QUELFIRE_DISC) / "QUELFIRE/ART/GFX" / (std::string(name) + ".FRM"));
    const tools::Bytes want = tools::WriteFrm(frame.pixels);
    ASSERT_EQ(bytes.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), reinterpret_cast<const uint8_t*>(bytes.data())));
  }
}

}  // namespace
