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

  // The 1-based line of a byte at or after the last one asked for: lines are counted as the
  // text is read, so no table of them is kept.
  int32_t LineAt(size_t position) {
    for (; m_lineAt < position && m_lineAt < m_n; ++m_lineAt)
      if (m_p[m_lineAt] == '\n') ++m_line;
    return m_line;
  }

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
  size_t m_lineAt = 0;
  int32_t m_line = 1;
};

// The file a game path names on disk, so that two spellings of one file compare equal.
std::string CanonicalFile(const std::string& gamePath) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(platform::ResolvePath(gamePath), ec);
  return ec ? platform::ResolvePath(gamePath) : canonical.string();
}

}  // namespace

// One text being read: the top text or an included file.
struct CTokenList::Source {
  Source(std::string sourcePath, const char* data, size_t size, CToken includedBy, size_t level)
      : path(std::move(sourcePath)),
        tokenizer(data, size),
        literal(std::move(includedBy)),
        depth(level) {}

  // The next token of this text; false at its end, which a dotted word also is.
  bool Read(CToken& out, bool quiet) {
    if (hasPeek) {
      hasPeek = false;
      out = std::move(peek);
      return true;
    }
    if (ended) return false;
    tokenizer.SkipBlanks();
    const size_t start = tokenizer.Position();
    out = tokenizer.ReadToken();
    out.m_line = tokenizer.LineAt(start);
    if (out.m_type != TOKEN_NONE) return true;
    ended = true;
    // Files may rely on a dotted word ending the text, so keep that, but say where it happened:
    // everything after it is silently not read.
    if (!out.m_text.empty() && !quiet)
      DebugPrintLine(
          platform::Sys(
              "外部定義テキスト【%s】%d行目：ドット【.】を含む語【%s】以降は読み込まれません"),
          path.c_str(), out.m_line, out.m_text.c_str());
    return false;
  }

  // Whether the text holds a token; the token is kept for the next Read.
  bool HasTokens(bool quiet) {
    if (!hasPeek) hasPeek = Read(peek, quiet);
    return hasPeek;
  }

  std::string path;
  CTokenizer tokenizer;
  CToken literal;  // the #include string in the text that included this one
  size_t depth;
  bool ended = false;
  bool hasPeek = false;
  CToken peek;
};

CTokenList::CTokenList(CDebugOutputWrapper& errors) : m_errors(&errors) {}
CTokenList::~CTokenList() = default;

void CTokenList::Load(std::string_view path) {
  m_path = path;
  m_ownText.clear();
  if (!filesystem::LoadFileToVector(path, m_ownText)) m_ownText.clear();
  m_text = reinterpret_cast<const char*>(m_ownText.data());
  m_size = m_ownText.size();
  Restart();
}

void CTokenList::SetText(const char* data, size_t size) {
  m_path.clear();
  m_ownText.clear();
  m_text = data;
  m_size = data ? size : 0;
  Restart();
}

void CTokenList::Restart() {
  m_sources.clear();
  m_pending.clear();
  m_includeFailed = false;
  m_window.clear();
  m_position = 0;
  m_sources.push_back(std::make_unique<Source>(m_path, m_text, m_size, CToken(), 0));
}

void CTokenList::Rewind() {
  Restart();
  CToken first;
  if (Pull(first)) m_window.push_back(std::move(first));
}

const CToken* CTokenList::Next() {
  if (m_position >= m_window.size()) return nullptr;  // at the end already
  if (++m_position == m_window.size()) {
    CToken token;
    if (Pull(token)) {
      m_window.push_back(std::move(token));
      if (m_window.size() > 3) {
        m_window.pop_front();
        --m_position;
      }
    }
  }
  return Current();
}

void CTokenList::Back() {
  if (m_position > 0) --m_position;
}

void CTokenList::Drain() {
  while (Next()) {
  }
  m_quiet = true;
}

const std::list<CToken>& CTokenList::Tokens() {
  m_all.clear();
  Rewind();
  for (const CToken* t = Current(); t; t = Next()) m_all.push_back(*t);
  m_quiet = true;
  Rewind();
  return m_all;
}

/* ===== stage 2: #include ===== */

bool CTokenList::PullSpliced(CToken& out) {
  while (!m_sources.empty() && !m_includeFailed) {
    Source& source = *m_sources.back();
    if (!source.Read(out, m_quiet)) {
      m_sources.pop_back();
      continue;
    }
    const bool splicing = (m_splice || m_validating) && !source.path.empty();
    if (!splicing || out.m_type != TOKEN_SYSTEM || out.m_text != "#include") return true;
    CToken literal;
    const bool hasLiteral = source.Read(literal, m_quiet);
    if (!hasLiteral || literal.m_type != TOKEN_STRING) {
      FailInclude("#includの次は 必ず文字列を記述してください", hasLiteral ? &literal : nullptr);
      return false;
    }
    if (!OpenInclude(literal)) return false;
  }
  return false;
}

void CTokenList::FailInclude(const char* utf8Message, const CToken* at) {
  ReportAtToken(*m_errors, platform::Sys(utf8Message), at);
  // Each text that included the failing one fails at its #include, innermost first.
  for (size_t i = m_sources.size(); i-- > 1;)
    ReportAtToken(*m_errors, platform::Sys("#includの反映に失敗しました"), &m_sources[i]->literal);
  m_includeFailed = true;
}

