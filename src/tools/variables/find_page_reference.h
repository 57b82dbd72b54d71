// Where the variable viewer's lists refer to a heap page, for showing a page another tool asks
// about.
#pragma once

#include <cstdint>

namespace dpvariable {

class CVarDocument;

// What FindPageReference found: the list and its row, and an item of that row's page.
struct PageReference {
  // 2 the current function (row: a variable), 3 a call-stack frame's locals, -1 the object a
  // frame's method runs on, 1 a global (row: its row in the shown list), 0 nowhere (row: the
  // page).
  int32_t code = 0;
  int32_t row = -1;
  int32_t item = -1;
};

// The first place, in this order, that holds the page: the current function's local page (row
// fallbackRow) or one of its variables; each frame's local page (item fallbackRow) or one of
// its variables; each frame's this object (item fallbackRow) or one of its members; the global
// page (the row of global fallbackRow) or a global in the shown list. Only cells of types that
// hold pages count.
PageReference FindPageReference(CVarDocument& document, int32_t page, int32_t fallbackRow);

// Types whose cell is a page number: strings, structs, arrays, references to arrays and
// structs, function-type arrays, bool arrays and delegates.
bool HoldsPageNumber(int32_t type);

}  // namespace dpvariable
