// The ".3de" writer: one fixed layout of line pairs and blocks over the reader's keywords and
// words, built in memory and saved in one atomic write.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine3d/render/particles/effect_words.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/file_image.h"
#include "platform/file_util.h"

namespace murlengine {

namespace {

using fileimage::CFileImageMaker;

/* Appends the text piece by piece and stops at the first piece it cannot write: a float that is
   not finite (printed "nan" or "inf", which no reader takes back) or a line longer than the
   16 KB formatting buffer (the longest line a reader token can hold, too). Once failed, it
   appends nothing more. */
class TextWriter {
 public:
  // Holds the maker by reference, so the maker must outlive the writer. Bytes appended before a
  // failure stay in it.
  explicit TextWriter(CFileImageMaker& maker) : m_maker(maker) {}

  bool Ok() const { return m_ok; }
  // Also called from outside for a value that has no word in its table; nothing sets m_ok back to
  // true.
  void Fail() { m_ok = false; }

  // printf-style, without locale ("%f": six decimals of the float widened to double).
  template <class... Args>
  void Format(const char* format, Args... args) {
    if (!m_ok) return;
    // Tests every argument before anything is printed; integers and string pointers pass through
    // Finite unchanged.
    if (!(Finite(args) && ...)) return Fail();
    char line[kLineLimit];
    const int length = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the whole text needs, even when it cut it. 16383 characters
    // still fit beside the terminating NUL; 16384 fail, and the cut line is not appended.
    if (length < 0 || size_t(length) >= sizeof line) return Fail();
    m_maker.WriteBytes(line, length);
  }

  // Pieces taken byte for byte (a name or text keeps every byte, a NUL too).
  void Pieces(std::initializer_list<std::string_view> pieces) {
    if (!m_ok) return;
    size_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    // The sum is taken first, so a group that is too long leaves none of its pieces behind. The
    // bound is the one Format has: 16383 bytes pass, 16384 fail.
    if (length >= kLineLimit) return Fail();
    for (std::string_view piece : pieces) m_maker.WriteStringBytes(piece);
  }

 private:
  static constexpr size_t kLineLimit = 16384;

  template <class T>
  static bool Finite(T value) {
    if constexpr (std::is_floating_point_v<T>)
      return std::isfinite(value);
    else
      return true;
  }

