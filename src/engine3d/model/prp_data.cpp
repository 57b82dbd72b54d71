/*
 * Parses property text into three flat stores: define records, values and one string with all
 * names and texts, tied together by offsets and counts. Parse reads an identifier and "=", then
 * ParseValueList and ParseValue append the values, and Store appends the texts. Define turns a
 * record back into views on demand, so a new Parse invalidates views handed out earlier.
 */
#include "engine3d/model/prp_data.h"

#include <cstdint>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/token_file.h"
#include "platform/codepage.h"

namespace murlengine {

// The index is not checked and must be below the number of defines.
CPRPDefine CPRPData::Define(size_t i) const {
  const Record& r = m_defines[i];
  const std::string_view texts(m_texts);
  return CPRPDefine{texts.substr(r.nameStart, r.nameLength),
                    std::span<const CPRPValue>(m_values).subspan(r.firstValue, r.valueCount),
                    texts};
}

// The size before appending is the offset of the new text: with 4 characters stored, the next text
// starts at 4. Offsets stay valid when the string grows and moves, which pointers would not.
uint32_t CPRPData::Store(const std::string& text) {
  const auto start = uint32_t(m_texts.size());
  m_texts += text;
  return start;
}

bool CPRPData::Parse(const void* text, size_t length) {
  m_defines.clear();
  m_values.clear();
  m_texts.clear();
  // Offsets into the store are 32-bit; no game text comes near that.
  if (length >= UINT32_MAX)
    return ReportError("%s", platform::Sys("PRP識別子の取得に失敗しました"));
  // A define takes at least three bytes ("a=1"), a value two ("1,") but for the last of a text,
  // and the texts kept are parts of the text. Pages of the reservation never used are never
  // touched.
  m_defines.reserve(length / 3 + 1);
  m_values.reserve(length / 2 + 1);
  m_texts.reserve(length);
  CTokenFile tokens(text, length);
  std::string token;
  TokenKind kind;
  for (;;) {
    if (!tokens.NextToken(token, kind)) {
      // The only successful exit: the text may end between defines but not inside one.
      if (kind == TokenKind::End) return true;
      return ReportError("%s", platform::Sys("PRP識別子の取得に失敗しました"));
    }
    if (kind != TokenKind::Identifier) {
      return ReportError(platform::Sys("PRP識別子として取り扱えない文字列が現れました\n【 %s 】"),
                         token.c_str());
    }
    // Taken before the name is stored, so that undoing a failed define removes its name as well.
    const size_t textsBefore = m_texts.size();
    Record define{Store(token), uint32_t(token.size()), uint32_t(m_values.size()), 0};
    std::string equals;
    if (!tokens.NextToken(equals, kind) || equals != "=") {
      tokens.Rewind();
      return ReportError("%s", platform::Sys("PRP識別子の後に【 = 】がありません"));
    }
    if (!ParseValueList(tokens)) {
      // Only whole defines stay: the values and texts of this one go.
      m_values.resize(define.firstValue);
      m_texts.resize(textsBefore);
      return ReportError("%s", platform::Sys("PRP定義データ取得に失敗しました"));
    }
    // The count is what ParseValueList added. If 3 values were stored before "k=(1,2)", firstValue
    // is 3, the size is now 5 and the count 2.
    define.valueCount = uint32_t(m_values.size()) - define.firstValue;
    m_defines.push_back(define);
  }
}

bool CPRPData::ParseValueList(CTokenFile& tokens) {
  if (!tokens.Expect("(")) {
    CPRPValue value;
    if (!ParseValue(value, tokens))
      return ReportError("%s", platform::Sys("PRP値の取得に失敗しました"));
    m_values.push_back(value);
    return true;
  }
  std::string token;
  TokenKind kind;
  // A value is read before ")" is looked for, so a successful list has at least one, and each
  // comma must be followed by another value.
  for (;;) {
    CPRPValue value;
    if (!ParseValue(value, tokens))
      return ReportError("%s", platform::Sys("値リスト内のPRP値の取得に失敗しました"));
    m_values.push_back(value);
    if (tokens.NextToken(token, kind) && token == ")") return true;
    // Hands the token back so that the same one can be tested against the comma.
    tokens.Rewind();
    if (tokens.NextToken(token, kind) && token == ",") continue;
    tokens.Rewind();
    return ReportError("%s", platform::Sys("値リスト内のPRP値の後に【 , 】がありませんでした"));
  }
}

bool CPRPData::ParseValue(CPRPValue& value, CTokenFile& tokens) {
  std::string token;
  TokenKind kind;
  if (!tokens.NextToken(token, kind)) return false;
  // The number and the text offset share a union, so the kind set here decides which field may be
  // read later. A number that cannot be converted fails the value, as does any other kind of
  // token.
  switch (kind) {
    case TokenKind::Integer:
      value.kind = PRPInteger;
      return ConvertTokenInt(token, value.m_integer);
    case TokenKind::Real:
      value.kind = PRPReal;
      return ConvertTokenFloat(token, value.m_real);
    case TokenKind::Identifier:
    case TokenKind::String:
      value.kind = kind == TokenKind::Identifier ? PRPIdentifier : PRPString;
      value.m_textStart = Store(token);
      value.m_textLength = uint32_t(token.size());
      return true;
    default:
      return false;
  }
}

}  // namespace murlengine
