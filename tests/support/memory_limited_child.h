// RunWithLittleMemory: a piece of work run in a child process whose address space is capped a
// little above what it has mapped, so that a large read runs out of memory for real.
#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace omrtest {

// Address-space limits do not mix with the sanitizer's shadow memory: tests that use this are
// built only without it.
#if !defined(__SANITIZE_ADDRESS__)

// The address space this process has mapped now.
inline size_t MappedBytes() {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

/* Inside such a child: takes every block the heap can still give, the heap freed by earlier work
   of the process included (which the cap does not see, and which would otherwise serve the work's
   allocations), then leaves `addressSpare` bytes of address space (for large blocks, which are
   mapped afresh) and gives `heapSpare` bytes back as small blocks (for the small allocations of
   a message). The work then runs out of memory once it needs more, wherever its blocks would
   have come from. The address spare is held by a mapping while the heap is taken. */
inline void TakeHeapLeaving(size_t addressSpare, size_t heapSpare) {
  void* reserve = addressSpare
                      ? mmap(nullptr, addressSpare, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : MAP_FAILED;
  struct Block {
    Block* next;
  };
  Block* large = nullptr;
  for (size_t size : {size_t(4096), size_t(256), size_t(32)}) {
    while (void* p = std::malloc(size)) {
      if (size != 4096) continue;
      auto* block = static_cast<Block*>(p);
      block->next = large;
      large = block;
    }
  }
  for (size_t given = 0; large && given < heapSpare; given += 4096) {
    Block* next = large->next;
    std::free(large);
    large = next;
  }
  if (reserve != MAP_FAILED) munmap(reserve, addressSpare);
}

// Inside such a child: standard error goes to the file from here on, for the parent to read
// once the child has ended. False when the file cannot be made.
inline bool SendStandardErrorTo(const char* path) {
  std::fflush(stderr);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool sent = dup2(fd, STDERR_FILENO) == STDERR_FILENO;
  close(fd);
  return sent;
}

/* Runs work in a child whose address space may grow by headroom bytes; the child ends with the
   work's answer as its exit status. Small blocks may still come from heap freed before. Answers
   "exit N" for an ordinary end, "signal N" for a child ended by a signal (an uncaught allocation
   failure aborts), or what went wrong on the way. */
template <class Work>
std::string RunWithLittleMemory(size_t headroom, Work work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    // Blocks of 64 KiB and more are mapped afresh, not carved from heap this process had freed
    // (which stays mapped and so escapes the limit).
    mallopt(M_MMAP_THRESHOLD, 64 << 10);
    const rlim_t limit = MappedBytes() + headroom;
    const struct rlimit r { limit, limit };
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(125);
    // An exception that escapes the work ends the child as it would end the runtime, instead of
    // being caught by the test framework that the child shares with its parent.
    const auto run = [&]() noexcept { return work(); };
    _exit(run());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "no wait";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}
#endif

}  // namespace omrtest
