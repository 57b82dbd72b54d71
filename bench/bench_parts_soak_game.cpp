// Writes a game that uses every common kind of part each frame and never reads its parts
// messages, for bench/soak_text_changes.sh to run while it samples the process's memory:
//   bench_parts_soak_game FOLDER
// Render mode 1. Each frame: a 3-D layer part shows one billboard instance (a textured quad)
// turned a little further; a FLAT part is restarted when it has reached its end; a text part gets
// a new text and place; a 120 x 32 button a new text; a check box is checked or unchecked (a
// "check changed" message the game never reads); a gauge gets a new rate; every 20 frames 50 CG
// parts are made and 10 frames later deleted; every 4th frame one of eight sound channels is
// released, prepared with a 50 ms WAV and played, beside a tone looping on a streaming channel.
// A frame is the parts engine's Update (16 ms), the sprite engine's Update, a present, the
// sprite engine's frame wait and the message pump. After each round of 100 frames a message box
// says "round" (a standard-error line when headless), so the frames run can be counted.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "murl_game.h"
#include "parts/library/parts_engine_library.h"
#include "script_steps.h"
#include "services/system_service/system_service.h"
#include "sound/sound_components.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/flat_writer.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace {

constexpr int32_t kLayerPart = 20, kFlatPart = 21, kTextPart = 22, kButtonPart = 23,
                  kCheckPart = 24, kGaugePart = 25, kFirstCGPart = 3000;
constexpr int kFrames = 100;  // one round of the loop
constexpr int kCGParts = 50;
constexpr int32_t kMusicChannel = 1, kFirstEffectChannel = 2, kEffectChannels = 8;

struct Script {
  omrtest::ProgramWriter w;
  int parts = 0, sprites = 0, system = 0, sound = 0, murl = 0;
  int32_t rotate = -1, flatAtEnd = -1;

  void Call(const char* name) {
    w.Emit("CALLHLL", {parts, apptest::FunctionIndex(partsengine::PartsEngineLibrary(), name)});
  }
  void CallSound(const char* name) {
    w.Emit("CALLHLL", {sound, apptest::FunctionIndex(nemb::NembSoundEngineLibrary(), name)});
  }
  void Push(std::initializer_list<int32_t> values) {
    for (int32_t v : values) w.Emit("PUSH", {v});
  }
  void Position(int32_t number, float x, float y) {
    Push({number});
    w.Emit("F_PUSH", {x});
    w.Emit("F_PUSH", {y});
    Call("SetPosition");
  }

  // MurlEngine declared position by position up to SetInstanceRotZ; a row without a name as
  // "Constant<n>" with its own types.
  void DeclareMurl() {
    const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
    rotate = apptest::FunctionIndex(table, "SetInstanceRotZ");
    murl = w.AddLibrary(table.name);
    for (int32_t n = 0; n <= rotate; ++n) {
      const hll::Function& f = table.functions[size_t(n)];
      std::vector<int32_t> parameters;
      for (size_t i = 0; i < f.parameters.Count(); ++i)
        parameters.push_back(int32_t(f.parameters[i]));
      const std::string name = f.name && f.name[0] ? f.name : "Constant" + std::to_string(n);
      w.AddLibraryFunction(murl, name, int32_t(f.result), parameters);
    }
  }

