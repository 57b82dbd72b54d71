// graphengined3d11::CShaderManager: turns a model or post-effect variant into its shader
// number, finds or makes the vertex and pixel programs of that number, binds them and fills the
// pass's two constant buffers. Programs are the runtime's own GLSL, chosen by the number's
// source rule and compiled by the GL driver with "#define SHADER_NUMBER <n>"; "Data\Shader.slk"
// is opened for validity only and none of its entries is ever run.
//
// It serves the post effects (blurs, bicubic, depth of field, ambient occlusion over a Z-map
// holding view depth / far), the model programs (lighting, specular light, normal and height maps,
// light maps, fog, skinning, shadow lookup, Z-map, soft edges, grayscale, texture lapping, sphere
// environment mapping, debug display, sky dome, depth offset, edge outlines) and the shadow-map
// caster programs, and fills the model, shadow-map and post-effect constant buffers.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "graphics/draw_param.h"
#include "graphics/graph_engine/graph_engine_shader_compiler.h"
#include "graphics/graph_engine/graph_engine_shader_param.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "graphics/render_param.h"
#include "graphics/shader_archive.h"

namespace graphengined3d11 {

class CGraphEngine;
class CVertexShader;
class CPixelShader;

class CShaderManager {
 public:
  // Development compilation needs the compile switch, the compiler module already loaded and
  // the development shader folder; otherwise the built-in programs serve.
  explicit CShaderManager(CGraphEngine* engine, bool compile = false,
                          IShaderCompilerModule* compiler = SystemShaderCompilerModule());
  ~CShaderManager() { Release(); }
  CShaderManager(const CShaderManager&) = delete;
  CShaderManager& operator=(const CShaderManager&) = delete;

  // Makes the six constant buffers and opens "Data\Shader.slk" when the base folder has one.
  bool Restore();
  void Release();

  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader,
                        bool alphaTest, float alphaReference, float specularScale);
  bool BeginBlurShader(bool g, bool w, int32_t taps, bool horizontal, int32_t width,
                       int32_t height);
  bool BeginDOFShader(float p1, float p2, float p3, float p4, float width, float height);
  bool BeginSSAOShader(int32_t p1, int32_t p2, const float (&p3to11)[9], int32_t width,
                       int32_t height);
  bool BeginBicubicShader(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                          int32_t sourceHeight);
  void EndShader();

 private:
  enum Buffer { kModelVertex, kModelPixel, kShadowVertex, kShadowPixel, kPostVertex, kPostPixel };

  bool Select(IShaderParam& param, bool alphaTest);
  bool SelectPostEffect(int32_t pass, bool g, bool w, int32_t taps);
  CVertexShader* GetVertexShader(IShaderParam& param);
  CPixelShader* GetPixelShader(IShaderParam& param, bool alphaTest);
  bool BindPost(const void* vertex, const void* pixel);
  bool Bind(Buffer vertex, const void* vertexData, Buffer pixel, const void* pixelData);
  // The first failure of a number with a message shows it; later ones go to the debug output.
  void Report(uint32_t number, const char* message);
  void ReportText(uint32_t number, const std::string& text);
  // The program source or code of a number: compiled in development, else, for the bicubic
  // pass, the program of resource VSO 146 / PSO 147, else the built-in GLSL.
  bool ProgramOf(uint32_t number, bool pixel, bool bicubic, std::string* program);

  CGraphEngine* m_engine;
  IShaderCompilerModule* m_compiler;
  std::string m_developmentFolder;  // empty unless compiling in development
  graphengine::CShaderArchive m_archive;
  CVertexShader* m_vertexShader = nullptr;  // one reference each
  CPixelShader* m_pixelShader = nullptr;
  graphengine::CShaderParam m_current;
  std::map<uint32_t, CVertexShader*> m_vertexShaders;  // one reference per entry
  std::map<uint32_t, CPixelShader*> m_pixelShaders;
  CConstantBuffer m_buffers[6];
  bool m_buffersMade = false;
  std::set<std::pair<uint32_t, std::string>> m_reported;  // number, message
};

}  // namespace graphengined3d11
