// CCGSprite: the CG sprite (type 11) of a part state: one CG by name, optionally mirrored or
// flipped (its variant), of which a sub-rectangle (its surface area) is shown, held through one
// CLLSprite handle. A name beginning with the save-folder marker ("<save>", second letter in
// either case) is read as a picture file below the game's save folder instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

class IPartsSpriteEngine;

class CCGSprite : public CSprite, public ISpriteCG {
 public:
  explicit CCGSprite(IPartsSpriteEngine* engine) : m_engine(engine), m_sprite(engine) {}
  CCGSprite(const CCGSprite&) = delete;
  CCGSprite& operator=(const CCGSprite&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetType() const override { return 11; }
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return m_changed; }
  void ClearChanged() override { m_changed = false; }
  void SetTransform(const SpriteTransform& transform) override;
  void SetZ(int32_t z) override { m_sprite.SetZ(z); }
  void SetShow(bool show) override { m_sprite.SetShow(show); }
  void SetAlpha(int32_t alpha) override { m_sprite.SetAlpha(alpha); }
  void SetDrawFilter(int32_t filter) override { m_sprite.SetDrawFilter(filter); }
  void SetAlphaClipper(int32_t number) override { m_sprite.SetAlphaClipper(number); }
  void SetAddColor(int32_t r, int32_t g, int32_t b) override { m_sprite.SetAddColor(r, g, b); }
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override {
    m_sprite.SetMultiplyColor(r, g, b);
  }
  void SetTextureFilter(int32_t filter, bool mipmap) override {
    m_sprite.SetTextureFilter(filter, mipmap);
  }
  bool HasSurface() const override { return m_sprite.HasSprite(); }
  int32_t GetSurfaceNumber() const override { return m_sprite.GetNumber(); }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override {
    list.push_back(m_sprite.GetNumber());
  }
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole CG, whatever the surface area; 0 without a sprite.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
  void Update(int32_t) override {}
  void ResetTime() override {}
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
  // Name, variant, then the surface area's x, y, width and height.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False when a field is missing or the CG cannot be loaded (the area is then not applied).
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  // "ＣＧ名", "変形" and "サーフェイスエリア" (x, y, width, height) under the prefix; false when
  // the CG cannot be loaded.
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* Unchanged name and variant: true at once. An empty name releases the picture. A missing CG
   * or save-folder file writes the missing-file line to the debug output. A failed load keeps
   * the stored name and variant, so the same call later tries again; a variant that fails leaves
   * its CG showing unchanged. */
  bool LoadCG(const std::string& name, int32_t variant) override;
  int32_t GetVariant() const override { return m_variant; }
  const std::string& GetCGName() const { return m_name; }
  // Stored only when all four are 0 or more.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

 private:
  // The shown part of the CG: the whole CG unless the area has a width and a height above 0.
  CRect GetVisibleRect() const;
  bool LoadSaveFolderPicture(const std::string& name, int32_t variant);

  int m_refCount = 1;
  IPartsSpriteEngine* m_engine;
  CLLSprite m_sprite;
  std::string m_name;
  int32_t m_variant = 0;
  CRect m_area;
  bool m_changed = true;
  // The transform last written into the engine sprite; a load or a new area forgets it, so the
  // same transform again (every hit test repeats the frame's) writes nothing.
  bool m_placed = false;
  SpriteTransform m_placedAt;
};

// Whether the name begins with the save-folder marker.
bool IsSaveFolderName(const std::string& name);

}  // namespace partsengine
