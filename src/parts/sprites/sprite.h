// partsengine::CSprite: the drawable of one part state, one interface for the twelve sprite kinds
// numbered 11 to 22.
#pragma once

#include <cstdint>
#include <vector>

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
  virtual ~CSprite() = default;
};

}  // namespace partsengine
