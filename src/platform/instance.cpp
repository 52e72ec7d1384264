// The single instance. The first process of a window class holds an flock on
// "<name>.lock" in the user's runtime folder and listens on "<name>.sock"; a
// second start finds the lock taken and asks the first, over the socket, to
// restore or raise its window or whether it is minimised. Requests are
// one-line texts; the answer is "1\n" or "0\n".
//
// The runtime folder is "$XDG_RUNTIME_DIR/quelfire"; when that cannot be used
// (the variable unset, not absolute, not a folder, ...) the user's private
// "/tmp/quelfire-<uid>" is used instead, and standard error says so. Either is
// used only when it is a folder (not a symlink) owned by the user, with mode
// 0700.
//
// Everything here runs on the window thread. What arrives on the socket comes
// from outside: lines are bounded, unknown ones ignored, and nothing blocks. A
// connection that has not sent a whole request within kIdleLimitMs of being
// taken in is dropped, so that idle ones cannot keep a second start out.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"

namespace plat {
namespace {

// The handle that stands for the other process's window. Odd, so it is never
// the address of a window record.
HWND const kRemoteWindow = reinterpret_cast<HWND>(uintptr_t(0x51F10001u));

constexpr int kAnswerLimitMs = 1000;  // a second start waits this long for an answer
constexpr int kIdleLimitMs = 300;     // a connection's time to send its request
constexpr size_t kLineMax = 32;       // longer request lines end the connection
constexpr int kReadsPerServe = 4;     // reads per connection per InstanceServe call
constexpr int kAcceptsPerServe = 8;

struct Connection {
  int fd = -1;
  size_t length = 0;
  std::chrono::steady_clock::time_point deadline;  // dropped unanswered after it
  char line[kLineMax];
};

int g_lockFd = -1;             // the held lock file, or -1
std::string g_lockName;        // its class name, made safe
int g_listenFd = -1;           // the socket listened on while the lock is held
std::string g_socketPath;      // its file
std::string g_remoteSocket;    // the other process's socket, when it holds the lock
bool g_toldNoAnswer = false;   // standard error was told that it did not answer
std::array<Connection, 4> g_connections;

std::string SafeName(const char* className) {
  std::string name = className != nullptr ? className : "";
  for (char& c : name) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-';
    if (!keep) c = '_';
  }
  return name;
}

// Opens `path` as a private folder of this user, creating it with mode 0700:
// it must be a folder, not a symlink, owned by the user; its mode is made
// 0700 before use. -1, with `why` set, when it cannot be had or must not be
// used.
int OpenPrivateFolder(const std::string& path, std::string* why) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = std::strerror(errno);
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *why = errno == ELOOP || errno == ENOTDIR ? "not a folder" : std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    *why = "not this user's own folder";
    close(fd);
    return -1;
  }
  // Ours, but open to others (or not writable by us): make it 0700.
  if ((st.st_mode & 0777) != 0700 && fchmod(fd, 0700) != 0) {
    *why = std::string("cannot be made private: ") + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// Opens the runtime folder (see the top of this file); -1 when neither it nor
// the fallback can be used. Every fallback is reported on standard error,
// since two copies started with different environments may not find each
// other.
int OpenRuntimeFolder(std::string* path) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string problem;
  if (runtime == nullptr || runtime[0] == '\0') {
    problem = "XDG_RUNTIME_DIR is not set";
  } else if (runtime[0] != '/') {
    problem = std::string("XDG_RUNTIME_DIR (") + runtime + ") is not an absolute path";
  } else {
    *path = std::string(runtime) + "/quelfire";
    std::string why;
    int fd = OpenPrivateFolder(*path, &why);
    if (fd >= 0) return fd;
    problem = "the folder " + *path + " in XDG_RUNTIME_DIR cannot be used (" + why + ")";
  }
  *path = "/tmp/quelfire-" + std::to_string(unsigned(geteuid()));
  std::string why;
  int fd = OpenPrivateFolder(*path, &why);
  if (fd >= 0) {
    std::fprintf(stderr, "quelfire: %s; the single-instance lock is kept in %s instead\n", problem.c_str(),
                 path->c_str());
    return fd;
  }
  std::fprintf(stderr, "quelfire: %s, nor can %s (%s); a copy already running cannot be found\n", problem.c_str(),
               path->c_str(), why.c_str());
  return -1;
}

bool SocketAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Listens on `path` for second starts; without it the lock still holds.
void OpenServer(const std::string& path) {
  sockaddr_un addr;
  if (!SocketAddress(path, &addr)) return;
  unlink(path.c_str());  // a socket file left by a run that crashed
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  g_listenFd = fd;
  g_socketPath = path;
}

void CloseConnection(Connection& c) {
  if (c.fd >= 0) close(c.fd);
  c.fd = -1;
  c.length = 0;
}

// Waits for `events` on `fd` until `deadline`.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, int(left.count()));
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Sends one request line to the process holding the lock and reads its
// one-line answer. False when anything fails or takes too long.
bool Ask(const char* request, std::string* answer) {
  sockaddr_un addr;
  if (g_remoteSocket.empty() || !SocketAddress(g_remoteSocket, &addr)) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  do {
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, deadline)) break;
      int error = 0;
      socklen_t len = sizeof error;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) break;
    }
    size_t size = std::strlen(request), sent = 0;
    while (sent < size) {
      ssize_t n = send(fd, request + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += size_t(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!WaitFor(fd, POLLOUT, deadline)) break;
      } else {
        break;
      }
    }
    if (sent < size) break;
    answer->clear();
    while (answer->size() < kLineMax) {
      char c;
      ssize_t n = recv(fd, &c, 1, 0);
      if (n == 1) {
        if (c == '\n') {
          ok = true;
          break;
        }
        answer->push_back(c);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!WaitFor(fd, POLLIN, deadline)) break;
      } else {
        break;  // closed without an answer
      }
    }
  } while (false);
  close(fd);
  return ok;
}

