// Loading the listed OpenGL functions through SDL.
#include "platform/host/gpu_gl_functions.h"

#include <SDL.h>

namespace platform::gl {

bool LoadListedFunctions(Functions* gl) {
  bool complete = true;
#define OMR_GL_LOAD(type, name)                                         \
  gl->name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!gl->name) complete = false;
  OMR_GL_FUNCTIONS(OMR_GL_LOAD)
#undef OMR_GL_LOAD
  return complete;
}

}  // namespace platform::gl
