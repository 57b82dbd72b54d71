// The variable document's connection, groups and shown list, and its single-cell reads, writes
// and labels.
#include "tools/debugger/var_document.h"

#include <cstring>

#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/memory.h"
#include "platform/text_util.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_interface.h"

namespace dpvariable {

namespace {

// Whether the name holds the filter, tried at each character start while enough of the name is
// left; a two-byte character is one step, so a match never starts on its second byte.
bool NameHolds(std::string_view name, std::string_view filter) {
  // The sum on the left keeps the unsigned sizes from wrapping when the filter is longer than the
  // name. Stepping by whole characters means a one-byte filter 0x5C does not match a two-byte
  // character that ends in 0x5C.
  for (size_t i = 0; i + filter.size() <= name.size(); i += IsLeadByte(name[i]) ? 2 : 1)
    if (name.compare(i, filter.size(), filter) == 0) return true;
  return false;
}

// The cell's address inside the page's memory; null without one.
uint8_t* CellAt(IVMDebugPage* pages, int32_t page, int32_t index) {
  IMemory* memory = pages ? pages->GetPageMemory(page) : nullptr;
  if (!memory || index < 0) return nullptr;
  auto* data = static_cast<uint8_t*>(memory->GetPtr());
  // A rest of fewer than four bytes is no cell: 10 bytes hold cells 0 and 1, and index 2 is
  // refused.
  if (!data || int64_t(index) >= int64_t(memory->GetSize()) / 4) return nullptr;
  return data + size_t(index) * 4;
}

// A null name leaves the caller's text as it was; the label methods below pass this on as their
// false.
bool Label(const char* name, std::string& text) {
  if (!name) return false;
  text = name;
  return true;
}

}  // namespace

/* ===== connection ===== */

bool CVarDocument::Attach() {
  // Cleared first, so a failed attach does not leave pointers from an earlier one. The views are
  // taken in a fixed order, and therefore a set m_zubFile means the other two are set as well.
  m_debug = nullptr;
  m_page = nullptr;
  m_zubFile = nullptr;
  IMainSystem* main = GetMainSystem();
  auto vm = Lookup<IVM>(main);
  if (!vm) return false;
  // The debugging tools end with the run, before the VM goes: they may keep its views.
  m_debug = Lookup<IVMDebug>(vm.get()).get();
  if (!m_debug) return false;
  m_page = Lookup<IVMDebugPage>(vm.get()).get();
  if (!m_page) return false;
  m_zubFile = Lookup<IVMDebugZubFile>(vm.get()).get();
  return m_zubFile != nullptr;
}

/* ===== groups and the shown list ===== */

bool CVarDocument::Rebuild(std::string_view debugVPath) {
  if (!m_zubFile) return false;
  if (!m_fileRead) {
    if (!LoadDebugVFile(debugVPath, m_groups)) return false;
    // All groups start shown. This runs only with the first successful read, so groups hidden
    // later stay hidden through further rebuilds.
    m_groupShown.assign(m_groups.names.size(), 1);
    m_fileRead = true;
  }
  // The list is made in the VM's order and without the filter text, which is kept; SetFilter with
  // null applies it again.
  m_shownList.clear();
  m_globalIndex.clear();
  const int32_t count = m_zubFile->GetNumofGlobal();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = m_zubFile->GetGlobalName(i);
    // Globals without a name share the empty key, and for equal names the highest index stays.
    m_globalIndex[name ? name : ""] = i;
    OfferGlobal(i);
  }
  m_globalTypeWidth = GetWidestGlobalType(count);
  m_globalNameWidth = GetWidestGlobalName(count);
  return true;
}

// Adds the global only if its name is in a group that is shown now. The caller empties the list
// beforehand, since nothing here checks for duplicates.
void CVarDocument::OfferGlobal(int32_t global) {
  const char* name = m_zubFile ? m_zubFile->GetGlobalName(global) : nullptr;
  auto found = m_groups.groupOfName.find(name ? name : "");
  if (found == m_groups.groupOfName.end()) return;  // a global the file does not list
  if (IsVarGroupShown(found->second)) m_shownList.push_back(global);
}

// An empty text removes the filter, and the globals are listed by index. With a filter they come
// from the name map instead, so they appear in byte order of their names and only after Rebuild
// has filled the map.
void CVarDocument::SetFilter(const char* text) {
  if (text) m_filter = text;
  m_shownList.clear();
  if (m_filter.empty()) {
    const int32_t count = m_zubFile ? m_zubFile->GetNumofGlobal() : 0;
    for (int32_t i = 0; i < count; ++i) OfferGlobal(i);
    return;
  }
  for (const auto& [name, global] : m_globalIndex)
    if (NameHolds(name, m_filter)) OfferGlobal(global);
}

std::string CVarDocument::GetVarGroupName(int32_t group) const {
  if (group < 0 || group >= GetVarGroupCount()) return platform::Sys("ルート");
  return m_groups.names[size_t(group)];
}

bool CVarDocument::IsVarGroupShown(int32_t group) const {
  // An index outside the flags counts as hidden, so a global with such a group is not listed.
  return group >= 0 && size_t(group) < m_groupShown.size() && m_groupShown[size_t(group)] != 0;
}

void CVarDocument::SetVarGroupShown(int32_t group, bool shown) {
  if (group >= 0 && size_t(group) < m_groupShown.size()) m_groupShown[size_t(group)] = shown;
}

int64_t CVarDocument::GetHeapBytes() {
  if (!m_page) return 0;
  int64_t bytes = 0;
  const int32_t count = m_page->GetNumofPage();
  for (int32_t page = 0; page < count; ++page) {
    IMemory* memory = m_page->GetPageMemory(page);
    // Pages without memory add nothing; the sum is 64-bit, so many large pages cannot overflow it.
    if (memory && memory->GetSize() > 0) bytes += memory->GetSize();
  }
  return bytes;
}

