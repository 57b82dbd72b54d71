// EX text definitions: the grammar of single values, arrays, tables and trees, the "@" tree
// attribute and "#gamename", and the value reader with casts, decibels and expressions.
#include "data/ex_text_analyser.h"

#include <cmath>

#include "data/ex_reverse_polish.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace exfile {

// Messages pass through only while the list is not refused. m_list is set during RunStages alone,
// so a direct call of a public parse method has no list to ask and reports every fault.
void CEXTextAnalyser::Report(const char* utf8Message, const CToken* token) {
  if (m_list && m_list->Refused()) return;
  ReportAtToken(m_errors, platform::Sys(utf8Message), token);
}

bool CEXTextAnalyser::CheckName(const CToken& token) {
  if (!HasControlByte(token.m_text)) return true;
  Report("定義名に制御文字を含めないでください", &token);
  return false;
}

/* ===== whole texts ===== */

bool CEXTextAnalyser::AnalyzeFile(std::string_view path, CDefineDataFactory& set) {
  // Load turns a file it cannot read into an empty text. That text has no tokens, so the analysis
  // then succeeds without defining anything.
  CTokenList list(m_errors);
  list.Load(path);
  std::vector<std::string> included;
  // Includes come before defines because this stage switches on splicing, and the later passes
  // then read the included texts in place of each #include. The collected paths serve the
  // recursion check inside the list and are not used here.
  if (!list.ExpandIncludes(included)) return false;
  return RunStages(list, set);
}

bool CEXTextAnalyser::AnalyzeText(const char* data, size_t size, CDefineDataFactory& set,
                                  std::string_view name) {
  CTokenList list(m_errors);
  // The list keeps a pointer to the caller's bytes, not a copy, so the buffer must live until this
  // call returns. The path stays empty, so an #include is not spliced and reaches ParseDefinitions
  // as an ordinary system word.
  list.SetText(data, size, name);
  return RunStages(list, set);
}

bool CEXTextAnalyser::RunStages(CTokenList& list, CDefineDataFactory& set) {
  if (!list.ExpandDefines()) return false;
  // The pointer lets Report ask whether the list was refused. The list is a local of the caller,
  // so the pointer is cleared again before returning.
  m_list = &list;
  const bool parsed = ParseDefinitions(list, set);
  m_list = nullptr;
  // A refused list just stops giving tokens, which can look like a normal end to ParseDefinitions.
  // The second test makes such a cut-off text fail even when the part before the cut parsed well.
  return parsed && !list.Refused();
}

/* ===== definitions ===== */

static bool IsName(const CToken* t) { return t && (t->Is(TOKEN_DATANAME) || t->Is(TOKEN_STRING)); }

