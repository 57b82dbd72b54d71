// Draw instances: every drawable of the 3-D scene, collected once a frame into a draw list,
// ordered (opaque grouped by texture, translucent far to near) and drawn pass by pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IGraphEngine;

namespace murlengine {

class CRenderer;

// The passes a frame draws, in the numbers every drawable is asked with.
enum DrawPassNumber : int32_t {
  kPassOpaque = 0,        // opaque geometry (and line lists with a depth test or write)
  kPassEdge = 1,          // edge outline of opaque geometry
  kPassDepthPrepass = 2,  // depth only, colour writes off, for translucent meshes that ask
  kPassZMap = 3,          // opaque geometry into the Z-map target
  kPassTranslucent = 4,   // translucent geometry not additive; billboards, spheres
  kPassAdditive = 5,      // translucent geometry with the additive blend
  kPassLines = 6,         // lines without depth test and write
};

class CDrawInstance {
 public:
  // Draws what of this object belongs to the pass; true also when nothing does.
  virtual bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) = 0;
  virtual bool IsTranslucent() = 0;
  // The order of translucent drawables: greater depths draw first.
  virtual float GetDepth() = 0;
  // Selector 0 or 1: a texture identity opaque drawables are grouped by; null for none.
  virtual const void* GetSortTexture(int32_t selector) = 0;
  virtual ~CDrawInstance() = default;
};

// True when a must draw before b: opaque before translucent; opaque by sort texture 0 when both
// have one and they differ, else by sort texture 1 (as unsigned addresses); translucent by
// greater depth. A NaN depth counts as the lowest float, so it draws last instead of making the
// order inconsistent.
bool DrawOrderLess(CDrawInstance* a, CDrawInstance* b);

// The frame's drawables, not owned. Sort and DrawPass keep their working storage between
// frames, so a list that is cleared and refilled allocates nothing once it has grown.
class CDrawInstanceList {
 public:
  CDrawInstanceList() = default;
  virtual ~CDrawInstanceList() = default;
  CDrawInstanceList(const CDrawInstanceList&) = delete;
  CDrawInstanceList& operator=(const CDrawInstanceList&) = delete;

  void Add(CDrawInstance* item) { m_items.push_back(item); }
  // Forgets the items, keeping the storage.
  void Clear() { m_items.clear(); }
  size_t Size() const { return m_items.size(); }
  CDrawInstance* At(size_t i) const { return m_items[i]; }

  // A stable sort under DrawOrderLess; each item is asked its answers once.
  void Sort();
  // Draws every item in order; false at the first item that fails, the rest not drawn.
  bool DrawPass(int32_t pass, CRenderer* renderer, IGraphEngine* engine);

 private:
  struct OpaqueKey {
    uintptr_t texture0;
    uintptr_t texture1;
    uint32_t index;
  };

  std::vector<CDrawInstance*> m_items;
  std::vector<OpaqueKey> m_opaque;
  std::vector<uint64_t> m_translucent;  // depth order in the high half, index in the low
  std::vector<CDrawInstance*> m_sorted;
};

}  // namespace murlengine
