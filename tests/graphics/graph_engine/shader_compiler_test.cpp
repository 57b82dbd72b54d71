// Development shader compilation through a test compiler: when it applies, the sources it
// compiles, and the messages of its failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_shader_compiler.h"
#include "graphics/graph_engine/graph_engine_shader_manager.h"
#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/fake_shader_params.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using graphengined3d11::CShaderManager;

struct Compilation {
  std::string source;
  std::string entry;
  std::string profile;
  uint32_t flags = 0;
};

// Stands in for the compiler module: records each compilation and answers with the code
// "code:<entry>", or fails with its error text.
class FakeCompiler : public graphengined3d11::IShaderCompiler,
                     public graphengined3d11::IShaderCompilerModule {
 public:
  bool IsLoaded() override { return loaded; }
  IShaderCompiler* CreateCompiler() override {
    if (!gives) return nullptr;
    ++live;
    return this;
  }
  bool Compile(const void* source, size_t size, const char* entry, const char* profile,
               uint32_t flags, std::vector<uint8_t>* code, std::string* errors) override {
    runs.push_back({std::string(static_cast<const char*>(source), size), entry, profile, flags});
    if (!errorText.empty()) {
      *errors = errorText;
      return false;
    }
    if (!emptyCode) {
      const std::string text = std::string("code:") + entry;
      code->assign(text.begin(), text.end());
    }
    return true;
  }
  void Release() override { --live; }

  bool loaded = true;
  bool gives = true;
  bool emptyCode = false;
  std::string errorText;
  int live = 0;
  std::vector<Compilation> runs;
};

class ShaderCompilerTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(engine->Initialize());
    m_oldBase = filesystem::GetProcessBaseFolder();
    base = platform::HostToGamePath(game.Path().string());
    filesystem::SetProcessBaseFolder(base);
    root = game.Path() / "DebugData" / "01_First" / "Shader";
    for (const char* folder : {"Filter", "ShadowMap", "Renderer"}) {
      std::filesystem::create_directories(root / folder);
      Write(std::string(folder) + "/shader_vs_output.fx");
    }
    for (const char* file :
         {"Filter/vs.fx", "Filter/ps_bicubic.fx", "Filter/ps_shadeoff5w.fx",
          "ShadowMap/vs_shadowmap.fx", "ShadowMap/vs_shadowmap_blend.fx",
          "ShadowMap/ps_shadowmap.fx", "Renderer/shader_vs.fx", "Renderer/shader_ps.fx"})
      Write(file);
  }
  void TearDown() override {
    filesystem::SetProcessBaseFolder(m_oldBase);
    RecordingEngineTest::TearDown();
  }

  // Each file holds one line naming itself.
  void Write(const std::string& name) { std::ofstream(root / name) << "// " << name << "\n"; }
  std::string Game(const std::string& folder, const char* file) {
    return base + "\\DebugData\\01_First\\Shader\\" + folder + "\\" + file;
  }

  omrtest::TempDir game;
  std::string base;
  std::filesystem::path root;
  FakeCompiler compiler;

 private:
  std::string m_oldBase;
};

// Compiled programs only when the switch is on, the module is loaded and the folder exists;
// otherwise the built-in programs serve.
TEST_F(ShaderCompilerTest, DevelopmentNeedsTheSwitchTheModuleAndTheFolder) {
  struct Case {
    bool compile, loaded, folder, compiled;
  } cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.compile << c.loaded << c.folder);
    compiler.loaded = c.loaded;
    compiler.runs.clear();
    if (!c.folder) std::filesystem::rename(root, game.Path() / "moved");
    {
      CShaderManager manager(engine, c.compile, &compiler);
      ASSERT_TRUE(manager.Restore());
      ASSERT_TRUE(manager.BeginBicubicShader(128, 96, 64, 48));
      EXPECT_EQ(compiler.runs.size(), c.compiled ? 2u : 0u);
      if (c.compiled) {
        EXPECT_EQ(BoundSource("vertex"), "code:vs");
        EXPECT_EQ(BoundSource("pixel"), "code:ps");
      } else {
        EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 21\n"), std::string::npos);
      }
    }
    if (!c.folder) std::filesystem::rename(game.Path() / "moved", root);
  }
  EXPECT_EQ(compiler.live, 0);
}

