// C3DLayerSprite: the 3-D layer sprite (type 21) of a part state: a 1 x 1 colour-only sprite of
// the sprite engine that only holds a place in the z order, and a numbered 3-D draw plug-in of
// the 3-D library bound to that sprite's number, which the sprite engine asks to draw its view
// there. The plug-in is reached through the 3-D layer contract (ILayerPlugins) of the run's
// component supplier; without it no plug-in can be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class C3DLayerSprite : public CHandleSpriteKind {
 public:
  static constexpr int32_t kType = 21;

  explicit C3DLayerSprite(IPartsSpriteEngine* engine) : CHandleSpriteKind(engine) {}
  ~C3DLayerSprite() override;

  int32_t GetType() const override { return kType; }
  // Only x and y, as the sprite's position: the 3-D view is not scaled, turned or projected.
  void SetTransform(const SpriteTransform& transform) override;
  // The layer never takes input.
  bool HitTest(int32_t, int32_t, const SpriteTransform&, bool) override { return false; }
  float GetOriginOffsetX(const SpriteTransform& transform) const override { return transform.x; }
  float GetOriginOffsetY(const SpriteTransform& transform) const override { return transform.y; }
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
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
  int32_t m_plugin = -1;
};

}  // namespace partsengine
