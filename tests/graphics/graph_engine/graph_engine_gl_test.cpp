// The graph engine on the OpenGL device of a headless host window (Mesa's software rasteriser):
// clears and read-backs of render textures, depth, orientation and winding of draws,
// multisampling, captures and presented frames.
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_render_target.h"
#include "graphics/graph_engine/graph_engine_shaders.h"
#include "graphics/graph_engine/graph_engine_texture.h"
#include "support/gl_engine_window.h"
#include "support/graph_engine_frame.h"

namespace {

using graphengined3d11::CConstantBuffer;
using graphengined3d11::CRenderTarget;

// The single attribute at location 0 takes the four floats per vertex that PrepareFlat uploads.
// They are already clip coordinates, so tests place geometry directly: (-1, 1) is the top-left
// corner of the view. OMR_CLIP is not defined in this text and has to be supplied when the engine
// compiles it.
constexpr char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec4 position;
void main() { gl_Position = OMR_CLIP(position); }
)";
// The block is one vec4, 16 bytes in std140 layout, which is the size PrepareFlat gives its
// constant buffer. The fetch shader declares a block of the same name and size, so the same buffer
// feeds either program.
constexpr char kPixelShader[] = R"(#version 330 core
layout(std140) uniform PSConstants { vec4 color; };
out vec4 result;
void main() { result = color; }
)";

// Copies texel (x, y) of level int(select.x) of stage 0 to pixel (x, y).
constexpr char kFetchShader[] = R"(#version 330 core
layout(std140) uniform PSConstants { vec4 select; };
uniform sampler2D tex0;
out vec4 result;
void main() { result = texelFetch(tex0, ivec2(gl_FragCoord.xy), int(select.x)); }
)";

// Tests share one path: begin a render texture, call PrepareFlat, choose a rasterizer state, draw
// m_buffer, end the target, copy it to a surface and compare bytes. Surfaces, targets and textures
// belong to the test that makes them; the fixture owns only the window, the vertex buffer and the
// constants.
class GLEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph::CreateGraph();
    m_gl = std::make_unique<omrtest::GlEngineWindow>("engine", 64, 48);
    engine = m_gl->m_engine;
    // A fatal failure here skips the test body, but TearDown still runs, which is why it copes
    // with a null engine and a null buffer.
    ASSERT_NE(engine, nullptr) << "no GL engine window";
  }
  void TearDown() override {
    // The buffer and the constants belong to the engine's device, so they go before m_gl takes
    // down the engine and its window. The graph object was made first and goes last.
    if (m_buffer) m_buffer->Release();
    m_constants.Release(engine ? engine->Gpu() : nullptr);
    m_gl.reset();
    graph::DeleteGraph();
  }

  // Every pixel of the surface as "RRGGBBAA"; "mixed" when they differ.
  static std::string Uniform(ISurface* surface) {
    // The top-left pixel is the reference for all others. Four bytes are compared, so a difference
    // in alpha alone also gives "mixed", which no expected hex string equals. Rows are reached
    // through GetPixelAddress, so padding between them is not looked at.
    const uint8_t* first = surface->GetPixelAddress(0, 0);
    for (int32_t y = 0; y < surface->GetHeight(); ++y)
      for (int32_t x = 0; x < surface->GetWidth(); ++x)
        if (std::memcmp(surface->GetPixelAddress(x, y), first, 4) != 0) return "mixed";
    return omrtest::PixelHex(first);
  }
  static std::string Pixel(const uint8_t* p) { return omrtest::PixelHex(p); }

  // Binds a flat-colour program and a vertex buffer of clip positions (x, y, z, w).
  void PrepareFlat(const std::vector<float>& positions, float red,
                   const char* pixelCode = kPixelShader) {
    auto* vertex = engine->CreateVertexShader();
    auto* pixel = engine->CreatePixelShader();
    const int32_t codes[] = {0};
    // The length leaves out the array's closing zero. `pixelCode` below is a pointer, where sizeof
    // would give the pointer's size, so its length comes from strlen.
    ASSERT_TRUE(vertex->Create(kVertexShader, int32_t(sizeof(kVertexShader) - 1), codes, 1));
    ASSERT_TRUE(pixel->Create(pixelCode, int32_t(std::strlen(pixelCode))));
    ASSERT_TRUE(vertex->Bind());
    ASSERT_TRUE(pixel->Bind());
    // The local references are given up once both programs are bound; the draw that follows relies
    // on the binding alone.
    vertex->Release();
    pixel->Release();
    // Tests call this once per loop round. The previous round's buffer is released here and the
    // last one in TearDown, so m_buffer holds a single reference at a time.
    if (m_buffer) m_buffer->Release();
    IVertexBuffer* buffer = engine->CreateVertexBuffer();
    // Four floats make a vertex: the sixteen of a full quad give 4 and the twelve of one triangle
    // give 3.
    ASSERT_TRUE(buffer->CreateStatic(int32_t(positions.size() / 4), codes, 1, positions.data()));
    ASSERT_TRUE(buffer->Bind());
    m_buffer = buffer;
    // The flat program outputs this as the colour, so red = 1 reads back as FF0000FF. With the
    // fetch shader the same first float is select.x, the mip level to read.
    const float color[4] = {red, 0, 0, 1};
    ASSERT_TRUE(m_constants.Create(16, *engine->Gpu()));
    ASSERT_TRUE(m_constants.Update(color, *engine->Gpu()));
    ASSERT_TRUE(m_constants.BindPixelStage(engine->Record(), *engine->Gpu()));
  }

  // Built with the fixture object, so before SetUp runs: the archives are registered by the time
  // the engine starts.
  omrtest::ScopedSpriteArchives archives;
  // Borrowed from m_gl, so it is not released here and is not to be used after m_gl is reset.
  graphengined3d11::CGraphEngine* engine = nullptr;
  IVertexBuffer* m_buffer = nullptr;  // one reference

 private:
  std::unique_ptr<omrtest::GlEngineWindow> m_gl;
  CConstantBuffer m_constants;
};

