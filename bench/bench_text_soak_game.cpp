// Writes a game that changes texts every frame without end, for bench/soak_text_changes.sh to
// run while it samples the process's memory:
//   bench_text_soak_game FOLDER [unpaced] [unique] [large] [madetext] [3d] [sound]
// Each frame sets a text part's text and a button's text, both cycling through 100 values, and
// on five frames of six makes a part and deletes the one made 25 frames before (about 50 parts
// a second at 60 frames a second). A frame is the parts engine's Update (16 ms), the sprite
// engine's Update, a present and the sprite engine's frame wait, which paces the game to 60-90
// frames a second. After each round of 100 frames a message box says "round" (a standard-error
// line when headless), so the frames run can be counted. The options:
//   unpaced   no frame wait: the game runs as fast as it can;
//   unique    every text ends in a frame counter instead of cycling through 100 values;
//   large     a 480 x 96 button, both texts at size 40 with a 2-pixel edge;
//   madetext  each part made gets a text of its own;
//   3d        a 3-D plug-in with a billboard instance shown on a part's 3-D layer;
//   sound     a one-second tone looping on a streaming channel.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "murl_game.h"
#include "parts/library/parts_engine_library.h"
#include "script_steps.h"
#include "services/system_service/system_service.h"
#include "sound/sound_components.h"
#include "sprite/tesk_engine.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

namespace {

constexpr int32_t kTextPart = 10, kButtonPart = 11, kFirstMadePart = 3000;
constexpr int kValues = 100;  // the frames of one round of the loop, one value each
constexpr int kMadeParts = 50;

struct Options {
  bool unpaced = false, unique = false, large = false, madeText = false, scene3d = false,
       sound = false;
};

constexpr struct {
  const char* name;
  bool Options::*flag;
} kOptions[] = {{"unpaced", &Options::unpaced}, {"unique", &Options::unique},
                {"large", &Options::large},     {"madetext", &Options::madeText},
                {"3d", &Options::scene3d},      {"sound", &Options::sound}};

struct Script {
  omrtest::ProgramWriter w;
  int parts = 0, sprites = 0, system = 0, counter = 0;
  Options options;

