// The state log: one line-buffered file, opened by Start and closed by Stop.
#include "platform/statelog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/win32.h"

namespace plat {
namespace {

FILE* gLog = nullptr;
std::string gPath;

// The log cannot take a line: it stops and the run ends with status 1.
void Failed(int error) {
  std::fprintf(stderr, "quelfire: cannot write the state log %s: %s\n", gPath.c_str(), std::strerror(error));
  std::fclose(gLog);
  gLog = nullptr;
  PostQuitMessage(1);
}

}  // namespace

bool StateLogOpen(const std::string& path) {
  StateLogClose();
  if (path.empty()) return true;
  gLog = std::fopen(path.c_str(), "w");
  if (!gLog) {
    std::fprintf(stderr, "quelfire: cannot write the state log %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::setvbuf(gLog, nullptr, _IOLBF, BUFSIZ);
  gPath = path;
  return true;
}

void StateLogClose() {
  if (!gLog) return;
  FILE* f = gLog;
  gLog = nullptr;
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "quelfire: cannot write the state log %s: %s\n", gPath.c_str(), std::strerror(errno));
    PostQuitMessage(1);
  }
}

void StateLog(const char* line) {
  if (!gLog || !line) return;
  errno = 0;
  if (std::fprintf(gLog, "%llu %s\n", static_cast<unsigned long long>(GetClock().NowMs()), line) < 0 ||
      std::ferror(gLog)) {
    Failed(errno ? errno : EIO);
  }
}

}  // namespace plat
