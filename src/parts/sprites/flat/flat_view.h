// CFlatView: the player of one FLAT for one FLAT sprite. It owns the root layer view, a camera
// for the FLAT's own view size, and the part's transform and draw state, which it hands to the
// layer tree as the outermost key; it turns the time played into frame steps at the file's rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_layer_view.h"

namespace partsengine {

class CFlatView : public IFlatGraphicLayer {
 public:
  /* One update steps over at most this many frames without drawing (a long pause, a huge speed
   * or a far seek); the rest of the way is dropped instead of running for minutes in one frame. */
  static constexpr int32_t kMaxUndrawnSteps = 1 << 16;
  /* Each frame of time steps every layer of the tree, and a file's frame rate can make one
   * update's time many frames: the layer steps of one update's undrawn frames stay within this
   * many (a big tree steps fewer frames), so that no update runs for seconds. */
  static constexpr int64_t kMaxUndrawnLayerSteps = 1 << 16;

  CFlatView(IPartsSpriteEngine* engine, CSoundManager* soundManager, CFlatProxyData* proxy);

  // Binds the FLAT (its camera and a new root layer view); null or the bound one does nothing.
  void SetData(CFlatData* data);
  // Unbinds and returns every playing field to its default.
  void Reset();
  // One frame step and draw at the time played.
  void Update();
  // Adds to the time played, saturating.
  void AddTime(int32_t ms);
  // Seeks; false when nothing is bound. The next update applies a forward seek.
  bool SetCurrentFrame(int32_t frame);
  // After a load: silently from the start to the first stop, jump or end, then that frame drawn.
  void Replay();
  // The next update shows frame 0 of freshly made layer views; the time stays.
  void Restart();
  bool HitTest(int32_t x, int32_t y, bool pixelTest);
  std::string GetInfoText() const;

  // The origin of the FLAT's size as parts for an origin mode, as pivots.
  void SetOrigin(int32_t originMode);
  // Off, emitters keep nothing between frames (FlatViewContext::m_keepDraws); before playing.
  void SetKeepDraws(bool keep) { m_context.m_keepDraws = keep; }

  /* ===== queries ===== */
  CFlatData* GetData() const { return m_data.get(); }
  CFlatLayerView* GetRootView() const { return m_root; }
  int32_t GetFrame() const;
  bool IsAtEnd() const;
  int32_t GetEndFrame() const;
  // The label's frame when the data has one; false otherwise.
  bool JumpToLabel(const std::string& label);
  int32_t GetTime() const { return m_time; }

  CFlatKeyDataGraphic* GetKeyData(int32_t frame) override;
  IFlatGraphicLayer* GetParentLayer() override { return nullptr; }
  int32_t GetCurrentFrame() override { return 0; }
  int32_t GetStartFrame() override { return 0; }
  int32_t GetKeyCount() override { return 0; }

  /* ===== fields the FLAT sprite writes ===== */
  float m_x = 0, m_y = 0;
  bool m_show = true;
  float m_scaleX = 1, m_scaleY = 1;
  int32_t m_sourceX = 0, m_sourceY = 0, m_sourceWidth = 0, m_sourceHeight = 0;
  float m_rotateX = 0, m_rotateY = 0, m_rotateZ = 0;
  int32_t m_pivotX = 0, m_pivotY = 0;
  int32_t m_multiplyR = 255, m_multiplyG = 255, m_multiplyB = 255;
  int32_t m_addR = 0, m_addG = 0, m_addB = 0;
  int32_t m_drawFilter = 0;
  int32_t m_textureFilter = 1;
  int32_t m_alpha = 255;
  int32_t m_clipper = -1;
  bool m_paused = false;

 protected:
  ~CFlatView() override;

 private:
  // The undrawn frames one update may step for the layers alive in the tree.
  int64_t MaxUndrawnTimeSteps() const;
  void ResetFields();
  CFlatKeyDataGraphicMatrix MakeMatrix();

  CProjection m_projection{1024, 768};
  FlatViewContext m_context;
  RefPtr<CFlatData> m_data;
  CFlatLayerView* m_root = nullptr;
  RefPtr<CFlatKeyDataGraphic> m_key;
  int32_t m_time = 0;
  int32_t m_lastFrame = 0;
  bool m_firstDraw = true;
  bool m_seekPending = false;
  int32_t m_seekSteps = 0;
};

}  // namespace partsengine
