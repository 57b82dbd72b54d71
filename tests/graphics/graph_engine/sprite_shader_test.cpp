// The sprite and transformed sprite shader sets over the recording device, with the built-in
// archives: which numbers a draw state binds, the blend mode it picks, the constants it writes,
// and the archives themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graph_engine/graph_engine_specular_table.h"
#include "graphics/graph_engine/graph_engine_sprite_shader.h"
#include "graphics/shader_archive.h"
#include "graphics/surface_factory.h"

namespace {

using platform::GpuBlendFactor;

// Drives sprite draws on a recording GPU device and reads back what was bound: shader numbers from
// the source text, blend factors from the state object, constants from the buffers. The fixture
// registers the built-in archives before it starts the engine, so a test that swaps the archives
// has to restart the engine before it draws. Other tests work on a separate CSpriteShader, on the
// specular table texture and, with no engine at all, on the bytes of the archives.
constexpr auto kKind = win32only::ResourceKind::kShaderArchive;

class SpriteShaderTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    // Registered data outlives a test: ANumberMissingFromTheArchiveFails leaves its one-entry
    // archives under both ids. Empty data replaces them before the built-in archives are
    // registered, and both steps come before Initialize.
    for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
      win32only::RegisterResourceData(kKind, id, {});
    graphengined3d11::RegisterBuiltInShaderResources();
    ASSERT_TRUE(engine->Initialize());
  }

  // The number the bound shader of a stage was packed under.
  int64_t BoundNumber(const char* stage) {
    const std::string text = BoundSource(stage);
    const std::string define = "#define SHADER_NUMBER ";
    const size_t at = text.find(define);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + define.size()));
  }

  // Turns the bound factors back into a mode number, which is the row index in the table. No bound
  // state and a disabled state both count as mode 0, and an enabled state that matches no row
  // gives -1.
  int BlendMode() {
    const platform::GpuId id = gpu.Bound("BindBlendState");
    if (id == 0) return 0;
    const platform::GpuBlendDesc& b = gpu.Find(id)->blend;
    const struct {
      GpuBlendFactor source, dest;
    } modes[] = {{GpuBlendFactor::kOne, GpuBlendFactor::kZero},
                 {GpuBlendFactor::kSrcAlpha, GpuBlendFactor::kInvSrcAlpha},
                 {GpuBlendFactor::kOne, GpuBlendFactor::kOne},
                 {GpuBlendFactor::kSrcAlpha, GpuBlendFactor::kOne},
                 {GpuBlendFactor::kInvDestColor, GpuBlendFactor::kOne},
                 {GpuBlendFactor::kZero, GpuBlendFactor::kSrcColor}};
    // Row 0 is not compared, because mode 0 is recognised by blending being off; an enabled
    // One/Zero state therefore gives -1.
    for (int mode = 1; mode < 6; ++mode)
      if (b.enable && b.source == modes[mode].source && b.dest == modes[mode].dest) return mode;
    return b.enable ? -1 : 0;
  }

  // Fixes the arguments the tests do not vary. The 1, 2, 3, 4 and the texture height 8 come back
  // in the pixel constants, and the view height 48 in the vertex constants.
  bool Sprite(bool quad, int32_t filter, bool hasAlpha, uint32_t mul, uint32_t add, bool variant,
              bool clip, float clipTextureWidth = 16, int32_t viewWidth = 64) {
    return engine->SetSpriteShader(1, quad, filter, hasAlpha, mul, add, variant, clip, 1, 2, 3, 4,
                                   clipTextureWidth, 8, viewWidth, 48);
  }
};

