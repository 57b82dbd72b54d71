// The HTTPDownloader library against a loopback server, and its text conversions.
#include "services/http/http_downloader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "services/http/curl_library.h"
#include "support/library_fakes.h"
#include "support/loopback_http_server.h"
#include "vm/vm_data_type.h"

namespace {

using hll::FromPointer;
using omrtest::CallLib;
using omrtest::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

class HTTPDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(httpdownloader::CreateHTTPDownloader()); }
  void TearDown() override { httpdownloader::DestroyHTTPDownloader(); }

  int32_t Call(int32_t function, IString* text = nullptr, IString* data = nullptr) {
    omrtest::LibCall call = CallLib(httpdownloader::HTTPDownloaderLibrary(), function,
                                    {FromPointer(text), FromPointer(data)});
    EXPECT_TRUE(call.ran);
    return call.Int();
  }
  // Polls IsBusy until the request ends (at most 10 s).
  void WaitIdle() {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Call(2) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string Result() {
    common::CStringWrapper out("unset");
    EXPECT_EQ(Call(5, &out), 1);
    return out.Text();
  }

  // A stopped request ends when Stop wakes its wait. The thread's own look at the stop flag is
  // put a minute off, past the guard below, so that a wait left to end by itself fails the test.
  void WaitOnlyWhenWoken() { httpdownloader::GetHTTPDownloader()->SetQuietWaitMs(60'000); }
  // Stopping takes milliseconds; the guard is generous for loaded machines and sanitizer builds.
  static constexpr auto kStopGuard = std::chrono::seconds(10);

  LoopbackHttpServer m_server;
};

TEST_F(HTTPDownloaderTest, GetGivesTheBodyAndABareHostAsksForTheRoot) {
  m_server.SetBody("hello");
  struct Case {
    std::string url;
    std::string path;
  } cases[] = {{"http://" + m_server.Host() + "/dir/file.txt?q=1", "/dir/file.txt?q=1"},
               {"http://" + m_server.Host(), "/"},
               {"http://" + m_server.Host() + "/a b.txt?name=x y", "/a%20b.txt?name=x%20y"},
               {m_server.Host() + "/plain", "/plain"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    common::CStringWrapper url(cases[i].url);
    ASSERT_EQ(Call(0, &url), 1);
    WaitIdle();
    EXPECT_EQ(Call(4), 5);  // GetSize
    EXPECT_EQ(Result(), "hello");
    ASSERT_EQ(m_server.Requests().size(), i + 1);
    const LoopbackHttpServer::Request request = m_server.Requests()[i];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, cases[i].path);
    EXPECT_EQ(request.headers.at("user-agent"), "Downloader");
    EXPECT_EQ(request.headers.count("content-type"), 0u);
  }
}

TEST_F(HTTPDownloaderTest, PostSendsBodyTypeAgentAndReferer) {
  m_server.SetBody(std::string("ok\0tail", 7));
  common::CStringWrapper url("http://" + m_server.Host() + "/form"), data("a=1&b=%E3");
  ASSERT_EQ(Call(1, &url, &data), 1);
  WaitIdle();
  EXPECT_EQ(Call(4), 7);
  EXPECT_EQ(Result(), "ok");  // the text ends at the first NUL
  ASSERT_EQ(m_server.Requests().size(), 1u);
  const LoopbackHttpServer::Request request = m_server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "a=1&b=%E3");
  EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.headers.at("user-agent"), "Downloader");
  EXPECT_EQ(request.headers.at("referer"), m_server.Host());
}

// The request carries the described headers and no others of the client's own: no accepted
// types, and a large form goes out without asking the server to continue first.
TEST_F(HTTPDownloaderTest, RequestsCarryOnlyTheDescribedHeaders) {
  using Names = std::vector<std::string>;
  auto names = [](const LoopbackHttpServer::Request& request) {
    Names out;
    for (const auto& [name, value] : request.headers) out.push_back(name);
    return out;
  };
  m_server.SetBody("ok");
  common::CStringWrapper url("http://" + m_server.Host() + "/x");
  ASSERT_EQ(Call(0, &url), 1);
  WaitIdle();
  std::string form(2 << 20, 'a');
  common::CStringWrapper data(form);
  ASSERT_EQ(Call(1, &url, &data), 1);
  WaitIdle();
  EXPECT_EQ(Result(), "ok");
  ASSERT_EQ(m_server.Requests().size(), 2u);
  EXPECT_EQ(names(m_server.Requests()[0]), (Names{"host", "referer", "user-agent"}));
  EXPECT_EQ(names(m_server.Requests()[1]),
            (Names{"content-length", "content-type", "host", "referer", "user-agent"}));
  EXPECT_EQ(m_server.Requests()[1].body.size(), form.size());
}

