// The ".3de" words converted to GBK once, on first use.
#include "engine3d/render/particles/effect_words.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "platform/codepage_gbk.h"

namespace murlengine {

namespace {

// A table entry as it stands in this source, in UTF-8. Words turns each into an EffectWord in GBK,
// and only that form is compared with a token or handed out.
struct WordSource {
  int32_t value;
  const char* utf8;
};

constexpr WordSource kKindWords[] = {
    {0, "ビルボード"}, {1, "ポリゴンオブジェクト"}, {2, "カメラ"}, {3, "カメラ振動"}};
constexpr WordSource kMoveTypeWords[] = {{0, "直線"}, {1, "ベジェ"}};
constexpr WordSource kSpawnPosTypeWords[] = {{0, "標準"}, {1, "球"}, {2, "水平面"}};
constexpr WordSource kInterpolationWords[] = {{0, "没有"}, {1, "線形"}, {2, "球面線形"}};
constexpr WordSource kBlendTypeWords[] = {{0, "標準"}, {1, "加算"}, {2, "乗算"}, {3, "スクリーン"}};
constexpr WordSource kDirectionTypeWords[] = {
    {0, "ランダム"},       {1, "指定方向"}, {2, "エミッタ方向"}, {3, "エミッタ逆方向"},
    {4, "エミッタ座標系"}, {5, "任意平面"}, {6, "生成方向"}};
// "0" and "1" arrive as integer tokens and stand for camera and move direction.
constexpr WordSource kPostureTypeWords[] = {
    {0, "没有"}, {1, "カメラ"},         {1, "0"},          {2, "移動方向"},
    {2, "1"},    {3, "移動＆飛行方向"}, {4, "ターゲット"}, {5, "飛行＆エミッタ移動方向"}};
// "ターゲット" is followed by "[" int "]" in the text.
constexpr WordSource kFrameRefWords[] = {{0, "效果"}, {1, "ターゲット"}};

// Expands the same list as EffectKey, so the word at index i belongs to EffectKey(i); kNone has no
// word here.
constexpr const char* kKeywords[] = {
#define OMR_EFFECT_KEY_TEXT(id, word) word,
    OMR_EFFECT_KEYS(OMR_EFFECT_KEY_TEXT)
#undef OMR_EFFECT_KEY_TEXT
};
static_assert(std::size(kKeywords) == size_t(kEffectKeyCount));

// In the order of EffectTopWord, whose value is the index. The compiler does not check that the
// two agree.
constexpr const char* kTopWords[] = {"ループ開始フレーム", "ループ終了フレーム", "オブジェクト"};

struct Words {
  std::array<std::string, kEffectKeyCount> keywords;
  std::unordered_map<std::string, EffectKey> keys;  // keywords are unique
  std::array<std::string, std::size(kTopWords)> topWords;
  // Indexed by EffectWordTable, which has eight values; a new table needs a larger array as well
  // as a Fill call.
  std::array<std::vector<EffectWord>, 8> tables;

  Words() {
    for (int32_t i = 0; i < kEffectKeyCount; ++i) {
      keywords[size_t(i)] = platform::Gbk(kKeywords[i]);
      keys.emplace(keywords[size_t(i)], EffectKey(i));
    }
    for (size_t i = 0; i < topWords.size(); ++i) topWords[i] = platform::Gbk(kTopWords[i]);
    Fill(EffectWordTable::kKind, kKindWords);
    Fill(EffectWordTable::kMoveType, kMoveTypeWords);
    Fill(EffectWordTable::kSpawnPosType, kSpawnPosTypeWords);
    Fill(EffectWordTable::kInterpolation, kInterpolationWords);
    Fill(EffectWordTable::kBlendType, kBlendTypeWords);
    Fill(EffectWordTable::kDirectionType, kDirectionTypeWords);
    Fill(EffectWordTable::kPostureType, kPostureTypeWords);
    Fill(EffectWordTable::kFrameRef, kFrameRefWords);
  }

  template <size_t N>
  void Fill(EffectWordTable table, const WordSource (&source)[N]) {
    // Keeps the source order, which matters where a value has two words: posture 1 lists "カメラ"
    // before "0", and the writer takes the first.
    std::vector<EffectWord>& words = tables[size_t(table)];
    for (const WordSource& word : source) words.push_back({word.value, platform::Gbk(word.utf8)});
  }
};

const Words& GetWords() {
  // C++ runs this constructor once even if several threads arrive together. The object is const
  // and lives until exit, so references and spans into it stay valid.
  static const Words s_words;
  return s_words;
}

}  // namespace

// The key must be a real one: kNone equals kEffectKeyCount and would index one past the array.
const std::string& EffectKeyword(EffectKey key) { return GetWords().keywords[size_t(key)]; }

const std::string& EffectKeyword(EffectTopWord word) { return GetWords().topWords[size_t(word)]; }

EffectKey FindEffectKey(const std::string& token) {
  const auto& keys = GetWords().keys;
  const auto found = keys.find(token);
  return found == keys.end() ? EffectKey::kNone : found->second;
}

std::span<const EffectWord> EffectWords(EffectWordTable table) {
  return GetWords().tables[size_t(table)];
}

// Writes value only on a match, so the caller's earlier value stays when the result is false. In
// the posture table, token "1" gives 2 and "0" gives 1.
bool FindEffectWord(EffectWordTable table, const std::string& token, int32_t& value) {
  for (const EffectWord& word : EffectWords(table)) {
    if (word.text != token) continue;
    value = word.value;
    return true;
  }
  return false;
}

}  // namespace murlengine