TEST_F(GLEngineTest, ClearAllThenCopyToSurfaceReadsTheColourAndNarrowerSurfacesFail) {
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(target->Begin());
  // The clear colour is packed as alpha, red, green, blue: 0xFF336699 reads back as the bytes 33
  // 66 99 FF.
  EXPECT_TRUE(engine->ClearAll(0xFF336699, 0.5f));
  ASSERT_TRUE(target->End());
  ISurface* surface = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(target->CopyToSurface(surface));
  EXPECT_EQ(Uniform(surface), "336699FF");

  ISurface* narrow = omrtest::MakeSurface(63, 48);
  // The fill covers the whole pitch of all 48 rows. Finding AB in each pixel afterwards shows that
  // the refused copy wrote nothing, not even the 63 columns that would have fitted.
  std::memset(narrow->GetPixelAddress(0, 0), 0xAB, size_t(narrow->GetPitch()) * 48);
  EXPECT_FALSE(target->CopyToSurface(narrow));
  EXPECT_EQ(Uniform(narrow), "ABABABAB");
  narrow->Release();
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, DrawsRunTopDownAndDepthIsClearedToOne) {
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(target->Begin());
  // The depth argument is 0.5, yet the quad at 0.75 below has to pass the depth test. It appears
  // only if the buffer holds 1 instead of the argument.
  ASSERT_TRUE(engine->ClearAll(0xFF336699, 0.5f));
  // The upper half of clip space at depth 0.75: drawn only when the cleared depth is above it.
  PrepareFlat({-1, 1, 0.75f, 1, 1, 1, 0.75f, 1, -1, 0, 0.75f, 1, 1, 0, 0.75f, 1}, 1.0f);
  ASSERT_TRUE(engine->SetDepthTest(true));
  ASSERT_TRUE(engine->SetRasterizerState(0));
  ASSERT_TRUE(m_buffer->DrawTriangleStrip());
  ASSERT_TRUE(target->End());
  ISurface* surface = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(target->CopyToSurface(surface));
  EXPECT_EQ(Pixel(surface->GetPixelAddress(10, 0)), "FF0000FF");
  // Clip y from 1 down to 0 is half of 48 rows, so 23 is the last red row and 24 the first that
  // keeps the clear colour. An upside-down picture would swap the results for rows 0 and 47.
  EXPECT_EQ(Pixel(surface->GetPixelAddress(10, 23)), "FF0000FF");
  EXPECT_EQ(Pixel(surface->GetPixelAddress(10, 24)), "336699FF");
  EXPECT_EQ(Pixel(surface->GetPixelAddress(10, 47)), "336699FF");
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, ViewportsCountFromTheTop) {
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ISurface* surface = omrtest::MakeSurface(64, 48);
  IViewport* viewport = engine->CreateViewport();
  // One band touches the top edge and one the bottom. If the viewport counted from the bottom, top
  // = 0 would fill rows 36 to 47 and top = 36 rows 0 to 11, so both rounds would fail.
  for (int32_t top : {0, 36}) {
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(target->Begin());
    // The whole target is cleared before the viewport begins, so rows outside the band have a
    // known colour and nothing is left from the previous round.
    ASSERT_TRUE(engine->ClearAll(0xFF336699, 1.0f));
    viewport->Set(0, top, 64, 12, 0.0f, 1.0f);
    ASSERT_TRUE(viewport->Begin());
    PrepareFlat({-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1}, 1.0f);
    ASSERT_TRUE(engine->SetRasterizerState(0));
    ASSERT_TRUE(m_buffer->DrawTriangleStrip());
    ASSERT_TRUE(viewport->End());
    ASSERT_TRUE(target->End());
    ASSERT_TRUE(target->CopyToSurface(surface));
    for (int32_t y = 0; y < 48; ++y) {
      // For top = 36 the band is rows 36 to 47; row 35 must still show the clear colour.
      bool inside = y >= top && y < top + 12;
      ASSERT_EQ(Pixel(surface->GetPixelAddress(30, y)), inside ? "FF0000FF" : "336699FF") << y;
    }
  }
  viewport->Release();
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, MipLevelsReadBackAsTheCpuChainOrTheirColours) {
  ISurface* picture = omrtest::MakeSurface(64, 48);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* p = picture->GetPixelAddress(x, y);
      // Each channel varies in its own way, so swapped channels, flipped rows or a wrong filter
      // change the bytes. The blue product wraps at 256: at (63, 47) it is 2961, stored as 145.
      p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[2] = uint8_t(x * y), p[3] = uint8_t(255 - y);
    }
  // The expected chain, made on the CPU.
  std::vector<ISurface*> chain{picture};
  // Each level is made from the one before it: 64x48, 32x24, 16x12, 8x6 and 4x3. chain[0] is
  // `picture` itself, so the loop that releases the chain also releases the picture.
  for (int32_t i = 1; i < 5; ++i) {
    chain.push_back(omrtest::MakeSurface(64 >> i, 48 >> i));
    ASSERT_TRUE(graphengined3d11::DownsampleBox(chain[size_t(i)], chain[size_t(i) - 1]));
  }
  ITexture* texture = engine->CreateTexture();
  // Bytes are red, green, blue, alpha, with alpha 0: level 0 is blue, 1 green, 2 red, and 3 and 4
  // are both cyan.
  const char* colours[5] = {"0000FF00", "00FF0000", "FF000000", "00FFFF00", "00FFFF00"};
  for (bool coloring : {false, true}) {
    // Set before Create, which fills the levels. The same texture object is filled twice, first
    // with the plain chain and then with the colours.
    engine->SetMipmapColoring(coloring);
    ASSERT_TRUE(texture->Create(picture, true));
    for (int32_t level = 0; level < 5; ++level) {
      int32_t w = 64 >> level, h = 48 >> level;
      IRenderTexture* target = engine->CreateRenderTexture();
      // The target has exactly the level's size, so each pixel fetches the texel at its own
      // position: level 3 is read through an 8x6 target. The quad covers all of it, so no clear is
      // needed.
      ASSERT_TRUE(target->Create(w, h, 1, 1, 0, true));
      ASSERT_TRUE(engine->SetBackBufferTarget());
      ASSERT_TRUE(target->Begin());
      PrepareFlat({-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1}, float(level),
                  kFetchShader);
      ASSERT_TRUE(texture->SetToStage(0, 0, 0, true));
      ASSERT_TRUE(engine->SetRasterizerState(0));
      ASSERT_TRUE(m_buffer->DrawTriangleStrip());
      ASSERT_TRUE(target->End());
      ISurface* read = omrtest::MakeSurface(w, h);
      ASSERT_TRUE(target->CopyToSurface(read));
      if (coloring) {
        EXPECT_EQ(Uniform(read), colours[level]) << level;
      } else {
        for (int32_t y = 0; y < h; ++y)
          ASSERT_EQ(std::memcmp(read->GetPixelAddress(0, y),
                                chain[size_t(level)]->GetPixelAddress(0, y), size_t(w) * 4),
                    0)
              << level << " row " << y;
      }
      read->Release();
      target->Release();
    }
  }
  texture->Release();
  for (ISurface* level : chain) level->Release();
}

