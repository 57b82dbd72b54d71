// Whole runs of the built omrelrun ended while each engine still holds something: every game of
// the table is ended each way a player ends one (the script's exit, the close command, SIGTERM, a
// reset whose second run exits), and each must end with status 0, its settings written, and,
// after a reset, main run a second time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "adv/adv_components.h"
#include "app/main_menu.h"
#include "app/murl_game.h"
#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "data/libraries.h"
#include "parts/library/parts_engine_library.h"
#include "services/http/http_downloader.h"
#include "sound/sound_components.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/flat_writer.h"
#include "support/loopback_http_server.h"
#include "support/parts/movie_files.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;

constexpr char kMainRan[] = "main ran";
constexpr char kHolding[] = "holding";

/* ===== what a game holds at its end ===== */

// The program being written, with a step that calls a library function by name and checks what
// it answers: a wrong answer shows "failed: <name>", which fails the case.
struct Script {
  ProgramWriter& w;

  void Push(std::initializer_list<int32_t> values) {
    for (int32_t v : values) w.Emit("PUSH", {v});
  }
  void Str(const std::string& s) { w.Emit("S_PUSH", {w.AddString(s)}); }
  void Call(int lib, const hll::LibraryTable& table, const char* name) {
    const int32_t index = apptest::FunctionIndex(table, name);
    EXPECT_GE(index, 0) << name;
    w.Emit("CALLHLL", {lib, index});
  }
  // The int on top of the stack must equal expected.
  void Expect(int32_t expected, const std::string& what) {
    static int s_count = 0;
    const std::string right = "right" + std::to_string(++s_count);
    w.Emit("PUSH", {expected});
    w.Emit("EQ");
    w.Emit("JUMPNZ", {Label(right)});
    omrtest::EmitMsgBox(w, "failed: " + what);
    w.PlaceLabel(right);
  }
};

// A game of the table: the files it needs beside its program, the libraries it declares and the
// code that leaves its engines holding something.
struct Holding {
  const char* name;
  std::string iniExtra;
  std::function<bool(const apptest::GameFolder&)> files;
  // Declares the libraries (before main), answers the step that emits the holding code.
  std::function<std::function<void(Script&)>(ProgramWriter&)> declare;
};

omrtest::LoopbackHttpServer& SilentServer() {
  static omrtest::LoopbackHttpServer s_server;
  s_server.SetMode(omrtest::LoopbackHttpServer::Mode::kSilent);
  return s_server;
}

std::vector<uint8_t> ToneWav(int32_t ms) {
  return omrtest::MakeWav(
      omrtest::WavSpec()
          .Format(2, 44100, 16)
          .Pcm(omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 44100 * ms / 1000, 440.0))));
}

// A 3-D layer part whose plug-in holds a billboard instance loaded from the game's archive.
Holding LayerWithInstance() {
  return {"Layer3DWithInstance",
          {},
          [](const apptest::GameFolder& game) { return apptest::WriteSparkArchive(game.Path()); },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
            const int murl = apptest::DeclareMurl(w);
            return [parts, murl](Script& s) {
              const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
              s.Push({21, 1});
              s.Call(parts, table, "Create3DLayer");
              s.Expect(1, "Create3DLayer");
              s.Push({21, 1});
              s.Call(parts, table, "Get3DLayerPluginIndex");
              s.Expect(0, "the layer's plug-in");
              s.Push({0});
              s.w.Emit("CALLHLL", {murl, 8});  // CreateInstance
              s.Expect(0, "CreateInstance");
              s.Push({0, 0, 3});
              s.w.Emit("CALLHLL", {murl, 14});  // SetInstanceType: a billboard
              s.Expect(1, "SetInstanceType");
              s.Push({0, 0});
              s.Str("fx\\spark");
              s.w.Emit("CALLHLL", {murl, 10});  // LoadInstance
              s.Expect(1, "LoadInstance");
            };
          }};
}

