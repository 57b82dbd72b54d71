// Background pictures: the entry list scripts set and the scene state saves (CBackCGModel), and
// the textures and screen quads the 3-D view draws behind the scene from it (CBackCGView).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/render/screen_sprite.h"
#include "platform/matrix.h"

class IGraphEngine;
class ITexture;

namespace fileimage {
class CFileImageAnalyser;
class CFileImageMaker;
}  // namespace fileimage

namespace murlengine {

class CGameTexture;
class CGameTextureManager;

// The scene model's number of entries.
inline constexpr size_t kBackCGEntryCount = 16;

// An entry with an empty name and number -1 is empty: no texture, nothing drawn.
struct CBackCGEntry {
  std::string m_name;        // without ".bmp"; used when the number is -1
  int32_t m_number = -1;     // CG number, -1 for a named entry
  float m_opacity = 1.0f;    // any other value turns blending on
  math::Vector3 m_position;  // the quad's top-left corner; z is kept but places nothing
  float m_size = 1.0f;       // times the picture's width and height
  float m_offset = 1.0f;     // times the view's scroll offset
  bool m_visible = true;

  friend bool operator==(const CBackCGEntry& a, const CBackCGEntry& b) {
    return a.m_name == b.m_name && a.m_number == b.m_number && a.m_opacity == b.m_opacity &&
           a.m_position.x == b.m_position.x && a.m_position.y == b.m_position.y &&
           a.m_position.z == b.m_position.z && a.m_size == b.m_size && a.m_offset == b.m_offset &&
           a.m_visible == b.m_visible;
  }
};

/* Saved image, little-endian: count (uint32), then per entry the name and a NUL, number (int32),
   opacity, position x, y, z, size, offset (floats) and visible (a byte, true only when 1). The
   smallest entry takes 30 bytes. */
class CBackCGModel {
 public:
  explicit CBackCGModel(size_t count = kBackCGEntryCount) : m_entries(count) {}
  virtual ~CBackCGModel() = default;
  CBackCGModel(const CBackCGModel&) = default;
  CBackCGModel& operator=(const CBackCGModel&) = default;

  // Each refuses an index outside the list: "" and (0, 0, 0), or false.
  std::string GetName(int32_t n) const;
  math::Vector3 GetPosition(int32_t n) const;
  // A name makes the entry named (number -1); a number clears the name.
  bool SetName(int32_t n, const std::string& name);
  bool SetNumber(int32_t n, int32_t number);
  bool SetPosition(int32_t n, const math::Vector3& position);
  // The script library reads and writes the other fields in place; null outside the list.
  CBackCGEntry* GetEntry(int32_t n);

  void Save(fileimage::CFileImageMaker& out) const;
  /* A count of 0 or with its top bit set empties the list and succeeds. A count more entries
     than the rest of the image could hold fails before the list changes; otherwise the list
     takes the count (new entries the defaults) and the entries are read in order: a read past
     the end fails, and what was read before stays. */
  bool Load(fileimage::CFileImageAnalyser& in);

  size_t GetCount() const { return m_entries.size(); }
  const std::vector<CBackCGEntry>& GetEntries() const { return m_entries; }

 private:
  std::vector<CBackCGEntry> m_entries;
};

/* The view side, on the main thread. Build looks textures up again only when a name or number
   changed (their device textures are remade with them) and places the quads on every call. */
class CBackCGView {
 public:
  CBackCGView() = default;
  // Clear.
  virtual ~CBackCGView();
  CBackCGView(const CBackCGView&) = delete;
  CBackCGView& operator=(const CBackCGView&) = delete;

  void SetTextureManager(CGameTextureManager* textures) { m_textureManager = textures; }
  // Reports a picture or device texture that cannot be made and answers false.
  bool Build(const CBackCGModel& model, int32_t originX, int32_t originY,
             const math::Vector3& offset, IGraphEngine* engine);
  // Draws the visible entries that have a texture, with the shader bound by the caller.
  bool Draw(IGraphEngine* engine);
  void Clear();

  // For tests and the debug displays: the texture of entry n, or null.
  CGameTexture* GetTexture(size_t n) const {
    return n < m_textures.size() ? m_textures[n] : nullptr;
  }
  ITexture* GetDeviceTexture(size_t n) const {
    return n < m_deviceTextures.size() ? m_deviceTextures[n] : nullptr;
  }
  const CSprite* GetSprite(size_t n) const {
    return n < m_sprites.size() ? m_sprites[n].get() : nullptr;
  }

 private:
  using Quad = std::array<float, 4>;  // x, y, width, height
  struct Record {
    math::Vector3 position;
    float size = 1.0f, offset = 1.0f, opacity = 1.0f;
    bool visible = true;
  };

  bool SameTextures(const CBackCGModel& model) const;
  bool LoadTextures(const CBackCGModel& model);
  bool CreateDeviceTextures(IGraphEngine* engine);
  bool CreateSprites(const CBackCGModel& model, int32_t originX, int32_t originY,
                     const math::Vector3& offset, IGraphEngine* engine);
  void ReleaseTextures();
  void ReleaseDeviceTextures();

  std::vector<CGameTexture*> m_textures;  // one reference each, null for an empty entry
  std::vector<std::string> m_names;       // what each texture was made from
  std::vector<int32_t> m_numbers;
  std::vector<ITexture*> m_deviceTextures;  // one reference each, null for an empty entry
  std::vector<std::unique_ptr<CSprite>> m_sprites;
  std::vector<Quad> m_quads;  // where each sprite was made
  std::vector<Record> m_records;
  float m_offsetScale = 8.0f;
  math::Vector3 m_offset;
  CGameTextureManager* m_textureManager = nullptr;
};

}  // namespace murlengine