bool CTokenList::OpenInclude(const CToken& literal) {
  const Source& from = *m_sources.back();
  const std::string path = PathGetFolder(from.path) + literal.m_text;
  if (m_validating) {
    if (!filesystem::FileExists(path)) {
      FailInclude("#includに指定されたファイルが存在しません", &literal);
      return false;
    }
    // Besides the same spelling, the same file under another spelling ("sub\..\a.txt", other
    // letter case) is recursive too; without this a self-include never ends.
    bool seen = false;
    for (auto& p : *m_includedPaths) seen = seen || p == path;
    const std::string file = CanonicalFile(path);
    for (auto& f : m_includedFiles) seen = seen || f == file;
    if (seen) {
      FailInclude("#includの再帰宣言が検出されました", &literal);
      return false;
    }
    // A chain deeper than any real data would otherwise exhaust the native stack.
    if (from.depth >= kMaxIncludeDepth) {
      FailInclude("#includの反映に失敗しました", &literal);
      return false;
    }
    std::vector<uint8_t>& bytes = m_files[path];
    if (!filesystem::LoadFileToVector(path, bytes)) bytes.clear();
  }
  const std::vector<uint8_t>& bytes = m_files[path];
  m_sources.push_back(std::make_unique<Source>(path, reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size(), literal, from.depth + 1));
  // A file without tokens splices nothing and is not counted as included.
  if (!m_sources.back()->HasTokens(m_quiet)) {
    m_sources.pop_back();
    return true;
  }
  if (m_validating) {
    m_includedPaths->push_back(path);
    m_includedFiles.push_back(CanonicalFile(path));
  }
  return true;
}

bool CTokenList::ExpandIncludes(std::vector<std::string>& includedPaths) {
  Restart();
  if (m_path.empty() || !m_sources.back()->HasTokens(m_quiet)) {
    Rewind();
    return true;
  }
  includedPaths.push_back(m_path);
  m_includedPaths = &includedPaths;
  m_includedFiles.assign(1, CanonicalFile(m_path));
  m_validating = true;
  CToken first;
  if (Pull(first)) m_window.push_back(std::move(first));
  Drain();
  m_validating = false;
  m_includedPaths = nullptr;
  const bool ok = !m_includeFailed;
  m_splice = ok;
  Rewind();
  return ok;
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
  Rewind();
  for (const CToken* token = Current(); token; token = Next()) {
    if (token->m_type != TOKEN_NUMERAL) continue;
    if (IsNumberText(token->m_text, false) || IsNumberText(token->m_text, true)) continue;
    ReportAtToken(*m_errors, platform::Sys("数字トークンを数値に変換できませんでした"), token);
    ok = false;
  }
  m_quiet = true;
  Rewind();
  return ok;
}

/* ===== stage 4: #define ===== */

bool CTokenList::ReadDefine(CToken& current, bool& have, std::string& name,
                            std::vector<CToken>* value) {
  auto next = [&] { have = PullSpliced(current); };
  auto keep = [&] {
    if (value) value->push_back(current);
    next();
  };
  next();
  if (!have || current.m_type != TOKEN_DATANAME) return false;
  name = current.m_text;
  next();
  if (!have || current.m_type != TOKEN_EQUAL) return false;
  next();
  if (!have) return false;
  if (current.m_type == TOKEN_STRING) {
    keep();
    return true;
  }
  if (current.m_type == TOKEN_PLUS || current.m_type == TOKEN_MINUS) keep();
  if (have && current.m_type == TOKEN_DATATYPE) keep();
  if (!have) return false;
  if (current.m_type == TOKEN_NUMERAL) {
    keep();
    return true;
  }
  if (current.m_type != TOKEN_BLOCK_DEFINE_S) return false;
  int depth = 0;
  do {
    if (current.m_type == TOKEN_BLOCK_DEFINE_S) ++depth;
    if (current.m_type == TOKEN_BLOCK_DEFINE_E) --depth;
    keep();
  } while (depth > 0 && have);
  return depth == 0;
}

bool CTokenList::ExpandDefines() {
  m_defines.clear();
  m_replace = false;
  Restart();
  bool ok = true;
  CToken current;
  bool have = PullSpliced(current);
  while (have) {
    if (current.m_text != "#define") {
      have = PullSpliced(current);
      continue;
    }
    const CToken directive = current;
    std::string name;
    std::vector<CToken> value;
    if (!ReadDefine(current, have, name, &value)) {
      ReportAtToken(
          *m_errors,
          platform::Sys("#defineの記述が不正です 必ず 【#define 名字 = 式】の形にしてください"),
          &directive);
      ok = false;
      // The walk goes on after the token where reading stopped.
      if (have) have = PullSpliced(current);
      continue;
    }
    // The first directive for a name wins; all are collected before any use is replaced, so a
    // directive applies to uses before it as well.
    m_defines.try_emplace(std::move(name), std::move(value));
  }
  m_quiet = true;
  m_replace = ok;
  Rewind();
  return ok;
}

bool CTokenList::Pull(CToken& out) {
  if (!m_pending.empty()) {
    out = std::move(m_pending.front());
    m_pending.pop_front();
    return true;
  }
  if (!PullSpliced(out)) return false;
  if (!m_replace) return true;
  // Every directive was read whole by ExpandDefines: each is left out here.
  bool have = true;
  while (have && out.m_text == "#define") {
    std::string name;
    if (!ReadDefine(out, have, name, nullptr)) return false;
  }
  if (!have) return false;
  if (out.m_type != TOKEN_DATANAME) return true;
  auto found = m_defines.find(out.m_text);
  if (found == m_defines.end()) return true;
  // Copies of the value, each on the line of the name; they are not replaced again.
  const int32_t line = out.m_line;
  for (const CToken& copy : found->second) m_pending.emplace_back(copy.m_text, copy.m_type, line);
  out = std::move(m_pending.front());
  m_pending.pop_front();
  return true;
}

}  // namespace exfile
