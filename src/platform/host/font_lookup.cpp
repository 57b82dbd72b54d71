// Font lookup through fontconfig.
#include "platform/host/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "platform/codepage.h"

namespace platform {

namespace {

// The installed faces the Windows face names stand for. The first of each is the one
// scripts/install-deps.sh installs; all are dual-width (a Latin letter half an ideograph's
// width), as the faces the names stand for are and as text layout assumes.
constexpr std::string_view kJapaneseFamilies[] = {"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic",
                                                  "TakaoGothic"};
constexpr std::string_view kChineseFamilies[] = {"WenQuanYi Zen Hei Mono", "Noto Sans Mono CJK SC",
                                                 "WenQuanYi Micro Hei Mono"};

// Face names of the Windows Japanese fonts (UTF-8): full-width and ASCII spellings.
constexpr std::string_view kJapaneseFaces[] = {
    "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "MS Gothic", "MS PGothic", "ＭＳ 明朝",
    "ＭＳ Ｐ明朝",   "MS Mincho",       "MS PMincho",   "メイリオ",  "Meiryo",     "Meiryo UI",
};

// Face names of the Windows Chinese fonts (UTF-8), simplified and traditional, in their Chinese
// and ASCII spellings.
constexpr std::string_view kChineseFaces[] = {
    "黑体",
    "宋体",
    "新宋体",
    "仿宋",
    "楷体",
    "仿宋_GB2312",
    "楷体_GB2312",
    "微软雅黑",
    "等线",
    "隶书",
    "幼圆",
    "华文细黑",
    "华文黑体",
    "华文宋体",
    "华文中宋",
    "华文仿宋",
    "华文楷体",
    "细明体",
    "新细明体",
    "細明體",
    "新細明體",
    "標楷體",
    "微軟正黑體",
    "SimHei",
    "SimSun",
    "NSimSun",
    "FangSong",
    "KaiTi",
    "FangSong_GB2312",
    "KaiTi_GB2312",
    "Microsoft YaHei",
    "Microsoft YaHei UI",
    "DengXian",
    "LiSu",
    "YouYuan",
    "STXihei",
    "STHeiti",
    "STSong",
    "STZhongsong",
    "STFangsong",
    "STKaiti",
    "MingLiU",
    "PMingLiU",
    "DFKai-SB",
    "Microsoft JhengHei",
};

// Windows compares face names without regard to the case of ASCII letters.
bool SameFaceName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Listed(std::span<const std::string_view> faces, std::string_view utf8) {
  for (std::string_view face : faces)
    if (SameFaceName(face, utf8)) return true;
  return false;
}

int FcWeightOf(int32_t weight) {
  if (weight <= 0) return FC_WEIGHT_REGULAR;
  return FcWeightFromOpenType(weight > 1000 ? 1000 : weight);
}

bool EnsureFontconfig() {
  static std::once_flag s_init;
  static bool s_ready = false;
  std::call_once(s_init, [] {
    s_ready = FcInit() == FcTrue;
    // Gives back what fontconfig keeps for the process, which it would otherwise leave behind.
    if (s_ready) std::atexit(FcFini);
  });
  return s_ready;
}

// The pattern asked for a face name and weight, substituted as a match would be; null when
// fontconfig cannot make one.
FcPattern* FacePattern(std::string_view sysFace, int32_t weight) {
  const std::string face = ToUtf8(sysFace);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  std::span<const std::string_view> families = PreferredFamilies(WindowsFaceLanguage(face));
  for (std::string_view family : families)
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (families.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The sorted lists made so far, by face name and weight; fontconfig keeps its sets until the
// process ends, so they are given back just before it.
struct SortedLists {
  std::mutex lock;
  std::map<std::pair<std::string, int32_t>, FcFontSet*> sets;

  ~SortedLists() {
    for (auto& [key, set] : sets)
      if (set) FcFontSetDestroy(set);
  }
};

SortedLists& Lists() {
  static SortedLists* s_lists = [] {
    auto* lists = new SortedLists();
    std::atexit([] { delete &Lists(); });
    return lists;
  }();
  return *s_lists;
}

// The face a pattern of a match or a sorted list names; false without a file.
bool FaceOf(FcPattern* pattern, FontFace* face) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch || !path) return false;
  int index = 0;
  if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  face->file = reinterpret_cast<const char*>(path);
  face->index = index;
  return true;
}

}  // namespace

FaceLanguage WindowsFaceLanguage(std::string_view utf8Face) {
  if (Listed(kJapaneseFaces, utf8Face)) return FaceLanguage::kJapanese;
  if (Listed(kChineseFaces, utf8Face)) return FaceLanguage::kChinese;
  return FaceLanguage::kNone;
}

std::span<const std::string_view> PreferredFamilies(FaceLanguage language) {
  switch (language) {
    case FaceLanguage::kJapanese:
      return kJapaneseFamilies;
    case FaceLanguage::kChinese:
      return kChineseFamilies;
    case FaceLanguage::kNone:
      break;
  }
  return {};
}

bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          FontFace* face) {
  if (!EnsureFontconfig()) return false;
  SortedLists& lists = Lists();
  std::lock_guard<std::mutex> guard(lists.lock);
  auto [it, added] = lists.sets.try_emplace({std::string(sysFace), weight}, nullptr);
  if (added) {
    if (FcPattern* pattern = FacePattern(sysFace, weight)) {
      FcResult result = FcResultNoMatch;
      it->second = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
      FcPatternDestroy(pattern);
    }
  }
  const FcFontSet* set = it->second;
  if (!set) return false;
  for (int i = 0; i < set->nfont; ++i) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, codePoint))
      continue;
    if (FaceOf(set->fonts[i], face)) return true;
  }
  return false;
}

bool FindFontFile(std::string_view sysFace, int32_t weight, FontFace* face, std::string* family) {
  if (!EnsureFontconfig()) return false;
  FcPattern* pattern = FacePattern(sysFace, weight);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* name = nullptr;
  const bool found = FaceOf(match, face);
  if (found) {
    family->clear();
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      *family = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace platform
