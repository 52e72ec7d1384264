// The registry store: the keys made at first start, values written and read
// back byte for byte, the size and ERROR_MORE_DATA answers, writes that leave
// the old value or the new one and never a torn one (also across processes
// and kills), files that are not values, and names refused because they could
// lead out of the store. Other processes are forked children; every wait on
// them has a time limit.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Runs `body` in a child process; its result is the child's exit status.
pid_t Fork(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// The child's exit status (128 + signal when killed), or -1 when it did not
// end within `seconds` (it is then killed).
int Reap(pid_t pid, int seconds = 60) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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
  EXPECT_EQ(TempFilesLeft(), 1);
  // Opening the key again removes it; a file of a value whose name merely
  // starts like a temporary file's stays.
  ASSERT_EQ(Set(".tmp-abcdef", {5}), ERROR_SUCCESS);
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersion, 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  EXPECT_EQ(TempFilesLeft(), 1);  // the value's file ".tmp-abcdef.bin"
  EXPECT_EQ(Get(".tmp-abcdef"), (std::vector<uint8_t>{5}));
  EXPECT_EQ(Get("HighScores"), now);
}

// The contents of write number `n` in the kill test: `n` little-endian in its
// first four bytes, then bytes that depend on it.
std::vector<uint8_t> NumberedContent(uint32_t n) {
  std::vector<uint8_t> v(65536);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(n * 31 + i);
  for (int b = 0; b < 4; ++b) v[size_t(b)] = uint8_t(n >> (8 * b));
  return v;
}

TEST_F(RegistryStore, WritesKilledMidWayLoseNothingReportedAndTheirLeftoversGoAtTheNextOpen) {
  // A child rewrites "Options" with numbered contents, reports each write
  // done on a pipe, and is killed after a few. The value is then the last
  // reported write or the one under way, whole, and opening the key removes
  // the killed write's temporary file.
  uint32_t next = 1;
  ASSERT_EQ(Set("Options", NumberedContent(0)), ERROR_SUCCESS);
  int leftovers = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const uint32_t first = next;
    pid_t child = Fork([&]() -> int {
      close(done[0]);
      for (uint32_t n = first;; ++n) {
        if (Set("Options", NumberedContent(n)) != ERROR_SUCCESS) return 1;
        if (write(done[1], "!", 1) != 1) return 2;
      }
    });
    ASSERT_GT(child, 0);
    close(done[1]);
    // Wait for one to three reported writes, then kill at a varying moment.
    int reported = 0;
    char buf[256];
    while (reported < round % 3 + 1) {
      pollfd p{done[0], POLLIN, 0};
      ASSERT_GT(poll(&p, 1, 20000), 0);
      ssize_t n = read(done[0], buf, 1);
      ASSERT_EQ(n, 1);
      ++reported;
    }
    usleep(useconds_t((round * 137) % 1000));
    kill(child, SIGKILL);
    EXPECT_EQ(Reap(child), 128 + SIGKILL);
    for (ssize_t n; (n = read(done[0], buf, sizeof buf)) > 0;) reported += int(n);
    close(done[0]);
    leftovers += TempFilesLeft();

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersion, 0, KEY_READ, &again), ERROR_SUCCESS);
    RegCloseKey(again);
    EXPECT_EQ(TempFilesLeft(), 0);
    const uint32_t last = first + uint32_t(reported) - 1;
    const std::vector<uint8_t> got = Get("Options");
    ASSERT_EQ(got.size(), 65536u);
    const uint32_t n = uint32_t(got[0]) | uint32_t(got[1]) << 8 | uint32_t(got[2]) << 16 | uint32_t(got[3]) << 24;
    EXPECT_TRUE(n == last || n == last + 1) << n << " after " << last;
    EXPECT_EQ(got, NumberedContent(n));
    next = last + 2;
  }
  // Not a requirement, only a sign that the kills landed inside writes.
  RecordProperty("temporary_files_left_by_kills", leftovers);
}

