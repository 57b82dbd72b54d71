// Pictures and game-folder files for the CG manager's tests, the run test and the fuzz seeds:
// small BMP and QNT files from RGBA pixels, and files written below a game folder
// ("codeCG.zpk", "DebugData/01_First/CG/...", "DebugData/02_Last/CG/...").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace omrtest {

// Every pixel the same RGBA value.
std::vector<uint8_t> SolidRgba(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                               uint8_t a = 255);
// A 32-bit bitmap (colour and alpha) of RGBA pixels given top-down.
std::vector<uint8_t> Bmp32(int width, int height, const std::vector<uint8_t>& rgba);
// An 8-bit bitmap, which decodes to an alpha-only picture carrying the bytes as alpha.
std::vector<uint8_t> Bmp8(int width, int height, const std::vector<uint8_t>& alpha);
// A QNT picture of RGBA pixels with the colour and/or alpha stream.
std::vector<uint8_t> Qnt(int width, int height, const std::vector<uint8_t>& rgba,
                         bool colour = true, bool alpha = true);

// Writes the bytes to root / relative (slashes), creating the folders; false on failure.
bool WriteGameFile(const std::filesystem::path& root, const std::string& relative,
                   const std::vector<uint8_t>& bytes);

}  // namespace omrtest
