// Font lookup through fontconfig.
#include "platform/host/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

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

// A sorted list for a face name and weight. Without a filter it is trimmed as fontconfig trims it
// (a face that adds no character to those before it is left out); with one it is whole, as a face
// left out for the characters of a face passed over may be the one that has them.
struct SortedList {
  FcFontSet* set = nullptr;
};

// The sorted lists made so far, by face name, weight and whether they are whole; fontconfig keeps
// its sets until the process ends, so they are given back just before it.
struct SortedLists {
  std::mutex lock;
  std::map<std::tuple<std::string, int32_t, bool>, SortedList> lists;

  ~SortedLists() {
    for (auto& [key, list] : lists)
      if (list.set) FcFontSetDestroy(list.set);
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

// The sorted list for a face name and weight, made on first use; its lock is held.
SortedList& ListOf(SortedLists& lists, std::string_view sysFace, int32_t weight, bool whole) {
  auto [it, added] = lists.lists.try_emplace({std::string(sysFace), weight, whole});
  SortedList& list = it->second;
  if (added) {
    if (FcPattern* pattern = FacePattern(sysFace, weight)) {
      FcResult result = FcResultNoMatch;
      list.set = FcFontSort(nullptr, pattern, whole ? FcFalse : FcTrue, nullptr, &result);
      FcPatternDestroy(pattern);
    }
  }
  return list;
}

// The face at an index of a sorted list when the lookup takes it. The filter is called with the
// lists' lock held: it must not look faces up itself.
bool TakenFace(SortedList& list, int i, const FaceFilter& accept, FontFace* face) {
  return FaceOf(list.set->fonts[i], face) && (!accept || accept(*face));
}

// The family a pattern names, empty without one.
void FamilyOf(FcPattern* pattern, std::string* family) {
  FcChar8* name = nullptr;
  family->clear();
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name)
    *family = reinterpret_cast<const char*>(name);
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
                          FontFace* face, const FaceFilter& accept) {
  if (!EnsureFontconfig()) return false;
  SortedLists& lists = Lists();
  std::lock_guard<std::mutex> guard(lists.lock);
  SortedList& list = ListOf(lists, sysFace, weight, bool(accept));
  if (!list.set) return false;
  for (int i = 0; i < list.set->nfont; ++i) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(list.set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, codePoint))
      continue;
    if (TakenFace(list, i, accept, face)) return true;
  }
  return false;
}

bool FindFontFile(std::string_view sysFace, int32_t weight, FontFace* face, std::string* family,
                  const FaceFilter& accept) {
  if (!EnsureFontconfig()) return false;
  FcPattern* pattern = FacePattern(sysFace, weight);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool found = FaceOf(match, face) && (!accept || accept(*face));
  if (found) FamilyOf(match, family);
  FcPatternDestroy(match);
  if (found || !accept) return found;
  // The best match is passed over: the next face of the sorted list taken stands in.
  SortedLists& lists = Lists();
  std::lock_guard<std::mutex> guard(lists.lock);
  SortedList& list = ListOf(lists, sysFace, weight, true);
  for (int i = 0; list.set && i < list.set->nfont; ++i) {
    if (!TakenFace(list, i, accept, face)) continue;
    FamilyOf(list.set->fonts[i], family);
    return true;
  }
  return false;
}

}  // namespace platform
