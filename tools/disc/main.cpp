// quelfire_disc [--jobs N] OUTDIR: writes the sample disc's data tree into
// OUTDIR, the folder that stands for the disc's root (QUELFIRE_CD names it
// to the game). Files are made on up to N threads (default: the machine's
// cores, at most 8); the bytes are the same however many.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/disc/disc.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: quelfire_disc [--jobs N] OUTDIR\n"
                       "Writes the sample disc (OUTDIR/QUELFIRE/...) for QUELFIRE_CD=OUTDIR.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int jobs = int(std::thread::hardware_concurrency());
  if (jobs < 1) jobs = 1;
  if (jobs > 8) jobs = 8;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--jobs") == 0) {
    if (arg + 1 >= argc) return Usage();
    char* end = nullptr;
    const long n = std::strtol(argv[arg + 1], &end, 10);
    if (end == argv[arg + 1] || *end != '\0' || n < 1 || n > 64) return Usage();
    jobs = int(n);
    arg += 2;
  }
  if (arg + 1 != argc || argv[arg][0] == '\0' || argv[arg][0] == '-') return Usage();
  return disc::WriteDisc(argv[arg], jobs) ? 0 : 1;
}
