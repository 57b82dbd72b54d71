// Generated games run inside the test process on the headless GL window: a view-sized pattern CG
// in the game's archive, the program steps that capture the screen and show its pixels, and the
// run of the main system itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "services/system_service/system_service.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/message_capture.h"
#include "support/parts/scripted_input.h"
#include "support/zpk_writer.h"

namespace apptest {

// The default view the main window holds.
inline constexpr int32_t kViewWidth = 1024, kViewHeight = 768;

// A pixel of the screen.
struct ScreenPoint {
  int32_t x, y;
};

// Pushes the global array as a library call's array argument.
inline void EmitPushGlobalArray(omrtest::ProgramWriter& w, int global) {
  w.Emit("PUSH_GLOBALS");
  w.Emit("PUSH", {global});
  w.Emit("REF");
  w.Emit("DUP");
  w.Emit("SP_INC");  // the reference a by-value argument gives the call
}

// SystemService.Present, then SystemService.CaptureScreen into the global int array `screen`;
// each shows its result.
inline void EmitPresentAndCapture(omrtest::ProgramWriter& w, int system, int screen) {
  const hll::LibraryTable& table = systemservice::SystemServiceLibrary();
  w.Emit("CALLHLL", {system, FunctionIndex(table, "Present")});
  EmitShowInt(w);
  EmitPushGlobalArray(w, screen);
  w.Emit("CALLHLL", {system, FunctionIndex(table, "CaptureScreen")});
  EmitShowInt(w);
}

// Shows the captured pixel (0xBBGGRR in the low bytes) at each point, in order.
inline void EmitShowScreenPixels(omrtest::ProgramWriter& w, int screen,
                                 std::span<const ScreenPoint> points) {
  for (const ScreenPoint& p : points) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {screen});
    w.Emit("REF");
    w.Emit("PUSH", {p.y * kViewWidth + p.x});
    w.Emit("REF");
    EmitShowInt(w);
  }
}

// A CG pattern that changes from pixel to pixel along both axes, as 0xBBGGRR.
inline uint32_t GradientRgb(int32_t x, int32_t y) {
  return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 |
         uint32_t((((x + y) >> 3) + 17) & 0xFF) << 16;
}

// Writes "codeCG.zpk" holding "bg01.qnt": an opaque view-sized CG whose pixel (x, y) is
// pattern(x, y) as 0xBBGGRR.
inline bool WriteViewPatternCg(const GameFolder& game, uint32_t (*pattern)(int32_t, int32_t)) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(kViewWidth) * kViewHeight * 4);
  for (int32_t y = 0; y < kViewHeight; ++y) {
    for (int32_t x = 0; x < kViewWidth; ++x) {
      const uint32_t rgb = pattern(x, y);
      rgba.insert(rgba.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255});
    }
  }
  omrtest::ZpkWriter archive;
  archive.Add("bg01.qnt", omrtest::Qnt(kViewWidth, kViewHeight, rgba));
  return archive.Save(game.Path() / "codeCG.zpk");
}

// Runs the game's program in this process: the main system is started (with the command line) on
// the SDL host services with the game folder as the base folder, `prepare` runs between its start
// and the script, and the script's exit code lands in `exitCode`. The base folder is restored on
// every path. Call through ASSERT_NO_FATAL_FAILURE.
inline void RunInProcess(const GameFolder& game, const omrtest::MessageCapture& boxes,
                         const std::function<void()>& prepare, int& exitCode,
                         std::string_view commandLine = "") {
  struct BaseFolder {
    std::string m_old = filesystem::GetProcessBaseFolder();
    ~BaseFolder() { filesystem::SetProcessBaseFolder(m_old); }
  } base;
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
  exitCode = -1;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  halm0::CMainSystem mainSystem;
  mainSystem.MainWindow().UseHost(host.get());
  ASSERT_TRUE(mainSystem.Init(nullptr, commandLine)) << testing::PrintToString(boxes.Texts());
  ASSERT_NO_FATAL_FAILURE(prepare());
  exitCode = mainSystem.Run();
}

