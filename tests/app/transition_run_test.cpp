// A screen transition seen running in-process on the headless GL window: with no snapshot taken
// (the old scene black) a generated game begins the plain cross fade over a CG sprite, sets its
// progress to one half, presents and captures, and the captured pixels are half the CG's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/main_system.h"
#include "graphics/cg_manager.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/message_capture.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using omrtest::ProgramWriter;

constexpr int32_t kW = 1024, kH = 768;

uint32_t PatternRgb(int32_t x, int32_t y) {
  return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 |
         uint32_t((((x + y) >> 3) + 17) & 0xFF) << 16;
}

void EmitShowInt(ProgramWriter& w) {
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
}

TEST(TransitionRunTest, APlainFadeFromBlackShowsHalfTheCg) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("TransitionGame", "RunGameTransition")));
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(kW) * kH * 4);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t rgb = PatternRgb(x, y);
      rgba.insert(rgba.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255});
    }
  }
  omrtest::ZpkWriter archive;
  archive.Add("bg01.qnt", omrtest::Qnt(kW, kH, rgba));
  ASSERT_TRUE(archive.Save(game.Path() / "codeCG.zpk"));

  const struct {
    int32_t x, y;
  } points[] = {{0, 0}, {300, 200}, {517, 389}, {1023, 767}, {255, 255}};
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  // Each library declared whole, in its table's order: calls go by position.
  auto declare = [&](const hll::LibraryTable& table) {
    const int lib = w.AddLibrary(table.name);
    for (const hll::Function& f : table.functions) {
      std::vector<int32_t> parameters;
      for (size_t i = 0; i < f.parameters.Count(); ++i)
        parameters.push_back(int32_t(f.parameters[i]));
      w.AddLibraryFunction(lib, f.name, int32_t(f.result), parameters);
    }
    return lib;
  };
  const int sprites = declare(tarvolin::TarvolinSpriteEngineLibrary());
  const int system = declare(systemservice::SystemServiceLibrary());
  auto index = [](const hll::LibraryTable& table, const char* name) {
    for (size_t i = 0; i < table.functions.size(); ++i)
      if (std::string(table.functions[i].name) == name) return int32_t(i);
    return int32_t(-1);
  };
  const int32_t present = index(systemservice::SystemServiceLibrary(), "Present");
  const int32_t capture = index(systemservice::SystemServiceLibrary(), "CaptureScreen");
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  EmitShowInt(w);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 9});  // BeginTransition: the plain cross fade
  EmitShowInt(w);
  w.Emit("F_PUSH", {0.5f});
  w.Emit("CALLHLL", {sprites, 10});  // UpdateTransition
  EmitShowInt(w);
  w.Emit("CALLHLL", {system, present});
  EmitShowInt(w);
  w.Emit("PUSH_GLOBALS");
  w.Emit("PUSH", {screen});
  w.Emit("REF");
  w.Emit("DUP");
  w.Emit("SP_INC");  // the reference a by-value argument gives the call
  w.Emit("CALLHLL", {system, capture});
  EmitShowInt(w);
  w.Emit("CALLHLL", {sprites, 11});  // EndTransition
  EmitShowInt(w);
  for (const auto& p : points) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {screen});
    w.Emit("REF");
    w.Emit("PUSH", {p.y * kW + p.x});
    w.Emit("REF");
    EmitShowInt(w);
  }
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  omrtest::MessageCapture boxes;
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
  int exitCode = -1;
  {
    std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
    platform::ScopedProcessHostServices scope(*host);
    halm0::CMainSystem mainSystem;
    mainSystem.MainWindow().UseHost(host.get());
    ASSERT_TRUE(mainSystem.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    // The CG sprite in the current scene; no snapshot is taken, so the old scene is black.
    ASSERT_TRUE(tarvolin::SetSpriteCG(1, "bg01"));
    exitCode = mainSystem.Run();
  }
  filesystem::SetProcessBaseFolder(oldBase);
  ASSERT_EQ(exitCode, 0) << boxes.LastText();

  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_EQ(texts.size(), 6u + std::size(points)) << (texts.empty() ? "" : texts.back());
  // SetRenderMode, BeginTransition, UpdateTransition, Present, CaptureScreen, EndTransition.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
            (std::vector<std::string>{"1", "1", "1", "1", "1", "1"}));
  for (size_t i = 0; i < std::size(points); ++i) {
    const uint32_t pixel = uint32_t(std::stoll(texts[6 + i]));
    const uint32_t cg = PatternRgb(points[i].x, points[i].y);
    for (int shift : {0, 8, 16}) {
      // Alpha 127 of 255 over black.
      const double expected = double((cg >> shift) & 0xFF) * 127.0 / 255.0;
      EXPECT_NEAR(double((pixel >> shift) & 0xFF), expected, 1.0)
          << points[i].x << ", " << points[i].y << " channel " << shift / 8;
    }
  }
}

}  // namespace
