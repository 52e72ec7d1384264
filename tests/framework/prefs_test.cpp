// The registry access of the game over the headless registry store: blocks
// saved and read back, the stored length of a shorter block, longer and
// non-binary values read as missing, the exact-length read, the missing
// version key, a failed write, and the installation path of the product key.
#include "framework/prefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "support/platform_fixture.h"

namespace fs = std::filesystem;

namespace {

class PrefsTest : public test::HeadlessTest {
 protected:
  void TearDown() override {
    plat::SetRegistryFault(plat::kRegistryNoFault);
    test::HeadlessTest::TearDown();
  }
  fs::path KeyFolder(const char* key) const {
    fs::path p = fs::path(platform_->folder()) / "config/quelfire/registry/HKEY_LOCAL_MACHINE";
    std::string k = key;
    for (size_t at; (at = k.find('\\')) != std::string::npos;) k[at] = '/';
    return p / k;
  }
  // Writes a value of any type straight into the store.
  static void SetRaw(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(first + i);
  return v;
}

TEST_F(PrefsTest, SavedBlockReadsBackWhole) {
  const std::vector<uint8_t> block = Bytes(240, 1);
  ASSERT_EQ(GPR_SavePreferencesBlock("HighScores", block.data(), 240), 1);
  std::vector<uint8_t> out(240, 0xEE);
  EXPECT_EQ(GPR_GetPreferencesBlock("HighScores", out.data(), 240), 240);
  EXPECT_EQ(out, block);
  EXPECT_EQ(GPR_LenOfPreferencesBlock("HighScores"), 240);
  // A save replaces the whole value.
  const int32_t head = 7;
  ASSERT_EQ(GPR_SavePreferencesBlock("HighScores", &head, 4), 1);
  EXPECT_EQ(GPR_LenOfPreferencesBlock("HighScores"), 4);
}

// What a read of a 120-byte buffer gives for each stored value, and what it
// leaves in the buffer.
TEST_F(PrefsTest, ReadsByStoredLengthAndType) {
  struct Case {
    const char* what;
    DWORD type;
    size_t stored;   // bytes stored; 0 with `missing`
    bool missing;
    int result;      // GPR_GetPreferencesBlock
    int exact;       // GPR_GetExactPreferencesBlock
    int length;      // GPR_LenOfPreferencesBlock
    size_t replaced; // leading bytes of the buffer replaced
  };
  const Case cases[] = {
      {"exact", REG_BINARY, 120, false, 120, 1, 120, 120},
      {"shorter", REG_BINARY, 4, false, 4, 0, 4, 4},
      {"longer", REG_BINARY, 121, false, 0, 0, 121, 0},
      {"empty", REG_BINARY, 0, false, 0, 0, 0, 0},
      {"string", REG_SZ, 6, false, 0, 0, 0, 0},
      {"number", REG_DWORD, 4, false, 0, 0, 0, 0},
      {"missing", REG_BINARY, 0, true, 0, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Tournament" + std::to_string(n++);
    const std::vector<uint8_t> stored = Bytes(c.stored, 0x40);
    if (!c.missing) SetRaw(kVersionKey, name.c_str(), c.type, stored.data(), DWORD(stored.size()));
    std::vector<uint8_t> out(120, 0xEE);
    EXPECT_EQ(GPR_GetPreferencesBlock(name.c_str(), out.data(), 120), c.result);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], i < c.replaced ? stored[i] : 0xEE) << "byte " << i;
    }
    std::vector<uint8_t> exact(120, 0xEE);
    EXPECT_EQ(GPR_GetExactPreferencesBlock(name.c_str(), exact.data(), 120), c.exact);
    EXPECT_EQ(exact, c.exact ? stored : std::vector<uint8_t>(120, 0xEE));
    EXPECT_EQ(GPR_LenOfPreferencesBlock(name.c_str()), c.length);
  }
}

TEST_F(PrefsTest, WithoutTheVersionKeyEverySaveFailsAndEveryReadIsMissing) {
  const int32_t head = 3;
  ASSERT_EQ(GPR_SavePreferencesBlock("HighScoresHead", &head, 4), 1);
  fs::remove_all(KeyFolder(kVersionKey));
  EXPECT_EQ(gpr_get_prefkey(), nullptr);
  int32_t out = -1;
  EXPECT_EQ(GPR_GetPreferencesBlock("HighScoresHead", &out, 4), 0);
  EXPECT_EQ(out, -1);
  EXPECT_EQ(GPR_LenOfPreferencesBlock("HighScoresHead"), 0);
  EXPECT_EQ(GPR_SavePreferencesBlock("HighScoresHead", &head, 4), 0);
  // No key is ever made.
  EXPECT_FALSE(fs::exists(KeyFolder(kVersionKey)));
  // The product key is still there.
  HKEY key = get_regkey();
  EXPECT_NE(key, nullptr);
  if (key) RegCloseKey(key);
}

TEST_F(PrefsTest, FailedWriteIsReportedAndKeepsTheOldBlock) {
  const int32_t before = 11, after = 22;
  ASSERT_EQ(GPR_SavePreferencesBlock("TournamentHead", &before, 4), 1);
  for (plat::RegistryFault fault : {plat::kRegistryFailWrite, plat::kRegistryFailRename}) {
    plat::SetRegistryFault(fault);
    EXPECT_EQ(GPR_SavePreferencesBlock("TournamentHead", &after, 4), 0);
    plat::SetRegistryFault(plat::kRegistryNoFault);
    int32_t out = 0;
    EXPECT_EQ(GPR_GetPreferencesBlock("TournamentHead", &out, 4), 4);
    EXPECT_EQ(out, before);
  }
}

TEST_F(PrefsTest, InstallationPathOfTheProductKey) {
  const char path[] = "C:\\QUELFIRE";
  SetRaw(kProductKey, "path", REG_SZ, path, sizeof path);
  char buffer[1024];
  EXPECT_EQ(GetRegEntry("path", buffer, sizeof buffer), int(sizeof path));
  EXPECT_STREQ(buffer, path);
  // The version key's blocks are not the product key's values.
  EXPECT_EQ(GetRegEntry("Options", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