// The main system started in this process for tests that drive the engines frame by frame
// themselves: the SDL host services (`configure` may swap a device first), the game folder as
// the base folder, render mode 1, and a hidden view-sized sprite, far from the numbers parts
// take, that the screen is captured into. Stop (or going) undoes it in reverse order.
class StartedGame {
 public:
  static constexpr int32_t kCaptureSprite = 900;

  StartedGame() = default;
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;
  ~StartedGame() { Stop(); }

  // Call through ASSERT_NO_FATAL_FAILURE.
  void Start(const GameFolder& game, const omrtest::MessageCapture& boxes,
             const std::function<void(platform::HostServices&)>& configure = {}) {
    m_oldBase = filesystem::GetProcessBaseFolder();
    m_started = true;
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
    m_host = platform::CreateSDLHostServices();
    if (configure) configure(*m_host);
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    m_system = std::make_unique<halm0::CMainSystem>();
    m_system->MainWindow().UseHost(m_host.get());
    ASSERT_TRUE(m_system->Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    ASSERT_TRUE(tarvolin::GetTeskEngine()->SetRenderMode(1));
    ASSERT_TRUE(
        tarvolin::CreateSpriteFilled(kCaptureSprite, kViewWidth, kViewHeight, 0, 0, 0, 255));
    tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->m_show = false;
  }

  void Stop() {
    m_system.reset();
    m_scope.reset();
    m_host.reset();
    if (m_started) filesystem::SetProcessBaseFolder(m_oldBase);
    m_started = false;
  }

  // The screen as the sprite engine captures it now.
  ISurface* CaptureScreen() {
    EXPECT_TRUE(tarvolin::CaptureScreenToSprite(kCaptureSprite));
    return tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->GetSurface();
  }

 private:
  bool m_started = false;
  std::string m_oldBase;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
  std::unique_ptr<halm0::CMainSystem> m_system;
};

// Writes the program into the game, runs it with CG "bg01" on sprite 1 of the current scene,
// set before the script starts (no script library makes sprites yet: the test does what the
// parts engine will), expects the script to exit with 0 and gives the texts it showed. Call
// through ASSERT_NO_FATAL_FAILURE.
inline void RunWithCgSprite(const GameFolder& game, const omrtest::ProgramWriter& w,
                            std::vector<std::string>* texts) {
  ASSERT_TRUE(game.WriteProgram(w));
  omrtest::MessageCapture boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(RunInProcess(
      game, boxes, [] { ASSERT_TRUE(tarvolin::SetSpriteCG(1, "bg01")); }, exitCode));
  ASSERT_EQ(exitCode, 0) << boxes.LastText();
  *texts = boxes.Texts();
}

// RunInProcess with a scripted parts input, made once the main system has started and its cursor
// parked at (900, 700) away from every part; `stepper` (the boxes' own pointer, through which a
// script's "step ..." box moves it) holds it while the run lasts. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void RunWithScriptedInput(const GameFolder& game, const omrtest::MessageCapture& boxes,
                                 omrtest::ScriptedPartsInput*& stepper, int& exitCode) {
  std::unique_ptr<omrtest::ScriptedPartsInput> input;
  RunInProcess(
      game, boxes,
      [&] {
        input = std::make_unique<omrtest::ScriptedPartsInput>();
        input->MoveTo(900, 700);
        stepper = input.get();
      },
      exitCode);
  stepper = nullptr;
}

// The `count` shown results from `first` on are each "1": every step succeeded.
inline void ExpectStepsSucceeded(const std::vector<std::string>& texts, size_t first,
                                 size_t count) {
  ASSERT_LE(first + count, texts.size());
  EXPECT_EQ(
      std::vector<std::string>(texts.begin() + long(first), texts.begin() + long(first + count)),
      std::vector<std::string>(count, "1"))
      << "results " << first << " to " << first + count - 1;
}

}  // namespace apptest
