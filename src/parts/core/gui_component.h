// CGUIComponent: the object behind one parts number: its model, its view, its place in the
// tree; the sender identity of every event the scene's message list receives.
//
// Parent and child links are numbers read from images (one-part loads, activities), so they may
// form cycles. Every walk over ancestors or descendants therefore keeps the components it has
// visited: a repeated component counts as no parent, or as no child.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/event_subject.h"
#include "parts/core/geometry.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_model.h"
#include "platform/file_image.h"
#include "platform/interface.h"

class IEXReader;

namespace partsengine {

class CGUIController;
class CGUIPartsView;
class CGUIView;
class CLLParts;
class CLLPartsFactory;

/* The drawing state of a component combined with all its ancestors', as the combined getters
 * below fold it from the top ancestor down. A walk over a subtree (the frame's update, the z-sort
 * collection) hands each part its parent's combined state, so a part combines its own values
 * with one state instead of folding its whole chain: a walk stays linear in the parts however
 * deep the tree. Outside a walk every getter folds the chain afresh. */
struct CChainState {
  int64_t z = 0;
  float x = 0.0f, y = 0.0f;
  int32_t alpha = 255;
  std::array<int32_t, 3> add = {0, 0, 0};  // the own add colour included: what children inherit
  std::array<int64_t, 3> multiply = {255, 255, 255};
  float scaleX = 1.0f, scaleY = 1.0f;
  std::array<float, 3> rotation = {0.0f, 0.0f, 0.0f};
  int32_t clipper = 0;
  bool shown = true;                // every show flag set and every check link satisfied
  bool needsMessageWindow = false;  // some part is linked to the message window
  bool changed = false;
};

class CGUIComponent : public IInterface, public CEventObserverBase {
 public:
  // The milliseconds the on-cursor link level takes from 0 to 1.
  static constexpr int32_t kFadeTimeMs = 100;

  // Reference count 1, a plain parts view; owner is null for numbered parts.
  CGUIComponent(int32_t number, CGUIComponentList* list, CLLPartsFactory* factory,
                CGUIComponent* owner);

  int AddRef() override;
  int Release() override;

  int32_t GetSenderNumber() const override { return m_number; }
  int32_t GetSenderTag() const override { return m_model.m_tag; }

  int32_t GetNumber() const { return m_number; }
  CGUIModel& GetModel() { return m_model; }
  CGUIComponentTreeUnit& GetTreeUnit() { return m_tree; }
  CGUIComponentList* GetList() const { return m_list; }
  CLLPartsFactory* GetFactory() const { return m_factory; }
  CZSortData& GetZSortData() { return m_sortData; }
  // The number of the outermost owner (internal parts), else its own.
  int32_t GetOwnerNumber() const;

  /* ===== the controller whose root this is ===== */
  // A root is locked against the script library.
  void SetController(CGUIController* controller);
  CGUIController* GetController() const { return m_controller; }
  bool IsSystemLocked() const { return m_systemLock; }
  // The extra offset a layout box gives its child, added to its absolute place.
  void SetLayoutOffset(float x, float y) { m_layoutX = x, m_layoutY = y; }
  float GetLayoutOffsetX() const { return m_layoutX; }
  float GetLayoutOffsetY() const { return m_layoutY; }

  /* ===== frame and motion ===== */
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  // The same, with updated called on each part of the tree right after its own update.
  using UpdatedHook = void (*)(void* context, CGUIComponent& part);
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, UpdatedHook updated,
              void* context);
  void UpdateOnCursorFade(int32_t elapsedMs, bool skipping);
  void PrepareMotion();
  void ClearMotion();
  void JumpToMotionEnd();
  void ApplyMotion(int32_t ms, bool skipping);
  void ApplyMotionToDescendants(int32_t ms, bool skipping);
  void AddAlphaKeyFrame(int32_t from, int32_t to, int32_t begin, int32_t end,
                        const std::string& easing);
  void AddNumeralKeyFrame(int32_t from, int32_t to, int32_t begin, int32_t end,
                          const std::string& easing);
  // False at the first formed name without a CG; the key frame stays in any case.
  bool AddCGAnimationKeyFrames(const std::string& pattern, int32_t first, int32_t count,
                               int32_t begin, int32_t end, const std::string& easing);

