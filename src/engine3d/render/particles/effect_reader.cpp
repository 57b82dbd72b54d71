// The ".3de" reader: the top level, one object, and the value form of every key.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/token_file.h"
#include "engine3d/render/particles/effect_words.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

// Demands one token with the message for a missing one.
bool ExpectToken(CTokenFile& tokens, const char* text) {
  // Reads the text form of a particle effect into loop frames and emitters. LoadText takes the
  // top-level words: a loop word reads its frame, and an object word hands over to ReadObject,
  // which fills a local emitter key by key through ObjectReader and adds it at the closing brace.
  // The steps share one CTokenFile, so each must take exactly its own tokens or the next starts in
  // the wrong place. Required tokens go through ExpectToken, which queues a message when one is
  // missing, while optional ones go through Expect, which leaves a different token to be read
  // again.
  if (tokens.Expect(text)) return true;
  return ReportError(platform::Sys("トークン【 %s 】がありません"), text);
}

/* ===== one object's value forms; each begins after its key and demands "=" ===== */

/* A message is formatted with the token as its argument, never as its format, so a '%' in a
   token shows as it is; the queue cuts a text past its limit on a character boundary. */
class ObjectReader {
 public:
  // Keeps references to the tokens, the emitter and the effect's name, so all three must outlive
  // the reader.
  ObjectReader(CTokenFile& tokens, CEmitter& emitter, const std::string& effectName,
               CResourceManager* resources)
      : m_tokens(tokens), m_emitter(emitter), m_effectName(effectName), m_resources(resources) {}

  bool ReadKey(EffectKey key);

 private:
  bool Demand(const char* text) { return ExpectToken(m_tokens, text); }
  bool Next() { return m_tokens.NextToken(m_token, m_kind); }
  bool Int(int32_t& out) { return m_tokens.ReadInt(out); }
  bool Float(float& out) { return m_tokens.ReadFloat(out); }

  bool IntValue(int32_t& out) { return Demand("=") && Int(out); }
  bool FloatValue(float& out) { return Demand("=") && Float(out); }
  bool FlagValue(bool& out);
  bool FramesFromMs(float& out);
  bool Param(CParamWithRandRange& out);
  // The first number is stored before the second is read, so a failure in between leaves half a
  // pair; ReadObject then drops the emitter it belongs to.
  bool Pair(float& a, float& b) { return Demand("=") && Float(a) && Demand(",") && Float(b); }
  // A revolution's start and end.
  bool Revolve(std::array<float, 2> CEmitterDetails::*list) {
    // The member pointer chooses one of the six revolve pairs, so their keys share this code.
    std::array<float, 2>& pair = m_emitter.EditDetails().*list;
    return Pair(pair[0], pair[1]);
  }
  bool Triple(math::Vector3& out) {
    return Demand("=") && Float(out.x) && Demand(",") && Float(out.y) && Demand(",") &&
           Float(out.z);
  }
  // A word of the table; an unknown one fails with the message, or goes on with it (unchanged
  // setting) when the message is a direction message.
  bool Word(EffectWordTable table, int32_t& out);
  bool FrameRef();
  bool Quoted(std::string& out);
  // Accepts a token of any kind, unlike Quoted, which insists on a string.
  bool Token(std::string& out) {
    if (!Demand("=") || !Next()) return false;
    out = m_token;
    return true;
  }
  bool Damage();
  bool Texture();
  // "=" then items separated by ","; the first token after an item that is not "," is given
  // back (the end of the text too).
  template <class Item>
  bool List(Item item) {
    // At least one item is needed, and a comma promises another, so a trailing comma makes the
    // list fail. Items append to their key list: a key written twice adds to the earlier entries
    // instead of replacing them.
    if (!Demand("=")) return false;
    do {
      if (!item()) return false;
    } while (m_tokens.Expect(","));
    return true;
  }
  bool Mode(int32_t& mode) { return Word(EffectWordTable::kInterpolation, mode); }
  bool PositionItem();
  template <class Key, class Make>
  bool ValueItem(std::vector<Key>& keys, Make make);
  template <class Key, class Make>
  bool TripleItem(std::vector<Key>& keys, Make make);
  // Reads a value in the form asked for and drops it, so keys without a setting in the emitter are
  // still accepted and the tokens stay in step.
  bool Ignored(bool integer) {
    int32_t i = 0;
    float f = 0.0f;
    return integer ? IntValue(i) : FloatValue(f);
  }

