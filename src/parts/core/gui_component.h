// CGUIComponent: the object behind one parts number: its model, its view, its place in the
// tree; the sender identity of every event the scene's message list receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/event_subject.h"
#include "parts/core/gui_model.h"
#include "platform/file_image.h"
#include "platform/interface.h"

class IEXReader;

namespace partsengine {

class CGUIComponentList;
struct CZSortData;
class CGUIController;
class CGUIView;
class CLLPartsFactory;

class CGUIComponent : public IInterface, public CEventObserverBase {
 public:
  // Reference count 1; owner is null for numbered parts.
  CGUIComponent(int32_t number, CGUIComponentList* list, CLLPartsFactory* factory,
                CGUIComponent* owner);

  int AddRef() override;
  int Release() override;

  int32_t GetSenderNumber() const override { return m_number; }
  int32_t GetSenderTag() const override { return m_model.m_tag; }

  int32_t GetNumber() const { return m_number; }
  CGUIModel& GetModel() { return m_model; }
  // The number of the owning component (internal parts), else its own.
  int32_t GetOwnerNumber() const;

  /* ===== frame and motion ===== */
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  void PrepareMotion();
  void ClearMotion();
  void JumpToMotionEnd();
  void ApplyMotion(int32_t ms, bool skipping);
  void ApplyMotionToDescendants(int32_t ms, bool skipping);
  void UpdateOnCursorFade(int32_t elapsedMs);
  void AddAlphaKeyFrame(int32_t a0, int32_t a1, int32_t begin, int32_t end,
                        const std::string& easing);
  // False when a CG of the pattern is missing; the key frame stays in any case.
  bool AddCGAnimationKeyFrames(const std::string& pattern, int32_t first, int32_t count,
                               int32_t begin, int32_t end, const std::string& easing);
  void AddNumeralKeyFrame(int32_t v0, int32_t v1, int32_t begin, int32_t end,
                          const std::string& easing);

  /* ===== drawing state combined with the ancestors ===== */
  float GetAbsoluteX();
  float GetAbsoluteY();
  int32_t GetAbsoluteZ();
  int32_t GetMaxAbsoluteZInTree();
  int32_t GetDrawAlpha();
  int32_t GetDrawAddR();
  int32_t GetDrawAddG();
  int32_t GetDrawAddB();
  int32_t GetDrawMultiplyR();
  int32_t GetDrawMultiplyG();
  int32_t GetDrawMultiplyB();
  float GetTotalScaleX();
  float GetTotalScaleY();
  float GetTotalRotationX();
  float GetTotalRotationY();
  float GetTotalRotationZ();
  bool IsVisible(bool messageWindowShown);
  int32_t GetShownState();
  std::string GetSoundName(int32_t state);
  bool IsChangedInTree();
  // The four screen corners of a state's look.
  bool GetScreenQuad(int32_t state, float corners[8]);

  /* ===== links ===== */
  bool SetAlphaClipper(int32_t number);
  bool SetCheckLink(int32_t number);
  bool SetHScrollLink(int32_t number);
  bool SetVScrollLink(int32_t number);
  bool SetOnCursorShowLink(int32_t number);
  bool SetScrollAlphaLink(int32_t number);
  int32_t GetEffectiveAlphaClipper();
  bool IsAlphaClipperInTree(int32_t number);
  int32_t GetLinkedScrollValue(bool horizontal);
  float GetLinkedScrollAlphaRatio();
  bool IsCheckLinkSatisfied();

  /* ===== tree, focus, view ===== */
  bool SetPartsType(int32_t type, int32_t state);
  CGUIView* GetView() const { return m_view; }
  CGUIComponent* GetControllerRoot();
  int32_t GetChildIndex(int32_t number);
  void ReleaseFocus();
  void DeactivateTree();
  CGUIComponent* FindFocusedInTree();
  void CollectDescendantNumbers(std::vector<int32_t>& numbers);
  void CollectDescendantTags(std::vector<int32_t>& tags);
  void CollectSurfaceNumbers(std::vector<int32_t>& numbers);
  void CollectZSortData(std::vector<CZSortData*>& list);

  /* ===== persistence ===== */
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteBinary(fileimage::CFileImageMaker& out);
  bool ReadEX(IEXReader* reader, const std::string& prefix);
  bool WriteText(const std::string& prefix, std::string& text);

 protected:
  ~CGUIComponent() override;

 private:
  int32_t m_number;
  int32_t m_refCount = 1;
  CGUIView* m_view = nullptr;
  CGUIComponentList* m_list;
  CGUIComponent* m_owner;
  CLLPartsFactory* m_factory;
  CGUIModel m_model;
  bool m_systemLock = false;
  CGUIController* m_controller = nullptr;
};

}  // namespace partsengine
