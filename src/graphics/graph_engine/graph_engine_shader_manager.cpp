// The model and post-effect shader manager: selection, programs, constants and binding.
#include "graphics/graph_engine/graph_engine_shader_manager.h"

#include <string>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_model_shaders.h"
#include "graphics/graph_engine/graph_engine_shader_constants.h"
#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graph_engine/graph_engine_shaders.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/format_string.h"
#include "platform/message_box.h"

namespace graphengined3d11 {

namespace {

// Chooses the shader pair for a draw or post effect, fills its constants and binds both. Restore
// must have made the buffers first. Shaders are cached by number, and ProgramOf supplies the
// program of a new one. Each Begin method selects, fills arrays on the stack and calls Bind,
// stopping at the first failure; m_current records the selected state so that a repeated draw
// skips the selection. The sizes here follow the Buffer values that index m_buffers and must equal
// those of the constant arrays, such as 287 registers x 16 bytes = 4592.
constexpr int32_t kBufferBytes[6] = {4592, 192, 4160, 16, 16, 512};
// GetVertexShader passes the lengths of these two lists as the literals 10 and 3, which must
// change with them.
constexpr int32_t kModelCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int32_t kPostCodes[] = {0, 4, 6};

// The built-in post-effect pixel program of a list file: depth of field and ambient occlusion
// have their own, the blurs and bicubic scaling share one.
const char* PostPixelSource(const std::string& file) {
  if (file == "ps_dof.fx") return "post_dof_ps";
  if (file == "ps_ssao.fx") return "post_ssao_ps";
  return "post_ps";
}

// The built-in program of a number, by its source rule; empty when none is built in.
std::string BuiltInSource(uint32_t number, bool pixel) {
  graphengine::ShaderSourceFiles files;
  const bool ruled = pixel ? graphengine::PixelShaderSourceFiles(number, &files)
                           : graphengine::VertexShaderSourceFiles(number, &files);
  if (!ruled) return {};
  const std::string folder = files.folder;
  const char* name = nullptr;
  if (folder == "Filter") {
    name = pixel ? PostPixelSource(files.main) : "post_vs";
  } else if (folder == "Renderer") {
    // Model texts are returned as they come; the version line and number define below are added
    // for the filter programs only.
    return ModelShaderSource(number, pixel);
  } else if (folder == "ShadowMap") {
    return ModelShaderSource(number, pixel);
  }
  const char* text = name ? FindBuiltInShaderSource(name) : nullptr;
  if (!text) return {};
  // GLSL allows nothing but blanks and comments before #version, so the define comes second.
  return "#version 330 core\n#define SHADER_NUMBER " + std::to_string(number) + "\n" + text;
}

}  // namespace

CShaderManager::CShaderManager(CGraphEngine* engine, bool compile, IShaderCompilerModule* compiler)
    : m_engine(engine), m_compiler(compiler) {
  // The folder stays empty unless the switch, module and folder are all there; a non-empty folder
  // therefore tells ProgramOf that m_compiler is set.
  if (compile && m_compiler && m_compiler->IsLoaded())
    m_developmentFolder = DevelopmentShaderFolder();
}

bool CShaderManager::Restore() {
  Release();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu) return false;
  // If one fails, m_buffersMade stays false and Bind refuses to run until a later Restore makes
  // them all.
  for (int i = 0; i < 6; ++i)
    if (!m_buffers[i].Create(kBufferBytes[i], *gpu)) return false;
  m_buffersMade = true;
  const std::string path = filesystem::GetProcessBaseFolder() + "\\Data\\Shader.slk";
  // The archive is optional: its absence is no error, while one that does not open is.
  if (filesystem::FileExists(path)) return m_archive.OpenFile(path);
  return true;
}

void CShaderManager::Release() {
  EndShader();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  for (CConstantBuffer& buffer : m_buffers) {
    // Buffers made again get other device objects: the record must not take them for bound.
    if (m_engine) buffer.ForgetBinding(m_engine->Record());
    buffer.Release(gpu);
  }
  m_buffersMade = false;
  for (auto& [number, shader] : m_vertexShaders) shader->Release();
  for (auto& [number, shader] : m_pixelShaders) shader->Release();
  m_vertexShaders.clear();
  m_pixelShaders.clear();
  m_archive.OpenMemory({});
}

void CShaderManager::EndShader() {
  if (m_vertexShader) m_vertexShader->Release();
  if (m_pixelShader) m_pixelShader->Release();
  m_vertexShader = nullptr;
  m_pixelShader = nullptr;
  m_current.Reset();
}

void CShaderManager::Report(uint32_t number, const char* message) {
  // The message must hold one conversion for an unsigned number, as it serves as the format
  // string.
  ReportText(number, FormatString(platform::Sys(message), unsigned(number)));
}

