// Tests of the particle-effect writer: the fixed layout byte for byte (expected texts built here
// block by block in UTF-8 and converted to GBK), refused values that leave the file as it was,
// and round trips through the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/render/particles/particle_effect.h"
#include "platform/file_image.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/temp_home.h"

namespace {

using murlengine::CEmitter;
using murlengine::CParticleEffect;
using omrtest::ConvertUtf8;
using omrtest::EffectText;

/* ===== the expected layout, in UTF-8 ===== */

std::string Num(double v) {
  // "%f" gives six decimals, so 1 becomes "1.000000". The largest float has 39 digits before the
  // point, 47 characters with sign and decimals, so 64 bytes are enough for float-sized values.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", v);
  return buffer;
}
// Opens an entry whose value stands on the lines below; the caller adds those lines and their
// closing line breaks.
std::string Head(const std::string& key) { return "\t" + key + " =\r\n"; }
// A pair keeps its value on the key's line and is followed by an empty line. The line breaks
// count, because the layout test compares the whole file byte for byte.
std::string IntPair(const std::string& key, int v) {
  return "\t" + key + " = " + std::to_string(v) + "\r\n\r\n";
}
std::string FloatPair(const std::string& key, double v) {
  return "\t" + key + " = " + Num(v) + "\r\n\r\n";
}
// The value comes first and its random range second, so a default size reads "1.000000, 0.000000".
std::string ParamPair(const std::string& key, double v, double r) {
  return "\t" + key + " = " + Num(v) + ", " + Num(r) + "\r\n\r\n";
}
std::string WordBlock(const std::string& key, const std::string& word) {
  return Head(key) + "\t\t" + word + "\r\n\r\n";
}
// Same as WordBlock but without the empty line after the word. The layout uses both forms, so
// swapping the helpers changes the expected bytes.
std::string ShortWordBlock(const std::string& key, const std::string& word) {
  return Head(key) + "\t\t" + word + "\r\n";
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  // The separator goes in front of each line but the first, so the last line gets neither comma
  // nor line break and the caller has to end the list. An empty vector gives an empty string.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? ",\r\n" : "") + lines[i];
  return out;
}
// One number per line, closed by a single line break, so the next key follows without an empty
// line.
std::string FloatColumn(const std::string& key, const std::vector<double>& values) {
  std::vector<std::string> lines;
  for (double v : values) lines.push_back("\t\t" + Num(v));
  return Head(key) + Joined(lines) + "\r\n";
}

// A default emitter as the layout writes it.
std::string DefaultObject(const std::string& name) {
  // The name goes between the quotes unescaped. The blocks below are appended in file order, so
  // they cannot be regrouped by kind without breaking the comparison.
  std::string t = "オブジェクト \"" + name + "\" = {\r\n";
  t += WordBlock("種類", "ビルボード") + WordBlock("移動タイプ", "直線") +
       WordBlock("生成位置タイプ", "標準") + FloatPair("生成距離", 0);
  // A default emitter gets one position row at frame 0. The mode word stands between the third and
  // the fourth float, not at the end of the row as in the alpha and colour lists.
  t += Head("位置リスト") + "\t\t{ 0, " + Num(0) + ", " + Num(0) + ", " + Num(0) + ", 線形, " +
       Num(0) + ", " + Num(0) + " }\r\n\r\n";
  for (const char* key :
       {"開始尺寸", "終了尺寸", "開始Ｘ尺寸", "終了Ｘ尺寸", "開始Ｙ尺寸", "終了Ｙ尺寸"})
    t += ParamPair(key, 1, 0);
  for (const char* key : {"オフセットＸ", "オフセットＹ", "オフセットＺ"})
    t += ParamPair(key, 0, 0);
  // All 32 texture entries are written even when empty, each as a pair of quotes on its own line.
  // This list ends with one line break, while the polygon entry below is followed by an empty
  // line.
  t += Head("テクスチャ") + Joined(std::vector<std::string>(32, "\t\t\"\"")) + "\r\n";
  t += WordBlock("ブレンドタイプ", "加算") + FloatPair("テクスチャアニメフレーム", 1);
  t += Head("ポリゴン") + "\t\t\"\"\r\n\r\n";
  t += Head("フレーム参照") + "\t\t效果\r\n\r\n";
  t += IntPair("個数", 1) + ParamPair("アルファフェードインフレーム", 0, 0) +
       ParamPair("アルファフェードアウトフレーム", 0, 0);
  // Each of the six revolution columns holds two floats, so a default one is two rows of
  // "0.000000" with a comma after the first.
  for (const char* key : {"Ｘ軸公転角度", "Ｙ軸公転角度", "Ｚ軸公転角度", "Ｘ軸公転距離",
                          "Ｙ軸公転距離", "Ｚ軸公転距離"})
    t += FloatColumn(key, {0, 0});
  t += IntPair("子フレーム", 0);
  t += ParamPair("速度", 0, 0) + ParamPair("加速度", 0, 0) + ParamPair("移動距離", 0, 0) +
       ParamPair("移動カーブ", 1, 0);
  // The free-fall flag is written as a number, 0 for false, in the same form as the counts.
  t += IntPair("自由落下", 0) + FloatPair("質量", 0) + FloatPair("空気抵抗係数", 0);
  for (const char* key : {"開始Ｘ回転角度", "終了Ｘ回転角度", "開始Ｙ回転角度", "終了Ｙ回転角度",
                          "開始Ｚ回転角度", "終了Ｚ回転角度"})
    t += ParamPair(key, 0, 0);
  t += ShortWordBlock("姿勢タイプ", "カメラ");
  // The target name stays on the key's own line, in quotes and with no empty line after it, a form
  // that none of the helpers above produces.
  t += "\tターゲット名 = \"\"\r\n";
  t += Head("エミッタ連動タイプ") + "\t\t0\r\n";
  t += ShortWordBlock("方向タイプ", "ランダム");
  t += Head("方向") + "\t\t" + Num(0) + ", " + Num(0) + ", " + Num(0) + "\r\n";
  t += FloatPair("方向角度", 0);
  t += Head("受伤") + "\t\t0,\r\n\t\t0\r\n";
  t += IntPair("ソフトフォグエッジ", 1) + IntPair("乱数の種", 0);
  return t + "}\r\n\r\n";
}

/* ===== comparing emitters ===== */

void ExpectParam(const murlengine::CParamWithRandRange& a, const murlengine::CParamWithRandRange& b,
                 const char* what) {
  // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place. A NaN fails even
  // against another NaN.
  EXPECT_FLOAT_EQ(a.value, b.value) << what;
  EXPECT_FLOAT_EQ(a.range, b.range) << what;
}

// The components function turns a key's value into a list of floats, so one template serves value
// types with different members. A member left out of that list is not compared.
template <class T, class Components>
void ExpectKeys(const std::vector<murlengine::CFrameKey<T>>& a,
                const std::vector<murlengine::CFrameKey<T>>& b, Components components,
                const char* what) {
  // A failed ASSERT leaves this helper but not the test that called it: the loop below cannot run
  // past the shorter list, and the caller still compares its other members.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].frame, b[i].frame) << what << " " << i;
    EXPECT_EQ(a[i].mode, b[i].mode) << what << " " << i;
    // Both lists come from the same function, so the length of the first one also bounds the
    // second.
    const std::vector<float> ca = components(a[i].value), cb = components(b[i].value);
    for (size_t c = 0; c < ca.size(); ++c) EXPECT_FLOAT_EQ(ca[c], cb[c]) << what << " " << i;
  }
}

