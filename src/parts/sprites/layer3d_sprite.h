// C3DLayerSprite: the 3-D layer sprite (type 21) of a part state: a 1 x 1 colour-only sprite of
// the sprite engine that only holds a place in the z order, and a numbered 3-D draw plug-in of
// the 3-D library bound to that sprite's number, which the sprite engine asks to draw its view
// there. The plug-in is reached through the 3-D layer contract (ILayerPlugins) of the run's
// component supplier; without it no plug-in can be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

class IPartsSpriteEngine;

class C3DLayerSprite : public CSprite {
 public:
  explicit C3DLayerSprite(IPartsSpriteEngine* engine) : m_sprite(engine) {}
  ~C3DLayerSprite() override;
  C3DLayerSprite(const C3DLayerSprite&) = delete;
  C3DLayerSprite& operator=(const C3DLayerSprite&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetType() const override { return 21; }
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return m_changed; }
  void ClearChanged() override { m_changed = false; }
  // Only x and y, as the sprite's position: the 3-D view is not scaled, turned or projected.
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
  // The layer never takes input.
  bool HitTest(int32_t, int32_t, const SpriteTransform&, bool) override { return false; }
  float GetOriginOffsetX(const SpriteTransform& transform) const override { return transform.x; }
  float GetOriginOffsetY(const SpriteTransform& transform) const override { return transform.y; }
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  void Update(int32_t) override {}
  void ResetTime() override {}
  bool CanRotate() const override { return false; }
  bool CanScale() const override { return false; }
  // A byte, 1 with a plug-in, followed by the plug-in's scene state; a plug-in number that names
  // no plug-in fails after the byte.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // Byte 1: a new layer (a new plug-in number) that reads the scene state; any other byte
  // releases the plug-in.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  // The layer has no text or EX form: nothing written or read.
  bool DumpText(const std::string&, std::string&) const override { return true; }
  bool LoadEX(void*, const common::CEXReader&, const std::string&) override { return true; }

  /* Releases the plug-in, makes the 1 x 1 sprite, creates a plug-in and binds it to the sprite's
   * number. Each failing step writes its line to the debug output and answers false at once; a
   * plug-in whose bind failed is released again, so none is left without an owner. */
  bool Create();
  /* With a plug-in: it must still be one of the 3-D library's, and it is unbound and released
   * (each failure writes its line and answers false, number and sprite kept). Then the sprite is
   * given up, with or without a plug-in. */
  bool ReleasePlugin();
  // -1 without a plug-in.
  int32_t GetPluginNumber() const { return m_plugin; }

 private:
  int m_refCount = 1;
  CLLSprite m_sprite;
  bool m_changed = true;
  int32_t m_plugin = -1;
};

}  // namespace partsengine