// A texture or render target made after a stage was bound leaves that stage's texture bound:
// creations must not disturb what the engine believes is on its stages.
TEST_F(GLEngineTest, CreationsKeepTheTexturesBoundOnTheStages) {
  ISurface* red = omrtest::MakeSurface(64, 48);
  ISurface* green = omrtest::MakeSurface(64, 48);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* r = red->GetPixelAddress(x, y);
      uint8_t* g = green->GetPixelAddress(x, y);
      // The texture on the stage is red and the one made later is green, so the colour read back
      // tells which of them was sampled.
      r[0] = 255, r[1] = 0, r[2] = 0, r[3] = 255;
      g[0] = 0, g[1] = 255, g[2] = 0, g[3] = 255;
    }
  ITexture* shown = engine->CreateTexture();
  ASSERT_TRUE(shown->Create(red, false));
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(target->Begin());
  PrepareFlat({-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1}, 0.0f, kFetchShader);
  ASSERT_TRUE(shown->SetToStage(0, 0, 0, true));
  // Created between the bind and the draw, with the target still open. Making it before SetToStage
  // would leave the test with nothing to prove.
  ITexture* later = engine->CreateTexture();
  ASSERT_TRUE(later->Create(green, false));
  IRenderTexture* laterTarget = engine->CreateRenderTexture();
  // A render target of another size is made in the same gap. The final check needs all 64x48
  // pixels red, so it also fails if this creation diverts the draw away from `target`.
  ASSERT_TRUE(laterTarget->Create(16, 16, 1, 1, 0, true));
  ASSERT_TRUE(engine->SetRasterizerState(0));
  ASSERT_TRUE(m_buffer->DrawTriangleStrip());
  ASSERT_TRUE(target->End());
  ISurface* read = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(target->CopyToSurface(read));
  EXPECT_EQ(Uniform(read), "FF0000FF");
  read->Release();
  laterTarget->Release();
  later->Release();
  target->Release();
  shown->Release();
  green->Release();
  red->Release();
}

