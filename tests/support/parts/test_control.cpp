// The test control: its model's setters and persistence, and its look.
#include "support/parts/test_control.h"

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/control_io.h"
#include "parts/gui/parts_view.h"

namespace omrtest {

using partsengine::CGUIPlainCG;

namespace {

// Implements a small control: a model of plain values and a view that draws two faces from it.
// Binary and keyed loading go through the same setters a test calls, and the CG and FLAT setters
// also refresh the per-state names that the view's rebuild reads. The rebuild gives the first face
// three states and the second face one. The view's load and write overrides hand over to the
// model, and the functions at the end create such views for one control type.
void DeriveStateNames(const std::string& name, std::array<std::string, 4>& states) {
  for (size_t i = 1; i < states.size(); ++i) states[i] = name + TestControlModel::kStateSuffixes[i];
}

}  // namespace

/* ===== model ===== */

void TestControlModel::SetSize(int32_t width, int32_t height) {
  // Setting the size it already has sends no notification.
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

void TestControlModel::SetColor(int32_t r, int32_t g, int32_t b) {
  Store(m_color, std::array<int32_t, 3>{r, g, b});
}

void TestControlModel::SetLabel(const std::string& text) { Store(m_label, text); }

void TestControlModel::SetStyle(const partsengine::CCharSpriteProperty& style) {
  Store(m_style, style);
}

void TestControlModel::SetCGName(const std::string& name) {
  if (name == m_cgName) return;
  m_cgName = name;
  // Derived before the notification, so whoever reacts to it finds names that match: "a" gives
  // "a/n", "a/o" and "a/d" at 1 to 3, and index 0 stays empty.
  DeriveStateNames(name, m_cgStates);
  NotifyChanged();
}

void TestControlModel::SetFlatName(const std::string& name) {
  if (name == m_flatName) return;
  m_flatName = name;
  DeriveStateNames(name, m_flatStates);
  NotifyChanged();
}

// The order must stay that of LoadBinary, as the fields carry no tags. The derived state names are
// left out because the setters rebuild them.
void TestControlModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  partsengine::WriteColor(out, m_color[0], m_color[1], m_color[2]);
  out.WriteString(m_label);
  partsengine::WriteCharStyle(out, m_style);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
  out.WriteBool(m_flag);
}

// Each group is read whole before its setter runs, but nothing is rolled back: an image cut after
// the colour returns false with the new size and colour in place and the old label kept.
bool TestControlModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  int32_t width = 0, height = 0, r = 0, g = 0, b = 0;
  if (!in.ReadInt(width) || !in.ReadInt(height)) return false;
  SetSize(width, height);
  if (!in.ReadInt(r) || !in.ReadInt(g) || !in.ReadInt(b)) return false;
  SetColor(r, g, b);
  std::string text;
  if (!in.ReadString(text)) return false;
  SetLabel(text);
  partsengine::CCharSpriteProperty style;
  if (!partsengine::ReadCharStyle(in, style)) return false;
  SetStyle(style);
  if (!in.ReadString(text)) return false;
  SetCGName(text);
  if (!in.ReadString(text)) return false;
  SetFlatName(text);
  // Images before version 2 end here, and the flag keeps the value it had.
  if (version < 2) return true;
  bool flag = false;
  if (!in.ReadBool(flag)) return false;
  SetFlag(flag);
  return true;
}

void TestControlModel::WriteText(const std::string& prefix, std::string& text) const {
  using namespace partsengine;
  AppendDumpLine(prefix, "size", DumpPair(m_width, m_height), text);
  AppendDumpLine(prefix, "color", DumpTriple(m_color[0], m_color[1], m_color[2]), text);
  AppendDumpLine(prefix, "label", DumpString(m_label), text);
  // The font colour is the one part of the style that the text form carries.
  AppendDumpLine(prefix, "font color", DumpColor(m_style.m_colour), text);
  AppendDumpLine(prefix, "cg", DumpString(m_cgName), text);
  AppendDumpLine(prefix, "flat", DumpString(m_flatName), text);
  AppendDumpLine(prefix, "flag", DumpInt(m_flag ? 1 : 0), text);
}

void TestControlModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const partsengine::CControlDefinitions keys(reader, prefix);
  SetSize(keys.ArrayInt("size", 0), keys.ArrayInt("size", 1));
  SetColor(keys.ArrayInt("color", 0), keys.ArrayInt("color", 1), keys.ArrayInt("color", 2));
  SetLabel(keys.String("label"));
  // Starts from a default style, so loading replaces the whole style and not just its colour.
  partsengine::CCharSpriteProperty style;
  style.m_colour = keys.Color("font color");
  SetStyle(style);
  SetCGName(keys.String("cg"));
  SetFlatName(keys.String("flat"));
  SetFlag(keys.Flag("flag"));
}

/* ===== view ===== */

TestControlView::TestControlView(const partsengine::ControlViewRecord& record, int64_t pixelBudget)
    : CGUIControlView(record, kType, 2), m_pixelBudget(pixelBudget) {
  // Called from the body, when the model and the budget already exist; the base constructor runs
  // before either of them.
  FinishConstruction();
}

bool TestControlView::WithinBudget() const {
  if (m_pixelBudget <= 0) return true;
  const partsengine::CCharSpriteProperty& style = m_model.m_style;
  // Widened before multiplying: 65536 x 65536 is 4294967296, which an int32 cannot hold.
  return int64_t(m_model.m_width) * m_model.m_height <= m_pixelBudget && style.m_size <= 256 &&
         style.m_weight <= 256.0f && style.m_edge <= 256.0f && m_model.m_label.size() <= 64;
}

void TestControlView::Rebuild() {
  // Counted before the budget check, so a rebuild that builds nothing still counts.
  ++m_rebuilds;
  if (!WithinBudget()) return;
  // Indexed by state; the loop runs from 1 to 3, so the null at 0 is never selected.
  static constexpr CGUIPlainCG::Drawing kLooks[4] = {
      nullptr, &CGUIPlainCG::DrawRaised, &CGUIPlainCG::DrawRaisedLit, &CGUIPlainCG::DrawPressed};
  partsengine::ControlLabel label;
  label.text = m_model.m_label;
  label.style = m_model.m_style;
  for (int32_t state = 1; state <= 3; ++state) {
    const std::string& flat = m_model.m_flatStates[size_t(state)];
    const std::string& cg = m_model.m_cgStates[size_t(state)];
    // Chosen for each state separately, so one face can mix flat, CG and plain states.
    switch (ChooseLook(flat, cg)) {
      case StateLook::kFlat:
        ShowFlatState(0, state, flat);
        break;
      case StateLook::kCG:
        BuildCGState(0, state, cg, label);
        break;
      case StateLook::kPlain: {
        CGUIPlainCG look(m_model.m_color[0], m_model.m_color[1], m_model.m_color[2]);
        look.SelectDrawing(kLooks[size_t(state)]);
        BuildPlainState(0, state, m_model.m_width, m_model.m_height, &look, label, true);
        break;
      }
    }
  }
  // The second face has the first one's size and colour but gets only state 1 and an empty label.
  CGUIPlainCG second(m_model.m_color[0], m_model.m_color[1], m_model.m_color[2]);
  second.SelectDrawing(&CGUIPlainCG::DrawRaised);
  BuildPlainState(1, 1, m_model.m_width, m_model.m_height, &second, {}, false);
}

bool TestControlView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool TestControlView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool TestControlView::WriteModelText(const std::string& prefix, std::string& text,
                                     const partsengine::CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool TestControlView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                  const partsengine::CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

void TestControlView::PlaceInternal(size_t index, float& x, float& /*y*/) {
  // With a width of 64, the second face moves from x 10 to 74; the first stays where it was.
  if (index == 1) x += float(m_model.m_width);
}

partsengine::CGUIView* MakeTestControl(int32_t type, partsengine::CLLPartsFactory* factory,
                                       partsengine::CGUIComponentList* list,
                                       partsengine::CGUIComponent* owner) {
  if (type != TestControlView::kType) return nullptr;
  return new TestControlView({factory, list, owner});
}

void RegisterTestControl(partsengine::CLLPartsFactory& factory, int64_t pixelBudget) {
  factory.RegisterViewMaker([pixelBudget](int32_t type, partsengine::CLLPartsFactory* f,
                                          partsengine::CGUIComponentList* list,
                                          partsengine::CGUIComponent* owner) {
    // The engine's own maker is asked first, so a view it returns for type 0 takes precedence over
    // the test control. The budget is captured by value, as the maker outlives this call.
    partsengine::CGUIView* view = partsengine::MakeGUIView(type, f, list, owner);
    if (view || type != TestControlView::kType) return view;
    return static_cast<partsengine::CGUIView*>(new TestControlView({f, list, owner}, pixelBudget));
  });
}

}  // namespace omrtest
