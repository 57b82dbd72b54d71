// CGUIComponent: its binary state, its EX definition and its text dump.
#include <string>
#include <utility>

#include "data/ex_reader_interface.h"
#include "parts/core/control_view.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;

namespace {

// The highest view type the readers accept. It is also the one type read through GetLLParts()
// instead of an IControlViewReader.
constexpr int32_t kPartsViewType = 10;

}  // namespace

bool CGUIComponent::ReadViewBinary(int32_t type, int32_t version, fileimage::CFileImageAnalyser& in,
                                   ControlReferences references) {
  if (type < 0 || type > kPartsViewType) return false;
  CGUIView* view = GetTypedView(type);
  if (type == kPartsViewType) {
    CLLParts* parts = GetLLParts();
    return parts && parts->ReadBinary(version, in);
  }
  // The cast gives null both for a missing view and for one that does not implement the reader
  // interface, so the test below never dereferences a null view. The type comparison then keeps
  // data of one type from being read into a view of another.
  auto* reader = dynamic_cast<IControlViewReader*>(view);
  return reader && view->GetViewType() == type &&
         reader->ReadBinary(version, in, references == ControlReferences::kDrop);
}

bool CGUIComponent::ReadViewEX(int32_t type, IEXReader* reader, const std::string& prefix,
                               int32_t version, const CGUIModel::NumberOfName& numberOf) {
  if (type < 0 || type > kPartsViewType) return false;
  CGUIView* view = GetTypedView(type);
  if (type == kPartsViewType) {
    CLLParts* parts = GetLLParts();
    return parts && parts->ReadEX(reader, prefix);
  }
  auto* control = dynamic_cast<IControlViewReader*>(view);
  return control && view->GetViewType() == type &&
         control->ReadEX(version, reader, prefix, numberOf);
}

// A read that fails before a view exists leaves a new plain parts view, never none.
bool CGUIComponent::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool keepLinks,
                               ControlReferences references) {
  DropView();
  // Kept for two uses: putting the link back when keepLinks is set, and telling the parent counts
  // what to move from. With 5 here and 8 read from the image, the count of 5 drops and that of 8
  // grows; with keepLinks both ends are 5 and nothing moves.
  const int32_t parent = m_model.m_parent;
  CChildNumbers children;
  if (keepLinks) children = std::move(m_model.m_children);
  int32_t type = 0;
  // The order is that of WriteBinary: model, view type, view data. A failing step stops the rest,
  // but the view and the kept links are still restored below.
  const bool ok = m_model.ReadBinary(version, in) && in.ReadInt(type) &&
                  ReadViewBinary(type, version, in, references);
  EnsureView();
  if (keepLinks) {
    if (m_model.m_parent != parent) {
      m_model.m_parent = parent;
      m_model.m_changed = true;
    }
    m_model.m_children = std::move(children);
  }
  // The image's parent number (even one read by a failed image) is a link the list counts.
  if (m_list) m_list->GetParentLinks().Move(parent, m_model.m_parent);
  return ok;
}

bool CGUIComponent::WriteBinary(fileimage::CFileImageMaker& out) {
  if (!m_model.WriteBinary(out)) return false;
  // Needs a view in place. The type goes before the view's data because the reader must choose the
  // view before it can read on.
  out.WriteInt(m_view->GetViewType());
  return m_view->WriteBinary(out);
}

bool CGUIComponent::ReadEX(IEXReader* reader, const std::string& prefix, int32_t version,
                           const CGUIModel::NumberOfName& numberOf) {
  DropView();
  // The clipper read from the definition goes through the setter, so its use is counted like
  // that of every other clipper.
  const int32_t clipper = m_model.m_alphaClipper;
  bool ok = m_model.LoadEX(version, reader, prefix, numberOf);
  const int32_t loadedClipper = m_model.m_alphaClipper;
  // The old number goes back first, so the setter sees a real change: with 3 before and 7 loaded,
  // the field returns to 3 and the setter is called with 7. This happens even when the load
  // failed.
  m_model.m_alphaClipper = clipper;
  SetAlphaClipper(loadedClipper);
  if (ok) {
    const std::string typeKey = prefix + "." + Sys("種類別情報") + "." + Sys("パーツタイプ");
    // Without a reader the type falls back to 0.
    const int32_t type = reader ? reader->GetInt(typeKey.c_str()) : 0;
    ok = ReadViewEX(type, reader, prefix + "." + Sys("種類別情報"), version, numberOf);
  }
  EnsureView();
  return ok;
}

bool CGUIComponent::WriteText(const std::string& prefix, std::string& text,
                              const CGUIModel::NameOfNumber& nameOf) {
  if (!m_model.WriteText(prefix, text, nameOf)) return false;
  text += prefix + Sys("種類別情報\r\n");
  text += prefix + FormatString(Sys("*\tパーツタイプ = %d\r\n"), m_view->GetViewType());
  // The view's lines sit one level below the heading, hence the longer prefix. The cast is there
  // because the view takes a non-const pointer.
  return m_view->WriteText(prefix + "*\t", text, const_cast<CGUIModel::NameOfNumber*>(&nameOf));
}

}  // namespace partsengine