// Walks the definitions one by one. Each sub-parser must leave the cursor on the last token it
// used, because the loop itself steps to the next one. On failure the walk stops at once, and
// nothing here takes back the definitions made before it.
bool CEXTextAnalyser::ParseDefinitions(CTokenList& list, CDefineDataFactory& set) {
  list.Rewind();
  for (const CToken* token = list.Current(); token; token = list.Next()) {
    // System words other than #gamename are passed over, #EOF included: the text after it is still
    // parsed.
    if (token->Is(TOKEN_SYSTEM)) {
      if (token->m_text == "#gamename") ParseGameName(list, set);
      continue;
    }
    bool attribute = false;
    if (token->Is(TOKEN_AT)) {
      attribute = true;
      const CToken at = *token;
      token = list.Next();
      if (!token) {  // "@" as the last token
        Report("定義データは 必ず定義名から記述してください", &at);
        return false;
      }
    }
    if (!IsName(token)) {
      Report("定義データは 必ず定義名から記述してください", token);
      return false;
    }
    // Tokens are read as they are needed: what is reported at later is kept as a copy.
    const CToken nameCopy = *token;
    const CToken* nameToken = &nameCopy;
    std::string name = nameToken->m_text;
    // A dot can arrive here through a quoted name such as "a.b". A bare word with a dot ends the
    // text in the tokenizer, so it does not reach this test.
    if (name.find('.') != std::string::npos) {
      Report("定義名にはドット【.】を含めないでください", nameToken);
      return false;
    }
    if (!CheckName(*nameToken)) return false;
    const CToken* after = list.Next();
    if (!after) {
      Report("定義名の後が書かれていません", nameToken);
      return false;
    }
    if (attribute && !after->Is(TOKEN_ASTERISK)) {
      ReportAtToken(m_errors,
                    platform::Sys("@属性を付加できるのはツリー定義のみです【") +
                        PrintableText(name) + platform::Sys("】"),
                    nameToken);
      return false;
    }
    CDefineData* existing = set.Find(name);
    // The attribute of the earlier definition decides, not that of the new one: "@t" followed by
    // "t" passes this test, while "t" followed by "@t" is a duplicate.
    if (existing && !existing->GetAttribute()) {
      ReportAtToken(
          m_errors,
          platform::Sys("定義名が重複しています【") + PrintableText(name) + platform::Sys("】"),
          nameToken);
      return false;
    }
    CDefineData* def = set.Create(name);
    def->SetAttribute(attribute);
    // The token after the name picks the parser. ParseRightSide and ParseTable start by stepping
    // past this token, whereas ParseTree still needs it, since the first "*" counts towards the
    // depth of the first node.
    if (after->Is(TOKEN_EQUAL)) {
      if (!ParseRightSide(list, *def)) {
        Report("定義の解析に失敗しました", nameToken);
        return false;
      }
    } else if (after->Is(TOKEN_BLOCK_DEFINE_S)) {
      if (!ParseTable(list, *def)) {
        Report("２次元配列定義の解析に失敗しました", nameToken);
        return false;
      }
    } else if (after->Is(TOKEN_ASTERISK)) {
      if (!ParseTree(list, *def, name)) {
        Report("ツリー定義の解析に失敗しました", nameToken);
        return false;
      }
    } else {
      Report("定義名の後は【=】【(】【*】のみ有効です", nameToken);
      return false;
    }
  }
  return true;
}

// A fault here is reported but does not fail the text, as there is no result to return. The token
// after #gamename is used up even when it is not a string.
void CEXTextAnalyser::ParseGameName(CTokenList& list, CDefineDataFactory& set) {
  const CToken* token = list.Next();
  if (!token) {
    Report("#gamenameの次のトークンが存在しません", nullptr);
  } else if (token->Is(TOKEN_STRING)) {
    set.SetGameName(token->m_text);
  } else {
    Report("#gamenameの次のトークンは文字トークンにしてください", token);
  }
}

bool CEXTextAnalyser::ParseRightSide(CTokenList& list, CDefineData& def) {
  const CToken* token = list.Next();
  if (!token) {
    Report("右辺が存在しません", nullptr);
    return false;
  }
  if (token->Is(TOKEN_BLOCK_ARRAY_S)) return ParseArray(list, def);
  return ReadValue(ValueForm::kDefinition, &def, nullptr, kTypeNone, list);
}

// Expects the cursor on "[" and leaves it on "]". The bracket is copied because the list holds
// just a few tokens at a time and its slot may be reused before a fault is reported.
bool CEXTextAnalyser::ParseArray(CTokenList& list, CDefineData& def) {
  const CToken openCopy = list.Current() ? *list.Current() : CToken();
  const CToken* open = list.Current() ? &openCopy : nullptr;
  const CToken* token = list.Next();
  if (!token) {
    Report("配列定義が不正です", open);
    return false;
  }
  // This test catches a "]" straight after "[" or after a comma, so "[1,2,]" is accepted with two
  // elements. "[]" also leaves the loop here and is then refused for being empty.
  while (!token->Is(TOKEN_BLOCK_ARRAY_E)) {
    if (!ReadValue(ValueForm::kArrayElement, def.GetArray().Add(), nullptr, kTypeNone, list))
      return false;
    token = list.Next();
    if (!token) {
      Report("配列定義が不正です", open);
      return false;
    }
    if (token->Is(TOKEN_BLOCK_ARRAY_E)) break;
    if (!token->Is(TOKEN_COMMA)) {
      Report("配列定義の最後は]で終わらせてください", open);
      return false;
    }
    token = list.Next();
    if (!token) {
      Report("配列定義が不正です", open);
      return false;
    }
  }
  if (def.GetArray().Size() == 0) {
    Report("配列にデータが記入されていません", open);
    return false;
  }
  def.SetType(kTypeArray);
  return true;
}