bool AskYes(const char* request) {
  std::string answer;
  if (Ask(request, &answer)) return answer == "1";
  if (!g_remoteSocket.empty() && !g_toldNoAnswer) {
    std::fprintf(stderr, "quelfire: another copy holds the single-instance lock but did not answer on %s\n",
                 g_remoteSocket.c_str());
    g_toldNoAnswer = true;
  }
  return false;
}

// Serves one request line; false when it is not one (ignored).
bool Serve(Connection& c, const std::string& request) {
  HWND window = MainWindow();
  bool yes;
  if (request == "restore") {
    yes = window != nullptr;
    if (yes) ShowWindow(window, SW_RESTORE);
  } else if (request == "raise") {
    yes = window != nullptr && SetForegroundWindow(window);
  } else if (request == "iconic?") {
    yes = window != nullptr && IsIconic(window);
  } else {
    return false;
  }
  send(c.fd, yes ? "1\n" : "0\n", 2, MSG_NOSIGNAL | MSG_DONTWAIT);
  return true;
}

// Reads what a connection has sent and serves its complete lines. One
// request is answered per connection, which then ends.
void ServeConnection(Connection& c) {
  for (int reads = 0; reads < kReadsPerServe && c.fd >= 0; ++reads) {
    ssize_t n = recv(c.fd, c.line + c.length, kLineMax - c.length, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      CloseConnection(c);  // closed by the other side, or failed
      return;
    }
    c.length += size_t(n);
    for (;;) {
      char* end = static_cast<char*>(std::memchr(c.line, '\n', c.length));
      if (end == nullptr) break;
      std::string request(c.line, size_t(end - c.line));
      size_t used = size_t(end - c.line) + 1;
      std::memmove(c.line, end + 1, c.length - used);
      c.length -= used;
      if (Serve(c, request)) {
        CloseConnection(c);
        return;
      }
    }
    if (c.length == kLineMax) {
      CloseConnection(c);  // a line longer than any request
      return;
    }
  }
}

}  // namespace

bool InstanceLockTake(const char* className) {
  std::string name = SafeName(className);
  if (g_lockFd >= 0 && name == g_lockName) return true;
  if (g_lockFd >= 0) InstanceRelease();
  g_remoteSocket.clear();
  std::string folder;
  int dir = OpenRuntimeFolder(&folder);
  if (dir < 0) return true;  // no usable folder (said): as if no other instance ran
  const std::string lockPath = folder + "/" + name + ".lock";
  int fd = openat(dir, (name + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  int error = errno;
  close(dir);
  int result = -1;
  if (fd >= 0) {
    do {
      result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    error = errno;
  }
  if (result != 0) {
    if (fd >= 0) close(fd);
    if (fd >= 0 && error == EWOULDBLOCK) {
      g_remoteSocket = folder + "/" + name + ".sock";
      g_toldNoAnswer = false;
      return false;
    }
    std::fprintf(stderr, "quelfire: cannot take the single-instance lock %s (%s); a copy already running "
                 "cannot be found\n", lockPath.c_str(), std::strerror(error));
    return true;
  }
  g_lockFd = fd;
  g_lockName = name;
  OpenServer(folder + "/" + name + ".sock");
  return true;
}

void InstanceRelease() {
  for (Connection& c : g_connections) CloseConnection(c);
  if (g_listenFd >= 0) {
    close(g_listenFd);
    g_listenFd = -1;
    unlink(g_socketPath.c_str());
    g_socketPath.clear();
  }
  if (g_lockFd >= 0) {
    flock(g_lockFd, LOCK_UN);
    close(g_lockFd);
    g_lockFd = -1;
    g_lockName.clear();
  }
  g_remoteSocket.clear();
}

HWND InstanceRemoteWindow() { return g_remoteSocket.empty() ? nullptr : kRemoteWindow; }

bool InstanceIsRemote(HWND hwnd) { return hwnd != nullptr && hwnd == kRemoteWindow; }

bool InstanceRemoteRestore() { return AskYes("restore\n"); }
bool InstanceRemoteRaise() { return AskYes("raise\n"); }
bool InstanceRemoteIsIconic() { return AskYes("iconic?\n"); }

void InstanceServe() {
  if (g_listenFd < 0) return;
  // First what the connections taken in have sent (a request that arrived
  // while the program was busy is still answered), then those past their
  // time are dropped.
  const auto now = std::chrono::steady_clock::now();
  for (Connection& c : g_connections) {
    if (c.fd >= 0) ServeConnection(c);
    if (c.fd >= 0 && now >= c.deadline) CloseConnection(c);
  }
  // New connections only into free slots; the others wait in the listen
  // queue for a slot, within their own time limit.
  for (int accepts = 0; accepts < kAcceptsPerServe; ++accepts) {
    Connection* slot = nullptr;
    for (Connection& c : g_connections)
      if (c.fd < 0) {
        slot = &c;
        break;
      }
    if (slot == nullptr) break;
    int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // nothing pending (or out of descriptors: try again next time)
    }
    slot->fd = fd;
    slot->length = 0;
    slot->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleLimitMs);
    ServeConnection(*slot);
  }
}

}  // namespace plat
