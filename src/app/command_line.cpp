// The command line: cutting and the options D, H and P.
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace halm0 {

namespace {

// Reads a quoted text starting at the quote at pos; pos ends after the closing quote.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& value) {
  size_t p = pos + 1;
  while (p < s.size()) {
    if (s[p] == '"') {
      value.assign(s.substr(pos + 1, p - pos - 1));
      pos = p + 1;
      return true;
    }
    p += IsLeadByte(s[p]) ? 2 : 1;
  }
  return false;
}

// Reads up to the next space or the end; the space is consumed.
std::string ReadPlain(std::string_view s, size_t& pos) {
  const size_t start = pos;
  size_t p = pos;
  while (p < s.size() && s[p] != ' ') p += IsLeadByte(s[p]) ? 2 : 1;
  if (p > s.size()) p = s.size();
  std::string value(s.substr(start, p - start));
  pos = p < s.size() ? p + 1 : p;
  return value;
}

// Scans an unsigned number like "%x" or "%u": leading blanks, digits of the base (hexadecimal
// may start with 0x); what follows is ignored unless the whole text must be the number. Out of
// range does not scan.
bool ScanUnsigned(const std::string& text, int base, uint64_t max, uint64_t& out,
                  bool whole = false) {
  const char* p = text.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '-' || *p == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(p, &end, base);
  if (end == p || errno == ERANGE || v > max || (whole && *end != '\0')) return false;
  out = v;
  return true;
}

}  // namespace

bool CCmdLineCutter::Cut(std::string_view s) {
  m_pairs.clear();
  size_t pos = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == ' ') {
      ++pos;
      continue;
    }
    CmdLinePair pair;
    if (c == '"') {
      if (!ReadQuoted(s, pos, pair.value)) return false;
    } else if (c == '-' || c == '/') {
      if (pos + 2 >= s.size() || s[pos + 2] != '=') return false;
      pair.key.assign(1, s[pos + 1]);
      pos += 3;
      if (pos < s.size() && s[pos] == '"') {
        if (!ReadQuoted(s, pos, pair.value)) return false;
      } else {
        pair.value = ReadPlain(s, pos);
      }
    } else {
      pair.value = ReadPlain(s, pos);
    }
    m_pairs.push_back(std::move(pair));
  }
  return true;
}

void ApplyCommandLine(std::string_view commandLine, CommandLineOptions& options) {
  CCmdLineCutter cutter;
  if (!cutter.Cut(commandLine)) return;
  for (const CmdLinePair& pair : cutter.GetPairs()) {
    uint64_t number = 0;
    if (pair.key == "D") {
      options.pluginFolder = pair.value;
    } else if (pair.key == "H") {
      // The number names the IDE's socket, and 0 names none (what an IDE passes for "no IDE"):
      // no channel, and nothing to say. A value with trailing characters would name another
      // IDE, so it is reported like any malformed value.
      if (ScanUnsigned(pair.value, 16, UINT64_MAX, number, true)) {
        options.hasIDEWindow = number != 0;
        options.ideWindow = number;
      } else {
        ErrorBox("%s", platform::Sys("実行引数【 H 】のパラメータが不明です"));
      }
    } else if (pair.key == "P") {
      if (ScanUnsigned(pair.value, 10, UINT32_MAX, number)) {
        options.hasWaitProcess = true;
        options.waitProcessId = static_cast<uint32_t>(number);
      }
    }
  }
}

ArgumentCheck CheckArguments(const std::vector<std::string_view>& arguments) {
  for (std::string_view arg : arguments) {
    if (arg == "-h" || arg == "--help") return {ArgumentRequest::kHelp, std::string(arg)};
    if (arg == "--version") return {ArgumentRequest::kVersion, std::string(arg)};
    const bool option = arg.size() >= 3 && arg[2] == '=';
    if (!arg.empty() && arg[0] == '-' && !option)
      return {ArgumentRequest::kUsageError, std::string(arg)};
  }
  return {};
}

const char* UsageText() {
  return "Usage: omrelrun [-D=plugin-folder] [-H=ide-channel] [-P=process-id]\n"
         "Runs the game of the current folder (or of the runtime's own folder when the current\n"
         "one holds no OmrelStart.ini).\n"
         "  -D=folder   loads the ini's plug-in modules from this folder\n"
         "  -H=hex      the IDE channel's number (0: none): in debug mode (a .DebugA file\n"
         "              beside the program) debug output and source positions go to the IDE\n"
         "              listening on it (README, \"The IDE channel\")\n"
         "  -P=id       waits until that process has ended before starting\n"
         "  -h, --help  prints this text\n"
         "  --version   prints the runtime's version\n"
         "Options may also start with '/' (/D=folder). Their keys are these capitals: other\n"
         "keys (-X=5) and plain words are passed over. Any other argument that starts with '-'\n"
         "and has no '=' as its third character is an unknown option (exit code 2).\n";
}

}  // namespace halm0
