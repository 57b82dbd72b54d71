// EX text tokens: tokenizing with comments and line numbers, #include splicing, numeral checks
// and #define expansion.
#include "data/ex_token.h"

#include <algorithm>
#include <cstring>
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
  return FormatString(platform::Sys("【Line：%d】【Name：%s】【Type：%s】"), m_line,
                      PrintableText(m_text).c_str(), TokenTypeName(m_type));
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

constexpr bool IsLead(uint8_t c) { return c >= 0x81 && c <= 0xFE; }

constexpr int32_t PunctuationType(uint8_t c) {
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

// What a byte is to the tokenizer, looked up once per byte instead of tested case by case.
enum : uint8_t {
  kBlank = 1,      // skipped between tokens (the apostrophe forms no token either)
  kDelimiter = 2,  // ends a word
};

struct CharClasses {
  uint8_t of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c)
      if (PunctuationType(uint8_t(c)) != TOKEN_NONE) of[c] = kDelimiter;
    for (uint8_t c : {'\t', '\n', '\r', ' ', '\''}) of[c] = kBlank | kDelimiter;
    of[uint8_t('"')] = kDelimiter;
  }
};
constexpr CharClasses kClasses;

/* Walks one text; positions are byte offsets. Tokens are written over the caller's token, whose
   text keeps its room from one token to the next. */
class CTokenizer {
 public:
  CTokenizer(const char* data, size_t size)
      : m_p(reinterpret_cast<const uint8_t*>(data)), m_n(size) {}

  bool AtFullWidthSpace(size_t i) const {
    return i + 1 < m_n && m_p[i] == 0x81 && m_p[i + 1] == 0x40;
  }

  bool IsDelimiter(size_t i) const {
    return (kClasses.of[m_p[i]] & kDelimiter) != 0 || AtFullWidthSpace(i);
  }

