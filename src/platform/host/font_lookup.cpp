// Font lookup through fontconfig.
#include "platform/host/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/codepage.h"

namespace platform {

namespace {

// The Japanese face every Windows Japanese face name stands for here.
constexpr const char* kJapaneseFamily = "IPAGothic";

// Face names of the Windows Japanese fonts (UTF-8): full-width and ASCII spellings.
bool IsWindowsJapaneseFace(std::string_view utf8) {
  constexpr std::string_view kFaces[] = {
      "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "MS Gothic", "MS PGothic", "ＭＳ 明朝",
      "ＭＳ Ｐ明朝",   "MS Mincho",       "MS PMincho",   "メイリオ",  "Meiryo",     "Meiryo UI",
  };
  for (std::string_view face : kFaces)
    if (face == utf8) return true;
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
  std::string face = ToUtf8(sysFace);
  if (IsWindowsJapaneseFace(face)) face = kJapaneseFamily;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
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

}  // namespace

bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          std::string* file) {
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
    FcChar8* path = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, codePoint))
      continue;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch || !path) continue;
    *file = reinterpret_cast<const char*>(path);
    return true;
  }
  return false;
}

bool FindFontFile(std::string_view sysFace, int32_t weight, std::string* file,
                  std::string* family) {
  if (!EnsureFontconfig()) return false;
  FcPattern* pattern = FacePattern(sysFace, weight);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  FcChar8* name = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    family->clear();
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      *family = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace platform
