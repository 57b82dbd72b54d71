// Billboard particles: one textured quad a particle, placed in world space once a frame, and the
// drawer that orders the quads of one effect, writes them into one vertex buffer and draws them
// in batches that share texture, blend mode and colour addition.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/render/particles/emitter.h"
#include "engine3d/render/particles/frame_keys.h"
#include "engine3d/render/write_vertex.h"
#include "platform/matrix.h"

class IGraphEngine;
class ITexture;
class IVertexBuffer;

namespace murlengine {

class CGameTexture;
class CGameTextureManager;
class CLine;
class CParticleBillboardDrawer;
class CParticleEffect;
class CRenderer;

// What a particle hands its billboard for one frame. Positions, axes and the normal in world
// space; angles in degrees; the frame is the particle's age in frames.
struct ParticleQuad {
  float frame = 0.0f;
  math::Vector3 position;
  math::Matrix4 world;  // turns and places the corners unless the quad faces the camera
  bool cameraFacing = false;
  math::Vector3 vertical, horizontal;  // the camera-facing corners' y and x axes
  math::Vector3 normal;
  float halfWidth = 0.0f, halfHeight = 0.0f;
  float pivotX = 0.0f, pivotY = 0.0f;  // in units of the half sizes
  float angleX = 0.0f, angleY = 0.0f, angleZ = 0.0f;
  CFrameMulColor colour;
  CFrameAddColor addColour;
  float alpha = 1.0f;
  bool softEdge = true;
  float depth = 0.0f;  // greater draws first
};

/* The texture frames loaded for one emitter, their device textures, and the quad of the frame
   last built. The frame loops through the textures every textureAnimeFrames frames of age. The
   quad is kept as its four corners, normal and colour; its six vertices are written once, by the
   drawer's Fill, straight into the shared buffer. */
class CParticleBillboard {
 public:
  static constexpr int32_t kVertexCount = 6;

  CParticleBillboard() = default;
  CParticleBillboard(const CParticleBillboard&) = delete;
  CParticleBillboard& operator=(const CParticleBillboard&) = delete;
  virtual ~CParticleBillboard();

  void SetTextureManager(CGameTextureManager* manager) { m_textureManager = manager; }
  // Releases every texture; no frame.
  void Clear();
  /* Loads the emitter's texture frames under the effect's name, each entry as ".bmp", ".tga" or
     ".png"; an entry found under none is reported and left out. False only for an index outside
     the effect's emitters. */
  bool Setup(CParticleEffect& effect, int32_t emitterIndex);
  // False when nothing is found under the path or the billboard already holds one texture for
  // each of an emitter's texture frames.
  bool LoadTexture(const std::string& path);
  // The device texture of each frame; true at once when every frame has one.
  bool CreateDeviceObjects(IGraphEngine* engine);

  /* Picks the texture frame for the age; when there is one, registers with the drawer and keeps
     the quad. A particle without a frame is neither registered nor rebuilt. */
  void AddQuads(const ParticleQuad& quad, CParticleBillboardDrawer& drawer);
  // Draws triangles of the drawer's buffer that share this billboard's texture, blend mode and
  // colour addition; true without drawing when the frame has no device texture.
  bool DrawBatch(CRenderer* renderer, IGraphEngine* engine, IVertexBuffer* buffer,
                 int32_t firstVertex, int32_t triangles);
  // Farther first, then by texture name CRC, blend type and colour addition.
  bool DrawsBefore(const CParticleBillboard& other) const;
  // The same order three-way: below 0 when this draws first, above 0 when the other does.
  int CompareForDraw(const CParticleBillboard& other) const;
  bool SameBatch(const CParticleBillboard& other) const;
  // Appends the quad's four edges as white lines.
  bool DrawOutline(std::vector<CLine>& lines) const;

  int32_t GetCurrentFrame() const { return m_currentFrame; }
  size_t GetTextureCount() const { return m_textureCount; }
  // The six vertices of the kept quad as the drawer writes them, all zero before the first quad;
  // valid until the next call.
  const std::array<ModelVertex, kVertexCount>& GetVertices() const;
  float GetDepth() const { return m_depth; }

