// Sound sources: the archive set and its timemap tables, the debug folders and the loop probe,
// and the lookups across them.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "platform/codepage.h"
#include "sound/engine_rig.h"
#include "sound/sound_file_debug.h"
#include "support/message_capture.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace omrtest {
namespace {

// Writes the lowest byte first, as RIFF fields need: 900 (0x384) becomes 84 03 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A chunk appended to a WAV image (the RIFF size is left as it was: the probe ignores it).
std::vector<uint8_t> WithChunk(std::vector<uint8_t> wav, const char* id,
                               const std::vector<uint8_t>& body) {
  // The id must have four characters; its terminating zero is not copied. The size that follows
  // counts the body alone, without these eight header bytes.
  wav.insert(wav.end(), id, id + 4);
  PutU32(wav, uint32_t(body.size()));
  wav.insert(wav.end(), body.begin(), body.end());
  return wav;
}

// A "smpl" body whose first loop runs from start to end (bytes 44 and 48 of the body).
std::vector<uint8_t> SampleLoop(uint32_t start, uint32_t end, size_t size = 60) {
  // Start takes bytes 44 to 47 and end bytes 48 to 51, so a size below 52 makes the final resize
  // cut into the loop. The case with 48 keeps the start and loses the end.
  std::vector<uint8_t> body(44, 0);
  PutU32(body, start);
  PutU32(body, end);
  body.resize(size, 0);
  return body;
}

// Every data byte is 0x10, as only the sizes matter: 1000 stereo 16-bit frames make 4000 bytes.
// The bits must be a multiple of 8, so the 4-bit case builds its own image.
std::vector<uint8_t> Tone(int frames, int channels = 2, int bits = 16) {
  return MakeWav(
      WavSpec()
          .Format(channels, 44100, bits)
          .Pcm(std::vector<uint8_t>(size_t(frames) * size_t(channels) * size_t(bits / 8), 0x10)));
}

std::pair<int, int> Probe(const std::vector<uint8_t>& image) {
  auto read = [&](uint64_t offset, void* out, size_t n) {
    // Testing the offset first keeps the subtraction from wrapping, and comparing n with what is
    // left avoids an offset + n that could overflow.
    if (offset > image.size() || n > image.size() - offset) return false;
    std::memcpy(out, image.data() + offset, n);
    return true;
  };
  return sound::ProbeWavLoopPoints(read, image.size());
}

TEST(LoopProbe, WavCases) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    // Loop start and end in frames. Without a usable loop the whole sound is taken, 0 to its frame
    // count; {0, 0} means that no frame count could be found either.
    std::pair<int, int> expected;
  } cases[] = {
      {"no smpl: the frames", Tone(1000), {0, 1000}},
      {"mono 8-bit", Tone(300, 1, 8), {0, 300}},
      {"smpl loop", WithChunk(Tone(1000), "smpl", SampleLoop(100, 900)), {100, 900}},
      {"short smpl ignored", WithChunk(Tone(1000), "smpl", SampleLoop(100, 900, 48)), {0, 1000}},
      {"smpl cut by the end",
       [] {
         auto image = WithChunk(Tone(1000), "smpl", SampleLoop(100, 900));
         // Of the 60 body bytes 44 remain, which ends just before the loop start, while the
         // chunk's size field still says 60.
         image.resize(image.size() - 16);
         return image;
       }(),
       {0, 1000}},
      {"data before fmt", MakeWav(WavSpec().DataFirst().Pcm(std::vector<uint8_t>(400, 1))), {0, 0}},
      {"no channels",
       MakeWav(WavSpec().Format(0, 44100, 16).Pcm(std::vector<uint8_t>(400, 1))),
       {0, 0}},
      {"4 bits", MakeWav(WavSpec().Format(2, 44100, 4).Pcm(std::vector<uint8_t>(400, 1))), {0, 0}},
      {"not RIFF", std::vector<uint8_t>(64, 'x'), {0, 0}},
      {"huge chunk size", WithChunk(Tone(10), "junk", {}), {0, 10}},
  };
  // A chunk whose size field points far past the end stops the walk without a read.
  auto& huge = cases[9].image;
  // The "junk" body is empty, so the image's last four bytes are its size field. Index 9 is that
  // case's place in the list and has to follow it when cases are added before it.
  huge[huge.size() - 4] = 0xFF, huge[huge.size() - 3] = 0xFF, huge[huge.size() - 2] = 0xFF,
                     huge[huge.size() - 1] = 0xFF;
  for (const Case& c : cases) EXPECT_EQ(Probe(c.image), c.expected) << c.what;
}