  CFileImageMaker& m_maker;
  bool m_ok = true;
};

// The pointer leads into the static word tables, so it stays valid after the return and can be
// handed to %s.
const char* Keyword(EffectKey key) { return EffectKeyword(key).c_str(); }

// The first word of the value in its table; null when the value has none.
const std::string* FindWord(EffectWordTable table, int32_t value) {
  // Taking the first match settles which word is saved when a value has two: posture 2 is written
  // as "移動方向", even if the text it was read from had "1".
  for (const EffectWord& word : EffectWords(table))
    if (word.value == value) return &word.text;
  return nullptr;
}

/* ===== line pairs and blocks ===== */

void IntKey(TextWriter& w, EffectKey key, int32_t value) {
  w.Format("\t%s = %d\r\n\r\n", Keyword(key), value);
}

void FloatKey(TextWriter& w, EffectKey key, float value) {
  // A mass of 0.5 becomes "質量 = 0.500000". Digits beyond the sixth decimal are lost, so 0.0000001
  // is saved as 0.000000.
  w.Format("\t%s = %f\r\n\r\n", Keyword(key), double(value));
}

// Writes the value, then its range, on one line: value 2 and range 0.5 give "2.000000, 0.500000".
void ParamKey(TextWriter& w, EffectKey key, const CParamWithRandRange& param) {
  w.Format("\t%s = %f, %f\r\n\r\n", Keyword(key), double(param.value), double(param.range));
}

void Header(TextWriter& w, EffectKey key) { w.Format("\t%s =\r\n", Keyword(key)); }

// The text goes through Pieces, since %s would end it at an embedded NUL.
void StringLine(TextWriter& w, EffectKey key, const std::string& text) {
  w.Pieces({"\t", EffectKeyword(key), " = \"", text, "\"\r\n"});
}

// A word block ends its word line with an empty line, a short one does not.
enum class WordEnd { kLinePair, kLine };

// The word is looked up before the header is written, so a value outside the table fails the
// object without leaving a key that has no word under it.
void WordBlock(TextWriter& w, EffectKey key, EffectWordTable table, int32_t value, WordEnd end) {
  const std::string* word = FindWord(table, value);
  if (!word) return w.Fail();
  Header(w, key);
  w.Pieces({"\t\t", *word, end == WordEnd::kLinePair ? "\r\n\r\n" : "\r\n"});
}

void QuotedBlock(TextWriter& w, EffectKey key, const std::string& text) {
  Header(w, key);
  w.Pieces({"\t\t\"", text, "\"\r\n\r\n"});
}

// Ends with one line break and no empty line, unlike IntKey and QuotedBlock.
void IntBlock(TextWriter& w, EffectKey key, int32_t value) {
  Header(w, key);
  w.Format("\t\t%d\r\n", value);
}

void TripleBlock(TextWriter& w, EffectKey key, const math::Vector3& v) {
  Header(w, key);
  w.Format("\t\t%f, %f, %f\r\n", double(v.x), double(v.y), double(v.z));
}

// One entry to a line. The element type picks %f or %d at compile time, so 10 and 20 in an integer
// list give "10," and "20" on two lines. An empty list still writes the header, followed by an
// empty line.
template <class List>
void Column(TextWriter& w, EffectKey key, const List& entries) {
  using T = typename List::value_type;
  Header(w, key);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The comma is written ahead of each entry but the first, so none trails the last one.
    if (i > 0) w.Pieces({",\r\n"});
    if constexpr (std::is_floating_point_v<T>)
      w.Format("\t\t%f", double(entries[i]));
    else
      w.Format("\t\t%d", entries[i]);
  }
  w.Pieces({"\r\n"});
}

// Frames are written in index order, the base name first. The emitter is const here, so indexing
// uses the overload that does not grow the list.
void TextureList(TextWriter& w, const CEmitter& e) {
  Header(w, EffectKey::kTexture);
  for (size_t i = 0; i < e.m_textureFrames.size(); ++i) {
    if (i > 0) w.Pieces({",\r\n"});
    w.Pieces({"\t\t\"", e.m_textureFrames[i], "\""});
  }
  w.Pieces({"\r\n"});
}

void FrameRefBlock(TextWriter& w, const CEmitter& e) {
  const std::string* word = FindWord(EffectWordTable::kFrameRef, e.m_frameRefType);
  // An empty target list fails for type 0 too, although only the other branch writes the target.
  if (!word || e.m_frameRefTarget.empty()) return w.Fail();
  Header(w, EffectKey::kFrameRef);
  // Type 0 is the bare word; type 1 adds its first target in brackets, so target 3 gives
  // "ターゲット[3]". Other types have no word and have failed above.
  if (e.m_frameRefType == 0)
    w.Pieces({"\t\t", *word, "\r\n"});
  else
    w.Format("\t\t%s[%d]\r\n", word->c_str(), e.m_frameRefTarget[0]);
  w.Pieces({"\r\n"});
}

/* ===== key lists ===== */

const char* ModeWord(TextWriter& w, int32_t mode) {
  const std::string* word = FindWord(EffectWordTable::kInterpolation, mode);
  if (word) return word->c_str();
  // The caller passes this result as an argument of Format, so the failure is set before Format
  // starts and the whole key is dropped. The empty string only keeps the %s argument a valid
  // pointer.
  w.Fail();
  return "";
}

// The interpolation word stands between the position and the two aux values, whereas the other key
// lists end with it.
void PositionLine(TextWriter& w, int32_t frame, const CEmitterPos& p, int32_t mode) {
  w.Format("\t\t{ %d, %f, %f, %f, %s, %f, %f }", frame, double(p.x), double(p.y), double(p.z),
           ModeWord(w, mode), double(p.auxA), double(p.auxB));
}

// Always written: an empty list as one key at frame 0, at the origin, linear.
void PositionList(TextWriter& w, const std::vector<CEmitterPosKey>& keys) {
  Header(w, EffectKey::kPositionList);
  // The default-built value stands in for the missing key; the loop below then has nothing to do.
  if (keys.empty()) PositionLine(w, 0, CEmitterPos(), kKeyLinear);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) w.Pieces({",\r\n"});
    PositionLine(w, keys[i].frame, keys[i].value, keys[i].mode);
  }
  w.Pieces({"\r\n\r\n"});
}

