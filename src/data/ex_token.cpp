// EX text tokens: tokenizing with comments and line numbers, #include splicing, numeral checks
// and #define expansion.
#include "data/ex_token.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "data/ex_define_data.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/format_string.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace exfile {

const char* TokenTypeName(int32_t type) {
  static const char* const kNames[] = {"TOKEN_NONE",
                                       "TOKEN_DATATYPE",
                                       "TOKEN_SYSTEM",
                                       "TOKEN_SEMICOLON",
                                       "TOKEN_COMMA",
                                       "TOKEN_BLOCK_DEFINE_S",
                                       "TOKEN_BLOCK_DEFINE_E",
                                       "TOKEN_BLOCK_DATA_S",
                                       "TOKEN_BLOCK_DATA_E",
                                       "TOKEN_BLOCK_ARRAY_S",
                                       "TOKEN_BLOCK_ARRAY_E",
                                       "TOKEN_EQUAL",
                                       "TOKEN_ASTERISK",
                                       "TOKEN_SLASH",
                                       "TOKEN_PLUS",
                                       "TOKEN_MINUS",
                                       "TOKEN_NUMERAL",
                                       "TOKEN_STRING",
                                       "TOKEN_DATANAME",
                                       "TOKEN_LT",
                                       "TOKEN_GT",
                                       "TOKEN_MONADIC",
                                       "TOKEN_LSHIFT",
                                       "TOKEN_RSHIFT",
                                       "TOKEN_PERCENT",
                                       "TOKEN_AND",
                                       "TOKEN_OR",
                                       "TOKEN_XOR",
                                       "TOKEN_TILDE",
                                       "TOKEN_AT",
                                       "COMMENT"};
  if (type < 0 || type > COMMENT) return "";
  return kNames[type];
}

std::string CToken::Describe() const {
  return FormatString(platform::Sys("【Line：%d】【Name：%s】【Type：%s】"), m_line, m_text.c_str(),
                      TokenTypeName(m_type));
}

void ReportAtToken(CDebugOutputWrapper& errors, const std::string& message, const CToken* token) {
  if (!token) {
    errors.Report(message);
    return;
  }
  errors.Report(message + platform::Sys("　") + token->Describe());
}

CToken* CTokenList::Next() {
  if (m_cursor != m_tokens.end()) ++m_cursor;
  return Current();
}

void CTokenList::Back() {
  if (m_cursor != m_tokens.begin()) --m_cursor;
}

/* ===== tokenizing ===== */

namespace {

bool IsLead(uint8_t c) { return c >= 0x81 && c <= 0xFE; }

int32_t PunctuationType(uint8_t c) {
  switch (c) {
    case '(':
      return TOKEN_BLOCK_DEFINE_S;
    case ')':
      return TOKEN_BLOCK_DEFINE_E;
    case ',':
      return TOKEN_COMMA;
    case ';':
      return TOKEN_SEMICOLON;
    case '[':
      return TOKEN_BLOCK_ARRAY_S;
    case ']':
      return TOKEN_BLOCK_ARRAY_E;
    case '{':
      return TOKEN_BLOCK_DATA_S;
    case '}':
      return TOKEN_BLOCK_DATA_E;
    case '<':
      return TOKEN_LT;
    case '>':
      return TOKEN_GT;
    case '+':
      return TOKEN_PLUS;
    case '-':
      return TOKEN_MINUS;
    case '*':
      return TOKEN_ASTERISK;
    case '/':
      return TOKEN_SLASH;
    case '%':
      return TOKEN_PERCENT;
    case '&':
      return TOKEN_AND;
    case '~':
      return TOKEN_TILDE;
    case '@':
      return TOKEN_AT;
    case '^':
      return TOKEN_XOR;
    case '=':
      return TOKEN_EQUAL;
    case '|':
      return TOKEN_OR;
    default:
      return TOKEN_NONE;
  }
}

// Walks one text; positions are byte offsets.
class CTokenizer {
 public:
  CTokenizer(const char* data, size_t size)
      : m_p(reinterpret_cast<const uint8_t*>(data)), m_n(size) {}

  bool AtFullWidthSpace(size_t i) const {
    return i + 1 < m_n && m_p[i] == 0x81 && m_p[i + 1] == 0x40;
  }