// The archive set: a sound, timemap tables and a voice archive.
struct SourcesTest : ::testing::Test {
  static std::vector<uint8_t> TimeMap(
      const std::vector<std::tuple<std::string, int, int, int>>& rows) {
    std::vector<std::vector<ExValue>> cells;
    // Each row gives its cells in the order of the columns declared below: name, group, start,
    // end.
    for (auto& [name, group, start, end] : rows)
      cells.push_back({ExString(name), ExInt(group), ExInt(start), ExInt(end)});
    return WriteExBinary({{"SoundInfo", ExTable({{3, "name", false, {}},
                                                 {1, "group", false, {}},
                                                 {1, "start", false, {}},
                                                 {1, "end", false, {}}},
                                                cells)}});
  }
  EngineRig rig;
};

TEST_F(SourcesTest, ArchivesAndTimeMaps) {
  ZpkWriter sound;
  sound.Add("se01.wav", Tone(44100));  // 176400 data bytes
  // A data size field of 0xFFFFFFFF (unsigned: about 6.8 hours of 44.1 kHz stereo 16-bit).
  sound.Add("se02.wav", MakeWav(WavSpec()
                                    .Format(2, 44100, 16)
                                    .Pcm(std::vector<uint8_t>(64, 1))
                                    .DataSizeField(0xFFFFFFFFu)));
  sound.Add("timemap_a.ex", TimeMap({{"SE01", 7, 10, 20}, {"bgm02", 3, 0, 5}}));
  sound.Add("timemap_b.ex", TimeMap({{"se01", 8, 30, 40}}));
  ASSERT_TRUE(sound.Save(rig.Host() / "gameSound.zpk"));
  ZpkWriter voice;
  voice.Add("v001.wav", Tone(100));
  ASSERT_TRUE(voice.Save(rig.Host() / "gameVoice.zpk"));
  ASSERT_TRUE(rig.Start());
  CSoundFileList& files = rig.Sound().Files();
  // These two lookups cover both archives: se01 is in the sound archive and v001 in the voice
  // archive, here also asked for in capitals.
  EXPECT_TRUE(files.IsSoundExist("se01"));
  EXPECT_TRUE(files.IsSoundExist("V001"));
  EXPECT_FALSE(files.IsSoundExist("none"));
  EXPECT_EQ(files.GetSoundLength("se01"), 1000);
  // The length follows the size field and not the 64 bytes present: 4294967295 / 176400 bytes a
  // second is 24347.887 s. Read as signed, the field would be -1 and the length would be lost.
  EXPECT_EQ(files.GetSoundLength("se02"), 24347887);
  EXPECT_EQ(files.GetSoundLength("none"), 0);
  // timemap_b comes later and wins.
  EXPECT_EQ(files.GetSoundGroup("se01"), 8);
  EXPECT_EQ(files.GetLoopStart("se01"), 30);
  EXPECT_EQ(files.GetLoopEnd("se01"), 40);
  // No row: no information, and the default group.
  EXPECT_EQ(files.GetLoopStart("v001"), -1);
  // GetSoundGroupOrDefault gives 2 both for a sound without a row and for a name found nowhere, so
  // its answer does not prove that a sound exists.
  EXPECT_EQ(files.GetSoundGroupOrDefault("v001"), 2);
  EXPECT_EQ(files.GetSoundGroupOrDefault("unknown"), 2);
  std::string name = "stale";
  EXPECT_FALSE(files.GetSoundNameByNumber(5, name));
  // A failed lookup empties the caller's string instead of leaving the old text in it.
  EXPECT_EQ(name, "");
}

TEST_F(SourcesTest, UnreadableArchiveFailsTheStart) {
  rig.WriteFile("gameSound.zpk", {'b', 'a', 'd'});
  // Has to be in place before the start, since the message box comes up during it.
  MessageCapture boxes;
  EXPECT_FALSE(rig.Start());
  ASSERT_EQ(boxes.Count(), 1u);
  // The text is checked in two pieces because the path between them depends on the rig's folder.
  EXPECT_NE(boxes.LastText().find("ZPKファイル【 "), std::string::npos);
  EXPECT_NE(boxes.LastText().find("gameSound.zpk 】の読み込みに失敗しました"), std::string::npos);
}

