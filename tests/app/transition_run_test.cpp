// A screen transition seen running in-process on the headless GL window: with no snapshot taken
// (the old scene black) a generated game begins the plain cross fade over a CG sprite, sets its
// progress to one half, presents and captures, and the captured pixels are half the CG's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_game.h"
#include "sprite/tesk_engine.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::ProgramWriter;

TEST(TransitionRunTest, APlainFadeFromBlackShowsHalfTheCg) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("TransitionGame", "RunGameTransition")));
  ASSERT_TRUE(apptest::WriteViewPatternCg(game, apptest::GradientRgb));

  const apptest::ScreenPoint points[] = {{0, 0}, {300, 200}, {517, 389}, {1023, 767}, {255, 255}};
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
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
  apptest::EmitPresentAndCapture(w, system, screen);
  w.Emit("CALLHLL", {sprites, 11});  // EndTransition
  EmitShowInt(w);
  apptest::EmitShowScreenPixels(w, screen, points);
  omrtest::EndMainWithExit(w, main);

  // No snapshot is taken, so the old scene is black.
  std::vector<std::string> texts;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithCgSprite(game, w, &texts));
  ASSERT_EQ(texts.size(), 6u + std::size(points)) << (texts.empty() ? "" : texts.back());
  // SetRenderMode, BeginTransition, UpdateTransition, Present, CaptureScreen, EndTransition.
  apptest::ExpectStepsSucceeded(texts, 0, 6);
  for (size_t i = 0; i < std::size(points); ++i) {
    const uint32_t pixel = uint32_t(std::stoll(texts[6 + i]));
    const uint32_t cg = apptest::GradientRgb(points[i].x, points[i].y);
    for (int shift : {0, 8, 16}) {
      // Alpha 127 of 255 over black.
      const double expected = double((cg >> shift) & 0xFF) * 127.0 / 255.0;
      EXPECT_NEAR(double((pixel >> shift) & 0xFF), expected, 1.0)
          << points[i].x << ", " << points[i].y << " channel " << shift / 8;
    }
  }
}

}  // namespace
