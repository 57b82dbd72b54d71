// A sprite engine stand-in for the parts sprites: a sprite map of counted sprites with their
// drawing state and real surfaces (the graphics library's factory and pixel operations),
// numbered the way the real engine numbers them, and a capture of what the map shows in draw
// order. Text has fixed metrics: each byte half the current size wide, the size high. Surfaces
// sized by a caller stay within the engine's picture bound, as the engine refuses the rest. Bound
// for its lifetime.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graph.h"
#include "graphics/picture_limits.h"
#include "graphics/surface_factory.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

// The fake's sprites; the parts side sees them only as opaque pointers.
struct EngineSprite {
  int32_t number = 0;
  int32_t refs = 1;
  std::string cg;                 // the last picture's name, path or text
  ISurface* surface = nullptr;    // one reference
  int32_t width = 0, height = 0;  // cached with the surface, as the engine does
  int32_t z = 0, alpha = 255, drawFilter = 0, clipSprite = -1, textureFilter = 1;
  float x = 0, y = 0;
  bool mipmap = false;
  bool movie = false;
  bool quad = false;
  SpriteQuad geometry;
  int32_t area[4] = {};
  int32_t add[3] = {0, 0, 0}, multiply[3] = {255, 255, 255};
  bool show = true;
  partsengine::TextProperty text;  // the text property a text or dash sprite was made in
};

}  // namespace partsengine

namespace omrtest {

class FakeSpriteEngine : public partsengine::IPartsSpriteEngine {
 public:
  using Sprite = partsengine::EngineSprite;
  // One shown sprite as drawn: its CG, place (truncated) and alpha.
  struct Drawn {
    std::string cg;
    int32_t x, y, alpha;
    bool operator==(const Drawn&) const = default;
  };

  FakeSpriteEngine() : m_factory(new surfacefactory::CSurfaceFactory()) {
    partsengine::SetPartsSpriteEngine(this);
  }
  ~FakeSpriteEngine() override {
    partsengine::SetPartsSpriteEngine(nullptr);
    for (auto& [number, sprite] : m_map) Drop(sprite);
    for (auto& sprite : m_made) SetSurface(sprite.get(), nullptr);
    for (auto& [name, picture] : m_pictures) picture->Release();
    m_factory->Release();
  }
  FakeSpriteEngine(const FakeSpriteEngine&) = delete;
  FakeSpriteEngine& operator=(const FakeSpriteEngine&) = delete;

  // A CG (or file, under its path) with RGBA pixels given top-down.
  void AddPicture(const std::string& name, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba, bool alpha = true) {
    ISurface* s = alpha ? m_factory->CreateSurface(width, height, 32)
                        : m_factory->CreatePixelSurface(width, height, 32);
    for (int32_t y = 0; y < height; ++y)
      std::copy_n(rgba.begin() + (size_t(y) * size_t(width) * 4), size_t(width) * 4,
                  s->GetPixelAddress(0, y));
    if (auto at = m_pictures.find(name); at != m_pictures.end()) at->second->Release();
    m_pictures[name] = s;
  }