 private:
  friend class CParticleBillboardDrawer;

  // The frame for the age: -1 without textures, for 0 frames per texture, or for an age and
  // rate whose quotient is negative or not finite.
  int32_t FrameForAge(float age) const;
  void KeepQuad(const ParticleQuad& quad, uint32_t colour);
  // The six vertices at out (packed records, any alignment).
  void WriteVertices(uint8_t* out) const;

  // What the frame build writes and the drawer's sort and fill read, together.
  float m_depth = 0.0f;
  uint32_t m_textureCRC = 0;  // of the current frame's texture name, 0 for none
  int32_t m_blendType = 0;
  float m_addColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t m_order = 0;  // registration order of the current frame, for a stable sort
  int32_t m_currentFrame = -1;
  bool m_softEdge = true;
  bool m_quadKept = false;
  uint32_t m_colour = 0;
  math::Vector3 m_corners[4];  // left-top, right-top, left-bottom, right-bottom
  math::Vector3 m_normal;

  float m_textureAnimeFrames = 0.0f;
  size_t m_textureCount = 0;
  // One reference each; held in place so that the frame build finds its texture beside the rest.
  std::array<CGameTexture*, kEmitterTextureFrames> m_gameTextures{};
  std::vector<ITexture*> m_deviceTextures;  // one reference each
  CGameTextureManager* m_textureManager = nullptr;
  // GetVertices' copy, made on first use: the frame never needs it.
  mutable std::unique_ptr<std::array<ModelVertex, kVertexCount>> m_vertices;
};

/* The billboards registered for the current frame (not owned) and the one vertex buffer they
   share, which grows and never shrinks. Per frame: Clear, each particle's AddQuads, Sort,
   CreateBuffers, Fill; later Draw. Nothing here allocates once the lists and buffer have grown. */
class CParticleBillboardDrawer {
 public:
  CParticleBillboardDrawer() = default;
  CParticleBillboardDrawer(const CParticleBillboardDrawer&) = delete;
  CParticleBillboardDrawer& operator=(const CParticleBillboardDrawer&) = delete;
  virtual ~CParticleBillboardDrawer();

  void Clear();
  // Lets go of the vertex buffer; the next CreateBuffers makes a new one.
  void ReleaseBuffer();
  void Add(CParticleBillboard* billboard);
  // Stable: billboards that draw alike keep their registration order.
  void Sort();
  bool CreateBuffers(IGraphEngine* engine);
  // Writes each billboard's six vertices in list order; billboard k starts at vertex 6k.
  bool Fill();
  bool Draw(CRenderer* renderer, IGraphEngine* engine);

  const std::vector<CParticleBillboard*>& GetBillboards() const { return m_billboards; }
  IVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }

 private:
  friend class CParticleBillboard;

  // A billboard's place in the draw order, copied out so that the sort reads one array.
  struct SortKey {
    float depth;  // a NaN as the lowest
    uint32_t crc;
    int32_t blend;
    float add[4];  // a NaN as the highest
    uint32_t order;
    CParticleBillboard* billboard;
  };
  static bool Less(const SortKey& a, const SortKey& b);
  // Merges neighbouring sorted runs of m_permutation until one is left.
  void MergeRuns();
  // The name CRC and alpha of a frame's texture; the last texture asked is remembered for the
  // frame, since the particles of an emitter share theirs.
  void TextureInfo(CGameTexture* texture, uint32_t& crc, bool& alpha);
  // The vertices the registered billboards need, when the buffer holds them all.
  bool BufferHoldsAll() const;

  std::vector<CParticleBillboard*> m_billboards;
  // The sort's working lists, reused every frame.
  std::vector<SortKey> m_keys;
  std::vector<uint32_t> m_permutation, m_scratch, m_runs;
  CGameTexture* m_lastTexture = nullptr;
  uint32_t m_lastCRC = 0;
  bool m_lastAlpha = false;
  IVertexBuffer* m_vertexBuffer = nullptr;  // one reference
};

}  // namespace murlengine
