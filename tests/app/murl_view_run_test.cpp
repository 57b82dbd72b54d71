// The 3-D scene view seen running through omrelrun, headless: a generated game whose 3-D archive
// holds a red CG gives a part's sprite a 3-D plug-in, draws it with a background picture in a
// 64 x 48 viewport and captures the screen: red where the picture lies, the clear colour beside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "in_process_game.h"
#include "parts/library/parts_engine_library.h"
#include "run_game_util.h"
#include "services/model_update/quinth_model_engine.h"
#include "support/engine3d/vqr_writer.h"
#include "support/picture_writers.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using apptest::FunctionIndex;

constexpr int32_t kView = 64;  // the game's view is 64 x 48, the 3-D viewport's size
constexpr int32_t kPart = 5;
constexpr int32_t kSprite = 1;  // the first sprite number the parts engine hands out

// Calls the function with int arguments.
void Call(omrtest::ProgramWriter& w, int lib, int32_t number, std::vector<int32_t> args) {
  for (int32_t value : args) w.Emit("PUSH", {value});
  w.Emit("CALLHLL", {lib, number});
}

omrtest::ProgramWriter Program() {
  omrtest::ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  const int murl = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), 317);
  const int quinth = apptest::DeclareLibrary(w, quinth::QuinthModelEngineLibrary());
  const hll::LibraryTable& partsTable = partsengine::PartsEngineLibrary();
  const int main = omrtest::BeginMainFunction(w);
  // A part whose picture is a black 64 x 48 canvas gives the scene its sprite.
  Call(w, parts, FunctionIndex(partsTable, "AddConstructionCreateSurface"), {kPart, kView, 48, 1});
  w.Emit("POP");
  Call(w, parts, FunctionIndex(partsTable, "BuildConstruction"), {kPart, 1});
  w.Emit("POP");
  Call(w, parts, FunctionIndex(partsTable, "Update"), {1000, 0, 0});
  Call(w, sprites, 12, {1});  // SetRenderMode
  w.Emit("POP");
  Call(w, murl, 0, {});  // CreatePlugin
  EmitShowInt(w);
  Call(w, murl, 4, {0, kSprite});  // AttachPluginToSprite
  EmitShowInt(w);
  Call(w, murl, 228, {0, 1});  // SetDrawMode
  EmitShowInt(w);
  Call(w, murl, 224, {0, 0, 0, kView, 48});  // SetViewport
  EmitShowInt(w);
  Call(w, murl, 281, {0, 0, 1});  // SetBackCGNumber: entry 0 shows CG 1
  EmitShowInt(w);
  Call(w, quinth, 0, {});  // Update
  w.Emit("POP");
  Call(w, parts, FunctionIndex(partsTable, "Update"), {16, 0, 0});
  w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's frame: the view builds
  EmitShowInt(w);
  apptest::EmitPresentAndCapture(w, system, screen);
  for (auto [x, y] : {std::pair{2, 2}, {13, 13}, {30, 30}, {60, 44}}) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {screen});
    w.Emit("REF");
    w.Emit("PUSH", {y * kView + x});
    w.Emit("REF");
    EmitShowInt(w);
  }
  omrtest::EndMainWithExit(w, main);
  return w;
}

TEST(MurlViewRunTest, TheBackgroundPictureShowsInTheViewport) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlViewGame", "RunGameMurlView",
                                                  "ViewWidth = 64\nViewHeight = 48\n")));
  omrtest::VqrArchive archive;
  std::vector<uint8_t> red;
  for (int i = 0; i < 16 * 16; ++i) red.insert(red.end(), {255, 0, 0});
  archive.entries = {
      omrtest::VqrEntry::Stored("CG\\CG00001.png", omrtest::BuildPng(16, 16, 2, 8, red))};
  std::filesystem::create_directories(game.Path() / "Data");
  ASSERT_TRUE(omrtest::SaveVqr(game.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));
  ASSERT_TRUE(game.WriteProgram(Program()));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  ASSERT_EQ(answers.size(), 12u) << run.errorText;
  // Plug-in 0, bound, drawing, the viewport, the picture, the frame, present, capture.
  EXPECT_EQ(std::vector<std::string>(answers.begin(), answers.begin() + 8),
            (std::vector<std::string>{"0", "1", "1", "1", "1", "1", "1", "1"}))
      << run.errorText;
  std::vector<uint32_t> pixels;
  for (size_t i = 8; i < answers.size(); ++i)
    pixels.push_back(uint32_t(std::stoll(answers[i])) & 0xFFFFFF);
  // 0xBBGGRR: red inside the 16 x 16 picture, the clear colour beside it and outside the view.
  EXPECT_EQ(pixels[0], 0x0000FFu);
  EXPECT_EQ(pixels[1], 0x0000FFu);
  EXPECT_NE(pixels[2], 0x0000FFu);
  EXPECT_EQ(pixels[2], pixels[3]);
}

}  // namespace