void CShaderManager::ReportText(uint32_t number, const std::string& text) {
  // The set takes each pair of number and text once: the first failure opens a box and repeats go
  // to the debug output, so a draw failing every frame does not bring up a box each time.
  if (m_reported.emplace(number, text).second)
    ErrorBox("%s", text.c_str());
  else
    DebugPrintLine("%s", text.c_str());
}

bool CShaderManager::ProgramOf(uint32_t number, bool pixel, bool bicubic, std::string* program) {
  // A failed compile returns false rather than falling back to the built-in text, and a number
  // without a rule does so without a report.
  if (!m_developmentFolder.empty()) {
    std::vector<uint8_t> code;
    std::string message;
    if (!CompileDevelopmentShader(*m_compiler, m_developmentFolder, number, pixel, &code,
                                  &message)) {
      if (!message.empty()) ReportText(number, message);
      return false;
    }
    program->assign(code.begin(), code.end());
    return true;
  }
  if (bicubic) {
    if (LoadBicubicProgram(pixel, program)) return true;
  } else {
    *program = BuiltInSource(number, pixel);
    if (!program->empty()) return true;
  }
  Report(number, pixel ? "ピクセルシェーダ【 0x%08x 】の作成に失敗しました"
                       : "頂点シェーダ【 0x%08x 】の作成に失敗しました");
  return false;
}

CVertexShader* CShaderManager::GetVertexShader(IShaderParam& param) {
  const uint32_t number = graphengine::PassVertexShaderNumber(param);
  auto it = m_vertexShaders.find(number);
  if (it != m_vertexShaders.end()) {
    // Each caller gets a reference of its own, which EndShader releases.
    it->second->AddRef();
    return it->second;
  }
  std::string source;
  if (!ProgramOf(number, false, param.IsBicubicPass(), &source)) return nullptr;
  // Number 1 is treated as the post-effect vertex program and takes the shorter code list.
  const bool post = number == 1;
  CVertexShader* shader = m_engine->CreateVertexShader();
  if (!shader->Create(source.data(), int32_t(source.size()), post ? kPostCodes : kModelCodes,
                      post ? 3 : 10)) {
    // Nothing enters the cache on failure, so the next request tries again.
    shader->Release();
    return nullptr;
  }
  // The creation reference goes to the caller and this one to the cache, which gives it back in
  // Release.
  shader->AddRef();
  m_vertexShaders[number] = shader;
  return shader;
}

CPixelShader* CShaderManager::GetPixelShader(IShaderParam& param, bool alphaTest) {
  const uint32_t number = graphengine::PassPixelShaderNumber(param, alphaTest);
  auto it = m_pixelShaders.find(number);
  if (it != m_pixelShaders.end()) {
    it->second->AddRef();
    return it->second;
  }
  std::string source;
  if (!ProgramOf(number, true, param.IsBicubicPass(), &source)) return nullptr;
  CPixelShader* shader = m_engine->CreatePixelShader();
  if (!shader->Create(source.data(), int32_t(source.size()))) {
    shader->Release();
    ReportText(number, platform::Sys("ピクセルシェーダの作成に失敗しました"));
    return nullptr;
  }
  shader->AddRef();
  m_pixelShaders[number] = shader;
  return shader;
}

bool CShaderManager::Select(IShaderParam& param, bool alphaTest) {
  // Clears the old pair and m_current first, so a failure below cannot pass for the former
  // selection.
  EndShader();
  m_vertexShader = GetVertexShader(param);
  if (!m_vertexShader) return false;
  if (!m_vertexShader->Bind()) {
    ReportText(graphengine::PassVertexShaderNumber(param),
               platform::Sys("シェーダの開始に失敗しました"));
    return false;
  }
  m_pixelShader = GetPixelShader(param, alphaTest);
  if (!m_pixelShader || !m_pixelShader->Bind()) return false;
  // Recorded only once both programs are bound, since later calls compare against it to skip the
  // selection.
  m_current.SetFrom(param);
  m_current.SetAlphaTest(alphaTest);
  return true;
}

// Post effects are told apart by pass: 2 is the blur, 3 depth of field, 4 ambient occlusion and 5
// bicubic scaling. Only the blur sets g, w and the tap count; the others keep the defaults of a
// fresh parameter object.
bool CShaderManager::SelectPostEffect(int32_t pass, bool g, bool w, int32_t taps) {
  graphengine::CShaderParam fresh;
  fresh.SetShaderModel(pass == 5 ? 30 : 20);
  fresh.SetPass(pass);
  if (pass == 2) fresh.SetBlur(g, w, taps);
  if (m_vertexShader && m_pixelShader && !fresh.Differs(m_current)) return true;
  return Select(fresh, false);
}

