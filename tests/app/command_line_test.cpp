// Tests of the command-line cutter and of the options D, H and P.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/message_capture.h"

namespace {

using halm0::ApplyCommandLine;
using halm0::CCmdLineCutter;
using halm0::CmdLinePair;
using halm0::CommandLineOptions;

// One line for the cutter and the key and value pairs it must give; an empty key marks a plain
// text that belongs to no option.
struct CutCase {
  const char* name;
  std::string commandLine;
  bool ok;
  std::vector<std::pair<std::string, std::string>> pairs;  // checked when ok
};

// The byte cases use Shift-JIS lead bytes 0x81 and 0x82. In the quoted text starting with 0x82,
// the next quote is that character's second byte, so the text closes at the quote after x. By the
// same rule, 0x81 just before the last quote swallows it and leaves the text unclosed, which fails
// the cut.
TEST(CmdLineCutterTest, CutsOptionsQuotedAndPlainTexts) {
  const CutCase cases[] = {
      {"three kinds",
       "-H=1a2b /D=plugins \"a b\"",
       true,
       {{"H", "1a2b"}, {"D", "plugins"}, {"", "a b"}}},
      {"quoted option value keeps its space",
       "-D=\"my folder\" x",
       true,
       {{"D", "my folder"}, {"", "x"}}},
      {"empty option value", "-D=", true, {{"D", ""}}},
      {"empty value before a space", "-D= x", true, {{"D", ""}, {"", "x"}}},
      {"runs of spaces", "  a   b ", true, {{"", "a"}, {"", "b"}}},
      {"empty line", "", true, {}},
      {"quote right after a text", "\"ab\"cd", true, {{"", "ab"}, {"", "cd"}}},
      // A lead byte takes the next byte with it, be it a quote or a space.
      {"second byte like a quote", "\"\x82\"x\" y", true, {{"", "\x82\"x"}, {"", "y"}}},
      {"second byte like a space", "a\x81 b c", true, {{"", "a\x81 b"}, {"", "c"}}},
      {"lead byte at the end", "ab\x81", true, {{"", "ab\x81"}}},
      {"key without =", "-D=ok -H", false, {}},
      {"key and byte but no =", "-D=ok -Hx", false, {}},
      {"long key", "-DLL=x", false, {}},
      {"lone dash", "-", false, {}},
      {"unclosed quote", "a \"bc", false, {}},
      {"unclosed quoted value", "-D=\"bc", false, {}},
      {"lead byte before the closing quote", "\"a\x81\"", false, {}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCmdLineCutter cutter;
    ASSERT_EQ(cutter.Cut(c.commandLine), c.ok);
    // After a failed cut the pairs are left unchecked, so callers get no promise about what
    // GetPairs holds then.
    if (!c.ok) continue;
    std::vector<std::pair<std::string, std::string>> got;
    for (const CmdLinePair& p : cutter.GetPairs()) got.emplace_back(p.key, p.value);
    EXPECT_EQ(got, c.pairs);
  }
}

// Both option signs, "-" and "/", are accepted in one line. H is read as hexadecimal and P as
// decimal, and the plain texts and the unknown key d pass without a box.
TEST(CommandLineTest, AppliesDHAndP) {
  omrtest::MessageCapture boxes;
  CommandLineOptions options;
  ApplyCommandLine("-D=first -H=1a2b /D=\"second folder\" -P=4321 plain d=x -d=lower", options);
  EXPECT_EQ(options.pluginFolder, "second folder");  // the last D wins; keys are case-sensitive
  EXPECT_TRUE(options.hasIDEWindow);
  EXPECT_EQ(options.ideWindow, 0x1a2bu);
  EXPECT_TRUE(options.hasWaitProcess);
  EXPECT_EQ(options.waitProcessId, 4321u);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The prefix and the digits may mix upper and lower case: 0XfF gives 255.
TEST(CommandLineTest, HexValueMayCarryPrefix) {
  CommandLineOptions options;
  ApplyCommandLine("-H=0XfF", options);
  EXPECT_TRUE(options.hasIDEWindow);
  EXPECT_EQ(options.ideWindow, 0xffu);
}

// A bad H does not stop the rest: D between the two is still applied. The empty value counts as
// bad too, hence two boxes.
TEST(CommandLineTest, BadHIsReportedAndIgnored) {
  omrtest::MessageCapture boxes;
  CommandLineOptions options;
  ApplyCommandLine("-H=zz -D=x -H=", options);
  EXPECT_FALSE(options.hasIDEWindow);
  EXPECT_EQ(options.pluginFolder, "x");
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Texts()[0], "実行引数【 H 】のパラメータが不明です");
  EXPECT_EQ(boxes.Last().kind, platform::MessageBoxKind::kError);
}

// A number followed by other characters would name another IDE: each is said like any
// malformed value, and an H given before stays.
TEST(CommandLineTest, HWithTrailingCharactersIsReportedAndIgnored) {
  // "0x" has a prefix but no digit after it, and the quoted value keeps its trailing space, which
  // counts as a trailing character.
  for (const char* value : {"1a2bzz", "0x", "0z", "1a2b.", "\"1a2b \""}) {
    SCOPED_TRACE(value);
    omrtest::MessageCapture boxes;
    CommandLineOptions options;
    // The good H=7 comes first, so the checks can tell a value that was kept from one that was
    // never set.
    ApplyCommandLine(std::string("-H=7 -H=") + value, options);
    EXPECT_TRUE(options.hasIDEWindow);
    EXPECT_EQ(options.ideWindow, 7u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "実行引数【 H 】のパラメータが不明です");
  }
}

// 0 (in any form that scans wholly) names no IDE: quiet, and no channel, also after an H given
// before.
TEST(CommandLineTest, HZeroNamesNoIDEQuietly) {
  // Unlike a malformed value, a zero overrides the earlier 7 and clears hasIDEWindow.
  for (const char* value : {"0", "0x0", "00", "0X00"}) {
    SCOPED_TRACE(value);
    omrtest::MessageCapture boxes;
    CommandLineOptions options;
    ApplyCommandLine(std::string("-H=7 -H=") + value, options);
    EXPECT_FALSE(options.hasIDEWindow);
    EXPECT_EQ(options.ideWindow, 0u);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// Covers a text, an empty value, a negative number and 99999999999, which is above the 32-bit
// limit of 4294967295. Unlike a bad H, none of them raises a box.
TEST(CommandLineTest, BadPIsIgnoredSilently) {
  omrtest::MessageCapture boxes;
  const char* bad[] = {"-P=abc", "-P=", "-P=-5", "-P=99999999999"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // Fresh options for each line, so that one case cannot hide the result of another.
    CommandLineOptions options;
    ApplyCommandLine(line, options);
    EXPECT_FALSE(options.hasWaitProcess);
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The final -X has no "=", so the cut fails and even the valid D and P before it are not applied.
TEST(CommandLineTest, MalformedLineIsIgnoredAsAWhole) {
  omrtest::MessageCapture boxes;
  CommandLineOptions options;
  ApplyCommandLine("-D=plugins -H=zz -P=12 -X", options);
  EXPECT_TRUE(options.pluginFolder.empty());
  EXPECT_FALSE(options.hasIDEWindow);
  EXPECT_FALSE(options.hasWaitProcess);
  EXPECT_EQ(boxes.Count(), 0u);  // not even the bad H is reported
}

// Arguments are judged from left to right and the first one that is not an ordinary start-up form
// decides: -h before --bogus asks for help, while --bogus before --help is a usage error. A
// one-letter key followed by "=" passes even when the key is unknown, but -H without "=" and the
// longer key in -DLL=x do not.
TEST(CommandLineTest, ArgumentsAskForHelpVersionOrAUsageError) {
  using halm0::ArgumentRequest;
  struct Case {
    std::vector<std::string_view> args;
    ArgumentRequest request;
    // The argument that decided the request, empty when the program simply runs.
    const char* argument;
  };
  const Case cases[] = {
      {{}, ArgumentRequest::kRun, ""},
      // The start-up's own forms, plain texts and "/" arguments go on to the command line.
      {{"-D=plugins", "/H=1a", "-P=", "plain", "/home/x", "-X=unknown key"},
       ArgumentRequest::kRun,
       ""},
      {{"-D=x", "--help"}, ArgumentRequest::kHelp, "--help"},
      {{"-h", "--bogus"}, ArgumentRequest::kHelp, "-h"},
      {{"--version"}, ArgumentRequest::kVersion, "--version"},
      {{"--bogus", "--help"}, ArgumentRequest::kUsageError, "--bogus"},
      {{"-x"}, ArgumentRequest::kUsageError, "-x"},
      {{"-DLL=x"}, ArgumentRequest::kUsageError, "-DLL=x"},
      {{"-"}, ArgumentRequest::kUsageError, "-"},
      {{"-H"}, ArgumentRequest::kUsageError, "-H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    halm0::ArgumentCheck check = halm0::CheckArguments(c.args);
    EXPECT_EQ(check.request, c.request);
    EXPECT_EQ(check.argument, c.argument);
  }
}

}  // namespace
