// The single instance: the lock and socket in the runtime folder, a second
// process's requests to the first, idle connections that must not block it,
// folders that must not be used and the private folder taken in their place.
// Other processes are forked children; every wait on them has a time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kLimit = std::chrono::seconds(20);  // so a failing test cannot hang

// A temporary XDG_RUNTIME_DIR for the test; the instance files go to its
// "quelfire" folder.
struct RuntimeDir {
  std::string root;
  RuntimeDir() {
    char pattern[] = "/tmp/qf-inst-XXXXXX";
    char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    root = made;
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  }
  ~RuntimeDir() {
    plat::InstanceRelease();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Folder() const { return root + "/quelfire"; }
};

// A one-way signal between processes: a pipe whose write end is closed (or
// written to) by the one side and waited on, with a limit, by the other.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (pipe(fds) != 0) std::abort();
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  void Signal() {
    if (write(fds[1], "!", 1) != 1) std::abort();
  }
  // True once the other side signalled or closed its end; false after `ms`.
  bool Wait(int ms) {
    pollfd p{fds[0], POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }
};

// Runs `body` in a child process; its result is the child's exit status.
pid_t Fork(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// The child's exit status, or -1 when it did not end in time (it is killed).
int Reap(pid_t pid) {
  auto end = std::chrono::steady_clock::now() + kLimit;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// What a program's start does: look for the first instance (which takes the
// lock when there is none), then make the window.
HWND StartWindow() {
  if (FindWindow("Quelfire", nullptr) != nullptr) return nullptr;
  WNDCLASS wc{};
  wc.lpfnWndProc = TestWndProc;
  wc.lpszClassName = "Quelfire";
  if (!RegisterClass(&wc)) return nullptr;
  return CreateWindowEx(0, "Quelfire", "Quelfire", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                        nullptr, nullptr);
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

bool IsSocket(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

TEST(InstanceTest, SecondStartAsksTheFirstToRestoreAndRaise) {
  RuntimeDir runtime;
  Pipe ready, stop;
  pid_t child = Fork([&]() -> int {
    ready.CloseRead();
    stop.CloseWrite();
    if (!plat::Start(plat::Options{})) return 10;
    HWND w = StartWindow();
    if (w == nullptr) return 11;
    ShowWindow(w, SW_MINIMIZE);
    Drain();
    if (!IsIconic(w)) return 12;
    ready.Signal();
    auto end = std::chrono::steady_clock::now() + kLimit;
    while (!stop.Wait(2)) {
      plat::InstanceServe();
      Drain();
      if (std::chrono::steady_clock::now() > end) return 13;
    }
    if (IsIconic(w)) return 14;                   // restored on request
    if (GetForegroundWindow() != w) return 15;    // raised on request
    plat::Stop();
    plat::InstanceRelease();
    return 0;
  });
  ASSERT_GT(child, 0);
  ready.CloseWrite();
  stop.CloseRead();
  ASSERT_TRUE(ready.Wait(20000));

  EXPECT_TRUE(IsSocket(runtime.Folder() + "/Quelfire.sock"));
  EXPECT_FALSE(plat::InstanceLockTake("Quelfire"));
  HWND remote = plat::InstanceRemoteWindow();
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(plat::InstanceIsRemote(remote));
  EXPECT_FALSE(plat::InstanceIsRemote(nullptr));
  EXPECT_TRUE(plat::InstanceRemoteIsIconic());
  EXPECT_TRUE(plat::InstanceRemoteRestore());
  EXPECT_FALSE(plat::InstanceRemoteIsIconic());
  EXPECT_TRUE(plat::InstanceRemoteRaise());

  stop.CloseWrite();
  EXPECT_EQ(Reap(child), 0);

  // The first instance has ended: its socket is gone and the lock is free.
  EXPECT_FALSE(fs::exists(runtime.Folder() + "/Quelfire.sock"));
  EXPECT_TRUE(plat::InstanceLockTake("Quelfire"));
  EXPECT_EQ(plat::InstanceRemoteWindow(), nullptr);
  EXPECT_FALSE(plat::InstanceRemoteRaise());
  EXPECT_TRUE(plat::InstanceLockTake("Quelfire"));  // held already
  struct stat st;
  ASSERT_EQ(stat(runtime.Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A raw client of the instance socket, for a test that is itself the first
// instance: it sends, then serves and polls until an answer or the end.
struct RawClient {
  int fd = -1;
  explicit RawClient(const std::string& path) {
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~RawClient() {
    if (fd >= 0) close(fd);
  }
  void Send(const std::string& text) { ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }
  // What the server sent until it closed the connection, or "timeout".
  std::string Reply() {
    std::string got;
    auto end = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < end) {
      plat::InstanceServe();
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2) <= 0) continue;
      char buf[64];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return got;
      got.append(buf, size_t(n));
    }
    return "timeout";
  }
};

TEST(InstanceTest, FirstThatDoesNotAnswerThenCrashesLeavesNoTrace) {
  RuntimeDir runtime;
  Pipe ready, stop;
  pid_t child = Fork([&]() -> int {
    ready.CloseRead();
    stop.CloseWrite();
    if (!plat::InstanceLockTake("Quelfire")) return 10;
    ready.Signal();
    stop.Wait(20000);  // holds the lock and never serves
    return 0;
  });
  ASSERT_GT(child, 0);
  ready.CloseWrite();
  stop.CloseRead();
  ASSERT_TRUE(ready.Wait(20000));

  EXPECT_FALSE(plat::InstanceLockTake("Quelfire"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(plat::InstanceRemoteIsIconic());  // no answer within its limit
  EXPECT_FALSE(plat::InstanceRemoteRaise());
  const std::string said = testing::internal::GetCapturedStderr();
  // Said once, naming the socket that did not answer.
  EXPECT_NE(said.find("did not answer"), std::string::npos) << said;
  EXPECT_EQ(said.find("did not answer"), said.rfind("did not answer")) << said;
  EXPECT_NE(said.find(runtime.Folder() + "/Quelfire.sock"), std::string::npos) << said;
  kill(child, SIGKILL);
  EXPECT_EQ(Reap(child), 128 + SIGKILL);
  std::string socketPath = runtime.Folder() + "/Quelfire.sock";
  ASSERT_TRUE(IsSocket(socketPath));  // left behind by the crash

  // This process takes over: the stale socket file is replaced by its own.
  ASSERT_TRUE(plat::Start(plat::Options{}));
  HWND w = StartWindow();
  ASSERT_NE(w, nullptr);
  Drain();
  EXPECT_EQ(plat::InstanceRemoteWindow(), nullptr);

  {
    // An unknown line is ignored; the request after it is answered.
    RawClient c(socketPath);
    ASSERT_GE(c.fd, 0);
    c.Send("hello\niconic?\n");
    EXPECT_EQ(c.Reply(), "0\n");
  }
  {
    // A line longer than any request ends the connection unanswered.
    RawClient c(socketPath);
    ASSERT_GE(c.fd, 0);
    c.Send(std::string(300, 'x') + "\nraise\n");
    EXPECT_EQ(c.Reply(), "");
  }
  {
    // A client that sends nothing yet does not hold up the server; a request
    // split across sends is answered once complete.
    RawClient idle(socketPath), split(socketPath);
    ASSERT_GE(idle.fd, 0);
    ASSERT_GE(split.fd, 0);
    for (int i = 0; i < 10; ++i) plat::InstanceServe();
    split.Send("ico");
    for (int i = 0; i < 10; ++i) plat::InstanceServe();
    ShowWindow(w, SW_MINIMIZE);
    Drain();
    split.Send("nic?\n");
    EXPECT_EQ(split.Reply(), "1\n");
  }
  {
    RawClient c(socketPath);
    ASSERT_GE(c.fd, 0);
    c.Send("restore\n");
    EXPECT_EQ(c.Reply(), "1\n");
    Drain();
    EXPECT_FALSE(IsIconic(w));
  }
  plat::Stop();
  plat::InstanceRelease();
  EXPECT_FALSE(fs::exists(socketPath));
  EXPECT_TRUE(fs::exists(runtime.Folder() + "/Quelfire.lock"));
}

TEST(InstanceTest, IdleConnectionsAreDroppedSoASecondStartIsStillServed) {
  RuntimeDir runtime;
  Pipe ready, stop;
  pid_t child = Fork([&]() -> int {
    ready.CloseRead();
    stop.CloseWrite();
    if (!plat::Start(plat::Options{})) return 10;
    HWND w = StartWindow();
    if (w == nullptr) return 11;
    ShowWindow(w, SW_MINIMIZE);
    Drain();
    ready.Signal();
    auto end = std::chrono::steady_clock::now() + kLimit;
    while (!stop.Wait(2)) {
      plat::InstanceServe();
      Drain();
      if (std::chrono::steady_clock::now() > end) return 13;
    }
    if (IsIconic(w)) return 14;  // the second start's restore was not served
    plat::Stop();
    return 0;
  });
  ASSERT_GT(child, 0);
  ready.CloseWrite();
  stop.CloseRead();
  ASSERT_TRUE(ready.Wait(20000));

  // More clients than the first has room for connect and say nothing; the
  // first takes them in meanwhile.
  const std::string socketPath = runtime.Folder() + "/Quelfire.sock";
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 6; ++i) {
    idle.push_back(std::make_unique<RawClient>(socketPath));
    ASSERT_GE(idle.back()->fd, 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // A second start is still heard within its limit.
  EXPECT_FALSE(plat::InstanceLockTake("Quelfire"));
  EXPECT_TRUE(plat::InstanceRemoteRestore());
  // Every idle client has been dropped (end of file, nothing sent).
  for (auto& c : idle) {
    pollfd p{c->fd, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 5000), 0);
    char buf[8];
    EXPECT_EQ(recv(c->fd, buf, sizeof buf, 0), 0);
  }
  stop.CloseWrite();
  EXPECT_EQ(Reap(child), 0);
}

// XDG_RUNTIME_DIR that cannot be used: both copies fall back to the user's
// private folder /tmp/quelfire-<uid>, say so, and still find each other.
TEST(InstanceTest, UnusableRuntimeDirFallsBackToAPrivateFolderAndSaysSo) {
  RuntimeDir runtime;
  const std::string aFile = runtime.root + "/a-file", belowAFile = aFile + "/x";
  ASSERT_EQ(close(open(aFile.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  const std::string fallback = "/tmp/quelfire-" + std::to_string(geteuid());
  // A name of this test's own, so that a running program is not disturbed.
  const std::string name = "instance_test_fallback_" + std::to_string(getpid());
  struct Case {
    const char* what;
    const char* value;  // null: not set
  };
  for (Case c : {Case{"not set", nullptr}, Case{"a file", aFile.c_str()}, Case{"relative", "run/user"},
                 Case{"below a file", belowAFile.c_str()}}) {
    SCOPED_TRACE(c.what);
    if (c.value)
      setenv("XDG_RUNTIME_DIR", c.value, 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    Pipe ready, stop;
    pid_t child = Fork([&]() -> int {
      ready.CloseRead();
      stop.CloseWrite();
      if (!plat::InstanceLockTake(name.c_str())) return 10;
      ready.Signal();
      stop.Wait(20000);
      plat::InstanceRelease();
      return 0;
    });
    ASSERT_GT(child, 0);
    ready.CloseWrite();
    stop.CloseRead();
    ASSERT_TRUE(ready.Wait(20000));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::InstanceLockTake(name.c_str()));  // the first is found
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
    EXPECT_NE(said.find(fallback), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(fallback + "/" + name + ".lock"));

    stop.CloseWrite();
    EXPECT_EQ(Reap(child), 0);
    plat::InstanceRelease();
  }
  struct stat st;
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::error_code ec;
  fs::remove(fallback + "/" + name + ".lock", ec);
}

TEST(InstanceTest, ClassNameBecomesASafeFileName) {
  RuntimeDir runtime;
  EXPECT_TRUE(plat::InstanceLockTake("Quel fire/../x"));
  EXPECT_TRUE(fs::exists(runtime.Folder() + "/Quel_fire____x.lock"));
  EXPECT_TRUE(IsSocket(runtime.Folder() + "/Quel_fire____x.sock"));
  plat::InstanceRelease();
  EXPECT_FALSE(fs::exists(runtime.Folder() + "/Quel_fire____x.sock"));
}

TEST(InstanceTest, OwnFolderOpenToOthersIsClosedBeforeUse) {
  RuntimeDir runtime;
  ASSERT_EQ(mkdir(runtime.Folder().c_str(), 0700), 0);
  ASSERT_EQ(chmod(runtime.Folder().c_str(), 0777), 0);
  EXPECT_TRUE(plat::InstanceLockTake("Quelfire"));
  EXPECT_TRUE(fs::exists(runtime.Folder() + "/Quelfire.lock"));
  struct stat st;
  ASSERT_EQ(stat(runtime.Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A runtime folder that is not this user's own folder is not used: nothing
// is made in it or through it, and the private fallback folder is used.
TEST(InstanceTest, FolderThatMustNotBeUsedIsRefused) {
  enum Kind { kSymlink, kFile, kOtherOwner };
  const std::string name = "instance_test_refused_" + std::to_string(getpid());
  const std::string fallback = "/tmp/quelfire-" + std::to_string(geteuid());
  for (Kind kind : {kSymlink, kFile, kOtherOwner}) {
    SCOPED_TRACE(kind);
    RuntimeDir runtime;
    std::string target = runtime.root + "/elsewhere";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    switch (kind) {
      case kSymlink:
        ASSERT_EQ(symlink(target.c_str(), runtime.Folder().c_str()), 0);
        break;
      case kFile:
        ASSERT_EQ(close(open(runtime.Folder().c_str(), O_CREAT | O_WRONLY, 0600)), 0);
        break;
      case kOtherOwner:
        if (geteuid() != 0) continue;  // only root can give a folder away
        ASSERT_EQ(mkdir(runtime.Folder().c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.Folder().c_str(), geteuid() + 4242, getegid()), 0);
        target = runtime.Folder();
        break;
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plat::InstanceLockTake(name.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(runtime.Folder()), std::string::npos) << said;
    EXPECT_EQ(plat::InstanceRemoteWindow(), nullptr);
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(fs::exists(fallback + "/" + name + ".lock"));
    plat::InstanceRelease();
    std::error_code ec;
    fs::remove(fallback + "/" + name + ".lock", ec);
  }
}

TEST(InstanceTest, WithoutRuntimeDirTheFolderIsInTmp) {
  unsetenv("XDG_RUNTIME_DIR");
  // A name of this test's own, so that a running program is not disturbed.
  std::string name = "instance_test_" + std::to_string(getpid());
  std::string folder = "/tmp/quelfire-" + std::to_string(geteuid());
  EXPECT_TRUE(plat::InstanceLockTake(name.c_str()));
  EXPECT_TRUE(fs::exists(folder + "/" + name + ".lock"));
  EXPECT_TRUE(IsSocket(folder + "/" + name + ".sock"));
  plat::InstanceRelease();
  std::error_code ec;
  fs::remove(folder + "/" + name + ".lock", ec);
}

}  // namespace
