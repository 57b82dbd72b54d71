// Draw materials: the mirror of a model material (with its children) that drawables draw with,
// holding a surface texture for each picture, which the view turns into a device texture on the
// main thread. The list holds them under the model material list's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/render/surface_texture.h"

namespace murlengine {

class CPolyData;
class CPolyMaterial;

class CMaterial {
 public:
  CMaterial() = default;
  // Releases the textures; the children go with it.
  virtual ~CMaterial();
  CMaterial(const CMaterial&) = delete;
  CMaterial& operator=(const CMaterial&) = delete;

  /* Releases what it held, then mirrors the material: its flag and colour parameters, one frame
     per colour texture, the light and normal maps (each from the texture's drawing surface; a
     texture or surface that is missing leaves its slot empty), the children in order (an empty
     child stays empty) and the name. False without a manager or when a child fails (the
     children made before it stay). May run on a worker thread. */
  bool Create(const CPolyMaterial& material, CSurfaceTextureManager* manager);
  void ReleaseTextures();

  // The frame at the index when it lies inside, else frame 0; null for an empty list.
  CSurfaceTexture* GetFrame(int32_t index) const;
  bool HasNormalMap() const;
  // Every frame and map held, and every child, has its device texture.
  bool IsReady() const;

  bool HasSubMaterials() const { return m_hasSubMaterials; }
  const float* GetColorTextureParams() const { return m_colorParams; }
  const CSurfaceTextureList& GetFrames() const { return m_frames; }
  CSurfaceTexture* GetLightMap() const { return m_lightMap; }
  CSurfaceTexture* GetNormalMap() const { return m_normalMap; }
  const std::vector<std::unique_ptr<CMaterial>>& GetChildren() const { return m_children; }
  const std::string& GetName() const { return m_name; }

 private:
  bool m_hasSubMaterials = false;
  float m_colorParams[2] = {1.0f, 1.0f};
  CSurfaceTextureList m_frames;
  CSurfaceTexture* m_lightMap = nullptr;  // one reference
  CSurfaceTexture* m_normalMap = nullptr;
  std::vector<std::unique_ptr<CMaterial>> m_children;  // an entry may be empty
  std::string m_name;
};

class CMaterialList {
 public:
  CMaterialList() = default;
  virtual ~CMaterialList() = default;
  CMaterialList(const CMaterialList&) = delete;
  CMaterialList& operator=(const CMaterialList&) = delete;

  // Clears, then makes one draw material per model material under the same key; false at the
  // first empty entry or material that fails (those made before it stay).
  bool Create(const CPolyData& data, CSurfaceTextureManager* manager);
  // Every material is ready (true for an empty list).
  bool IsReady() const;
  bool HasNormalMap() const;

  CMaterial* Find(int32_t key) const;
  void Clear() { m_materials.clear(); }
  const std::map<int32_t, std::unique_ptr<CMaterial>>& GetMaterials() const { return m_materials; }

 private:
  std::map<int32_t, std::unique_ptr<CMaterial>> m_materials;
};

}  // namespace murlengine
