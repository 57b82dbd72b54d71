// Shared helpers of the EX tests: run the text or binary reader on a set and get its error
// text back in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/ex_binary_analyser.h"
#include "data/ex_define_data.h"
#include "data/ex_text_analyser.h"
#include "platform/codepage.h"

namespace omrtest {

// The result of one analysis: success, and the messages reported (UTF-8).
struct ExResult {
  bool ok = false;
  std::string errors;
};

// Text given in UTF-8 is converted to the system code page first, as game files hold it.
inline ExResult AnalyzeExText(std::string_view utf8, exfile::CDefineDataFactory& set) {
  exfile::CDebugOutputWrapper errors;
  exfile::CEXTextAnalyser analyser(errors);
  std::string text = platform::FromUtf8(utf8);
  ExResult r;
  r.ok = analyser.AnalyzeText(text.data(), text.size(), set);
  r.errors = platform::ToUtf8(errors.GetText());
  return r;
}

inline ExResult AnalyzeExBinary(const std::vector<uint8_t>& image,
                                exfile::CDefineDataFactory& set) {
  exfile::CDebugOutputWrapper errors;
  exfile::CEXBinaryAnalyser analyser(errors);
  ExResult r;
  r.ok = analyser.Analyze(image.data(), image.size(), set);
  r.errors = platform::ToUtf8(errors.GetText());
  return r;
}

// The description of a token as messages print it, in UTF-8.
inline std::string At(int line, std::string_view name, std::string_view type) {
  return "　【Line：" + std::to_string(line) + "】【Name：" + std::string(name) + "】【Type：" +
         std::string(type) + "】";
}

}  // namespace omrtest