template <class List>
void ExpectFloats(const List& a, const List& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_FLOAT_EQ(a[i], b[i]) << what << " " << i;
}

// Every member the file holds; the texture frames only by entry 0 and the view flags not at all.
void ExpectSameSettings(const CEmitter& a, const CEmitter& b) {
  EXPECT_EQ(a.m_name, b.m_name);
  EXPECT_EQ(a.m_kind, b.m_kind);
  EXPECT_EQ(a.m_moveType, b.m_moveType);
  EXPECT_EQ(a.m_spawnPosType, b.m_spawnPosType);
  EXPECT_FLOAT_EQ(a.m_spawnDistance, b.m_spawnDistance);
  EXPECT_EQ(a.m_count, b.m_count);
  EXPECT_EQ(a.m_childFrames, b.m_childFrames);
  ExpectParam(a.Details().m_startSize, b.Details().m_startSize, "start size");
  ExpectParam(a.Details().m_endSize, b.Details().m_endSize, "end size");
  ExpectParam(a.Details().m_startSizeX, b.Details().m_startSizeX, "start size x");
  ExpectParam(a.Details().m_endSizeX, b.Details().m_endSizeX, "end size x");
  ExpectParam(a.Details().m_startSizeY, b.Details().m_startSizeY, "start size y");
  ExpectParam(a.Details().m_endSizeY, b.Details().m_endSizeY, "end size y");
  ExpectParam(a.Details().m_offsetX, b.Details().m_offsetX, "offset x");
  ExpectParam(a.Details().m_offsetY, b.Details().m_offsetY, "offset y");
  ExpectParam(a.Details().m_offsetZ, b.Details().m_offsetZ, "offset z");
  EXPECT_EQ(a.m_directionType, b.m_directionType);
  EXPECT_FLOAT_EQ(a.m_direction.x, b.m_direction.x);
  EXPECT_FLOAT_EQ(a.m_direction.y, b.m_direction.y);
  EXPECT_FLOAT_EQ(a.m_direction.z, b.m_direction.z);
  EXPECT_FLOAT_EQ(a.m_directionAngle, b.m_directionAngle);
  EXPECT_EQ(a.m_postureType, b.m_postureType);
  EXPECT_EQ(a.Details().m_targetName, b.Details().m_targetName);
  EXPECT_EQ(a.m_emitterLinkType, b.m_emitterLinkType);
  ExpectParam(a.Details().m_speed, b.Details().m_speed, "speed");
  ExpectParam(a.Details().m_acceleration, b.Details().m_acceleration, "acceleration");
  ExpectParam(a.Details().m_moveDistance, b.Details().m_moveDistance, "move distance");
  ExpectParam(a.Details().m_moveCurve, b.Details().m_moveCurve, "move curve");
  EXPECT_EQ(a.m_freeFall, b.m_freeFall);
  EXPECT_FLOAT_EQ(a.m_mass, b.m_mass);
  EXPECT_FLOAT_EQ(a.m_airResistance, b.m_airResistance);
  ExpectParam(a.Details().m_startRotateX, b.Details().m_startRotateX, "start rotate x");
  ExpectParam(a.Details().m_endRotateX, b.Details().m_endRotateX, "end rotate x");
  ExpectParam(a.Details().m_startRotateY, b.Details().m_startRotateY, "start rotate y");
  ExpectParam(a.Details().m_endRotateY, b.Details().m_endRotateY, "end rotate y");
  ExpectParam(a.Details().m_startRotateZ, b.Details().m_startRotateZ, "start rotate z");
  ExpectParam(a.Details().m_endRotateZ, b.Details().m_endRotateZ, "end rotate z");
  ExpectParam(a.Details().m_alphaFadeInFrames, b.Details().m_alphaFadeInFrames, "fade in");
  ExpectParam(a.Details().m_alphaFadeOutFrames, b.Details().m_alphaFadeOutFrames, "fade out");
  EXPECT_EQ(a.m_blendType, b.m_blendType);
  EXPECT_EQ(a.m_textureFrames[0], b.m_textureFrames[0]);
  EXPECT_FLOAT_EQ(a.m_textureAnimeFrames, b.m_textureAnimeFrames);
  EXPECT_EQ(a.Details().m_polygonName, b.Details().m_polygonName);
  using namespace murlengine;
  ExpectKeys(
      a.Keys().m_positionKeys, b.Keys().m_positionKeys,
      [](const CEmitterPos& p) {
        // The same five numbers as in a position row of the file, where the two aux values follow
        // the mode word.
        return std::vector<float>{p.x, p.y, p.z, p.auxA, p.auxB};
      },
      "positions");
  const auto size = [](const CEmitterSize& v) { return std::vector<float>{v.value}; };
  ExpectKeys(a.Keys().m_sizeKeys, b.Keys().m_sizeKeys, size, "sizes");
  ExpectKeys(a.Keys().m_sizeXKeys, b.Keys().m_sizeXKeys, size, "x sizes");
  ExpectKeys(a.Keys().m_sizeYKeys, b.Keys().m_sizeYKeys, size, "y sizes");
  ExpectKeys(
      a.Keys().m_rotateKeys, b.Keys().m_rotateKeys,
      [](const CEmitterRotate& r) {
        return std::vector<float>{r.x, r.y, r.z};
      },
      "rotations");
  ExpectKeys(
      a.Keys().m_alphaKeys, b.Keys().m_alphaKeys,
      [](const CFrameMulAlpha& v) { return std::vector<float>{v.alpha}; }, "alphas");
  // The file holds r, g, b; the reader gives the alpha its fixed value.
  ExpectKeys(
      a.Keys().m_mulColorKeys, b.Keys().m_mulColorKeys,
      [](const CFrameMulColor& c) {
        // Alpha is compared too, which pins the value filled in by the reader. MakeDistinct
        // therefore has to give its multiply key alpha 1 and its add key alpha 0, or the round
        // trip would not match.
        return std::vector<float>{c.r, c.g, c.b, c.a};
      },
      "multiply colours");
  ExpectKeys(
      a.Keys().m_addColorKeys, b.Keys().m_addColorKeys,
      [](const CFrameAddColor& c) {
        return std::vector<float>{c.r, c.g, c.b, c.a};
      },
      "add colours");
  EXPECT_EQ(a.m_softFogEdge, b.m_softFogEdge);
  EXPECT_EQ(a.m_randomSeed, b.m_randomSeed);
  EXPECT_EQ(a.Details().m_damageList, b.Details().m_damageList);
  EXPECT_EQ(a.m_frameRefType, b.m_frameRefType);
  EXPECT_EQ(a.m_frameRefTarget, b.m_frameRefTarget);
  ExpectFloats(a.Details().m_revolveAngleX, b.Details().m_revolveAngleX, "revolve angle x");
  ExpectFloats(a.Details().m_revolveAngleY, b.Details().m_revolveAngleY, "revolve angle y");
  ExpectFloats(a.Details().m_revolveAngleZ, b.Details().m_revolveAngleZ, "revolve angle z");
  ExpectFloats(a.Details().m_revolveDistanceX, b.Details().m_revolveDistanceX,
               "revolve distance x");
  ExpectFloats(a.Details().m_revolveDistanceY, b.Details().m_revolveDistanceY,
               "revolve distance y");
  ExpectFloats(a.Details().m_revolveDistanceZ, b.Details().m_revolveDistanceZ,
               "revolve distance z");
}