/* ===== tables ===== */

bool CEXTextAnalyser::ParseTable(CTokenList& list, CDefineData& def) {
  def.SetType(kTypeTable);
  CDefineDataTable& table = def.GetTable();
  // The formats must be read first: ParseRows takes the number of columns, their types and their
  // initial values from them. Keys are compared once all rows are in.
  if (!ParseFormats(list, table) || !ParseRows(list, table)) return false;
  if (!table.CheckKey(m_errors)) {
    Report("２次元配列のキー列に重複しているデータがあります", nullptr);
    return false;
  }
  return true;
}

// Starts on "(" and succeeds only on the ")" that follows a complete column. "()" therefore fails,
// and so does a comma before ")". ParseRows relies on the resulting minimum of one column: with
// none, its outer loop would not read a token and would not end.
bool CEXTextAnalyser::ParseFormats(CTokenList& list, CDefineDataTable& table) {
  CFormatDataList& formats = table.Formats();
  MaskedNameMap<int32_t> names;  // the columns read so far
  for (;;) {
    const CToken* token = list.Next();
    if (!token) {
      Report("フォーマットの構文が不正です", nullptr);
      return false;
    }
    if (!token->Is(TOKEN_DATATYPE)) {
      Report("フォーマットの宣言が不正です", token);
      return false;
    }
    bool key = false;
    if (token->m_text == "key") {
      key = true;
      token = list.Next();
      if (!token) {
        Report("２次元配列のkeyに型を割り当ててください", nullptr);
        return false;
      }
    }
    int32_t declared = token->m_text == "int"      ? kTypeInt
                       : token->m_text == "float"  ? kTypeFloat
                       : token->m_text == "string" ? kTypeString
                                                   : kTypeNone;
    const CToken* name = list.Next();
    if (!name) {
      Report("フォーマットに定義名がありませんでした", nullptr);
      return false;
    }
    if (!IsName(name)) {
      Report("フォーマット名がありませんでした", name);
      return false;
    }
    if (!CheckName(*name)) return false;
    if (names.count(PlainName{name->m_text}) != 0) {
      Report("２次元配列のフォーマット名が重複しています", name);
      return false;
    }
    if (key && formats.HasKey()) {
      Report("２次元配列のフォーマットに２つ目のキーが出現しました", name);
      return false;
    }
    names.emplace(MaskText(name->m_text), formats.Size());
    CFormatData* format = formats.AddNew(name->m_text);
    format->m_key = key;
    token = list.Next();
    if (!token) {
      Report("フォーマット名の後は初期値か区切り【,】のみ有効です", nullptr);
      return false;
    }
    if (token->Is(TOKEN_COMMA) || token->Is(TOKEN_BLOCK_DEFINE_E)) {
      // Without an initial value the declared type stands. With one, m_type is set by ReadValue
      // instead.
      format->m_type = declared;
      if (token->Is(TOKEN_BLOCK_DEFINE_E)) return true;
      continue;
    }
    if (!token->Is(TOKEN_EQUAL)) {
      Report("フォーマットの宣言が不正です", token);
      return false;
    }
    format->m_hasInitial = true;
    if (key) {
      Report("キーに初期値を与えることはできません", token);
      return false;
    }
    if (!list.Next()) {
      Report("初期値がありません", nullptr);
      return false;
    }
    // ReadValue converts a number to the declared int or float before it stores the value and the
    // type, so "float v = 3" gives a float column starting at 3.0.
    if (!ReadValue(ValueForm::kColumnFormat, nullptr, format, declared, list)) return false;
    token = list.Next();
    if (!token || !(token->Is(TOKEN_COMMA) || token->Is(TOKEN_BLOCK_DEFINE_E))) {
      Report("フォーマット定義の構文が正しくありません【,】【)】のみ有効です", token);
      return false;
    }
    if (token->Is(TOKEN_BLOCK_DEFINE_E)) return true;
  }
}