Holding MurlPluginAlone() {
  return {"MurlPluginAlone",
          {},
          [](const apptest::GameFolder&) { return true; },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int murl = apptest::DeclareMurl(w);
            return [murl](Script& s) {
              s.w.Emit("CALLHLL", {murl, 0});  // CreatePlugin
              s.Expect(0, "CreatePlugin");
            };
          }};
}

// A movie playing on a part's state (a 2 s movie with its sound track).
Holding MoviePlaying() {
  return {"MoviePlaying",
          {},
          [](const apptest::GameFolder& game) {
            omrtest::WriteMovieFile(
                game.Path(), "op.ivex",
                omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(64, 48, 300, 2000, ToneWav(2000))));
            return true;
          },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
            const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
            return [parts, sprites](Script& s) {
              const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
              s.Push({1});
              s.w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
              s.w.Emit("POP");
              s.Push({20});
              s.Str("op.ivex");
              s.Push({3, 0, 0, 0, 0, 1});
              s.Call(parts, table, "CreateMovie");
              s.Expect(1, "CreateMovie");
              s.Push({20, 1});
              s.Call(parts, table, "PlayMovie");
              s.Expect(1, "PlayMovie");
              s.Push({16, 0, 0});
              s.Call(parts, table, "Update");
            };
          }};
}

// A sound playing from memory and a stream, both looping, from the game's sound archive.
Holding SoundAndStream() {
  return {"SoundAndStream",
          {},
          [](const apptest::GameFolder& game) {
            omrtest::ZpkWriter archive;
            archive.Add("se01.wav", ToneWav(1000));
            return archive.Save(game.Path() / "codeSound.zpk");
          },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int sound = apptest::DeclareLibrary(w, nemb::NembSoundEngineLibrary());
            return [sound](Script& s) {
              const hll::LibraryTable& table = nemb::NembSoundEngineLibrary();
              for (int32_t channel : {1, 2}) {
                const bool streaming = channel == 1;
                s.Push({channel});
                s.Str("se01");
                s.Push({streaming ? 1 : 0});
                s.Call(sound, table, "PrepareChannel");
                s.Expect(1, "PrepareChannel");
                s.Push({channel, 0});
                s.Call(sound, table, "SetChannelLoop");
                s.w.Emit("POP");
                s.Push({channel});
                s.Call(sound, table, "PlayChannel");
                s.Expect(1, "PlayChannel");
              }
            };
          }};
}

// A download whose server reads the request and never answers.
Holding DownloadInFlight() {
  return {"DownloadInFlight",
          {},
          [](const apptest::GameFolder&) { return true; },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int http = apptest::DeclareLibrary(w, httpdownloader::HTTPDownloaderLibrary());
            return [http](Script& s) {
              const hll::LibraryTable& table = httpdownloader::HTTPDownloaderLibrary();
              s.Str("http://" + SilentServer().Host() + "/slow");
              s.Call(http, table, "Get");
              s.Expect(1, "Get");
              s.Call(http, table, "IsBusy");
              s.Expect(1, "IsBusy");
            };
          }};
}

// A FLAT part showing one still picture, and a text part.
Holding FlatAndTextParts() {
  return {"FlatAndTextParts",
          {},
          [](const apptest::GameFolder& game) {
            omrtest::FlatLayer still("still", "pic.qnt");
            still.keys.resize(4);
            omrtest::FlatFile flat;
            flat.root = std::vector<omrtest::FlatLayer>{still};
            const std::vector<uint8_t> picture =
                omrtest::Qnt(8, 8, omrtest::SolidRgba(8, 8, 255, 255, 255));
            flat.library = {{"pic.qnt", omrtest::kFlatImage,
                             omrtest::FlatImageData(picture, 0, flat.header.version)}};
            omrtest::ZpkWriter archive;
            archive.Add("anim.flat", flat.Build());
            return archive.Save(game.Path() / "codeFlat.zpk");
          },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
            return [parts](Script& s) {
              const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
              s.Push({40});
              s.Str("anim.flat");
              s.Push({1});
              s.Call(parts, table, "SetFlat");
              s.Expect(1, "SetFlat");
              s.Push({41});
              s.Str("text");
              s.Push({1});
              s.Call(parts, table, "SetText");
              s.Expect(1, "SetText");
              s.Push({16, 0, 0});
              s.Call(parts, table, "Update");
            };
          }};
}

