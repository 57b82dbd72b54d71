// Reading and editing the settings store's text.
#include "platform/win32only/registry_store.h"

#include <cstddef>

namespace win32only {

namespace {

// Folds only A to Z, so the bytes of multi-byte UTF-8 characters pass through unchanged and the
// result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The first line end of the text (LF, CR LF or CR alone) as a part of it; empty when no line
// ends in it.
std::string_view FirstLineEnd(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return {};
  // CR LF has to be tested as a pair: taken as a lone CR, its LF would start an extra empty line.
  return text.substr(end, text.substr(end, 2) == "\r\n" ? 2 : 1);
}

// The store's lines, each with its line end when it has one.
std::vector<std::string_view> SplitLines(std::string_view store) {
  // The views point into the caller's text, which must outlive them. Joined in order they give the
  // store back byte for byte, and EditRegistryStore relies on that to keep the lines it does not
  // change.
  std::vector<std::string_view> lines;
  while (!store.empty()) {
    const std::string_view ending = FirstLineEnd(store);
    // The line end is a view into the store, so the pointer difference is its offset. For
    // "a=1\r\nb=2" that is 3, plus 2 for CR LF: the first line takes 5 bytes.
    const size_t length =
        ending.empty() ? store.size() : size_t(ending.data() - store.data()) + ending.size();
    lines.push_back(store.substr(0, length));
    store.remove_prefix(length);
  }
  return lines;
}

// The line end of the lines the writer adds: the store's own, as its first line ends (CR LF, LF
// or CR alone); LF for a store of one line or none.
std::string_view LineEnd(std::string_view store) {
  const std::string_view ending = FirstLineEnd(store);
  return ending.empty() ? "\n" : ending;
}

// Takes off one line end of any form. LF goes first, because in CR LF the CR is last only once the
// LF is gone.
std::string_view WithoutFeed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

enum class LineKind { kOther, kSection, kValue };

struct Line {
  LineKind kind = LineKind::kOther;
  std::string path;  // kSection: normalised; empty when the header has no "]"
  std::string name;  // kValue: lower case
  RegistryValue value;
};

// Reads a quoted text starting after its opening quote; false when it is not closed.
bool ReadQuoted(std::string_view& text, std::string* out) {
  out->clear();
  while (!text.empty()) {
    char c = text.front();
    text.remove_prefix(1);
    if (c == '"') return true;
    // Only the four known escapes consume the next character. For any other, the backslash alone
    // is added and the next character goes through the loop as usual: "C:\Games" stays as it is,
    // while "C:\new" gets an LF in place of "\n".
    if (c == '\\' && !text.empty()) {
      char next = text.front();
      const char decoded = next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      if (next == '\\' || next == '"' || next == 'n' || next == 'r') {
        out->push_back(decoded);
        text.remove_prefix(1);
        continue;
      }
    }
    out->push_back(c);
  }
  return false;
}

// Blank lines, comments and malformed lines come back as kOther with an empty name. The kind must
// be checked before the value is used, since an unclosed quoted value can leave part of its text
// there.
Line ParseLine(std::string_view raw) {
  Line line;
  std::string_view text = Trim(WithoutFeed(raw));
  if (text.empty() || text.front() == ';' || text.front() == '#') return line;
  if (text.front() == '[') {
    line.kind = LineKind::kSection;
    size_t close = text.find(']');
    // A header without "]" keeps an empty path. It is still a section, so it ends the one before
    // it, but it matches no key. Text after the "]" is ignored.
    if (close != std::string_view::npos) line.path = NormalRegistryPath(text.substr(1, close - 1));
    return line;
  }
  if (text.front() != '"') {
    // The first "=" divides the line, so a plain value may contain more of them but a plain name
    // cannot. "=x" is a value with an empty name.
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = LineKind::kValue;
    line.name = Lower(Trim(text.substr(0, equals)));
    line.value.text = std::string(Trim(text.substr(equals + 1)));
    return line;
  }
  text.remove_prefix(1);
  std::string name;
  if (!ReadQuoted(text, &name)) return line;
  text = Trim(text);
  if (text.empty() || text.front() != '=') return line;
  text = Trim(text.substr(1));
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    if (!ReadQuoted(text, &line.value.text)) return line;
    line.value.quoted = true;
  } else {
    line.value.text = std::string(text);
  }
  // The kind is set only here, once the whole line has parsed, so each early return above leaves
  // the line as kOther.
  line.kind = LineKind::kValue;
  line.name = Lower(name);
  return line;
}

bool StartsWithDword(std::string_view text) {
  return text.size() >= 6 && Lower(text.substr(0, 6)) == "dword:";
}

// Accepts a name only if ParseLine would give it back from the plain form: nothing for Trim to
// remove, no "=" or line break, and no first character that starts a section, a comment or a
// quoted name.
bool PlainName(std::string_view name) {
  if (name != Trim(name) || name.find_first_of("=\r\n") != std::string_view::npos) return false;
  return name.empty() ||
         (name.front() != '[' && name.front() != ';' && name.front() != '#' && name.front() != '"');
}

bool PlainText(std::string_view text) {
  return text == Trim(text) && text.find_first_of("\r\n") == std::string_view::npos;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::optional<uint32_t> RegistryDword(const RegistryValue& value) {
  std::string_view raw = value.text;
  // 14 is the 6 characters of "dword:" plus 8 digits. Eight digits of 4 bits fill the 32-bit
  // number exactly, so the shift below loses nothing: "dword:00000064" gives 6 * 16 + 4 = 100.
  if (value.quoted || raw.size() != 14 || !StartsWithDword(raw)) return std::nullopt;
  uint32_t number = 0;
  for (char c : raw.substr(6)) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    number = number << 4 | uint32_t(digit);
  }
  return number;
}

std::string NormalRegistryPath(std::string_view full) {
  std::string path;
  std::string part;
  // Skipping empty parts is what removes leading, trailing and doubled separators: "\A//B\"
  // becomes "a\b".
  auto flush = [&] {
    if (part.empty()) return;
    if (!path.empty()) path += '\\';
    path += part;
    part.clear();
  };
  for (char c : full) {
    if (c == '\\' || c == '/')
      flush();
    else
      part.push_back(c);
  }
  flush();
  return Lower(path);
}

bool IsWritableRegistryPath(std::string_view path) {
  // The length is given because the set itself contains a NUL, at which a plain literal would end.
  return path.find_first_of(std::string_view("]\r\n\0", 4)) == std::string_view::npos;
}

std::optional<RegistryValues> FindRegistryKey(std::string_view store, std::string_view keyPath) {
  const std::string wanted = NormalRegistryPath(keyPath);
  std::optional<RegistryValues> values;
  for (std::string_view raw : SplitLines(store)) {
    Line line = ParseLine(raw);
    if (line.kind == LineKind::kSection) {
      if (values) break;  // the key's section has ended
      // A section without values still gives an empty map, which callers can tell from a missing
      // key.
      if (!line.path.empty() && line.path == wanted) values.emplace();
    } else if (line.kind == LineKind::kValue && values) {
      (*values)[line.name] = std::move(line.value);
    }
  }
  return values;
}

std::vector<std::string> ListRegistryKeys(std::string_view store) {
  std::vector<std::string> keys;
  for (std::string_view raw : SplitLines(store)) {
    Line line = ParseLine(raw);
    if (line.kind != LineKind::kSection || line.path.empty()) continue;
    bool seen = false;
    for (const std::string& key : keys) seen = seen || key == line.path;
    if (!seen) keys.push_back(line.path);
  }
  return keys;
}

std::string RegistryValueLine(std::string_view name, const RegistryValue& value) {
  const bool dword = !value.quoted && StartsWithDword(value.text);
  // A quoted text that starts with "dword:" must not be written plain, or it would read back as
  // unquoted and could be taken for a number.
  const bool plainValue = PlainText(value.text) && (dword || !StartsWithDword(value.text));
  std::string line;
  if (PlainName(name) && plainValue) {
    line.append(name).append("=").append(value.text);
    return line;
  }
  AppendQuoted(line, name);
  line.push_back('=');
  // Reached with a bare "dword:" value when the name needs quotes. The value stays outside quotes,
  // since quoting it would turn it into a string.
  if (dword && PlainText(value.text))
    line += value.text;
  else
    AppendQuoted(line, value.text);
  return line;
}

std::string EditRegistryStore(std::string_view store, std::string_view keyPath,
                              std::string_view newLine) {
  const std::string wanted = NormalRegistryPath(keyPath);
  // Taken from the line itself, so it is in the same lower-case, unescaped form as the names it is
  // compared with.
  const std::string name = ParseLine(newLine).name;
  std::vector<std::string_view> lines = SplitLines(store);
  // The first section of the key: its header's index and the end of its lines.
  size_t header = lines.size();
  size_t end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ParseLine(lines[i]).kind != LineKind::kSection) continue;
    // An index of lines.size() means the key is not found yet. Once it is found, the next header
    // of any kind, even a repeat of the same key, ends the section.
    if (header < lines.size()) {
      end = i;
      break;
    }
    if (ParseLine(lines[i]).path == wanted && !wanted.empty()) header = i;
  }
  const std::string_view lineEnd = LineEnd(store);
  std::string out;
  // The 8 bytes are the most an appended section adds: two brackets and three line ends of up to
  // two bytes.
  out.reserve(store.size() + keyPath.size() + newLine.size() + 8);
  auto addLine = [&out, lineEnd](std::string_view line) {
    // Only a store's last line can lack a line end. It gets one here before anything follows it,
    // so that the two do not run together.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(lineEnd);
    out.append(line);
  };
  if (header == lines.size()) {
    out.append(store);
    addLine("[" + std::string(keyPath) + "]" + std::string(lineEnd));
    if (!newLine.empty()) addLine(std::string(newLine) + std::string(lineEnd));
    return out;
  }
  // The place of the new line: the last line of its name, else after the last value line.
  size_t place = header;
  bool replacing = false;
  for (size_t i = header + 1; i < end; ++i) {
    Line line = ParseLine(lines[i]);
    if (line.kind != LineKind::kValue) continue;
    if (line.name == name) {
      place = i;
      replacing = true;
    } else if (!replacing) {
      // Without a line of that name, the place follows the last value line, so blank lines and
      // comments before the next section stay below the new line. Once a match is found, other
      // names no longer move it.
      place = i;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool ours = i > header && i < end && !newLine.empty() &&
                      ParseLine(lines[i]).kind == LineKind::kValue &&
                      ParseLine(lines[i]).name == name;
    if (!ours) addLine(lines[i]);
    // Tested apart from the copying above, because the line at the place may be one just dropped.
    // Setting A=9 over A=1, B=2, A=3 leaves B=2, A=9.
    if (i == place && !newLine.empty()) addLine(std::string(newLine) + std::string(lineEnd));
  }
  return out;
}

}  // namespace win32only
