// The bases of the sprite kinds: what every kind shares (reference count, changed flag, one z
// value, no clock, free placing), and the draw state of a kind shown through one low-level sprite
// handle or of a kind that draws nothing. A kind header then holds only its own overrides.
#pragma once

#include <cstdint>
#include <vector>

#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

class IPartsSpriteEngine;

/* A kind starts with one reference and changed; at zero references it deletes itself. Unless it
 * says otherwise it takes one z value, keeps no time (Update and ResetTime do nothing) and may be
 * scaled and turned. Each kind names its own number as kType, the number its slot is keyed by. */
class CSpriteKind : public CSprite {
 public:
  CSpriteKind(const CSpriteKind&) = delete;
  CSpriteKind& operator=(const CSpriteKind&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override {
    if (--m_refCount > 0) return m_refCount;
    delete this;
    return 0;
  }
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return m_changed; }
  void ClearChanged() override { m_changed = false; }
  void Update(int32_t) override {}
  void ResetTime() override {}
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }

 protected:
  CSpriteKind() = default;

  bool m_changed = true;

 private:
  int m_refCount = 1;
};

// A kind shown through one low-level sprite: the draw state goes to that sprite as it comes, and
// its one number is the kind's surface. The transform stays the kind's own.
class CHandleSpriteKind : public CSpriteKind {
 public:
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

 protected:
  explicit CHandleSpriteKind(IPartsSpriteEngine* engine) : m_sprite(engine) {}

  CLLSprite m_sprite;
};

// A kind that draws nothing and only answers hit tests: the draw state has nowhere to go, it
// always has something to hit, and it owns no sprite-engine number.
class CUndrawnSpriteKind : public CSpriteKind {
 public:
  void SetTransform(const SpriteTransform&) override {}
  void SetZ(int32_t) override {}
  void SetShow(bool) override {}
  void SetAlpha(int32_t) override {}
  void SetDrawFilter(int32_t) override {}
  void SetAlphaClipper(int32_t) override {}
  void SetAddColor(int32_t, int32_t, int32_t) override {}
  void SetMultiplyColor(int32_t, int32_t, int32_t) override {}
  void SetTextureFilter(int32_t, bool) override {}
  bool HasSurface() const override { return true; }
  int32_t GetSurfaceNumber() const override { return -1; }
  void CollectSurfaceNumbers(std::vector<int32_t>&) const override {}

 protected:
  CUndrawnSpriteKind() = default;
};

}  // namespace partsengine
