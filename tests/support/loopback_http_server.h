// A small HTTP server on 127.0.0.1 (a free port) for the HTTP client tests: it records every
// request and answers with a set body, or holds the connection without a word.
//
//   omrtest::LoopbackHttpServer server;
//   server.SetBody("hello");
//   ... Get("http://" + server.Host() + "/path") ...
//   EXPECT_EQ(server.Requests().at(0).path, "/path");
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace omrtest {

class LoopbackHttpServer {
 public:
  enum class Mode {
    kRespond,  // 200 with the body, then close
    kSilent,   // read the request and never answer (the connection stays open)
    kEndless,  // 200 without a length and the body repeated until the client closes
  };
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "127.0.0.1:<port>".
  std::string Host() const;
  void SetBody(std::string body);
  void SetMode(Mode mode);
  std::vector<Request> Requests() const;
  // True once at least count requests were read, within timeoutMs.
  bool WaitForRequests(size_t count, int timeoutMs);

  // A port on 127.0.0.1 nothing listens on (bound, then closed again).
  static uint16_t ClosedPort();

 private:
  void Serve();
  void Handle(int fd);
  void SendEndlessly(int fd, const std::string& pattern);

  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  uint16_t m_port = 0;
  std::thread m_thread;
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::string m_body;
  Mode m_mode = Mode::kRespond;
  std::vector<Request> m_requests;
  std::vector<int> m_held;  // connections kept open in silent mode
};

}  // namespace omrtest
