// RunBounded: a piece of work run in a child process under a deadline, with the time and memory it took.
//
// A loader that hangs on a FIFO or eats memory on an endless device would take the test down with
// it; in a child it is simply killed when the deadline passes, and the test fails with a reason.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace test_support {

struct BoundedResult {
  bool finished = false;    // the work ended before the deadline
  double seconds = 0;       // how long it ran
  long memoryGrowthKb = 0;  // how far it raised the process's peak resident memory
  std::string report;       // what the work returned
};

// The work runs in a forked child; it must not use test assertions (they would stay in the
// child), but returns what the test should check as text.
inline BoundedResult RunBounded(const std::function<std::string()>& work, int deadlineSeconds) {
  BoundedResult result;
  int channel[2];
  if (pipe(channel) != 0) {
    result.report = "no pipe";
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const std::string report = work();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const std::string message = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + report;
    size_t sent = 0;
    while (sent < message.size()) {
      const ssize_t n = write(channel[1], message.data() + sent, message.size() - sent);
      if (n <= 0) {
        break;
      }
      sent += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string received;
  const auto deadline = start + std::chrono::seconds(deadlineSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{channel[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      kill(child, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n <= 0) {
      result.finished = true;
      break;
    }
    received.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.finished = result.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const size_t end = received.find('\n');
  if (end != std::string::npos) {
    result.memoryGrowthKb = std::stol(received.substr(0, end));
    result.report = received.substr(end + 1);
  }
  return result;
}

}  // namespace test_support