  void Setup() {
    Push({1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    w.Emit("POP");
    // The 3-D layer: plug-in 0, instance 0 a billboard (type 3) of "fx\spark".
    w.Emit("CALLHLL", {murl, 0});  // CreatePlugin
    w.Emit("POP");
    Push({0});
    w.Emit("CALLHLL", {murl, 8});  // CreateInstance
    w.Emit("POP");
    Push({0, 0, 3});
    w.Emit("CALLHLL", {murl, 14});  // SetInstanceType
    w.Emit("POP");
    Push({0, 0});
    w.Emit("S_PUSH", {w.AddString("fx\\spark")});
    w.Emit("CALLHLL", {murl, 10});  // LoadInstance
    w.Emit("POP");
    Push({kLayerPart, 1});
    Call("Create3DLayer");
    w.Emit("POP");
    // The FLAT, the button, the check box and the gauge.
    Push({kFlatPart});
    w.Emit("S_PUSH", {w.AddString("anim")});
    Push({1});
    Call("SetFlat");
    w.Emit("POP");
    Position(kFlatPart, 500, 300);
    Push({kButtonPart, 120, 32});
    Call("SetButtonSize");
    Position(kButtonPart, 100, 200);
    Push({kCheckPart});
    w.Emit("S_PUSH", {w.AddString("Check")});
    Call("SetCheckBoxText");
    Position(kCheckPart, 100, 260);
    Push({kGaugePart});
    w.Emit("S_PUSH", {w.AddString("gauge")});
    Push({1});
    Call("SetHGaugeCG");
    w.Emit("POP");
    Position(kGaugePart, 100, 320);
    // The tone looping on a streaming channel.
    Push({kMusicChannel});
    w.Emit("S_PUSH", {w.AddString("bgm")});
    Push({1});
    CallSound("PrepareChannel");
    w.Emit("POP");
    Push({kMusicChannel});
    CallSound("PlayChannel");
    w.Emit("POP");
  }

  void Frame(int i) {
    Push({0, 0});
    w.Emit("F_PUSH", {float(i) * 3.6f});
    w.Emit("CALLHLL", {murl, rotate});
    w.Emit("POP");
    const std::string played = "flat_playing_" + std::to_string(i);
    Push({kFlatPart, 1});
    Call("IsFlatAtEnd");
    w.Emit("JUMPZ", {omrtest::Label(played)});
    Push({kFlatPart, 1});
    Call("RestartFlat");
    w.Emit("POP");
    w.PlaceLabel(played);
    Push({kTextPart});
    w.Emit("S_PUSH", {w.AddString("Score " + std::to_string(i * 37 % 1000))});
    Push({1});
    Call("SetText");
    w.Emit("POP");
    Position(kTextPart, float(100 + i % 7), float(100 + i % 5));
    Push({kButtonPart});
    w.Emit("S_PUSH", {w.AddString("Button " + std::to_string(i))});
    Call("SetButtonText");
    Push({kCheckPart, i % 2});
    Call("SetCheckBoxChecked");
    Push({kGaugePart});
    w.Emit("F_PUSH", {float(i % 10)});
    w.Emit("F_PUSH", {10.0f});
    Push({1});
    Call("SetHGaugeRate");
    w.Emit("POP");
    if (i % 20 == 0) MakeCGParts(i);
    if (i % 20 == 10) DeleteCGParts();
    if (i % 4 == 0) PlayEffect(kFirstEffectChannel + (i / 4) % kEffectChannels);
    const int present = apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present");
    apptest::EmitPresentedFrame(w, parts, sprites, system, present);
    w.Emit("CALLHLL", {sprites, 18});  // WaitFrame
    w.Emit("CALLSYS", {20});           // system.PumpMessages
  }
  void MakeCGParts(int i) {
    for (int k = 0; k < kCGParts; ++k) {
      Push({kFirstCGPart + k});
      w.Emit("S_PUSH", {w.AddString("cell")});
      Push({0, 1});
      Call("SetCG");
      w.Emit("POP");
      Position(kFirstCGPart + k, float((i * 7 + k * 19) % 900), float((k * 13) % 700));
    }
  }
  void DeleteCGParts() {
    for (int k = 0; k < kCGParts; ++k) {
      Push({kFirstCGPart + k});
      Call("DeleteParts");
    }
  }
  void PlayEffect(int32_t channel) {
    Push({channel});
    CallSound("ReleaseChannel");
    w.Emit("POP");
    Push({channel});
    w.Emit("S_PUSH", {w.AddString("se")});
    Push({0});
    CallSound("PrepareChannel");
    w.Emit("POP");
    Push({channel});
    CallSound("PlayChannel");
    w.Emit("POP");
  }

  omrtest::ProgramWriter Program() {
    parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
    sound = apptest::DeclareLibrary(w, nemb::NembSoundEngineLibrary());
    DeclareMurl();
    const int main = omrtest::BeginMainFunction(w);
    Setup();
    w.PlaceLabel("round");
    for (int i = 0; i < kFrames; ++i) Frame(i);
    omrtest::EmitMsgBox(w, "round");
    w.Emit("JUMP", {omrtest::Label("round")});
    omrtest::EndMainWithExit(w, main);
    return w;
  }
};

// A FLAT of 30 frames at 30 a second: one layer of one picture moving right.
omrtest::FlatBytes AnimationFlat() {
  using namespace omrtest;
  FlatFile file;
  file.header.version = 8;
  FlatLayer layer("l", "p");
  layer.keys.resize(30);
  for (size_t k = 0; k < layer.keys.size(); ++k) layer.keys[k].x = float(k * 2);
  file.root = std::vector<FlatLayer>{layer};
  file.library = {{"p", kFlatImage, FlatImageData(FlatPicture(32, 32), 0, 8)}};
  return file.Build();
}

bool WriteArchives(const std::filesystem::path& folder) {
  omrtest::ZpkWriter cg;
  cg.Add("cell.qnt", omrtest::Qnt(40, 20, omrtest::SolidRgba(40, 20, 200, 100, 0)));
  cg.Add("gauge.qnt", omrtest::Qnt(200, 16, omrtest::SolidRgba(200, 16, 0, 160, 220)));
  omrtest::ZpkWriter flat;
  flat.Add("anim.flat", AnimationFlat());
  omrtest::ZpkWriter sound;
  const std::vector<int16_t> tone = omrtest::SinePcm(2, 44100, 44100, 440.0, 3000.0);
  sound.Add("bgm.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(omrtest::PcmBytes(tone))));
  const std::vector<int16_t> blip = omrtest::SinePcm(2, 44100, 44100 / 20, 880.0, 3000.0);
  sound.Add("se.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(omrtest::PcmBytes(blip))));
  return cg.Save(folder / "codeCG.zpk") && flat.Save(folder / "codeFlat.zpk") &&
         sound.Save(folder / "codeSound.zpk") && apptest::WriteSparkArchive(folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  Script script;
  const bool written =
      omrtest::WriteStartIni(folder, omrtest::StartIniBody("PartsSoak", "PartsSoak")) &&
      script.Program().Write(folder / "code.zub") && WriteArchives(folder);
  if (!written) std::fprintf(stderr, "cannot write the game in %s\n", argv[1]);
  return written ? 0 : 1;
}
