// CGUIControlView: the frame every GUI control view is built on. A control draws nothing
// itself: its look lives in unnumbered internal parts (plain parts views) that it keeps in step
// with its owner every frame; their input events reach the owner as the control's own, minus
// the events the control kind mutes. CGUIControlModel: the change side of a control's model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/core/component_set.h"
#include "parts/core/control_view.h"
#include "parts/core/event_subject.h"
#include "parts/core/gui_model.h"
#include "parts/core/gui_view.h"

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CGUIPartsView;
class CLLPartsFactory;
class CTextSprite;
class IAddConstructionPartsProcess;

/* A control model's setters compare first and, only on a change, store and tell the listener
 * once (a setter of several values stores them all, then tells once). The listener is the
 * view, detached while a loader runs. */
class CGUIControlModel {
 public:
  CGUIControlModel() = default;
  CGUIControlModel(const CGUIControlModel&) = default;
  CGUIControlModel& operator=(const CGUIControlModel&) = default;
  virtual ~CGUIControlModel() = default;

  IUpdateEvent* GetChangeListener() const { return m_listener; }
  // A listener that differs from the attached one is stored and, when not null, told at once.
  void AttachChangeListener(IUpdateEvent* listener);
  void DetachChangeListener() { m_listener = nullptr; }

 protected:
  void NotifyChanged() {
    if (m_listener) m_listener->OnUpdate();
  }
  // Stores and notifies only when the value differs; true when it did.
  template <typename T>
  bool Store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    NotifyChanged();
    return true;
  }

 private:
  IUpdateEvent* m_listener = nullptr;
};

// What every control view is made with: the engine's factory, the parts numbering and the owner.
struct ControlViewRecord {
  CLLPartsFactory* factory = nullptr;
  CGUIComponentList* list = nullptr;
  CGUIComponent* owner = nullptr;
};

// The events a control kind (parts type 0..9) keeps from its owner, one bit per event slot.
uint32_t MutedEventsOf(int32_t controlType);

// A label drawn over a state image: its text, style and spacings, and its position 1..9 (top
// left to bottom right in reading order; any other value puts it at (0, 0)).
struct ControlLabel {
  std::string text;
  CCharSpriteProperty style;
  int32_t charSpacing = 0;
  int32_t lineSpacing = 0;
  int32_t position = 5;
};

