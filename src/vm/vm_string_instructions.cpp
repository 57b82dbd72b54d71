// String instructions: creating, reading, changing, comparing and converting string pages, all
// double-byte aware (a byte from 0x81 to 0xFE starts a two-byte character).
#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/text_util.h"
#include "vm/dorvy_vm.h"
#include "vm/smod_format.h"

namespace halm3vm {

namespace {

// FTOS never asks printf for more decimals than this; its text is at most 255 bytes.
constexpr int kMaxFloatDigits = 99;
constexpr size_t kMaxFloatText = 255;

// Operand kinds of S_MOD (the compiler's numbers, not type codes).
enum SModKind : int32_t {
  SMOD_INT = 2,
  SMOD_FLOAT = 3,
  SMOD_STRING = 4,
  SMOD_BOOL = 48,
};

// The "?" keeps the result non-null for an opcode without an entry, because callers hand it on as
// the instruction name for their error reports.
const char* NameOf(int opcode) {
  const OpcodeInfo* info = GetOpcodeInfo(opcode);
  return info ? info->name : "?";
}

// Bytes of the character at p: 2 for a lead byte followed by something other than the NUL.
inline size_t CharBytes(const char* p) { return IsLeadByte(p[0]) && p[1] != 0 ? 2 : 1; }

// The full-width digits "０" to "９" become ASCII digits; everything else is copied.
std::string NarrowDigits(const std::string& text) {
  // Converted on the first call and kept for later ones. The digit test below needs this to be two
  // bytes long; with any other length the text is copied unchanged.
  static const std::string s_zero = platform::Sys("０");
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t bytes = CharBytes(text.c_str() + i);
    if (bytes == 2 && s_zero.size() == 2 && text[i] == s_zero[0]) {
      // The distance of the second byte from that of the full-width zero is the digit's value, so
      // a second byte three higher gives '3'. Both are cast to unsigned first, since a plain char
      // above 0x7F may be negative.
      const int digit =
          static_cast<unsigned char>(text[i + 1]) - static_cast<unsigned char>(s_zero[1]);
      if (digit >= 0 && digit <= 9) {
        out += char('0' + digit);
        i += 2;
        continue;
      }
    }
    // Copying whole characters keeps the walk aligned, so a second byte is not mistaken for the
    // start of another character.
    out.append(text, i, bytes);
    i += bytes;
  }
  return out;
}

// An optionally signed decimal after optional white space, up to the first other character; no
// digits give 0, and values past the int range stop at its ends.
int32_t ParseInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // At most one sign is taken: "-5" gives -5, while "+-5" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap is 2147483648, one past INT32_MAX, so that "-2147483648" still comes out exactly.
    // Applying it after each digit keeps the next multiplication by ten far inside 64 bits,
    // however long the run of digits.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

}  // namespace

/* ===== shared steps ===== */

bool CDorvyVM::PopString(std::string& out, const char* name) {
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page) return ReportInstructionError(name, platform::Sys("関数ページの取得に失敗%d"), number);
  // The text is copied out before the page is deleted, because the page's storage may go with its
  // last reference. The caller's string then no longer depends on the page.
  out.assign(page->Text());
  if (!m_pages.DeletePage(number)) {
    return ReportInstructionError(name, "%s",
                                  platform::Sys("存在しない文字列ページを削除しようとしている"));
  }
  return true;
}

// Makes a page holding the text and leaves its number on the stack. A failed page creation is not
// reported here, so callers add the message that names their instruction.
bool CDorvyVM::PushNewString(std::string_view text) {
  const int32_t number = m_pages.NewStringPageFrom(text);
  if (number < 0) return false;
  if (!m_stack.Push(number)) {
    // With the push failed, nothing holds the new number, so the page has to be deleted here or it
    // would stay allocated.
    m_pages.DeletePage(number);
    return ErrorStackGrowth();
  }
  return true;
}

/* ===== making, copying and joining ===== */