// Binding the texture a stage already holds issues no GL call (drivers revalidate sampling state
// on every bind); a texture made after the stage's texture was destroyed is bound and sampled.
TEST_F(GLEngineTest, StagesSkipRepeatedBindsAndRebindTexturesMadeAfterDestroys) {
  // The GL functions come from the engine's device, so the test can look at and change the binding
  // without the engine's own bookkeeping noticing.
  auto getInteger =
      reinterpret_cast<PFNGLGETINTEGERVPROC>(engine->Gpu()->GetProcAddress("glGetIntegerv"));
  auto activeTexture =
      reinterpret_cast<PFNGLACTIVETEXTUREPROC>(engine->Gpu()->GetProcAddress("glActiveTexture"));
  auto bindTexture =
      reinterpret_cast<PFNGLBINDTEXTUREPROC>(engine->Gpu()->GetProcAddress("glBindTexture"));
  ASSERT_TRUE(getInteger && activeTexture && bindTexture);
  auto boundOnStage0 = [&] {
    // Stays -1 if the query writes nothing, which fails both the checks for a positive name and
    // the one for 0. The lambda also leaves unit 0 active, and the direct bindTexture calls below
    // depend on that.
    GLint name = -1;
    activeTexture(GL_TEXTURE0);
    getInteger(GL_TEXTURE_BINDING_2D, &name);
    return name;
  };
  auto filled = [](const uint8_t rgba[4]) {
    ISurface* surface = omrtest::MakeSurface(64, 48);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) std::memcpy(surface->GetPixelAddress(x, y), rgba, 4);
    return surface;
  };
  const uint8_t redPixel[4] = {255, 0, 0, 255}, greenPixel[4] = {0, 255, 0, 255};
  ISurface* red = filled(redPixel);
  ISurface* green = filled(greenPixel);
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(target->Begin());
  PrepareFlat({-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1}, 0.0f, kFetchShader);
  ASSERT_TRUE(engine->SetRasterizerState(0));

  ITexture* first = engine->CreateTexture();
  ASSERT_TRUE(first->Create(red, false));
  ASSERT_TRUE(first->SetToStage(0, 0, 0, true));
  const GLint firstName = boundOnStage0();
  // Name 0 means that no texture is bound, so a real one is positive.
  ASSERT_GT(firstName, 0);
  // Unbound behind the device's back: a repeated bind must leave it so.
  bindTexture(GL_TEXTURE_2D, 0);
  ASSERT_TRUE(first->SetToStage(0, 0, 0, true));
  // Still 0, so the second SetToStage issued no bind; a bind would have brought back firstName.
  EXPECT_EQ(boundOnStage0(), 0);
  // Puts the real binding back in step with what the device believes before the test goes on.
  bindTexture(GL_TEXTURE_2D, GLuint(firstName));
  // GL may give a deleted texture's name to the next texture made. A stage that remembered only
  // the name could then take `second` for the texture it already holds and skip a bind that is
  // needed.
  first->Release();

  ITexture* second = engine->CreateTexture();
  ASSERT_TRUE(second->Create(green, false));
  ASSERT_TRUE(second->SetToStage(0, 0, 0, true));
  // Checked only for being positive, not for differing from firstName, because the name may be
  // reused. The green picture read back below shows that the right texture is sampled.
  EXPECT_GT(boundOnStage0(), 0);
  ASSERT_TRUE(m_buffer->DrawTriangleStrip());
  ASSERT_TRUE(target->End());
  ISurface* read = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(target->CopyToSurface(read));
  EXPECT_EQ(Uniform(read), "00FF00FF");
  read->Release();
  second->Release();
  target->Release();
  green->Release();
  red->Release();
}

