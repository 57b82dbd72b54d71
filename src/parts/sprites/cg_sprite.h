// CCGSprite: the CG sprite (type 11) of a part state: one CG by name, optionally mirrored or
// flipped (its variant), of which a sub-rectangle (its surface area) is shown, held through one
// CLLSprite handle. A name beginning with the save-folder marker ("<save>", second letter in
// either case) is read as a picture file below the game's save folder instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class CCGSprite : public CHandleSpriteKind, public ISpriteCG {
 public:
  static constexpr int32_t kType = 11;

  explicit CCGSprite(IPartsSpriteEngine* engine) : CHandleSpriteKind(engine), m_engine(engine) {}

  int32_t GetType() const override { return kType; }
  void SetTransform(const SpriteTransform& transform) override;
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole CG, whatever the surface area; 0 without a sprite.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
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

  IPartsSpriteEngine* m_engine;
  std::string m_name;
  int32_t m_variant = 0;
  CRect m_area;
  // The transform last written into the engine sprite; a load or a new area forgets it, so the
  // same transform again (every hit test repeats the frame's) writes nothing.
  bool m_placed = false;
  SpriteTransform m_placedAt;
};

// Whether the name begins with the save-folder marker.
bool IsSaveFolderName(const std::string& name);

}  // namespace partsengine