  // The lowest free number from 1; the search starts at the lowest that may be free, so that
  // thousands of particle sprites do not make each new one cost a walk over all of them.
  int32_t GetFreeNumber() override {
    int32_t number = m_freeFrom;
    while (m_map.count(number)) ++number;
    m_freeFrom = number;
    return number;
  }
  bool SetSpriteCG(int32_t number, const std::string& name) override {
    return SetNamed(number, name, Picture(name));
  }
  bool SetSpriteCGFile(int32_t number, const std::string& path) override {
    auto at = m_pictures.find(path);
    return at != m_pictures.end() && SetNamed(number, path, Hold(at->second));
  }
  bool SetSpriteCGRect(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t w,
                       int32_t h) override {
    ISurface* cg = Picture(name);
    if (!cg) return false;
    x = std::max(x, 0), y = std::max(y, 0);
    w = std::min(w, cg->GetWidth() - x), h = std::min(h, cg->GetHeight() - y);
    ISurface* part = w > 0 && h > 0 ? m_factory->CreateSurface(w, h, 32) : nullptr;
    if (part) m_graph.CopyPixelAlpha(part, 0, 0, cg, x, y, w, h);
    cg->Release();
    return SetNamed(number, name, part);
  }
  bool SetSpriteText(int32_t number, const std::string& text) override {
    const int32_t w = GetTextWidth(text), h = m_textProperty.size;
    if (!SetNamed(number, text, Allowed(w, h) ? m_factory->CreateSurface(w, h, 32) : nullptr))
      return false;
    Find(number)->text = m_textProperty;
    return true;
  }
  // Pixel (x, y) of a w-wide line is (x, y, w, 255), so a copied piece shows where it came from.
  bool CreateDashTextSprite(int32_t number, int32_t w, int32_t h) override {
    ++m_dashes;
    ISurface* s = Allowed(w, h) ? m_factory->CreateSurface(w, h, 32) : nullptr;
    if (!s) return false;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = s->GetPixelAddress(x, y);
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(w), p[3] = 255;
      }
    if (!SetNamed(number, "dash", s)) return false;
    Find(number)->text = m_textProperty;
    return true;
  }
  void SetTextProperty(const partsengine::TextProperty& property) override {
    m_textProperty = property;
    ++m_textPropertySets;
  }
  bool CreateSpriteFilled(int32_t number, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                          int32_t a) override {
    ISurface* s = Allowed(w, h) ? m_factory->CreateSurface(w, h, 32) : nullptr;
    if (s) m_graph.FillPixelAlpha(s, 0, 0, w, h, r, g, b, a);
    return SetNamed(number, "", s);
  }
  bool CreateSpritePixelOnly(int32_t number, int32_t w, int32_t h) override {
    return SetNamed(number, "", Allowed(w, h) ? m_factory->CreatePixelSurface(w, h, 32) : nullptr);
  }
  bool SetSpriteSurface(int32_t number, ISurface* surface) override {
    return surface && SetNamed(number, "", Hold(surface));
  }
  bool DeleteSprite(int32_t number) override {
    auto at = m_map.find(number);
    if (at == m_map.end()) return false;
    Drop(at->second);
    m_map.erase(at);
    if (number >= 1 && number < m_freeFrom) m_freeFrom = number;
    return true;
  }
  bool SaveSpriteCG(int32_t number, const std::string& fileName) override {
    Sprite* s = Find(number);
    if (!s || !s->surface) return false;
    m_saved.push_back(fileName);
    m_savedSizes.push_back({s->width, s->height});
    return m_saveWorks;
  }
  // The screen as one colour (m_screenColour, RGB) over the whole surface.
  bool CaptureScreenToSprite(int32_t number) override {
    Sprite* s = Find(number);
    if (!s || !s->surface) return false;
    ++m_captures;
    m_graph.FillPixel(s->surface, 0, 0, s->width, s->height, m_screenColour[0], m_screenColour[1],
                      m_screenColour[2]);
    return true;
  }
  int32_t GetTextWidth(const std::string& text) override {
    return int32_t(text.size()) * (m_textProperty.size / 2);
  }
  bool GetCGSize(const std::string& name, int32_t& w, int32_t& h) override {
    ISurface* cg = Picture(name);
    if (!cg) return false;
    w = cg->GetWidth(), h = cg->GetHeight();
    cg->Release();
    return true;
  }
  bool ExistsCG(const std::string& name) override {
    ++m_existsQueries;
    return m_cgs.count(name) || m_pictures.count(name);
  }

  ISurface* LoadCGSurface(const std::string& name) override { return Picture(name); }

