// Tests of the particle-effect text reader: texts written in GBK by the test writer, messages
// caught from the error queue.
#include <gtest/gtest.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine3d/render/particles/key_editing.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/codepage.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/error_queue_drain.h"

// POSIX leaves it to the program to declare this; the code page test copies it to build the
// child's environment.
extern char** environ;

namespace {

using murlengine::CEmitter;
using murlengine::CParticleEffect;
using omrtest::EffectText;

// Faults inside an object end with this line, after a more specific message where the reader has
// one.
constexpr const char* kObjectFailed = "オブジェクトの読み込みに失敗しました\n";

// Holds one effect that a test may load several times, since each load starts afresh. Reported()
// hands over the messages gathered since it was last asked, which lets the table tests check it
// case by case.
class EffectReaderTest : public omrtest::ErrorQueueTest {
 protected:
  // The effect is reference counted, so the fixture gives up its reference instead of deleting the
  // object.
  ~EffectReaderTest() override { m_effect->Release(); }

  bool Load(const std::string& bytes) {
    return m_effect->LoadText(bytes.data(), bytes.size(), nullptr);
  }
  bool Load(const EffectText& text) { return Load(text.Bytes()); }
  // One object named "o" with the entries.
  bool LoadObject(const std::vector<std::string>& entries) {
    return Load(EffectText().Object("o", entries));
  }
  CEmitter& Emitter(int32_t i = 0) {
    CEmitter* emitter = m_effect->GetEmitter(i);
    // ASSERT macros return void and cannot be used in a function that returns a reference. The
    // exception ends the test as a failure before a null pointer is dereferenced.
    if (!emitter) throw std::runtime_error("no such emitter");
    return *emitter;
  }

  CParticleEffect* m_effect = new CParticleEffect("fx", "");
};

TEST_F(EffectReaderTest, BlankTextsLoadEmptyAndCountARevision) {
  // The texts cover no bytes at all, whitespace alone, and both comment styles.
  for (const char* text : {"", " \r\n\t", "// only a comment\n; and another\n"}) {
    const int32_t revision = m_effect->GetRevision();
    EXPECT_TRUE(Load(std::string(text))) << text;
    EXPECT_EQ(m_effect->GetRevision(), revision + 1) << text;
    EXPECT_EQ(m_effect->GetEmitterCount(), 0u) << text;
    // Starting from 0 shows that GetLoopFrames writes -1 to both even when it answers false.
    int start = 0, end = 0;
    EXPECT_FALSE(m_effect->GetLoopFrames(start, end)) << text;
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
  }
  EXPECT_EQ(Reported(), "");
}

TEST_F(EffectReaderTest, LoopFramesAnswerOnlyWhenBothAreSet) {
  int start = 0, end = 0;
  // With the start alone set, the 5 is not handed out: both outputs are -1.
  ASSERT_TRUE(Load(EffectText().LoopStart(5)));
  EXPECT_FALSE(m_effect->GetLoopFrames(start, end));
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  // The end comes before the start here, so the order of the two lines in the text does not
  // matter.
  ASSERT_TRUE(Load(EffectText().LoopEnd(60).LoopStart(5)));
  EXPECT_TRUE(m_effect->GetLoopFrames(start, end));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 60);
}

