// Font files by face name through fontconfig, which reads its configuration on the first lookup
// only (a game that draws no text never pays for it). The Windows face names games, the tools and
// dialogs use map to an installed face of the same kind: the Japanese ones ("ＭＳ ゴシック",
// "MS UI Gothic", ...) to the Japanese gothic face, the Chinese ones ("黑体", "宋体", "SimSun",
// ...) to a fixed-pitch Chinese face whose Latin letters are half as wide as its ideographs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A face inside a font file: a collection (.ttc) holds several, by index.
struct FontFace {
  std::string file;
  int32_t index = 0;
  bool operator==(const FontFace&) const = default;
  auto operator<=>(const FontFace&) const = default;
};

// The language of the installed face a face name (UTF-8) stands for: none for a name that is no
// Windows Japanese or Chinese face name (fontconfig then matches the name itself).
enum class FaceLanguage { kNone, kJapanese, kChinese };
FaceLanguage WindowsFaceLanguage(std::string_view utf8Face);

// The families asked of fontconfig for a face language, most wanted first: the dual-width face
// scripts/install-deps.sh installs, then faces of the same kind a machine may have instead.
// Empty for kNone.
std::span<const std::string_view> PreferredFamilies(FaceLanguage language);

// Which faces a lookup may answer; empty takes any. A face it refuses is passed over for the next
// of fontconfig's sorted list.
using FaceFilter = std::function<bool(const FontFace&)>;

// The face and family fontconfig picks for a face name (system code page) and weight; false when
// fontconfig finds nothing at all.
bool FindFontFile(std::string_view sysFace, int32_t weight, FontFace* face, std::string* family,
                  const FaceFilter& accept = {});

// The first face in fontconfig's sorted list for a face name (system code page) and weight whose
// character set has the code point: where a character the chosen face lacks comes from. False
// when no face has it. The sorted list is made once per face name, weight and whether a filter
// is given.
bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          FontFace* face, const FaceFilter& accept = {});

}  // namespace platform
