// The list box model: item edits, selection clamping and persistence.
#include "parts/gui/list_box_model.h"

#include <algorithm>

#include "parts/gui/control_io.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

// Holds a list of strings with one selected index, plus the sizes, margins and font for its rows,
// and moves them to and from a binary image, a text dump and an EX definition. The editing methods
// check or clamp their index first and report the change through NotifyChanged or Store. The two
// loaders instead assign the members directly without NotifyChanged, and append their items to
// those already held, so a model meant to hold just the loaded list must start empty.
const std::string kEmptyItem;

}  // namespace

CGUIListBoxModel::CGUIListBoxModel() {
  m_style.m_type = 0;
  m_style.m_size = 16;
  m_style.m_colour.Set(0, 0, 0);
  m_style.m_weight = 0.0f;
  m_style.m_edge = 0.0f;
  m_style.m_edgeColour.Set(0, 0, 0);
}

void CGUIListBoxModel::SetSize(int32_t width, int32_t height) {
  // The pair is judged as a whole: one negative side rejects both, while zero is accepted.
  if ((width == m_width && height == m_height) || width < 0 || height < 0) return;
  m_width = width, m_height = height;
  NotifyChanged();
}

void CGUIListBoxModel::SetMargin(int32_t x, int32_t y) {
  if (x == m_marginX && y == m_marginY) return;
  m_marginX = x, m_marginY = y;
  NotifyChanged();
}

void CGUIListBoxModel::ClearItems() {
  m_items.clear();
  NotifyChanged();
}

void CGUIListBoxModel::InsertItem(int32_t index, const std::string& text) {
  // With three items, index 9 becomes 3 and appends, and -4 becomes 0 and inserts at the front.
  const int32_t at = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + at, text);
  NotifyChanged();
}

void CGUIListBoxModel::SetItem(int32_t index, const std::string& text) {
  if (index < 0 || index >= GetItemCount()) return;
  m_items[size_t(index)] = text;
  NotifyChanged();
}

void CGUIListBoxModel::RemoveItem(int32_t index) {
  if (index < 0 || index >= GetItemCount()) return;
  m_items.erase(m_items.begin() + index);
  // Runs after the erase, so the clamp uses the reduced count. Removing item 2 of 5 selects item
  // 1; removing item 0 gives -1, no selection.
  SetSelectedIndex(index - 1);
  NotifyChanged();
}

void CGUIListBoxModel::SetSelectedIndex(int32_t index) {
  // For an empty list the upper bound is also -1, so the range stays valid and the result is -1.
  Store(m_selectedIndex, std::clamp(index, -1, GetItemCount() - 1));
}

const std::string& CGUIListBoxModel::GetItem(int32_t index) const {
  // Returns a reference, so the fallback must outlive the call; a reference to a real item lasts
  // only until the list is next edited.
  return index >= 0 && index < GetItemCount() ? m_items[size_t(index)] : kEmptyItem;
}

// A line height of 0 (a definition without one) would divide by zero; the stored value stays.
int32_t CGUIListBoxModel::GetVisibleRows() const { return m_height / std::max(m_lineHeight, 1); }

void CGUIListBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  // Line height sits between width and height; LoadBinary reads the same order, and the image has
  // no field tags to reveal a mismatch.
  for (int32_t value : {m_width, m_lineHeight, m_height, m_marginX, m_marginY}) out.WriteInt(value);
  out.WriteString(m_cgName);
  out.WriteInt(m_scrollPosition);
  WriteCharStyle(out, m_style);
  out.WriteInt(GetItemCount());
  for (const std::string& item : m_items) out.WriteString(item);
  out.WriteInt(m_selectedIndex);
  out.WriteInt(m_charSpacing);
}

bool CGUIListBoxModel::LoadBinary(fileimage::CFileImageAnalyser& in) {
  for (int32_t* field : {&m_width, &m_lineHeight, &m_height, &m_marginX, &m_marginY})
    if (!in.ReadInt(*field)) return false;
  if (!in.ReadString(m_cgName) || !in.ReadInt(m_scrollPosition)) return false;
  if (!ReadCharStyle(in, m_style)) return false;
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Every item takes at least its NUL: a count above the bytes left cannot be met.
  if (count < 0 || size_t(count) > in.GetRemaining()) return false;
  // The count was bounded by the bytes left just above, so a corrupt one cannot request a huge
  // allocation here.
  m_items.reserve(m_items.size() + size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    std::string item;
    if (!in.ReadString(item)) return false;
    m_items.push_back(std::move(item));
  }
  return in.ReadInt(m_selectedIndex) && in.ReadInt(m_charSpacing);
}

void CGUIListBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("尺寸"), DumpPair(m_width, m_height), text);
  AppendDumpLine(prefix, Sys("行の高さ"), DumpInt(m_lineHeight), text);
  AppendDumpLine(prefix, Sys("マージン"), DumpPair(m_marginX, m_marginY), text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("スクロール位置"), DumpInt(m_scrollPosition), text);
  AppendFontDumpLines(prefix, m_style, text);
  AppendDumpLine(prefix, Sys("選択インデックス"), DumpInt(m_selectedIndex), text);
  AppendDumpLine(prefix, Sys("文字間隔"), DumpInt(m_charSpacing), text);
  if (m_items.empty()) return;
  std::string list = "[";
  // The separator follows the last item too, so two items end in ", ]".
  for (const std::string& item : m_items) list += DumpString(item) + ", ";
  list += "]";
  AppendDumpLine(prefix, Sys("リスト内容"), list, text);
}

void CGUIListBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  m_width = keys.ArrayInt("尺寸", 0);
  m_height = keys.ArrayInt("尺寸", 1);
  m_lineHeight = keys.Int("行の高さ");
  m_marginX = keys.ArrayInt("マージン", 0);
  m_marginY = keys.ArrayInt("マージン", 1);
  m_cgName = keys.String("テキスト");
  m_scrollPosition = keys.Int("スクロール位置");
  m_style = keys.Font();
  m_selectedIndex = keys.Int("選択インデックス");
  m_charSpacing = keys.Int("文字間隔");
  for (std::string& item : keys.StringArray("リスト内容")) m_items.push_back(std::move(item));
}

}  // namespace partsengine
