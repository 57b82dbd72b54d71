// A camera-facing picture with animation frames, drawn in the translucent pass, and the counted
// base the scene's reference-counted drawables share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"
#include "platform/thread.h"

class ITexture;
class IVertexBuffer;

namespace murlengine {

class CGameTexture;
class CGameTextureManager;

// A drawable counted under its own lock, starting at 1; the last release deletes it through its
// virtual destructor.
class CCountedDrawInstance : public CDrawInstance {
 public:
  CCountedDrawInstance() = default;
  CCountedDrawInstance(const CCountedDrawInstance&) = delete;
  CCountedDrawInstance& operator=(const CCountedDrawInstance&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Answers the new count; deletes the object at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }

 protected:
  ~CCountedDrawInstance() override = default;

 private:
  thread::CRefCounter m_counter;
};

/* Frame n of a billboard named "dir\name" is the picture "dir\name\name.png" (n = 0) or
   "dir\name\name[n].png". The four corners are offsets along the camera's right (x) and up (y)
   axes around the position; z reaches the vertex as its second texture coordinate. With the
   default texture coordinates the corners are top-left, top-right, bottom-left, bottom-right (a
   triangle strip).

   Made only through the creation table with the game-texture manager it loads from; every
   operation the 3-D core calls is virtual. Load may run on the 3-D worker while nothing else
   uses the billboard; everything else runs on the main thread. */
class CBillboard : public CCountedDrawInstance {
 public:
  explicit CBillboard(CGameTextureManager* textures);

  // The frame pictures; false without a texture manager or at the first frame that does not
  // load (the frames before it stay). A count of 0 loads nothing and succeeds.
  virtual bool Load(const std::string& name, int32_t count);
  // The frames' device textures, then the vertex buffer; sets the created flag on success.
  virtual bool CreateDeviceObjects(IGraphEngine* engine);
  bool CreateTextures(IGraphEngine* engine);
  bool CreateVertexBuffer(IGraphEngine* engine);
  // Releases textures and buffer; frame -1, no name, no frames, not created.
  void Clear();
  // The name and frame count of the last load, the name compared exactly.
  bool Matches(const std::string& name, int32_t count) const;

  void SetCorners(const std::array<math::Vector3, 4>& corners) { m_corners = corners; }
  void SetTexCoords(const std::array<std::pair<float, float>, 4>& texCoords) {
    m_texCoords = texCoords;
  }
  // What the instance view copies every frame: position, corners, texture coordinates, alpha
  // and grayscale.
  virtual void SetPlacement(const math::Vector3& position,
                            const std::array<math::Vector3, 4>& corners,
                            const std::array<std::pair<float, float>, 4>& texCoords, float alpha,
                            float grayscale);
  /* Takes the frame and the view depth of the position and writes the four vertices. Before
     the device objects exist it changes nothing, not even the frame. A frame outside the
     pictures draws nothing. */
  virtual bool Update(int32_t frame, const math::Matrix4& view, const math::Vector3& up,
                      const math::Vector3& right);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return m_depth; }
  // Selector 0: none; else the current frame's device texture, or none.
  const void* GetSortTexture(int32_t selector) override;

  int32_t GetFrame() const { return m_frame; }
  int32_t GetFrameCount() const { return m_frameCount; }
  bool IsCreated() const { return m_created; }

 protected:
  ~CBillboard() override;
  CGameTextureManager* m_textures;

 private:
  void ReleaseFrameTextures();
  void ReleaseDeviceTextures();
  bool WriteVertices(const math::Vector3& up, const math::Vector3& right);
  ITexture* CurrentDeviceTexture() const;

  bool m_created = false;
  math::Vector3 m_position;
  std::array<math::Vector3, 4> m_corners{};
  std::array<std::pair<float, float>, 4> m_texCoords{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  IVertexBuffer* m_buffer = nullptr;           // one reference
  std::vector<CGameTexture*> m_frameTextures;  // one reference each
  std::vector<ITexture*> m_deviceTextures;     // one reference each
  std::string m_name;
  int32_t m_frameCount = 0;
  int32_t m_frame = -1;
  float m_alpha = 1.0f;
  float m_grayscale = 0.0f;
  float m_depth = 0.0f;
};

}  // namespace murlengine