  Sprite* AcquireSprite(int32_t number) override {
    auto at = m_map.find(number);
    if (at == m_map.end()) return nullptr;
    ++at->second->refs;
    return at->second;
  }
  void ReleaseSprite(Sprite* sprite) override { Drop(sprite); }
  int32_t GetNumber(const Sprite* sprite) override { return sprite->number; }
  bool IsMapped(const Sprite* sprite) override {
    auto at = m_map.find(sprite->number);
    return at != m_map.end() && at->second == sprite;
  }
  ISurface* GetSurface(const Sprite* sprite) override { return sprite->surface; }
  // A surface another holder shares (a CG of the pictures, a cached surface) is copied first,
  // as the engine does.
  ISurface* GetWritableSurface(Sprite* sprite) override {
    ISurface* s = sprite->surface;
    if (!s) return nullptr;
    s->AddRef();
    if (s->Release() > 1) {
      ISurface* copy = s->HasAlpha() && s->HasPixel()
                           ? m_factory->CreateSurface(s->GetWidth(), s->GetHeight(), 32)
                           : m_factory->CreatePixelSurface(s->GetWidth(), s->GetHeight(), 32);
      if (!copy) return nullptr;
      m_graph.CopyPixelAlpha(copy, 0, 0, s, 0, 0, s->GetWidth(), s->GetHeight());
      SetSurface(sprite, copy);
      copy->Release();
      ++m_writableCopies;
    }
    return sprite->surface;
  }
  void SetSurface(Sprite* sprite, ISurface* surface) override {
    if (surface) surface->AddRef();
    if (sprite->surface) sprite->surface->Release();
    sprite->surface = surface;
    sprite->width = surface ? surface->GetWidth() : 0;
    sprite->height = surface ? surface->GetHeight() : 0;
  }
  int32_t GetWidth(const Sprite* sprite) override { return sprite->width; }
  int32_t GetHeight(const Sprite* sprite) override { return sprite->height; }
  void SetSurfaceArea(Sprite* sprite, int32_t x, int32_t y, int32_t w, int32_t h) override {
    sprite->area[0] = x, sprite->area[1] = y, sprite->area[2] = w, sprite->area[3] = h;
  }
  void SetZ(Sprite* sprite, int32_t z) override { sprite->z = z; }
  void SetPosition(Sprite* sprite, float x, float y) override {
    sprite->quad = false, sprite->x = x, sprite->y = y;
    ++m_placeWrites;
  }
  void SetQuad(Sprite* sprite, const partsengine::SpriteQuad& quad) override {
    sprite->quad = true, sprite->geometry = quad;
    ++m_placeWrites;
  }
  void GetPlace(const Sprite* sprite, partsengine::SpritePlace& place) override {
    place.quad = sprite->quad, place.x = sprite->x, place.y = sprite->y;
    std::copy_n(sprite->area, 4, place.area);
    place.width = GetWidth(sprite), place.height = GetHeight(sprite);
  }
  void GetQuad(const Sprite* sprite, partsengine::SpriteQuad& quad) override {
    quad = sprite->geometry;
  }
  void SetAlpha(Sprite* sprite, int32_t alpha) override { sprite->alpha = alpha; }
  void SetAddColor(Sprite* s, int32_t r, int32_t g, int32_t b) override {
    s->add[0] = r, s->add[1] = g, s->add[2] = b;
  }
  void SetMultiplyColor(Sprite* s, int32_t r, int32_t g, int32_t b) override {
    s->multiply[0] = r, s->multiply[1] = g, s->multiply[2] = b;
  }
  void SetShow(Sprite* sprite, bool show) override { sprite->show = show; }
  void SetDrawFilter(Sprite* sprite, int32_t filter) override { sprite->drawFilter = filter; }
  void SetClipSprite(Sprite* sprite, int32_t number) override { sprite->clipSprite = number; }
  void SetTextureFilter(Sprite* sprite, int32_t filter, bool mipmap) override {
    sprite->textureFilter = filter, sprite->mipmap = mipmap;
  }
  void SetMovie(Sprite* sprite, bool movie) override { sprite->movie = movie; }
  void SetScreenOffset(int32_t x, int32_t y) override { m_offsets.push_back({x, y}); }

