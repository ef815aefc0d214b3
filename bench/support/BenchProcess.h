// Running peer programs from the benchmarks: with an argument list (no shell), searched along
// PATH, optionally with their output thrown away; and quoting for the few shell command lines.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace arlbench {

// Which of the program's outputs go to /dev/null.
enum ProgramOutput : int { kKeepOutput = 0, kDropStdout = 1, kDropStderr = 2, kDropOutput = 3 };

// Starts the program without waiting: its process id, or -1 when it could not be started.
inline pid_t SpawnProgram(const std::vector<std::string>& args, int drop = kKeepOutput) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if ((drop & kDropStdout) != 0) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if ((drop & kDropStderr) != 0) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Runs the program and waits for it: its exit status, or -1 when it could not run or did not
// exit normally.
inline int RunProgram(const std::vector<std::string>& args, int drop = kKeepOutput) {
  const pid_t pid = SpawnProgram(args, drop);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `s` in single quotes for a shell command line.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace arlbench