bool CEXTextAnalyser::ParseRows(CTokenList& list, CDefineDataTable& table) {
  const CToken* token = list.Next();
  if (!token) {
    Report("２次元配列のデータがありませんでした", nullptr);
    return false;
  }
  // Without "{" the table has no rows; that token goes with the table, as files expect.
  if (!token->Is(TOKEN_BLOCK_DATA_S)) return true;
  const int32_t columns = table.Formats().Size();
  for (;;) {
    // The row is added when its first cell is met, not here, so the "}" after the last ";" does
    // not leave an empty row behind.
    CDefineDataArray* row = nullptr;
    for (int32_t c = 0; c < columns; ++c) {
      token = list.Next();
      if (!token) {
        Report("２次元配列のデータがありませんでした", nullptr);
        return false;
      }
      if (token->Is(TOKEN_BLOCK_DATA_E)) {
        if (table.NumRows() > 0) return true;
        Report("２次元配列のデータがありませんでした", token);
        return false;
      }
      if (!row) row = table.AddRow();
      CDefineData* cell = row->Add();
      const CFormatData* format = table.Formats().Get(c);
      // An empty cell is recognised by its separator, which is already the current token. It then
      // also serves as the separator tested below, so no further token is read: in "1,,3;" the
      // second comma both marks the middle cell as empty and closes it.
      bool empty = token->Is(TOKEN_COMMA) || token->Is(TOKEN_SEMICOLON);
      if (!empty) {
        // ReadValue stores a string without looking at the wanted type, so the mismatch has to be
        // caught before the call.
        if (token->Is(TOKEN_STRING) && format->m_type != kTypeString) {
          Report("stringにstring以外の型を代入しようとしています", token);
          return false;
        }
        if (!ReadValue(ValueForm::kCell, cell, nullptr, format->m_type, list)) return false;
        token = list.Next();
        if (!token) {
          Report("２次元配列の構文が正しくありません", nullptr);
          return false;
        }
      }
      bool last = c == columns - 1;
      if (!token->Is(last ? TOKEN_SEMICOLON : TOKEN_COMMA)) {
        Report("２次元配列の構文が正しくありません", token);
        return false;
      }
      if (empty) {
        // A key column cannot have an initial value, because ParseFormats refuses one, so an empty
        // key cell ends here.
        if (!format->m_hasInitial) {
          Report("２次元配列のデータがありませんでした", token);
          return false;
        }
        cell->SetValues(format->m_type, format->GetInitialInt(), format->GetInitialFloat(),
                        format->GetInitialString());
      }
    }
  }
}

/* ===== trees ===== */

bool CEXTextAnalyser::ParseTree(CTokenList& list, CDefineData& def, const std::string& name) {
  def.SetType(kTypeTree);
  CDefineDataTree* root = def.GetTree();
  root->SetName(name);
  if (!def.GetAttribute()) return ParseTreeNodes(list, *root);
  // With the "@" attribute the nodes are read into a separate tree first. A syntax fault then
  // leaves the nodes of the definition's own tree alone, and the test for equal sibling names sees
  // this text's nodes only; how they combine with existing ones is left to Merge.
  CDefineDataTree fresh;
  fresh.SetName(name);
  if (!ParseTreeNodes(list, fresh)) return false;
  std::string mergeText;
  if (!CDefineDataTree::Merge(*root, fresh, mergeText)) {
    m_errors.Report(mergeText +
                    FormatString(platform::Sys("ツリー定義【%s】のマージに失敗しました"),
                                 PrintableText(name).c_str()));
    return false;
  }
  return true;
}

