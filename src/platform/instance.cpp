// The single instance. The first process of a window class holds an flock on
// "<name>.lock" in the user's runtime folder and listens on "<name>.sock"; a
// second start finds the lock taken and asks the first, over the socket, to
// restore or raise its window or whether it is minimised. Requests are
// one-line texts; the answer is "1\n" or "0\n".
//
// Everything here runs on the window thread. What arrives on the socket comes
// from outside: lines are bounded, unknown ones ignored, and nothing blocks.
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
constexpr size_t kLineMax = 32;       // longer request lines end the connection
constexpr int kReadsPerServe = 4;     // reads per connection per InstanceServe call
constexpr int kAcceptsPerServe = 8;

struct Connection {
  int fd = -1;
  size_t length = 0;
  char line[kLineMax];
};

int g_lockFd = -1;             // the held lock file, or -1
std::string g_lockName;        // its class name, made safe
int g_listenFd = -1;           // the socket listened on while the lock is held
std::string g_socketPath;      // its file
std::string g_remoteSocket;    // the other process's socket, when it holds the lock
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

// Opens the runtime folder, creating it with mode 0700; -1 when it cannot be
// had or must not be used (a symlink, not a folder, not this user's).
int OpenRuntimeFolder(std::string* path) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    *path = std::string(runtime) + "/quelfire";
  else
    *path = "/tmp/quelfire-" + std::to_string(unsigned(geteuid()));
  if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) return -1;
  int fd = open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  // Ours, but open to others: close it to them before use.
  if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
    close(fd);
    return -1;
  }
  return fd;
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
  return Ask(request, &answer) && answer == "1";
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
  if (dir < 0) return true;  // no usable folder: as if no other instance ran
  int fd = openat(dir, (name + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  close(dir);
  if (fd < 0) return true;
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    bool held = errno == EWOULDBLOCK;
    close(fd);
    if (!held) return true;
    g_remoteSocket = folder + "/" + name + ".sock";
    return false;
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
  for (int accepts = 0; accepts < kAcceptsPerServe; ++accepts) {
    int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // nothing pending (or out of descriptors: try again next time)
    }
    Connection* slot = nullptr;
    for (Connection& c : g_connections)
      if (c.fd < 0) {
        slot = &c;
        break;
      }
    if (slot == nullptr) {
      close(fd);  // busy: the asker fails and carries on
      continue;
    }
    slot->fd = fd;
    slot->length = 0;
  }
  for (Connection& c : g_connections)
    if (c.fd >= 0) ServeConnection(c);
}

}  // namespace plat
