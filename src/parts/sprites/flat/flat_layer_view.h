// The views that play one FLAT timeline over the shared, read-only FLAT data: the timeline's view
// steps the current frame, runs the jump and stop keys, fires the sound keys and updates its
// graphic layers; a graphic layer shows an image or stop motion, a nested timeline or an emitter.
// The drawing state accumulates from the part's own key down the tree, one key per level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_key_data_graphic_matrix.h"
#include "parts/sprites/flat/flat_object.h"

namespace partsengine {

class CFlatEmitterView;
class CFlatProxyData;
class CFlatSpriteView;
class CProjection;
class CSound;
class CSoundManager;
class IPartsSpriteEngine;

// A drawable level of the tree: the player, a graphic layer or an emitter. The key answered is
// borrowed (no reference added); the parent is the level that updated this one last.
class IFlatGraphicLayer : public CFlatObject {
 public:
  virtual CFlatKeyDataGraphic* GetKeyData(int32_t frame) = 0;
  virtual IFlatGraphicLayer* GetParentLayer() = 0;
  virtual int32_t GetCurrentFrame() = 0;
  virtual int32_t GetStartFrame() = 0;
  virtual int32_t GetKeyCount() = 0;
};

// Applies a graphic key below the state: colours and alpha multiply (1/255), add colours add,
// flips combine, and the key's own flip, pivot and placement come before the parent's matrix.
void ApplyGraphicKey(CFlatKeyDataGraphicMatrix& state, const FlatGraphicState& key);
// The same with the key's flip and pivot given as KeyFlipPivot made them, for keys that share
// them.
void ApplyGraphicKey(CFlatKeyDataGraphicMatrix& state, const FlatGraphicState& key,
                     const math::Matrix4& flipPivot);
// The matrix of a key's flip and pivot, which its placement follows.
math::Matrix4 KeyFlipPivot(const CProjection* projection, const FlatGraphicState& key);

// What every view of one playing FLAT shares: the services, and the count of layers of nested
// timelines alive in the tree, which bounds the tree a file can make (see kMaxNestedLayers).
struct FlatViewContext {
  /* Files can nest timelines in each other (or in themselves) with fan-out; a nested timeline
   * whose layers would pass this bound stays empty instead of making views without end, and the
   * first such refusal of a tree is told on the debug output. The bound is the file's own budget
   * of stored layers, so a file whose timelines are each shown once plays whole; a tree at the
   * bound steps and draws in about the time of a file of that many layers in its root. */
  static constexpr int64_t kMaxNestedLayers = CFlatReadBudget::kMaxLayers;
  // Emitters can sit in many layers and nested timelines: particles drawn in one step and
  // particle views alive are bounded over the whole tree as well as per emitter.
  static constexpr int32_t kMaxParticles = 16384;
  // Emitters keep their particles' draws from frame to frame, in room counted over the whole
  // tree; past this, draws are made again at each frame.
  static constexpr int64_t kMaxKeptBirths = 2 * int64_t(kMaxParticles);

  IPartsSpriteEngine* m_engine = nullptr;
  const CProjection* m_projection = nullptr;
  CSoundManager* m_soundManager = nullptr;
  CFlatProxyData* m_proxy = nullptr;
  int64_t m_nestedLayers = 0;
  bool m_nestedRefusalTold = false;
  int32_t m_particleViews = 0;
  int32_t m_particlesDrawn = 0;  // in the current step
  int64_t m_keptBirths = 0;      // room for kept draws
  // Off, emitters keep nothing from frame to frame: every particle's draws, path and base are
  // made afresh, as what is kept stands in for (tests compare the two). Set before playing.
  bool m_keepDraws = true;
};

class CFlatLayerGraphicView;
class CFlatLayerScriptView;
class CFlatLayerSoundView;

/* Plays one timeline. Invariants: the three view lists follow the timeline's layer order and
 * exist only while data and timeline are bound; the current frame stays in 0..end frame (0 for
 * an end frame below 0); the ended flag (a stop key) holds the frame and silences scripts and
 * sounds until SetCurrentFrame or a new binding; a pending jump frame is taken by the next step.
 * Each public step keeps a list of the frames it entered, so that jump chains end. */
class CFlatLayerView : public CFlatObject {
 public:
  // The context outlives the view; depth counts the nesting levels above this one.
  CFlatLayerView(FlatViewContext* context, int32_t depth = 0);

  void SetData(CFlatData* data, CFlatTimeLineData* timeLine);
  void Clear();
  // One frame on: scripts, sounds (when playSounds) and the graphic layers, drawn with the
  // matrix when one is given.
  void Advance(bool show, int32_t clipper, bool playSounds, IFlatGraphicLayer* owner,
               const CFlatKeyDataGraphicMatrix* matrix);
  // One frame on without scripts, sounds or drawing at this level.
  void Skip(bool show, int32_t clipper, IFlatGraphicLayer* owner);
  // Redraws the current frame (a pending jump frame first); never moves the current frame.
  void Refresh(bool show, int32_t clipper, IFlatGraphicLayer* owner,
               const CFlatKeyDataGraphicMatrix* matrix);
  // Clamped to the root timeline's frames; the next advance stays on it.
  void SetCurrentFrame(int32_t frame);
  // Back to the state of a fresh binding, through the whole tree, without making views anew.
  void Rewind();
  void HideAll();
  void AssignZ(int32_t& counter);
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const;
  bool HasSurface() const;
  void ApplyCGProxy(const std::string& name);
  void ApplySoundProxy(const std::string& name);