bool CDorvyVM::OpSPush(int32_t index) {
  const char* text = m_program.GetString(index);
  // The null test must come before PushNewString, whose string_view parameter cannot be built from
  // a null pointer.
  if (!text)
    return ReportVMError(platform::Sys("存在しない文字列データ%d：命令コード【 S_PUSH 】"), index);
  if (!PushNewString(text))
    return ReportVMError("%s", platform::Sys("文字列ページの生成に失敗：命令コード【 S_PUSH 】"));
  return true;
}

bool CDorvyVM::OpSPop() {
  const int32_t number = m_stack.Pop();
  // The string lookup runs before the delete, so a number it does not accept is refused without a
  // reference being dropped.
  if (!m_pages.GetStringPage(number) || !m_pages.DeletePage(number)) {
    return ReportVMError(
        "%s", platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 S_POP 】"));
  }
  return true;
}

// The left operand's page becomes the result: the joined text is stored in it and its number goes
// back on the stack, while the right operand's page is released. With "ab" below "cd", the left
// page ends up holding "abcd".
bool CDorvyVM::OpSAdd() {
  const int32_t right = m_stack.Pop();
  const int32_t left = m_stack.Pop();
  CPage* leftPage = m_pages.GetStringPage(left);
  if (!leftPage)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗１：命令コード【 S_ADD 】"));
  const CPage* rightPage = m_pages.GetStringPage(right);
  if (!rightPage)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗２：命令コード【 S_ADD 】"));
  // The join is built in a scratch string because SetString changes the left page, whose own text
  // is part of the input.
  m_textA.assign(leftPage->Text());
  m_textA += rightPage->Text();
  if (!leftPage->SetString(m_textA))
    return ReportVMError("%s", platform::Sys("代入エラー：命令コード【 S_ADD 】"));
  if (!m_pages.DeletePage(right)) {
    return ReportVMError(
        "%s", platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 S_ADD 】"));
  }
  m_stack.Push(left);  // into the cell just popped: no growth
  return true;
}

// Copies the text into the destination's page, which keeps its number, so whatever refers to that
// page sees the new text. The source is pushed back as the value of the assignment and still has
// to be released by a later instruction.
bool CDorvyVM::OpSAssign() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  const CPage* sourcePage = m_pages.GetStringPage(source);
  if (!sourcePage)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗２：命令コード【  S_ASSIGN 】"));
  CPage* destinationPage = m_pages.GetStringPage(destination);
  if (!destinationPage) {
    return ReportVMError(platform::Sys("ページの取得に失敗１:%d：命令コード【  S_ASSIGN 】"),
                         destination);
  }
  if (!destinationPage->CopyString(*sourcePage))
    return ReportInstructionError("S_ASSIGN", "%s", platform::Sys("copyStringに失敗しました"));
  m_stack.Push(source);
  return true;
}

// Reads a string variable, given as a holding page and a slot, and pushes a duplicate of its
// string. Instructions such as S_ADD change or release their operands, and the duplicate keeps
// that from reaching the variable's own page.
bool CDorvyVM::OpSRef() {
  const int32_t slot = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetPage(number);
  if (!page) {
    return ReportVMError(platform::Sys("関数ページの取得に失敗１　%d：命令コード【 S_REF 】"),
                         number);
  }
  // The slot must pass this test before Cells() is indexed with it.
  if (!page->ValidSlot(slot)) {
    return ReportInstructionError(
        "S_REF", platform::Sys("string配列範囲外エラー\nPage = %d, Index = %d"), number, slot);
  }
  const int32_t string = page->Cells()[slot];
  if (!m_pages.IsLive(string)) {
    return ReportVMError(platform::Sys("関数ページの取得に失敗２　%d：命令コード【 S_REF 】"),
                         string);
  }
  const int32_t copy = m_pages.DuplicateStringPage(string);
  if (copy < 0)
    return ReportVMError("%s", platform::Sys("文字列ページの生成に失敗：命令コード【 S_REF 】"));
  // Two cells were popped and one is pushed, so this needs no new stack space and its result is
  // not tested.
  m_stack.Push(copy);
  return true;
}

// Appends to the destination in place, then pushes a duplicate of the joined text as the value of
// the expression. With "ab" in the destination and "c" as the source, the destination becomes
// "abc", a separate "abc" is pushed, and the source page is released.
bool CDorvyVM::OpSPlusA2() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  const CPage* sourcePage = m_pages.GetStringPage(source);
  if (!sourcePage)
    return ReportInstructionError("S_PLUSA2", platform::Sys("関数ページの取得に失敗%d"), source);
  CPage* destinationPage = m_pages.GetStringPage(destination);
  if (!destinationPage) {
    return ReportInstructionError("S_PLUSA2", platform::Sys("ページ【 %s 】の取得に失敗しました"),
                                  std::to_string(destination).c_str());
  }
  if (!destinationPage->AppendString(*sourcePage))
    return ReportInstructionError("S_PLUSA2", "%s", platform::Sys("copyStringに失敗しました"));
  // Duplicated only after the append, so that the copy holds the joined text.
  const int32_t copy = m_pages.DuplicateStringPage(destination);
  if (copy < 0) {
    return ReportInstructionError("S_PLUSA2", "%s",
                                  platform::Sys("一時文字列オブジェクトの生成に失敗しました"));
  }
  if (!m_pages.DeletePage(source)) {
    // The copy's number is not on the stack yet, so it is released here before the failure is
    // reported.
    m_pages.DeletePage(copy);
    return ReportInstructionError("S_PLUSA2", "%s",
                                  platform::Sys("存在しない文字列ページを削除しようとしている"));
  }
  m_stack.Push(copy);
  return true;
}

