// A generated game plays a tone through the NembSoundEngine library, headless, with SDL's disk
// audio driver capturing what the engine sends to the output.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run_game_util.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

// Runs generated games as a child process and judges them by exit code, by what they print to
// stderr and, for sound, by the raw bytes SDL's disk driver wrote. The tone test puts an ini, an
// archive with a WAV and a script program into a game folder, starts the child through
// RunWithDiskAudio and reads the capture once the child has ended. The other test breaks the
// archive and goes through the shared RunGame helper. The folder must be filled before the start,
// because the child gets no arguments, only that folder as its working directory.
extern char** environ;

namespace {

using namespace halm3vm;
using omrtest::Label;
using omrtest::ProgramWriter;

// Runs omrelrun in the folder with the disk audio driver writing to capture; the exit code, or
// -1 when it did not end within a minute.
int RunWithDiskAudio(const std::filesystem::path& folder, const std::filesystem::path& capture,
                     const std::filesystem::path& errors) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    // rfind from position 0 can match only at the start, so this is a prefix test. Inherited
    // values are dropped because getenv commonly returns the first of two equal names, which would
    // beat the ones appended below.
    if (v.rfind("SDL_AUDIODRIVER=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        v.rfind("OMRELRUN_HEADLESS=", 0) == 0)
      continue;
    env.emplace_back(v);
  }
  env.insert(env.end(), {"OMRELRUN_HEADLESS=1", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILE=" + capture.string()});
  std::vector<char*> envp;
  // The pointers lead into the strings of env, so env must stay unchanged until the spawn call has
  // returned.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = apptest::kOmrelrun.string();
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order added, so the folder is already changed when
  // descriptor 2, stderr, is redirected.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // With WNOHANG, waitpid gives 0 while the child still runs; any other result ends the loop with
  // the status filled in for an ended child.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait after the kill reaps the child, so no zombie is left behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal has no exit code and is reported as -1 too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundRunTest, ChannelPlaysTheToneAtHalfVolume) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SoundGame", "RunGameSound")));
  // 0.3 s of a 440 Hz tone, amplitude 12000.
  const std::vector<int16_t> tone = omrtest::SinePcm(2, 44100, 13230, 440.0, 12000.0);
  omrtest::ZpkWriter archive;
  // The member carries the extension, while the script asks for plain "se01".
  archive.Add("se01.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(omrtest::PcmBytes(tone))));
  ASSERT_TRUE(archive.Save(game.Path() / "codeSound.zpk"));

  ProgramWriter w;
  const int lib = w.AddLibrary("NembSoundEngine");
  // Declared in the library's order up to the last function used.
  const std::vector<std::pair<const char*, std::pair<int, std::vector<int>>>> functions = {
      {"SetPlayInBackground", {VMT_VOID, {VMT_BOOL}}},
      {"GetFreeSetNumber", {VMT_INT, {VMT_INT, VMT_INT}}},
      {"IsSetInUse", {VMT_INT, {VMT_INT}}},
      {"SetSetOptions", {VMT_BOOL, {VMT_INT, VMT_INT, VMT_BOOL}}},
      {"PlaySetSound", {VMT_BOOL, {VMT_INT, VMT_STRING}}},
      {"ReleaseSet", {VMT_BOOL, {VMT_INT}}},
      {"IsAnySetPlaying", {VMT_BOOL, {}}},
      {"GetFreeChannelNumber", {VMT_INT, {VMT_INT, VMT_INT}}},
      {"IsChannelInUse", {VMT_BOOL, {VMT_INT}}},
      {"PrepareChannel", {VMT_BOOL, {VMT_INT, VMT_STRING, VMT_BOOL}}},
      {"ReleaseChannel", {VMT_BOOL, {VMT_INT}}},
      {"PlayChannel", {VMT_BOOL, {VMT_INT}}},
      {"StopChannel", {VMT_BOOL, {VMT_INT}}},
      {"IsChannelPlaying", {VMT_BOOL, {VMT_INT}}},
      {"SetChannelLoop", {VMT_BOOL, {VMT_INT, VMT_INT}}},
  };
  // CALLHLL names a function by its place in this list, counted from 0: PrepareChannel is 9,
  // PlayChannel 11, IsChannelPlaying 13 and SetChannelLoop 14. An entry added or removed in front
  // shifts these numbers.
  for (const auto& [name, signature] : functions)
    w.AddLibraryFunction(lib, name, signature.first, signature.second);
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {1});
  w.Emit("S_PUSH", {w.AddString("se01")});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {lib, 9});  // PrepareChannel(1, "se01", streaming)
  // The bool result is dropped to keep the script's stack balanced.
  w.Emit("POP");
  // A streaming channel loops endlessly until told otherwise: one pass here.
  w.Emit("PUSH", {1});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {lib, 14});
  w.Emit("POP");
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {lib, 11});  // PlayChannel(1)
  w.Emit("POP");
  // The script polls until the channel falls silent; leaving main right after PlayChannel would
  // end the game before the tone was written.
  w.PlaceLabel("wait");
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {lib, 13});  // IsChannelPlaying(1)
  w.Emit("JUMPZ", {Label("done")});
  w.Emit("PUSH", {10});
  w.Emit("CALLSYS", {21});  // system.Sleep(10)
  w.Emit("JUMP", {Label("wait")});
  w.PlaceLabel("done");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const std::filesystem::path capture = game.Path() / "capture.raw";
  const std::filesystem::path errors = game.Path() / "stderr.txt";
  const int code = RunWithDiskAudio(game.Path(), capture, errors);
  std::ifstream errorFile(errors);
  const std::string errorText{std::istreambuf_iterator<char>(errorFile), {}};
  ASSERT_EQ(code, 0) << errorText;
  EXPECT_EQ(errorText.find("MessageBox["), std::string::npos) << errorText;

  // The output is 16-bit stereo: the tone's peak at half amplitude, group 1 without EX keys.
  std::ifstream in(capture, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  // 44100 bytes at 4 bytes per stereo frame are 11025 frames, a little less than the tone's 13230.
  ASSERT_GE(bytes.size(), 44100u);
  int peak = 0;
  size_t loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first, and the unsigned casts stop it from spreading its sign. Bytes 90
    // E8 give 0xE890, which int16_t turns into -6000.
    const int sample = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    peak = std::max(peak, std::abs(sample));
    if (std::abs(sample) > 3000) ++loud;
  }
  EXPECT_NEAR(peak, 6000, 300);
  // A sine is above half its peak for two thirds of the time, so about 17640 of the tone's 26460
  // samples should pass 3000.
  EXPECT_GT(loud, 10000u);  // most of 0.3 s of tone, not a click
  // The group volumes were saved at the end of the run.
  bool saved = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("HOME")))
    saved |= entry.path().filename() == "Volume.sav";
  EXPECT_TRUE(saved);
}

TEST(SoundRunTest, UnreadableSoundArchiveStopsTheStartWithBothBoxes) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("BadSound", "RunGameBadSound")));
  std::ofstream(game.Path() / "codeSound.zpk", std::ios::binary) << "not an archive";
  ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "script ran");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  const std::vector<std::string> boxes = run.BoxLines();
  // Exactly two boxes also proves that the script never ran, since its own "script ran" box would
  // be a third.
  ASSERT_EQ(boxes.size(), 2u) << run.errorText;
  EXPECT_NE(boxes[0].find("codeSound.zpk 】の読み込みに失敗しました"), std::string::npos);
  EXPECT_TRUE(run.HasBox("error", "サウンドエンジンの初期化に失敗しました。")) << run.errorText;
}

}  // namespace