  CTokenFile& m_tokens;
  CEmitter& m_emitter;
  const std::string& m_effectName;
  CResourceManager* m_resources;
  // The last token taken by Next. Word, Quoted, Token and Texture use it straight away; Int and
  // Float go to the token file directly and leave it alone.
  std::string m_token;
  TokenKind m_kind = TokenKind::End;
};

bool ObjectReader::FlagValue(bool& out) {
  int32_t value = 0;
  if (!IntValue(value)) return false;
  // Any number but 0 sets the flag, so 2 and -1 do the same as 1.
  out = value != 0;
  return true;
}

// n milliseconds at 30 frames a second. The product is the 32-bit one the format's arithmetic
// gives, taken without the undefined overflow of int32.
bool ObjectReader::FramesFromMs(float& out) {
  int32_t ms = 0;
  if (!IntValue(ms)) return false;
  // 500 ms gives 15000 and then 15 frames. From 71582789 ms on, the product no longer fits int32
  // and wraps: 100000000 ms gives 3000000000, which becomes -1294967296 and so a negative number
  // of frames.
  const auto product = int32_t(uint32_t(int64_t(ms) * 30));
  out = float(product) * 0.001f;
  return true;
}

bool ObjectReader::Param(CParamWithRandRange& out) {
  if (!FloatValue(out.value)) return false;
  if (!m_tokens.Expect(",")) {
    // A lone value clears the range, so a key given again without one does not keep the range of
    // its first appearance. Once a comma is there, the range must follow.
    out.range = 0.0f;
    return true;
  }
  return Float(out.range);
}

bool ObjectReader::Word(EffectWordTable table, int32_t& out) {
  if (!Next()) return false;
  if (FindEffectWord(table, m_token, out)) return true;
  // An unknown word ends the object, except in the direction and posture tables. A new table needs
  // its own case here to get a message.
  switch (table) {
    case EffectWordTable::kKind:
      return ReportError(platform::Sys("解析不能な種類【 %s 】が現れました"), m_token.c_str());
    case EffectWordTable::kMoveType:
      return ReportError(platform::Sys("解析不能な移動タイプ【 %s 】が現れました"),
                         m_token.c_str());
    case EffectWordTable::kSpawnPosType:
      return ReportError(platform::Sys("解析不能な生成位置タイプ【 %s 】が現れました"),
                         m_token.c_str());
    case EffectWordTable::kInterpolation:
      return ReportError(platform::Sys("解析不能な補間タイプ【 %s 】が現れました"),
                         m_token.c_str());
    case EffectWordTable::kBlendType:
      return ReportError(platform::Sys("解釈不能なブレンドタイプ【 %s 】です"), m_token.c_str());
    case EffectWordTable::kDirectionType:
    case EffectWordTable::kPostureType:
      // The message is queued but its result is not returned, so the key counts as read and the
      // object goes on.
      ReportError(platform::Sys("解釈不能な方向タイプ【 %s 】です"), m_token.c_str());
      return true;
    case EffectWordTable::kFrameRef:
      // Fails without a message of its own; LoadText still queues its general one for the object.
      return false;
  }
  return false;
}

