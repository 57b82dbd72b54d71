// CGUILayoutBoxModel and CGUILayoutBoxView: the layout box (parts type 8), an invisible control
// that every frame stacks its visible child parts in columns or rows, wrapping at a limit and
// anchored at one of nine points, or (free layout) shifts them together by its origin mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class CGUILayoutBoxModel : public CGUIControlModel {
 public:
  enum LayoutType : int32_t { kFree = 0, kVertical = 1, kHorizontal = 2 };
  // Padding indices, in the order of the image, the dump and the EX array.
  enum Side : size_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

  /* ===== setters: each stores and notifies only on a change ===== */
  void SetLayoutType(int32_t type) { Store(m_type, type); }
  // Wrap flag and size as one setting: one comparison, one notice.
  void SetWrap(bool wrap, float size);
  void SetWrapSizeIsRate(bool rate) { Store(m_wrapSizeIsRate, rate); }
  void SetAlignment(int32_t alignment) { Store(m_alignment, alignment); }
  void SetPadding(int32_t top, int32_t bottom, int32_t left, int32_t right);

  /* ===== persistence =====
   * Image: int32 layout type, wrap byte, wrap size (float32; an int32 in images of version 3
   * and below), the rate byte (only from version 4), int32 alignment, int32 paddings top,
   * bottom, left, right. A short image fails at the first field that does not fit. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  /* Every key is read (a missing one gives 0). The rate key is stored into the wrap flag,
   * replacing the wrap key's value; the rate flag keeps its value. */
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_type = kVertical;
  bool m_wrap = false;
  float m_wrapSize = 200.0f;
  bool m_wrapSizeIsRate = false;
  int32_t m_alignment = 1;
  std::array<int32_t, 4> m_padding = {0, 0, 0, 0};
};

class CGUILayoutBoxView : public CGUIControlView {
 public:
  CGUILayoutBoxView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUILayoutBoxModel& GetModel() { return m_model; }
  /* The alignment used: a vertical layout takes 4-6 as 1 (and 2, 8 too with wrap on), a
   * horizontal one 2, 5, 8 (and 4, 6 with wrap on); otherwise the stored one. */
  int32_t GetEffectiveAlignment() const;
  // The wrap limit in pixels: the wrap size, or with the rate flag that size times the main
  // view's height (vertical) or width (horizontal), 0 without a main view; truncated.
  int32_t GetWrapLimit() const;

  // Arranges the children while the owner is shown or serves as an alpha clipper in its tree,
  // then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  // The content size of the layout type, rounded up; 0 x 0 for a type that arranges nothing.
  int32_t GetWidth(int32_t state) override;
  int32_t GetHeight(int32_t state) override;
  int32_t GetShownState() override { return 1; }
  bool IsCursorOn() override { return false; }

  /* ===== arranging and measuring (floats, relative to the box) ===== */
  void LayoutVertical();
  void LayoutHorizontal();
  // Every existing child gets the extra offset of the box's origin mode for the free extent.
  void LayoutFree();
  void MeasureFree(float& width, float& height);
  void MeasureVertical(float& width, float& height);
  void MeasureHorizontal(float& width, float& height);

 protected:
  CGUIControlModel& GetControlModel() override { return m_model; }
  // Nothing: the box arranges every frame instead.
  void Rebuild() override {}
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  ~CGUILayoutBoxView() override = default;
  // One stacking pass; vertical stacks along y, horizontal along x.
  void LayoutStack(bool vertical);
  void MeasureStack(bool vertical, float& width, float& height);
  // The content size of the layout type, once per measuring pass.
  void Measure(float& width, float& height);
  // Calls f(child) for every existing child in list order (never the owner itself).
  template <typename F>
  void ForEachChild(F&& f);

  CGUILayoutBoxModel m_model;
  // The visibility the children were last judged by; the measures outside a frame use it.
  bool m_messageWindowShown = true;
  /* Set while this box measures or arranges: child lists may form cycles (they come from
   * images), so a box reached again through its own children measures 0 x 0. */
  bool m_busy = false;
  // The result of the last measuring pass this box took part in (see Measure).
  uint64_t m_measuredPass = 0;
  float m_measuredWidth = 0.0f, m_measuredHeight = 0.0f;
};

}  // namespace partsengine
