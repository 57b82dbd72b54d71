// printf-style formatting into a bounded stack buffer and locale-free float parsing.
#include "platform/format_string.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr size_t kFormatBufferSize = 16384;

// The runtime's formats are literals checked by the compiler; each conversion is passed on alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

template <class... Value>
void AppendFormatted(std::string& out, const std::string& conversion, Value... value) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value...);
  if (n < 0) return;
  if (size_t(n) < sizeof buffer) {
    out.append(buffer, size_t(n));
    return;
  }
  const size_t at = out.size();
  out.resize(at + size_t(n) + 1);
  std::snprintf(out.data() + at, size_t(n) + 1, conversion.c_str(), value...);
  out.resize(at + size_t(n));
}

std::string FormatWholeV(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  std::string text;
  char buffer[256];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n >= 0 && size_t(n) < sizeof buffer) {
    text.assign(buffer, size_t(n));
  } else if (n >= 0) {
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(size_t(n));
  }
  va_end(again);
  return text;
}

#pragma GCC diagnostic pop

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kMax, kSize, kPtrdiff, kLongDouble };

// The length modifier at p, added to the conversion.
Length ReadLength(const char*& p, std::string& conversion) {
  static constexpr struct {
    const char* text;
    Length length;
  } kLengths[] = {{"hh", Length::kChar},     {"h", Length::kShort},    {"ll", Length::kLongLong},
                  {"l", Length::kLong},      {"q", Length::kLongLong}, {"j", Length::kMax},
                  {"z", Length::kSize},      {"Z", Length::kSize},     {"t", Length::kPtrdiff},
                  {"L", Length::kLongDouble}};
  for (const auto& entry : kLengths) {
    const size_t n = std::strlen(entry.text);
    if (std::strncmp(p, entry.text, n) != 0) continue;
    conversion.append(entry.text, n);
    p += n;
    return entry.length;
  }
  return Length::kNone;
}

void AppendSigned(std::string& out, const std::string& conversion, Length length, va_list& args) {
  switch (length) {
    case Length::kLong:
      return AppendFormatted(out, conversion, va_arg(args, long));
    case Length::kLongLong:
      return AppendFormatted(out, conversion, va_arg(args, long long));
    case Length::kMax:
      return AppendFormatted(out, conversion, va_arg(args, intmax_t));
    case Length::kSize:
      return AppendFormatted(out, conversion, va_arg(args, ssize_t));
    case Length::kPtrdiff:
      return AppendFormatted(out, conversion, va_arg(args, ptrdiff_t));
    default:
      return AppendFormatted(out, conversion, va_arg(args, int));
  }
}

void AppendUnsigned(std::string& out, const std::string& conversion, Length length, va_list& args) {
  switch (length) {
    case Length::kLong:
      return AppendFormatted(out, conversion, va_arg(args, unsigned long));
    case Length::kLongLong:
      return AppendFormatted(out, conversion, va_arg(args, unsigned long long));
    case Length::kMax:
      return AppendFormatted(out, conversion, va_arg(args, uintmax_t));
    case Length::kSize:
      return AppendFormatted(out, conversion, va_arg(args, size_t));
    case Length::kPtrdiff:
      return AppendFormatted(out, conversion, va_arg(args, ptrdiff_t));
    default:
      return AppendFormatted(out, conversion, va_arg(args, unsigned));
  }
}

// A text argument: at most `precision` bytes of it (all when negative), its line feeds written as
// \n but a trailing run of them when `endsText`, padded as the conversion's flags and width say.
void AppendArgument(std::string& out, const std::string& padding, const char* text, int precision,
                    bool endsText) {
  if (!text) text = "(null)";
  std::string_view value(text,
                         precision < 0 ? std::strlen(text) : strnlen(text, size_t(precision)));
  size_t body = value.size();
  if (endsText)
    while (body > 0 && (value[body - 1] == '\n' || value[body - 1] == '\r')) --body;
  std::string shown;
  platform::AppendLineFeedsEscaped(shown, value.substr(0, body));
  shown.append(value.substr(body));
  if (padding == "%s")
    out += shown;
  else
    AppendFormatted(out, padding, shown.c_str());
}

// The characters of a conversion before its letter: flags, width, precision, length, and the
// argument numbers of a positional conversion (%1$s, %*2$d).
struct ConversionCharacters {
  bool in[256] = {};
  constexpr ConversionCharacters() {
    for (const char* c = "-+ #0'I*.0123456789hlqjzZtL$"; *c; ++c) in[uint8_t(*c)] = true;
  }
};
constexpr ConversionCharacters kConversionCharacters;

struct FormatTraits {
  bool text = false;  // a conversion takes a text (%s, %ls, %S): most debug lines hold numbers
  bool positional = false;  // a conversion names its argument by number
};

FormatTraits TraitsOf(const char* format) {
  FormatTraits traits;
  for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
    const char* start = ++p;
    while (kConversionCharacters.in[uint8_t(*p)]) ++p;
    traits.text |= *p == 's' || *p == 'S';
    traits.positional |= std::memchr(start, '$', size_t(p - start)) != nullptr;
    if (*p) ++p;
  }
  return traits;
}

