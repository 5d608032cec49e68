/*
 * Starts a child with posix_spawn, with standard error always on a pipe and input and output on
 * pipes unless a path replaces them, and then drives it either in one go (RunProcess) or step by
 * step (InteractiveProcess). RunProcess polls the pipes together, feeding input while draining
 * output and error until both have closed or the deadline passes, then closes every end and reaps
 * the child, killing it at the deadline. InteractiveProcess keeps its pipe ends and the bytes not
 * yet handed out of each stream between calls. Its destructor kills and reaps any child that Wait
 * has not already ended.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

// The test's own environment, which ChildEnvironment copies for the child.
extern char** environ;

namespace pavik::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
  // Reads errno, so it must still hold the failing call's code; Spawn sets errno from
  // posix_spawn's return value before calling this.
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The test writes to children that may have gone; that must show as EPIPE, not end the test.
void IgnoreSigpipeInTest() {
  // A function-local static initialises once per process, even across threads, so only the first
  // Spawn changes the disposition.
  static const bool done = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe MakePipe() {
  int fds[2];
  // O_CLOEXEC keeps every pipe end out of the child except the copies dup2 puts on 0, 1 and 2; a
  // child that held its own stdin write end would never see end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2");
  return {fds[0], fds[1]};
}

// Marks the end closed with -1, so a second close does nothing and every check below can treat -1
// as closed.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Nonblocking ends let the poll loops read or write whatever is ready without getting stuck on
  // one stream.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
}

// Drops each inherited entry whose name an addition also sets, then appends the additions; e.g.
// PATH=/x with additions {"PATH=/y", "A=1"} leaves PATH=/y and A=1 at the end.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& addition : additions) {
      // An addition without '=' compares whole, because find gives npos and substr then takes the
      // entire text.
      if (addition.substr(0, addition.find('=')) == name) replaced = true;
    }
    if (!replaced) result.push_back(text);
  }
  result.insert(result.end(), additions.begin(), additions.end());
  return result;
}

// The pointers go into the strings' buffers, so texts must outlive the result unchanged; the
// trailing null ends the argv or envp array.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct SpawnRequest {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::optional<std::string> stdin_path;
  std::optional<std::string> stdout_path;
  bool ignore_sigpipe = false;
};

struct Spawned {
  pid_t pid = -1;
  int input = -1;   // our end of the child's standard input, or -1
  int output = -1;  // our end of its standard output, or -1
  int error = -1;   // our end of its standard error
};

Spawned Spawn(const SpawnRequest& request) {
  IgnoreSigpipeInTest();
  Spawned spawned;
  Pipe in;
  Pipe out;
  // Input and output pipes are made only when no path replaces them; otherwise that Pipe stays at
  // -1 on both ends.
  Pipe err = MakePipe();
  if (!request.stdin_path) in = MakePipe();
  if (!request.stdout_path) out = MakePipe();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (request.stdin_path) {
    posix_spawn_file_actions_addopen(&actions, 0, request.stdin_path->c_str(), O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
  }
  if (request.stdout_path) {
    // Opened without O_CREAT, so the path must already exist.
    posix_spawn_file_actions_addopen(&actions, 1, request.stdout_path->c_str(), O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  }
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so without a reset the child would inherit the
  // ignore set by IgnoreSigpipeInTest.
  if (!request.ignore_sigpipe) sigaddset(&defaults, SIGPIPE);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // An empty mask means the child blocks no signal, whatever the spawning thread blocks.
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_texts{request.program};
  argv_texts.insert(argv_texts.end(), request.args.begin(), request.args.end());
  std::vector<std::string> env_texts = ChildEnvironment(request.environment);
  std::vector<char*> argv = PointersTo(argv_texts);
  std::vector<char*> envp = PointersTo(env_texts);

  const int status = ::posix_spawn(&spawned.pid, request.program.c_str(), &actions, &attributes,
                                   argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Our copies of the child's ends are closed whether or not the spawn worked; a write end left
  // open here would keep our reads from ever reaching end of file.
  CloseFd(in.read);
  CloseFd(out.write);
  CloseFd(err.write);
  if (status != 0) {
    // posix_spawn returns its error instead of setting errno.
    errno = status;
    Fail("posix_spawn");
  }
  spawned.input = in.write;
  spawned.output = out.read;
  spawned.error = err.read;
  for (int fd : {spawned.input, spawned.output, spawned.error}) {
    if (fd >= 0) SetNonBlocking(fd);
  }
  return spawned;
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at zero, so a passed deadline makes poll return at once instead of getting a negative,
  // endless timeout.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what is there; false at end of file.
bool Drain(int fd, std::string& into) {
  // Needs a nonblocking descriptor: EAGAIN is how it knows nothing more is there right now.
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return true;
    Fail("read");
  }
}

// Waits for the child until the deadline; kills it then.
void Reap(pid_t pid, Clock::time_point deadline, ProcessResult& result) {
  int status = 0;
  for (;;) {
    // WNOHANG with a 2 ms sleep between tries lets the deadline be checked.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) Fail("waitpid");
    if (Clock::now() >= deadline) {
      result.hung = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // After a kill neither exit_status nor signal is set; only hung tells what happened.
  if (WIFEXITED(status) && !result.hung) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !result.hung) result.signal = WTERMSIG(status);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const ProcessOptions& options) {
  Spawned child = Spawn({program, args, options.environment, options.stdin_path,
                         options.stdout_path, options.ignore_sigpipe});
  // The deadline is shared by the exchange and the reaping that follows it.
  const Clock::time_point deadline = Clock::now() + options.deadline;
  ProcessResult result;
  std::size_t written = 0;
  // With no text to send, stdin is closed at once so the child sees end of file.
  if (child.input >= 0 && input.empty() && !options.repeat_input) CloseFd(child.input);

  // Only output and error keep the loop going; an input still open does not.
  while ((child.output >= 0 || child.error >= 0) && Clock::now() < deadline) {
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {child.output, child.error}) {
      if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    }
    if (child.input >= 0) fds[count++] = {child.input, POLLOUT, 0};
    if (::poll(fds, count, MillisecondsUntil(deadline)) < 0 && errno != EINTR) Fail("poll");

    // The write is tried each round whatever poll reported; a full pipe gives EAGAIN and is
    // retried next round.
    if (child.input >= 0) {
      const ssize_t put = ::write(child.input, input.data() + written, input.size() - written);
      if (put > 0) {
        written += static_cast<std::size_t>(put);
        if (written == input.size()) {
          if (options.repeat_input)
            written = 0;
          else
            CloseFd(child.input);
        }
      } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
        CloseFd(child.input);  // the child no longer reads: EPIPE
      }
    }
    if (child.output >= 0) {
      if (!Drain(child.output, result.out))
        CloseFd(child.output);
      else if (options.close_stdout_after > 0 && result.out.size() >= options.close_stdout_after)
        CloseFd(child.output);
    }
    if (child.error >= 0 && !Drain(child.error, result.err)) CloseFd(child.error);
  }
  CloseFd(child.input);
  CloseFd(child.output);
  CloseFd(child.error);
  Reap(child.pid, deadline, result);
  return result;
}

InteractiveProcess::InteractiveProcess(const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::vector<std::string>& environment) {
  // Interactive children always have pipes on all three streams and start with SIGPIPE at its
  // default.
  const Spawned child = Spawn({program, args, environment, std::nullopt, std::nullopt, false});
  pid_ = child.pid;
  input_ = child.input;
  output_ = child.output;
  error_ = child.error;
}

InteractiveProcess::~InteractiveProcess() {
  CloseFd(input_);
  CloseFd(output_);
  CloseFd(error_);
  // Wait sets pid_ to -1, so a child already reaped is not killed again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void InteractiveProcess::Write(const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    // The poll result is ignored: the loop keeps trying, so Write returns only once every byte is
    // taken, or throws on a hard error such as EPIPE.
    pollfd fd{input_, POLLOUT, 0};
    ::poll(&fd, 1, 1000);
    const ssize_t put = ::write(input_, text.data() + written, text.size() - written);
    if (put > 0)
      written += static_cast<std::size_t>(put);
    else if (put < 0 && errno != EAGAIN && errno != EINTR)
      Fail("write");
  }
}

void InteractiveProcess::CloseInput() { CloseFd(input_); }

std::string InteractiveProcess::ReadOutputLines(std::size_t count, std::chrono::seconds deadline) {
  return ReadLines(output_, out_, count, deadline);
}

std::string InteractiveProcess::ReadErrorLines(std::size_t count, std::chrono::seconds deadline) {
  return ReadLines(error_, err_, count, deadline);
}

std::string InteractiveProcess::ReadLines(int fd, std::string& kept, std::size_t count,
                                          std::chrono::seconds deadline) {
  const Clock::time_point until = Clock::now() + deadline;
  auto lines = [&] {
    std::size_t n = 0;
    for (char c : kept) n += c == '\n' ? 1 : 0;
    return n;
  };
  bool open = true;
  // Counts newlines in everything kept, so lines left over from an earlier call can satisfy a
  // request without reading.
  while (open && lines() < count && Clock::now() < until) {
    pollfd poll_fd{fd, POLLIN, 0};
    if (::poll(&poll_fd, 1, MillisecondsUntil(until)) < 0 && errno != EINTR) Fail("poll");
    // Drain returns false at end of file, which ends the loop.
    open = Drain(fd, kept);
  }
  // Hand out whole lines only, and keep what follows them for the next call.
  std::size_t end = 0;
  // Takes up to count lines; with fewer, the unterminated rest is taken too. E.g. kept "a\nb\nc":
  // count 2 gives "a\nb\n" and keeps "c"; count 5 gives all three.
  for (std::size_t n = 0; n < count && end < kept.size();) {
    const std::size_t newline = kept.find('\n', end);
    if (newline == std::string::npos) {
      end = kept.size();
      break;
    }
    end = newline + 1;
    ++n;
  }
  std::string taken = kept.substr(0, end);
  kept.erase(0, end);
  return taken;
}

int InteractiveProcess::Wait(std::chrono::seconds deadline) {
  ProcessResult result;
  Reap(pid_, Clock::now() + deadline, result);
  // Cleared so the destructor neither kills nor waits for this child again.
  pid_ = -1;
  // exit_status is unset after a signal or a hang, so both give -1.
  return result.exit_status.value_or(-1);
}

}  // namespace pavik::testing
