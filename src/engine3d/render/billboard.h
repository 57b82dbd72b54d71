// A camera-facing picture with animation frames, drawn in the translucent pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table with
   the game-texture manager it loads from; every operation the 3-D core calls is virtual. Load may
   run on the 3-D worker; everything else runs on the main thread. This base loads no pictures
   yet: it draws nothing and every operation succeeds. */
class CBillboard : public CDrawInstance {
 public:
  explicit CBillboard(CGameTextureManager* textures) : m_textures(textures) {}
  CBillboard(const CBillboard&) = delete;
  CBillboard& operator=(const CBillboard&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the billboard at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }
  // The pictures of the name: count frames.
  virtual bool Load(const std::string& /*name*/, int32_t /*count*/) { return true; }
  // Textures and the vertex buffer.
  virtual bool CreateDeviceObjects(IGraphEngine*) { return true; }
  // Position, the four corners (x, y, z), the four texture pairs, alpha and mesh value.
  virtual void SetPlacement(const math::Vector3& /*position*/,
                            const std::array<math::Vector3, 4>& /*corners*/,
                            const std::array<std::pair<float, float>, 4>& /*texCoords*/,
                            float /*alpha*/, float /*meshValue*/) {}
  // Frame -1 (or any outside the pictures) draws nothing.
  virtual void Update(int32_t /*frame*/, const math::Matrix4& /*view*/, const math::Vector3& /*up*/,
                      const math::Vector3& /*right*/) {}

  bool Draw(int32_t, CRenderer*, IGraphEngine*) override { return true; }
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return 0.0f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

 protected:
  ~CBillboard() override = default;
  CGameTextureManager* m_textures;

 private:
  thread::CRefCounter m_counter;
};

}  // namespace murlengine
