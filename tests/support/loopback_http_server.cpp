// The loopback HTTP server: one thread accepts and serves connections one at a time.
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace omrtest {

namespace {

// The zeroed address leaves sin_port at 0, so bind picks a free port and getsockname reads it
// back. On failure the result is -1 and *port is left as it was.
int ListenOnLoopback(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A '\r' is cut only from the end. Text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t\r");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Reads until the head is complete and the body has its Content-Length; false on a time-out.
bool ReadRequest(int fd, LoopbackHttpServer::Request& request) {
  std::string data;
  size_t headEnd = std::string::npos;
  size_t bodyLength = 0;
  // One deadline covers the whole request: each pass polls only for the time left, so a client
  // that trickles bytes gets five seconds in all, not five per read.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (true) {
    // The head is parsed once, on the first pass that finds its blank line; later passes only wait
    // for the rest of the body.
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        size_t lineEnd = data.find("\r\n");
        std::string first = data.substr(0, lineEnd);
        // For "GET /a HTTP/1.1", a is 3 and b is 6, so the method is "GET" and the path is the two
        // characters from index 4, "/a".
        size_t a = first.find(' ');
        size_t b = first.find(' ', a + 1);
        request.method = first.substr(0, a);
        request.path = first.substr(a + 1, b - a - 1);
        size_t pos = lineEnd + 2;
        // The last header line ends at headEnd itself, so pos then becomes headEnd + 2 and the
        // loop stops.
        while (pos < headEnd) {
          size_t next = data.find("\r\n", pos);
          std::string line = data.substr(pos, next - pos);
          size_t colon = line.find(':');
          if (colon != std::string::npos)
            request.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
          pos = next + 2;
        }
        auto it = request.headers.find("content-length");
        bodyLength = it == request.headers.end() ? 0 : std::stoul(it->second);
      }
    }
    // The 4 is the blank line's "\r\n\r\n". Without a Content-Length the body is empty, and bytes
    // beyond the stated length are dropped.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) {
      request.body = data.substr(headEnd + 4, bodyLength);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    // Zero means that the client closed its side before the request was complete, so it counts as
    // a failure like an error does.
    if (n <= 0) return false;
    data.append(buffer, size_t(n));
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  m_listen = ListenOnLoopback(&m_port);
  // The thread starts last because Serve polls both the listening socket and the pipe. If either
  // is lacking, no thread runs and the destructor only closes what was opened.
  if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC) != 0) return;
  m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  if (m_thread.joinable()) {
    // Nobody reads this byte, so the pipe stays readable: SendEndlessly sees it and returns, and
    // then Serve's next poll sees it too and ends the thread.
    char byte = 0;
    (void)!write(m_wake[1], &byte, 1);
    m_thread.join();
  }
  // Closed only after the join, since the server thread adds to m_held without taking the lock.
  for (int fd : m_held) close(fd);
  for (int fd : {m_listen, m_wake[0], m_wake[1]})
    if (fd >= 0) close(fd);
}

std::string LoopbackHttpServer::Host() const { return "127.0.0.1:" + std::to_string(m_port); }

void LoopbackHttpServer::SetBody(std::string body) {
  std::lock_guard lock(m_lock);
  m_body = std::move(body);
}

void LoopbackHttpServer::SetMode(Mode mode) {
  std::lock_guard lock(m_lock);
  m_mode = mode;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(m_lock);
  return m_requests;
}

// The count covers every request since construction, as nothing clears the list; a test waiting
// for a second request passes 2, not 1.
bool LoopbackHttpServer::WaitForRequests(size_t count, int timeoutMs) {
  std::unique_lock lock(m_lock);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_requests.size() >= count; });
}

// The answer is 0 when no socket could be bound.
uint16_t LoopbackHttpServer::ClosedPort() {
  uint16_t port = 0;
  int fd = ListenOnLoopback(&port);
  if (fd >= 0) close(fd);
  return port;
}

void LoopbackHttpServer::Serve() {
  while (true) {
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Checked before accepting, so that a waiting connection cannot delay the shutdown.
    if (fds[1].revents) return;
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) Handle(fd);
  }
}

void LoopbackHttpServer::Handle(int fd) {
  Request request;
  if (!ReadRequest(fd, request)) {
    close(fd);
    return;
  }
  std::string body;
  Mode mode;
  {
    // The request is recorded before any answer goes out, so a client that has its response finds
    // the request in Requests(). Body and mode are copied so that the lock is not held while
    // sending to a slow client.
    std::lock_guard lock(m_lock);
    m_requests.push_back(request);
    body = m_body;
    mode = m_mode;
  }
  m_changed.notify_all();
  if (mode == Mode::kSilent) {
    m_held.push_back(fd);
    return;
  }
  if (mode == Mode::kEndless) {
    // An empty pattern would never fill the block in SendEndlessly and its loop would not end,
    // hence the single 'x'.
    SendEndlessly(fd, body.empty() ? std::string(1, 'x') : body);
    close(fd);
    return;
  }
  std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
  (void)!send(fd, response.data(), response.size(), MSG_NOSIGNAL);
  close(fd);
}

// No length: the body lasts until the connection closes. The pattern is sent in blocks until
// the client closes or the server is being destroyed.
void LoopbackHttpServer::SendEndlessly(int fd, const std::string& pattern) {
  const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  if (send(fd, head.data(), head.size(), MSG_NOSIGNAL) < 0) return;
  std::string block;
  while (block.size() < (1u << 16)) block += pattern;
  for (;;) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0 || fds[1].revents) return;
    if (!(fds[0].revents & POLLOUT)) continue;
    // MSG_NOSIGNAL turns a client's close into an error return; without it SIGPIPE would end the
    // test process.
    if (send(fd, block.data(), block.size(), MSG_NOSIGNAL) < 0) return;
  }
}

}  // namespace omrtest
