// The variable document's texts: type, value and page-summary texts, array, element, stack and
// delegate texts, and the column widths the views size themselves by.
#include <algorithm>
#include <bit>
#include <limits>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/common/function_name.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/token_result_read.h"
#include "tools/debugger/var_document.h"
#include "tools/kit/text_memory.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

namespace {

// The type names of the codes without a struct name; the struct-named codes (13, 17, 21, 25)
// are composed by the caller. The entry for 22 is the name the viewer has always shown.
const char* PlainTypeName(int32_t type) {
  // A null result tells TypeText that the code is either struct-named or unknown. GetArrayTypeText
  // assigns the result straight to a string, so the plain array codes it lists must each have a
  // name here.
  switch (type) {
    case 0:
      return "void";
    case 10:
      return "int";
    case 11:
      return "float";
    case 12:
      return "string";
    case 14:
      return "array@int";
    case 15:
      return "array@float";
    case 16:
      return "array@string";
    case 18:
      return "ref int";
    case 19:
      return "ref float";
    case 20:
      return "ref string";
    case 22:
      return "ref arra@int";
    case 23:
      return "ref array@float";
    case 24:
      return "ref array@string";
    case 27:
      return "functype";
    case 30:
      return "array@functype";
    case 31:
      return "ref functype";
    case 32:
      return "ref array@functype";
    case 47:
      return "bool";
    case 50:
      return "array@bool";
    case 51:
      return "ref bool";
    case 52:
      return "ref array@bool";
    case 63:
      return "delegate";
    case 67:
      return "ref delegate";
    default:
      return nullptr;
  }
}

// These are the array codes and their ref forms. TypeText reads the cell of such a value as a page
// number to get the dimensions, so a code belongs here only if its cell names an array page: 15
// does, 19 ("ref float") does not.
bool HasDimensionSuffix(int32_t type) {
  return (type >= 14 && type <= 17) || (type >= 22 && type <= 25) || type == 30 || type == 32 ||
         type == 50 || type == 52;
}

// "@n" for an array of n >= 2 dimensions, "@?" for a page that does not exist, else nothing.
std::string DimensionSuffix(IVMDebugPage* pages, int32_t page) {
  // The page reports one dimension less than the array has: 0 gives no suffix, 1 gives "@2", 2
  // gives "@3". A result of -1 marks a page that does not exist, and a null interface is treated
  // the same way.
  const int64_t subDims = pages ? pages->GetArrayDimension(page) : -1;
  if (subDims == -1) return "@?";
  if (subDims + 1 >= 2) return FormatString("@%lld", static_cast<long long>(subDims + 1));
  return {};
}

// In the panes' cells; a text too long to count stands at the largest width.
int Width(const std::string& text) {
  if (text.size() > size_t(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return dpanalysis::TextCells(text.data(), text.size());
}

// The widest text that read(row, text) gives over rows 0 to count - 1; rows without a text add
// nothing.
template <typename Read>
int Widest(int32_t count, Read read) {
  // Starting at 0 makes a zero or negative count give width 0.
  int widest = 0;
  std::string text;
  for (int32_t row = 0; row < count; ++row) {
    // The buffer is shared by the rows, so it is emptied first; a reader that returned true
    // without writing would otherwise be measured with the text of the row before.
    text.clear();
    if (read(row, text)) widest = std::max(widest, Width(text));
  }
  return widest;
}

}  // namespace

/* ===== type and value texts ===== */

std::string CVarDocument::StructName(int32_t structIndex) {
  // The fallback word keeps composed names readable, for example "ref struct" when no name can be
  // had.
  const char* name = m_zubFile ? m_zubFile->GetStructName(structIndex) : nullptr;
  return name ? name : "struct";
}

// For struct and array codes the cell is the number of the page that holds the value, and the name
// and dimensions are looked up there. For the other codes the cell plays no part. Type 15 with a
// page that reports dimension 1 gives "array@float" and then "@2", so "array@float@2".
std::string CVarDocument::TypeText(int32_t type, int32_t cell) {
  std::string text;
  if (const char* plain = PlainTypeName(type)) {
    text = plain;
  } else if (type == 13 || type == 21 || type == 25) {
    // 25 too names the struct of the value's own page, like 21, not its elements' struct.
    const int32_t structIndex = m_page ? m_page->GetPageStruct(cell) : -1;
    text = (type == 13 ? "" : type == 21 ? "ref " : "ref array@") + StructName(structIndex);
  } else if (type == 17) {
    // An array page is asked for its elements' struct here, not for the page's own struct as in
    // the branch above.
    text = "array@" + StructName(m_page ? m_page->GetArrayStruct(cell) : -1);
  } else {
    // Unknown codes land here, among them the -1 that the frame, member and global readers start
    // from. The return comes before the suffix, so no page is looked up for them.
    return "???";
  }
  if (HasDimensionSuffix(type)) text += DimensionSuffix(m_page, cell);
  return text;
}

// The type decides how the same 32 bits are read: as the number itself, as a float's bits, as a
// page number or as a function index. GetPageSummary relies on the page reading when it passes a
// string page's own number as the cell.
std::string CVarDocument::ValueText(int32_t type, int32_t cell) {
  switch (type) {
    case 10:
      return FormatString("%d", cell);
    case 11:
      // The cell holds the float's bit pattern, so it is reinterpreted and not converted: cell
      // 1065353216 is 0x3F800000 and shows as "1.00000".
      return FormatString("%.5f", double(std::bit_cast<float>(cell)));
    case 12: {
      std::string text;
      // Without a debug interface the text stays empty and the value shows as a pair of quotes.
      if (m_page) dpanalysis::ReadPageString(m_page->GetPageMemory(cell), text);
      return '"' + text + '"';
    }
    case 27: {
      if (cell == 0) return "NULL";
      const char* name = m_zubFile ? m_zubFile->GetFunctionName(cell) : nullptr;
      return std::string("&") + (name ? name : "???");
    }
    case 47:
      return cell != 0 ? "true" : "false";
    default:
      // Structs, arrays, refs, delegates and unknown codes show the raw cell, padded on the left
      // to seven characters: 42 gives "<     42>". A longer number is not cut.
      return FormatString("<%7d>", cell);
  }
}

bool CVarDocument::GetTypeText(int32_t type, int32_t cell, std::string& text) {
  text = TypeText(type, cell);
  return true;
}

bool CVarDocument::GetValueText(int32_t type, int32_t cell, std::string& text) {
  text = ValueText(type, cell);
  return true;
}

bool CVarDocument::GetPageSummary(int32_t page, std::string& text) {
  text.clear();
  // A null interface is folded into kind -1, so the cases below may use m_page without testing it
  // again.
  switch (m_page ? m_page->GetPageKind(page) : -1) {
    case 0:
      text = platform::Sys("ｸﾞﾛｰﾊﾞﾙﾍﾟｰｼﾞ");
      break;
    case 1: {
      const char* name =
          m_zubFile ? m_zubFile->GetFunctionName(m_page->GetPageOwner(page)) : nullptr;
      // The function's name comes through the page's owner; if none is found, a general word
      // stands in, without the brackets.
      text = name ? std::string(name) + "()" : platform::Sys("関数");
      break;
    }
    case 2:
      // The page number serves as the string cell, so the summary looks just like the value of a
      // string variable, quotes included.
      text = ValueText(12, page);
      break;
    case 3:
      // The result is ignored: if the array type is not one of those listed there, the text has
      // already been cleared and the summary is empty, but the row still counts as read.
      GetArrayTypeText(page, text);
      break;
    case 4: {
      const char* name =
          m_zubFile ? m_zubFile->GetStructName(m_page->GetPageStruct(page)) : nullptr;
      text = name ? name : platform::Sys("構造体");
      break;
    }
    case 5:
      text = "delegate";
      break;
    case -1:
      text = "(empty)";
      break;
    default:
      text = "???";
      break;
  }
  return true;
}

/* ===== arrays ===== */

bool CVarDocument::GetArrayTypeText(int32_t arrayPage, std::string& text) {
  text.clear();
  // The -1 for a null interface falls to the default case, which is why the struct case can use
  // m_page directly.
  const int32_t type = m_page ? m_page->GetArrayType(arrayPage) : -1;
  switch (type) {
    case 14:
    case 15:
    case 16:
    case 30:
    case 50:
      text = PlainTypeName(type);
      break;
    case 17:
      text = "array@" + StructName(m_page->GetArrayStruct(arrayPage));
      break;
    default:
      // Ref codes are refused here as well, though GetArrayElementType takes them. The text is
      // left empty.
      return false;
  }
  text += DimensionSuffix(m_page, arrayPage);
  return true;
}

// The element type follows from the array's code only at the innermost dimension. For a
// two-dimensional int array (code 14, reported dimension 1) each element is itself a page of type
// 14, so ValueText shows its number; in the inner page the dimension is 0 and the elements are
// ints, code 10.
bool CVarDocument::GetArrayElementType(int32_t arrayPage, int32_t& type) {
  if (!m_page) return false;
  const int32_t arrayType = m_page->GetArrayType(arrayPage);
  if (m_page->GetArrayDimension(arrayPage) != 0) {  // sub-array pages (or no page at all)
    type = arrayType;
    return true;
  }
  switch (arrayType) {
    case 14:
    case 22:
      type = 10;
      return true;
    case 15:
    case 23:
      type = 11;
      return true;
    case 16:
    case 24:
      type = 12;
      return true;
    case 17:
    case 25:
      type = 13;
      return true;
    case 30:
    case 32:
      type = 27;
      return true;
    case 50:
    case 52:
      type = 47;
      return true;
    default:
      return false;
  }
}

bool CVarDocument::GetArrayElementText(int32_t arrayPage, int32_t index, std::string& text) {
  int32_t type = 0, cell = 0;
  // Both reads must succeed. The type comes first, so an array with an unknown code never gets as
  // far as its cells.
  if (!GetArrayElementType(arrayPage, type) || !GetCell(arrayPage, index, cell)) return false;
  text = ValueText(type, cell);
  return true;
}

/* ===== frames and members ===== */

bool CVarDocument::GetCurrentLocalValueText(int32_t variable, std::string& text) {
  // The test must come first, because the argument already goes through m_page.
  return m_page && GetFrameLocalValueText(m_page->GetCurrentLocalPage(), variable, text);
}

bool CVarDocument::GetFrameLocalTypeText(int32_t localPage, int32_t variable, std::string& text) {
  int32_t type = -1, cell = -1;
  GetFrameLocalType(localPage, variable, type);
  GetCell(localPage, variable, cell);
  text = TypeText(type, cell);
  return true;
}

bool CVarDocument::GetFrameLocalValueText(int32_t localPage, int32_t variable, std::string& text) {
  int32_t type = -1, cell = 0;
  if (!GetCell(localPage, variable, cell)) return false;
  // The cell is known to be readable by now. If the type remains -1, ValueText falls back to the
  // raw number in angle brackets.
  GetFrameLocalType(localPage, variable, type);
  text = ValueText(type, cell);
  return true;
}

// It works like the frame version, with the struct page in place of the frame: the starting -1
// values stand in for what cannot be read, and the row always has a text.
bool CVarDocument::GetPageMemberTypeText(int32_t structPage, int32_t member, std::string& text) {
  int32_t type = -1, cell = -1;
  GetPageMemberType(structPage, member, type);
  GetCell(structPage, member, cell);
  text = TypeText(type, cell);
  return true;
}

bool CVarDocument::GetPageMemberValueText(int32_t structPage, int32_t member, std::string& text) {
  int32_t type = -1, cell = 0;
  // Here the cell is required, so a member that cannot be read adds nothing to
  // GetWidestMemberValue.
  if (!GetCell(structPage, member, cell)) return false;
  GetPageMemberType(structPage, member, type);
  text = ValueText(type, cell);
  return true;
}

/* ===== the function stack and delegates ===== */

bool CVarDocument::GetStackFuncName(int32_t entry, std::string& text) {
  if (!m_page || !m_zubFile) return false;
  const int64_t depth = dpanalysis::LocalPageDepth(m_page);
  // Entries count from the top of the stack down, while call pages count up: with depth 5, entry 0
  // asks for call page 3 and entry 1 for call page 2. The subtraction is done in 64 bits so that
  // it cannot wrap, and the range check keeps the cast below exact.
  const int64_t at = depth - entry - 2;
  if (at < std::numeric_limits<int32_t>::min() || at > std::numeric_limits<int32_t>::max())
    return false;
  const char* name =
      m_zubFile->GetFunctionName(m_page->GetPageOwner(m_page->GetCallPage(int32_t(at))));
  if (!name) return false;
  text = dptools::FormatFunctionName(name);
  return true;
}

bool CVarDocument::GetDelegateText(int32_t delegatePage, int32_t entry, std::string& text) {
  int32_t object = 0, function = 0, third = 0;
  if (!GetDelegateObject(delegatePage, entry, object) ||
      !GetCell(delegatePage, entry * 3 + 1, function) ||
      !GetCell(delegatePage, entry * 3 + 2, third))
    return false;
  const char* name = m_zubFile ? m_zubFile->GetFunctionName(function) : nullptr;
  text = FormatString("%6d <%s> (%d)", object, name ? name : "???", third);
  return true;
}

/* ===== column widths ===== */

int CVarDocument::GetWidestGlobalType(int32_t count) {
  // The value's read result is ignored because the type column has a text for each row, even where
  // the cell stays at -1.
  return Widest(count, [this](int32_t i, std::string& text) {
    int32_t cell = -1;
    GetGlobalValue(i, cell);
    return GetTypeText(m_zubFile ? m_zubFile->GetGlobalType(i) : -1, cell, text);
  });
}

int CVarDocument::GetWidestGlobalName(int32_t count) {
  return Widest(count, [this](int32_t i, std::string& text) { return GetGlobalLabel(i, text); });
}

int CVarDocument::GetWidestGlobalValue(int32_t count) {
  return Widest(count, [this](int32_t i, std::string& text) {
    // Unlike the type column, a global whose value cannot be read is passed over.
    int32_t cell = 0;
    return GetGlobalValue(i, cell) &&
           GetValueText(m_zubFile ? m_zubFile->GetGlobalType(i) : -1, cell, text);
  });
}

int CVarDocument::GetWidestPageSummary(int32_t count) {
  return Widest(count,
                [this](int32_t page, std::string& text) { return GetPageSummary(page, text); });
}

int CVarDocument::GetWidestCurrentLocalType(int32_t count) {
  // Without an interface the frame page goes down as -1. The type text getter never refuses, so
  // the rows still count for this width.
  return GetWidestFrameLocalType(m_page ? m_page->GetCurrentLocalPage() : -1, count);
}

int CVarDocument::GetWidestCurrentLocalName(int32_t count) {
  return GetWidestFrameLocalName(m_page ? m_page->GetCurrentLocalPage() : -1, count);
}

int CVarDocument::GetWidestCurrentLocalValue(int32_t count) {
  return GetWidestFrameLocalValue(m_page ? m_page->GetCurrentLocalPage() : -1, count);
}

int CVarDocument::GetWidestFrameLocalType(int32_t localPage, int32_t count) {
  // The rows are measured through the same getter that supplies the text, so the width follows any
  // change of format made there. Every call formats all rows anew.
  return Widest(count, [this, localPage](int32_t i, std::string& text) {
    return GetFrameLocalTypeText(localPage, i, text);
  });
}

int CVarDocument::GetWidestFrameLocalName(int32_t localPage, int32_t count) {
  return Widest(count, [this, localPage](int32_t i, std::string& text) {
    return GetFrameLocalLabel(localPage, i, text);
  });
}

int CVarDocument::GetWidestFrameLocalValue(int32_t localPage, int32_t count) {
  return Widest(count, [this, localPage](int32_t i, std::string& text) {
    return GetFrameLocalValueText(localPage, i, text);
  });
}

int CVarDocument::GetWidestMemberType(int32_t structPage, int32_t count) {
  return Widest(count, [this, structPage](int32_t i, std::string& text) {
    return GetPageMemberTypeText(structPage, i, text);
  });
}

int CVarDocument::GetWidestMemberName(int32_t structPage, int32_t count) {
  return Widest(count, [this, structPage](int32_t i, std::string& text) {
    return GetPageMemberLabel(structPage, i, text);
  });
}

int CVarDocument::GetWidestMemberValue(int32_t structPage, int32_t count) {
  return Widest(count, [this, structPage](int32_t i, std::string& text) {
    return GetPageMemberValueText(structPage, i, text);
  });
}

int CVarDocument::GetWidestArrayElement(int32_t arrayPage, int32_t count) {
  return Widest(count, [this, arrayPage](int32_t i, std::string& text) {
    return GetArrayElementText(arrayPage, i, text);
  });
}

int CVarDocument::GetArrayValueWidth(int32_t arrayPage) {
  // All cells of the page are measured, so the cost grows with the array's size.
  return GetWidestArrayElement(arrayPage, GetCellCount(arrayPage));
}

int CVarDocument::GetWidestStackFuncName(int32_t count) {
  return Widest(count, [this](int32_t i, std::string& text) { return GetStackFuncName(i, text); });
}

// The width depends on the struct alone, so it is cached by struct index and all pages of one
// struct share a single measurement.
int CVarDocument::GetPageMemberNameWidth(int32_t structPage) {
  // This 0 is not cached, so a later call can still measure once both interfaces are there.
  if (!m_page || !m_zubFile) return 0;
  const int32_t structIndex = m_page->GetPageStruct(structPage);
  if (auto cached = m_memberNameWidths.find(structIndex); cached != m_memberNameWidths.end())
    return cached->second;
  const int width = Widest(m_zubFile->GetNumofMember(structIndex),
                           [this, structIndex](int32_t i, std::string& text) {
                             const char* name = m_zubFile->GetMemberName(structIndex, i);
                             if (name) text = name;
                             return name != nullptr;
                           });
  // A stored width holds only as long as m_zubFile gives the same member names for this index.
  m_memberNameWidths[structIndex] = width;
  return width;
}

}  // namespace dpvariable