/* ===== comparing and measuring ===== */

bool CDorvyVM::OpSEquality(int opcode) {
  const char* name = NameOf(opcode);
  const int32_t right = m_stack.Pop();
  const int32_t left = m_stack.Pop();
  const CPage* leftPage = m_pages.GetStringPage(left);
  if (!leftPage)
    return ReportInstructionError(name, platform::Sys("関数ページの取得に失敗%d"), left);
  const CPage* rightPage = m_pages.GetStringPage(right);
  if (!rightPage)
    return ReportInstructionError(name, platform::Sys("関数ページの取得に失敗%d"), right);
  // The comparison reads both pages, so it has to come before either of them is deleted.
  const bool differ = leftPage->DiffersFrom(*rightPage);
  if (!m_pages.DeletePage(left) || !m_pages.DeletePage(right)) {
    return ReportInstructionError(name, "%s",
                                  platform::Sys("存在しない文字列ページを削除しようとしている"));
  }
  // Only S_NE pushes the difference itself; any other opcode sent here is answered as equality.
  m_stack.Push(opcode == int(Opcode::S_NE) ? differ : !differ);
  return true;
}

bool CDorvyVM::OpSOrder(int opcode) {
  const char* name = NameOf(opcode);
  // The right operand is on top and goes to m_textB, so the comparison below reads left against
  // right. Left "abc" and right "abd" give a negative order, which makes S_LT true; a prefix such
  // as "ab" also sorts before "abc".
  if (!PopString(m_textB, name) || !PopString(m_textA, name)) return false;
  // Unsigned byte order, as a plain C-library comparison.
  const int order = m_textA.compare(m_textB);
  bool result = false;
  switch (Opcode(opcode)) {
    case Opcode::S_LT:
      result = order < 0;
      break;
    case Opcode::S_GT:
      result = order > 0;
      break;
    case Opcode::S_LTE:
      result = order <= 0;
      break;
    default:
      result = order >= 0;
      break;
  }
  m_stack.Push(result);
  return true;
}