TEST_F(GLEngineTest, IndexedDrawsReadStaticAndLockedIndices) {
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(16, 16, 1, 1, 0, true));
  ISurface* surface = omrtest::MakeSurface(16, 16);
  // The corners run top-left, top-right, bottom-left, bottom-right. Triangles 0, 1, 2 and 2, 1, 3
  // share the diagonal, both run clockwise and together cover the view.
  const uint16_t indices16[] = {0, 1, 2, 2, 1, 3};
  const uint32_t indices32[] = {0, 1, 2, 2, 1, 3};
  for (bool bits32 : {false, true}) {
    for (bool locked : {false, true}) {
      IIndexBuffer* index = engine->CreateIndexBuffer();
      const void* data = bits32 ? static_cast<const void*>(indices32) : indices16;
      if (locked) {
        ASSERT_TRUE(index->CreateDynamic(6, bits32));
        void* memory = index->Lock();
        ASSERT_NE(memory, nullptr);
        // Six indices take 12 bytes at 16 bits and 24 at 32 bits, so the size follows the array in
        // use.
        std::memcpy(memory, data, bits32 ? sizeof(indices32) : sizeof(indices16));
        // The lock is ended before the buffer is bound and drawn from, so the draw reads finished
        // indices.
        ASSERT_TRUE(index->Unlock());
      } else {
        ASSERT_TRUE(index->CreateStatic(6, bits32, data));
      }
      EXPECT_EQ(index->Is16Bit(), !bits32);
      ASSERT_TRUE(engine->SetBackBufferTarget());
      ASSERT_TRUE(target->Begin());
      ASSERT_TRUE(engine->ClearAll(0xFF336699, 1.0f));
      PrepareFlat({-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1}, 1.0f);
      ASSERT_TRUE(index->Bind());
      ASSERT_TRUE(engine->SetRasterizerState(0));
      ASSERT_TRUE(m_buffer->DrawIndexedTriangleList(0, 0, 0, 0, 2));
      ASSERT_TRUE(target->End());
      ASSERT_TRUE(target->CopyToSurface(surface));
      // Uniform red needs both triangles. If indices of the wrong width were read and a triangle
      // went missing, clear colour would remain and the result would not match.
      EXPECT_EQ(Uniform(surface), "FF0000FF") << bits32 << locked;
      index->Release();
    }
  }
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, WindingCountsInScreenSpace) {
  // Top-left, top-right, bottom-left: clockwise on the screen.
  const std::vector<float> clockwise = {-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1};
  struct Case {
    int32_t mode;
    const char* drawn;
  } cases[] = {{0, "FF0000FF"}, {1, "336699FF"}, {2, "FF0000FF"}};
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 0, true));
  ISurface* surface = omrtest::MakeSurface(64, 48);
  for (const Case& c : cases) {
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(target->Begin());
    ASSERT_TRUE(engine->ClearAll(0xFF336699, 1.0f));
    PrepareFlat(clockwise, 1.0f);
    ASSERT_TRUE(engine->SetRasterizerState(c.mode));
    ASSERT_TRUE(m_buffer->DrawTriangleList(0, 1));
    ASSERT_TRUE(target->End());
    ASSERT_TRUE(target->CopyToSurface(surface));
    // The triangle covers only the upper left half of the view, so a single pixel well inside it
    // is checked; Uniform would report "mixed" even for a correct draw.
    EXPECT_EQ(Pixel(surface->GetPixelAddress(4, 4)), c.drawn) << c.mode;
  }
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, SixteenSamplesAskedRenderWithTheDevicesFour) {
  IRenderTexture* target = engine->CreateRenderTexture();
  // The fifth argument, 4, is the request for sixteen samples; the other tests pass 0. The device
  // gives four, and Create still succeeds.
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 4, true));
  // Samples and Estimate are read through the concrete class, so the interface pointer is cast
  // first.
  auto* rt = static_cast<CRenderTarget*>(target);
  EXPECT_EQ(rt->Samples(), 4);
  EXPECT_EQ(rt->Estimate(), 64 * 48 * 16);
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(target->Begin());
  ASSERT_TRUE(engine->ClearAll(0xFF336699, 0.5f));
  ASSERT_TRUE(target->End());
  ISurface* surface = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(target->CopyToSurface(surface));
  // The copy gives one value per pixel from the multisampled target, and a plain clear must come
  // through unchanged.
  EXPECT_EQ(Uniform(surface), "336699FF");
  surface->Release();
  target->Release();
}