// Builds the tree from a flat list in which the number of "*" before a name is its level; the root
// is level 0. Only the last node and its level are remembered, and parents are found by climbing
// from there. The cursor must stand on the first "*".
bool CEXTextAnalyser::ParseTreeNodes(CTokenList& list, CDefineDataTree& root) {
  CDefineDataTree* previous = &root;
  int32_t previousDepth = 0;
  const CToken* token = list.Current();
  if (!token) {
    Report("ツリー定義の構文が正しくありません", nullptr);
    return false;
  }
  for (;;) {
    int32_t depth = 0;
    while (token && token->Is(TOKEN_ASTERISK)) {
      ++depth;
      token = list.Next();
    }
    if (!token) {
      // A run of "*" beyond the limit makes the list refuse the text and end inside the loop
      // above. Report then stays silent, since the list has already given its own message.
      Report("ツリー定義の階層計算に失敗しました", nullptr);
      return false;
    }
    if (depth == 0) {
      Report("ツリー定義に０階層は存在できません", token);
      return false;
    }
    // A node may go one level below the last one at most: after "*a", "**b" is fine but "***b" has
    // no parent at level 2.
    if (depth > previousDepth + 1) {
      Report("ツリー定義は一度に２階層以上深く設定できません", token);
      return false;
    }
    if (depth > kMaxTreeDepth) {
      ReportAtToken(m_errors,
                    FormatString(platform::Sys("ツリー定義の階層が深すぎます【上限：%d】"),
                                 int(kMaxTreeDepth)),
                    token);
      return false;
    }
    if (!IsName(token)) {
      Report("ツリー定義のノードは 必ず【定義名】【文字列】にしてください", token);
      return false;
    }
    if (!CheckName(*token)) return false;
    CDefineDataTree* parent = previous;
    // Climbs from the last node to the parent of the new one. From level 3 to a new level 2 it
    // takes two steps and arrives at level 1; one level deeper takes none, so the last node is the
    // parent. As depth is at least 1, the climb stops at the root at the latest.
    for (int32_t d = previousDepth; d >= depth; --d) parent = parent->GetParent();
    // Testing the last node is enough: any other parent already has a child, and data can be given
    // to a node only straight after it is added.
    if (parent == previous && previous->HasData()) {
      Report("ツリー定義のノードは定義データを宣言することができません", token);
      return false;
    }
    if (parent->FindChild(token->m_text)) {
      Report("ツリー定義のノードは、同階層で同じ名前を使用することができません。", token);
      return false;
    }
    previous = parent->AddChild(token->m_text);
    previousDepth = depth;
    token = list.Next();
    if (!token) return true;
    if (token->Is(TOKEN_ASTERISK)) continue;
    if (!token->Is(TOKEN_EQUAL)) {
      // This token belongs to the next definition. Stepping back puts the cursor on the node's
      // name, so that the loop in ParseDefinitions reads the token again.
      list.Back();
      return true;
    }
    const CToken equal = *token;
    if (!ParseRightSide(list, *previous->GetData())) {
      Report("右辺の取得に失敗しました", &equal);
      return false;
    }
    token = list.Next();
    if (!token) return true;
    if (token->Is(TOKEN_ASTERISK)) continue;
    list.Back();
    return true;
  }
}

/* ===== values ===== */