bool ObjectReader::FrameRef() {
  int32_t type = 0;
  if (!Demand("=") || !Word(EffectWordTable::kFrameRef, type)) return false;
  // Type 1 alone is followed by a target, an int in brackets such as [3], stored in the first
  // element. After the other types the old target stays, and a bracket would be read as the next
  // key.
  m_emitter.m_frameRefType = type;
  if (type != 1) return true;
  return Demand("[") && Int(m_emitter.m_frameRefTarget[0]) && Demand("]");
}

bool ObjectReader::Quoted(std::string& out) {
  // The token's kind is tested because its quotes are already gone from the text: a bare word with
  // the same letters is refused.
  if (!Demand("=") || !Next() || m_kind != TokenKind::String) return false;
  out = m_token;
  return true;
}

bool ObjectReader::Damage() {
  if (!Demand("=")) return false;
  std::vector<int32_t>& list = m_emitter.EditDetails().m_damageList;
  // Cleared first, so a repeated key replaces the list, whereas the keys read through List
  // accumulate.
  list.clear();
  do {
    int32_t value = 0;
    if (!Int(value)) return false;
    list.push_back(value);
  } while (m_tokens.Expect(","));
  return true;
}

// Only the first name is used; it is looked for under the effect's own name.
bool ObjectReader::Texture() {
  if (!Demand("=") || !Next()) return false;
  // Must run before the loop, which overwrites m_token. The further names are still read, since a
  // leftover one would be taken for the next key.
  m_emitter.SetTexture(m_token, m_effectName, m_resources);
  while (m_tokens.Expect(","))
    if (!Next()) return false;
  return true;
}

// "{" frame "," x "," y "," z [ "," mode [ "," auxA "," auxB ] ] "}"
bool ObjectReader::PositionItem() {
  // Starts as a linear key with a default position, so the short form is complete as it stands:
  // {0, 1, 2, 3} is a linear key at frame 0 with x 1, y 2 and z 3.
  CEmitterPosKey key(0, kKeyLinear, CEmitterPos());
  CEmitterPos& p = key.value;
  if (!Demand("{") || !Int(key.frame) || !Demand(",") || !Float(p.x) || !Demand(",") ||
      !Float(p.y) || !Demand(",") || !Float(p.z))
    return false;
  // Expect looks ahead to tell three lengths apart: no mode, a mode, or a mode with both aux
  // values. One aux value alone fails, because a comma is demanded after it.
  if (!m_tokens.Expect("}")) {
    if (!Demand(",") || !Mode(key.mode)) return false;
    if (!m_tokens.Expect("}") &&
        !(Demand(",") && Float(p.auxA) && Demand(",") && Float(p.auxB) && Demand("}")))
      return false;
  }
  // Added once the whole item has been read, so a broken item leaves no key. Keys stay in the
  // order of the text; nothing here sorts them by frame.
  m_emitter.EditKeys().m_positionKeys.push_back(key);
  return true;
}

// "{" frame "," value [ "," mode ] "}"
template <class Key, class Make>
bool ObjectReader::ValueItem(std::vector<Key>& keys, Make make) {
  // The mode starts as linear because it may be left out: {10, 0.5} gives a linear key at frame
  // 10, with make turning 0.5 into the value type of the list.
  int32_t frame = 0, mode = kKeyLinear;
  float value = 0.0f;
  if (!Demand("{") || !Int(frame) || !Demand(",") || !Float(value)) return false;
  if (!m_tokens.Expect("}") && !(Demand(",") && Mode(mode) && Demand("}"))) return false;
  keys.emplace_back(frame, mode, make(value));
  return true;
}

// "{" frame "," a "," b "," c "," mode "}": the mode cannot be left out.
template <class Key, class Make>
bool ObjectReader::TripleItem(std::vector<Key>& keys, Make make) {
  int32_t frame = 0, mode = kKeyLinear;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  if (!Demand("{") || !Int(frame) || !Demand(",") || !Float(a) || !Demand(",") || !Float(b) ||
      !Demand(",") || !Float(c) || !Demand(",") || !Mode(mode) || !Demand("}"))
    return false;
  // Reached only after the closing brace, so the mode here is the one from the text and not the
  // linear starting value.
  keys.emplace_back(frame, mode, make(a, b, c));
  return true;
}

