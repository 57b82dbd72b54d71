// Tests of the system code page: literal cache, conversions at the host edge, and the code page
// chosen through OMRELRUN_CODEPAGE.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage_gbk.h"
#include "support/child_run.h"

namespace {

// The child run below sets this, so the CP932 checks run only there.
constexpr const char* kChildFlag = "OMR_CODEPAGE_CHILD";

bool InChild() { return std::getenv(kChildFlag) != nullptr; }

TEST(CodePage, SysGivesGb18030BytesAndCachesThem) {
  if (InChild()) GTEST_SKIP();
  EXPECT_STREQ(platform::SystemCodePageName(), "GB18030");
  const char* a = platform::Sys("関数");
  EXPECT_STREQ(a, "\xE9\x76\xCA\xFD");
  // Same text from another buffer: the same cached pointer.
  std::string copy = "関数";
  EXPECT_EQ(platform::Sys(copy.c_str()), a);
  EXPECT_STREQ(platform::Sys("abc"), "abc");
  EXPECT_STREQ(platform::Sys(""), "");
  EXPECT_STREQ(platform::Sys(nullptr), "");
}

TEST(CodePage, SysIsThreadSafe) {
  std::vector<std::thread> threads;
  std::vector<const char*> seen(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&seen, i] {
      for (int k = 0; k < 200; ++k) platform::Sys(("ラベル" + std::to_string(k)).c_str());
      seen[i] = platform::Sys("スレッド");
    });
  for (auto& t : threads) t.join();
  for (const char* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(CodePage, RoundTripsThroughUtf8) {
  if (InChild()) GTEST_SKIP();
  const std::string texts[] = {"", "plain ascii", "日本語のテキスト", "中文文本，全角１２３"};
  for (const std::string& t : texts) {
    std::string sys = platform::FromUtf8(t);
    EXPECT_EQ(platform::ToUtf8(sys), t);
  }
  EXPECT_EQ(platform::FromUtf8("１"), "\xA3\xB1");  // full-width digits are A3 B0...
}

TEST(CodePage, InvalidBytesAreSubstitutedNotFatal) {
  struct Case {
    std::string in;
    std::string out;
  } toUtf8[] = {
      {std::string("a\xFF"
                   "b"),
       "a\xEF\xBF\xBD"
       "b"},                                               // byte no code page sequence starts with
      {std::string("ab\xCA"), "ab\xEF\xBF\xBD"},           // lead byte cut off at the end
      {std::string("\x00z", 2), std::string("\x00z", 2)},  // NUL is kept, not an end
  };
  if (!InChild()) {
    for (const Case& c : toUtf8) EXPECT_EQ(platform::ToUtf8(c.in), c.out);
  }

  Case fromUtf8[] = {
      {std::string("a\xC3"), "a?"},         // truncated two-byte character
      {std::string("\x80x"), "?x"},         // stray continuation byte
      {std::string("\xE6\x97"), "?"},       // truncated three-byte character at the end
      {std::string("x\xF8\x88y"), "x??y"},  // bytes UTF-8 never uses
  };
  for (const Case& c : fromUtf8) EXPECT_EQ(platform::FromUtf8(c.in), c.out) << c.in;
}

// Runs this test program again with OMRELRUN_CODEPAGE=CP932: the code page is fixed at first
// use, so a fresh process is the honest check.
TEST(CodePage, EnvironmentChoosesAnotherCodePage) {
  if (InChild()) GTEST_SKIP();
  omrtest::RunTestsInChild("CodePageChild.*",
                           {"OMRELRUN_CODEPAGE=CP932", std::string(kChildFlag) + "=1"});
}

TEST(CodePageChild, Cp932FromEnvironment) {
  if (!InChild()) GTEST_SKIP() << "runs only in the child process";
  EXPECT_STREQ(platform::SystemCodePageName(), "CP932");
  EXPECT_STREQ(platform::Sys("関数"), "\x8A\xD6\x90\x94");
  // GBK literals stay GBK under another system code page, and the two caches stay apart.
  EXPECT_STREQ(platform::Gbk("受伤"), "\xCA\xDC\xC9\xCB");
  EXPECT_STREQ(platform::Gbk("関数"), "\xE9\x76\xCA\xFD");
  EXPECT_EQ(platform::ToUtf8("\x83\x65\x83\x58\x83\x67"), "テスト");
  EXPECT_EQ(platform::FromUtf8("a中b"),
            "a\x92\x86"
            "b");
  // A character CP932 cannot hold gives one '?', not one per UTF-8 byte.
  EXPECT_EQ(platform::FromUtf8("x😀y"), "x?y");
}

}  // namespace