class CGUIControlView : public CEventObserverBase,
                        public CGUIView,
                        public IUpdateEvent,
                        public IControlViewReader {
 public:
  // Which kind of image a state gets, in order of preference.
  enum class StateLook { kFlat, kCG, kPlain };

  /* ===== the view operations ===== */
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetSpriteType(int32_t /*state*/) override { return m_type; }
  int32_t GetViewType() override { return m_type; }
  // Group hover, the owner's drawing state copied into the internal parts, their updates, then
  // the first-update event after the first frame.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  void ClearChanged() override {}
  // Active while any internal part is; activating gives the focus to the first one.
  bool IsFocused() override;
  void SetFocused(bool focused) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  // The first internal part's normal-state size, whatever the state; 0 without one.
  int32_t GetWidth(int32_t state) override;
  int32_t GetHeight(int32_t state) override;
  // The owner's absolute place moved by its origin mode for the normal-state size.
  float GetScreenX(int32_t state) override;
  float GetScreenY(int32_t state) override;
  void SetState(int32_t /*state*/) override {}
  // 2 while the cursor is over any internal part, else 1.
  int32_t GetShownState() override;
  void OnFocusIn() override {}
  void OnFocusOut() override {}
  void CollectControllers(std::vector<CPartsController*>& list) override;
  void AssignZ(int32_t& counter) override;
  // Nothing to clear; the numbers the internal parts keep.
  FrameEndNote GetFrameEndNote() override;
  bool HitTest(int32_t x, int32_t y, int32_t state) override;
  bool IsCursorOn() override;
  bool CanRotate(int32_t /*state*/) override { return false; }
  bool CanScale(int32_t /*state*/) override { return false; }
  // The model's image; true.
  bool WriteBinary(fileimage::CFileImageMaker& out) override;
  // The model's dump; passThrough is the component's CGUIModel::NameOfNumber (may be null).
  bool WriteText(const std::string& prefix, std::string& text, void* passThrough) override;

  // Update pending; unless the update lock is on, the look is rebuilt from the whole model.
  void OnUpdate() override;

  // The model's loaders, run with the change listener detached (one rebuild afterwards).
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool dropReferences) override;
  bool ReadEX(int32_t version, IEXReader* reader, const std::string& prefix,
              const CGUIModel::NumberOfName& numberOf) override;

  /* ===== labels ===== */
  /* Pixel size of a label in the sprite engine's text settings, which it sets from the style:
   * lines of cell height with the line spacing between them, characters with the character
   * spacing between them. Empty text measures 0 x 0. */
  static void MeasureLabel(const std::string& text, const CCharSpriteProperty& style,
                           int32_t charSpacing, int32_t lineSpacing, int32_t& width,
                           int32_t& height);
  // The label's place in a width x height image with a 3-pixel margin; (0, 0) for a position
  // outside 1..9.
  static void PlaceLabel(int32_t width, int32_t height, int32_t labelWidth, int32_t labelHeight,
                         int32_t position, int32_t& x, int32_t& y);

  /* ===== internal parts, for the controls and their tests ===== */
  size_t GetInternalCount() const { return m_internals.size(); }
  CGUIComponent* GetInternal(size_t index) const;
  CGUIPartsView* GetInternalView(size_t index) const;
  CGUIComponent* GetOwner() const { return m_owner; }
  bool IsUpdateLocked() const { return m_updateLock; }
  bool IsUpdatePending() const { return m_updatePending; }

 protected:
  // Steps 1-3 of the construction: the observer base, the internal parts and the update lock.
  // The control's model is a member of the derived view, so the derived constructor ends with
  // FinishConstruction.
  CGUIControlView(const ControlViewRecord& record, int32_t type, size_t internalCount);
  ~CGUIControlView() override;
  // The mutes of the kind, the view observing its internal parts, the change listener attached
  // (which builds the default look) and the owner observing the view.
  void FinishConstruction();

  /* ===== what each control gives ===== */
  virtual CGUIControlModel& GetControlModel() = 0;
  // Rebuilds the whole look from the model.
  virtual void Rebuild() = 0;
  virtual bool WriteModelBinary(fileimage::CFileImageMaker& out) = 0;
  virtual bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in,
                               bool dropReferences) = 0;
  virtual bool WriteModelText(const std::string& prefix, std::string& text,
                              const CGUIModel::NameOfNumber& nameOf) = 0;
  virtual bool LoadModelEX(int32_t version, IEXReader* reader, const std::string& prefix,
                           const CGUIModel::NumberOfName& numberOf) = 0;
  /* Where an internal part goes, given the control's top-left corner (x, y). The copy of the
   * owner's state writes this place, so a part placed apart from the corner is not moved there
   * and back (and marked changed) every frame. */
  virtual void PlaceInternal(size_t /*index*/, float& /*x*/, float& /*y*/) {}
  // Whether an internal part is shown while the owner is (a check box hides an empty label).
  virtual bool ShowsInternal(size_t /*index*/) { return true; }
  // The width and height of an internal part's normal look; 0 without one.
  int32_t InternalWidth(size_t index) { return InternalExtent(index, Extent::kWidth); }
  int32_t InternalHeight(size_t index) { return InternalExtent(index, Extent::kHeight); }
  // After a successful binary or EX load: what the view keeps apart from its model follows it.
  virtual void AfterLoad() {}

  // Detaches the model's listener, runs the loader, attaches it again (one rebuild) and answers
  // the loader's result.
  bool RunLoader(const std::function<bool()>& loader);
  // Copies the owner's drawing state into every internal part, marking a part changed only
  // where a value differs; a hidden owner hides them and copies nothing else. Skipped while
  // nothing it reads has changed.
  void SyncChildren(bool messageWindowShown);
  // The pass of SyncChildren for an owner shown or not, run while the looks are measured once.
  void PlaceChildren(bool shown);

  /* ===== state looks ===== */
  StateLook ChooseLook(const std::string& flatName, const std::string& cgName) const;
  // The state sprite becomes a FLAT sprite bound to the name; no label.
  bool ShowFlatState(size_t internal, int32_t state, const std::string& flatName);
  // A construction sprite copied from the CG, the label drawn over it.
  bool BuildCGState(size_t internal, int32_t state, const std::string& cgName,
                    const ControlLabel& label);
  /* A construction sprite: a width x height pixel surface, the look's steps, the label (moved
   * one pixel right and down in state 3 when pressOffset). Nothing without a look or for a
   * width or height of 0 or less. */
  bool BuildPlainState(size_t internal, int32_t state, int32_t width, int32_t height,
                       IAddConstructionPartsProcess* look, const ControlLabel& label,
                       bool pressOffset);
  CComponentSet& GetSet() { return m_set; }
  CLLPartsFactory* GetFactory() const { return m_factory; }
  CGUIComponentList* GetList() const { return m_list; }
  // The first build of an internal part marks its low-level parts changed once.
  CGUIPartsView* PrepareBuild(size_t internal);
  // Stores a value of an internal part's model, marking the model changed only on a difference.
  template <typename T>
  static void Copy(CGUIModel& model, T& field, const T& value) {
    if (field == value) return;
    field = value;
    model.m_changed = true;
  }
  /* The owner's drawing state without place, click permission, pixel hit test or sounds (the
   * controls that place their parts themselves): message-window link, alpha clipper, alpha,
   * filtering, add colours, the multiply colours given (by default the owner's), draw filter
   * and skip rate; the on-cursor transparency is the one given. A part is marked changed only
   * where a value differs. */
  void SyncOwnerDrawing(CGUIComponent& part, const int32_t (&multiply)[3],
                        bool onCursorTransparent);
  void SyncOwnerDrawing(CGUIComponent& part, bool onCursorTransparent);
  // SyncOwnerDrawing with the owner's multiply colours, and the owner's two sounds.
  void SyncDrawingState(CGUIComponent& part, bool onCursorTransparent);
  // The internal part's state-1 text sprite, made one first (marking its parts changed).
  CTextSprite* GetInternalText(size_t internal);

 private:
  int m_refCount = 1;
  int32_t m_type;
  CComponentSet m_set;
  std::vector<CGUIComponent*> m_internals;
  /* While SyncChildren places the internal parts, each look is measured once: placing writes
   * models only, never a look, so the sizes hold for the whole pass. Outside it nothing is kept. */
  struct Measures {
    std::array<int32_t, 2> extent = {0, 0};  // width, height
    std::array<bool, 2> known = {false, false};
  };
  enum class Extent { kWidth, kHeight };
  int32_t InternalExtent(size_t index, Extent extent);
  std::vector<Measures> m_measures;
  bool m_measuring = false;
  CGUIComponent* m_owner;
  CLLPartsFactory* m_factory;
  CGUIComponentList* m_list;
  bool m_updateLock = false;
  bool m_updatePending = false;
  bool m_firstUpdateSent = false;
  // The frames the copy into the internal parts is due whatever else changed (see SyncChildren),
  // and the owner's visibility it last used.
  static constexpr int kSyncAfterLook = 2;
  int m_syncDue = kSyncAfterLook;
  bool m_syncedShown = false;
};

}  // namespace partsengine
