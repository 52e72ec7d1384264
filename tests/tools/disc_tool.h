// Runs the sample-disc tool (QUELFIRE_DISC_TOOL, defined for the disc's
// suites) in a child process, for the suites that write discs of their own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test {

// The tool run with these arguments; its exit status (-1: it did not exit).
inline int RunDiscTool(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(QUELFIRE_DISC_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUELFIRE_DISC_TOOL, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
