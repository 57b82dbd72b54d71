// A stand-in IDE written from the README's protocol alone: it listens on the socket path it is
// given and logs each message, with the text of the object the message names, one line per
// message: message, wParam, lParam, the object's mode (octal) and its text (\\, \n, \t escaped).
//   omr_ide_receiver <socket path> <log file> answer|hang|exit
// "answer" answers every message; "hang" never answers; "exit" ends during its first message.
// It prints "ready" on standard output once it listens.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

// The object's text up to its first zero byte, and its mode; "-" when it cannot be opened.
std::string ReadObject(const char* name, std::string& mode) {
  mode = "-";
  const int fd = shm_open(name, O_RDONLY, 0);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", unsigned(st.st_mode & 0777));
    mode = octal;
    void* view = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      const char* bytes = static_cast<const char*>(view);
      text.assign(bytes, strnlen(bytes, size_t(st.st_size)));
      munmap(view, size_t(st.st_size));
    }
  }
  close(fd);
  return text;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

int Listen(const char* path) {
  std::string folder(path);
  folder.erase(folder.rfind('/'));
  mkdir(folder.c_str(), 0700);
  unlink(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || std::strlen(path) >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  if (listen(fd, 16) != 0) return -1;
  return fd;
}

// The request record: message (uint32), reserved (uint32), wParam (int64), lParam (int64), the
// object's name (104 bytes, NUL-terminated); 128 bytes in the machine's byte order.
struct Request {
  uint32_t message;
  uint32_t reserved;
  int64_t wParam;
  int64_t lParam;
  char name[104];
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string mode = argv[3];
  const int listener = Listen(argv[1]);
  const int log = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (listener < 0 || log < 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::vector<int> unanswered;
  for (;;) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Request request{};
    if (!ReadAll(fd, &request, sizeof request)) {
      close(fd);
      continue;
    }
    request.name[sizeof request.name - 1] = '\0';
    std::string objectMode;
    const std::string text = ReadObject(request.name, objectMode);
    char head[96];
    std::snprintf(head, sizeof head, "%" PRIu32 "\t%" PRId64 "\t%" PRId64 "\t%s\t", request.message,
                  request.wParam, request.lParam, objectMode.c_str());
    const std::string line = head + Escape(text) + "\n";
    if (write(log, line.data(), line.size()) != ssize_t(line.size())) return 1;
    if (mode == "exit") _exit(0);
    if (mode == "hang") {
      unanswered.push_back(fd);  // kept open, never answered
      continue;
    }
    // The runtime may have closed its end already (stopped, or out of time): the answer then
    // fails with EPIPE, which ends that message only.
    const int64_t answer = 1;
    if (send(fd, &answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer))
      std::fprintf(stderr, "ide_receiver: the answer was not taken: %s\n", std::strerror(errno));
    close(fd);
  }
}
