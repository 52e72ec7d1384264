// The registry store: the keys made at first start, values written and read
// back byte for byte, the size and ERROR_MORE_DATA answers, writes that leave
// the old value or the new one and never a torn one, and names refused
// because they could lead out of the store.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/platform_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProduct = "SOFTWARE\\Velmora\\Quelfire";
constexpr const char* kVersion = "SOFTWARE\\Velmora\\Quelfire\\1.0";

class RegistryStore : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersion, 0, KEY_ALL_ACCESS, &key_), ERROR_SUCCESS);
  }
  void TearDown() override {
    if (key_) RegCloseKey(key_);
    plat::SetRegistryFault(plat::kRegistryNoFault);
    test::HeadlessTest::TearDown();
  }
  fs::path VersionFolder() const {
    return fs::path(platform_->folder()) / "config/quelfire/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Velmora/Quelfire/1.0";
  }
  LONG Set(const char* name, const std::vector<uint8_t>& bytes, DWORD type = REG_BINARY) {
    return RegSetValueExA(key_, name, 0, type, bytes.data(), DWORD(bytes.size()));
  }
  // The value's bytes, or an empty vector with `result` set on failure.
  std::vector<uint8_t> Get(const char* name, LONG* result = nullptr, DWORD* type = nullptr) {
    DWORD size = 0;
    LONG r = RegQueryValueExA(key_, name, nullptr, type, nullptr, &size);
    std::vector<uint8_t> out(size);
    if (r == ERROR_SUCCESS) r = RegQueryValueExA(key_, name, nullptr, type, out.data(), &size);
    if (result) *result = r;
    if (r != ERROR_SUCCESS) out.clear();
    return out;
  }
  int TempFilesLeft() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(VersionFolder())) {
      if (e.path().filename().string().rfind(".tmp-", 0) == 0) ++n;
    }
    return n;
  }
  HKEY key_ = nullptr;
};

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

TEST_F(RegistryStore, FirstStartMakesTheProgramsTwoKeysAndNoOther) {
  EXPECT_TRUE(fs::is_directory(VersionFolder()));
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProduct, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  ASSERT_NE(k, nullptr);
  // A subkey opened relative to an open key.
  HKEY sub = nullptr;
  EXPECT_EQ(RegOpenKeyExA(k, "1.0", 0, KEY_READ, &sub), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);  // closed already

  // Opening never creates a key.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Other", 0, KEY_ALL_ACCESS, &k),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  EXPECT_FALSE(fs::exists(VersionFolder().parent_path().parent_path() / "Other"));
}