// The expected numbers are sums. The vertex number is 256, plus 1 for quad and 2 for clip. The
// pixel number holds the filter in its low two bits, plus 4 for the 0x80FFFFFF multiply colour, 16
// for an add colour and 64 for clip: the last row is 64 + 16 = 80, the additive row 4 + 1 = 5.
// Clipping also turns on alpha blending for a sprite that is otherwise opaque.
TEST_F(SpriteShaderTest, DrawStatePicksShadersAndBlend) {
  struct Case {
    bool quad;
    int32_t filter;
    uint32_t mul, add;
    bool clip;
    int64_t vertex, pixel;
    int blend;
  } cases[] = {
      {false, 0, 0xFFFFFFFF, 0, false, 256, 0, 0},    // opaque normal sprite
      {true, 0, 0xFFFFFFFF, 0, false, 257, 0, 0},     // quad mode
      {false, 0, 0x80FFFFFF, 0, false, 256, 4, 1},    // multiply alpha 128
      {false, 1, 0x80FFFFFF, 0, false, 256, 5, 3},    // additive
      {false, 2, 0xFFFFFFFF, 0, false, 256, 2, 5},    // multiply
      {false, 3, 0xFFFFFFFF, 0, false, 256, 3, 4},    // screen
      {false, 0, 0xFFFFFFFF, 0, true, 258, 64, 1},    // clipped
      {true, 0, 0xFFFFFFFF, 0x10, true, 259, 80, 1},  // clipped quad with an add colour
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Sprite(c.quad, c.filter, false, c.mul, c.add, false, c.clip)) << c.pixel;
    EXPECT_EQ(BoundNumber("vertex"), c.vertex) << c.pixel;
    EXPECT_EQ(BoundNumber("pixel"), c.pixel);
    EXPECT_EQ(BlendMode(), c.blend) << c.pixel;
  }
  // The two remaining flags add 8 for hasAlpha and 128 for variant, so with filter 0 the number is
  // 136.
  ASSERT_TRUE(Sprite(false, 0, true, 0xFFFFFFFF, 0, true, false));
  EXPECT_EQ(BoundNumber("pixel"), 136);  // surface alpha and Y'CbCr samples
  // A draw filter outside 0-3 fails.
  EXPECT_FALSE(Sprite(false, 4, false, 0xFFFFFFFF, 0, false, false));
}

TEST_F(SpriteShaderTest, ConstantsAndTheUntouchedVertexBuffer) {
  // Clip is on with a clip texture width of 0, which puts the reciprocal of that width to the
  // test.
  ASSERT_TRUE(Sprite(false, 0, false, 0x80FF0000, 0x00000033, false, true, 0, 64));
  // Half the view width and minus half its height, then both halves again: 64 × 48 gives 32, -24,
  // 32, 24.
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{32, -24, 32, 24}));
  const std::vector<float> pixel = Constants("pixel");
  ASSERT_EQ(pixel.size(), 16u);
  // Colours are stored as red, green, blue, alpha, each divided by 255. 0x80FF0000 gives red 1 at
  // index 0 and alpha 128 / 255 at index 3; the add colour starts at index 4, so its blue 0x33 is
  // at index 6.
  EXPECT_FLOAT_EQ(pixel[0], 1);
  EXPECT_FLOAT_EQ(pixel[3], 128 / 255.f);
  EXPECT_FLOAT_EQ(pixel[6], 0x33 / 255.f);
  // After the four clip numbers come the reciprocals of the clip texture size. Width 0 gives 0
  // rather than an infinity, and height 8 gives 0.125.
  EXPECT_EQ(std::vector<float>(pixel.begin() + 8, pixel.end()),
            (std::vector<float>{1, 2, 3, 4, 0 /* width 0 */, 0.125f, 0, 0}));
  // An unclipped sprite with another view size leaves the vertex constants as they were.
  ASSERT_TRUE(Sprite(false, 0, false, 0xFFFFFFFF, 0, false, false, 16, 128));
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{32, -24, 32, 24}));
  ASSERT_TRUE(Sprite(false, 0, false, 0xFFFFFFFF, 0, false, true, 16, 128));
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{64, -24, 64, 24}));

  // The same state again: shaders come from the cache and stay bound, and the unchanged
  // constants are not written again.
  gpu.ResetCounts();
  ASSERT_TRUE(Sprite(false, 0, false, 0xFFFFFFFF, 0, false, true, 16, 128));
  EXPECT_EQ(gpu.Count("CreateShader"), 0);
  EXPECT_EQ(gpu.Count("BindShader"), 0);
  EXPECT_EQ(gpu.Count("BindConstantBuffer"), 0);
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 0);
}