  // Skips white space and comments until a pass skips nothing.
  void SkipBlanks() {
    for (;;) {
      while (m_i < m_n) {
        if (kClasses.of[m_p[m_i]] & kBlank) {
          ++m_i;
        } else if (AtFullWidthSpace(m_i)) {
          m_i += 2;
        } else {
          break;
        }
      }
      const size_t start = m_i;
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
      const void* end = std::memchr(m_p + m_i, '\n', m_n - m_i);
      // The line feed belongs to the comment.
      m_i = end ? size_t(static_cast<const uint8_t*>(end) - m_p) + 1 : m_n;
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

  // Reads one token at the position into out; type TOKEN_NONE ends tokenizing.
  void ReadToken(CToken& out) {
    if (m_i >= m_n) {
      out.m_text.clear();
      out.m_type = TOKEN_NONE;
      return;
    }
    uint8_t c = m_p[m_i];
    if (c == '"') return ReadString(out);
    if (c >= '0' && c <= '9') return ReadNumeral(out);
    if (int32_t type = PunctuationType(c)) {
      ++m_i;
      out.m_text.assign(1, static_cast<char>(c));
      out.m_type = type;
      return;
    }
    ReadWord(out);
  }

  size_t Position() const { return m_i; }

  // The 1-based line of a byte at or after the last one asked for: lines are counted as the
  // text is read, so no table of them is kept.
  int32_t LineAt(size_t position) {
    const size_t end = std::min(position, m_n);
    int32_t feeds = 0;
    for (size_t i = m_lineAt; i < end; ++i) feeds += m_p[i] == '\n';
    m_line += feeds;
    m_lineAt = std::max(m_lineAt, end);
    return m_line;
  }

 private:
  // Moves past one character: two bytes for a lead byte with a byte after it.
  void Step() { m_i += IsLead(m_p[m_i]) && m_i + 1 < m_n ? 2 : 1; }
  const char* At(size_t i) const { return reinterpret_cast<const char*>(m_p + i); }

  void ReadWord(CToken& out) {
    const size_t start = m_i;
    bool dot = false;
    while (m_i < m_n && !IsDelimiter(m_i)) {
      dot = dot || m_p[m_i] == '.';
      Step();  // a two-byte character moves on by two: its second byte is no dot
    }
    if (m_i == start) {  // cannot happen after SkipBlanks; never loop on one byte
      ++m_i;
      out.m_text.clear();
      out.m_type = TOKEN_DATANAME;
      return;
    }
    out.m_text.assign(At(start), m_i - start);
    out.m_type = dot ? TOKEN_NONE : WordType(out.m_text);
  }

  static int32_t WordType(const std::string& word) {
    if (word[0] == '#') {
      if (word == "#EX" || word == "#define" || word == "#include" || word == "#gamename" ||
          word == "#EOF")
        return TOKEN_SYSTEM;
    } else if (word == "int" || word == "string" || word == "float" || word == "key") {
      return TOKEN_DATATYPE;
    }
    return TOKEN_DATANAME;
  }

  // Runs of plain characters are copied whole; an escape is handled where it stands.
  void ReadString(CToken& out) {
    std::string& text = out.m_text;
    text.clear();
    out.m_type = TOKEN_STRING;
    ++m_i;  // opening quote
    size_t run = m_i;
    while (m_i < m_n) {
      const uint8_t c = m_p[m_i];
      if (c != '"' && c != '\r' && c != '\n' && c != '\\') {
        Step();
        continue;
      }
      text.append(At(run), m_i - run);
      if (c == '"') {
        ++m_i;
        return;
      }
      if (c != '\\') return;  // a literal ends at the line end
      const uint8_t e = m_i + 1 < m_n ? m_p[m_i + 1] : 0;
      if (m_i + 1 < m_n && (e == 'n' || e == '\\')) {
        text += e == 'n' ? '\n' : '\\';
        m_i += 2;
        run = m_i;
        continue;
      }
      // Any other backslash stays, with the character after it, whatever that is.
      run = m_i++;
      if (m_i < m_n) Step();
    }
    text.append(At(run), m_i - run);
  }

  void ReadNumeral(CToken& out) {
    const size_t start = m_i;
    bool dot = false;
    while (m_i < m_n) {
      uint8_t c = m_p[m_i];
      if (c == '.' && !dot) {
        dot = true;
      } else if (c < '0' || c > '9') {
        break;
      }
      ++m_i;
    }
    out.m_text.assign(At(start), m_i - start);
    out.m_type = TOKEN_NUMERAL;
    if (dot && m_i < m_n && m_p[m_i] == 'f' && (m_i + 1 >= m_n || IsDelimiter(m_i + 1))) ++m_i;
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
  Source(std::string sourcePath, std::string shownName, const char* data, size_t size,
         CToken includedBy, size_t level)
      : path(std::move(sourcePath)),
        name(std::move(shownName)),
        tokenizer(data, size),
        literal(std::move(includedBy)),
        depth(level) {}

  // The next token of this text; false at its end, which a dotted word also is.
  bool Read(CToken& out, bool quiet) {
    if (hasPeek) {
      hasPeek = false;
      std::swap(out, peek);
      return true;
    }
    if (ended) return false;
    tokenizer.SkipBlanks();
    const size_t start = tokenizer.Position();
    tokenizer.ReadToken(out);
    out.m_line = tokenizer.LineAt(start);
    if (out.m_type != TOKEN_NONE) return true;
    ended = true;
    // Files may rely on a dotted word ending the text, so keep that, but say where it happened:
    // everything after it is silently not read.
    if (!out.m_text.empty() && !quiet)
      DebugPrintLine(
          platform::Sys(
              "外部定義テキスト【%s】%d行目：ドット【.】を含む語【%s】以降は読み込まれません"),
          name.c_str(), out.m_line, PrintableText(out.m_text).c_str());
    return false;
  }

  // Whether the text holds a token; the token is kept for the next Read.
  bool HasTokens(bool quiet) {
    if (!hasPeek) hasPeek = Read(peek, quiet);
    return hasPeek;
  }

  std::string path;  // the game path, which includes are found from; empty for a text in memory
  std::string name;  // what messages call the text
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
  m_name = path;
  m_ownText.clear();
  if (!filesystem::LoadFileToVector(path, m_ownText)) m_ownText.clear();
  m_text = reinterpret_cast<const char*>(m_ownText.data());
  m_size = m_ownText.size();
  m_refused = false;
  Restart();
}

void CTokenList::SetText(const char* data, size_t size, std::string_view name) {
  m_path.clear();
  m_name = name;
  m_ownText.clear();
  m_text = data;
  m_size = data ? size : 0;
  m_refused = false;
  Restart();
}

void CTokenList::Restart() {
  m_sources.clear();
  m_pending.clear();
  m_pendingAt = 0;
  m_includeFailed = false;
  m_first = m_count = m_position = 0;
  m_starRun = 0;
  uint64_t textBytes = m_size;
  for (const auto& [path, bytes] : m_files) textBytes += bytes.size();
  m_expansionLeft = textBytes * kExpansionPerTextByte + kExpansionAllowance;
  m_sources.push_back(std::make_unique<Source>(m_path, m_name, m_text, m_size, CToken(), 0));
}

void CTokenList::Rewind() {
  Restart();
  if (Pull(m_window[0])) m_count = 1;
}

const CToken* CTokenList::Next() {
  if (m_position >= m_count) return nullptr;  // at the end already
  if (++m_position == m_count && Pull(m_spare)) {
    // The new token takes the place of the oldest once three are held.
    if (m_count == kWindow) {
      m_first = (m_first + 1) % kWindow;
      --m_position;
    } else {
      ++m_count;
    }
    std::swap(m_window[(m_first + m_count - 1) % kWindow], m_spare);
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

std::string CTokenList::SourceName() const {
  if (!m_sources.empty() && !m_sources.back()->name.empty()) return m_sources.back()->name;
  return m_name.empty() ? platform::Sys("バイナリ") : m_name;
}

bool CTokenList::MayHoldDefines() const {
  const auto holds = [](const char* data, size_t size) {
    return data && std::string_view(data, size).find("#define") != std::string_view::npos;
  };
  if (holds(m_text, m_size)) return true;
  for (const auto& [path, bytes] : m_files)
    if (holds(reinterpret_cast<const char*>(bytes.data()), bytes.size())) return true;
  return false;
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
    if (m_tokenlessFiles.contains(file)) {
      m_tokenlessPaths.insert(path);
      return true;
    }
    std::vector<uint8_t>& bytes = m_files[path];
    if (!filesystem::LoadFileToVector(path, bytes)) bytes.clear();
  } else if (m_tokenlessPaths.contains(path)) {
    return true;
  }
  const std::vector<uint8_t>& bytes = m_files[path];
  m_sources.push_back(std::make_unique<Source>(path, path,
                                               reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size(), literal, from.depth + 1));
  ++m_includedTextReads;
  // A file without tokens splices nothing and is not counted as included.
  if (!m_sources.back()->HasTokens(m_quiet)) {
    m_sources.pop_back();
    if (m_validating) {
      m_tokenlessFiles.insert(CanonicalFile(path));
      m_tokenlessPaths.insert(path);
    }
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
  // A text that names no "#include" anywhere has nothing to splice: no pass is needed.
  if (std::string_view(m_text, m_size).find("#include") == std::string_view::npos) {
    m_splice = true;
    Rewind();
    return true;
  }
  m_includedPaths = &includedPaths;
  m_includedFiles.assign(1, CanonicalFile(m_path));
  m_tokenlessFiles.clear();
  m_tokenlessPaths.clear();
  m_validating = true;
  if (Pull(m_window[0])) m_count = 1;
  Drain();
  m_validating = false;
  m_includedPaths = nullptr;
  const bool ok = !m_includeFailed && !m_refused;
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

bool IsNumeral(std::string_view text) {
  return IsNumberText(text, false) || IsNumberText(text, true);
}

}  // namespace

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
  if (!MayHoldDefines()) {
    // Nothing to record or replace; the numerals are checked as the definitions are read.
    m_replace = true;
    Rewind();
    return !m_refused;
  }
  Restart();
  bool ok = true;
  bool numeralsOk = true;
  CToken current;
  bool have = Pull(current);
  while (have) {
    if (current.m_type == TOKEN_NUMERAL && !IsNumeral(current.m_text)) {
      ReportAtToken(*m_errors, platform::Sys("数字トークンを数値に変換できませんでした"), &current);
      numeralsOk = false;
    }
    if (current.m_type != TOKEN_SYSTEM || current.m_text != "#define") {
      have = Pull(current);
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
      if (have) have = Pull(current);
      continue;
    }
    // The first directive for a name wins; all are collected before any use is replaced, so a
    // directive applies to uses before it as well.
    m_defines.try_emplace(std::move(name), std::move(value));
  }
  m_quiet = true;
  m_replace = ok && numeralsOk && !m_refused;
  Rewind();
  return m_replace;
}

bool CTokenList::CheckStarRun(const CToken& token) {
  if (token.m_type != TOKEN_ASTERISK) {
    m_starRun = 0;
    return true;
  }
  if (++m_starRun <= kMaxTreeDepth) return true;
  // No tree may be this deep, and nothing else stands in runs of '*': the text is refused here,
  // before the rest of it is read.
  ReportAtToken(
      *m_errors,
      FormatString(platform::Sys("ツリー定義の階層が深すぎます【上限：%d】"), int(kMaxTreeDepth)),
      &token);
  m_refused = true;
  return false;
}

bool CTokenList::ChargeExpansion(const CToken& use, const std::vector<CToken>& value) {
  uint64_t cost = 0;
  for (const CToken& token : value) cost += sizeof(CToken) + token.m_text.size();
  if (cost <= m_expansionLeft) {
    m_expansionLeft -= cost;
    return true;
  }
  m_errors->Report(FormatString(
      platform::Sys("外部定義テキスト【%s】%d行目：#define【%s】の展開がテキストの大きさの上限"
                    "（%d倍）を超えたため、読み込みを中止しました"),
      SourceName().c_str(), use.m_line, PrintableText(use.m_text).c_str(),
      int(kExpansionPerTextByte)));
  m_refused = true;
  return false;
}

bool CTokenList::Pull(CToken& out) {
  if (m_refused) return false;
  if (m_pendingAt < m_pending.size()) {
    out = m_pending[m_pendingAt++];
    return CheckStarRun(out);
  }
  if (!PullSpliced(out)) return false;
  if (m_replace && out.m_type == TOKEN_SYSTEM) {
    // Every directive was read whole by ExpandDefines: each is left out here.
    bool have = true;
    while (have && out.m_type == TOKEN_SYSTEM && out.m_text == "#define") {
      std::string name;
      if (!ReadDefine(out, have, name, nullptr)) return false;
    }
    if (!have) return false;
  }
  if (out.m_type != TOKEN_DATANAME || m_defines.empty()) return CheckStarRun(out);
  auto found = m_defines.find(out.m_text);
  if (found == m_defines.end() || found->second.empty()) return CheckStarRun(out);
  if (!ChargeExpansion(out, found->second)) return false;
  // Copies of the value, each on the line of the name; they are not replaced again.
  const int32_t line = out.m_line;
  m_pending.assign(found->second.begin(), found->second.end());
  for (CToken& copy : m_pending) copy.m_line = line;
  m_pendingAt = 1;
  out = m_pending[0];
  return CheckStarRun(out);
}

}  // namespace exfile