  void Call(const char* name) {
    w.Emit("CALLHLL", {parts, apptest::FunctionIndex(partsengine::PartsEngineLibrary(), name)});
  }
  void Position(int32_t number, float x, float y) {
    w.Emit("PUSH", {number});
    w.Emit("F_PUSH", {x});
    w.Emit("F_PUSH", {y});
    Call("SetPosition");
  }
  void Counter(const char* op) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {counter});
    w.Emit(op);
  }
  // The fixed text, or with "unique" its first word and the frame counter.
  void Text(const std::string& fixed) {
    if (!options.unique) {
      w.Emit("S_PUSH", {w.AddString(fixed)});
      return;
    }
    w.Emit("S_PUSH", {w.AddString(fixed.substr(0, fixed.find(' ') + 1))});
    Counter("REF");
    w.Emit("I_STRING");
    w.Emit("S_ADD");
  }
  void Font(int32_t number, const char* function, bool state) {
    w.Emit("PUSH", {number});
    for (int32_t v : {0, 40, 255, 255, 255}) w.Emit("PUSH", {v});
    w.Emit("F_PUSH", {1.0f});
    for (int32_t v : {0, 0, 0}) w.Emit("PUSH", {v});
    w.Emit("F_PUSH", {2.0f});
    if (state) w.Emit("PUSH", {1});
    Call(function);
    if (state) w.Emit("POP");
  }
  void Frame(int i) {
    if (options.unique) Counter("INC");
    w.Emit("PUSH", {kTextPart});
    Text("Score " + std::to_string(i * 37 % 1000));
    w.Emit("PUSH", {1});
    Call("SetText");
    w.Emit("POP");
    w.Emit("PUSH", {kButtonPart});
    Text("Button " + std::to_string(i));
    Call("SetButtonText");
    if (i % 6 != 0) {
      const int32_t made = kFirstMadePart + i % kMadeParts;
      Position(made, float(i * 7 % 600), float(i * 13 % 400));
      if (options.madeText) {
        w.Emit("PUSH", {made});
        Text("P " + std::to_string(i));
        w.Emit("PUSH", {1});
        Call("SetText");
        w.Emit("POP");
      }
      w.Emit("PUSH", {kFirstMadePart + (i + kMadeParts / 2) % kMadeParts});
      Call("DeleteParts");
    }
    const int present = apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present");
    apptest::EmitPresentedFrame(w, parts, sprites, system, present);
    if (!options.unpaced) w.Emit("CALLHLL", {sprites, 18});  // WaitFrame
  }

  // A 3-D plug-in with one billboard instance, shown on part 20's 3-D layer.
  void Scene3D() {
    const int murl = apptest::DeclareMurl(w);
    auto push = [&](std::initializer_list<int32_t> values) {
      for (int32_t v : values) w.Emit("PUSH", {v});
    };
    w.Emit("CALLHLL", {murl, 0});  // CreatePlugin
    w.Emit("POP");
    push({0});
    w.Emit("CALLHLL", {murl, 8});  // CreateInstance
    w.Emit("POP");
    push({0, 0, 3});
    w.Emit("CALLHLL", {murl, 14});  // SetInstanceType
    w.Emit("POP");
    push({0, 0});
    w.Emit("S_PUSH", {w.AddString("fx\\spark")});
    w.Emit("CALLHLL", {murl, 10});  // LoadInstance
    w.Emit("POP");
    push({20, 1});
    Call("Create3DLayer");
    w.Emit("POP");
  }

  // A one-second tone on a streaming channel, which loops until told otherwise.
  void Sound() {
    const hll::LibraryTable& table = nemb::NembSoundEngineLibrary();
    const int sound = apptest::DeclareLibrary(w, table);
    w.Emit("PUSH", {1});
    w.Emit("S_PUSH", {w.AddString("bgm")});
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sound, apptest::FunctionIndex(table, "PrepareChannel")});
    w.Emit("POP");
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sound, apptest::FunctionIndex(table, "PlayChannel")});
    w.Emit("POP");
  }

  omrtest::ProgramWriter Program() {
    counter = w.AddGlobal(omrtest::Var("g_counter", halm3vm::VMT_INT));
    parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
    const int main = omrtest::BeginMainFunction(w);
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    w.Emit("POP");
    for (int32_t value : {kButtonPart, options.large ? 480 : 160, options.large ? 96 : 40})
      w.Emit("PUSH", {value});
    Call("SetButtonSize");
    if (options.large) {
      Font(kTextPart, "SetTextFont", true);
      Font(kButtonPart, "SetButtonFont", false);
    }
    if (options.scene3d) Scene3D();
    if (options.sound) Sound();
    Position(kTextPart, 100, 100);
    Position(kButtonPart, 100, 200);
    w.PlaceLabel("round");
    for (int i = 0; i < kValues; ++i) Frame(i);
    omrtest::EmitMsgBox(w, "round");
    w.Emit("JUMP", {omrtest::Label("round")});
    omrtest::EndMainWithExit(w, main);
    return w;
  }
};

bool WriteSoundArchive(const std::filesystem::path& folder) {
  const std::vector<int16_t> tone = omrtest::SinePcm(2, 44100, 44100, 440.0, 3000.0);
  omrtest::ZpkWriter archive;
  archive.Add("bgm.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(omrtest::PcmBytes(tone))));
  return archive.Save(folder / "codeSound.zpk");
}

}  // namespace

int main(int argc, char** argv) {
  Script script;
  bool known = argc >= 2;
  for (int i = 2; i < argc; ++i) {
    bool found = false;
    for (const auto& option : kOptions)
      if (std::strcmp(argv[i], option.name) == 0) script.options.*option.flag = found = true;
    known = known && found;
  }
  if (!known) {
    std::fprintf(stderr, "usage: %s FOLDER [unpaced] [unique] [large] [madetext] [3d] [sound]\n",
                 argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const bool written =
      omrtest::WriteStartIni(folder, omrtest::StartIniBody("TextSoak", "TextSoak")) &&
      script.Program().Write(folder / "code.zub") &&
      (!script.options.scene3d || apptest::WriteSparkArchive(folder)) &&
      (!script.options.sound || WriteSoundArchive(folder));
  if (!written) std::fprintf(stderr, "cannot write the game in %s\n", argv[1]);
  return written ? 0 : 1;
}
