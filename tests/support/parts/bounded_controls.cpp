// Buttons and check boxes that build their looks only within a pixel budget.
#include "support/parts/bounded_controls.h"

#include <cstdlib>
#include <string>

#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"

namespace omrtest {

namespace {

using partsengine::CCharSpriteProperty;

// A label small enough to draw: a few characters, a font and spacings of ordinary sizes.
bool LabelWithin(const std::string& text, const CCharSpriteProperty& style, int32_t charSpacing,
                 int32_t lineSpacing) {
  // The text limit counts bytes, not characters. Spacings are widened before abs, since the
  // absolute value of the lowest 32-bit integer does not fit in 32 bits; the bounds themselves
  // pass, so -256 is accepted and -257 is not.
  return text.size() <= 64 && style.m_size <= 256 && style.m_weight <= 256.0f &&
         style.m_edge <= 256.0f && std::abs(int64_t(charSpacing)) <= 256 &&
         std::abs(int64_t(lineSpacing)) <= 256;
}

// Checks the model on each Rebuild rather than once at construction, so a button that was too
// large gets its look as soon as a rebuild finds it within the limits.
class BoundedButton : public partsengine::CGUIButtonView {
 public:
  BoundedButton(partsengine::CLLPartsFactory* f, partsengine::CGUIComponentList* list,
                partsengine::CGUIComponent* owner, int64_t budget)
      : CGUIButtonView(f, list, owner), m_budget(budget) {}

 protected:
  void Rebuild() override {
    const partsengine::CGUIButtonModel& m = GetModel();
    // Widening the first factor makes the product 64-bit: 100000 x 100000 is 10000000000, which
    // would overflow 32 bits and could slip under the budget. An area equal to the budget is still
    // built.
    if (int64_t(m.m_width) * m.m_height > m_budget ||
        !LabelWithin(m.m_text, m.m_style, m.m_charSpacing, m.m_lineSpacing))
      return;
    CGUIButtonView::Rebuild();
  }

 private:
  // The largest area in pixels, inclusive, that may be built.
  int64_t m_budget;
};

// The same gate as the button's, over the check box's own model; returning early skips the base
// Rebuild entirely.
class BoundedCheckBox : public partsengine::CGUICheckBoxView {
 public:
  BoundedCheckBox(partsengine::CLLPartsFactory* f, partsengine::CGUIComponentList* list,
                  partsengine::CGUIComponent* owner, int64_t budget)
      : CGUICheckBoxView(f, list, owner), m_budget(budget) {}

 protected:
  void Rebuild() override {
    const partsengine::CGUICheckBoxModel& m = GetModel();
    if (int64_t(m.m_width) * m.m_height > m_budget ||
        !LabelWithin(m.m_text, m.m_style, m.m_charSpacing, m.m_lineSpacing))
      return;
    CGUICheckBoxView::Rebuild();
  }

 private:
  int64_t m_budget;
};

// The text boxes' looks: a box surface and a caret as high as its text.
template <typename View>
class BoundedTextControl : public View {
 public:
  BoundedTextControl(partsengine::CLLPartsFactory* f, partsengine::CGUIComponentList* list,
                     partsengine::CGUIComponent* owner, int64_t budget)
      : View(f, list, owner), m_budget(budget) {}

 protected:
  void Rebuild() override {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    auto& m = this->GetModel();
    // Font size, weight and edge are limited apart from the area, because a small box can still
    // ask for a huge font. The text length is not checked here.
    if (int64_t(m.m_width) * m.m_height > m_budget || m.m_font.m_size > 256 ||
        m.m_font.m_weight > 256.0f || m.m_font.m_edge > 256.0f)
      return;
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end.
    View::Rebuild();
  }

 private:
  int64_t m_budget;
};

}  // namespace

void RegisterBoundedGUIViews(partsengine::CLLPartsFactory& factory, int64_t pixelBudget) {
  // The budget is captured by value, so the maker can run after this function has returned.
  factory.RegisterViewMaker([pixelBudget](
                                int32_t type, partsengine::CLLPartsFactory* f,
                                partsengine::CGUIComponentList* list,
                                partsengine::CGUIComponent* owner) -> partsengine::CGUIView* {
    if (type == 0) return new BoundedButton(f, list, owner, pixelBudget);
    if (type == 1) return new BoundedCheckBox(f, list, owner, pixelBudget);
    if (type == 4)
      return new BoundedTextControl<partsengine::CGUITextBoxView>(f, list, owner, pixelBudget);
    if (type == 7)
      return new BoundedTextControl<partsengine::CGUIMultiTextBoxView>(f, list, owner, pixelBudget);
    // Types without a bounded version go to the engine's own maker with the same arguments, so the
    // numbers tested above must match the ones it uses for these views.
    return partsengine::MakeGUIView(type, f, list, owner);
  });
}

}  // namespace omrtest
