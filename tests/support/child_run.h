// Tests run again in a child process of the test program: for what a process fixes at its start
// (its code page, its font configuration), a fresh process is the honest check.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace omrtest {

/* Runs the tests of this program that the filter names (--gtest_filter's pattern) in a child
   process, under this process's environment where each "NAME=value" of `set` takes the place of
   that variable. The failure is added when the child cannot be started, ends by a signal or
   fails; its own output says why. */
inline void RunTestsInChild(const std::string& filter, const std::vector<std::string>& set) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(size_t(n));
  // "NAME=" of an entry, what tells whether `set` replaces it.
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
  const auto replaced = [&](std::string_view entry) {
    for (const std::string& s : set)
      if (nameOf(s) == nameOf(entry)) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) env.emplace_back(*e);
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string filterArg = "--gtest_filter=" + filter;
  char* argv[] = {self.data(), filterArg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child run ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "the child run of " << filter << " failed (see its output above)";
}

}  // namespace omrtest
