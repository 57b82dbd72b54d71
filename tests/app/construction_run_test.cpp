// A construction look seen running end to end: a generated game builds a part's picture with
// PartsEngine functions (canvas, gradient, frame, a piece of a CG with alpha, text), updates the
// parts, presents, captures the screen and shows the pixels; then a fill wholly outside the
// canvas fails the next build, which writes its line and leaves the part showing nothing. Run
// in this process and through omrelrun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_game.h"
#include "parts/library/parts_engine_library.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using apptest::FunctionIndex;
using omrtest::ProgramWriter;

// Pixels shown after the build: rows 0-3 of the gradient, the frame's top row, the CG piece.
const apptest::ScreenPoint kPoints[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {10, 8}, {44, 16}};

class ConstructionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("BuildGame", "RunGameConstruction")));
    omrtest::ZpkWriter archive;  // 32 x 32, green, half transparent
    archive.Add("pic.qnt", omrtest::Qnt(32, 32, omrtest::SolidRgba(32, 32, 0, 200, 0, 128)));
    ASSERT_TRUE(archive.Save(m_game.Path() / "codeCG.zpk"));
    ASSERT_TRUE(m_game.WriteProgram(Program()));
  }

  void Call(ProgramWriter& w, const char* name, const std::vector<int32_t>& ints) {
    for (int32_t v : ints) w.Emit("PUSH", {v});
    w.Emit("CALLHLL", {m_parts, FunctionIndex(partsengine::PartsEngineLibrary(), name)});
  }

  ProgramWriter Program() {
    ProgramWriter w;
    const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
    m_parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
    const int main = omrtest::BeginMainFunction(w);
    Call(w, "AddConstructionCreateSurface", {5, 64, 32, 1});
    EmitShowInt(w);
    Call(w, "AddConstructionGradient", {5, 0, 0, 64, 4, 0, 0, 0, 255, 0, 0, 1});
    EmitShowInt(w);
    Call(w, "AddConstructionFrame", {5, 0, 8, 64, 24, 0, 0, 255, 1});
    EmitShowInt(w);
    w.Emit("PUSH", {5});
    w.Emit("S_PUSH", {w.AddString("pic")});
    Call(w, "AddConstructionCGPartBlend", {40, 12, 32, 32, 0, 0, 32, 32, 1, 1});
    EmitShowInt(w);
    w.Emit("PUSH", {5}), w.Emit("PUSH", {2}), w.Emit("PUSH", {14});
    w.Emit("S_PUSH", {w.AddString("AB")});
    for (int32_t v : {0, 16, 255, 255, 255}) w.Emit("PUSH", {v});
    w.Emit("F_PUSH", {0});
    for (int32_t v : {0, 0, 0}) w.Emit("PUSH", {v});
    w.Emit("F_PUSH", {0});
    Call(w, "AddConstructionTextBlend", {0, 0, 1});
    EmitShowInt(w);
    Call(w, "BuildConstruction", {5, 1});
    EmitShowInt(w);
    Call(w, "GetConstructionProcessCount", {5, 1});
    EmitShowInt(w);
    Call(w, "Update", {1000, 0, 0});  // the part fades in
    Call(w, "Update", {1000, 0, 0});
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    EmitShowInt(w);
    w.Emit("CALLHLL", {sprites, 0});  // Update
    EmitShowInt(w);
    apptest::EmitPresentAndCapture(w, system, screen);
    apptest::EmitShowScreenPixels(w, screen, kPoints);

    Call(w, "AddConstructionFill", {5, 100, 100, 4, 4, 1, 2, 3, 1});
    EmitShowInt(w);
    Call(w, "BuildConstruction", {5, 1});
    EmitShowInt(w);
    Call(w, "Update", {16, 0, 0});
    w.Emit("CALLHLL", {sprites, 0});
    EmitShowInt(w);
    apptest::EmitPresentAndCapture(w, system, screen);
    apptest::EmitShowScreenPixels(w, screen, kPoints);
    omrtest::EndMainWithExit(w, main);
    return w;
  }

  // The shown texts: the adders, the build, the count, render mode, update, present, capture,
  // the pixels, then the outside fill, the failed build, update, present, capture, the pixels.
  static void Expect(const std::vector<std::string>& texts) {
    const size_t n = std::size(kPoints);
    ASSERT_EQ(texts.size(), 11 + n + 5 + n) << (texts.empty() ? "" : texts.back());
    apptest::ExpectStepsSucceeded(texts, 0, 6);
    EXPECT_EQ(texts[6], "5");
    apptest::ExpectStepsSucceeded(texts, 7, 4);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < n; ++i) pixels.push_back(uint32_t(std::stoll(texts[11 + i])) & 0xFFFFFF);
    // Red 0, 63, 127, 191; the blue frame; the CG's half-transparent green over the black canvas.
    EXPECT_EQ(pixels, std::vector<uint32_t>({0x000000, 0x00003F, 0x00007F, 0x0000BF, 0xFF0000,
                                             uint32_t(((200 * 128) >> 8) << 8)}));
    EXPECT_EQ(texts[11 + n], "1");
    EXPECT_EQ(texts[12 + n], "0");  // the build failed
    apptest::ExpectStepsSucceeded(texts, 13 + n, 3);
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(uint32_t(std::stoll(texts[16 + n + i])) & 0xFFFFFF, 0u) << "point " << i;
  }

  apptest::GameFolder m_game;
  int m_parts = 0;
};

TEST_F(ConstructionRun, InThisProcess) {
  omrtest::MessageCapture boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      m_game, boxes, [] {}, exitCode));
  ASSERT_EQ(exitCode, 0) << boxes.LastText();
  Expect(boxes.Texts());
}

TEST_F(ConstructionRun, ThroughTheRuntime) {
  const apptest::RunResult run = apptest::RunGame(m_game.Path());
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> texts;
  for (const std::string& line : run.BoxLines()) texts.push_back(line.substr(line.rfind(' ') + 1));
  Expect(texts);
  EXPECT_NE(
      run.errorText.find("【構築手順】塗りつぶしに失敗しました。Ｘ：100 Ｙ：100 幅：4 高さ：4 "
                         "Ｒ：1 Ｇ：2 Ｂ：3"),
      std::string::npos)
      << run.errorText;
}

}  // namespace
