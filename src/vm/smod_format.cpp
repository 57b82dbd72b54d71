// The format operator's three formatters and the full-width conversion.
#include "vm/smod_format.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/text_util.h"

namespace halm3vm {

namespace {

// One conversion's output, and a string value, may hold at most this many bytes.
constexpr size_t kMaxOutput = 16383;

enum class Formatter { Int, Float, String };

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsConversionLetter(Formatter formatter, char letter) {
  switch (formatter) {
    case Formatter::Int:
      return letter == 'd' || letter == 'x' || letter == 'X' || letter == 'D' || letter == 'c' ||
             letter == 'b';
    case Formatter::Float:
      return letter == 'f' || letter == 'F';
    default:
      return letter == 's';
  }
}

// Rebuilds "%" + flags + width + "." + precision from the collected characters (after the "%"),
// dropping anything printf would not take as such ("*", "$", a second "."...). False when a width
// or precision alone would exceed the output limit.
bool SanitizeSpec(std::string_view collected, std::string& spec) {
  spec = "%";
  size_t i = 0;
  while (i < collected.size() &&
         std::string_view("-+ #0").find(collected[i]) != std::string_view::npos)
    spec += collected[i++];
  // Consecutive digits at i.
  auto number = [&](bool& ok) {
    size_t value = 0;
    const size_t start = i;
    while (i < collected.size() && IsDigit(static_cast<unsigned char>(collected[i]))) {
      value = value * 10 + size_t(collected[i] - '0');
      if (value > kMaxOutput) ok = false;
      ++i;
    }
    return std::string(collected.substr(start, i - start));
  };
  bool ok = true;
  std::string width;
  std::string precision;
  bool hasPrecision = false;
  while (i < collected.size()) {
    const char c = collected[i];
    if (c == '.' && !hasPrecision) {
      hasPrecision = true;
      ++i;
      precision = number(ok);
    } else if (IsDigit(static_cast<unsigned char>(c)) && !hasPrecision && width.empty()) {
      width = number(ok);
    } else {
      ++i;  // a stray "*", "$", flag or second point: dropped
    }
  }
  if (!ok) return false;
  spec += width;
  if (hasPrecision) spec += "." + precision;
  return true;
}

template <class T>
bool PrintfConversion(const std::string& spec, char letter, T value, std::string& out) {
  const std::string format = spec + letter;
  char buffer[kMaxOutput + 1];
  const int written = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  if (written < 0 || size_t(written) > kMaxOutput) return false;
  out.assign(buffer, size_t(written));
  return true;
}

struct Value {
  int32_t i = 0;
  float f = 0;
  std::string_view s;
};

// The output of the conversion letter for the value; false when it would be too long.
bool Convert(Formatter formatter, char letter, std::string_view collected, const Value& value,
             std::string& out) {
  if (letter == 'c') {
    out.clear();
    const char low = char(value.i & 0xFF);
    if (low == 0) return true;
    out += low;
    const char high = char((value.i >> 8) & 0xFF);
    if (value.i > 255 && high != 0) out += high;
    return true;
  }
  if (letter == 'b') {
    out = value.i != 0 ? "true" : "false";
    return true;
  }
  std::string spec;
  if (!SanitizeSpec(collected, spec)) return false;
  switch (formatter) {
    case Formatter::Int: {
      const char printfLetter = letter == 'D' ? 'd' : letter;
      if (!PrintfConversion(spec, printfLetter, value.i, out)) return false;
      if (letter == 'D') out = ToFullWidth(out);
      return true;
    }
    case Formatter::Float:
      if (!PrintfConversion(spec, 'f', double(value.f), out)) return false;
      if (letter == 'F') out = ToFullWidth(out);
      return true;
    default: {
      const std::string text(value.s);
      return PrintfConversion(spec, 's', text.c_str(), out);
    }
  }
}

bool Format(Formatter formatter, const Value& value, std::string_view format, std::string& out) {
  std::string result;
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    const char c = format[i];
    if (IsLeadByte(c)) {
      result.append(format.substr(i, 2));
      i += 2;
      continue;
    }
    if (c != '%') {
      result += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '%') {
      result += '%';
      i += 2;
      continue;
    }
    if (formatter == Formatter::Int && i + 1 < n &&
        (format[i + 1] == '*' || (i + 2 < n && format[i + 2] == '*'))) {
      // The value becomes the width, ready for the next application.
      const size_t star = format[i + 1] == '*' ? i + 1 : i + 2;
      result += '%';
      if (star == i + 2) result += format[i + 1];
      result += std::to_string(value.i);
      result.append(format.substr(star + 1));
      out = std::move(result);
      return true;
    }
    size_t j = i + 1;
    while (j < n && !IsAsciiLetter(static_cast<unsigned char>(format[j])) && !IsLeadByte(format[j]))
      ++j;
    if (j < n && IsConversionLetter(formatter, format[j])) {
      std::string converted;
      if (!Convert(formatter, format[j], format.substr(i + 1, j - i - 1), value, converted))
        return false;
      result += converted;
      result.append(format.substr(j + 1));
      out = std::move(result);
      return true;
    }
    // Not a conversion of this formatter: the "%" and what follows are plain text.
    result += '%';
    ++i;
  }
  out = std::move(result);
  return true;
}

}  // namespace

bool SModFormatInt(int32_t value, std::string_view format, std::string& out) {
  Value v;
  v.i = value;
  return Format(Formatter::Int, v, format, out);
}

bool SModFormatFloat(float value, std::string_view format, std::string& out) {
  Value v;
  v.f = value;
  return Format(Formatter::Float, v, format, out);
}

bool SModFormatString(std::string_view value, std::string_view format, std::string& out) {
  if (value.size() > kMaxOutput) return false;
  Value v;
  v.s = value;
  return Format(Formatter::String, v, format, out);
}

std::string ToFullWidth(std::string_view text) {
  // The full-width forms in the system code page (two bytes each in the code pages the runtime
  // supports).
  static const std::string s_blank = platform::Sys("　");
  static const std::string s_minus = platform::Sys("－");
  static const std::string s_point = platform::Sys("．");
  static const std::string s_zero = platform::Sys("０");
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(c) && i + 1 < text.size()) {
      out += c;
      out += text[++i];
    } else if (c == ' ') {
      out += s_blank;
    } else if (c == '-') {
      out += s_minus;
    } else if (c == '.') {
      out += s_point;
    } else if (IsDigit(static_cast<unsigned char>(c)) && s_zero.size() == 2) {
      // The ten full-width digits follow each other: the second byte counts up.
      out += s_zero[0];
      out += char(static_cast<unsigned char>(s_zero[1]) + (c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace halm3vm