// Measures a string where it lies, reached through a holding page and a slot. The variable keeps
// its string, so nothing is released here, unlike in OpSLength2.
bool CDorvyVM::OpSLength(int opcode) {
  const char* name = NameOf(opcode);
  const int32_t slot = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetPage(number);
  if (!page || !page->ValidSlot(slot)) {
    return ReportInstructionError(
        name, platform::Sys("文字列ページ番号の取得に失敗しました\nPage = %d, Index = %d"), number,
        slot);
  }
  const int32_t string = page->Cells()[slot];
  const CPage* text = m_pages.GetStringPage(string);
  if (!text)
    return ReportInstructionError(name, platform::Sys("文字列ページ[%d]の取得に失敗しました"),
                                  string);
  m_stack.Push(opcode == int(Opcode::S_LENGTH) ? text->Length() : text->ByteLength());
  return true;
}

// Takes the string page itself from the stack, so this instruction has to release it after
// measuring.
bool CDorvyVM::OpSLength2(int opcode) {
  const char* name = NameOf(opcode);
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page)
    return ReportInstructionError(name, platform::Sys("文字列ページ[%d]の取得に失敗しました"),
                                  number);
  const int32_t result = opcode == int(Opcode::S_LENGTH2) ? page->Length() : page->ByteLength();
  if (!m_pages.DeletePage(number)) {
    return ReportVMError(
        platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 %s 】"), name);
  }
  m_stack.Push(result);
  return true;
}

bool CDorvyVM::OpSEmpty() {
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page)
    return ReportInstructionError("S_EMPTY", platform::Sys("関数ページの取得に失敗%d"), number);
  // A page without storage is not counted as empty.
  const bool empty = page->m_memory.m_size > 0 && page->m_memory.m_buffer[0] == 0;
  if (!m_pages.DeletePage(number)) {
    return ReportInstructionError("S_EMPTY", "%s",
                                  platform::Sys("存在しない文字列ページを削除しようとしている"));
  }
  m_stack.Push(empty);
  return true;
}

// Pushes the position in characters, not bytes, or -1 when there is no match. In a two-byte
// character followed by "ab", the part "b" is found at 2 although its byte offset is 3. An empty
// part matches at 0, except in an empty text, where the loop does not run and -1 remains.
bool CDorvyVM::OpSFind() {
  if (!PopString(m_textB, "S_FIND") || !PopString(m_textA, "S_FIND")) return false;
  const std::string& text = m_textA;
  const std::string& part = m_textB;
  int32_t result = -1;
  int32_t index = 0;
  // Matches begin only at character starts, so a second byte is never found on its own.
  for (size_t pos = 0; pos < text.size(); pos += CharBytes(text.c_str() + pos), ++index) {
    if (text.compare(pos, part.size(), part) == 0) {
      result = index;
      break;
    }
  }
  m_stack.Push(result);
  return true;
}

// Cuts out a run of characters, with start and length both counted in characters. For "abcde" with
// start 1 and length 3, the end index is 4, begin becomes 1, stop becomes 4 and the result is
// "bcd".
bool CDorvyVM::OpSGetPart() {
  const int32_t length = m_stack.Pop();
  int32_t start = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page)
    return ReportInstructionError("S_GETPART", platform::Sys("関数ページの取得に失敗%d"), number);
  // Only the start moves, the length is not shortened: start -2 with length 3 gives the first
  // three characters.
  if (start < 0) start = 0;
  // Added in 64 bits, since a large length used to mean "the rest" would overflow an int32_t.
  const int64_t end = int64_t(start) + length;
  // The walk meets the end index before the start index when the end lies between 0 and start.
  const char* text = page->Text();
  size_t begin = SIZE_MAX;
  size_t stop = SIZE_MAX;
  size_t pos = 0;
  for (int64_t index = 0; text[pos]; pos += CharBytes(text + pos), ++index) {
    // Testing the end before the start makes length 0 come out empty, as the loop stops with begin
    // still unset. A negative end is not met at all: start 1 with length -3 gives everything from
    // index 1, whereas length -1 puts the end at 0 and gives an empty string.
    if (index == end) {
      stop = pos;
      break;
    }
    if (index == start) begin = pos;
  }
  // The end index was not met, so the walk ran to the NUL and the part reaches the end of the
  // text.
  if (stop == SIZE_MAX) stop = pos + std::strlen(text + pos);
  // An unset begin means that the start lies past the text or that the end was met first; both
  // give an empty string.
  if (begin == SIZE_MAX || stop < begin) {
    m_textA.clear();
  } else {
    m_textA.assign(text + begin, stop - begin);
  }
  const int32_t result = m_pages.NewStringPageFrom(m_textA);
  if (result < 0)
    return ReportInstructionError("S_GETPART", "%s", platform::Sys("文字列ページの生成に失敗"));
  if (!m_pages.DeletePage(number)) {
    // The result has not been pushed yet, so it is released here.
    m_pages.DeletePage(result);
    return ReportInstructionError("S_GETPART", "%s",
                                  platform::Sys("存在しない文字列ページを削除しようとしている"));
  }
  m_stack.Push(result);
  return true;
}

