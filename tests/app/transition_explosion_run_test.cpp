// A screen transition seen running in-process on the headless GL window: a generated game shows
// a CG sprite and begins the polygon explosion through the sprite library; at progress 0 the
// captured screen is the old scene (black), at progress 1 the pieces have flown and the CG shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cg_manager.h"
#include "in_process_game.h"
#include "sprite/tesk_engine.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::ProgramWriter;

uint32_t PatternRgb(int32_t x, int32_t y) {
  return uint32_t((x * 3) & 0xFF) | uint32_t((y * 5) & 0xFF) << 8 |
         uint32_t((((x + y) >> 2) + 40) & 0xFF) << 16;
}

TEST(TransitionExplosionRunTest, ExplosionAtItsEndShowsTheCg) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("TransitionGame", "RunGameTransition")));
  ASSERT_TRUE(apptest::WriteViewPatternCg(game, PatternRgb));

  const apptest::ScreenPoint points[] = {{0, 0}, {300, 200}, {512, 384}, {777, 100}, {1023, 767}};
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  apptest::DeclareLibrary(w, cgmanager::CGManagerLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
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
    apptest::EmitPresentAndCapture(w, system, screen);
    apptest::EmitShowScreenPixels(w, screen, points);
  }
  omrtest::EndMainWithExit(w, main);

  std::vector<std::string> texts;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithCgSprite(game, w, &texts));
  const size_t perFrame = 3 + std::size(points);
  ASSERT_EQ(texts.size(), 2 + 2 * perFrame) << (texts.empty() ? "" : texts.back());
  // SetRenderMode, BeginTransition; then per frame UpdateTransition, Present, CaptureScreen.
  apptest::ExpectStepsSucceeded(texts, 0, 2);
  for (int frame = 0; frame < 2; ++frame) {
    const size_t base = 2 + size_t(frame) * perFrame;
    apptest::ExpectStepsSucceeded(texts, base, 3);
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