/* ===== cells ===== */

bool CVarDocument::GetCell(int32_t page, int32_t index, int32_t& value) {
  const uint8_t* cell = CellAt(m_page, page, index);
  if (!cell) return false;
  std::memcpy(&value, cell, 4);
  return true;
}

bool CVarDocument::SetCell(int32_t page, int32_t index, int32_t value) {
  uint8_t* cell = CellAt(m_page, page, index);
  if (!cell) return false;
  std::memcpy(cell, &value, 4);
  return true;
}

int32_t CVarDocument::GetCellCount(int32_t page) {
  IMemory* memory = m_page ? m_page->GetPageMemory(page) : nullptr;
  // Rounds down as CellAt does, so every index below the count passes its range check.
  return memory && memory->GetSize() > 0 ? memory->GetSize() / 4 : 0;
}

bool CVarDocument::GetGlobalValue(int32_t global, int32_t& value) {
  // A global's index is also its cell index in the global page; locals work the same way in the
  // current local page.
  return m_page && GetCell(m_page->GetGlobalPage(), global, value);
}

bool CVarDocument::SetGlobalValue(int32_t global, int32_t value) {
  return m_page && SetCell(m_page->GetGlobalPage(), global, value);
}

bool CVarDocument::GetCurrentLocalValue(int32_t variable, int32_t& value) {
  return m_page && GetCell(m_page->GetCurrentLocalPage(), variable, value);
}

bool CVarDocument::SetCurrentLocalValue(int32_t variable, int32_t value) {
  return m_page && SetCell(m_page->GetCurrentLocalPage(), variable, value);
}

int32_t CVarDocument::GetDelegateCount(int32_t delegatePage) {
  IMemory* memory = m_page ? m_page->GetPageMemory(delegatePage) : nullptr;
  // An entry takes three cells, 12 bytes: a page of 36 bytes holds 3 entries.
  return memory && memory->GetSize() > 0 ? memory->GetSize() / 12 : 0;
}

bool CVarDocument::GetDelegateObject(int32_t delegatePage, int32_t entry, int32_t& object) {
  if (entry < 0 || entry >= GetDelegateCount(delegatePage)) return false;
  // The object is the first cell of its entry, so entry 2 is read from cell 6.
  return GetCell(delegatePage, entry * 3, object);
}

/* ===== labels and program names ===== */

int32_t CVarDocument::CurrentFunction() {
  // The owner of a local page is its function's index, which the name view takes; -1 stands for no
  // page view.
  return m_page ? m_page->GetPageOwner(m_page->GetCurrentLocalPage()) : -1;
}

bool CVarDocument::GetGlobalLabel(int32_t global, std::string& text) {
  return m_zubFile && Label(m_zubFile->GetGlobalName(global), text);
}

bool CVarDocument::GetCurrentFuncName(std::string& text) {
  return m_zubFile && Label(m_zubFile->GetFunctionName(CurrentFunction()), text);
}

bool CVarDocument::GetCurrentLocalLabel(int32_t variable, std::string& text) {
  return m_zubFile && Label(m_zubFile->GetLocalName(CurrentFunction(), variable), text);
}

int32_t CVarDocument::GetFrameLocalCount(int32_t localPage) {
  if (!m_page || !m_zubFile) return 0;
  // The frame's page gives the function and the function gives the count. A negative answer
  // becomes 0, so callers can loop up to it directly.
  const int32_t count = m_zubFile->GetNumofLocal(m_page->GetPageOwner(localPage));
  return count > 0 ? count : 0;
}

bool CVarDocument::GetFrameLocalType(int32_t localPage, int32_t variable, int32_t& type) {
  if (!m_page || !m_zubFile) return false;
  const int32_t found = m_zubFile->GetLocalType(m_page->GetPageOwner(localPage), variable);
  // A negative type means there is none; the caller's type is then left unchanged.
  if (found < 0) return false;
  type = found;
  return true;
}

bool CVarDocument::GetFrameLocalLabel(int32_t localPage, int32_t variable, std::string& text) {
  return m_page && m_zubFile &&
         Label(m_zubFile->GetLocalName(m_page->GetPageOwner(localPage), variable), text);
}

int32_t CVarDocument::GetPageMemberCount(int32_t structPage) {
  if (!m_page || !m_zubFile) return 0;
  // Same path as for a frame, but through the page's struct index instead of its function.
  const int32_t count = m_zubFile->GetNumofMember(m_page->GetPageStruct(structPage));
  return count > 0 ? count : 0;
}

bool CVarDocument::GetPageMemberType(int32_t structPage, int32_t member, int32_t& type) {
  if (!m_page || !m_zubFile) return false;
  const int32_t found = m_zubFile->GetMemberType(m_page->GetPageStruct(structPage), member);
  if (found < 0) return false;
  type = found;
  return true;
}

bool CVarDocument::GetPageMemberLabel(int32_t structPage, int32_t member, std::string& text) {
  return m_page && m_zubFile &&
         Label(m_zubFile->GetMemberName(m_page->GetPageStruct(structPage), member), text);
}

bool CVarDocument::GetStructLabel(int32_t structIndex, std::string_view defaultText,
                                  std::string& text) {
  // Unlike the other labels, the text is set either way; the result only tells whether it is the
  // VM's own name.
  if (m_zubFile && Label(m_zubFile->GetStructName(structIndex), text)) return true;
  text = defaultText;
  return false;
}

}  // namespace dpvariable