/* ===== characters ===== */

bool CDorvyVM::OpSPushBack2() {
  const int32_t code = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = m_pages.GetStringPage(number);
  if (!page) {
    return ReportInstructionError(
        "S_PUSHBACK2", platform::Sys("文字列ページの取得に失敗しました\nPage = %d"), number);
  }
  // The low byte of the code is the first byte of the character: code 0xA082 appends 0x82 and then
  // 0xA0. Bits above the low sixteen are dropped.
  const char bytes[2] = {char(code & 0xFF), char((code >> 8) & 0xFF)};
  if (!page->AppendBytes(std::string_view(bytes, code > 255 ? 2 : 1)))
    return ReportInstructionError("S_PUSHBACK2", "%s",
                                  platform::Sys("文字列データ設定に失敗しました"));
  return true;
}

bool CDorvyVM::OpSPopBack2() {
  const int32_t number = m_stack.Pop();
  CPage* page = m_pages.GetStringPage(number);
  if (!page) {
    return ReportInstructionError(
        "S_POPBACK2", platform::Sys("文字列ページの取得に失敗しました\nPage = %d"), number);
  }
  const char* text = page->Text();
  size_t last = 0;
  size_t pos = 0;
  // The walk has to start at the front, because a byte at the end does not show by itself whether
  // it is the second half of a character. For "a" and a two-byte character, last ends at 1 and
  // only "a" is kept; an empty text leaves it at 0.
  while (text[pos]) {
    last = pos;
    pos += CharBytes(text + pos);
  }
  // SetString gets a copy, since the text to keep lies in the very page being changed.
  m_textA.assign(text, last);
  if (!page->SetString(m_textA))
    return ReportInstructionError("S_POPBACK2", "%s",
                                  platform::Sys("文字列データ設定に失敗しました"));
  return true;
}

bool CDorvyVM::OpSErase2() {
  m_stack.Drop(1);  // ignored
  const int32_t index = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = m_pages.GetStringPage(number);
  if (!page) {
    return ReportInstructionError(
        "S_ERASE2", platform::Sys("文字列ページの取得に失敗しました\nPage = %d"), number);
  }
  // The page is edited in place and not released, and the instruction pushes nothing.
  page->EraseChar(index);
  return true;
}

bool CDorvyVM::OpCRef() {
  const int32_t index = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page) return ReportVMError("%s", platform::Sys("ページエラー：命令コード【 C_REF 】"));
  // The character's code replaces the page and index on the stack; the string itself stays as it
  // is and is not released.
  m_stack.Push(page->GetChar(index));
  return true;
}

bool CDorvyVM::OpCAssign() {
  const int32_t code = m_stack.Pop();
  const int32_t index = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = m_pages.GetStringPage(number);
  if (!page) return ReportVMError("%s", platform::Sys("ページエラー：命令コード【 C_ASSIGN 】"));
  // A negative index is taken as unsigned: past the end, nothing changes.
  if (!page->SetChar(code, index))
    return ReportInstructionError("C_ASSIGN", "%s", platform::Sys("copyStringに失敗しました"));
  // The code goes back on the stack as the value of the assignment.
  m_stack.Push(code);
  return true;
}