  CFlatData* GetData() const { return m_data.get(); }
  CFlatTimeLineData* GetTimeLine() const { return m_timeLine.get(); }
  int32_t GetCurrentFrame() const { return m_current; }
  bool IsFirst() const { return m_first; }
  bool IsEnded() const { return m_ended; }
  void ClearEnded() { m_ended = false; }
  const std::vector<CFlatLayerGraphicView*>& GetGraphicViews() const { return m_graphicViews; }

 protected:
  ~CFlatLayerView() override;

 private:
  enum class StepKind { kAdvance, kSkip };
  void Step(StepKind kind, bool show, int32_t clipper, bool playSounds, IFlatGraphicLayer* owner,
            const CFlatKeyDataGraphicMatrix* matrix);
  bool Visit(int32_t frame);
  void RunScripts(int32_t frame);
  void PlaySounds(int32_t frame, bool show);
  void UpdateGraphicLayers(int32_t frame, bool advance, bool show, int32_t clipper, bool playSounds,
                           IFlatGraphicLayer* owner, const CFlatKeyDataGraphicMatrix* matrix);

  FlatViewContext* m_context;
  int32_t m_depth;
  RefPtr<CFlatData> m_data;
  RefPtr<CFlatTimeLineData> m_timeLine;
  std::vector<CFlatLayerGraphicView*> m_graphicViews;
  std::vector<CFlatLayerScriptView*> m_scriptViews;
  std::vector<CFlatLayerSoundView*> m_soundViews;
  std::vector<int32_t> m_visited;  // capacity kept between steps
  bool m_first = true;
  int32_t m_current = 0;
  bool m_ended = false;
  int32_t m_jumpFrame = -1;
};

// One graphic layer: the library entry its layer names, shown at each frame that has a key.
class CFlatLayerGraphicView : public IFlatGraphicLayer {
 public:
  CFlatLayerGraphicView(FlatViewContext* context, int32_t depth);

  void SetData(CFlatData* data, CFlatLayerData* layer);
  void Clear();
  void Update(int32_t frame, bool advance, bool show, int32_t clipper, bool playSounds,
              IFlatGraphicLayer* owner, const CFlatKeyDataGraphicMatrix* matrix);
  void Rewind();
  void HideAll();
  void AssignZ(int32_t& counter);
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const;
  bool HasSurface() const;
  void ApplyCGProxy(const std::string& name);
  void ApplySoundProxy(const std::string& name);

  CFlatKeyDataGraphic* GetKeyData(int32_t frame) override;
  IFlatGraphicLayer* GetParentLayer() override { return m_owner; }
  int32_t GetCurrentFrame() override { return m_current; }
  int32_t GetStartFrame() override { return m_layer ? m_layer->m_startFrame : 0; }
  int32_t GetKeyCount() override;

  CFlatLayerView* GetNestedView() const { return m_nested; }
  CFlatEmitterView* GetEmitterView() const { return m_emitter; }

 protected:
  ~CFlatLayerGraphicView() override;

 private:
  // Null past the nesting bounds: the layer then stays empty.
  CFlatLayerView* MakeNested();
  // The first refused nested timeline of the tree names itself and the file.
  void TellNestedRefusal();
  void ReleaseNested();
  void ReleaseEmitter();

  FlatViewContext* m_context;
  int32_t m_depth;
  RefPtr<CFlatData> m_data;
  RefPtr<CFlatLayerData> m_layer;
  CFlatSpriteView* m_image = nullptr;
  CFlatLayerView* m_nested = nullptr;
  CFlatEmitterView* m_emitter = nullptr;
  int64_t m_nestedLayers = 0;  // the nested timeline's layers, counted in the context
  bool m_away = false;         // the layer had no key at its last update
  bool m_isImage = false, m_isTimeLine = false, m_isEmitter = false;
  int32_t m_current = -1;
  IFlatGraphicLayer* m_owner = nullptr;
};

// One script layer: the key it ran last, so that a frame's key runs once until the frame is left.
class CFlatLayerScriptView : public CFlatObject {
 public:
  void SetData(CFlatData* data, CFlatLayerData* layer);
  // The key at the frame when it was not the last one run; null otherwise.
  const CFlatKeyDataScript* Take(int32_t frame);
  void Rewind() { m_lastKey = nullptr; }

 private:
  RefPtr<CFlatData> m_data;
  RefPtr<CFlatLayerData> m_layer;
  const CFlatKeyDataScript* m_lastKey = nullptr;  // kept alive by the layer
};

// One sound layer: the layer's one sound, played at every frame with a key.
class CFlatLayerSoundView : public CFlatObject {
 public:
  explicit CFlatLayerSoundView(FlatViewContext* context) : m_context(context) {}

  void SetData(CFlatData* data, CFlatLayerData* layer);
  void Play(int32_t frame, bool show);
  void Rewind() { m_lastKey = nullptr; }
  // Takes the replacement registered for the name when this layer plays that name.
  void ApplySoundProxy(const std::string& name);
  CSound* GetSound() const { return m_sound; }

 protected:
  ~CFlatLayerSoundView() override;

 private:
  void ReleaseSound();

  FlatViewContext* m_context;
  RefPtr<CFlatData> m_data;
  RefPtr<CFlatLayerData> m_layer;
  CSound* m_sound = nullptr;  // one reference
  const CFlatKeyDataSound* m_lastKey = nullptr;
};

}  // namespace partsengine
