// Finding where a heap page is referred to.
#include "tools/variables/find_page_reference.h"

#include <algorithm>

#include "tools/debugger/debug_vm.h"
#include "tools/debugger/var_document.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

namespace {

// The first variable of the local page whose page-number cell is the page; -1 when none.
int32_t FindInLocals(CVarDocument& document, int32_t localPage, int32_t page) {
  IVMDebugPage* pages = document.PageView();
  IVMDebugZubFile* names = document.NameView();
  const int32_t function = pages->GetPageOwner(localPage);
  const int32_t count = names->GetNumofLocal(function);
  for (int32_t j = 0; j < count; ++j) {
    int32_t cell = 0;
    if (HoldsPageNumber(names->GetLocalType(function, j)) && document.GetCell(localPage, j, cell) &&
        cell == page)
      return j;
  }
  return -1;
}

// The same over the members of a struct page.
int32_t FindInMembers(CVarDocument& document, int32_t structPage, int32_t page) {
  IVMDebugPage* pages = document.PageView();
  IVMDebugZubFile* names = document.NameView();
  const int32_t structIndex = pages->GetPageStruct(structPage);
  const int32_t count = names->GetNumofMember(structIndex);
  for (int32_t j = 0; j < count; ++j) {
    int32_t cell = 0;
    if (HoldsPageNumber(names->GetMemberType(structIndex, j)) &&
        document.GetCell(structPage, j, cell) && cell == page)
      return j;
  }
  return -1;
}

}  // namespace

bool HoldsPageNumber(int32_t type) {
  return (type >= 12 && type <= 17) || (type >= 22 && type <= 25) || type == 30 || type == 32 ||
         type == 50 || type == 52 || type == 63;
}

PageReference FindPageReference(CVarDocument& document, int32_t page, int32_t fallbackRow) {
  IVMDebugPage* pages = document.PageView();
  IVMDebugZubFile* names = document.NameView();
  // No page (-1) is what every empty cell holds: it is referred to nowhere.
  if (!pages || !names || page < 0) return {0, page, -1};

  const int32_t current = pages->GetCurrentLocalPage();
  if (page == current) return {2, fallbackRow, -1};
  if (const int32_t j = FindInLocals(document, current, page); j >= 0) return {2, j, -1};

  // Frames in the call-stack list's row order: the outermost call below the entry first.
  const int32_t depth = dpanalysis::LocalPageDepth(pages);
  for (int32_t k = 0; k < depth - 1; ++k) {
    const int32_t local = pages->GetCallPage(depth - k - 2);
    if (page == local) return {3, k, fallbackRow};
    if (const int32_t j = FindInLocals(document, local, page); j >= 0) return {3, k, j};
  }
  for (int32_t k = 0; k < depth - 1; ++k) {
    const int32_t object = pages->GetMethodThis(pages->GetCallPage(depth - k - 2));
    if (object < 0 || pages->GetPageKind(object) == -1) continue;
    if (page == object) return {-1, k, fallbackRow};
    if (const int32_t j = FindInMembers(document, object, page); j >= 0) return {-1, k, j};
  }

  const std::vector<int32_t>& shown = document.m_shownList;
  if (page == pages->GetGlobalPage()) {
    const auto at = std::find(shown.begin(), shown.end(), fallbackRow);
    if (at != shown.end()) return {1, int32_t(at - shown.begin()), -1};
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    int32_t cell = 0;
    if (HoldsPageNumber(names->GetGlobalType(shown[k])) &&
        document.GetGlobalValue(shown[k], cell) && cell == page)
      return {1, int32_t(k), -1};
  }
  return {0, page, -1};
}

}  // namespace dpvariable
