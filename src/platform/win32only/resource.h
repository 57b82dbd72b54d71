// The runtime's built-in resources, copied out by kind and number.
#pragma once

#include <cstdint>
#include <vector>

namespace win32only {

enum class ResourceKind { kIcon };

// Icon 102, the window's icon: 32 × 32 pixels, 4 bytes each (blue, green, red, alpha), rows top
// to bottom.
inline constexpr int kWindowIcon = 102;
inline constexpr int kIconSize = 32;

// Copies the resource's bytes; false (bytes untouched) for one that does not exist.
bool LoadResourceData(ResourceKind kind, int id, std::vector<uint8_t>* bytes);

}  // namespace win32only
