// The bicubic pass's programs come from resources VSO 146 and PSO 147: zlib-compressed GLSL of
// vertex program 1 and pixel program 0x15, which the pass loads instead of the built-in source.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "platform/compression.h"
#include "platform/win32only/resource.h"
#include "support/message_capture.h"

namespace {

using win32only::ResourceKind;

// The load's own result is not looked at; callers judge the bytes. `bytes` starts empty and the
// load writes into it, so each call gives an independent copy that stays usable after the resource
// is replaced.
std::vector<uint8_t> Resource(bool pixel) {
  std::vector<uint8_t> bytes;
  win32only::LoadResourceData(
      pixel ? ResourceKind::kPixelShaderObject : ResourceKind::kVertexShaderObject,
      pixel ? win32only::kBicubicPixelShader : win32only::kBicubicVertexShader, &bytes);
  return bytes;
}

// Registering under the same kind and number replaces what was there, and an empty vector removes
// it. The parameter is taken by value so that callers can pass m_vertex or m_pixel and still hold
// them for a later restore.
void SetResource(bool pixel, std::vector<uint8_t> bytes) {
  win32only::RegisterResourceData(
      pixel ? ResourceKind::kPixelShaderObject : ResourceKind::kVertexShaderObject,
      pixel ? win32only::kBicubicPixelShader : win32only::kBicubicVertexShader, std::move(bytes));
}

std::vector<uint8_t> Deflate(const std::string& text) {
  auto* zlib = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorDefault));
  IMemory* packed = zlib->Compress(text.data(), text.size());
  const auto* begin = static_cast<const uint8_t*>(packed->GetPtr());
  // Copied while `packed` is still held, because `begin` points into its memory.
  std::vector<uint8_t> bytes(begin, begin + packed->GetSize());
  packed->Release();
  zlib->Release();
  return bytes;
}

// Inflates into a buffer far larger than any program; the text ends at its first zero byte.
std::string Inflate(const std::vector<uint8_t>& packed) {
  std::vector<char> text(size_t(1) << 20, 0);
  IDecompressor* zlib = CreateZlibDecompressor();
  // The last byte is kept back from the decompressor, so a zero remains there even if the output
  // fills the buffer, and the string built below ends inside it.
  const bool ok = zlib->Decompress(text.data(), text.size() - 1, packed.data(), packed.size());
  zlib->Release();
  return ok ? std::string(text.data()) : std::string();
}

class BicubicResourcesTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    graphengined3d11::RegisterBuiltInShaderResources();
    // Both are saved before a test alters anything. They serve as the expected programs, as the
    // good halves in the damage cases and as what TearDown puts back.
    m_vertex = Resource(false);
    m_pixel = Resource(true);
    ASSERT_TRUE(engine->Initialize());
  }
  void TearDown() override {
    // The registrations outlive this test's engine, so both are put back whichever one a test
    // changed.
    SetResource(false, m_vertex);
    SetResource(true, m_pixel);
    RecordingEngineTest::TearDown();
  }

  std::vector<uint8_t> m_vertex, m_pixel;
};

TEST_F(BicubicResourcesTest, ResourcesHoldTheZlibGlslOfTheBicubicPair) {
  const struct {
    bool pixel;
    const char* source;
    // Decimal text, as it appears in the define: "21" is program 0x15.
    const char* number;
  } cases[] = {{false, "post_vs", "1"}, {true, "post_ps", "21"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::vector<uint8_t> packed = Resource(c.pixel);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);  // a zlib header, deflate with a 32 KiB window
    // A zlib header read as a big-endian number is a multiple of 31: 0x78 0x9C gives 120 * 256 +
    // 156 = 30876 = 31 * 996.
    EXPECT_EQ((packed[0] * 256 + packed[1]) % 31, 0);
    const char* text = graphengined3d11::FindBuiltInShaderSource(c.source);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Inflate(packed),
              std::string("#version 330 core\n#define SHADER_NUMBER ") + c.number + "\n" + text);
  }
}

TEST_F(BicubicResourcesTest, ThePassRunsTheResourcePrograms) {
  ASSERT_TRUE(engine->BeginBicubicShader(128, 96, 64, 48));
  EXPECT_EQ(BoundSource("vertex"), Inflate(m_vertex));
  EXPECT_EQ(BoundSource("pixel"), Inflate(m_pixel));
  ASSERT_TRUE(engine->EndShader());

  // A replaced resource is what the pass compiles, so the built-in source is not its origin.
  ASSERT_TRUE(engine->ReleaseDeviceObjects());  // a new manager with empty caches
  ASSERT_TRUE(engine->RestoreDeviceObjects());
  const std::string marked = "#version 330 core\n// the game's own bicubic pixels\n";
  // Replaced after the restore but before the pass begins, so the marked text can only turn up if
  // the pass reads the resource when it starts. The text has no main function; only its arrival at
  // the device matters.
  SetResource(true, Deflate(marked));
  ASSERT_TRUE(engine->BeginBicubicShader(128, 96, 64, 48));
  EXPECT_EQ(BoundSource("pixel"), marked);
}

TEST_F(BicubicResourcesTest, AMissingOrDamagedResourceFailsWithTheNumbersMessage) {
  const struct {
    bool pixel;
    std::vector<uint8_t> bytes;  // empty: removed
    const char* message;
  } cases[] = {
      {true, {}, "ピクセルシェーダ【 0x00000015 】の作成に失敗しました"},
      {false, {}, "頂点シェーダ【 0x00000001 】の作成に失敗しました"},
      {true, {'#', 'v', 'e', 'r'}, "ピクセルシェーダ【 0x00000015 】の作成に失敗しました"},
      {false, {0x78, 0x9C, 0x01}, "頂点シェーダ【 0x00000001 】の作成に失敗しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(engine->ReleaseDeviceObjects());  // drops the manager, its caches and reports
    ASSERT_TRUE(engine->RestoreDeviceObjects());
    // Both halves are made good first, so each case has a single bad one. Otherwise the pixel
    // program removed by the first case would still be absent in the second.
    SetResource(false, m_vertex);
    SetResource(true, m_pixel);
    SetResource(c.pixel, c.bytes);
    // Opened after the set-up, so the count below covers the messages of BeginBicubicShader alone.
    omrtest::MessageCapture boxes;
    EXPECT_FALSE(engine->BeginBicubicShader(128, 96, 64, 48));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), c.message);
  }
}

}  // namespace
