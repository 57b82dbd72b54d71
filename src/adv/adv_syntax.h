// The syntax of ADV sources: a file of scene functions, each function's if conditions, its
// expansion for chosen outcomes into message and call lines, and the arguments of call lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/adv_token.h"

class IDebugFile;
class IMainSystem;

namespace advengine {

/* Where the names in call arguments are looked up: the debug information's constants first,
 * then the script's globals of the main system (found only while debug mode is on). Either may
 * be null. */
struct NameScope {
  IDebugFile* debug = nullptr;
  IMainSystem* mainSystem = nullptr;
};

enum class ValueKind : int32_t {
  kNone = 0,
  kInt = 1,
  kFloat = 2,
  kBool = 3,
  kString = 4,
  kName = 5
};

// One argument of a call line: an optional "-" and one literal or a dotted name.
class CValueSyntax {
 public:
  virtual ~CValueSyntax() = default;
  CValueSyntax() = default;
  CValueSyntax(const CValueSyntax&) = default;
  CValueSyntax& operator=(const CValueSyntax&) = default;

  bool Parse(CTokenList& list);
  ValueKind GetKind() const;
  /* Conversions of literals, answering success. Integers saturate at the int32 range; reals
   * truncate toward zero. The sign counts for ints and floats only. Names and dotted names do
   * not convert here. */
  bool GetInt(int32_t& out) const;
  bool GetFloat(float& out) const;
  bool GetBool(bool& out) const;
  bool GetString(std::string& out) const;
  /* The same with names resolved through the scope: a constant of the name decides alone (a
   * type that does not convert fails), else the global of the name. A dotted name converts to
   * nothing. */
  bool GetInt(int32_t& out, const NameScope& scope) const;
  bool GetFloat(float& out, const NameScope& scope) const;
  bool GetBool(bool& out, const NameScope& scope) const;
  bool GetString(std::string& out, const NameScope& scope) const;
  // The kind a name stands for (int, float, bool or string), looked up by its first word; none
  // when the name is neither a constant nor a global of those types.
  ValueKind GetNameKind(const NameScope& scope) const;
  const std::string& GetText() const { return m_text; }

  bool m_negative = false;
  CToken m_minus;
  std::vector<CToken> m_tokens;  // empty for an omitted argument
  std::string m_text;
};

class CMessageSyntax {
 public:
  virtual ~CMessageSyntax() = default;
  bool Parse(CTokenList& list);
  const std::string& GetText() const { return m_token.m_text; }
  CToken m_token;
};

class CFunctionCallSyntax {
 public:
  virtual ~CFunctionCallSyntax() = default;
  bool Parse(CTokenList& list);
  std::string GetText() const;
  // The argument's kind, a name replaced by the kind it stands for; none outside the arguments.
  ValueKind GetArgumentKind(const NameScope& scope, int32_t index) const;
  CToken m_name;
  std::vector<CValueSyntax> m_arguments;

 private:
  bool ParseArguments(CTokenList& list);
};

enum class LineKind : int32_t { kCall = 1, kMessage = 2 };

// One expanded line: exactly one of call and message is set.
class CLineSyntax {
 public:
  virtual ~CLineSyntax() = default;
  bool Parse(CTokenList& list);
  LineKind Kind() const { return m_call ? LineKind::kCall : LineKind::kMessage; }
  std::string GetText() const { return m_call ? m_call->GetText() : m_message->GetText(); }
  const CToken& FirstToken() const { return m_call ? m_call->m_name : m_message->m_token; }

  std::unique_ptr<CFunctionCallSyntax> m_call;
  std::unique_ptr<CMessageSyntax> m_message;
};

class CFunctionSyntax {
 public:
  // Branches nest at most this deep in an expansion; a deeper if fails it.
  static constexpr int kMaxBranchDepth = 256;

  virtual ~CFunctionSyntax() = default;
  bool Parse(CTokenList& list);
  void ListConditions();
  bool IsConditionTrue(const CToken& ifToken, const std::string& result) const;
  // Builds m_lines; on failure no lines are left and `failing` is the token to report, or a
  // token of kind none when there is none.
  bool Expand(const std::string& result, CToken& failing);

  CToken m_returnType;
  CToken m_name;
  std::vector<CToken> m_parameters;  // pairs of type word and name word
  std::vector<CToken> m_body;        // without the outer braces
  std::vector<std::pair<CToken, std::string>> m_conditions;
  std::vector<std::unique_ptr<CLineSyntax>> m_lines;

 private:
  bool ExpandTokens(CTokenList& list, const std::string& result, int depth,
                    std::vector<CToken>& out, CToken& failing) const;
};

class CFuncFile {
 public:
  virtual ~CFuncFile() = default;
  // Parses a whole text; false at the first function that fails (the caller clears the file).
  bool Parse(const char* start, const char* end);
  void Clear();
  CFunctionSyntax* Find(const std::string& name) const;

  std::string m_path;
  std::vector<std::pair<std::string, std::unique_ptr<CFunctionSyntax>>> m_functions;
};

// Reads "(" ... matching ")" and joins the texts inside; nothing is consumed without "(".
std::string ReadParenthesised(CTokenList& list);

}  // namespace advengine
