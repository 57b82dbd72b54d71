// A screen transition seen running in-process on the headless GL window: a generated game shows
// a CG sprite and begins the polygon explosion through the sprite library; at progress 0 the
// captured screen is the old scene (black), at progress 1 the pieces have flown and the CG shows.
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
  return uint32_t((x * 3) & 0xFF) | uint32_t((y * 5) & 0xFF) << 8 |
         uint32_t((((x + y) >> 2) + 40) & 0xFF) << 16;
}

void EmitShowInt(ProgramWriter& w) {
  w.Emit("I_STRING");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
}

TEST(TransitionExplosionRunTest, ExplosionAtItsEndShowsTheCg) {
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
  } points[] = {{0, 0}, {300, 200}, {512, 384}, {777, 100}, {1023, 767}};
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
  declare(cgmanager::CGManagerLibrary());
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
  w.Emit("PUSH", {34});
  w.Emit("CALLHLL", {sprites, 9});  // BeginTransition
  EmitShowInt(w);
  // At progress 0 the old scene (black: no snapshot was taken), at 1 the CG.
  for (float progress : {0.0f, 1.0f}) {
    w.Emit("F_PUSH", {progress});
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
    for (const auto& p : points) {
      w.Emit("PUSH_GLOBALS");
      w.Emit("PUSH", {screen});
      w.Emit("REF");
      w.Emit("PUSH", {p.y * kW + p.x});
      w.Emit("REF");
      EmitShowInt(w);
    }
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
  const size_t perFrame = 3 + std::size(points);
  ASSERT_EQ(texts.size(), 2 + 2 * perFrame) << (texts.empty() ? "" : texts.back());
  // SetRenderMode, BeginTransition; then per frame UpdateTransition, Present, CaptureScreen.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2),
            (std::vector<std::string>{"1", "1"}));
  for (int frame = 0; frame < 2; ++frame) {
    const size_t base = 2 + size_t(frame) * perFrame;
    EXPECT_EQ(std::vector<std::string>(texts.begin() + long(base), texts.begin() + long(base) + 3),
              (std::vector<std::string>{"1", "1", "1"}));
    for (size_t i = 0; i < std::size(points); ++i) {
      const uint32_t pixel = uint32_t(std::stoll(texts[base + 3 + i]));
      const uint32_t expected = frame == 0 ? 0 : PatternRgb(points[i].x, points[i].y);
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((pixel >> shift) & 0xFF), int((expected >> shift) & 0xFF), 1)
            << "frame " << frame << " at " << points[i].x << ", " << points[i].y;
    }
  }
}

}  // namespace
