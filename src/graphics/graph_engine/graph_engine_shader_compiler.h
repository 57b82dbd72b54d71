// Development shader compilation: with the compile switch on, the compiler module already in the
// process and the development shader folder present, programs are compiled at run time from the
// folder's source files instead of coming from the built-in set. The module is only looked up,
// never loaded by us.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/interface.h"

namespace graphengined3d11 {

inline constexpr const char* kShaderCompilerModule = "ShaderCompiler.so";
inline constexpr GUID kShaderCompilerGuid = MakeGUID("{4771726A-3488-4FD4-80D9-C9E32CAD6293}");
// Optimisation level 3 and strict mode.
inline constexpr uint32_t kShaderCompileFlags = 0x8800;

// The compiler the module hands out from its "CreateInterface" (called with the GUID above).
class IShaderCompiler {
 public:
  // True with the code in *code; false with the compiler's error text in *errors.
  virtual bool Compile(const void* source, size_t size, const char* entry, const char* profile,
                       uint32_t flags, std::vector<uint8_t>* code, std::string* errors) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~IShaderCompiler() = default;
};

// Where compilers come from: the module in the process, or a test's own.
class IShaderCompilerModule {
 public:
  virtual ~IShaderCompilerModule() = default;
  virtual bool IsLoaded() = 0;
  // A compiler the caller releases; null when the module does not give one.
  virtual IShaderCompiler* CreateCompiler() = 0;
};

// The module looked up in the process by name.
IShaderCompilerModule* SystemShaderCompilerModule();

// The development shader folder, "<base>\DebugData\01_First\Shader"; empty when it is absent.
std::string DevelopmentShaderFolder();

// Compiles the program of a number from the folder's sources: the number's prefix, the
// subfolder's "shader_vs_output.fx", the main file and a zero byte. False with the message to
// show in *message (empty when there is nothing to show).
bool CompileDevelopmentShader(IShaderCompilerModule& module, const std::string& folder,
                              uint32_t number, bool pixel, std::vector<uint8_t>* code,
                              std::string* message);

}  // namespace graphengined3d11