// Chooses the value form for a key whose own token has already been taken. Keys may come in any
// order; for a plain setting the last one read wins. A new EffectKey needs a case here, or it ends
// in the final false and stops the load.
bool ObjectReader::ReadKey(EffectKey key) {
  CEmitter& e = m_emitter;
  const auto size = [](float v) { return CEmitterSize(v); };
  const auto alpha = [](float v) { return CFrameMulAlpha(v); };
  switch (key) {
    case EffectKey::kKind:
      return Demand("=") && Word(EffectWordTable::kKind, e.m_kind);
    case EffectKey::kMoveType:
      return Demand("=") && Word(EffectWordTable::kMoveType, e.m_moveType);
    case EffectKey::kSpawnPosType:
      return Demand("=") && Word(EffectWordTable::kSpawnPosType, e.m_spawnPosType);
    case EffectKey::kSpawnDistance:
      return FloatValue(e.m_spawnDistance);
    // Both words append to the same position keys, so an object that holds both gets one joined
    // path.
    case EffectKey::kPosition:
    case EffectKey::kPositionList:
      return List([&] { return PositionItem(); });
    case EffectKey::kSizeList:
      return List([&] { return ValueItem(e.EditKeys().m_sizeKeys, size); });
    case EffectKey::kSizeXList:
      return List([&] { return ValueItem(e.EditKeys().m_sizeXKeys, size); });
    case EffectKey::kSizeYList:
      return List([&] { return ValueItem(e.EditKeys().m_sizeYKeys, size); });
    case EffectKey::kRotateList:
      return List([&] {
        return TripleItem(e.EditKeys().m_rotateKeys,
                          [](float x, float y, float z) { return CEmitterRotate(x, y, z); });
      });
    case EffectKey::kAlphaList:
      return List([&] { return ValueItem(e.EditKeys().m_alphaKeys, alpha); });
    case EffectKey::kMulColorList:
      return List([&] {
        // The text gives three channels. The fourth is 1 here and 0 for the added colour below,
        // the values that change nothing in a product and in a sum.
        return TripleItem(e.EditKeys().m_mulColorKeys,
                          [](float r, float g, float b) { return CFrameMulColor(r, g, b, 1.0f); });
      });
    case EffectKey::kAddColorList:
      return List([&] {
        return TripleItem(e.EditKeys().m_addColorKeys,
                          [](float r, float g, float b) { return CFrameAddColor(r, g, b, 0.0f); });
      });
    case EffectKey::kStartSize:
      return Param(e.GetStartSize());
    case EffectKey::kEndSize:
      return Param(e.GetEndSize());
    case EffectKey::kStartSizeX:
      return Param(e.GetStartSizeX());
    case EffectKey::kEndSizeX:
      return Param(e.GetEndSizeX());
    case EffectKey::kStartSizeY:
      return Param(e.GetStartSizeY());
    case EffectKey::kEndSizeY:
      return Param(e.GetEndSizeY());
    case EffectKey::kOffsetX:
      return Param(e.GetOffsetX());
    case EffectKey::kOffsetY:
      return Param(e.GetOffsetY());
    case EffectKey::kOffsetZ:
      return Param(e.GetOffsetZ());
    case EffectKey::kTexture:
      return Texture();
    case EffectKey::kBlendType:
      return Demand("=") && Word(EffectWordTable::kBlendType, e.m_blendType);
    case EffectKey::kPolygon:
      return Token(e.EditDetails().m_polygonName);
    case EffectKey::kFrameRef:
      return FrameRef();
    case EffectKey::kCount:
      return IntValue(e.m_count);
    case EffectKey::kAlphaFadeInTime:
      // The time form sets the value and leaves the range alone: a frames key of 10, 2 followed by
      // a time of 500 ms ends as value 15 with range 2.
      return FramesFromMs(e.GetAlphaFadeInFrames().value);
    case EffectKey::kAlphaFadeOutTime:
      return FramesFromMs(e.GetAlphaFadeOutFrames().value);
    case EffectKey::kTextureAnimeTime:
      return FramesFromMs(e.m_textureAnimeFrames);
    case EffectKey::kAlphaFadeInFrames:
      return Param(e.GetAlphaFadeInFrames());
    case EffectKey::kAlphaFadeOutFrames:
      return Param(e.GetAlphaFadeOutFrames());
    case EffectKey::kTextureAnimeFrames:
      return FloatValue(e.m_textureAnimeFrames);
    case EffectKey::kSpinAngleX:
      // Writes the same start and end values as the separate rotate keys below, without touching
      // their ranges, so whichever form comes later in the text decides the values.
      return Pair(e.GetStartRotateX().value, e.GetEndRotateX().value);
    case EffectKey::kSpinAngleY:
      return Pair(e.GetStartRotateY().value, e.GetEndRotateY().value);
    case EffectKey::kSpinAngleZ:
      return Pair(e.GetStartRotateZ().value, e.GetEndRotateZ().value);
    case EffectKey::kRevolveAngleX:
      return Revolve(&CEmitterDetails::m_revolveAngleX);
    case EffectKey::kRevolveDistanceX:
      return Revolve(&CEmitterDetails::m_revolveDistanceX);
    case EffectKey::kRevolveAngleY:
      return Revolve(&CEmitterDetails::m_revolveAngleY);
    case EffectKey::kRevolveDistanceY:
      return Revolve(&CEmitterDetails::m_revolveDistanceY);
    case EffectKey::kRevolveAngleZ:
      return Revolve(&CEmitterDetails::m_revolveAngleZ);
    case EffectKey::kRevolveDistanceZ:
      return Revolve(&CEmitterDetails::m_revolveDistanceZ);
    case EffectKey::kChildFrames:
      return IntValue(e.m_childFrames);
    case EffectKey::kSpeed:
      return Param(e.GetSpeed());
    case EffectKey::kAcceleration:
      return Param(e.GetAcceleration());
    case EffectKey::kMoveDistance:
      return Param(e.GetMoveDistance());
    case EffectKey::kMoveCurve:
      return Param(e.GetMoveCurve());
    case EffectKey::kFreeFall:
      return FlagValue(e.m_freeFall);
    case EffectKey::kMass:
      return FloatValue(e.m_mass);
    case EffectKey::kAirResistance:
      return FloatValue(e.m_airResistance);
    case EffectKey::kStartRotateX:
      return Param(e.GetStartRotateX());
    case EffectKey::kEndRotateX:
      return Param(e.GetEndRotateX());
    case EffectKey::kStartRotateY:
      return Param(e.GetStartRotateY());
    case EffectKey::kEndRotateY:
      return Param(e.GetEndRotateY());
    case EffectKey::kStartRotateZ:
      return Param(e.GetStartRotateZ());
    case EffectKey::kEndRotateZ:
      return Param(e.GetEndRotateZ());
    case EffectKey::kDirectionType:
      return Demand("=") && Word(EffectWordTable::kDirectionType, e.m_directionType);
    case EffectKey::kDirection:
      return Triple(e.m_direction);
    case EffectKey::kDirectionAngle:
      return FloatValue(e.m_directionAngle);
    case EffectKey::kPostureType:
      return Demand("=") && Word(EffectWordTable::kPostureType, e.m_postureType);
    case EffectKey::kTargetName:
      return Quoted(e.EditDetails().m_targetName);
    case EffectKey::kEmitterLinkType:
      return IntValue(e.m_emitterLinkType);
    case EffectKey::kDamage:
      return Damage();
    case EffectKey::kSoftFogEdge:
      return FlagValue(e.m_softFogEdge);
    case EffectKey::kRandomSeed:
      return IntValue(e.m_randomSeed);
    case EffectKey::kUpVectorType:
    case EffectKey::kStopFrame:
    case EffectKey::kChildMoveDirectionType:
      return Ignored(true);
    case EffectKey::kCurveDistanceX:
    case EffectKey::kCurveDistanceY:
    case EffectKey::kCurveDistanceZ:
    case EffectKey::kChildTilt:
    case EffectKey::kChildTilt2:
      return Ignored(false);
    case EffectKey::kNone:
      // ReadObject reports an unknown key before it would call this, so the case has no message.
      break;
  }
  return false;
}

}  // namespace