  bool IsDelimiter(size_t i) const {
    uint8_t c = m_p[i];
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '\'') return true;
    return PunctuationType(c) != TOKEN_NONE || AtFullWidthSpace(i);
  }

  // Skips white space and comments until a pass skips nothing. The apostrophe forms no token,
  // so it is skipped here as well.
  void SkipBlanks() {
    for (;;) {
      size_t start = m_i;
      while (m_i < m_n) {
        uint8_t c = m_p[m_i];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '\'') {
          ++m_i;
        } else if (AtFullWidthSpace(m_i)) {
          m_i += 2;
        } else {
          break;
        }
      }
      SkipComment();
      if (m_i == start) return;
    }
  }

  void SkipComment() {
    if (m_i >= m_n) return;
    uint8_t c = m_p[m_i];
    uint8_t d = m_i + 1 < m_n ? m_p[m_i + 1] : 0;
    bool lineStart = m_i == 0 || m_p[m_i - 1] == '\n' || m_p[m_i - 1] == '\0';
    if ((c == '/' && d == '/') || (c == '#' && d == '#') || (c == '.' && lineStart)) {
      while (m_i < m_n && m_p[m_i] != '\n') ++m_i;
      if (m_i < m_n) ++m_i;  // the line feed belongs to the comment
    } else if (c == '/' && d == '*') {
      m_i += 2;
      int depth = 1;
      while (m_i < m_n && depth > 0) {
        uint8_t e = m_p[m_i];
        uint8_t f = m_i + 1 < m_n ? m_p[m_i + 1] : 0;
        if (IsLead(e)) {
          m_i += 2;
        } else if (e == '/' && f == '*') {
          ++depth;
          m_i += 2;
        } else if (e == '*' && f == '/') {
          --depth;
          m_i += 2;
        } else {
          ++m_i;
        }
      }
      if (m_i > m_n) m_i = m_n;
    }
  }

  // Reads one token at the position; type TOKEN_NONE ends tokenizing.
  CToken ReadToken() {
    if (m_i >= m_n) return CToken();
    uint8_t c = m_p[m_i];
    if (c == '"') return ReadString();
    if (c >= '0' && c <= '9') return ReadNumeral();
    if (!IsLead(c)) {
      if (int32_t type = PunctuationType(c)) {
        ++m_i;
        return CToken(std::string(1, static_cast<char>(c)), type);
      }
    }
    return ReadWord();
  }

  size_t Position() const { return m_i; }

 private:
  void CopyChar(std::string& out) {
    if (IsLead(m_p[m_i]) && m_i + 1 < m_n) {
      out.append(reinterpret_cast<const char*>(m_p + m_i), 2);
      m_i += 2;
    } else {
      out += static_cast<char>(m_p[m_i++]);
    }
  }

  CToken ReadWord() {
    std::string word;
    bool dot = false;
    while (m_i < m_n && !IsDelimiter(m_i)) {
      dot = dot || m_p[m_i] == '.';
      CopyChar(word);  // a two-byte character moves on by two: its second byte is no dot
    }
    if (word.empty()) {  // cannot happen after SkipBlanks; never loop on one byte
      ++m_i;
      return CToken("", TOKEN_DATANAME);
    }
    if (dot) return CToken(word, TOKEN_NONE);
    if (word == "#EX" || word == "#define" || word == "#include" || word == "#gamename" ||
        word == "#EOF")
      return CToken(word, TOKEN_SYSTEM);
    if (word == "int" || word == "string" || word == "float" || word == "key")
      return CToken(word, TOKEN_DATATYPE);
    return CToken(word, TOKEN_DATANAME);
  }

  CToken ReadString() {
    ++m_i;  // opening quote
    std::string text;
    while (m_i < m_n) {
      uint8_t c = m_p[m_i];
      if (c == '"') {
        ++m_i;
        break;
      }
      if (c == '\r' || c == '\n') break;
      if (c == '\\' && m_i + 1 < m_n) {
        uint8_t e = m_p[m_i + 1];
        if (e == 'n') {
          text += '\n';
          m_i += 2;
        } else if (e == '\\') {
          text += '\\';
          m_i += 2;
        } else {
          text += '\\';
          ++m_i;
          CopyChar(text);
        }
        continue;
      }
      CopyChar(text);
    }
    return CToken(text, TOKEN_STRING);
  }

  CToken ReadNumeral() {
    std::string text;
    bool dot = false;
    while (m_i < m_n) {
      uint8_t c = m_p[m_i];
      if (c >= '0' && c <= '9') {
        text += static_cast<char>(c);
      } else if (c == '.' && !dot) {
        dot = true;
        text += '.';
      } else {
        break;
      }
      ++m_i;
    }
    if (dot && m_i < m_n && m_p[m_i] == 'f' && (m_i + 1 >= m_n || IsDelimiter(m_i + 1))) ++m_i;
    return CToken(text, TOKEN_NUMERAL);
  }

  const uint8_t* m_p;
  size_t m_n;
  size_t m_i = 0;
};

}  // namespace

