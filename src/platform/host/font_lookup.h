// Font files by face name through fontconfig. The Japanese faces games and dialogs name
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

}  // namespace platform