// Everything before the first '/' is the host: user details, a query or a fragment there make
// no server of it, so the request ends with no bytes and reaches nobody.
TEST_F(HTTPDownloaderTest, AHostWithUserQueryOrFragmentPartsReachesNoServer) {
  m_server.SetBody("hello");
  for (std::string host : {"someone@" + m_server.Host(), m_server.Host() + "?q=1",
                           m_server.Host() + "#top", m_server.Host() + "\\x"}) {
    common::CStringWrapper url("http://" + host + "/file");
    ASSERT_EQ(Call(0, &url), 1) << host;
    WaitIdle();
    EXPECT_EQ(Call(4), 0) << host;
    EXPECT_EQ(Result(), "") << host;
  }
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(HTTPDownloaderTest, ABodyPastTheLimitEndsTheRequestKeepingWhatFits) {
  m_server.SetBody("hello world");
  httpdownloader::GetHTTPDownloader()->SetByteLimit(4);
  common::CStringWrapper url("http://" + m_server.Host() + "/big");
  ASSERT_EQ(Call(0, &url), 1);
  WaitIdle();
  EXPECT_EQ(Call(4), 4);
  EXPECT_EQ(Result(), "hell");
}

// libcurl is loaded by the first request: where it cannot be, the request ends without bytes
// and reaches nobody, as one to an unreachable server does, and the next request with the
// library works.
TEST_F(HTTPDownloaderTest, AMissingCurlLibraryFailsTheRequestLikeAnUnreachableServer) {
  EXPECT_EQ(httpdownloader::OpenCurl("libomr-no-such-curl.so.4"), nullptr);
  EXPECT_EQ(httpdownloader::OpenCurl("/usr/lib/libcurl.so.4"), nullptr);  // paths are refused
  const httpdownloader::CurlFunctions* curl = httpdownloader::OpenCurl();
  ASSERT_NE(curl, nullptr);
  EXPECT_EQ(httpdownloader::OpenCurl(), curl);  // loaded once

  m_server.SetBody("hello");
  common::CStringWrapper url("http://" + m_server.Host() + "/x");
  httpdownloader::GetHTTPDownloader()->SetCurlLibrary("libomr-no-such-curl.so.4");
  ASSERT_EQ(Call(0, &url), 1);
  WaitIdle();
  EXPECT_EQ(Call(4), 0);
  EXPECT_EQ(Result(), "");
  EXPECT_TRUE(m_server.Requests().empty());

  httpdownloader::GetHTTPDownloader()->SetCurlLibrary("");
  ASSERT_EQ(Call(0, &url), 1);
  WaitIdle();
  EXPECT_EQ(Result(), "hello");
}

// A body without end stops at the cap (256 MiB; 1 MiB here, as streaming 256 MiB takes seconds):
// the request ends by itself as a failed one does, and what came before the cap is the result.
TEST_F(HTTPDownloaderTest, AnEndlessBodyStopsAtTheCap) {
  httpdownloader::CApp& app = *httpdownloader::GetHTTPDownloader();
  EXPECT_EQ(app.ByteLimit(), size_t(256) << 20);
  app.SetByteLimit(1 << 20);
  m_server.SetMode(LoopbackHttpServer::Mode::kEndless);
  m_server.SetBody("endless ");
  common::CStringWrapper url("http://" + m_server.Host() + "/stream");
  ASSERT_EQ(Call(0, &url), 1);
  WaitIdle();
  EXPECT_EQ(Call(2), 0);
  EXPECT_EQ(Call(4), 1 << 20);
  const std::string text = Result();
  EXPECT_EQ(text.size(), size_t(1) << 20);
  EXPECT_EQ(text.substr(text.size() - 16), "endless endless ");
}

TEST_F(HTTPDownloaderTest, ResultOnlyOnceTheRequestHasEnded) {
  m_server.SetMode(LoopbackHttpServer::Mode::kSilent);
  common::CStringWrapper url("http://" + m_server.Host() + "/wait"), out("kept");
  ASSERT_EQ(Call(0, &url), 1);
  ASSERT_TRUE(m_server.WaitForRequests(1, 30000));
  EXPECT_EQ(Call(2), 1);        // IsBusy
  EXPECT_EQ(Call(5, &out), 0);  // GetResult while running
  EXPECT_EQ(out.Text(), "kept");

  // A refused connection ends the request without bytes; the result is still there to take.
  common::CStringWrapper refused(
      "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/");
  ASSERT_EQ(Call(0, &refused), 1);
  WaitIdle();
  EXPECT_EQ(Call(4), 0);
  EXPECT_EQ(Result(), "");
}

TEST_F(HTTPDownloaderTest, StopAndASecondGetEndASilentRequestAtOnce) {
  WaitOnlyWhenWoken();
  m_server.SetMode(LoopbackHttpServer::Mode::kSilent);
  common::CStringWrapper url("http://" + m_server.Host() + "/first");
  ASSERT_EQ(Call(0, &url), 1);
  ASSERT_TRUE(m_server.WaitForRequests(1, 30000));
  auto start = Clock::now();
  Call(3);  // Stop
  EXPECT_LT(Clock::now() - start, kStopGuard);
  EXPECT_EQ(Call(2), 0);

  ASSERT_EQ(Call(0, &url), 1);
  ASSERT_TRUE(m_server.WaitForRequests(2, 30000));
  m_server.SetMode(LoopbackHttpServer::Mode::kRespond);
  m_server.SetBody("second");
  common::CStringWrapper second("http://" + m_server.Host() + "/second");
  start = Clock::now();
  ASSERT_EQ(Call(0, &second), 1);  // stops the first before starting
  EXPECT_LT(Clock::now() - start, kStopGuard);
  WaitIdle();
  EXPECT_EQ(Result(), "second");
  EXPECT_EQ(m_server.Requests().back().path, "/second");
}

TEST_F(HTTPDownloaderTest, StopDuringConnectReturnsPromptly) {
  // A listener that never accepts, its one-place queue already taken: the next connect waits.
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    fillers.push_back(fd);
  }
  common::CStringWrapper url("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
  WaitOnlyWhenWoken();
  ASSERT_EQ(Call(0, &url), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Call(2), 1);  // still connecting
  auto start = Clock::now();
  Call(3);
  EXPECT_LT(Clock::now() - start, kStopGuard);
  EXPECT_EQ(Call(2), 0);
  for (int fd : fillers) close(fd);
  close(listener);
}

TEST(HTTPDownloaderTextTest, LettersAndCodePages) {
  httpdownloader::CreateHTTPDownloader();
  const hll::LibraryTable& lib = httpdownloader::HTTPDownloaderLibrary();
  auto rewrite = [&](int32_t function, std::string text, bool ok, const std::string& expected) {
    common::CStringWrapper s(text);
    EXPECT_EQ(CallLib(lib, function, {FromPointer(&s)}).Int(), ok ? 1 : 0) << function << text;
    EXPECT_EQ(s.Text(), expected) << function << " " << text;
  };
  rewrite(8, std::string("\0", 1), true, "");  // the text is empty at its NUL
  rewrite(8, "\xFF", true, "JV");
  rewrite(8, "\x01\x1A", true, "ABBA");
  rewrite(9, "JV", true, "\xFF");
  rewrite(9, "ABBA", true, "\x01\x1A");
  rewrite(9, "ABC", false, "ABC");
  rewrite(9, "", true, "");
  rewrite(9, "AABB", true, "");  // AA decodes to 0: the text ends there
  rewrite(6, "", true, "");
  rewrite(7, "", true, "");
  rewrite(6, "a\xE3\x81\x82", true, std::string("a") + platform::Sys("あ"));
  rewrite(7, platform::Sys("あ"), true, "\xE3\x81\x82");
  httpdownloader::DestroyHTTPDownloader();

  // A code page without the character gets a blank, as a broken sequence does.
  std::string text = "a丢b";
  EXPECT_TRUE(httpdownloader::ConvertUTF8ToCodePage(text, "CP932"));
  EXPECT_EQ(text, "a b");
  text = "x\xE3\x81y";
  EXPECT_TRUE(httpdownloader::ConvertUTF8ToCodePage(text, "CP932"));
  EXPECT_EQ(text, "x  y");
  text = "あ";
  EXPECT_TRUE(httpdownloader::ConvertUTF8ToCodePage(text, "CP932"));
  EXPECT_EQ(text, "\x82\xA0");
}

/* ===== the runtime's own process ===== */

// The int on top of the stack compared with expected: "ok: label" or "wrong: label" in a box.
void EmitExpectInt(omrtest::ProgramWriter& w, int32_t expected, const std::string& label) {
  w.Emit("PUSH", {expected});
  w.Emit("EQ");
  w.Emit("JUMPZ", {omrtest::Label("wrong " + label)});
  omrtest::EmitMsgBox(w, "ok: " + label);
  w.Emit("JUMP", {omrtest::Label("done " + label)});
  w.PlaceLabel("wrong " + label);
  omrtest::EmitMsgBox(w, "wrong: " + label);
  w.PlaceLabel("done " + label);
}

// A game that makes no request never loads libcurl (nor what it pulls in); its first request
// loads it and gets its answer. The test plug-in looks at the objects loaded in the runtime.
TEST(HTTPDownloaderRunTest, LibcurlIsLoadedByTheFirstRequestOnly) {
  using namespace halm3vm;
  LoopbackHttpServer server;
  server.SetBody("hello");
  apptest::GameFolder game;
  ASSERT_TRUE(
      game.WriteIni(omrtest::StartIniBody("G", "HTTPLoadsCurl", "LoadDLL = { \"TestPlugin\" }\n")));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  omrtest::ProgramWriter w;
  const int plugin = w.AddLibrary("TestPlugin");
  const int loaded = w.AddLibraryFunction(plugin, "IsLibraryLoaded", VMT_INT, {VMT_STRING});
  const hll::LibraryTable& table = httpdownloader::HTTPDownloaderLibrary();
  const int http = apptest::DeclareLibrary(w, table);
  const int main = omrtest::BeginMainFunction(w);
  auto emitCurlLoaded = [&](int32_t expected, const std::string& label) {
    w.Emit("S_PUSH", {w.AddString("libcurl.so")});
    w.Emit("CALLHLL", {plugin, loaded});
    EmitExpectInt(w, expected, label);
  };
  emitCurlLoaded(0, "no libcurl at start");
  w.Emit("S_PUSH", {w.AddString("http://" + server.Host() + "/first")});
  w.Emit("CALLHLL", {http, apptest::FunctionIndex(table, "Get")});
  EmitExpectInt(w, 1, "Get");
  w.PlaceLabel("wait");
  w.Emit("CALLHLL", {http, apptest::FunctionIndex(table, "IsBusy")});
  w.Emit("JUMPNZ", {omrtest::Label("wait")});
  w.Emit("CALLHLL", {http, apptest::FunctionIndex(table, "GetSize")});
  EmitExpectInt(w, 5, "the answer's five bytes");
  emitCurlLoaded(1, "libcurl after the request");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  for (const char* label :
       {"no libcurl at start", "Get", "the answer's five bytes", "libcurl after the request"})
    EXPECT_TRUE(run.HasBox("error", std::string("ok: ") + label)) << run.errorText;
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/first");
}

// The system code page is fixed at first use: the CP932 case runs in a fresh process of this
// program with OMRELRUN_CODEPAGE set.
constexpr char kChildFlag[] = "OMR_HTTP_CP932_CHILD";

TEST(HTTPDownloaderCodePage, ConvertUTF8ToANSIWithCP932) {
  if (std::getenv(kChildFlag)) GTEST_SKIP();
  std::string self(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(size_t(n));
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "OMRELRUN_CODEPAGE=", 18) != 0) env.emplace_back(*e);
  env.emplace_back("OMRELRUN_CODEPAGE=CP932");
  env.emplace_back(std::string(kChildFlag) + "=1");
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=HTTPDownloaderCodePageChild.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the CP932 child run failed (see its output above)";
}

TEST(HTTPDownloaderCodePageChild, MissingCharacterBecomesABlank) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only in the child process";
  httpdownloader::CreateHTTPDownloader();
  common::CStringWrapper text("a丢b");
  EXPECT_EQ(CallLib(httpdownloader::HTTPDownloaderLibrary(), 6, {FromPointer(&text)}).Int(), 1);
  EXPECT_EQ(text.Text(), "a b");
  httpdownloader::DestroyHTTPDownloader();
}

}  // namespace
