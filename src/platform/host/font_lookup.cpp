// Font lookup through fontconfig.
#include "platform/host/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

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

}  // namespace

bool FindFontFile(std::string_view sysFace, int32_t weight, std::string* file,
                  std::string* family) {
  static std::once_flag s_init;
  static bool s_ready = false;
  std::call_once(s_init, [] {
    s_ready = FcInit() == FcTrue;
    // Gives back what fontconfig keeps for the process, which it would otherwise leave behind.
    if (s_ready) std::atexit(FcFini);
  });
  if (!s_ready) return false;
  std::string face = ToUtf8(sysFace);
  if (IsWindowsJapaneseFace(face)) face = kJapaneseFamily;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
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
