// The global sprite engine holding sprites of a test's making (no services: nothing is drawn),
// each with a surface of one colour, and the 12-pixel face the parts viewer's lists write with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface_factory.h"
#include "platform/win32only/font.h"
#include "sprite/tesk_engine.h"
#include "sprite/tesk_sprite.h"
#include "support/bdf_font_writer.h"
#include "support/font_override.h"
#include "support/temp_home.h"

namespace spritetest {

struct SpriteSpec {
  int32_t width = 0, height = 0;  // no surface when either is 0
  float x = 0, y = 0;
  bool shown = true;
  int32_t alpha = 255, z = 0, filter = 0;
  bool alphaPlane = true;
  uint8_t r = 0, g = 0, b = 0;  // every pixel; alpha 255
};

class SpriteEngineSprites {
 public:
  SpriteEngineSprites() : m_factory(new surfacefactory::CSurfaceFactory()) {
    tarvolin::CreateTeskEngine();
  }
  ~SpriteEngineSprites() {
    tarvolin::DeleteTeskEngine();
    m_factory->Release();
  }
  SpriteEngineSprites(const SpriteEngineSprites&) = delete;
  SpriteEngineSprites& operator=(const SpriteEngineSprites&) = delete;

  tarvolin::CSpriteList& List() { return tarvolin::GetTeskEngine()->Model().Current(); }

  tarvolin::CSprite& Add(int32_t number, const SpriteSpec& spec) {
    auto* sprite = new tarvolin::CSprite(number);
    if (spec.width > 0 && spec.height > 0) {
      ISurface* surface = spec.alphaPlane
                              ? m_factory->CreateSurface(spec.width, spec.height, 32)
                              : m_factory->CreatePixelSurface(spec.width, spec.height, 32);
      for (int32_t y = 0; y < spec.height; ++y)
        for (int32_t x = 0; x < spec.width; ++x) {
          uint8_t* p = surface->GetPixelAddress(x, y);
          p[0] = spec.r, p[1] = spec.g, p[2] = spec.b, p[3] = 255;
          if (uint8_t* a = surface->GetAlphaAddress(x, y)) *a = 255;
        }
      sprite->SetSurface(surface);
      surface->Release();
    }
    sprite->m_x = spec.x;
    sprite->m_y = spec.y;
    sprite->m_show = spec.shown;
    sprite->m_alpha = spec.alpha;
    sprite->m_z = spec.z;
    sprite->m_drawFilter = spec.filter;
    List().Insert(sprite);
    return *sprite;
  }
  void Remove(int32_t number) { List().Erase(number); }

 private:
  ISurfaceFactory* m_factory;
};

// A 12-pixel face whose printable ASCII characters are 6-pixel cells inked over columns 1-4 and
// rows 0-9, used for every face name while it lives.
class ListFont : public omrtest::ScopedFontOverride {
 public:
  ListFont() : ScopedFontOverride(Face()) {}

 private:
  static omrtest::BdfFontWriter Face() {
    omrtest::BdfFontWriter font;
    font.family = "List Test";
    font.pixelSize = 12;
    font.ascent = 10;
    for (uint32_t c = 0x21; c < 0x7F; ++c)
      font.glyphs.push_back({c, 6, 1, 10, std::vector<std::string>(10, "####")});
    return font;
  }
};

}  // namespace spritetest
