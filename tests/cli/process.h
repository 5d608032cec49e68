// Runs a program as a child process with its standard input, output and error on pipes, the
// way a shell pipeline would, and collects what it wrote and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pavik::testing {

struct ProcessResult {
  std::string out;
  std::string err;
  std::optional<int> exit_status;  // set when the process exited
  std::optional<int> signal;       // set when a signal ended it
  bool hung = false;               // still running at the deadline, then killed
};

struct ProcessOptions {
  // NAME=VALUE entries added to (or replacing in) the test's own environment.
  std::vector<std::string> environment;
  // The child's standard output, when it is not to be a pipe (a file such as "/dev/full").
  std::optional<std::string> stdout_path;
  // The child's standard input, when it is not to be a pipe fed with the input text.
  std::optional<std::string> stdin_path;
  // Written again and again until the child ends: an endless input.
  bool repeat_input = false;
  // Close our end of the child's standard output after this many bytes have come, as
  // "| head -c N" would. Zero: read everything.
  std::size_t close_stdout_after = 0;
  // The SIGPIPE action the child starts with: the default, or ignored.
  bool ignore_sigpipe = false;
  // Only a guard against a hang, never a measure of speed.
  std::chrono::seconds deadline{60};
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const ProcessOptions& options = {});

// A running child whose input and output the test drives one step at a time.
class InteractiveProcess {
 public:
  InteractiveProcess(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {});
  ~InteractiveProcess();
  InteractiveProcess(const InteractiveProcess&) = delete;
  InteractiveProcess& operator=(const InteractiveProcess&) = delete;

  void Write(const std::string& text);
  void CloseInput();
  // Reads standard output until it holds `count` newlines in all or the deadline passes;
  // returns what came (all of it, also when the deadline passed).
  std::string ReadOutputLines(std::size_t count, std::chrono::seconds deadline);
  // Reads standard error the same way.
  std::string ReadErrorLines(std::size_t count, std::chrono::seconds deadline);
  // Waits for the end of the child; its exit status, or -1 for a signal or a hang.
  int Wait(std::chrono::seconds deadline);

 private:
  std::string ReadLines(int fd, std::string& kept, std::size_t count,
                        std::chrono::seconds deadline);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string out_;
  std::string err_;
};

}  // namespace pavik::testing
