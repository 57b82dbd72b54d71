// The words of the ".3de" particle-effect text: the top-level keywords, the keys of an object in
// the order the reader tests them, and the word tables of the enumerated settings. One place for
// the reader and the writer. Every word is compared and written as GBK bytes (code page 936),
// whatever the system code page is: a text in another code page does not match.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace murlengine {

// The keys of an object (id, keyword), in the order the reader tests them.
#define OMR_EFFECT_KEYS(X)                                \
  X(Kind, "種類")                                         \
  X(MoveType, "移動タイプ")                               \
  X(SpawnPosType, "生成位置タイプ")                       \
  X(SpawnDistance, "生成距離")                            \
  X(Position, "位置")                                     \
  X(PositionList, "位置リスト")                           \
  X(SizeList, "尺寸リスト")                               \
  X(SizeXList, "Ｘ尺寸リスト")                            \
  X(SizeYList, "Ｙ尺寸リスト")                            \
  X(RotateList, "回転リスト")                             \
  X(AlphaList, "アルファリスト")                          \
  X(MulColorList, "乗算カラーリスト")                     \
  X(AddColorList, "加算カラーリスト")                     \
  X(StartSize, "開始尺寸")                                \
  X(EndSize, "終了尺寸")                                  \
  X(StartSizeX, "開始Ｘ尺寸")                             \
  X(EndSizeX, "終了Ｘ尺寸")                               \
  X(StartSizeY, "開始Ｙ尺寸")                             \
  X(EndSizeY, "終了Ｙ尺寸")                               \
  X(OffsetX, "オフセットＸ")                              \
  X(OffsetY, "オフセットＹ")                              \
  X(OffsetZ, "オフセットＺ")                              \
  X(Texture, "テクスチャ")                                \
  X(BlendType, "ブレンドタイプ")                          \
  X(Polygon, "ポリゴン")                                  \
  X(FrameRef, "フレーム参照")                             \
  X(Count, "個数")                                        \
  X(AlphaFadeInTime, "アルファフェードイン時間")          \
  X(AlphaFadeOutTime, "アルファフェードアウト時間")       \
  X(TextureAnimeTime, "テクスチャアニメ時間")             \
  X(AlphaFadeInFrames, "アルファフェードインフレーム")    \
  X(AlphaFadeOutFrames, "アルファフェードアウトフレーム") \
  X(TextureAnimeFrames, "テクスチャアニメフレーム")       \
  X(SpinAngleX, "Ｘ軸自転角度")                           \
  X(SpinAngleY, "Ｙ軸自転角度")                           \
  X(SpinAngleZ, "Ｚ軸自転角度")                           \
  X(RevolveAngleX, "Ｘ軸公転角度")                        \
  X(RevolveDistanceX, "Ｘ軸公転距離")                     \
  X(RevolveAngleY, "Ｙ軸公転角度")                        \
  X(RevolveDistanceY, "Ｙ軸公転距離")                     \
  X(RevolveAngleZ, "Ｚ軸公転角度")                        \
  X(RevolveDistanceZ, "Ｚ軸公転距離")                     \
  X(ChildFrames, "子フレーム")                            \
  X(Speed, "速度")                                        \
  X(Acceleration, "加速度")                               \
  X(MoveDistance, "移動距離")                             \
  X(MoveCurve, "移動カーブ")                              \
  X(FreeFall, "自由落下")                                 \
  X(Mass, "質量")                                         \
  X(AirResistance, "空気抵抗係数")                        \
  X(StartRotateX, "開始Ｘ回転角度")                       \
  X(EndRotateX, "終了Ｘ回転角度")                         \
  X(StartRotateY, "開始Ｙ回転角度")                       \
  X(EndRotateY, "終了Ｙ回転角度")                         \
  X(StartRotateZ, "開始Ｚ回転角度")                       \
  X(EndRotateZ, "終了Ｚ回転角度")                         \
  X(DirectionType, "方向タイプ")                          \
  X(Direction, "方向")                                    \
  X(DirectionAngle, "方向角度")                           \
  X(PostureType, "姿勢タイプ")                            \
  X(TargetName, "ターゲット名")                           \
  X(EmitterLinkType, "エミッタ連動タイプ")                \
  X(Damage, "受伤")                                       \
  X(SoftFogEdge, "ソフトフォグエッジ")                    \
  X(RandomSeed, "乱数の種")                               \
  X(UpVectorType, "アップベクトルタイプ")                 \
  X(StopFrame, "停止フレーム")                            \
  X(ChildMoveDirectionType, "子移動方向タイプ")           \
  X(CurveDistanceX, "カーブＸ距離")                       \
  X(CurveDistanceY, "カーブＹ距離")                       \
  X(CurveDistanceZ, "カーブＺ距離")                       \
  X(ChildTilt, "子傾き")                                  \
  X(ChildTilt2, "子傾き２")

enum class EffectKey : int32_t {
#define OMR_EFFECT_KEY_ENUM(id, word) k##id,
  OMR_EFFECT_KEYS(OMR_EFFECT_KEY_ENUM)
#undef OMR_EFFECT_KEY_ENUM
      kNone,  // a token that is no key
};

inline constexpr int32_t kEffectKeyCount = int32_t(EffectKey::kNone);

enum class EffectTopWord : int32_t { kLoopStart, kLoopEnd, kObject };

// The GBK bytes of a keyword.
const std::string& EffectKeyword(EffectKey key);
const std::string& EffectKeyword(EffectTopWord word);
// The key whose keyword equals the token byte for byte, else kNone.
EffectKey FindEffectKey(const std::string& token);

enum class EffectWordTable : int32_t {
  kKind,
  kMoveType,
  kSpawnPosType,
  kInterpolation,
  kBlendType,
  kDirectionType,
  kPostureType,
  kFrameRef,
};

struct EffectWord {
  int32_t value;
  std::string text;  // GBK
};

// A table's words in order; a value may have more than one word (the first is its own).
std::span<const EffectWord> EffectWords(EffectWordTable table);
// The value of the first word equal to the token; false when none is.
bool FindEffectWord(EffectWordTable table, const std::string& token, int32_t& value);

}  // namespace murlengine