// Restore makes the two buffers anew (true without an engine); the next draw binds the new ones
// rather than trusting the record of the old.
TEST_F(SpriteShaderTest, RestoreMakesTheBuffersAgainAndTheNextDrawBindsThem) {
  graphengined3d11::CSpriteShader sprites;
  EXPECT_TRUE(sprites.Restore());
  ASSERT_TRUE(sprites.Initialise(engine));
  // The arguments are the same on both calls, so after Restore nothing but the new buffers can
  // make the set bind and write again.
  auto draw = [&sprites] {
    return sprites.Set(false, 0, false, 0x80FF0000, 0, false, true, 1, 2, 3, 4, 16, 8, 64, 48);
  };
  ASSERT_TRUE(draw());
  const std::vector<float> pixel = Constants("pixel");
  ASSERT_EQ(pixel.size(), 16u);
  const int buffers = gpu.Live("buffer");
  ASSERT_TRUE(sprites.Restore());
  // An equal count means the old pair was let go; had it been kept, two more buffers would be
  // live.
  EXPECT_EQ(gpu.Live("buffer"), buffers);
  ASSERT_TRUE(draw());
  EXPECT_EQ(Constants("pixel"), pixel);
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{32, -24, 32, 24}));
  // The local set uses the fixture's engine, so it is dropped before the fixture tears that engine
  // down.
  sprites.Drop();
}