// Formats with each text argument's line feeds inside the line; the other conversions as printf.
std::string FormatWithArgumentsInsideV(const char* format, va_list given) {
  // %m is the error of the call, before anything here can change it.
  const int error = errno;
  // A copy of array type, which the helpers take by reference on every ABI.
  va_list args;
  va_copy(args, given);
  std::string out;
  const char* p = format;
  while (*p) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out.append(p);
      break;
    }
    out.append(p, size_t(percent - p));
    p = percent + 1;
    std::string conversion = "%";
    while (*p && std::strchr("-+ #0'I", *p)) conversion += *p++;
    if (*p == '*') {
      conversion +=
          std::to_string(va_arg(args, int));  // a negative width is a '-' flag and a width
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') conversion += *p++;
    }
    const std::string padding = conversion + "s";
    int precision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        precision = va_arg(args, int);
        ++p;
      } else {
        precision = 0;
        while (*p >= '0' && *p <= '9') precision = std::min(precision * 10 + (*p++ - '0'), 1 << 30);
      }
      if (precision >= 0) conversion += "." + std::to_string(precision);
    }
    const Length length = ReadLength(p, conversion);
    const char letter = *p;
    if (!letter) break;
    ++p;
    conversion += letter;
    // Whether a text argument here ends the text: nothing but line feeds follows it.
    const auto endsText = [p] { return std::strspn(p, "\n") == std::strlen(p); };
    switch (letter) {
      case '%':
        out += '%';
        break;
      case 'd':
      case 'i':
        AppendSigned(out, conversion, length, args);
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        AppendUnsigned(out, conversion, length, args);
        break;
      case 'c':
        if (length == Length::kLong)
          AppendFormatted(out, conversion, va_arg(args, wint_t));
        else
          AppendFormatted(out, conversion, va_arg(args, int));
        break;
      case 'C':  // %lc
        AppendFormatted(out, conversion, va_arg(args, wint_t));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == Length::kLongDouble)
          AppendFormatted(out, conversion, va_arg(args, long double));
        else
          AppendFormatted(out, conversion, va_arg(args, double));
        break;
      case 'p':
        AppendFormatted(out, conversion, va_arg(args, void*));
        break;
      case 's':
      case 'S':  // %S is %ls
        if (letter == 'S' || length == Length::kLong) {
          // The wide text in the bytes printf writes it in, then escaped as any text.
          std::string narrow;
          const std::string cut = precision < 0 ? "%ls" : "%." + std::to_string(precision) + "ls";
          AppendFormatted(narrow, cut, va_arg(args, const wchar_t*));
          AppendArgument(out, padding, narrow.c_str(), -1, endsText());
          break;
        }
        AppendArgument(out, padding, va_arg(args, const char*), precision, endsText());
        break;
      case 'm':  // the error's text, which takes no argument
        AppendArgument(out, padding, std::strerror(error), precision, endsText());
        break;
      case 'n':
        va_arg(args, void*);  // nothing is written through a pointer
        break;
      default:
        out += conversion;  // not a conversion: written as it stands
        break;
    }
  }
  va_end(args);
  return out;
}

}  // namespace

std::string FormatStringV(const char* format, va_list args) {
  if (!format) return {};
  char buffer[kFormatBufferSize];
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written < 0) return {};
  // vsnprintf never writes past the buffer; a longer result is cut at 16,383 bytes.
  size_t length = size_t(written) < sizeof buffer ? size_t(written) : sizeof buffer - 1;
  return std::string(buffer, length);
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  return text;
}

std::string FormatTextV(platform::LineFeeds arguments, const char* format, va_list args) {
  if (!format) return {};
  if (arguments == platform::LineFeeds::kEndLines) return FormatWholeV(format, args);
  const FormatTraits traits = TraitsOf(format);
  if (!traits.text) return FormatWholeV(format, args);
  // Arguments named by number would have to be read in the order of their numbers, each with the
  // type its conversion gives; no format of the runtime's needs that, so such a format is refused:
  // written as it stands, no argument read.
  if (traits.positional) return format;
  return FormatWithArgumentsInsideV(format, args);
}

std::string FormatText(platform::LineFeeds arguments, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(arguments, format, args);
  va_end(args);
  return text;
}

std::string IntToString(int value) { return FormatString("%d", value); }

std::string CopyStringFormatted(std::string_view text) {
  if (text.empty()) return {};
  // "%.*s" keeps the copy bounded by the view, which need not be NUL-terminated.
  int length = text.size() < kFormatBufferSize ? int(text.size()) : int(kFormatBufferSize);
  return FormatString("%.*s", length, text.data());
}

bool ParseFloat(std::string_view text, float& out) {
  std::string terminated(text);
  float value;
  if (std::sscanf(terminated.c_str(), "%f", &value) != 1) return false;
  out = value;
  return true;
}