// The source is the number's prefix, the folder's output file, the main file and a zero byte,
// compiled with the stage's entry point, profile and flags.
TEST_F(ShaderCompilerTest, SourcesFollowTheNumber) {
  CShaderManager manager(engine, true, &compiler);
  ASSERT_TRUE(manager.Restore());
  auto expected = [](uint32_t number, const std::string& folder, const std::string& file) {
    return graphengine::ShaderNumberPrefix(number) + "// " + folder + "/shader_vs_output.fx\n" +
           "// " + folder + "/" + file + "\n" + std::string(1, '\0');
  };

  ASSERT_TRUE(manager.BeginBlurShader(false, true, 5, true, 64, 48));
  ASSERT_EQ(compiler.runs.size(), 2u);
  EXPECT_EQ(compiler.runs[0].source, expected(1, "Filter", "vs.fx"));
  EXPECT_EQ(compiler.runs[1].source, expected(0x85, "Filter", "ps_shadeoff5w.fx"));
  EXPECT_EQ(compiler.runs[0].entry + compiler.runs[0].profile, "vsvs_4_0");
  EXPECT_EQ(compiler.runs[1].entry + compiler.runs[1].profile, "psps_4_0");
  EXPECT_EQ(compiler.runs[1].flags, 0x8800u);

  // The skinned shadow-map pass under alpha testing, and a soft-fog-edge model.
  omrtest::FakeShaderParam shadow;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  shadow.v[1] = 1;
  shadow.v[17] = 1;
  manager.EndShader();
  compiler.runs.clear();
  manager.BeginModelShader(&render, &draw, &shadow, true, 0.5f, 32.f);
  ASSERT_EQ(compiler.runs.size(), 2u);
  EXPECT_EQ(compiler.runs[0].source, expected(0x4002, "ShadowMap", "vs_shadowmap_blend.fx"));
  EXPECT_EQ(compiler.runs[1].source, expected(6 | 1u << 24, "ShadowMap", "ps_shadowmap.fx"));
  EXPECT_NE(compiler.runs[1].source.find("\r\n#define ALPHATEST\r\n"), std::string::npos);

  omrtest::FakeShaderParam model;
  model.v[13] = 1;
  manager.EndShader();
  compiler.runs.clear();
  manager.BeginModelShader(&render, &draw, &model, false, 0, 32.f);
  ASSERT_EQ(compiler.runs.size(), 2u);
  EXPECT_EQ(compiler.runs[0].source, expected(3 | 1u << 16, "Renderer", "shader_vs.fx"));
  EXPECT_EQ(compiler.runs[1].source, expected(7 | 1u << 16, "Renderer", "shader_ps.fx"));
  EXPECT_EQ(compiler.live, 0);
}

// Each failure shows its message once per number, names the main file and carries the
// compiler's text (and, for pixel programs, the source); the pass fails.
TEST_F(ShaderCompilerTest, FailuresShowTheirMessages) {
  omrtest::MessageCapture boxes;
  {
    CShaderManager manager(engine, true, &compiler);
    ASSERT_TRUE(manager.Restore());
    std::filesystem::remove(root / "Filter" / "vs.fx");
    for (int attempt = 0; attempt < 2; ++attempt)
      EXPECT_FALSE(manager.BeginBicubicShader(128, 96, 64, 48));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(),
              "シェーダファイル【 " + Game("Filter", "vs.fx") + " 】\nの読み込みに失敗しました");
    EXPECT_TRUE(compiler.runs.empty());
    Write("Filter/vs.fx");
  }
  {
    CShaderManager manager(engine, true, &compiler);
    ASSERT_TRUE(manager.Restore());
    compiler.errorText = "line 1: bad";
    EXPECT_FALSE(manager.BeginBicubicShader(128, 96, 64, 48));
    EXPECT_EQ(boxes.LastText(), "頂点シェーダファイル【 " + Game("Filter", "vs.fx") +
                                    " 】\nのコンパイルに失敗しました\nline 1: bad");
  }
  {
    // A compiler that answers success without code fails too, with no text of its own.
    CShaderManager manager(engine, true, &compiler);
    ASSERT_TRUE(manager.Restore());
    compiler.errorText.clear();
    ASSERT_TRUE(manager.BeginBicubicShader(128, 96, 64, 48));
    compiler.emptyCode = true;
    EXPECT_FALSE(manager.BeginBlurShader(false, true, 5, true, 64, 48));
    const std::string source = graphengine::ShaderNumberPrefix(0x85) +
                               "// Filter/shader_vs_output.fx\n// Filter/ps_shadeoff5w.fx\n";
    EXPECT_EQ(boxes.LastText(), "ピクセルシェーダファイル【 " + Game("Filter", "ps_shadeoff5w.fx") +
                                    " 】\nのコンパイルに失敗しました\n\n" + source);
  }
  {
    // A module that gives no compiler.
    CShaderManager manager(engine, true, &compiler);
    ASSERT_TRUE(manager.Restore());
    compiler.gives = false;
    compiler.emptyCode = false;
    const size_t before = boxes.Count();
    EXPECT_FALSE(manager.BeginBicubicShader(128, 96, 64, 48));
    EXPECT_EQ(boxes.Count(), before + 1);
  }
  EXPECT_EQ(compiler.live, 0);
}

// The process's own module is looked up by name and never loaded by the lookup.
TEST(ShaderCompilerModuleTest, TheLookupNeverLoadsTheModule) {
  graphengined3d11::IShaderCompilerModule* module = graphengined3d11::SystemShaderCompilerModule();
  EXPECT_FALSE(module->IsLoaded());
  EXPECT_EQ(module->CreateCompiler(), nullptr);
  EXPECT_EQ(dlopen(graphengined3d11::kShaderCompilerModule, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

}  // namespace