/* ===== the top level and one object ===== */

bool CParticleEffect::ReadObject(CTokenFile& tokens, CResourceManager* resources) {
  // Built as a local and moved into m_emitters at the end, so an object that fails halfway adds
  // nothing to the effect.
  CEmitter emitter;
  std::string token;
  TokenKind kind = TokenKind::End;
  // The name is any one token; a quoted one arrives without its quotes.
  if (!tokens.NextToken(emitter.m_name, kind)) return false;
  ObjectReader reader(tokens, emitter, m_name, resources);
  if (!ExpectToken(tokens, "=") || !ExpectToken(tokens, "{")) return false;
  for (;;) {
    // The text ending before the closing brace also lands here, so an unclosed object fails.
    if (!tokens.NextToken(token, kind)) return false;
    if (token == "}") break;
    const EffectKey key = FindEffectKey(token);
    if (key == EffectKey::kNone)
      return ReportError(platform::Sys("解析不能なオブジェクトトークン【 %s 】が現れました"),
                         token.c_str());
    if (!reader.ReadKey(key)) return false;
  }
  // The reader still refers to this emitter, so it must not be used after the move.
  m_emitters.push_back(std::move(emitter));
  return true;
}

namespace {

// "=" and an int for a loop frame.
bool ReadLoopFrame(CTokenFile& tokens, int32_t& out) {
  return ExpectToken(tokens, "=") && tokens.ReadInt(out);
}

}  // namespace