void CTokenList::Load(std::string_view path) {
  m_path = path;
  m_tokens.clear();
  std::vector<uint8_t> bytes;
  if (filesystem::LoadFileToVector(path, bytes))
    Tokenize(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  m_cursor = m_tokens.begin();
}

void CTokenList::SetText(const char* data, size_t size) {
  m_path.clear();
  m_tokens.clear();
  if (data) Tokenize(data, size);
  m_cursor = m_tokens.begin();
}

void CTokenList::Tokenize(const char* data, size_t size) {
  // One line number per byte, so that every token knows the line of its first byte.
  std::vector<int32_t> lines(size);
  int32_t line = 1;
  for (size_t i = 0; i < size; ++i) {
    lines[i] = line;
    if (data[i] == '\n') ++line;
  }
  CTokenizer tokenizer(data, size);
  for (;;) {
    tokenizer.SkipBlanks();
    size_t start = tokenizer.Position();
    CToken token = tokenizer.ReadToken();
    if (token.m_type == TOKEN_NONE) {
      // Files may rely on a dotted word ending the text, so keep that, but say where it
      // happened: everything after it is silently not read.
      if (!token.m_text.empty())
        DebugPrintLine(
            platform::Sys(
                "外部定義テキスト【%s】%d行目：ドット【.】を含む語【%s】以降は読み込まれません"),
            m_path.c_str(), lines[start], token.m_text.c_str());
      break;
    }
    token.m_line = lines[start];
    m_tokens.push_back(std::move(token));
  }
}

/* ===== stage 2: #include ===== */

bool CTokenList::ExpandIncludes(std::vector<std::string>& includedPaths) {
  std::vector<std::string> includedFiles;
  return ExpandIncludesGuarded(includedPaths, includedFiles, 0);
}

namespace {

// The file a game path names on disk, so that two spellings of one file compare equal.
std::string CanonicalFile(const std::string& gamePath) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(platform::ResolvePath(gamePath), ec);
  return ec ? platform::ResolvePath(gamePath) : canonical.string();
}

}  // namespace

bool CTokenList::ExpandIncludesGuarded(std::vector<std::string>& includedPaths,
                                       std::vector<std::string>& includedFiles, size_t depth) {
  if (m_path.empty() || m_tokens.empty()) return true;
  includedPaths.push_back(m_path);
  includedFiles.push_back(CanonicalFile(m_path));
  for (auto it = m_tokens.begin(); it != m_tokens.end();) {
    if (!(it->m_type == TOKEN_SYSTEM && it->m_text == "#include")) {
      ++it;
      continue;
    }
    auto literal = std::next(it);
    if (literal == m_tokens.end() || literal->m_type != TOKEN_STRING) {
      ReportAtToken(*m_errors, platform::Sys("#includの次は 必ず文字列を記述してください"),
                    literal == m_tokens.end() ? nullptr : &*literal);
      return false;
    }
    std::string path = PathGetFolder(m_path) + literal->m_text;
    if (!filesystem::FileExists(path)) {
      ReportAtToken(*m_errors, platform::Sys("#includに指定されたファイルが存在しません"),
                    &*literal);
      return false;
    }
    // Besides the same spelling, the same file under another spelling ("sub\..\a.txt", other
    // letter case) is recursive too; without this a self-include never ends.
    bool seen = false;
    for (auto& p : includedPaths) seen = seen || p == path;
    std::string file = CanonicalFile(path);
    for (auto& f : includedFiles) seen = seen || f == file;
    if (seen) {
      ReportAtToken(*m_errors, platform::Sys("#includの再帰宣言が検出されました"), &*literal);
      return false;
    }
    // A chain deeper than any real data would otherwise exhaust the native stack.
    if (depth >= kMaxIncludeDepth) {
      ReportAtToken(*m_errors, platform::Sys("#includの反映に失敗しました"), &*literal);
      return false;
    }
    CTokenList included(*m_errors);
    included.Load(path);
    if (!included.ExpandIncludesGuarded(includedPaths, includedFiles, depth + 1)) {
      ReportAtToken(*m_errors, platform::Sys("#includの反映に失敗しました"), &*literal);
      return false;
    }
    auto after = std::next(literal);
    m_tokens.splice(after, included.m_tokens);
    m_tokens.erase(it, std::next(literal));  // the directive and its literal
    it = after;
  }
  m_cursor = m_tokens.begin();
  return true;
}