  // What a script does to a number: its own new sprite replaces the entry.
  Sprite* ScriptSprite(int32_t number, const std::string& cg) {
    DeleteSprite(number);
    Sprite* sprite = Make(number);
    sprite->cg = cg;
    return sprite;
  }
  Sprite* Find(int32_t number) const {
    auto at = m_map.find(number);
    return at == m_map.end() ? nullptr : at->second;
  }
  // Sprites not yet destroyed, in the map or held elsewhere.
  int32_t Live() const {
    return int32_t(std::count_if(m_made.begin(), m_made.end(),
                                 [](const auto& sprite) { return sprite->refs > 0; }));
  }
  // The alpha byte of a sprite's surface pixel.
  static uint8_t AlphaAt(const Sprite* sprite, int32_t x, int32_t y) {
    return sprite->surface->GetPixelAddress(x, y)[3];
  }

  // The shown sprites of the map lowest z first.
  std::vector<Drawn> Capture() const {
    std::vector<std::pair<int32_t, Drawn>> shown;
    for (const auto& [number, s] : m_map)
      if (s->show) shown.push_back({s->z, Drawn{s->cg, int32_t(s->x), int32_t(s->y), s->alpha}});
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Drawn> out;
    for (auto& [z, drawn] : shown) out.push_back(drawn);
    return out;
  }

  // Generated opaque white CGs by name: width and height (AddPicture for pixels of one's own).
  std::map<std::string, std::pair<int32_t, int32_t>> m_cgs;
  std::map<int32_t, Sprite*> m_map;
  // Every screen offset written, in order.
  std::vector<std::pair<int32_t, int32_t>> m_offsets;
  std::vector<std::string> m_saved;
  std::vector<std::pair<int32_t, int32_t>> m_savedSizes;  // width, height of each save
  bool m_saveWorks = true;
  int32_t m_captures = 0;
  int32_t m_screenColour[3] = {0, 0, 0};
  int32_t m_existsQueries = 0;
  int32_t m_writableCopies = 0;  // shared surfaces copied before a write
  int32_t m_placeWrites = 0;     // positions and quads written
  partsengine::TextProperty m_textProperty;
  int32_t m_textPropertySets = 0;
  int32_t m_dashes = 0;        // dash lines rendered
  ISurfaceFactory* m_factory;  // one reference
  graph::CGraph m_graph;

 private:
  // The engine's own bound on every surface a script or a control look sizes.
  static bool Allowed(int32_t w, int32_t h) { return decodecg::IsPictureSizeAllowed(w, h); }
  // The sprite under the number, made with one reference for the map when missing. Sprites are
  // kept after their last reference so a use after it shows as a count below 0.
  Sprite* Make(int32_t number) {
    if (Sprite* sprite = Find(number)) return sprite;
    m_made.push_back(std::make_unique<Sprite>());
    m_made.back()->number = number;
    return m_map[number] = m_made.back().get();
  }
  // Takes over the surface's reference; false (nothing made) without one.
  bool SetNamed(int32_t number, const std::string& name, ISurface* surface) {
    if (!surface) return false;
    Sprite* sprite = Make(number);
    sprite->cg = name;
    SetSurface(sprite, surface);
    surface->Release();
    return true;
  }
  static ISurface* Hold(ISurface* surface) {
    surface->AddRef();
    return surface;
  }
  // A new reference on the named CG; null when unknown.
  ISurface* Picture(const std::string& name) {
    if (auto at = m_pictures.find(name); at != m_pictures.end()) return Hold(at->second);
    auto at = m_cgs.find(name);
    if (at == m_cgs.end()) return nullptr;
    ISurface* s = m_factory->CreateSurface(at->second.first, at->second.second, 32);
    if (s) m_graph.FillPixelAlpha(s, 0, 0, s->GetWidth(), s->GetHeight(), 255, 255, 255, 255);
    return s;
  }
  void Drop(Sprite* sprite) {
    if (--sprite->refs == 0) SetSurface(sprite, nullptr);
  }

  std::map<std::string, ISurface*> m_pictures;  // one reference each
  int32_t m_freeFrom = 1;                       // every number below it is taken
  std::vector<std::unique_ptr<Sprite>> m_made;
};

}  // namespace omrtest