bool CEXTextAnalyser::ReadValue(ValueForm form, CDefineData* data, CFormatData* format,
                                int32_t convertType, CTokenList& list) {
  // A value is a string, or an optional sign, an optional int or float word, and then a numeral or
  // a parenthesised expression, in that order: "-int 3" is read, "int -3" is not. On success the
  // cursor is on the value's last token, or past the end if the text ends there.
  const CToken* token = list.Current();
  if (!token) return false;  // callers stand on a token
  if (token->Is(TOKEN_STRING)) {
    if (form == ValueForm::kColumnFormat) {
      format->SetInitialString(token->m_text);
      format->m_type = kTypeString;
    } else {
      data->SetString(token->m_text);
    }
    return true;
  }
  bool negative = false;
  if (token->Is(TOKEN_PLUS) || token->Is(TOKEN_MINUS)) {
    negative = token->Is(TOKEN_MINUS);
    token = list.Next();
    if (!token) {
      Report("符号のみは定義できません", nullptr);
      return false;
    }
  }
  std::string cast;
  if (token->Is(TOKEN_DATATYPE)) {
    if (token->m_text != "int" && token->m_text != "float") {
      Report("【string】【key】への明示的型変換は行えません", token);
      return false;
    }
    cast = token->m_text;
    const CToken typeWord = *token;
    token = list.Next();
    if (!token) {
      Report("型のみは定義できません", &typeWord);
      return false;
    }
  }
  CNumeral number;
  bool decibels = false;
  if (token->Is(TOKEN_NUMERAL)) {
    number.Parse(token->m_text);
    if (number.GetKind() == CNumeral::kInvalid) {
      Report("【int】【float】への型変換が行えませんでした", token);
      return false;
    }
    // The tokenizer ends a numeral at the first character that cannot belong to it, so "6db"
    // arrives as two tokens, like "6 db". Any other token is handed back; at the end of the text
    // there is none to hand back. Expressions get no such look ahead.
    const CToken* next = list.Next();
    if (next && next->m_text == "db")
      decibels = true;
    else if (next)
      list.Back();
  } else if (token->Is(TOKEN_BLOCK_DEFINE_S)) {
    const CToken open = *token;
    if (!EvaluateExpression(number, list)) {
      // If the text ended inside the expression there is no current token, so the opening
      // parenthesis is named instead.
      if (const CToken* at = list.Current())
        Report("式の計算に失敗しました", at);
      else
        Report("式の構文が正しくありません", &open);
      return false;
    }
  } else {
    // Indexed by ValueForm, so the order of the messages must follow the order of the enum.
    static const char* const kMessages[] = {
        "定義の右辺が不正です", "初期値は【数値】【文字列】【式】のみ有効です",
        "２次元配列のデータとして扱えない型です", "配列にデータが記入されていません"};
    Report(kMessages[static_cast<int>(form)], token);
    return false;
  }
  // The sign applies to the whole value, so "-(1+2)" gives -3. It has to come before the decibel
  // step: "-6 db" must enter that step as -6, not as 6. The factor has the kind of the number, int
  // or float.
  if (negative) {
    number =
        CNumeral::Multiply(number, number.GetKind() == CNumeral::kFloat ? CNumeral::FromFloat(-1.0f)
                                                                        : CNumeral::FromInt(-1));
  }
  if (!cast.empty()) number.Cast(cast);
  if (decibels) {
    float d = number.Float();
    // Turns decibels into a linear factor between 0 and 1: -20 gives 10 to the power of -1, or
    // 0.1. Values from 0 upwards are held at 1, and those at -100 or below become exactly 0.
    number.SetFloat(d >= 0.0f ? 1.0f : d <= -100.0f ? 0.0f : std::pow(10.0f, d * 0.05f));
  }
  // The column's type is applied last and so overrides a written cast: "int 2" in a float column
  // ends as a float.
  if (convertType == kTypeInt || convertType == kTypeFloat) number.Cast(convertType);
  if (form != ValueForm::kColumnFormat) return data->SetNumeral(number);
  if (number.GetKind() == CNumeral::kInt) {
    format->SetInitialInt(number.Int());
    format->m_type = kTypeInt;
  } else if (number.GetKind() == CNumeral::kFloat) {
    format->SetInitialFloat(number.Float());
    format->m_type = kTypeFloat;
  } else {
    return false;
  }
  return true;
}

// Copies the tokens from "(" to its matching ")", both included, and leaves the cursor on the
// latter. The depth starts at 1 for the parenthesis already read; for "((1+2)*3)" it runs 1, 2, 1,
// 0. False means the text ended first, or the conversion or evaluation failed.
bool CEXTextAnalyser::EvaluateExpression(CNumeral& out, CTokenList& list) {
  std::vector<CToken> tokens{*list.Current()};
  int depth = 1;
  while (depth > 0) {
    const CToken* token = list.Next();
    if (!token) return false;
    if (token->Is(TOKEN_BLOCK_DEFINE_S)) ++depth;
    if (token->Is(TOKEN_BLOCK_DEFINE_E)) --depth;
    tokens.push_back(*token);
  }
  CReversePolishNotation rpn;
  return rpn.Convert(tokens) && rpn.Evaluate(out);
}

}  // namespace exfile
