// A program run as a child of the test, and what its lines say.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/Paths.h"

extern char** environ;

namespace kvtest {

// Runs the program args[0] with `args`, in `environment` (NAME=value lines) or else this process's.
// With a `logFile`, its standard output and error go there and are read back into `output`; without
// one they are this process's. The exit code; -1 when it did not start or did not end by exiting.
inline int RunProgram(std::vector<std::string> args, std::string* output = nullptr,
                      const std::string& logFile = {},
                      std::optional<std::vector<std::string>> environment = std::nullopt) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (environment) {
    for (auto& v : *environment) envp.push_back(v.data());
    envp.push_back(nullptr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!logFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int rc =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (output && !logFile.empty()) *output = engine::io::ReadFile(logFile).value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The output holds the texts in this order.
inline ::testing::AssertionResult InOrder(const std::string& output, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const auto& t : texts) {
    const size_t found = output.find(t, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << t << "\" missing or out of order";
    at = found + t.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvtest
