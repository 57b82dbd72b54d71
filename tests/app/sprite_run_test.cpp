// The sprite engine seen running in-process on the headless GL window: a generated game shows a
// CG sprite through the script libraries, captures the screen and reports pixels of the capture.
#include <gtest/gtest.h>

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

TEST(SpriteRunTest, ACgSpriteReachesTheCapturedScreen) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SpriteGame", "RunGameSprite")));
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

  const struct { int32_t x, y; } points[] = {{0, 0}, {300, 200}, {517, 389}, {1023, 767}};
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
  const int cg = declare(cgmanager::CGManagerLibrary());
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
  w.Emit("S_PUSH", {w.AddString("bg01")});
  w.Emit("CALLHLL", {cg, 0});  // ExistsCG
  EmitShowInt(w);
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
  EmitShowInt(w);
  w.Emit("CALLHLL", {sprites, 0});  // Update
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
    // No script library makes sprites yet: the test does what the parts engine will.
    ASSERT_TRUE(tarvolin::SetSpriteCG(1, "bg01"));
    exitCode = mainSystem.Run();
  }
  filesystem::SetProcessBaseFolder(oldBase);
  ASSERT_EQ(exitCode, 0) << boxes.LastText();

  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_EQ(texts.size(), 5u + std::size(points)) << (texts.empty() ? "" : texts.back());
  // ExistsCG, SetRenderMode, Update, Present, CaptureScreen.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{"1", "1", "1", "1", "1"}));
  for (size_t i = 0; i < std::size(points); ++i) {
    const uint32_t pixel = uint32_t(std::stoll(texts[5 + i]));
    EXPECT_EQ(pixel & 0xFFFFFF, PatternRgb(points[i].x, points[i].y))
        << points[i].x << ", " << points[i].y;
  }
}

}  // namespace