bool CParticleEffect::LoadText(const void* text, size_t size, CResourceManager* resources) {
  // The old contents go first and a failed load does not bring them back. Loop frames and finished
  // objects read before the failure stay in the effect.
  Clear();
  CTokenFile tokens(text, size);
  std::string token;
  TokenKind kind = TokenKind::End;
  const std::string& loopStart = EffectKeyword(EffectTopWord::kLoopStart);
  const std::string& loopEnd = EffectKeyword(EffectTopWord::kLoopEnd);
  const std::string& object = EffectKeyword(EffectTopWord::kObject);
  for (;;) {
    if (!tokens.NextToken(token, kind)) {
      // A false from NextToken has two meanings: kind End is the normal finish, even when no
      // object was read, and another kind is a token that could not be read.
      if (kind != TokenKind::End) return ReportError("%s", platform::Sys("トークン取得エラー"));
      // Within this function the revision goes up on success alone, after the last token has been
      // read.
      ++m_revision;
      return true;
    }
    if (token == loopStart) {
      if (!ReadLoopFrame(tokens, m_loopStartFrame))
        return ReportError("%s", platform::Sys("ループ開始フレームの読み込みに失敗しました"));
    } else if (token == loopEnd) {
      if (!ReadLoopFrame(tokens, m_loopEndFrame))
        return ReportError("%s", platform::Sys("ループ終了フレームの読み込みに失敗しました"));
    } else if (token == object) {
      // A more exact message from inside the object, where there is one, is already queued, so
      // this general one follows it.
      if (!ReadObject(tokens, resources))
        return ReportError("%s", platform::Sys("オブジェクトの読み込みに失敗しました"));
    } else {
      return ReportError(platform::Sys("解析不能な先頭トークン【 %s 】が現れました"),
                         token.c_str());
    }
  }
}

}  // namespace murlengine