TEST_F(SourcesTest, TimeMapsWithoutSoundInfoFailTheStart) {
  ZpkWriter sound;
  sound.Add("se01.wav", Tone(100));
  // The name and the format are those of a timemap, and only the "SoundInfo" entry is absent. That
  // alone must fail the start, although the sound beside it is fine.
  sound.Add("timemap_a.ex", WriteExBinary({{"Other", ExInt(1)}}));
  ASSERT_TRUE(sound.Save(rig.Host() / "gameSound.zpk"));
  EXPECT_FALSE(rig.Start());
}

TEST_F(SourcesTest, DebugFolders) {
  // Must be set before rig.Start(), which scans the debug folders.
  rig.m_system.m_debugMode = true;
  const std::string first = "DebugData/01_First/Sound/";
  // The two bgm files differ in length, 4410 frames against 10, so the loop end checked below
  // tells which one was kept.
  rig.WriteFile(first + "a/bgm.ogg", EncodeOgg(2, 44100, SinePcm(2, 44100, 4410, 440.0)));
  rig.WriteFile(first + "b/bgm.wav", Tone(10));
  // The group comes from the digits that begin the first folder under Sound, here 12, even though
  // the file lies one folder deeper. The capital extension must not hide the file.
  rig.WriteFile(first + "12_bgm/x/Track.WAV", Tone(500));
  // Two numbers are at work: folder 3 gives the group, and the 07 that begins the file name is the
  // number the name lookup uses.
  rig.WriteFile(first + "3/07_se.wav", WithChunk(Tone(1000), "smpl", SampleLoop(5, 6)));
  // With no folder under Sound there is no group number, so GetSoundGroup gives -1 and the variant
  // with a default gives 2.
  rig.WriteFile(first + "loose.wav", Tone(10));
  rig.WriteFile("DebugData/02_Last/Sound/last.wav", Tone(20));
  rig.WriteFile("DebugData/02_Last/Sound/track.wav", Tone(30));  // 01_First has it already
  DebugCapture debug;
  ASSERT_TRUE(rig.Start());
  EXPECT_NE(debug.Text().find("デバッグサウンドフォルダ内で重複が発生しています【bgm】\n"),
            std::string::npos);
  CSoundFileList& files = rig.Sound().Files();
  // a\bgm.ogg came first in listing order: it stays.
  EXPECT_EQ(files.GetLoopStart("bgm"), 0);
  EXPECT_EQ(files.GetLoopEnd("bgm"), 4410);
  EXPECT_EQ(files.GetSoundGroup("track"), 12);
  // 500 frames means the file of 01_First; the one of 02_Last would give 30.
  EXPECT_EQ(files.GetLoopEnd("track"), 500);
  EXPECT_EQ(files.GetSoundGroup("07_se"), 3);
  EXPECT_EQ(files.GetLoopStart("07_se"), 5);
  EXPECT_EQ(files.GetLoopEnd("07_se"), 6);
  EXPECT_EQ(files.GetSoundGroup("loose"), -1);
  EXPECT_EQ(files.GetSoundGroupOrDefault("loose"), 2);
  EXPECT_EQ(files.GetLoopEnd("last"), 20);
  EXPECT_TRUE(files.IsSoundExist("LAST"));
  std::string name;
  // The 07 of the file name is matched as the number 7, leading zero ignored, while the name
  // returned keeps it.
  EXPECT_TRUE(files.GetSoundNameByNumber(7, name));
  EXPECT_EQ(name, "07_se");
  // Data: the first folder before the last.
  IMemory* data = files.FindSoundData("Track");
  ASSERT_NE(data, nullptr);
  // The sizes differ between the two track files, 2000 data bytes against 120, so this shows that
  // the data and the loop information come from the same folder.
  EXPECT_EQ(data->GetSize(), int(Tone(500).size()));
  // FindSoundData hands the caller a reference, which has to be released here.
  data->Release();
}

}  // namespace
}  // namespace omrtest
