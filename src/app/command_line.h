// The command line: its cutting into (key, value) pairs and the options D, H and P.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halm0 {

// One piece of the command line. The key is one byte for an option ("-D=x" or "/D=x"), empty for
// a plain or quoted text.
struct CmdLinePair {
  std::string key;
  std::string value;
};

// Cuts a command line into pairs, left to right:
//   spaces separate pieces;
//   "text"            a quoted text (double-byte aware; the quotes are dropped);
//   -K=value /K=value an option with a one-byte key; the value is quoted or runs to a space;
//   anything else     a plain text up to the next space.
class CCmdLineCutter {
 public:
  // False (and the pairs left incomplete) for an unclosed quote or an option whose key is not
  // followed by "=".
  bool Cut(std::string_view commandLine);
  const std::vector<CmdLinePair>& GetPairs() const { return m_pairs; }

 private:
  std::vector<CmdLinePair> m_pairs;
};

// What the command line asks of start-up.
struct CommandLineOptions {
  std::string pluginFolder;   // D: the plug-in DLL folder; empty when not given
  bool hasIDEWindow = false;  // H: the IDE channel's number
  uint64_t ideWindow = 0;
  bool hasWaitProcess = false;  // P: a process start-up waits for until it has ended
  uint32_t waitProcessId = 0;
};

// Applies the pairs of a command line in order; keys compare exactly. A command line that cannot
// be cut is ignored as a whole, without a message. An H value that does not scan wholly as
// hexadecimal is reported in an error box and ignored; H=0 names no IDE, quietly. A P value that
// is not a decimal number is ignored. Other keys and plain texts are ignored.
void ApplyCommandLine(std::string_view commandLine, CommandLineOptions& options);

// What the executable's own arguments ask before anything starts. "-h" and "--help" ask for the
// usage, "--version" for the version; any other argument that starts with "-" and is not an
// option "-K=value" is a usage error. Plain texts and "/" arguments go on to the command line.
// The first argument that decides wins.
enum class ArgumentRequest { kRun, kHelp, kVersion, kUsageError };
struct ArgumentCheck {
  ArgumentRequest request = ArgumentRequest::kRun;
  std::string argument;  // the argument that decided (the bad one for a usage error)
};
ArgumentCheck CheckArguments(const std::vector<std::string_view>& arguments);
// The usage text, in English (standard output is no message box).
const char* UsageText();

}  // namespace halm0