// Every fault stops the load with exactly its messages; a '%' in a token is shown as it is.
TEST_F(EffectReaderTest, FaultsFailWithTheirMessages) {
  struct Case {
    std::string text;
    std::string messages;
  };
  // Returns the text as UTF-8, because the loop below passes it through Line and Load, which
  // encode it once.
  const auto object = [](const std::string& entry) {
    return EffectText().Object("o", {entry}).Utf8();
  };
  // The cases cover wrong value types, a missing second number after a comma, unknown words, a
  // missing '=' and a missing closing brace. The rotation item {0, 1, 2, 3} fails for lack of a
  // further comma, although a position item may stop after frame and point. The token 50%s%n must
  // reach the message as data: used as a format string it would read arguments that do not exist.
  const Case cases[] = {
      {"ループ開始フレーム = 1.5", "ループ開始フレームの読み込みに失敗しました\n"},
      {"ループ終了フレーム 5",
       "トークン【 = 】がありません\nループ終了フレームの読み込みに失敗しました\n"},
      {object("個数 = 1.5"), kObjectFailed},
      {object("速度 = 1,"), kObjectFailed},
      {object("ターゲット名 = Hero"), kObjectFailed},
      {object("停止フレーム = a"), kObjectFailed},
      {object("フレーム参照 = 何か"), kObjectFailed},
      {object("回転リスト = {0, 1, 2, 3}"),
       std::string("トークン【 , 】がありません\n") + kObjectFailed},
      {object("種類 = 何か"),
       std::string("解析不能な種類【 何か 】が現れました\n") + kObjectFailed},
      {object("移動タイプ = 何か"),
       std::string("解析不能な移動タイプ【 何か 】が現れました\n") + kObjectFailed},
      {object("生成位置タイプ = 何か"),
       std::string("解析不能な生成位置タイプ【 何か 】が現れました\n") + kObjectFailed},
      {object("尺寸リスト = {0, 1, 何か}"),
       std::string("解析不能な補間タイプ【 何か 】が現れました\n") + kObjectFailed},
      {object("ブレンドタイプ = 何か"),
       std::string("解釈不能なブレンドタイプ【 何か 】です\n") + kObjectFailed},
      {object("無い = 1"),
       std::string("解析不能なオブジェクトトークン【 無い 】が現れました\n") + kObjectFailed},
      {object("速度 1"), std::string("トークン【 = 】がありません\n") + kObjectFailed},
      {"オブジェクト o = {\r\n速度 = 2\r\n", kObjectFailed},
      {"オブジェクト o {", std::string("トークン【 = 】がありません\n") + kObjectFailed},
      {"\"50%s%n\"", "解析不能な先頭トークン【 50%s%n 】が現れました\n"},
      {"@", "トークン取得エラー\n"},
  };
  for (const Case& c : cases) {
    // The revision is taken anew for each case, as the effect is shared; a failed load must leave
    // it unchanged.
    const int32_t revision = m_effect->GetRevision();
    EXPECT_FALSE(Load(EffectText().Line(c.text))) << c.text;
    EXPECT_EQ(Reported(), c.messages) << c.text;
    EXPECT_EQ(m_effect->GetRevision(), revision) << c.text;
  }
}

TEST_F(EffectReaderTest, AFailedLoadKeepsWhatWasReadBefore) {
  // The bad count stops the load inside "b", so "a" and the loop frames before it stay, while
  // neither "b" nor "c" becomes an emitter.
  EXPECT_FALSE(Load(EffectText()
                        .LoopStart(3)
                        .LoopEnd(9)
                        .Object("a", {})
                        .Object("b", {"個数 = x"})
                        .Object("c", {})));
  EXPECT_EQ(m_effect->GetEmitterCount(), 1u);
  EXPECT_EQ(Emitter(0).m_name, "a");
  int start = 0, end = 0;
  EXPECT_TRUE(m_effect->GetLoopFrames(start, end));
  // The next load starts from nothing.
  EXPECT_TRUE(Load(EffectText().Object("d", {})));
  // One emitter, not two: "a" from the failed load is gone, and so are its loop frames.
  EXPECT_EQ(m_effect->GetEmitterCount(), 1u);
  EXPECT_FALSE(m_effect->GetLoopFrames(start, end));
}