// An emitter whose every written member differs from its default and from the others, so a key
// written under the wrong keyword shows.
void MakeDistinct(CEmitter& e) {
  using namespace murlengine;
  // The backslash, the spaces and the two-byte characters must all survive the trip. The name is
  // converted first because emitters hold their names in the file's GBK encoding.
  e.m_name = ConvertUtf8("Spark \\ 火花");
  // This and the other type numbers below (move 1, spawn position 2, direction 6, posture 5, blend
  // 3, frame reference 1) are the highest that can be saved; RefusedValuesLeaveTheFileAsItWas
  // shows one more being refused for each.
  e.m_kind = 3;
  e.m_moveType = 1;
  e.m_spawnPosType = 2;
  e.m_spawnDistance = 0.5f;
  e.m_count = 7;
  e.m_childFrames = -8;
  CParamWithRandRange* params[] = {
      &e.EditDetails().m_startSize,         &e.EditDetails().m_endSize,
      &e.EditDetails().m_startSizeX,        &e.EditDetails().m_endSizeX,
      &e.EditDetails().m_startSizeY,        &e.EditDetails().m_endSizeY,
      &e.EditDetails().m_offsetX,           &e.EditDetails().m_offsetY,
      &e.EditDetails().m_offsetZ,           &e.EditDetails().m_speed,
      &e.EditDetails().m_acceleration,      &e.EditDetails().m_moveDistance,
      &e.EditDetails().m_moveCurve,         &e.EditDetails().m_startRotateX,
      &e.EditDetails().m_endRotateX,        &e.EditDetails().m_startRotateY,
      &e.EditDetails().m_endRotateY,        &e.EditDetails().m_startRotateZ,
      &e.EditDetails().m_endRotateZ,        &e.EditDetails().m_alphaFadeInFrames,
      &e.EditDetails().m_alphaFadeOutFrames};
  // The pairs run from 1.25 with range -0.625 up to 21.25 with range -10.625 for the 21st
  // parameter. All of them are exact in binary and need at most three decimals, so writing six
  // decimals loses nothing.
  float v = 1.25f;
  for (CParamWithRandRange* p : params) {
    *p = CParamWithRandRange(v, -v / 2);
    v += 1.0f;
  }
  e.m_directionType = 6;
  e.m_direction = {0.125f, -2.0f, 3.5f};
  e.m_directionAngle = 45.0f;
  e.m_postureType = 5;
  e.EditDetails().m_targetName = "Hero";
  e.m_emitterLinkType = -3;
  e.m_freeFall = true;
  e.m_mass = 9.75f;
  e.m_airResistance = 0.0625f;
  e.m_blendType = 3;
  e.m_textureFrames[0] = "fire";
  // Entry 1 is written but not read back, so the round-trip test expects an empty string here
  // after a reload and clears this entry before it compares the two texts.
  e.m_textureFrames[1] = "fire_01";
  e.m_textureAnimeFrames = 2.5f;
  e.EditDetails().m_polygonName = "Model\\Rock";
  // A key lists its frame, its mode and then its value. Modes 0, 1 and 2 are the ones with a word
  // in the file.
  e.EditKeys().m_positionKeys = {{0, 0, {1, 2, 3, 4, 5}}, {10, 2, {-1, -2, -3, -4, -5}}};
  e.EditKeys().m_sizeKeys = {{1, 1, CEmitterSize(2.0f)}};
  // Two keys share frame 2; both must come back, in the same order.
  e.EditKeys().m_sizeXKeys = {{2, 0, CEmitterSize(3.0f)}, {2, 2, CEmitterSize(4.0f)}};
  e.EditKeys().m_sizeYKeys = {{3, 2, CEmitterSize(5.0f)}};
  e.EditKeys().m_rotateKeys = {{4, 0, {10, 20, 30}}};
  e.EditKeys().m_alphaKeys = {{5, 1, CFrameMulAlpha(0.25f)}, {9, 0, CFrameMulAlpha(0.75f)}};
  e.EditKeys().m_mulColorKeys = {{6, 2, {0.5f, 0.25f, 0.125f, 1.0f}}};
  e.EditKeys().m_addColorKeys = {{7, 0, {0.75f, 0.5f, 0.25f, 0.0f}}};
  // The default is 1 in the file, so false is the value that shows whether the flag was really
  // stored.
  e.m_softFogEdge = false;
  e.m_randomSeed = 1234;
  // Three entries where a default emitter writes two, one of them negative: neither the length nor
  // the sign may be fixed by the writer or the reader.
  e.EditDetails().m_damageList = {5, -6, 7};
  e.m_frameRefType = 1;
  e.m_frameRefTarget = {4};
  e.EditDetails().m_revolveAngleX = {11, 12};
  e.EditDetails().m_revolveAngleY = {13, 14};
  e.EditDetails().m_revolveAngleZ = {15, 16};
  e.EditDetails().m_revolveDistanceX = {17, 18};
  e.EditDetails().m_revolveDistanceY = {19, 20};
  e.EditDetails().m_revolveDistanceZ = {21, 22};
}