TEST_F(GLEngineTest, CaptureReturnsTheListenersPictureAndLeavesThePresentedOne) {
  omrtest::TestListener listener;
  // The listener's colour differs from the frame presented below, so each read-back shows which of
  // the two pictures it holds.
  listener.draw = [&] { return engine->Clear(0xFF336699); };
  ASSERT_TRUE(engine->AddListener(&listener));
  // A presented frame of another colour.
  ASSERT_TRUE(engine->SetBackBufferTarget());
  // Drawn by the test directly, so the back buffer holds 102030 and not the listener's colour when
  // the capture starts.
  ASSERT_TRUE(engine->Clear(0xFF102030));
  ASSERT_TRUE(engine->EndFrame());
  ASSERT_TRUE(engine->Present());
  std::vector<uint8_t> before(64 * 48 * 4), after(64 * 48 * 4);
  // Rows are packed at 64 * 4 bytes, which matches the vectors' size and lets the two read-backs
  // be compared whole.
  ASSERT_TRUE(engine->Gpu()->ReadBackBuffer(before.data(), 64 * 4));
  EXPECT_EQ(Pixel(before.data()), "102030FF");

  ISurface* surface = omrtest::MakeSurface(64, 48);
  ASSERT_TRUE(engine->CaptureScreen(surface));
  EXPECT_EQ(Uniform(surface), "336699FF");
  ASSERT_TRUE(engine->Gpu()->ReadBackBuffer(after.data(), 64 * 4));
  // All 12288 bytes must match: the capture ran the listener, but its 336699 may not reach the
  // back buffer.
  EXPECT_EQ(before, after);
  surface->Release();
}

TEST_F(GLEngineTest, AFrameOfAClearingListenerIsPresented) {
  omrtest::TestListener listener;
  listener.draw = [&] { return engine->ClearAll(0xFF336699, 1.0f); };
  ASSERT_TRUE(engine->AddListener(&listener));
  // The helper's own fatal failures would only return from the helper. The wrapper turns them into
  // a failure that also ends this test before the back buffer is checked.
  ASSERT_NO_FATAL_FAILURE(omrtest::PresentListenersFrame(engine));
  // The expected bytes are in red, green, blue, alpha order, so the FF that leads the listener's
  // 0xFF336699 comes last here.
  ASSERT_NO_FATAL_FAILURE(
      omrtest::ExpectBackBufferFilled(engine->Gpu(), 64, 48, {0x33, 0x66, 0x99, 0xFF}));
}

}  // namespace
