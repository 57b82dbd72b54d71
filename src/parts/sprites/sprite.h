// partsengine::CSprite: the drawable of one part state, one interface for the twelve sprite kinds
// numbered 11 to 22, and the value hooks of the kinds that key-frame motion drives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

namespace partsengine {

class CSprite {
 public:
  virtual int32_t GetType() const = 0;
  virtual void SetZ(int32_t z) = 0;
  // The number of z values the sprite uses.
  virtual int32_t GetZCount() const = 0;
  virtual void CollectSurfaceNumbers(std::vector<int32_t>& list) const = 0;
  virtual bool HasSurface() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool CanRotate() const = 0;
  virtual bool CanScale() const = 0;
  virtual void ResetTime() = 0;
  // The kind's own record, without tag or version (the part writes the kind number before it);
  // the version is the enclosing save's. A load applies the fields through the kind's setters.
  virtual bool SaveBinary(fileimage::CFileImageMaker& out) const = 0;
  virtual bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) = 0;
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