// Left out when empty. The components are the one value of a size or alpha, or x, y, z of a
// rotation, or r, g, b of a colour (whose alpha the file does not hold).
template <class Key, class Components>
void KeyList(TextWriter& w, EffectKey key, const std::vector<Key>& keys, Components components) {
  if (keys.empty()) return;
  Header(w, key);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) w.Pieces({",\r\n"});
    const Key& k = keys[i];
    // components turns the key's value into a std::array whose size is known at compile time. Size
    // 1 takes the short form, so a size of 2 at frame 10 with linear mode gives "{ 10, 2.000000,
    // 線形 }". The other branch reads three elements.
    const auto c = components(k.value);
    if constexpr (std::tuple_size_v<decltype(c)> == 1)
      w.Format("\t\t{ %d, %f, %s }", k.frame, double(c[0]), ModeWord(w, k.mode));
    else
      w.Format("\t\t{ %d, %f, %f, %f, %s }", k.frame, double(c[0]), double(c[1]), double(c[2]),
               ModeWord(w, k.mode));
  }
  w.Pieces({"\r\n\r\n"});
}

void KeyLists(TextWriter& w, const CEmitter& e) {
  const auto size = [](const CEmitterSize& v) { return std::array<float, 1>{v.value}; };
  // Generic, as is rgb below: it accepts whatever key value type has these members.
  const auto xyz = [](const auto& v) { return std::array<float, 3>{v.x, v.y, v.z}; };
  const auto rgb = [](const auto& v) { return std::array<float, 3>{v.r, v.g, v.b}; };
  const CEmitterKeyLists& keys = e.Keys();
  PositionList(w, keys.m_positionKeys);
  KeyList(w, EffectKey::kSizeList, keys.m_sizeKeys, size);
  KeyList(w, EffectKey::kSizeXList, keys.m_sizeXKeys, size);
  KeyList(w, EffectKey::kSizeYList, keys.m_sizeYKeys, size);
  KeyList(w, EffectKey::kRotateList, keys.m_rotateKeys, xyz);
  KeyList(w, EffectKey::kAlphaList, keys.m_alphaKeys,
          [](const CFrameMulAlpha& v) { return std::array<float, 1>{v.alpha}; });
  KeyList(w, EffectKey::kMulColorList, keys.m_mulColorKeys, rgb);
  KeyList(w, EffectKey::kAddColorList, keys.m_addColorKeys, rgb);
}

/* ===== one object, in the file's fixed order ===== */

void Settings(TextWriter& w, const CEmitter& e) {
  const CEmitterDetails& d = e.Details();
  // A param is written even when both its numbers are zero; unlike a key list, it is not left out.
  ParamKey(w, EffectKey::kStartSize, d.m_startSize);
  ParamKey(w, EffectKey::kEndSize, d.m_endSize);
  ParamKey(w, EffectKey::kStartSizeX, d.m_startSizeX);
  ParamKey(w, EffectKey::kEndSizeX, d.m_endSizeX);
  ParamKey(w, EffectKey::kStartSizeY, d.m_startSizeY);
  ParamKey(w, EffectKey::kEndSizeY, d.m_endSizeY);
  ParamKey(w, EffectKey::kOffsetX, d.m_offsetX);
  ParamKey(w, EffectKey::kOffsetY, d.m_offsetY);
  ParamKey(w, EffectKey::kOffsetZ, d.m_offsetZ);
  TextureList(w, e);
  WordBlock(w, EffectKey::kBlendType, EffectWordTable::kBlendType, e.m_blendType,
            WordEnd::kLinePair);
  FloatKey(w, EffectKey::kTextureAnimeFrames, e.m_textureAnimeFrames);
  QuotedBlock(w, EffectKey::kPolygon, d.m_polygonName);
  FrameRefBlock(w, e);
  IntKey(w, EffectKey::kCount, e.m_count);
  ParamKey(w, EffectKey::kAlphaFadeInFrames, d.m_alphaFadeInFrames);
  ParamKey(w, EffectKey::kAlphaFadeOutFrames, d.m_alphaFadeOutFrames);
  Column(w, EffectKey::kRevolveAngleX, d.m_revolveAngleX);
  Column(w, EffectKey::kRevolveAngleY, d.m_revolveAngleY);
  Column(w, EffectKey::kRevolveAngleZ, d.m_revolveAngleZ);
  Column(w, EffectKey::kRevolveDistanceX, d.m_revolveDistanceX);
  Column(w, EffectKey::kRevolveDistanceY, d.m_revolveDistanceY);
  Column(w, EffectKey::kRevolveDistanceZ, d.m_revolveDistanceZ);
  IntKey(w, EffectKey::kChildFrames, e.m_childFrames);
}