/* ===== stage 3: numerals ===== */

namespace {

// An optional sign, then digits with at most one '.' (exactly one when dot is true).
bool IsNumberText(std::string_view text, bool dot) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int dots = 0, digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.') {
      ++dots;
    } else {
      return false;
    }
  }
  return digits > 0 && dots == (dot ? 1 : 0);
}

}  // namespace

bool CTokenList::CheckNumerals() {
  bool ok = true;
  for (CToken& token : m_tokens) {
    if (token.m_type != TOKEN_NUMERAL) continue;
    if (IsNumberText(token.m_text, false) || IsNumberText(token.m_text, true)) continue;
    ReportAtToken(*m_errors, platform::Sys("数字トークンを数値に変換できませんでした"), &token);
    ok = false;
  }
  return ok;
}

/* ===== stage 4: #define ===== */

bool CTokenList::ExpandDefines() {
  std::map<std::string, std::vector<CToken>> defines;
  bool ok = true;
  for (auto it = m_tokens.begin(); it != m_tokens.end();) {
    if (it->m_text != "#define") {
      ++it;
      continue;
    }
    auto directive = it;
    auto cur = std::next(it);
    auto end = m_tokens.end();
    // Reads "name = value"; on success cur is one past the value.
    auto read = [&]() -> bool {
      if (cur == end || cur->m_type != TOKEN_DATANAME) return false;
      ++cur;
      if (cur == end || cur->m_type != TOKEN_EQUAL) return false;
      ++cur;
      if (cur == end) return false;
      if (cur->m_type == TOKEN_STRING) {
        ++cur;
        return true;
      }
      if (cur->m_type == TOKEN_PLUS || cur->m_type == TOKEN_MINUS) ++cur;
      if (cur != end && cur->m_type == TOKEN_DATATYPE) ++cur;
      if (cur == end) return false;
      if (cur->m_type == TOKEN_NUMERAL) {
        ++cur;
        return true;
      }
      if (cur->m_type != TOKEN_BLOCK_DEFINE_S) return false;
      int depth = 0;
      do {
        if (cur->m_type == TOKEN_BLOCK_DEFINE_S) ++depth;
        if (cur->m_type == TOKEN_BLOCK_DEFINE_E) --depth;
        ++cur;
      } while (depth > 0 && cur != end);
      return depth == 0;
    };
    if (!read()) {
      ReportAtToken(
          *m_errors,
          platform::Sys("#defineの記述が不正です 必ず 【#define 名字 = 式】の形にしてください"),
          &*directive);
      ok = false;
      it = cur == end ? end : std::next(cur);
      continue;
    }
    auto name = std::next(directive);
    auto value = std::next(name, 2);
    if (!defines.count(name->m_text)) defines[name->m_text].assign(value, cur);
    it = m_tokens.erase(directive, cur);
  }
  for (auto it = m_tokens.begin(); it != m_tokens.end();) {
    auto found = it->m_type == TOKEN_DATANAME ? defines.find(it->m_text) : defines.end();
    if (found == defines.end()) {
      ++it;
      continue;
    }
    for (const CToken& copy : found->second)
      m_tokens.insert(it, CToken(copy.m_text, copy.m_type, it->m_line));
    it = m_tokens.erase(it);
  }
  m_cursor = m_tokens.begin();
  return ok;
}

}  // namespace exfile
