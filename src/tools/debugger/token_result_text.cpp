// The value tip's texts of debugger values: the description line and the value text with its
// struct and array layouts.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/debugger/token_result.h"

namespace dpanalysis {

namespace {

// Builds the text a value tip shows for a resolved value. GetDescription writes scope, type and
// name and asks GetValueText for the rest, which prints scalars itself and hands structs and
// arrays to the two layout functions. Those call GetValueText again for each child at depth + 1,
// so the recursion ends where depth passes limit and "{...}" stands in for the contents.
std::string ScopeWord(int32_t scope) {
  switch (scope) {
    case kScopeGlobal:
      return platform::Sys("ｸﾞﾛｰﾊﾞﾙ");
    case kScopeLocal:
      return platform::Sys("ﾛｰｶﾙ");
    case kScopeConst:
      return "const";
    case kScopeMember:
      return platform::Sys("ﾒﾝﾊﾞ");
    default:
      return std::string();
  }
}

bool IsShownArrayType(int32_t type) {
  return (type >= 14 && type <= 17) || (type >= 22 && type <= 25) || type == 50 || type == 52;
}

// A negative count gives no blanks; cast to size_t unclamped it would become a huge length and
// std::string would throw.
std::string Blanks(int count) { return std::string(size_t(std::max(count, 0)), ' '); }

}  // namespace

// With limit 1 and depth 0 the value and its direct children are laid out, while a struct or array
// at depth 2 shows as "{...}".
std::string CTokenResult::GetDescription() const {
  return ScopeWord(m_scope) + " " + ValueType().GetName() + " " + m_name + " = " +
         GetValueText(1, 0);
}

std::string CTokenResult::GetValueText(int limit, int depth) const {
  // Tested before the type, so an invalid value shows neither pointer prefix nor contents.
  if (!m_valid) return "?";
  std::string text;
  if (IsScalarReference())
    text = FormatString("Pointer(%d, %d) -> ", m_page, m_slot);
  else if ((m_type >= 20 && m_type <= 25) || m_type == 52 || m_type == 67)
    text = FormatString("Pointer(%d) -> ", m_page);
  switch (m_type) {
    case 2:
    case 10:
    case 18:
      return text + FormatString("%d", m_intValue);
    case 3:
    case 11:
    case 19:
      return text + FormatString("%f", double(m_floatValue));
    case 4:
    case 12:
    case 20:
      return text + "\"" + m_stringValue + "\"";
    case 5:
    case 13:
    case 21:
      return text + (depth > limit ? "{...}" : StructValueText(m_children, limit, depth));
    case 47:
    case 48:
    case 51:
      return text + (m_intValue != 0 ? "true" : "false");
    case 63:
    case 67:
      // Zero prints "[0]"; only a negative number prints the bare "[]".
      return text + (m_intValue < 0 ? std::string("[]") : FormatString("[%d]", m_intValue));
    default:
      if (IsShownArrayType(m_type))
        return text + (depth > limit ? "{...}" : ArrayValueText(m_children, limit, depth));
      return text + "?";
  }
}

// One line a member, "type name" padded to the widest of them, then " : " and the value.
std::string StructValueText(const std::vector<CTokenResult>& children, int limit, int depth) {
  if (children.empty()) return "{ }";
  std::vector<std::string> heads;
  size_t width = 0;
  for (const CTokenResult& child : children) {
    heads.push_back(child.ValueType().GetName() + " " + child.m_name);
    // The width must be known before the first line is written: heads of 5 and 8 bytes get 3 and 0
    // blanks before " : ".
    width = std::max(width, heads.back().size());
  }
  std::string text = "{\n";
  for (size_t i = 0; i < children.size(); ++i) {
    text += Blanks(4 * depth) + heads[i] + Blanks(int(width - heads[i].size())) + " : " +
            children[i].GetValueText(limit, depth + 1) + "\n";
  }
  // Members sit at 4 * depth and the brace one step further left: at depth 1, members at 4 and the
  // brace at 0.
  if (depth > 0) text += Blanks(4 * depth - 4);
  return text + "}";
}

// Ten elements a line, each followed by a comma and padded to the widest element text plus one.
std::string ArrayValueText(const std::vector<CTokenResult>& children, int limit, int depth) {
  if (children.empty()) return "{ }";
  std::vector<std::string> texts;
  size_t width = 0;
  for (const CTokenResult& child : children) {
    texts.push_back(child.GetValueText(limit, depth + 1));
    width = std::max(width, texts.back().size());
  }
  std::string text = "{\n" + Blanks(4 * depth + 4);
  for (size_t i = 0; i < texts.size(); ++i) {
    // With texts "5" and "120" the width is 3, so they get 3 and 1 blanks and both fill 5 columns.
    text += texts[i] + "," + Blanks(int(width - texts[i].size()) + 1);
    if (i % 10 == 9) text += "\n" + Blanks(4 * depth + 4);
  }
  return text + "\n" + Blanks(4 * depth) + "}";
}

}  // namespace dpanalysis
