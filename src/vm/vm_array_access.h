// Steps the array, struct and delegate instructions share: finding the array a variable holds,
// keeping a page alive while script code runs inside an instruction, and calling a script
// comparison function.
#pragma once

#include <cstdint>

#include "vm/page_manager.h"

namespace halm3vm {

class CDorvyVM;

// Arrays have at most this many dimensions.
inline constexpr int32_t kMaxArrayDimensions = 4;

// How a (page, slot) variable failed to give an array page.
enum class ArrayFetch {
  Ok,
  NoPage,   // the variable's page does not exist
  NoSlot,   // the slot lies outside that page
  NoArray,  // the slot does not hold the number of an array page
};

// The array page the variable (page, slot) holds; array gets the slot's cell whatever the result.
ArrayFetch LocateArray(const CPageManager& pages, int32_t page, int32_t slot, int32_t& array);

// The element type an instruction works with: an allocated inner level answers its array type (its
// cells are sub-array pages), everything else the element type of its array type.
int32_t ArrayElementKind(const CPage& page);

// Where an instruction reports a variable that gives no array.
enum class ArrayReport {
  VMError,      // the VM error report, the text as it stands
  Instruction,  // under the instruction's name
};

// One instruction's wording for each way LocateArray fails. The UTF-8 texts are formats that may
// show the variable's page and slot through two %d.
struct ArrayFetchTexts {
  struct Text {
    ArrayReport via;
    const char* text;
  };
  Text noPage;
  Text noSlot;
  Text noArray;
};

// The array behind (page, slot); -1 after reporting the failure in the instruction's own words.
int32_t FetchArrayVariable(CDorvyVM& vm, const char* name, int32_t page, int32_t slot,
                           const ArrayFetchTexts& texts);

// The same for the instructions that report "ページの取得に失敗", "配列ページ番号の取得に失敗"
// and "配列ページの取得に失敗しました" under their name.
int32_t FetchArrayVariable(CDorvyVM& vm, const char* name, int32_t page, int32_t slot);

// Reports, under the instruction, that script code called from it changed the array's size;
// nothing more when that code has already stopped the script. False.
bool ReportArrayChanged(CDorvyVM& vm, const char* name);

// True when the page is a struct page of that struct.
bool IsStructPageOf(const CPageManager& pages, int32_t page, int32_t structNumber);

/*
 * One extra reference on a page for the span of an instruction. Constructors, destructors and
 * comparison functions are script code and may drop the last reference to the very page the
 * instruction works on; while held, the page object stays where it is (its cells may still move,
 * so they are re-read after every call into the script). Dropping the hold may release the page.
 */
class CPageHold {
 public:
  CPageHold(CPageManager& pages, int32_t number)
      : m_pages(pages), m_number(pages.AddRefPage(number) ? number : -1) {}
  ~CPageHold() {
    if (m_number != -1) m_pages.DeletePage(m_number);
  }
  CPageHold(const CPageHold&) = delete;
  CPageHold& operator=(const CPageHold&) = delete;

  CPage* Get() const { return m_pages.GetPage(m_number); }

 private:
  CPageManager& m_pages;
  int32_t m_number;
};

/*
 * Runs fn(first, second) through RunFunction and takes its one-cell result. Page arguments are
 * lent: where the callee's parameter owns its page (a string or struct taken by value), it gets a
 * reference of its own, which its frame drops when it returns; a reference parameter counts its
 * own. False when the function cannot be called or the script stopped inside it.
 */
bool CallComparison(CDorvyVM& vm, int32_t function, int32_t first, int32_t second, int32_t& result);

}  // namespace halm3vm
