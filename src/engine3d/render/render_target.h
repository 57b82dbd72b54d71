// murlengine::CRenderTarget: one graph-engine render texture with its size and creation
// settings, for the scene and Z-map targets, the blur buffers and the SSAO frame.
#pragma once

#include <cstdint>

class IGraphEngine;
class IRenderTexture;

namespace murlengine {

class CRenderTarget {
 public:
  CRenderTarget() = default;
  virtual ~CRenderTarget() { Release(); }
  CRenderTarget(const CRenderTarget&) = delete;
  CRenderTarget& operator=(const CRenderTarget&) = delete;

  // Format 1 four 8-bit channels, 2 four 16-bit float, 3 two 16-bit float, 4 one 32-bit float;
  // multisample 0 none, 1-4 for 2, 4, 8, 16 samples. A device failure is reported; the render
  // texture is kept, uncreated, and the size stays 0 x 0.
  bool Create(int32_t width, int32_t height, int32_t format, int32_t multisample, bool flag,
              IGraphEngine* engine);
  void Release();
  // Redirects drawing into the target; false when it has no render texture or cannot.
  bool Begin();
  // Restores the previous target; true when there is no render texture.
  bool End();

  IRenderTexture* GetTexture() const { return m_texture; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  bool GetFlag() const { return m_flag; }
  int32_t GetMultisample() const { return m_multisample; }
  bool IsCreated() const { return m_created; }

 private:
  void ClearFields();

  IRenderTexture* m_texture = nullptr;  // one reference
  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_flag = false;
  int32_t m_multisample = 0;
  bool m_created = false;
};

// Ends a target begun before a step that failed, so that the frame is not left drawing into it
// and the target can be begun again; always false, the failure's result.
bool EndAfterFailure(CRenderTarget& target);

}  // namespace murlengine
