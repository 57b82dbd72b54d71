// The ADV source harness: a text tokenized and parsed as a whole; then each function's
// conditions listed and the function expanded for no outcomes, all true and all false. A failed
// expansion must leave no lines; every line's texts and argument conversions are read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adv/adv_syntax.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void ReadLines(const advengine::CFunctionSyntax& function) {
  const advengine::NameScope scope;  // no debug file, no globals
  for (const auto& line : function.m_lines) {
    if (!line || (line->m_call == nullptr) == (line->m_message == nullptr))
      Fail("adv_source: a line is neither one call nor one message");
    (void)line->GetText();
    (void)line->FirstToken();
    if (!line->m_call) continue;
    const advengine::CFunctionCallSyntax& call = *line->m_call;
    for (size_t i = 0; i <= call.m_arguments.size(); ++i)
      (void)call.GetArgumentKind(scope, int32_t(i));
    for (const advengine::CValueSyntax& value : call.m_arguments) {
      int32_t i = 0;
      float f = 0;
      bool b = false;
      std::string s;
      (void)value.GetInt(i, scope);
      (void)value.GetFloat(f, scope);
      (void)value.GetBool(b, scope);
      (void)value.GetString(s, scope);
    }
  }
}

}  // namespace

int RunAdvSource(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  advengine::CFuncFile file;
  if (!file.Parse(text, text + size)) return 0;
  for (auto& [name, function] : file.m_functions) {
    if (name != function->m_name.m_text) Fail("adv_source: a function is filed under another name");
    function->ListConditions();
    const size_t count = function->m_conditions.size();
    for (const std::string& result :
         {std::string(), std::string(count, 'O'), std::string(count, 'X')}) {
      advengine::CToken failing;
      if (!function->Expand(result, failing)) {
        if (!function->m_lines.empty()) Fail("adv_source: a failed expansion left lines");
        continue;
      }
      ReadLines(*function);
    }
  }
  return 0;
}

}  // namespace omrfuzz