class EffectWriterTest : public omrtest::ErrorQueueTest {
 protected:
  // The effect is given back through Release, not delete. Doing it in the destructor covers tests
  // that an ASSERT ends early.
  ~EffectWriterTest() override { m_effect->Release(); }

  bool Load(CParticleEffect* effect, const std::string& bytes) {
    // Loading into an effect that already holds loop frames replaces them, and the layout test
    // relies on this when it loads twice in a row.
    return effect->LoadText(bytes.data(), bytes.size(), nullptr);
  }
  std::string Path() const { return (m_dir.Path() / "fx.3de").string(); }
  std::string FileBytes() const {
    // Binary mode keeps CR LF as two bytes on Windows too. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(m_dir.Path() / "fx.3de", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void PutFile(const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the test calls SaveText. Anything already in the file is dropped.
    std::ofstream(m_dir.Path() / "fx.3de", std::ios::binary) << bytes;
  }
  size_t FilesInFolder() const {
    // A default-constructed iterator marks the end of the listing. A count of 1 after a save means
    // that no helper file was left beside fx.3de.
    return size_t(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                                std::filesystem::directory_iterator()));
  }
  // Saves the effect and loads the file into a new effect, which the caller releases.
  CParticleEffect* SaveAndReload() {
    // ASSERT cannot be used in a function that returns a value, so a failed save or load is
    // recorded and the caller still gets an effect, perhaps without emitters.
    EXPECT_TRUE(m_effect->SaveText(Path()));
    auto* back = new CParticleEffect("fx", "");
    EXPECT_TRUE(Load(back, FileBytes())) << Reported();
    return back;
  }

  omrtest::TempDir m_dir;
  CParticleEffect* m_effect = new CParticleEffect("fx", "");
};

