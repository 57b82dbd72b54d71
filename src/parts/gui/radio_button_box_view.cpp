// The radio box: its list of check boxes, their persistence, and keeping one of them checked.
#include "parts/gui/radio_button_box_view.h"

#include <algorithm>
#include <utility>

#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/gui/check_box_view.h"
#include "parts/gui/control_io.h"
#include "platform/codepage.h"
#include "platform/name_hash.h"

namespace partsengine {

/* ===== model ===== */

void CGUIRadioButtonBoxModel::Add(int32_t number) {
  Remove(number);
  m_list.push_back(number);
  NotifyChanged();
}

void CGUIRadioButtonBoxModel::Remove(int32_t number) {
  const auto at = std::find(m_list.begin(), m_list.end(), number);
  if (at == m_list.end()) return;
  m_list.erase(at);
  NotifyChanged();
}

void CGUIRadioButtonBoxModel::Clear() {
  if (m_list.empty()) return;
  m_list.clear();
  NotifyChanged();
}

void CGUIRadioButtonBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(int32_t(m_list.size()));
  for (int32_t number : m_list) out.WriteInt(number);
}

/* Adding each number in turn moves a repeated one to the end: the list is each number at the
 * place of its last occurrence. Built in one pass from the back rather than by searching the list
 * for every number, which made a long list cost the square of its length. */
void CGUIRadioButtonBoxModel::SetAll(std::vector<int32_t> numbers) {
  platform::IntSet<int32_t> seen;
  seen.reserve(numbers.size());
  auto kept = numbers.rbegin();
  for (auto at = numbers.rbegin(); at != numbers.rend(); ++at)
    if (seen.insert(*at).second) *kept++ = *at;
  numbers.erase(numbers.begin(), kept.base());
  if (numbers == m_list) return;
  m_list = std::move(numbers);
  NotifyChanged();
}

bool CGUIRadioButtonBoxModel::LoadBinary(fileimage::CFileImageAnalyser& in) {
  Clear();
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Each number is read before it is stored, so a count beyond the image fails at its end; the
  // numbers read by then are listed.
  std::vector<int32_t> numbers;
  bool whole = true;
  for (int32_t i = 0; i < count && whole; ++i) {
    int32_t number = 0;
    whole = in.ReadInt(number);
    if (whole) numbers.push_back(number);
  }
  SetAll(std::move(numbers));
  return whole;
}

void CGUIRadioButtonBoxModel::WriteText(const std::string& prefix, std::string& text,
                                        const CGUIModel::NameOfNumber& nameOf) const {
  if (m_list.empty()) return;
  std::string value = "[";
  for (int32_t number : m_list) value += DumpString(nameOf ? nameOf(number) : "") + ", ";
  value += "]";
  AppendDumpLine(prefix, platform::Sys("チェックボックスリスト"), value, text);
}

void CGUIRadioButtonBoxModel::LoadEX(IEXReader* reader, const std::string& prefix,
                                     const CGUIModel::NumberOfName& numberOf) {
  Clear();
  const CControlDefinitions keys(reader, prefix);
  std::vector<int32_t> numbers;
  for (const std::string& name : keys.StringArray("チェックボックスリスト"))
    numbers.push_back(numberOf ? numberOf(name) : 0);
  SetAll(std::move(numbers));
}

/* ===== view ===== */

CGUIRadioButtonBoxView::CGUIRadioButtonBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                               CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 9, 0) {
  FinishConstruction();
}

CGUIRadioButtonBoxView::~CGUIRadioButtonBoxView() {
  // Unregister only; the model goes with the view, so nobody is told of the emptied list.
  m_model.DetachChangeListener();
  ClearCheckBoxes();
}

CGUICheckBoxView* CGUIRadioButtonBoxView::FindCheckBox(int32_t number) const {
  CGUIComponentList* list = GetList();
  CGUIComponent* part = list && number > 0 ? list->Find(number) : nullptr;
  CGUIView* view = part ? part->GetView() : nullptr;
  if (!view || view->GetViewType() != 1) return nullptr;
  return dynamic_cast<CGUICheckBoxView*>(view);
}

bool CGUIRadioButtonBoxView::IsListed(int32_t number) const {
  return std::find(m_model.m_list.begin(), m_model.m_list.end(), number) != m_model.m_list.end();
}

bool CGUIRadioButtonBoxView::IsAnyChecked() {
  return std::any_of(m_model.m_list.begin(), m_model.m_list.end(), [this](int32_t number) {
    CGUICheckBoxView* box = FindCheckBox(number);
    return box && box->IsChecked();
  });
}

void CGUIRadioButtonBoxView::AddCheckBox(int32_t number) {
  if (GetOwner() && number == GetOwner()->GetNumber()) return;
  CGUICheckBoxView* box = FindCheckBox(number);
  if (!box) return;
  if (box->IsChecked() && IsAnyChecked()) box->SetChecked(false);
  box->AddCheckObserver(this);
  m_model.Add(number);
}

void CGUIRadioButtonBoxView::RemoveCheckBox(int32_t number) {
  if (CGUICheckBoxView* box = FindCheckBox(number)) box->RemoveCheckObserver(this);
  m_model.Remove(number);
}

void CGUIRadioButtonBoxView::ClearCheckBoxes() {
  for (int32_t number : m_model.m_list)
    if (CGUICheckBoxView* box = FindCheckBox(number)) box->RemoveCheckObserver(this);
  m_model.Clear();
}

void CGUIRadioButtonBoxView::Rebuild() {
  for (int32_t number : m_model.m_list)
    if (CGUICheckBoxView* box = FindCheckBox(number)) box->AddCheckObserver(this);
}

void CGUIRadioButtonBoxView::OnCheckChanged(IEventSender* sender, int32_t /*checked*/) {
  if (!m_reacting) return;  // caused by this handler
  auto* changed = dynamic_cast<CGUICheckBoxView*>(sender);
  if (!changed) return;
  m_reacting = false;
  if (changed->IsChecked()) {
    for (int32_t number : m_model.m_list)
      if (CGUICheckBoxView* other = FindCheckBox(number); other && other != changed)
        other->SetChecked(false);
  } else {
    changed->SetChecked(true);
  }
  m_reacting = true;
}

bool CGUIRadioButtonBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

bool CGUIRadioButtonBoxView::LoadModelBinary(int32_t, fileimage::CFileImageAnalyser& in,
                                             bool dropReferences) {
  if (!m_model.LoadBinary(in)) return false;
  if (dropReferences) m_model.Clear();
  return true;
}

bool CGUIRadioButtonBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                            const CGUIModel::NameOfNumber& nameOf) {
  m_model.WriteText(prefix, text, nameOf);
  return true;
}

bool CGUIRadioButtonBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                         const CGUIModel::NumberOfName& numberOf) {
  m_model.LoadEX(reader, prefix, numberOf);
  return true;
}

}  // namespace partsengine
