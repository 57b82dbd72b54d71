// A generated game asks the CGManager library about a QNT picture and a DCF difference picture
// over it in its "codeCG.zpk", headless, and shows the answers in message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_game_util.h"
#include "script_steps.h"
#include "support/cg_fixtures.h"
#include "support/dcf_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::ProgramWriter;

// Runs a small bytecode program in a real game folder and compares every answer it shows, in
// order. For each of three names the script calls ExistsCG and GetCGInfo, then shows the five
// locals that GetCGInfo filled through references.
TEST(CGRunTest, ScriptAsksTheCGManagerAboutArchivePictures) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("CGGame", "RunGameCG")));
  std::vector<uint8_t> rgba;
  // The colour bytes wrap at 256, while alpha runs from 255 down to 56 and is never 0: pixel 199
  // gets 56 and pixel 200 starts again at 255.
  for (int i = 0; i < 64 * 48; ++i)
    rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i >> 3), 90, uint8_t(255 - i % 200)});
  omrtest::ZpkWriter archive;
  archive.Add("bg01.qnt", omrtest::Qnt(64, 48, rgba));
  omrtest::DcfWriter dcf;
  // The base picture is named without its extension, though the archive entry is "bg01.qnt".
  dcf.baseName = "bg01";
  dcf.picture = omrtest::Qnt(64, 48, omrtest::SolidRgba(64, 48, 0, 0, 0, 255));
  dcf.SetBlocks(64, 48, 1);
  dcf.flags[5] = 0;
  archive.Add("ev01.dcf", dcf.Build());
  ASSERT_TRUE(archive.Save(game.Path() / "codeCG.zpk"));

  ProgramWriter w;
  const int lib = w.AddLibrary("CGManager");
  // The order of these declarations matters: CALLHLL below names the functions by index, 0 for
  // ExistsCG and 1 for GetCGInfo.
  w.AddLibraryFunction(lib, "ExistsCG", VMT_INT, {VMT_STRING});
  w.AddLibraryFunction(
      lib, "GetCGInfo", VMT_INT,
      {VMT_STRING, VMT_REF_INT, VMT_REF_INT, VMT_REF_INT, VMT_REF_INT, VMT_REF_INT});
  const int main = w.AddFunction(
      "main", VMT_INT, {},
      {omrtest::Var("w", VMT_INT), omrtest::Var("h", VMT_INT), omrtest::Var("bits", VMT_INT),
       omrtest::Var("pixel", VMT_INT), omrtest::Var("alpha", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  for (const char* name : {"bg01", "ev01", "nothing"}) {
    w.Emit("S_PUSH", {w.AddString(name)});
    w.Emit("CALLHLL", {lib, 0});
    EmitShowInt(w);
    w.Emit("S_PUSH", {w.AddString(name)});
    // A reference argument takes two pushes, the page and the slot in it, so the five pairs must
    // follow the order of main's locals: w, h, bits, pixel, alpha.
    for (int slot = 0; slot < 5; ++slot) {
      w.Emit("PUSH_LOCALS");
      w.Emit("PUSH", {slot});
    }
    w.Emit("CALLHLL", {lib, 1});
    EmitShowInt(w);
    // The locals would still hold the values of "ev01" here, so a missing picture adds just its
    // two call results.
    if (std::string(name) == "nothing") continue;
    for (int slot = 0; slot < 5; ++slot) {
      w.Emit("PUSH_LOCALS");
      w.Emit("PUSH", {slot});
      w.Emit("REF");
      EmitShowInt(w);
    }
  }
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  // Each answer is a number without spaces, so the text after the last space is the whole answer.
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  // Two call results, then width 64, height 48, 32 bits and the pixel and alpha answers. With both
  // pictures and the missing one, 7 + 7 + 2 = 16 boxes are expected.
  const std::vector<std::string> info = {"1", "1", "64", "48", "32", "1", "1"};
  std::vector<std::string> expected = info;
  expected.insert(expected.end(), info.begin(), info.end());
  expected.insert(expected.end(), {"0", "0"});
  EXPECT_EQ(answers, expected) << run.errorText;
}

}  // namespace