void Motion(TextWriter& w, const CEmitter& e) {
  const CEmitterDetails& d = e.Details();
  ParamKey(w, EffectKey::kSpeed, d.m_speed);
  ParamKey(w, EffectKey::kAcceleration, d.m_acceleration);
  ParamKey(w, EffectKey::kMoveDistance, d.m_moveDistance);
  ParamKey(w, EffectKey::kMoveCurve, d.m_moveCurve);
  // Flags are saved as the integers 1 and 0.
  IntKey(w, EffectKey::kFreeFall, e.m_freeFall ? 1 : 0);
  FloatKey(w, EffectKey::kMass, e.m_mass);
  FloatKey(w, EffectKey::kAirResistance, e.m_airResistance);
  ParamKey(w, EffectKey::kStartRotateX, d.m_startRotateX);
  ParamKey(w, EffectKey::kEndRotateX, d.m_endRotateX);
  ParamKey(w, EffectKey::kStartRotateY, d.m_startRotateY);
  ParamKey(w, EffectKey::kEndRotateY, d.m_endRotateY);
  ParamKey(w, EffectKey::kStartRotateZ, d.m_startRotateZ);
  ParamKey(w, EffectKey::kEndRotateZ, d.m_endRotateZ);
  WordBlock(w, EffectKey::kPostureType, EffectWordTable::kPostureType, e.m_postureType,
            WordEnd::kLine);
  StringLine(w, EffectKey::kTargetName, d.m_targetName);
  IntBlock(w, EffectKey::kEmitterLinkType, e.m_emitterLinkType);
  WordBlock(w, EffectKey::kDirectionType, EffectWordTable::kDirectionType, e.m_directionType,
            WordEnd::kLine);
  TripleBlock(w, EffectKey::kDirection, e.m_direction);
  FloatKey(w, EffectKey::kDirectionAngle, e.m_directionAngle);
  Column(w, EffectKey::kDamage, d.m_damageList);
  IntKey(w, EffectKey::kSoftFogEdge, e.m_softFogEdge ? 1 : 0);
  IntKey(w, EffectKey::kRandomSeed, e.m_randomSeed);
}

}  // namespace

void CParticleEffect::WriteLoopFrames(CFileImageMaker& maker) const {
  TextWriter w(maker);
  const auto line = [&w](EffectTopWord word, int32_t frame) {
    // -1 marks a loop frame that is not set and leaves its line out; frame 0 is a real value and
    // is written.
    if (frame != -1) w.Format("\t%s = %d\r\n\r\n", EffectKeyword(word).c_str(), frame);
  };
  line(EffectTopWord::kLoopStart, m_loopStartFrame);
  line(EffectTopWord::kLoopEnd, m_loopEndFrame);
}

// Each object gets its own TextWriter, so the result covers this object alone. On false the maker
// holds a partly written object, and the caller must not save it.
bool CParticleEffect::WriteObject(CFileImageMaker& maker, const CEmitter& e) {
  TextWriter w(maker);
  w.Pieces({EffectKeyword(EffectTopWord::kObject), " \"", e.m_name, "\" = {\r\n"});
  WordBlock(w, EffectKey::kKind, EffectWordTable::kKind, e.m_kind, WordEnd::kLinePair);
  WordBlock(w, EffectKey::kMoveType, EffectWordTable::kMoveType, e.m_moveType, WordEnd::kLinePair);
  WordBlock(w, EffectKey::kSpawnPosType, EffectWordTable::kSpawnPosType, e.m_spawnPosType,
            WordEnd::kLinePair);
  FloatKey(w, EffectKey::kSpawnDistance, e.m_spawnDistance);
  KeyLists(w, e);
  Settings(w, e);
  Motion(w, e);
  w.Pieces({"}\r\n\r\n"});
  // The steps above do not check for failure one by one: after the first one the rest append
  // nothing, and this single test reports it.
  return w.Ok();
}

bool CParticleEffect::SaveText(const std::string& path) {
  CFileImageMaker maker;
  WriteLoopFrames(maker);
  // The first object that fails ends the save before the path is touched, so a file already there
  // keeps its content. The loop lines come first in the image, then the objects in list order.
  for (const CEmitter& emitter : m_emitters)
    if (!WriteObject(maker, emitter)) return false;
  return filesystem::SaveVectorToFile(path, maker.GetImage());
}

}  // namespace murlengine