/* ===== conversions ===== */

bool CDorvyVM::OpStoi() {
  if (!PopString(m_textA, "STOI")) return false;
  // Narrowing comes first so that full-width digits are parsed as well. Only digits are narrowed,
  // so a full-width sign or space ends the parse at once and gives 0.
  m_stack.Push(ParseInt(NarrowDigits(m_textA)));
  return true;
}

bool CDorvyVM::OpIString() {
  char buffer[16];
  const int32_t value = m_stack.Pop();
  // The longest value, "-2147483648", takes 11 bytes, so the buffer always suffices. to_chars
  // writes no NUL, hence the length is taken from the returned pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (!PushNewString(std::string_view(buffer, size_t(result.ptr - buffer))))
    return ReportVMError("%s", platform::Sys("文字列ページの作成に失敗：命令コード【 I_STRING 】"));
  return true;
}

bool CDorvyVM::OpFtos() {
  const int32_t digits = m_stack.Pop();
  // A cell carries a float as its bit pattern, so the bits are reinterpreted, not converted: a
  // cell of 0x3F800000 is 1.0.
  const float value = std::bit_cast<float>(m_stack.Pop());
  // A negative count gives the default six decimals; the count is capped and the text bounded,
  // whatever the script passes.
  char buffer[kMaxFloatText + 1];
  int written = 0;
  if (digits < 0) {
    written = std::snprintf(buffer, sizeof buffer, "%f", double(value));
  } else {
    written = std::snprintf(buffer, sizeof buffer, "%.*f", std::min(digits, kMaxFloatDigits),
                            double(value));
  }
  // snprintf returns the length the full text would have had, which may exceed what was stored,
  // and a negative number on failure. The failure becomes an empty string.
  const size_t length = written < 0 ? 0 : std::min(size_t(written), kMaxFloatText);
  if (!PushNewString(std::string_view(buffer, length)))
    return ReportInstructionError("FTOS", "%s", platform::Sys("文字列ページの作成に失敗"));
  return true;
}

// The kind on top says how to read the value cell beneath it, and below that lies the string page
// handed to the formatter. The result is built in m_textC, apart from the inputs in m_textA and
// m_textB.
bool CDorvyVM::OpSMod() {
  const int32_t kind = m_stack.Pop();
  bool formatted = false;
  const char* failure = nullptr;
  switch (kind) {
    case SMOD_INT:
    // A bool is formatted exactly like an int; only the failure message differs.
    case SMOD_BOOL: {
      const int32_t value = m_stack.Pop();
      if (!PopString(m_textA, "S_MOD")) return false;
      formatted = SModFormatInt(value, m_textA, m_textC);
      failure = kind == SMOD_INT ? "int値の出力変換演算に失敗しました"
                                 : "bool値の出力変換演算に失敗しました";
      break;
    }
    case SMOD_FLOAT: {
      const float value = std::bit_cast<float>(m_stack.Pop());
      if (!PopString(m_textA, "S_MOD")) return false;
      formatted = SModFormatFloat(value, m_textA, m_textC);
      failure = "float値の出力変換演算に失敗しました";
      break;
    }
    case SMOD_STRING:
      // Here the value is itself a string page, so two pages are popped, the value first.
      if (!PopString(m_textB, "S_MOD") || !PopString(m_textA, "S_MOD")) return false;
      formatted = SModFormatString(m_textB, m_textA, m_textC);
      failure = "文字列の出力変換演算に失敗しました";
      break;
    default:
      return ReportInstructionError("S_MOD", "%s", platform::Sys("未対応の型が現れました"));
  }
  // Every case that reaches this point has set failure, so the message is not null.
  if (!formatted) return ReportInstructionError("S_MOD", "%s", platform::Sys(failure));
  if (!PushNewString(m_textC))
    return ReportInstructionError("S_MOD", "%s", platform::Sys("文字列ページの作成に失敗"));
  return true;
}

}  // namespace halm3vm