// The steps build on one effect: nothing set, end frame alone, both loop frames, then an emitter
// as well. Each save has to replace the text of the one before.
TEST_F(EffectWriterTest, WritesTheFixedLayout) {
  // Nothing to write: an empty file.
  PutFile("old");
  EXPECT_TRUE(m_effect->SaveText(Path()));
  EXPECT_EQ(FileBytes(), "");

  // Each loop frame only when it is set.
  ASSERT_TRUE(Load(m_effect, EffectText().LoopEnd(40).Bytes()));
  EXPECT_TRUE(m_effect->SaveText(Path()));
  EXPECT_EQ(FileBytes(), ConvertUtf8("\tループ終了フレーム = 40\r\n\r\n"));
  ASSERT_TRUE(Load(m_effect, EffectText().LoopStart(-7).LoopEnd(40).Bytes()));
  EXPECT_TRUE(m_effect->SaveText(Path()));
  EXPECT_EQ(FileBytes(),
            ConvertUtf8("\tループ開始フレーム = -7\r\n\r\n\tループ終了フレーム = 40\r\n\r\n"));

  // A default emitter, after the loop frames.
  ASSERT_TRUE(m_effect->InsertEmitter(0));
  // Taken just before the save and compared after it: writing the file must not count as a change
  // to the effect.
  const int32_t revision = m_effect->GetRevision();
  EXPECT_TRUE(m_effect->SaveText(Path()));
  EXPECT_EQ(FileBytes(),
            ConvertUtf8("\tループ開始フレーム = -7\r\n\r\n\tループ終了フレーム = 40\r\n\r\n" +
                        DefaultObject("Object001")));
  EXPECT_EQ(m_effect->GetRevision(), revision);
  EXPECT_EQ(FilesInFolder(), 1u);
}