bool CShaderManager::Bind(Buffer vertex, const void* vertexData, Buffer pixel,
                          const void* pixelData) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu || !m_buffersMade) return false;
  // Data is updated before the buffer is bound, and the chain stops at the first failure. Update
  // gets no length, so each pointer must reach the full size in kBufferBytes.
  return m_buffers[vertex].Update(vertexData, *gpu) &&
         m_buffers[vertex].BindVertexStage(m_engine->Record(), *gpu) &&
         m_buffers[pixel].Update(pixelData, *gpu) &&
         m_buffers[pixel].BindPixelStage(m_engine->Record(), *gpu);
}

bool CShaderManager::BindPost(const void* vertex, const void* pixel) {
  return Bind(kPostVertex, vertex, kPostPixel, pixel);
}

bool CShaderManager::BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader,
                                      bool alphaTest, float alphaReference, float specularScale) {
  if (!render || !draw || !shader) return false;
  // Both pointers are checked as well, because a failed selection can leave just the vertex
  // program set.
  if (!(m_vertexShader && m_pixelShader && m_current.Matches(*shader, alphaTest)) &&
      !Select(*shader, alphaTest))
    return false;
  // Pass 1 is the shadow map, with its own smaller pair of buffers.
  if (shader->GetPass() == 1) {
    graphengine::ShadowVertexConstants vertex;
    graphengine::ShadowPixelConstants pixel;
    // A missing matrix list or a bad bone index ends here, before a half-filled palette is
    // uploaded.
    if (!graphengine::FillShadowVertexConstants(*render, *draw, *shader, &vertex)) return false;
    graphengine::FillShadowPixelConstants(alphaReference, &pixel);
    return Bind(kShadowVertex, vertex.data(), kShadowPixel, pixel.data());
  }
  graphengine::ModelVertexConstants vertex;
  graphengine::ModelPixelConstants pixel;
  if (!graphengine::FillModelVertexConstants(*render, *draw, *shader, &vertex)) return false;
  graphengine::FillModelPixelConstants(*render, *draw, alphaReference, specularScale, &pixel);
  return Bind(kModelVertex, vertex.data(), kModelPixel, pixel.data());
}

bool CShaderManager::BeginBlurShader(bool g, bool w, int32_t taps, bool horizontal, int32_t width,
                                     int32_t height) {
  if (!SelectPostEffect(2, g, w, taps)) return false;
  graphengine::PostVertexConstants vertex;
  graphengine::PostPixelConstants pixel;
  graphengine::FillPostVertexConstants(float(width), float(height), &vertex);
  // A count above 32 returns false before anything is bound to the buffers, though the blur
  // programs are already selected.
  if (!graphengine::FillBlurConstants(taps, horizontal, w, width, height, &pixel)) return false;
  return BindPost(vertex.data(), pixel.data());
}

bool CShaderManager::BeginDOFShader(float p1, float p2, float p3, float p4, float width,
                                    float height) {
  if (!SelectPostEffect(3, false, false, 0)) return false;
  graphengine::PostVertexConstants vertex;
  graphengine::PostPixelConstants pixel;
  graphengine::FillPostVertexConstants(width, height, &vertex);
  graphengine::FillDepthOfFieldConstants(p1, p2, p3, p4, width, height, &pixel);
  return BindPost(vertex.data(), pixel.data());
}

bool CShaderManager::BeginSSAOShader(int32_t p1, int32_t p2, const float (&p)[9], int32_t width,
                                     int32_t height) {
  if (!SelectPostEffect(4, false, false, 0)) return false;
  graphengine::PostVertexConstants vertex;
  graphengine::PostPixelConstants pixel;
  graphengine::FillPostVertexConstants(float(width), float(height), &vertex);
  graphengine::FillSSAOConstants(p1, p2, p, &pixel);
  return BindPost(vertex.data(), pixel.data());
}

bool CShaderManager::BeginBicubicShader(int32_t targetWidth, int32_t targetHeight,
                                        int32_t sourceWidth, int32_t sourceHeight) {
  if (!SelectPostEffect(5, false, false, 0)) return false;
  graphengine::PostVertexConstants vertex;
  graphengine::PostPixelConstants pixel;
  // Vertices scale by the target and sample offsets by the source: enlarging 640 to 1280 uses 2 /
  // 1280 here and 1 / 640 in the pixel constants.
  graphengine::FillPostVertexConstants(float(targetWidth), float(targetHeight), &vertex);
  graphengine::FillBicubicConstants(sourceWidth, sourceHeight, &pixel);
  return BindPost(vertex.data(), pixel.data());
}

}  // namespace graphengined3d11