// A part of every control kind: button, check box, both scroll bars, text box, list box, combo
// box, multi-line text box, layout box, and a radio box holding the check box.
Holding ControlsOfEveryKind() {
  return {
      "ControlsOfEveryKind",
      {},
      [](const apptest::GameFolder&) { return true; },
      [](ProgramWriter& w) -> std::function<void(Script&)> {
        const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
        return [parts](Script& s) {
          const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
          struct Sized {
            const char* row;
            int32_t part, width, height;
          };
          for (const Sized& c :
               {Sized{"SetButtonSize", 50, 80, 24}, Sized{"SetCheckBoxSize", 51, 80, 24},
                Sized{"SetVScrollbarSize", 52, 16, 100}, Sized{"SetHScrollbarSize", 53, 100, 16},
                Sized{"SetTextBoxSize", 54, 100, 20}, Sized{"SetListBoxSize", 55, 100, 80},
                Sized{"SetComboBoxSize", 56, 100, 20}, Sized{"SetMultiTextSize", 57, 100, 60}}) {
            s.Push({c.part, c.width, c.height});
            s.Call(parts, table, c.row);
          }
          s.Push({58, 1});
          s.Call(parts, table, "SetLayoutType");
          s.Push({59, 51});
          s.Call(parts, table, "AddRadioBoxCheckBox");
          s.Push({59});
          s.Call(parts, table, "GetRadioBoxCount");
          s.Expect(1, "GetRadioBoxCount");
          s.Push({16, 0, 0});
          s.Call(parts, table, "Update");
        };
      }};
}

// The ADV engine's log holding the texts of two messages.
Holding AdvLog() {
  return {"AdvLog",
          {},
          [](const apptest::GameFolder&) { return true; },
          [](ProgramWriter& w) -> std::function<void(Script&)> {
            const int adv = apptest::DeclareLibrary(w, vartisel::VartiselADVEngineLibrary());
            return [adv](Script& s) {
              const hll::LibraryTable& table = vartisel::VartiselADVEngineLibrary();
              // A text of each of two messages: two entries.
              for (int32_t message : {1, 2}) {
                s.Str("line " + std::to_string(message));
                s.Push({message});
                s.Call(adv, table, "AddLogText");
              }
              s.Call(adv, table, "GetLogCount");
              s.Expect(2, "GetLogCount");
            };
          }};
}

// A debug game (its debug-information file beside the program) with every development tool's
// window opened from the menu.
Holding ToolWindowsOpen() {
  return {"ToolWindowsOpen",
          {},
          [](const apptest::GameFolder& game) {
            return omrtest::WriteMainOnlyDebugFile(game.Path(), 0, omrtest::kDebugNoCode);
          },
          [](ProgramWriter&) -> std::function<void(Script&)> { return {}; }};
}

const Holding kHoldings[] = {LayerWithInstance(),   MurlPluginAlone(),  MoviePlaying(),
                             SoundAndStream(),      DownloadInFlight(), FlatAndTextParts(),
                             ControlsOfEveryKind(), AdvLog(),           ToolWindowsOpen()};
constexpr int kToolCount = 5;  // the development tools' menu entries

/* ===== how a player ends the game ===== */

enum class Ending { kExit, kCloseCommand, kTerm, kReset };

struct EndingName {
  Ending ending;
  const char* name;
};
constexpr EndingName kEndings[] = {{Ending::kExit, "Exit"},
                                   {Ending::kCloseCommand, "CloseCommand"},
                                   {Ending::kTerm, "Term"},
                                   {Ending::kReset, "Reset"}};