TEST_F(EffectReaderTest, NamesAndEmptyBraces) {
  // A name may be a word, a number or a quoted string, whose quotes are dropped.
  ASSERT_TRUE(Load(EffectText().Object("Spark", {}).Object("42", {}).Object("\"two words\"", {})));
  ASSERT_EQ(m_effect->GetEmitterCount(), 3u);
  EXPECT_EQ(Emitter(0).m_name, "Spark");
  EXPECT_EQ(Emitter(1).m_name, "42");
  EXPECT_EQ(Emitter(2).m_name, "two words");
  // An object with empty braces shows the defaults, which later tests rely on: posture 1, start
  // size 1 and a damage list of two zeros.
  const CEmitter& e = Emitter(0);
  EXPECT_EQ(e.m_count, 1);
  EXPECT_EQ(e.m_postureType, 1);
  EXPECT_EQ(e.m_blendType, 1);
  EXPECT_EQ(e.Details().m_startSize.value, 1.0f);
  EXPECT_EQ(e.Details().m_moveCurve.value, 1.0f);
  EXPECT_EQ(e.m_textureAnimeFrames, 1.0f);
  EXPECT_TRUE(e.m_softFogEdge);
  EXPECT_TRUE(e.m_visible);
  EXPECT_EQ(e.Details().m_damageList, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(e.m_frameRefTarget[0], 0);
  EXPECT_EQ(e.Details().m_revolveAngleZ, (std::array<float, 2>{0, 0}));
  EXPECT_TRUE(e.Keys().m_positionKeys.empty());
  // The 32 texture slots exist from the start, each with an empty name.
  ASSERT_EQ(e.m_textureFrames.size(), 32u);
  for (size_t i = 0; i < e.m_textureFrames.size(); ++i) EXPECT_EQ(e.m_textureFrames[i], "");
}

TEST_F(EffectReaderTest, EveryValueFormFillsItsSetting) {
  // The entries come from a shared helper, so a change there must be matched by the values
  // expected below.
  ASSERT_TRUE(Load(EffectText().Object("o", omrtest::FullObjectEntries())));
  EXPECT_EQ(Reported(), "");
  const CEmitter& e = Emitter();
  EXPECT_EQ(e.m_kind, 1);
  EXPECT_EQ(e.m_moveType, 1);
  EXPECT_EQ(e.m_spawnPosType, 1);
  EXPECT_EQ(e.m_spawnDistance, 2.5f);
  ASSERT_EQ(e.Keys().m_positionKeys.size(), 3u);
  const auto& p = e.Keys().m_positionKeys;
  // The item gives no interpolation word, so mode 1 is the default and the two extra values stay
  // 0.
  EXPECT_EQ(p[0].mode, 1);  // frame and point only
  EXPECT_EQ(p[0].value.z, 3.0f);
  EXPECT_EQ(p[0].value.auxA, 0.0f);
  EXPECT_EQ(p[1].frame, 10);
  EXPECT_EQ(p[1].mode, 0);
  EXPECT_EQ(p[2].mode, 2);
  EXPECT_EQ(p[2].value.auxA, 0.5f);
  EXPECT_EQ(p[2].value.auxB, -0.5f);
  ASSERT_EQ(e.Keys().m_sizeKeys.size(), 2u);
  EXPECT_EQ(e.Keys().m_sizeKeys[0].mode, 1);
  EXPECT_EQ(e.Keys().m_sizeKeys[1].value.value, 2.0f);
  ASSERT_EQ(e.Keys().m_sizeXKeys.size(), 1u);
  EXPECT_EQ(e.Keys().m_sizeXKeys[0].mode, 0);
  ASSERT_EQ(e.Keys().m_rotateKeys.size(), 1u);
  EXPECT_EQ(e.Keys().m_rotateKeys[0].value.z, 180.0f);
  EXPECT_EQ(e.Keys().m_rotateKeys[0].mode, 2);
  ASSERT_EQ(e.Keys().m_alphaKeys.size(), 2u);
  EXPECT_EQ(e.Keys().m_alphaKeys[1].value.alpha, 1.0f);
  ASSERT_EQ(e.Keys().m_mulColorKeys.size(), 1u);
  EXPECT_EQ(e.Keys().m_mulColorKeys[0].value.b, 0.25f);
  EXPECT_EQ(e.Keys().m_mulColorKeys[0].value.a, 1.0f);
  ASSERT_EQ(e.Keys().m_addColorKeys.size(), 1u);
  EXPECT_EQ(e.Keys().m_addColorKeys[0].value.r, 0.1f);
  EXPECT_EQ(e.Keys().m_addColorKeys[0].value.a, 0.0f);
  EXPECT_EQ(e.Keys().m_addColorKeys[0].mark, -1);
  EXPECT_EQ(e.Details().m_startSize.range, 0.5f);
  EXPECT_EQ(e.Details().m_endSizeY.value, 3.0f);
  EXPECT_EQ(e.Details().m_endSizeY.range, 0.0f);
  EXPECT_EQ(e.Details().m_offsetZ.value, -1.0f);
  EXPECT_EQ(e.Details().m_offsetZ.range, 2.0f);
  EXPECT_EQ(e.GetTextureName(0), "spark");
  EXPECT_EQ(e.GetTextureName(1), "");
  EXPECT_EQ(e.m_blendType, 3);
  EXPECT_EQ(e.Details().m_polygonName, "Model\\Rock");
  EXPECT_EQ(e.m_frameRefType, 1);
  EXPECT_EQ(e.m_frameRefTarget[0], 4);
  EXPECT_EQ(e.m_count, 12);
  EXPECT_FLOAT_EQ(e.Details().m_alphaFadeInFrames.value, 30.0f);
  EXPECT_FLOAT_EQ(e.m_textureAnimeFrames, 15.0f);
  EXPECT_EQ(e.Details().m_startRotateX.value, 10.0f);
  EXPECT_EQ(e.Details().m_endRotateX.value, 20.0f);
  EXPECT_EQ(e.Details().m_revolveDistanceZ, (std::array<float, 2>{1.5f, 2.5f}));
  EXPECT_EQ(e.m_childFrames, 40);
  EXPECT_EQ(e.Details().m_speed.value, 3.0f);  // an integer where a float is wanted
  EXPECT_EQ(e.Details().m_moveCurve.range, 0.25f);
  EXPECT_TRUE(e.m_freeFall);
  EXPECT_EQ(e.m_mass, 2.0f);
  EXPECT_EQ(e.m_directionType, 4);
  EXPECT_EQ(e.m_direction.y, 1.0f);
  EXPECT_EQ(e.m_postureType, 3);
  EXPECT_EQ(e.Details().m_targetName, "Hero");
  EXPECT_EQ(e.m_emitterLinkType, 2);
  EXPECT_EQ(e.Details().m_damageList, (std::vector<int32_t>{5, 6, 7}));
  EXPECT_FALSE(e.m_softFogEdge);
  EXPECT_EQ(e.m_randomSeed, 1234);
  EXPECT_TRUE(e.m_visible);
  EXPECT_FALSE(e.m_showGizmo);
  EXPECT_FALSE(e.m_showPath);
}

TEST_F(EffectReaderTest, ListsAppendInFileOrderAndEndAtTheNextKey) {
  ASSERT_TRUE(
      LoadObject({"位置 = " + omrtest::PositionItem(50, 1, 2, 3),
                  "位置リスト = " + omrtest::PositionItem(10, 4, 5, 6), "受伤 = 9", "個数 = 3"}));
  const CEmitter& e = Emitter();
  // Both the single and the list spelling feed the same key list. Keys stay in file order, frame
  // 50 before frame 10, and are not sorted by frame.
  ASSERT_EQ(e.Keys().m_positionKeys.size(), 2u);
  EXPECT_EQ(e.Keys().m_positionKeys[0].frame, 50);
  EXPECT_EQ(e.Keys().m_positionKeys[1].frame, 10);
  // The first value given replaces the default {0, 0} instead of being appended to it, and the
  // list ends where the next key begins.
  EXPECT_EQ(e.Details().m_damageList, (std::vector<int32_t>{9}));
  EXPECT_EQ(e.m_count, 3);
}

TEST_F(EffectReaderTest, MillisecondsBecomeFramesIn32BitArithmetic) {
  struct Case {
    const char* entry;
    // A member pointer lets the table name the field that each entry should fill.
    float CEmitter::*target;
    float frames;
  };
  // 100,000,000 x 30 wraps to -1,294,967,296 in 32 bits, (2^31 - 1) x 30 to -30.
  const Case cases[] = {
      {"テクスチャアニメ時間 = 500", &CEmitter::m_textureAnimeFrames, 15.0f},
      {"テクスチャアニメ時間 = 100000000", &CEmitter::m_textureAnimeFrames,
       float(-1294967296) * 0.001f},
      {"テクスチャアニメ時間 = 2147483647", &CEmitter::m_textureAnimeFrames, -30 * 0.001f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadObject({c.entry})) << c.entry;
    EXPECT_FLOAT_EQ(Emitter().*c.target, c.frames) << c.entry;
  }
  // The first entry sets value 1 and range 4. The time entry then replaces the value alone: 1000 x
  // 30 x 0.001 = 30.
  ASSERT_TRUE(
      LoadObject({"アルファフェードアウトフレーム = 1, 4", "アルファフェードアウト時間 = 1000"}));
  EXPECT_FLOAT_EQ(Emitter().Details().m_alphaFadeOutFrames.value, 30.0f);
  EXPECT_EQ(Emitter().Details().m_alphaFadeOutFrames.range, 4.0f);  // left as it was
}

// Direction and posture words outside their tables are reported and loading goes on.
TEST_F(EffectReaderTest, PostureAndDirectionWords) {
  struct Case {
    const char* entry;
    int32_t CEmitter::*target;
    int32_t value;
    const char* message;
  };
  // A digit is not stored as it stands: "0" gives posture 1 and "1" gives 2. The unknown "2"
  // leaves the default 1, and its message speaks of a direction type even though the entry is a
  // posture.
  const Case cases[] = {
      {"姿勢タイプ = 0", &CEmitter::m_postureType, 1, ""},
      {"姿勢タイプ = 1", &CEmitter::m_postureType, 2, ""},
      {"姿勢タイプ = 没有", &CEmitter::m_postureType, 0, ""},
      {"姿勢タイプ = 飛行＆エミッタ移動方向", &CEmitter::m_postureType, 5, ""},
      {"姿勢タイプ = 2", &CEmitter::m_postureType, 1, "解釈不能な方向タイプ【 2 】です\n"},
      {"方向タイプ = 生成方向", &CEmitter::m_directionType, 6, ""},
      {"方向タイプ = 上", &CEmitter::m_directionType, 0, "解釈不能な方向タイプ【 上 】です\n"},
  };
  for (const Case& c : cases) {
    // The count follows the word under test, so reading 7 proves that the load went on after an
    // unknown word.
    EXPECT_TRUE(LoadObject({c.entry, "個数 = 7"})) << c.entry;
    EXPECT_EQ(Emitter().*c.target, c.value) << c.entry;
    EXPECT_EQ(Emitter().m_count, 7) << c.entry;
    EXPECT_EQ(Reported(), c.message) << c.entry;
  }
}

// A token as long as a token may be makes a message past the limit: it is cut on a character
// boundary, never inside a two-byte character.
TEST_F(EffectReaderTest, OverlongMessagesAreCutBetweenCharacters) {
  std::string token = "\"a";
  // In GBK each of these characters takes two bytes, so the token is 1 + 2 x 8190 = 16,381 bytes,
  // or 16,383 with its quotes.
  for (int i = 0; i < 8190; ++i) token += "中";
  token += "\"";
  EXPECT_FALSE(Load(EffectText().Line(token)));
  const std::string shown = Reported();
  EXPECT_EQ(shown.rfind("解析不能な先頭トークン【 a中中", 0), 0u);
  // These bytes are U+FFFD, the replacement character that decoding half a character would leave.
  EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos);
  // The closing words are missing, which proves that the message really was cut.
  EXPECT_EQ(shown.find("】が現れました"), std::string::npos);
}

