// A text sprite seen running end to end: an activity in its define-data form, stored in the
// game's activity archive, holds a part whose state 1 shows «AB», two line breaks and «C» (line
// spacing 4). In process, the headless capture shows C 40 pixels below A; through the built
// omrelrun, a script loads the activity, finds the part, runs frames and shows its height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_game.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "parts/sprites/text_sprite.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/zpk_writer.h"

namespace {

constexpr int32_t kTextX = 100, kTextY = 200;

// The define-data text of an activity whose part "title" is at (kTextX, kTextY) with the text
// sprite in state 1, made by an engine of its own: the part's record is read as an activity and
// written back as text.
std::string TextActivity() {
  omrtest::FakePartsHost host;
  omrtest::FakeSpriteEngine sprites;
  partsengine::CGUIEngine engine;
  partsengine::CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
  partsengine::CGUIComponent* part = list.Get(50);
  part->GetModel().m_x = kTextX, part->GetModel().m_y = kTextY;
  partsengine::CTextSprite* text = part->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1);
  EXPECT_NE(text, nullptr);
  if (!text) return {};
  text->SetLineSpacing(4);
  text->SetText("AB\n\nC");
  omrtest::ActivityImage image;
  image.parts.push_back({"title", {}, {}, omrtest::TakePartState(list, 50), {}});
  return omrtest::ActivityTextOf(image, list);
}

class PartsTextRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("TextGame", "RunGameText")));
    const std::string activity = TextActivity();
    ASSERT_FALSE(activity.empty());
    omrtest::ZpkWriter archive;
    archive.Add("textact", std::vector<uint8_t>(activity.begin(), activity.end()));
    ASSERT_TRUE(archive.Save(m_game.Path() / "codePact.zpk"));
  }

  // Runs the game in this process with a main function that only exits; the test drives it.
  void StartEmptyGame(apptest::StartedGame& run) {
    omrtest::ProgramWriter w;
    omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));
    ASSERT_NO_FATAL_FAILURE(run.Start(m_game, m_boxes));
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
};

// The first lit row at or below `from` in the text's first columns; -1 when none.
int32_t FirstLitRow(ISurface* screen, int32_t from) {
  for (int32_t y = from; y < from + 80; ++y)
    for (int32_t x = kTextX; x < kTextX + 8; ++x)
      if (screen->GetPixelAddress(x, y)[0] > 128) return y;
  return -1;
}

TEST_F(PartsTextRunTest, InProcessTheThirdRowIsFortyPixelsBelowTheFirst) {
  apptest::StartedGame run;
  ASSERT_NO_FATAL_FAILURE(StartEmptyGame(run));
  partsengine::CGUIEngine* engine = partsengine::GetPartsEngine();
  ASSERT_NE(engine, nullptr);
  partsengine::CGUIScene& scene = engine->GetMainScene();
  ASSERT_TRUE(scene.GetActivities().LoadFile("act", "textact", scene));
  const int32_t number = scene.GetActivities().Find("act")->GetNumber("title");
  ASSERT_GT(number, 0);
  partsengine::CGUIComponent* part = scene.GetComponent(number);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetLLParts()->GetSpriteType(1), 13);
  engine->Frame(1000, false, false);  // past the fade-in
  ISurface* screen = run.CaptureScreen();
  const int32_t a = FirstLitRow(screen, kTextY);
  ASSERT_GE(a, kTextY);
  ASSERT_LT(a, kTextY + 16);
  const int32_t c = FirstLitRow(screen, kTextY + 20);
  EXPECT_EQ(c - a, 40);
  run.Stop();
}

// The lit pixels of the rectangle.
int32_t LitPixels(ISurface* screen, int32_t left, int32_t top, int32_t width, int32_t height) {
  int32_t lit = 0;
  for (int32_t y = top; y < top + height; ++y)
    for (int32_t x = left; x < left + width; ++x) lit += screen->GetPixelAddress(x, y)[0] > 128;
  return lit;
}

// A text part given new text every frame after the frame's update and before the frame is built,
// as a clock or a counter is: each built frame shows the new text at the part's place.
TEST_F(PartsTextRunTest, InProcessTextSetAfterEachUpdateIsDrawnAtThePartsPlace) {
  apptest::StartedGame run;
  ASSERT_NO_FATAL_FAILURE(StartEmptyGame(run));
  partsengine::CGUIEngine* engine = partsengine::GetPartsEngine();
  ASSERT_NE(engine, nullptr);
  partsengine::CGUIComponent* part = engine->GetMainScene().GetStack().GetList().Get(60);
  part->GetModel().m_x = kTextX, part->GetModel().m_y = kTextY;
  partsengine::CTextSprite* text = part->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1);
  ASSERT_NE(text, nullptr);
  text->SetText("00");
  engine->Frame(1000, false, false);
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    engine->Frame(16, false, false);
    text->SetText(std::to_string(10 * frame + frame));
    ISurface* screen = run.CaptureScreen();
    EXPECT_GT(LitPixels(screen, kTextX, kTextY, 40, 24), 0) << "no text at the part's place";
    EXPECT_EQ(LitPixels(screen, 0, 0, 40, 24), 0) << "text at the screen's corner";
  }
  run.Stop();
}

TEST_F(PartsTextRunTest, AScriptLoadsTheActivityAndReadsThePartsHeight) {
  omrtest::ProgramWriter w;
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  const int lib = apptest::DeclareLibrary(w, table);
  const int main = omrtest::BeginMainFunction(w);
  auto call = [&](int32_t function) { w.Emit("CALLHLL", {lib, function}); };
  w.Emit("S_PUSH", {w.AddString("act")});
  w.Emit("S_PUSH", {w.AddString("textact")});
  call(34);  // LoadActivity
  apptest::EmitShowInt(w);
  for (int i = 0; i < 10; ++i) {
    for (int32_t value : {16, 0, 0}) w.Emit("PUSH", {value});
    call(12);  // Update
  }
  w.Emit("S_PUSH", {w.AddString("act")});
  w.Emit("S_PUSH", {w.AddString("title")});
  call(44);  // GetActivityPartsNumber
  call(99);  // GetPartsHeight
  apptest::EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(m_game.WriteProgram(w));
  const apptest::RunResult result = apptest::RunGame(m_game.Path());
  ASSERT_EQ(result.exitCode, 0) << result.errorText;
  std::vector<std::string> shown;
  for (const std::string& line : result.BoxLines())
    shown.push_back(line.substr(line.find(": ") + 2));
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "56"})) << result.errorText;
}

}  // namespace