TEST_F(RegistryStore, ValuesAreWrittenAsTheirExactBytesAndReadBack) {
  const std::vector<uint8_t> options = Bytes(388, 3);
  ASSERT_EQ(Set("Options", options), ERROR_SUCCESS);
  DWORD type = 0;
  LONG r = -1;
  EXPECT_EQ(Get("Options", &r, &type), options);
  EXPECT_EQ(r, ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  // The file holds the bytes and nothing else.
  std::ifstream in(VersionFolder() / "Options.bin", std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, options);

  // A shorter value replaces it whole; an empty one is a value of size 0.
  ASSERT_EQ(Set("Options", {9, 8, 7}), ERROR_SUCCESS);
  EXPECT_EQ(Get("Options"), (std::vector<uint8_t>{9, 8, 7}));
  ASSERT_EQ(Set("HighScoresHead", {}), ERROR_SUCCESS);
  DWORD size = 99;
  EXPECT_EQ(RegQueryValueExA(key_, "HighScoresHead", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);

  // A value of another type keeps its type; rewriting it as binary leaves
  // one value, binary.
  ASSERT_EQ(Set("Tournament", {'a', 'b', 0}, REG_SZ), ERROR_SUCCESS);
  Get("Tournament", &r, &type);
  EXPECT_EQ(type, REG_SZ);
  ASSERT_EQ(Set("Tournament", {1, 2}), ERROR_SUCCESS);
  EXPECT_EQ(Get("Tournament", &r, &type), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_FALSE(fs::exists(VersionFolder() / "Tournament.sz"));
}

TEST_F(RegistryStore, ASmallBufferGetsMoreDataAndTheSizeAndAMissingValueIsNotFound) {
  ASSERT_EQ(Set("HighScores", {1, 2, 3, 4, 5}), ERROR_SUCCESS);
  uint8_t buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  DWORD size = 4;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "HighScores", nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(buf[0], 0xEE);  // left as it was

  size = 5;  // exactly the value's size
  EXPECT_EQ(RegQueryValueExA(key_, "HighScores", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(buf[4], 5);
  EXPECT_EQ(buf[5], 0xEE);

  size = 8;
  EXPECT_EQ(RegQueryValueExA(key_, "Missing", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key_, "HighScores", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryStore, AccessAndHandlesAreChecked) {
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersion, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  const BYTE one = 1;
  EXPECT_EQ(RegSetValueExA(readOnly, "Options", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  EXPECT_EQ(RegSetValueExA(readOnly, "Options", 0, REG_BINARY, &one, 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExA(nullptr, "Options", 0, REG_BINARY, &one, 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExA(key_, "Options", 0, 99, &one, 1), ERROR_INVALID_PARAMETER);  // unknown type
}

TEST_F(RegistryStore, AWriteThatFailsOrIsCutShortLeavesTheOldValue) {
  const std::vector<uint8_t> old = Bytes(240, 1);
  ASSERT_EQ(Set("HighScores", old), ERROR_SUCCESS);
  struct Case {
    plat::RegistryFault fault;
    int tempsLeft;  // a crash leaves its temporary file; a failure removes it
  };
  for (Case c : {Case{plat::kRegistryFailWrite, 0}, Case{plat::kRegistryFailRename, 0},
                 Case{plat::kRegistryCrashBeforeRename, 1}}) {
    SCOPED_TRACE(int(c.fault));
    plat::SetRegistryFault(c.fault);
    EXPECT_EQ(Set("HighScores", Bytes(240, 77)), ERROR_REGISTRY_IO_FAILED);
    plat::SetRegistryFault(plat::kRegistryNoFault);
    EXPECT_EQ(Get("HighScores"), old);
    EXPECT_EQ(TempFilesLeft(), c.tempsLeft);
  }
  // The crash's leftover is no value and does not stop the next write.
  const std::vector<uint8_t> now = Bytes(240, 200);
  ASSERT_EQ(Set("HighScores", now), ERROR_SUCCESS);
  EXPECT_EQ(Get("HighScores"), now);
}

TEST_F(RegistryStore, AReaderOfTheStoreSeesTheOldValueOrTheNewNeverAMix) {
  // One thread rewrites the value with two large contents in turn; another
  // reads its file meanwhile, as another process or a restart after a crash
  // would. Every read must be one of the two whole.
  const std::vector<uint8_t> a(200000, 0xAA), b(150000, 0xBB);
  ASSERT_EQ(Set("Options", a), ERROR_SUCCESS);
  std::atomic<bool> failed{false};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 60; ++i) {
      if (Set("Options", (i & 1) ? a : b) != ERROR_SUCCESS) failed = true;
    }
    done = true;
  });
  int reads = 0, torn = 0;
  while (reads < 60 || (!done && reads < 100000)) {
    std::ifstream in(VersionFolder() / "Options.bin", std::ios::binary);
    const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++reads;
    if (got != a && got != b) ++torn;
  }
  writer.join();
  EXPECT_FALSE(failed);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST_F(RegistryStore, NamesThatCouldLeaveTheStoreAreRefused) {
  for (const char* sub : {"SOFTWARE\\..\\..\\..", "..", "SOFTWARE\\\\Velmora", "\\SOFTWARE", "SOFTWARE\\",
                          "SOFTWARE\\.", "SOFTWARE/Velmora", "SOFTWARE\\Velmora\\Quelfire\\1.0\\..\\..\\.."}) {
    SCOPED_TRACE(sub);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub, 0, KEY_ALL_ACCESS, &k), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(k, nullptr);
  }
  const std::vector<uint8_t> v{1};
  for (const char* name : {"", ".", "..", "../escape", "..\\escape", "a/b", "a\\b", "line\nbreak"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Set(name, v), ERROR_INVALID_PARAMETER);
    LONG r = 0;
    Get(name, &r);
    EXPECT_EQ(r, ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(VersionFolder()), fs::directory_iterator()), 0);
  EXPECT_FALSE(fs::exists(VersionFolder().parent_path() / "escape.bin"));
}

}  // namespace
