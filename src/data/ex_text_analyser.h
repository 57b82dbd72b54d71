// The EX text reader: runs the token stages on a file or a text in memory and parses the
// definitions (values, arrays, tables, trees, "#gamename") into a define-data set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/ex_define_data.h"
#include "data/ex_numeral.h"
#include "data/ex_token.h"

namespace exfile {

class CEXTextAnalyser {
 public:
  // The four forms of the value reader; they differ in their target, conversion and message.
  enum class ValueForm { kDefinition, kColumnFormat, kCell, kArrayElement };

  // The deepest tree level a text may define. An activity's text gives each part two levels and
  // its fields a few more, so this admits the deepest part tree an activity may hold.
  static constexpr int32_t kMaxTreeDepth = CTokenList::kMaxTreeDepth;

  explicit CEXTextAnalyser(CDebugOutputWrapper& errors) : m_errors(errors) {}
  virtual ~CEXTextAnalyser() = default;

  bool AnalyzeFile(std::string_view path, CDefineDataFactory& set);
  // The name is what messages call the text (the file it came from, if any).
  bool AnalyzeText(const char* data, size_t size, CDefineDataFactory& set,
                   std::string_view name = {});

  bool ParseDefinitions(CTokenList& list, CDefineDataFactory& set);
  bool ParseRightSide(CTokenList& list, CDefineData& def);
  bool ParseArray(CTokenList& list, CDefineData& def);
  bool ParseTable(CTokenList& list, CDefineData& def);
  bool ParseFormats(CTokenList& list, CDefineDataTable& table);
  bool ParseRows(CTokenList& list, CDefineDataTable& table);
  bool ParseTree(CTokenList& list, CDefineData& def, const std::string& name);
  bool ParseTreeNodes(CTokenList& list, CDefineDataTree& root);
  void ParseGameName(CTokenList& list, CDefineDataFactory& set);

  // Reads one value at the cursor. The column format form writes into `format`, the others
  // into `data`; convertType (1 or 2) converts the number, other codes leave it as it is.
  bool ReadValue(ValueForm form, CDefineData* data, CFormatData* format, int32_t convertType,
                 CTokenList& list);
  bool EvaluateExpression(CNumeral& out, CTokenList& list);

 private:
  bool RunStages(CTokenList& list, CDefineDataFactory& set);
  // Reports a grammar fault, unless the list was refused: its tokens then end early, and what
  // the grammar makes of that end says nothing more.
  void Report(const char* utf8Message, const CToken* token);
  bool CheckName(const CToken& token);

  CDebugOutputWrapper& m_errors;
  const CTokenList* m_list = nullptr;
};

}  // namespace exfile