// Looks for pieces of the text instead of comparing it whole, so only the blocks touched here are
// pinned. Pieces that run on into the next key also fix what stands between the two.
TEST_F(EffectWriterTest, ListsAndWordsTakeTheirLayout) {
  ASSERT_TRUE(m_effect->InsertEmitter(0));
  CEmitter& e = *m_effect->GetEmitter(0);
  e.EditKeys().m_positionKeys = {{0, 0, {1, 2, 3, 4, 5}}, {10, 2, {-1, 0.5f, 0, 0, 0}}};
  e.EditKeys().m_alphaKeys = {{5, 1, murlengine::CFrameMulAlpha(0.25f)}};
  // The alphas 0 and 1 leave no trace in the expected rows, which hold three colour numbers and
  // the mode word.
  e.EditKeys().m_mulColorKeys = {{6, 2, {0.5f, 0.25f, 0.125f, 0.0f}}, {8, 0, {1, 1, 1, 1}}};
  e.m_frameRefType = 1;
  // A negative target number is accepted and written as it stands, giving [-4].
  e.m_frameRefTarget = {-4};
  e.m_postureType = 2;
  e.m_name = "a\"b";  // written unchanged
  ASSERT_TRUE(m_effect->SaveText(Path()));
  const std::string text = FileBytes();
  const std::string expected[] = {
      "オブジェクト \"a\"b\" = {\r\n",
      Head("位置リスト") +
          "\t\t{ 0, 1.000000, 2.000000, 3.000000, 没有, 4.000000, 5.000000 },\r\n" +
          "\t\t{ 10, -1.000000, 0.500000, 0.000000, 球面線形, 0.000000, 0.000000 }\r\n\r\n" +
          // Alpha comes right after the position list, the empty lists being left out.
          Head("アルファリスト") + "\t\t{ 5, 0.250000, 線形 }\r\n\r\n" + Head("乗算カラーリスト") +
          "\t\t{ 6, 0.500000, 0.250000, 0.125000, 球面線形 },\r\n" +
          "\t\t{ 8, 1.000000, 1.000000, 1.000000, 没有 }\r\n\r\n" + ParamPair("開始尺寸", 1, 0),
      Head("フレーム参照") + "\t\tターゲット[-4]\r\n\r\n",
      ShortWordBlock("姿勢タイプ", "移動方向") + "\tターゲット名",
  };
  for (const std::string& piece : expected)
    EXPECT_NE(text.find(ConvertUtf8(piece)), std::string::npos) << piece;
}

