// Font files by face name through fontconfig, which reads its configuration on the first lookup
// only (a game that draws no text never pays for it). The Japanese faces games and dialogs name
// ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", ...) map to the installed Japanese gothic
// face.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The font file and family fontconfig picks for a face name (system code page) and weight;
// false when fontconfig finds nothing at all.
bool FindFontFile(std::string_view sysFace, int32_t weight, std::string* file, std::string* family);

// The file of the first face in fontconfig's sorted list for a face name (system code page) and
// weight whose character set has the code point: where a character the chosen face lacks comes
// from. False when no face has it. The sorted list is made once per face name and weight.
bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          std::string* file);

}  // namespace platform