TEST_F(EffectReaderTest, WordsInAnotherCodePageDoNotMatch) {
  const EffectText text = EffectText().LoopStart(1).Object("o", {"個数 = 2"});
  // The reader compares keywords as GBK bytes, so the first word in CP932 bytes is already unknown
  // and the load stops before the object.
  EXPECT_FALSE(Load(text.Bytes("CP932")));
  EXPECT_EQ(Reported().rfind("解析不能な先頭トークン【 ", 0), 0u);
  EXPECT_EQ(m_effect->GetEmitterCount(), 0u);
}

// The child run below sets this, so the CP932 check runs only there.
constexpr const char* kChildFlag = "OMR_EFFECT_CP932_CHILD";

// The code page is fixed at first use, so the check runs in a fresh process of this program.
// The bytes of the heap in use (glibc; 0 where the allocator does not tell, as under a
// sanitizer, which then checks nothing here).
size_t HeapInUse() {
  // uordblks counts the blocks in use within the arena and hblkhd those mapped on their own. Large
  // arrays usually land in the second, so both are needed.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

size_t Grown(size_t before) {
  // The heap may have shrunk since the first reading, and an unsigned subtraction would then wrap
  // to a huge number: 60 after 100 gives 0 here.
  const size_t now = HeapInUse();
  return now > before ? now - before : 0;
}

/* An emitter that writes no key and no detail pays for neither: a text of many empty emitters is
   held in a few times its size. Reading every emitter as the views and the script library do,
   and the key edits that change nothing in an empty list, make nothing either. */
TEST_F(EffectReaderTest, EmptyEmittersCostInProportionToTheirText) {
  constexpr int32_t kEmitters = 100000;
  const std::string text = omrtest::EmptyEmittersText(kEmitters);
  // Measured once the text exists, so its own memory does not count towards the growth.
  const size_t before = HeapInUse();
  ASSERT_TRUE(Load(text));
  ASSERT_EQ(m_effect->GetEmitterCount(), size_t(kEmitters));
  EXPECT_LE(Grown(before), 10 * text.size());

  struct EmptyListEdit {
    int32_t code;
    bool result;
  };
  // Position remove, frame, mode and mark; size frame; rotation mode; colour addition remove.
  constexpr EmptyListEdit kEdits[] = {{57, true},  {49, false}, {50, true}, {58, false},
                                      {60, false}, {79, true},  {106, true}};
  // A new baseline after the load, so that the second limit covers just the reads and edits below.
  const size_t loaded = HeapInUse();
  float sum = 0.0f;
  for (int32_t i = 0; i < kEmitters; ++i) {
    CEmitter& e = Emitter(i);
    int32_t first = 0, last = 0;
    e.GetFrameRange(first, last);
    // Each emitter adds 0 for position, 0 for alpha keys, 1 for the start size and 2 for the
    // default damage list, 3 in total. Summing also makes the reads count for something.
    sum += e.GetPosition(float(i)).x + float(e.Keys().m_alphaKeys.size()) +
           e.Details().m_startSize.value + float(e.Details().m_damageList.size());
    // Edits of empty lists answer as they would with the lists made.
    for (const EmptyListEdit& edit : kEdits) {
      const murlengine::KeyPropertyResult r = murlengine::SetEmitterKeyProperty(e, edit.code, 0, 0);
      // Failures are recorded only on a mismatch, as the loops make 7 x 100,000 = 700,000 edits.
      if (!r.handled || r.result != edit.result) ADD_FAILURE() << "code " << edit.code;
    }
  }
  // The sum reaches 300,000 in whole steps, far below 2^24, so float holds it exactly and
  // EXPECT_EQ is sound.
  EXPECT_EQ(sum, float(kEmitters) * 3.0f);
  // 65,536 bytes over 100,000 emitters is less than one byte each, so making even a small block
  // per emitter would break the limit.
  EXPECT_LE(Grown(loaded), size_t(64 * 1024));
}

TEST(EffectReaderCodePage, GbkTextLoadsUnderAnotherSystemCodePage) {
  // Keeps a child process from starting children of its own.
  if (std::getenv(kChildFlag)) GTEST_SKIP();
  std::string self(4096, '\0');
  // readlink writes no terminator and returns the length, so the string is cut to that length
  // below.
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(size_t(n));
  std::vector<std::string> env;
  // Drops an inherited code page setting, as two entries of one name would leave it open which one
  // counts. The 18 is the length of the prefix with its '='.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "OMRELRUN_CODEPAGE=", 18) != 0) env.emplace_back(*e);
  env.emplace_back("OMRELRUN_CODEPAGE=CP932");
  // Without this flag the child test would skip itself, and a skipped run still exits with 0.
  env.emplace_back(std::string(kChildFlag) + "=1");
  std::vector<char*> envp;
  // The pointers refer to the strings inside env, so env must not change from here until the child
  // is started.
  for (auto& s : env) envp.push_back(s.data());
  // posix_spawn finds the end of the environment by this null, as it does for argv.
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=EffectReaderCodePageChild.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns an error number directly instead of setting errno, so 0 means that the
  // child was started.
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has meaning only after a normal exit; a child killed by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the CP932 child run failed (see its output above)";
}

TEST(EffectReaderCodePageChild, GbkWordsMatch) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only in the child process";
  // Confirms that the environment setting took effect; under a GBK system code page the rest would
  // prove nothing.
  ASSERT_STREQ(platform::SystemCodePageName(), "CP932");
  // Bytes() without an argument gives GBK, so the text and the system code page differ on purpose.
  const std::string text = EffectText()
                               .LoopStart(2)
                               .LoopEnd(8)
                               .Object("o", {"受伤 = 4", "姿勢タイプ = 移動方向"})
                               .Bytes();
  CParticleEffect* effect = new CParticleEffect("fx", "");
  EXPECT_TRUE(effect->LoadText(text.data(), text.size(), nullptr));
  ASSERT_EQ(effect->GetEmitterCount(), 1u);
  EXPECT_EQ(effect->GetEmitter(0)->Details().m_damageList, (std::vector<int32_t>{4}));
  EXPECT_EQ(effect->GetEmitter(0)->m_postureType, 2);
  // This test has no fixture, so it gives up its own reference.
  effect->Release();
}

}  // namespace