// A value the file cannot hold fails the whole save, and the file keeps its bytes.
TEST_F(EffectWriterTest, RefusedValuesLeaveTheFileAsItWas) {
  // Each case spoils one member of an otherwise default emitter, so a refusal can be traced to
  // that member. The lambdas capture nothing, which lets them convert to plain function pointers.
  const struct {
    const char* what;
    void (*spoil)(CEmitter&);
  } cases[] = {
      {"kind 4", [](CEmitter& e) { e.m_kind = 4; }},
      {"kind -1", [](CEmitter& e) { e.m_kind = -1; }},
      {"move type 2", [](CEmitter& e) { e.m_moveType = 2; }},
      {"spawn position type 3", [](CEmitter& e) { e.m_spawnPosType = 3; }},
      {"blend type 4", [](CEmitter& e) { e.m_blendType = 4; }},
      {"frame reference 2", [](CEmitter& e) { e.m_frameRefType = 2; }},
      {"posture 6", [](CEmitter& e) { e.m_postureType = 6; }},
      {"direction 7", [](CEmitter& e) { e.m_directionType = 7; }},
      {"position key mode 5",
       [](CEmitter& e) {
         e.EditKeys().m_positionKeys = {{0, 5, {}}};
       }},
      {"alpha key mode -1",
       [](CEmitter& e) {
         // The first key is good and the second is not: checking the first key of a list would not
         // be enough.
         e.EditKeys().m_alphaKeys = {{0, 1, {}}, {3, -1, murlengine::CFrameMulAlpha()}};
       }},
      {"add colour key mode 3",
       [](CEmitter& e) {
         // Mode 3 is the first number past the three modes that have a word.
         e.EditKeys().m_addColorKeys = {{0, 3, {}}};
       }},
      {"speed NaN",
       [](CEmitter& e) {
         e.EditDetails().m_speed.value = std::numeric_limits<float>::quiet_NaN();
       }},
      {"mass infinite", [](CEmitter& e) { e.m_mass = -std::numeric_limits<float>::infinity(); }},
      {"position NaN",
       [](CEmitter& e) {
         e.EditKeys().m_positionKeys = {{0, 1, {0, 0, std::numeric_limits<float>::quiet_NaN()}}};
       }},
      {"revolution infinite",
       [](CEmitter& e) {
         // Spoils the second of the two entries, so the check has to cover the whole column.
         e.EditDetails().m_revolveDistanceY[1] = std::numeric_limits<float>::infinity();
       }},
      {"direction NaN",
       [](CEmitter& e) { e.m_direction.y = std::numeric_limits<float>::quiet_NaN(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new effect for each case, so a value spoiled earlier cannot be the reason for a later
    // refusal.
    CParticleEffect* effect = new CParticleEffect("fx", "");
    // A good emitter first: not even it is written.
    ASSERT_TRUE(effect->InsertEmitter(0));
    ASSERT_TRUE(effect->InsertEmitter(1));
    c.spoil(*effect->GetEmitter(1));
    PutFile("old bytes");
    // The bad value sits in the second emitter. The old bytes can survive only if the file is left
    // alone until every emitter has been accepted.
    EXPECT_FALSE(effect->SaveText(Path()));
    EXPECT_EQ(FileBytes(), "old bytes");
    EXPECT_EQ(FilesInFolder(), 1u);
    effect->Release();
  }
  EXPECT_EQ(Reported(), "");  // the save fails without a message
}

// A text too long for one line fails the save rather than being cut; up to that it is kept whole.
TEST_F(EffectWriterTest, OverlongLinesFailTheSaveInsteadOfBeingCut) {
  ASSERT_TRUE(m_effect->InsertEmitter(0));
  CEmitter& e = *m_effect->GetEmitter(0);
  // The object line is "オブジェクト" (12 bytes), " \"", the name and "\" = {\r\n": 16,383 at most.
  e.m_name = std::string(16383 - 21, 'n');
  // The name has 16,362 bytes here, and 12 + 2 + 16,362 + 7 makes exactly 16,383 for the object
  // line, so this save must succeed.
  CParticleEffect* back = SaveAndReload();
  ASSERT_EQ(back->GetEmitterCount(), 1u);
  EXPECT_EQ(back->GetEmitter(0)->m_name, e.m_name);
  back->Release();

  // One more byte in the name gives 16,384 and must fail. The texture case puts two tabs and two
  // quotes around 16,380 characters, again 16,384 before the line break, and sits in the last
  // entry so that the whole list has to be checked.
  const struct {
    const char* what;
    void (*spoil)(CEmitter&);
  } cases[] = {
      {"name", [](CEmitter& x) { x.m_name = std::string(16383 - 20, 'n'); }},
      {"texture", [](CEmitter& x) { x.m_textureFrames[31] = std::string(16380, 't'); }},
      {"polygon", [](CEmitter& x) { x.EditDetails().m_polygonName = std::string(20000, 'p'); }},
      {"target", [](CEmitter& x) { x.EditDetails().m_targetName = std::string(16380, 'g'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the emitter that was saved above and is put back afterwards, so the
    // spoiled text alone can make the save fail.
    CEmitter saved = e;
    c.spoil(e);
    PutFile("old bytes");
    EXPECT_FALSE(m_effect->SaveText(Path()));
    EXPECT_EQ(FileBytes(), "old bytes");
    e = saved;
  }
}

TEST_F(EffectWriterTest, ASavedEffectLoadsBackWithTheSameSettings) {
  ASSERT_TRUE(Load(m_effect, EffectText()
                                 .LoopStart(3)
                                 .LoopEnd(90)
                                 .Object("\"First\"", omrtest::FullObjectEntries())
                                 .Object("Empty", {})
                                 .Bytes()));
  // Index 2 equals the number of emitters loaded, so the new one goes to the end.
  ASSERT_TRUE(m_effect->InsertEmitter(2));
  MakeDistinct(*m_effect->GetEmitter(2));
  CEmitter& distinct = *m_effect->GetEmitter(2);
  // Both view flags are set against their defaults. After the reload they must be back at visible
  // and no path, which shows that they are not stored.
  distinct.m_visible = false;
  distinct.m_showPath = true;

  CParticleEffect* back = SaveAndReload();
  int start = 0, end = 0;
  EXPECT_TRUE(back->GetLoopFrames(start, end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 90);
  ASSERT_EQ(back->GetEmitterCount(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Works on a copy, because the position key may be filled in below and the source effect is
    // saved again later in the test.
    CEmitter expected = *m_effect->GetEmitter(i);
    // An empty position list comes back as the one key written for it.
    if (expected.Keys().m_positionKeys.empty())
      expected.EditKeys().m_positionKeys = {{0, murlengine::kKeyLinear, murlengine::CEmitterPos()}};
    ExpectSameSettings(*back->GetEmitter(i), expected);
  }
  // Texture frames are rebuilt from entry 0 alone; the view flags are not in the file.
  const CEmitter& reread = *back->GetEmitter(2);
  EXPECT_EQ(reread.m_textureFrames[1], "");
  EXPECT_TRUE(reread.m_visible);
  EXPECT_FALSE(reread.m_showPath);

  // The reloaded effect writes the text it came from again, but for the rebuilt frames.
  distinct.m_textureFrames[1].clear();
  ASSERT_TRUE(m_effect->SaveText(Path()));
  // Both effects save to the same path, so the first text has to be read before the second save
  // overwrites it.
  const std::string first = FileBytes();
  EXPECT_TRUE(back->SaveText(Path()));
  // Comparing inside EXPECT_TRUE keeps two whole effect texts out of the failure message.
  EXPECT_TRUE(FileBytes() == first);
  back->Release();
}

TEST_F(EffectWriterTest, FloatsComeBackRoundedToSixDecimals) {
  ASSERT_TRUE(m_effect->InsertEmitter(0));
  CEmitter& e = *m_effect->GetEmitter(0);
  // The seventh decimal onwards is lost: 1.23456789 is written as 1.234568.
  e.m_mass = 1.23456789f;
  // Less than half of the sixth decimal, so it is written as zero and the exact comparison with 0
  // holds.
  e.m_airResistance = 4e-7f;
  // Close to the largest float. It takes 39 digits before the point and must come back exactly,
  // without an exponent or a cut.
  e.m_spawnDistance = 3.0e38f;
  // Rounds to zero from below. A minus zero read back would pass as well, since it compares equal
  // to 0.
  e.m_directionAngle = -0.0000004f;
  CParticleEffect* back = SaveAndReload();
  const CEmitter& r = *back->GetEmitter(0);
  EXPECT_FLOAT_EQ(r.m_mass, 1.234568f);
  EXPECT_EQ(r.m_airResistance, 0.0f);
  EXPECT_EQ(r.m_spawnDistance, 3.0e38f);
  EXPECT_EQ(r.m_directionAngle, 0.0f);
  back->Release();
}

}  // namespace
