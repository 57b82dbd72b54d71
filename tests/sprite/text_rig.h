// The text sprite tests' rig: the surface factory and graph object handed to the creators, and
// font packs written to a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "sprite/text_sprite_manager.h"
#include "support/font_pack_writer.h"
#include "support/temp_home.h"

namespace omrtest {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surfacefactory::CreateSurfaceFactory();
    graph::CreateGraph();
    m_factory = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_manager.Creater().SetServices(m_factory.get(), graph::GetGraph());
  }
  void TearDown() override {
    m_manager.Clear();
    m_manager.Creater().Clear();
    m_factory = nullptr;
    graph::DeleteGraph();
    surfacefactory::ReleaseSurfaceFactory();
  }

  // Writes the pack and points the creator at it; the runtime path.
  std::string UsePack(const FontPackWriter& pack) {
    const auto path = m_dir.Path() / ("Font" + std::to_string(++m_packs) + ".fnl");
    const std::vector<uint8_t> bytes = pack.Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string runtime = platform::HostToGamePath(path.string());
    m_manager.Creater().SetFontPackPath(runtime);
    return runtime;
  }

  RefPtr<ISurface> Get(const CTextSpriteProperty& style, const std::string& text) {
    return RefPtr<ISurface>::Adopt(m_manager.GetTextSprite(style, text));
  }

  RefPtr<ISurfaceFactory> m_factory;
  CTextSpriteManager m_manager;
  TempDir m_dir;
  int m_packs = 0;
};

// A pack of fontCount fonts; the last has one size of height 4 × textSize whose glyph table
// holds the glyphs given (index i for glyph i), the others have no sizes.
inline FontPackWriter PackOf(int fontCount, int32_t textSize, std::vector<FontPackGlyph> glyphs) {
  FontPackWriter pack;
  pack.fonts.resize(size_t(fontCount));
  FontPackSize size;
  size.height = 4 * textSize;
  size.glyphs = std::move(glyphs);
  pack.fonts.back().push_back(size);
  return pack;
}

// Glyph table index of a single-byte character.
inline size_t IndexOf(char c) { return size_t(uint8_t(c) - 0x20); }

}  // namespace omrtest
