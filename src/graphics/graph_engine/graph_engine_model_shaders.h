// The built-in model and shadow-map programs: which numbers they draw, and the GLSL of a number
// (its version line, "#define SHADER_NUMBER <n>", the main file and its helpers).
#pragma once

#include <cstdint>
#include <string>

namespace graphengined3d11 {

// The program of a model (kind 3 / 7) or shadow-map (kind 2 / 6) number; empty when the number
// holds a bit that is no option of its kind, so that it fails rather than draws wrongly.
std::string ModelShaderSource(uint32_t number, bool pixel);

}  // namespace graphengined3d11
