// Development shader compilation through the compiler module already in the process.
#include "graphics/graph_engine/graph_engine_shader_compiler.h"

#include <dlfcn.h>

#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/format_string.h"

namespace graphengined3d11 {

namespace {

using CreateInterfaceFunction = void* (*)(const GUID*);

// Turns a shader number into compiled code from source files in a folder. CompileDevelopmentShader
// asks the number's rule for file names, joins the texts into one source and hands it to a
// compiler obtained from the given IShaderCompilerModule; SystemModule is the implementation that
// finds that compiler in a shared library. Both its methods look the library up afresh, so no
// handle is held between calls. Failure with an empty message means the number has no rule.
class SystemModule : public IShaderCompilerModule {
 public:
  bool IsLoaded() override {
    void* handle = dlopen(kShaderCompilerModule, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);  // the probe took a reference of its own
    return true;
  }

  IShaderCompiler* CreateCompiler() override {
    void* handle = dlopen(kShaderCompilerModule, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return nullptr;
    auto create = reinterpret_cast<CreateInterfaceFunction>(dlsym(handle, "CreateInterface"));
    void* compiler = create ? create(&kShaderCompilerGuid) : nullptr;
    // Drops only this lookup's reference; whoever loaded the module must keep it loaded while the
    // compiler is in use.
    dlclose(handle);
    return static_cast<IShaderCompiler*>(compiler);
  }
};

bool LoadShaderFile(const std::string& path, std::string* out, std::string* message) {
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes)) {
    *message = FormatString(platform::Sys("シェーダファイル【 %s 】\nの読み込みに失敗しました"),
                            path.c_str());
    return false;
  }
  // Appends, so successive calls build one source in call order.
  out->append(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

IShaderCompilerModule* SystemShaderCompilerModule() {
  static SystemModule s_module;
  return &s_module;
}

std::string DevelopmentShaderFolder() {
  const std::string folder = filesystem::GetProcessBaseFolder() + "\\DebugData\\01_First\\Shader";
  return filesystem::FolderExists(folder) ? folder : std::string();
}

bool CompileDevelopmentShader(IShaderCompilerModule& module, const std::string& folder,
                              uint32_t number, bool pixel, std::vector<uint8_t>* code,
                              std::string* message) {
  message->clear();
  graphengine::ShaderSourceFiles files;
  const bool ruled = pixel ? graphengine::PixelShaderSourceFiles(number, &files)
                           : graphengine::VertexShaderSourceFiles(number, &files);
  if (!ruled) return false;
  const std::string subfolder = folder + "\\" + files.folder + "\\";
  const std::string mainPath = subfolder + files.main;
  std::string source = graphengine::ShaderNumberPrefix(number);
  if (!LoadShaderFile(subfolder + "shader_vs_output.fx", &source, message) ||
      !LoadShaderFile(mainPath, &source, message))
    return false;
  // The zero byte counts in the size passed to Compile.
  source.push_back('\0');

  std::string errors;
  code->clear();
  bool compiled = false;
  // Without a compiler the code below reports a compile failure with empty error text.
  if (IShaderCompiler* compiler = module.CreateCompiler()) {
    compiled = compiler->Compile(source.data(), source.size(), pixel ? "ps" : "vs",
                                 pixel ? "ps_4_0" : "vs_4_0", kShaderCompileFlags, code, &errors);
    compiler->Release();
  }
  // Success with no code counts as a failure.
  if (compiled && !code->empty()) return true;
  code->clear();
  // A pixel failure message also carries the joined source, its prefix included.
  if (pixel)
    *message = FormatString(
        platform::Sys("ピクセルシェーダファイル【 %s 】\nのコンパイルに失敗しました\n%s\n%s"),
        mainPath.c_str(), errors.c_str(), source.c_str());
  else
    *message =
        FormatString(platform::Sys("頂点シェーダファイル【 %s 】\nのコンパイルに失敗しました\n%s"),
                     mainPath.c_str(), errors.c_str());
  return false;
}

}  // namespace graphengined3d11