TEST_F(RegistryStore, TwoProcessesWritingOneValueAsDifferentTypesKeepEveryReportedWrite) {
  // Each process rewrites "Shared" with its own bytes as its own type and
  // reads it back at once. It may find the other's value (written since),
  // but always a value, whole, of the type of its bytes.
  const std::vector<uint8_t> bin = Bytes(64, 1), sz = Bytes(48, 90);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  auto hammer = [&](const std::vector<uint8_t>& mine, DWORD type) -> int {
    close(go[1]);
    char c;
    if (read(go[0], &c, 1) != 0) return 8;  // the start: the parent closes its end
    int failedWrites = 0, missing = 0, wrong = 0;
    for (int i = 0; i < 400; ++i) {
      if (Set("Shared", mine, type) != ERROR_SUCCESS) {
        ++failedWrites;
        continue;
      }
      BYTE buf[256];
      DWORD size = sizeof buf, t = 0;
      const LONG r = RegQueryValueExA(key_, "Shared", nullptr, &t, buf, &size);
      const std::vector<uint8_t> got(buf, buf + (r == ERROR_SUCCESS ? size : 0));
      if (r != ERROR_SUCCESS) {
        ++missing;
      } else if (!(got == bin && t == REG_BINARY) && !(got == sz && t == REG_SZ)) {
        ++wrong;
      }
    }
    return (failedWrites ? 1 : 0) | (missing ? 2 : 0) | (wrong ? 4 : 0);
  };
  pid_t a = Fork([&] { return hammer(bin, REG_BINARY); });
  pid_t b = Fork([&] { return hammer(sz, REG_SZ); });
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  close(go[0]);
  close(go[1]);
  // 1: a write failed, 2: a read after a reported write found nothing, 4: a
  // read found bytes of the wrong type or torn ones.
  EXPECT_EQ(Reap(a), 0);
  EXPECT_EQ(Reap(b), 0);
  LONG r = -1;
  DWORD type = 0;
  const std::vector<uint8_t> last = Get("Shared", &r, &type);
  EXPECT_EQ(r, ERROR_SUCCESS);
  EXPECT_TRUE((last == bin && type == REG_BINARY) || (last == sz && type == REG_SZ));
}

TEST_F(RegistryStore, AFileThatIsNoValueOrCannotBeReadFailsTheReadNeverHangsOrFallsBackToAnOlderType) {
  // Each name has a stale REG_SZ file beside a bad REG_BINARY one; the
  // lookup tries .bin first. The query runs in a child, so a hang is caught.
  struct Case {
    const char* name;
    std::function<int(const fs::path&)> make;  // makes the bad file; 0 on success
  };
  const Case cases[] = {
      {"Fifo", [](const fs::path& p) { return mkfifo(p.c_str(), 0600); }},
      {"Loop", [](const fs::path& p) { return symlink(p.filename().c_str(), p.c_str()); }},
      {"Folder", [](const fs::path& p) { return mkdir(p.c_str(), 0700); }},
      {"Unreadable",
       [](const fs::path& p) {
         std::ofstream(p) << "x";
         return chmod(p.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "Unreadable" && geteuid() == 0) continue;  // root reads it anyway
    ASSERT_EQ(Set(c.name, {'o', 'l', 'd', 0}, REG_SZ), ERROR_SUCCESS);
    ASSERT_EQ(c.make(VersionFolder() / (std::string(c.name) + ".bin")), 0);
    pid_t child = Fork([&]() -> int {
      BYTE buf[16];
      DWORD size = sizeof buf;
      const LONG r = RegQueryValueExA(key_, c.name, nullptr, nullptr, buf, &size);
      return r == ERROR_REGISTRY_IO_FAILED ? 0 : r == ERROR_SUCCESS ? 1 : r == ERROR_FILE_NOT_FOUND ? 2 : 3;
    });
    ASSERT_GT(child, 0);
    // 0: a failed read; 1: the stale value; 2: "not found"; -1: it hung.
    EXPECT_EQ(Reap(child, 10), 0);
  }
  // A write puts a real value in the FIFO's place.
  ASSERT_EQ(Set("Fifo", {4, 5}), ERROR_SUCCESS);
  EXPECT_EQ(Get("Fifo"), (std::vector<uint8_t>{4, 5}));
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
