// CFlatSpriteView: shows one picture, or a stop-motion sequence of pictures, of a FLAT graphic
// layer or particle. One low-level sprite per picture; each drawn frame picks the picture of the
// local frame and places it as a projected quad with the accumulated key state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/flat/flat_object.h"

class ISurface;

namespace partsengine {

class CFlatData;
class CFlatKeyDataGraphicMatrix;
class CFlatProxyData;
class CLLSprite;
class CProjection;
class IPartsSpriteEngine;

class CFlatSpriteView : public CFlatObject {
 public:
  // Play modes: once and hold the last picture, loop, back and forth, the first picture only.
  static constexpr int32_t kOnce = 0, kLoop = 1, kPingPong = 2, kSingle = 3;

  // The projection and the replacement lists are the owner's and outlive the view.
  CFlatSpriteView(IPartsSpriteEngine* engine, const CProjection* projection,
                  const CFlatProxyData* proxy);

  /* Mode 3 loads the named picture (an empty sprite when it resolves to nothing). Other modes,
   * with an interval above 0, load the named picture when it resolves and then "<base>_01.<ext>",
   * "<base>_02.<ext>", ... up to the first that does not. Nothing without data. */
  void SetImage(CFlatData* data, const std::string& name, int32_t interval, int32_t mode);
  void Clear();
  // The picture of a local frame; null without data or pictures. Modes outside 0-3 take the
  // cycle as the index, held at the last picture.
  CLLSprite* GetFrameImage(int32_t frame) const;
  // Hides every picture, then draws the frame's picture.
  void Show(int32_t frame, bool show, int32_t clipper, const CFlatKeyDataGraphicMatrix& state);
  void HideAll();
  // Starts reading the pictures' sprites, for a Show soon after.
  void PrefetchPictures() const;
  // Each picture's sprite number, -1 for one without a sprite.
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const;
  // Resolves the name again for every picture loaded under it.
  void ApplyCGProxy(const std::string& name);
  // Every picture takes the z.
  void SetZ(int32_t z);
  // The picture of the last shown local frame.
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;

  size_t GetImageCount() const { return m_images.size(); }
  int32_t GetLastFrame() const { return m_lastFrame; }

 protected:
  ~CFlatSpriteView() override;

 private:
  ISurface* Resolve(const std::string& name) const;
  void LoadImage(const std::string& name);
  // The surface's mipmap flag.
  bool SetSurface(CLLSprite& sprite, ISurface* surface);
  int32_t GetFrameIndex(int32_t frame) const;
  void Draw(CLLSprite& sprite, bool mipmap, bool show, int32_t clipper,
            const CFlatKeyDataGraphicMatrix& state);

  IPartsSpriteEngine* m_engine;
  const CProjection* m_projection;
  const CFlatProxyData* m_proxy;
  CFlatData* m_data = nullptr;  // one reference
  std::vector<CLLSprite*> m_images;
  std::vector<std::string> m_names;
  std::vector<uint8_t> m_mipmaps;  // each picture's flag, kept from its load
  int32_t m_interval = 1;
  int32_t m_lastFrame = 0;
  int32_t m_mode = kSingle;
};

}  // namespace partsengine
