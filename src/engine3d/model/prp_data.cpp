#include "engine3d/model/prp_data.h"

#include "engine3d/core/error_queue.h"
#include "engine3d/model/token_file.h"
#include "platform/codepage.h"

namespace murlengine {

bool CPRPData::Parse(const void* text, size_t length) {
  m_defines.clear();
  CTokenFile tokens(text, length);
  std::string token;
  TokenKind kind;
  for (;;) {
    if (!tokens.NextToken(token, kind)) {
      if (kind == TokenKind::End) return true;
      return ReportError("%s", platform::Sys("PRP識別子の取得に失敗しました"));
    }
    if (kind != TokenKind::Identifier) {
      return ReportError(platform::Sys("PRP識別子として取り扱えない文字列が現れました\n【 %s 】"),
                         token.c_str());
    }
    CPRPDefine define;
    define.identifier = token;
    std::string equals;
    if (!tokens.NextToken(equals, kind) || equals != "=") {
      tokens.Rewind();
      return ReportError("%s", platform::Sys("PRP識別子の後に【 = 】がありません"));
    }
    if (!ParseValueList(define, tokens))
      return ReportError("%s", platform::Sys("PRP定義データ取得に失敗しました"));
    m_defines.push_back(std::move(define));
  }
}

bool CPRPData::ParseValueList(CPRPDefine& define, CTokenFile& tokens) {
  if (!tokens.Expect("(")) {
    CPRPValue value;
    if (!ParseValue(value, tokens))
      return ReportError("%s", platform::Sys("PRP値の取得に失敗しました"));
    define.values.push_back(std::move(value));
    return true;
  }
  std::string token;
  TokenKind kind;
  for (;;) {
    CPRPValue value;
    if (!ParseValue(value, tokens))
      return ReportError("%s", platform::Sys("値リスト内のPRP値の取得に失敗しました"));
    define.values.push_back(std::move(value));
    if (tokens.NextToken(token, kind) && token == ")") return true;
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
  switch (kind) {
    case TokenKind::Integer:
      value.kind = PRPInteger;
      return ConvertTokenInt(token, value.integer);
    case TokenKind::Real:
      value.kind = PRPReal;
      return ConvertTokenFloat(token, value.real);
    case TokenKind::Identifier:
      value.kind = PRPIdentifier;
      value.identifier = token;
      return true;
    case TokenKind::String:
      value.kind = PRPString;
      value.string = token;
      return true;
    default:
      return false;
  }
}

}  // namespace murlengine
