// partsengine::CSprite: the drawable of one part state, one interface of 32 operations for the
// twelve sprite kinds numbered 11 to 22, and the value hooks of the kinds that key-frame motion
// drives. The owner pushes the draw state in through the setters; a sprite never pulls it.
//
// The sprites/ folder holds every state sprite: CG and loop CG, hit areas (rectangle and CG),
// gauges, numerals, text and text-line sprites, the construction sprite with its process and
// surface maker, the 3-D layer sprite, the movie sprite and the FLAT sprite (flat/: the file
// reader, layers, key matrices, paths and emitters). The CG sprite is drawn as a sprite of the
// sprite engine through a counted handle that takes the lowest free sprite number at its first
// picture, bound in app/parts_sprite_adapter.cpp. The on-cursor and click sounds play on the sound
// channel sets 2 and 3 (sound_manager.cpp, through iface/sound_channel_sets.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

namespace common {
class CEXReader;
}

namespace partsengine {

class CProjection;

// Where and how a sprite is placed: position (screen pixels), origin mode (1-9), scales,
// rotations in degrees about X, Y and Z, and the part's projection.
struct SpriteTransform {
  float x = 0, y = 0;
  int32_t originMode = 1;
  float scaleX = 1, scaleY = 1;
  float rotationX = 0, rotationY = 0, rotationZ = 0;
  const CProjection* projection = nullptr;
};

class CSprite {
 public:
  virtual int AddRef() = 0;
  // At zero the sprite destroys itself and answers 0.
  virtual int Release() = 0;
  virtual int32_t GetType() const = 0;
  // The number of consecutive z values the sprite uses.
  virtual int32_t GetZCount() const = 0;
  // Set when the kind's content changed (a new picture or area): the owner pushes the draw
  // state again.
  virtual bool IsChanged() const = 0;
  virtual void ClearChanged() = 0;
  virtual void SetTransform(const SpriteTransform& transform) = 0;
  virtual void SetZ(int32_t z) = 0;
  virtual void SetShow(bool show) = 0;
  virtual void SetAlpha(int32_t alpha) = 0;
  virtual void SetDrawFilter(int32_t filter) = 0;
  // -1 for none.
  virtual void SetAlphaClipper(int32_t number) = 0;
  // Channels clamped to 0..255.
  virtual void SetAddColor(int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetMultiplyColor(int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetTextureFilter(int32_t filter, bool mipmap) = 0;
  // Whether the sprite has something to show or to hit.
  virtual bool HasSurface() const = 0;
  // The one sprite-engine number of a kind that owns exactly one; -1 otherwise or before one.
  virtual int32_t GetSurfaceNumber() const = 0;
  // Appends every owned sprite-engine number, -1 for a handle without one.
  virtual void CollectSurfaceNumbers(std::vector<int32_t>& list) const = 0;
  // Whether the screen pixel hits the sprite placed by the transform.
  virtual bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) = 0;
  // The screen x (y) of the picture's left (top) edge before scaling and rotation.
  virtual float GetOriginOffsetX(const SpriteTransform& transform) const = 0;
  virtual float GetOriginOffsetY(const SpriteTransform& transform) const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void Update(int32_t elapsedMs) = 0;
  virtual void ResetTime() = 0;
  virtual bool CanRotate() const = 0;
  virtual bool CanScale() const = 0;
  // The kind's own record, without tag or version (the part writes the kind number before it);
  // the version is the enclosing save's. A load applies the fields through the kind's setters.
  virtual bool SaveBinary(fileimage::CFileImageMaker& out) const = 0;
  virtual bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) = 0;
  // Lines "prefix key = value\r\n" for people to read.
  virtual bool DumpText(const std::string& prefix, std::string& out) const = 0;
  // The kind's keys under "prefix.".
  virtual bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) = 0;
  // Owners release; a sprite made on the stack (tests) is destroyed plainly.
  virtual ~CSprite() = default;
};

// A CG sprite (type 11): loads a named CG unless name and variant are unchanged.
class ISpriteCG {
 public:
  virtual bool LoadCG(const std::string& name, int32_t variant) = 0;
  virtual int32_t GetVariant() const = 0;
  virtual ~ISpriteCG() = default;
};

// A horizontal or vertical gauge sprite (types 14, 15).
class ISpriteGauge {
 public:
  virtual void SetGaugeValues(float numerator, float denominator) = 0;
  virtual ~ISpriteGauge() = default;
};

// A numeral sprite (type 16): Build rebuilds the digit sprites after a value change.
class ISpriteNumeral {
 public:
  virtual void SetValue(int32_t value) = 0;
  virtual void Build() = 0;
  virtual ~ISpriteNumeral() = default;
};

// The rectangle hit-area sprite (type 17) of an input root: four corners as (x, y) pairs in the
// order top-left, top-right, bottom-left, bottom-right.
class ISpriteHitArea {
 public:
  virtual void SetCorners(const float corners[8]) = 0;
  virtual ~ISpriteHitArea() = default;
};

}  // namespace partsengine
