// Double-byte aware replace and path helpers.
#include "platform/text_util.h"

#include <cstdint>

namespace {

// Where a path's single-byte separators and its extension dot lie; npos when absent.
struct PathMarks {
  // Byte offsets into the scanned path: "a\b.c" gives 1 for both separators and 3 for the dot.
  size_t firstSeparator = std::string_view::npos;
  size_t lastSeparator = std::string_view::npos;
  size_t lastDot = std::string_view::npos;  // only a dot after the last separator
};

PathMarks ScanPath(std::string_view path) {
  PathMarks marks;
  // Steps by whole characters, so that a second byte equal to a backslash is not taken for a
  // separator. CharLength is at least 1 inside the text, so the loop ends.
  for (size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (path[i] == '\\') {
      if (marks.firstSeparator == std::string_view::npos) marks.firstSeparator = i;
      marks.lastSeparator = i;
      // A dot seen so far belonged to a folder: "v1.2\foo" ends with no extension dot.
      marks.lastDot = std::string_view::npos;
    } else if (path[i] == '.') {
      marks.lastDot = i;
    }
  }
  return marks;
}

// True when the last character of the path is a single-byte backslash.
bool EndsWithSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += CharLength(path, i)) last = i;
  // For an empty path both last and size() - 1 equal npos, so the first test is what keeps
  // path[last] from being read out of range. A two-byte character at the end leaves last at size()
  // - 2, and its second byte is not mistaken for a separator.
  return last != std::string_view::npos && last == path.size() - 1 && path[last] == '\\';
}

}  // namespace

size_t CharLength(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  if (!IsLeadByte(text[i]) || i + 1 >= text.size()) return 1;
  const auto digit = [&](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  // The bytes 81 30 81 30 make one character of four. If the text stops early or the third byte is
  // no lead byte, the answer falls back to 2. Both later bytes are read only after the bound on i
  // + 3 holds.
  if (digit(i + 1) && i + 3 < text.size() && IsLeadByte(text[i + 2]) && digit(i + 3)) return 4;
  return 2;
}

std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement) {
  if (search.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  // Signed bound: a search text longer than the text gives no position to test.
  const int64_t lastStart = int64_t(text.size()) - int64_t(search.size());
  size_t p = 0;
  // Once fewer bytes are left than search has, no match is possible and the loop stops; the rest
  // is copied below. Replacing "aa" by "b" in "aaa" matches at 0, moves p to 2, past lastStart =
  // 1, and gives "ba".
  while (int64_t(p) <= lastStart) {
    if (text.compare(p, search.size(), search) == 0) {
      result.append(replacement);
      p += search.size();
    } else {
      size_t length = CharLength(text, p);  // a trailing lead byte stays one byte
      result.append(text.substr(p, length));
      p += length;
    }
  }
  if (p < text.size()) result.append(text.substr(p));
  return result;
}

std::string PathGetExtension(std::string_view path) {
  PathMarks marks = ScanPath(path);
  // "a" and "a." both give an empty extension; callers that must tell them apart have to look for
  // the dot themselves.
  if (marks.lastDot == std::string_view::npos) return {};
  return PathToLower(path.substr(marks.lastDot + 1));
}

std::string PathRemoveExtension(std::string_view path) { return std::string(PathStem(path)); }

// The view points into the caller's text and is valid only as long as that text. A name whose only
// dot comes first, such as ".bone", has an empty stem.
std::string_view PathStem(std::string_view path) {
  PathMarks marks = ScanPath(path);
  // Without a dot lastDot is npos, which substr takes as "to the end", so the whole path comes
  // back.
  return path.substr(0, marks.lastDot);
}

std::string PathChangeExtension(std::string_view path, std::string_view ext) {
  std::string result = PathRemoveExtension(path);
  result.append(ext);
  return result;
}

std::string PathGetFolder(std::string_view path) {
  PathMarks marks = ScanPath(path);
  if (marks.lastSeparator == std::string_view::npos) return {};
  return std::string(path.substr(0, marks.lastSeparator + 1));
}

// A path that already ends in a backslash is its own folder: "a\b\" gives "a\b", not "a".
std::string PathGetParentFolder(std::string_view path) {
  return PathRemoveSeparator(PathGetFolder(path));
}

std::string PathGetFileName(std::string_view path) {
  PathMarks marks = ScanPath(path);
  if (marks.lastSeparator == std::string_view::npos) return std::string(path);
  return std::string(path.substr(marks.lastSeparator + 1));
}

std::string PathGetFirstElement(std::string_view path) {
  PathMarks marks = ScanPath(path);
  // A path with a leading backslash also gives an empty text, since nothing stands before the
  // first separator.
  if (marks.firstSeparator == std::string_view::npos) return {};
  return std::string(path.substr(0, marks.firstSeparator));
}

std::string PathRemoveFirstElement(std::string_view path) {
  PathMarks marks = ScanPath(path);
  if (marks.firstSeparator == std::string_view::npos) return std::string(path);
  return std::string(path.substr(marks.firstSeparator + 1));
}

std::string PathAddSeparator(std::string_view path) {
  std::string result(path);
  if (!EndsWithSeparator(path)) result.push_back('\\');
  return result;
}

bool PathEndsWithAnySeparator(std::string_view path) {
  bool last = false;
  for (size_t i = 0; i < path.size(); ++i) {
    // Two-byte steps are enough here: a four-byte character passes as two pairs, and each pair
    // clears the flag.
    if (IsLeadByte(path[i]) && i + 1 < path.size()) {
      ++i;
      last = false;
    } else {
      last = path[i] == '\\' || path[i] == '/';
    }
  }
  return last;
}

// Takes off one backslash at most, so a path ending in two keeps one.
std::string PathRemoveSeparator(std::string_view path) {
  if (!EndsWithSeparator(path)) return std::string(path);
  return std::string(path.substr(0, path.size() - 1));
}

std::string PathToLower(std::string_view path) {
  std::string result(path);
  for (size_t i = 0; i < result.size();) {
    size_t length = CharLength(result, i);
    // The length test protects second bytes in the A-Z range: 83 41 stays as it is, although 41
    // alone is 'A'. Lowering never changes the length, so offsets into the path stay valid for the
    // copy.
    if (length == 1 && result[i] >= 'A' && result[i] <= 'Z')
      result[i] = char(result[i] - 'A' + 'a');
    i += length;
  }
  return result;
}