// The pixel numbers start at 16. Alpha adds 4 and is what turns blending on; flagD together with
// the colour 0xFF102030 adds 3. The last row, with all three flags and colour 0, reaches 16 + 15 =
// 31. The vertex shader is number 32 throughout.
TEST_F(SpriteShaderTest, TransformedSetPicksShadersAndBlend) {
  struct Case {
    bool flagB, alpha, flagD;
    uint32_t color;
    int64_t pixel;
    int blend;
  } cases[] = {
      {false, false, false, 0xFFFFFFFF, 16, 0},
      {false, true, false, 0xFFFFFFFF, 20, 1},
      {false, false, true, 0xFF102030, 19, 0},
      {true, true, true, 0x00000000, 31, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine->SetTransformedSpriteShader(1, c.flagB, c.alpha, c.flagD, 0, c.color));
    EXPECT_EQ(BoundNumber("vertex"), 32);
    EXPECT_EQ(BoundNumber("pixel"), c.pixel);
    EXPECT_EQ(BlendMode(), c.blend) << c.pixel;
  }
  // Scale, then offset, from pixels to clip space in a 64 × 48 view: x = 64 gives 64 × 2 / 64 - 1
  // = 1, and y = 48 gives 48 × -2 / 48 + 1 = -1, so y points down.
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{2.f / 64, -2.f / 48, -1, 1}));
  // Read after the loop, so these are the constants of the last row, whose colour is 0.
  EXPECT_EQ(Constants("pixel"), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(SpriteShaderTest, ANumberMissingFromTheArchiveFails) {
  omrtest::SlkWriter writer;
  // Key 0 is the sole entry, while an unclipped sprite also needs vertex number 256 and the
  // transformed set needs 32 and 16.
  writer.Add(0, {'x'}, false);
  win32only::RegisterResourceData(kKind, win32only::kSpriteShaderArchive, writer.Build());
  win32only::RegisterResourceData(kKind, win32only::kTransformedSpriteShaderArchive,
                                  writer.Build());
  // SetUp has already started the engine on the built-in archives. The restart itself still
  // succeeds, so a missing number shows up at the draw and not at Initialize.
  engine->Uninitialize();
  ASSERT_TRUE(engine->Initialize());
  EXPECT_FALSE(Sprite(false, 0, false, 0xFFFFFFFF, 0, false, false));
  EXPECT_FALSE(engine->SetTransformedSpriteShader(1, false, false, false, 0, 0xFFFFFFFF));
}

TEST_F(SpriteShaderTest, SpecularTableTextureHoldsTheTable) {
  graphengine::CSpecularTableTexture table;
  EXPECT_FALSE(table.BuildTable(nullptr, engine));
  auto* factory = new surfacefactory::CSurfaceFactory;
  ASSERT_TRUE(table.BuildTable(factory, engine));
  ASSERT_NE(table.GetTexture(), nullptr);
  EXPECT_EQ(table.GetTexture()->GetWidth(), 256);
  EXPECT_EQ(table.GetExponentScale(), 32.0f);
  // The uploaded level: a 256 × 256 texture among the device's objects.
  const omrtest::RecordingGpuDevice::Object* uploaded = nullptr;
  // The search stops at the first texture 256 wide. It does not look at the height; the size check
  // on the level below does.
  for (platform::GpuId id = 1; id < 1000 && !uploaded; ++id) {
    const auto* object = gpu.Find(id);
    if (object && object->kind == "texture" && object->width == 256) uploaded = object;
  }
  ASSERT_NE(uploaded, nullptr);
  ASSERT_FALSE(uploaded->levels.empty());
  const std::vector<uint8_t>& level = uploaded->levels[0];
  ASSERT_EQ(level.size(), 256u * 256 * 4);
  // Texels are 4 bytes, indexed by row × 256 + column. Row 8 stands for the exponent 8 / 256 × 32
  // = 1, and the bytes fit 255 × (column / 256) ^ exponent cut to a whole number: 254.0 at column
  // 255 and 127.5, cut to 127, at column 128. Row 0 has exponent 0, which gives 255 even at a low
  // column.
  EXPECT_EQ(level[(8 * 256 + 255) * 4], 254);
  EXPECT_EQ(level[(8 * 256 + 128) * 4], 127);
  EXPECT_EQ(level[(0 * 256 + 7) * 4], 255);
  // Building again replaces the texture rather than adding one.
  const int textures = gpu.Live("texture");
  ASSERT_TRUE(table.BuildTable(factory, engine));
  // Purging before the count keeps a replaced texture that is merely waiting to be freed out of
  // the comparison.
  engine->PurgeUnused();
  EXPECT_EQ(gpu.Live("texture"), textures);
  table.Release();
  factory->Release();
}

// Runs without the fixture, so it registers the archives itself.
TEST(BuiltInShaderArchiveTest, EntriesAreKeyedInOrderAndCompressed) {
  for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
    win32only::RegisterResourceData(kKind, id, {});
  graphengined3d11::RegisterBuiltInShaderResources();
  // Keys run from 0 without gaps: 260 entries end at 259, the highest sprite vertex number, and 33
  // end at 32, the transformed vertex number.
  for (auto [id, count] : {std::pair{144, 260u}, std::pair{145, 33u}}) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(win32only::LoadResourceData(kKind, id, &image));
    // Copies through memcpy, so no alignment is needed. It does not check bounds, so the size
    // assertion has to come before the header reads.
    auto u32 = [&image](size_t at) {
      uint32_t v;
      std::memcpy(&v, image.data() + at, 4);
      return v;
    };
    ASSERT_GE(image.size(), 16u);
    // The directory is a 4-byte count and 20 bytes an entry, 5204 bytes for 260 entries. Entries
    // start at byte 16, with the storage kind first and the key 16 bytes in.
    EXPECT_EQ(u32(8), 4 + 20 * count);
    ASSERT_EQ(u32(12), count);
    for (uint32_t k = 0; k < count; ++k) {
      EXPECT_EQ(u32(16 + 20 * k), 1u) << k;      // storage: zlib
      EXPECT_EQ(u32(16 + 20 * k + 16), k) << k;  // key
    }
    graphengine::CShaderArchive archive;
    ASSERT_TRUE(archive.OpenMemory(image));
    std::vector<uint8_t> text;
    ASSERT_TRUE(archive.Read(count - 1, text));
    const std::string source(text.begin(), text.end());
    // A search from the end limited to position 0 matches just a prefix, so the version line has
    // to be the very first text.
    EXPECT_EQ(
        source.rfind("#version 330 core\n#define SHADER_NUMBER " + std::to_string(count - 1), 0),
        0u);
    // The first key past the end has to fail.
    EXPECT_FALSE(archive.Read(count, text));
    win32only::RegisterResourceData(kKind, id, {});
  }
}

}  // namespace