  /* ===== drawing state combined with the ancestors ===== */
  float GetAbsoluteX();
  float GetAbsoluteY();
  int32_t GetAbsoluteZ();
  // The three above from one walk of the chain: the z-sort asks them of every part each frame.
  void GetAbsolutePlace(int32_t& z, float& x, float& y);
  int32_t GetMaxAbsoluteZInTree();
  // 0..255; the ratio it applied to the own alpha goes to ratio when given.
  int32_t GetDrawAlpha(float* ratio = nullptr);
  // The ancestors' add colours (not the own), capped at 255 at every level.
  int32_t GetDrawAddR() { return GetDrawAdd(0); }
  int32_t GetDrawAddG() { return GetDrawAdd(1); }
  int32_t GetDrawAddB() { return GetDrawAdd(2); }
  int32_t GetDrawMultiplyR() { return GetDrawMultiply(0); }
  int32_t GetDrawMultiplyG() { return GetDrawMultiply(1); }
  int32_t GetDrawMultiplyB() { return GetDrawMultiply(2); }
  float GetTotalScaleX();
  float GetTotalScaleY();
  float GetTotalRotationX() { return GetTotalRotation(0); }
  float GetTotalRotationY() { return GetTotalRotation(1); }
  float GetTotalRotationZ() { return GetTotalRotation(2); }
  bool IsVisible(bool messageWindowShown);
  bool IsChangedInTree();
  int32_t GetEffectiveAlphaClipper();
  int32_t GetShownState();
  std::string GetSoundName(int32_t state) const { return m_model.GetSoundName(state); }
  // The four screen corners of a state's look: top-left, top-right, bottom-left, bottom-right,
  // each as (x, y).
  void GetScreenQuad(int32_t state, float corners[8]);

  /* ===== links ===== */
  void SetAlphaClipper(int32_t number);
  void SetCheckLink(int32_t number);
  void SetHScrollLink(int32_t number);
  void SetVScrollLink(int32_t number);
  void SetOnCursorShowLink(int32_t number);
  void SetScrollAlphaLink(int32_t number);
  bool IsAlphaClipperInTree();
  // The scroll value of a linked scroll bar; 0 for anything else. Every part asks these a few
  // times a frame, mostly without a link: that answer needs no call.
  int32_t GetLinkedScrollValue(int32_t number) {
    return number != 0 ? LinkedScrollValue(number) : 0;
  }
  // The alpha ratio of a linked scroll bar; 1 for anything else.
  float GetLinkedScrollAlphaRatio(int32_t number) {
    return number != 0 ? LinkedScrollAlphaRatio(number) : 1.0f;
  }
  bool IsCheckLinkSatisfied() {
    return m_model.m_checkBoxShowLink == 0 || LinkedCheckSatisfied(m_model.m_checkBoxShowLink);
  }

  /* ===== views ===== */
  // Refuses (false, nothing changed) a type below 0.
  bool SetPartsType(int32_t type, int32_t state);
  CGUIView* GetView() const { return m_view; }
  // The view when it is the plain parts view; null for a control.
  CGUIPartsView* GetPlainView() const { return m_plainView; }
  // The view of a type 0..10, made when the current view has another type.
  CGUIView* GetTypedView(int32_t type);
  CGUIView* GetButtonView() { return GetTypedView(0); }
  CGUIView* GetCheckBoxView() { return GetTypedView(1); }
  CGUIView* GetVScrollbarView() { return GetTypedView(2); }
  CGUIView* GetHScrollbarView() { return GetTypedView(3); }
  CGUIView* GetTextBoxView() { return GetTypedView(4); }
  CGUIView* GetListBoxView() { return GetTypedView(5); }
  CGUIView* GetComboBoxView() { return GetTypedView(6); }
  CGUIView* GetMultiTextBoxView() { return GetTypedView(7); }
  CGUIView* GetLayoutBoxView() { return GetTypedView(8); }
  CGUIView* GetRadioButtonBoxView() { return GetTypedView(9); }
  CGUIView* GetPartsView() { return GetTypedView(10); }
  // The low-level parts object of the plain parts view; null for a control.
  CLLParts* GetLLParts() const;

  /* ===== walks carrying the combined state ===== */
  /* Pre-order over this component and its descendants (children in child-list order, each
   * once; a child list is read after its parent's visit). Before a part is visited it takes its
   * parent's combined state, which the combined getters of that part use while the walk lasts.
   * The state of an ancestor is taken as it stands when its child is reached. */
  template <typename Visit>
  void WalkTree(Visit&& visit);

  /* ===== tree and focus ===== */
  CGUIComponent* GetControllerRoot();
  // How many walks to a controller's root this thread has made: what deleting a part costs is
  // pinned by it, without a clock.
  static uint64_t ControllerRootWalks() { return s_controllerRootWalks; }
  int32_t GetChildIndex(int32_t number) const;
  void ReleaseFocus();
  void DeactivateTree();
  CGUIComponent* FindFocusedInTree();
  void CollectDescendantNumbers(std::vector<int32_t>& numbers);
  void CollectDescendantTags(std::vector<int32_t>& tags);
  // The descendants' refreshed sort records in pre-order; their values copied too when asked,
  // so a caller reads them without meeting the parts again.
  void CollectZSortData(std::vector<CZSortData*>& list, std::vector<CZSortData>* copies = nullptr);
  void CollectSurfaceNumbers(std::vector<int32_t>& numbers, int32_t state);
  // The existing parent (never created); null at the top.
  CGUIComponent* FindParent() const;
  // The component and its ancestors, nearest first, each once.
  void CollectChain(std::vector<CGUIComponent*>& chain);
  // The descendants in pre-order (children in child-list order), each once, self excluded.
  void CollectDescendants(std::vector<CGUIComponent*>& list);

