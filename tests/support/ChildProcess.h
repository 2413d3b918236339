// A test's child program with its standard output on a pipe, read line by line: the kill tests start a
// writer, wait for its "ready", kill it at a random moment and read what it said before it died.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace mvtest {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `argv[0]` with the arguments; false when it cannot be started.
  bool Spawn(const std::vector<std::string>& argv);
  // The next line it wrote, waiting at most `timeoutMs` for more output; false at its end or on silence.
  bool ReadLine(std::string& line, int timeoutMs);
  // SIGKILL, then waits for it; the wait status.
  int Kill();
  // Waits for it to end by itself; the wait status.
  int Wait();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace mvtest