// main: "main ran", the holding code, "holding", then the ending. A reset's first run leaves a
// value file behind and resets; the run after it finds the file and exits.
ProgramWriter Program(const Holding& holding, Ending ending, bool debugGame) {
  ProgramWriter w;
  const int plugin = w.AddLibrary("TestPlugin");
  const int choose =
      w.AddLibraryFunction(plugin, "ChooseMenuCommand", halm3vm::VMT_INT, {halm3vm::VMT_INT});
  const apptest::ResetOnce reset(w, "ran.vsf");
  const std::function<void(Script&)> hold = holding.declare(w);
  const int main = omrtest::BeginMainFunction(w);
  Script s{w};
  auto menu = [&](int32_t command) {
    s.Push({command});
    w.Emit("CALLHLL", {plugin, choose});
    s.Expect(1, "ChooseMenuCommand");
  };
  omrtest::EmitMsgBox(w, kMainRan);
  if (hold) hold(s);
  if (debugGame) {
    for (int32_t tool = 0; tool < kToolCount; ++tool)
      menu(int32_t(halm0::kCmdDebugPluginFirst) + tool);
    // The posted commands are taken by the next pumps.
    for (int i = 0; i < 3; ++i) {
      s.Push({5});
      w.Emit("CALLSYS", {21});
      w.Emit("CALLSYS", {20});
    }
  }
  if (ending == Ending::kReset) reset.EmitJumpIfSecondRun("second");
  omrtest::EmitMsgBox(w, kHolding);
  switch (ending) {
    case Ending::kExit:
      break;
    case Ending::kCloseCommand:
      menu(int32_t(halm0::kCmdQuit));
      omrtest::EmitPumpForever(w);
      break;
    case Ending::kTerm:
      omrtest::EmitPumpForever(w);
      break;
    case Ending::kReset:
      reset.EmitLeaveFileAndReset();
      w.PlaceLabel("second");
      reset.EmitClose();
      omrtest::EmitMsgBox(w, kHolding);
      break;
  }
  omrtest::EndMainWithExit(w, main);
  return w;
}

/* ===== the table ===== */

class RunEndTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RunEndTest, EndsWithZeroAndItsSettingsWritten) {
  const Holding& holding = kHoldings[std::get<0>(GetParam())];
  const EndingName& ending = kEndings[std::get<1>(GetParam())];
  const bool debugGame = std::string(holding.name) == "ToolWindowsOpen";
  const std::string name = std::string(holding.name) + ending.name;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(
      omrtest::StartIniBody(name, name, "LoadDLL = { \"TestPlugin\" }\n" + holding.iniExtra)));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ASSERT_TRUE(holding.files(game));
  ASSERT_TRUE(game.WriteProgram(Program(holding, ending.ending, debugGame)));

  // SIGTERM goes once the game holds what it holds; the other ways end from the script.
  const apptest::SignalOn term{kHolding, SIGTERM, {}};
  const apptest::RunResult run = apptest::RunProgram(
      apptest::kOmrelrun, game.Path(), {}, 60, ending.ending == Ending::kTerm ? &term : nullptr);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
  const int runs = ending.ending == Ending::kReset ? 2 : 1;
  std::vector<std::string> expected;
  for (int i = 0; i < runs; ++i)
    for (const char* box : {kMainRan, kHolding})
      expected.push_back("MessageBox[error] " + name + ": " + box);
  // The close command asks first, over the window (a debug game's title carries its version);
  // a run without a person answers yes.
  if (ending.ending == Ending::kCloseCommand)
    expected.push_back("MessageBox[yesno] " + name + (debugGame ? " [ 1.00 ]" : "") + ": " +
                       apptest::BoxText("想结束游戏么？\n\n※没有保存的数据将会丢失"));
  EXPECT_EQ(run.BoxLines(), expected) << run.errorText;
  EXPECT_TRUE(apptest::WindowSettingsWritten(name)) << run.errorText;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(kHoldings[std::get<0>(info.param)].name) + "_" +
         kEndings[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryHoldingEveryWay, RunEndTest,
                         testing::Combine(testing::Range(0, int(std::size(kHoldings))),
                                          testing::Range(0, int(std::size(kEndings)))),
                         CaseName);

}  // namespace
