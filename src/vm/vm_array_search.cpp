// Array instructions that search and order: A_FIND, A_SORT and A_SORT_MEM, with the script
// comparison functions they call through nested runs.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "vm/dorvy_vm.h"
#include "vm/vm_array_access.h"

namespace halm3vm {

namespace {

// Byte-wise order of two texts, bytes taken as unsigned.
int CompareTexts(const char* a, const char* b) { return std::strcmp(a, b); }

inline float CellFloat(int32_t cell) {
  float value;
  std::memcpy(&value, &cell, sizeof value);
  return value;
}

// The stable insertion sort without script code: while the earlier element must come after the
// candidate, it moves up by one. Nothing can change the array meanwhile.
template <typename MustFollow>
void InsertionSort(int32_t* cells, int32_t count, MustFollow mustFollow) {
  for (int32_t i = 1; i < count; ++i) {
    const int32_t candidate = cells[i];
    int32_t j = i - 1;
    while (j >= 0 && mustFollow(cells[j], candidate)) {
      cells[j + 1] = cells[j];
      --j;
    }
    cells[j + 1] = candidate;
  }
}

// The message of a failed comparison call, by element type.
const char* ComparisonFailure(int32_t type) {
  switch (type) {
    case VMT_INT:
      return "比較関数呼び出しに失敗しました(code 1)";
    case VMT_FLOAT:
      return "比較関数呼び出しに失敗しました(code 2)";
    case VMT_STRUCT:
      return "比較関数呼び出しに失敗しました(code 4)";
    default:
      return "比較関数呼び出しに失敗しました";
  }
}

// Asks fn(earlier, candidate) whether the earlier element must come after the candidate. String
// elements are handed over as new copies of their texts, so the function cannot change them.
bool SortComparison(CDorvyVM& vm, int32_t type, int32_t function, int32_t earlier,
                    int32_t candidate, bool& mustFollow) {
  CPageManager& pages = vm.Pages();
  int32_t result = 0;
  bool called = false;
  if (type == VMT_STRING) {
    const int32_t a = pages.DuplicateStringPage(earlier);
    const int32_t b = pages.DuplicateStringPage(candidate);
    if (a >= 0 && b >= 0) called = CallComparison(vm, function, a, b, result);
    if (a >= 0) pages.DeletePage(a);
    if (b >= 0) pages.DeletePage(b);
    if (a < 0 || b < 0) {
      return vm.ReportInstructionError("A_SORT",
                                       platform::Sys("文字列ページ【 %d 】の取得に失敗しました"),
                                       a < 0 ? earlier : candidate);
    }
  } else {
    called = CallComparison(vm, function, earlier, candidate, result);
  }
  if (!called) {
    if (vm.IsStopped()) return false;
    return vm.ReportInstructionError("A_SORT", "%s", platform::Sys(ComparisonFailure(type)));
  }
  mustFollow = result > 0;
  return true;
}

}  // namespace

/* ===== A_FIND ===== */

bool CDorvyVM::OpAFind() {
  const int32_t function = m_stack.Pop();
  const int32_t value = m_stack.Pop();
  const int32_t end = m_stack.Pop();
  const int32_t start = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_FIND", holder, slot);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  const int32_t type = ArrayElementKind(*page);
  const int32_t first = start > 0 ? start : 0;
  int32_t found = -1;
  switch (type) {
    case VMT_STRING: {
      const CPage* wanted = m_pages.GetPage(value);
      if (!wanted)
        return ReportInstructionError("A_FIND", "%s",
                                      platform::Sys("検索するページの取得に失敗しました"));
      const int32_t last = std::min(end, page->Numof());
      for (int32_t i = first; function == 0 && i < last; ++i) {
        const CPage* element = m_pages.GetPage(page->Cells()[i]);
        if (!element)
          return ReportInstructionError("A_FIND", "%s",
                                        platform::Sys("文字列ページの取得に失敗しました"));
        if (std::strcmp(element->Text(), wanted->Text()) == 0) {
          found = i;
          break;
        }
      }
      // The searched text is a temporary made for this search.
      if (!m_pages.DeletePage(value)) {
        return ReportVMError(
            "%s", platform::Sys(
                      "存在しない文字列ページを削除しようとしている：命令コード【 array.Find 】"));
      }
      break;
    }
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_BOOL:
    case VMT_STRUCT:
      for (int32_t i = first;; ++i) {
        // Re-read every round: a comparison function may have changed the array.
        page = hold.Get();
        if (i >= std::min(end, page->Numof())) break;
        const int32_t cell = page->Cells()[i];
        bool match = false;
        if (function != 0 || type == VMT_STRUCT) {
          int32_t result = 0;
          if (!CallComparison(*this, function, cell, value, result)) {
            if (m_stopped) return false;
            return ReportInstructionError("A_FIND", "%s",
                                          platform::Sys("検索関数の呼び出しに失敗しました"));
          }
          match = result != 0;
        } else if (type == VMT_FLOAT) {
          match = CellFloat(cell) == CellFloat(value);
        } else if (type == VMT_BOOL) {
          match = cell == int32_t(value != 0);
        } else {
          match = cell == value;
        }
        if (match) {
          found = i;
          break;
        }
      }
      break;
    default:
      return ReportInstructionError("A_FIND", platform::Sys("配列検索出来ない型【 %d 】です"),
                                    type);
  }
  return m_stack.Push(found) || ErrorStackGrowth();
}

/* ===== A_SORT ===== */

bool CDorvyVM::OpASort() {
  const int32_t function = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_SORT", holder, slot);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  const int32_t count = page->Numof();
  if (count < 2) return true;
  const int32_t type = ArrayElementKind(*page);
  if (type != VMT_INT && type != VMT_FLOAT && type != VMT_STRING && type != VMT_STRUCT)
    return ReportInstructionError("A_SORT", platform::Sys("配列ソート出来ない型【 %d 】です"),
                                  type);

  if (function == 0 && type != VMT_STRUCT) {
    if (type == VMT_INT) {
      InsertionSort(page->Cells(), count, [](int32_t a, int32_t b) { return a > b; });
      return true;
    }
    if (type == VMT_FLOAT) {
      InsertionSort(page->Cells(), count,
                    [](int32_t a, int32_t b) { return CellFloat(b) < CellFloat(a); });
      return true;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (!m_pages.GetPage(page->Cells()[i])) {
        return ReportInstructionError(
            "A_SORT", platform::Sys("文字列ページ【 %d 】の取得に失敗しました"), page->Cells()[i]);
      }
    }
    const CPageManager& pages = m_pages;
    InsertionSort(page->Cells(), count, [&pages](int32_t a, int32_t b) {
      return CompareTexts(pages.GetPage(a)->Text(), pages.GetPage(b)->Text()) > 0;
    });
    return true;
  }

  /*
   * With a script function the same insertion sort goes by neighbour swaps, so that the array
   * holds each of its elements exactly once whenever the function runs: whatever the function
   * does to the array (free it, resize it, replace its elements) leaves every page owned once.
   * The cells are read again after every call, and a change of size ends the sort.
   */
  for (int32_t i = 1; i < count; ++i) {
    for (int32_t j = i - 1; j >= 0; --j) {
      const int32_t earlier = page->Cells()[j];
      const int32_t candidate = page->Cells()[j + 1];
      bool mustFollow = false;
      if (!SortComparison(*this, type, function, earlier, candidate, mustFollow)) return false;
      page = hold.Get();
      if (!page->m_allocated || page->Numof() != count) return ReportArrayChanged(*this, "A_SORT");
      if (!mustFollow) break;
      std::swap(page->Cells()[j], page->Cells()[j + 1]);
    }
  }
  return true;
}

/* ===== A_SORT_MEM ===== */

bool CDorvyVM::OpASortMem() {
  const int32_t member = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_SORT_MEM", holder, slot);
  if (array < 0) return false;
  CPage* page = m_pages.GetPage(array);
  const int32_t type = ArrayElementKind(*page);
  if (type != VMT_STRUCT) {
    return ReportInstructionError(
        "A_SORT_MEM", platform::Sys("配列メンバソート出来ない型【 %d 】です"), page->ElementType());
  }
  const int32_t count = page->Numof();
  if (count < 2) return true;
  const CPage* firstElement = m_pages.GetPage(page->Cells()[0]);
  const StructRecord* record = firstElement ? firstElement->StructDefinition() : nullptr;
  if (!record) {
    return ReportInstructionError(
        "A_SORT_MEM", "%s", platform::Sys("配列メンバソートの構造体ページ取得に失敗しました"));
  }
  if (member < 0 || member >= int32_t(record->members.size())) {
    return ReportInstructionError("A_SORT_MEM", "%s",
                                  platform::Sys("配列メンバソートのメンバインデックスが不正です"));
  }
  const int32_t memberType = firstElement->SlotType(member);
  if (memberType != VMT_INT && memberType != VMT_FLOAT && memberType != VMT_STRING) {
    return ReportInstructionError(
        "A_SORT_MEM", platform::Sys("配列メンバソート出来ない型【 %d 】です"), memberType);
  }
  // Every element must be a struct page with the member, before anything moves.
  for (int32_t i = 0; i < count; ++i) {
    const CPage* element = m_pages.GetPage(page->Cells()[i]);
    if (!element || element->m_kind != VMPAGE_STRUCT || !element->ValidSlot(member)) {
      return ReportInstructionError(
          "A_SORT_MEM", "%s", platform::Sys("配列メンバソートの構造体ページ取得に失敗しました"));
    }
  }
  const CPageManager& pages = m_pages;
  const auto key = [&pages, member](int32_t element) {
    return pages.GetPage(element)->Cells()[member];
  };
  if (memberType == VMT_INT) {
    InsertionSort(page->Cells(), count, [&](int32_t a, int32_t b) { return key(a) > key(b); });
  } else if (memberType == VMT_FLOAT) {
    InsertionSort(page->Cells(), count,
                  [&](int32_t a, int32_t b) { return CellFloat(key(b)) < CellFloat(key(a)); });
  } else {
    const auto text = [&pages, &key](int32_t element) {
      const CPage* string = pages.GetPage(key(element));
      return string ? string->Text() : "";
    };
    InsertionSort(page->Cells(), count,
                  [&](int32_t a, int32_t b) { return CompareTexts(text(a), text(b)) > 0; });
  }
  return true;
}

}  // namespace halm3vm