  /* ===== persistence ===== */
  // What a control view read from an image does with its references to other parts: an
  // activity's parts drop them, every other load keeps them.
  enum class ControlReferences { kKeep, kDrop };
  // Model image, int32 view type, the view's state. keepLinks: the parent and the child list
  // stay as they were, whatever the image held (and whether or not it reads).
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool keepLinks,
                  ControlReferences references = ControlReferences::kKeep);
  bool WriteBinary(fileimage::CFileImageMaker& out);
  bool ReadEX(IEXReader* reader, const std::string& prefix, int32_t version,
              const CGUIModel::NumberOfName& numberOf);
  bool WriteText(const std::string& prefix, std::string& text,
                 const CGUIModel::NameOfNumber& nameOf);

 protected:
  ~CGUIComponent() override;

 private:
  // One ancestor's step of the absolute x or y, given the place so far.
  static float AddOwnPosition(CGUIComponent& at, float place, bool horizontal);
  int32_t GetDrawAdd(int channel);
  int32_t GetDrawMultiply(int channel);
  float GetTotalRotation(int axis);
  // The own view is released and replaced by a new one of the type.
  CGUIView* ReplaceView(int32_t type);
  // After a failed read that left no view.
  void EnsureView();
  bool ReadViewBinary(int32_t type, int32_t version, fileimage::CFileImageAnalyser& in,
                      ControlReferences references);
  bool ReadViewEX(int32_t type, IEXReader* reader, const std::string& prefix, int32_t version,
                  const CGUIModel::NumberOfName& numberOf);
  void UpdateOwn(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  // This part's state from its parent's.
  CChainState Combine(const CChainState& parent);
  // The parent's combined state: carried by a running walk, else folded over the chain into
  // scratch.
  const CChainState& ParentState(CChainState& scratch);
  // The parent's state carried to this part by a walk still running; null otherwise. Most often
  // asked during the walk that carried it, the innermost one, which needs no scan.
  const CChainState* CarriedParentState() const {
    if (m_stateWalk != 0 && m_stateWalk == s_innermostWalk) return m_carriedState;
    return CarriedByOuterWalk();
  }
  const CChainState* CarriedByOuterWalk() const;
  int32_t LinkedScrollValue(int32_t number);
  float LinkedScrollAlphaRatio(int32_t number);
  bool LinkedCheckSatisfied(int32_t number);
  // On reaching this part in the walk numbered walk: takes the parent's state. listedParent:
  // the part whose child list named this one, when that part is the one its number finds.
  void TakeParentState(uint64_t walk, CGUIComponent* listedParent);
  int32_t OwnDrawAlpha(int32_t parentAlpha, float* ratio);
  void DropView();

  // The innermost walk running on this thread; 0 for none. Set by each walk while it runs.
  class CRunningWalk;
  static inline thread_local uint64_t s_innermostWalk = 0;
  static inline thread_local uint64_t s_controllerRootWalks = 0;

  /* What the frame's walks read and write of every part comes first and ends where the model
   * begins with its own frame fields: an idle part's frame then stays on a few adjacent lines. */
  CZSortData m_sortData;
  int32_t m_number;
  int32_t m_refCount = 1;
  // The walk that carried m_carriedState here, and the outermost walk that last met this
  // component; 0 for none.
  uint64_t m_stateWalk = 0, m_visitWalk = 0;
  // The parent's combined state, kept by that walk while it runs (shared by siblings).
  const CChainState* m_carriedState = nullptr;
  CGUIComponentList* m_list;
  CGUIView* m_view = nullptr;
  // m_view once more when it is the plain parts view, set and cleared with it: the frame asks
  // for it often and a cast each time is not free.
  CGUIPartsView* m_plainView = nullptr;
  float m_layoutX = 0.0f, m_layoutY = 0.0f;
  bool m_lastMessageWindow = false;
  bool m_lastCheckLink = false;
  int32_t m_lastHScroll = 0, m_lastVScroll = 0;
  float m_lastScrollAlphaRatio = 0.0f;
  CGUIComponentTreeUnit m_tree;
  CGUIModel m_model;
  CGUIComponent* m_owner;
  CLLPartsFactory* m_factory;
  bool m_systemLock = false;
  CGUIController* m_controller = nullptr;
};

}  // namespace partsengine
