// Tests of the start-up ini: tokens, every key with its defaults, the LoadDLL list with its
// includes, volume groups and every message of the loader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/token_file.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using startup::CIniFile;
using startup::CTokenFile;

// ===== tokens =====

struct TokenCase {
  const char* text;
  // Expected tokens in reading order, without their quotes. An empty quoted string still counts as
  // a token, an empty one.
  std::vector<std::string> tokens;
  int32_t endState;  // after the tokens, the next read fails with this state
};

// End state 0 means the text ran out cleanly, also inside a comment or after blanks. State 1 means
// reading stopped at something that cannot form a token, such as a lone slash, an underscore or an
// unclosed quote.
TEST(StartIniTokensTest, TokenKinds) {
  const TokenCase cases[] = {
      {"Key1 = \"a b\" , [3] {x}", {"Key1", "=", "a b", ",", "[", "3", "]", "{", "x", "}"}, 0},
      {"-12.5.3", {"-12.5"}, 1},      // a second dot ends the number and starts nothing
      {"- 5 -", {"-", "5", "-"}, 0},  // a lone minus is a token
      {"12abc", {"12", "abc"}, 0},
      {"abc_def", {"abc"}, 1},  // no underscore in identifiers
      {"code.zub", {"code"}, 1},
      {"a ; comment\n b // more\r\n c", {"a", "b", "c"}, 0},
      {"a ; the file ends inside a comment", {"a"}, 0},
      {"a / b", {"a"}, 1},  // a single slash is no comment
      {"\"\"", {""}, 0},
      {"\"open", {}, 1},
      {"\"\x81\"\"", {"\x81\""}, 0},  // the second byte of a two-byte character is no quote
      {"\x01\x7f\t x", {"x"}, 0},
      {"", {}, 0},
      {"#", {}, 1},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    CTokenFile file;
    file.SetText(c.text);
    EXPECT_EQ(file.GetEndState(), CTokenFile::kNotEnded);
    std::vector<std::string> got;
    std::string token;
    while (file.NextToken(token)) got.push_back(token);
    EXPECT_EQ(got, c.tokens);
    // A failed read clears the caller's string, so the last good token does not linger in it.
    EXPECT_TRUE(token.empty());
    EXPECT_EQ(file.GetEndState(), c.endState);
    // A failed read does not move on: the next read fails the same way.
    EXPECT_FALSE(file.NextToken(token));
    EXPECT_EQ(file.GetEndState(), c.endState);
  }
}

TEST(StartIniTokensTest, ExpectGoesBackOnlyWhenATokenWasRead) {
  CTokenFile file;
  file.SetText("a = b");
  // This reads "a", finds it is not "=" and steps back, which is why the next line can still match
  // "a".
  EXPECT_FALSE(file.Expect("="));
  EXPECT_TRUE(file.Expect("a"));
  EXPECT_TRUE(file.Expect("="));
  EXPECT_TRUE(file.Expect("b"));
  // Nothing is left to read here, so there is no token to step back over and the end state stays
  // visible to the caller.
  EXPECT_FALSE(file.Expect("b"));
  EXPECT_EQ(file.GetEndState(), CTokenFile::kCleanEnd);
}

// The token is scanned from its start and the rest is ignored, so "1.9" gives 1 and a quoted "
// 12x" gives 12. Numbers outside 32 bits fail instead of wrapping: 2147483647 is accepted and
// 2147483648 is not.
TEST(StartIniTokensTest, ReadIntScansLikePercentD) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"42", true, 42},
      {"-7", true, -7},
      {"1.9", true, 1},
      {"\" 12x\"", true, 12},
      {"abc", false, 0},
      {"-", false, 0},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CTokenFile file;
    file.SetText(c.text);
    int32_t value = 0;
    EXPECT_EQ(file.ReadInt(value), c.ok);
    // The value is checked only after a successful read; what a failed one leaves in it is not
    // part of this test.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// ===== the ini object =====

class StartIniTest : public ::testing::Test {
 protected:
  // A game path: the scratch folder, a backslash and the name.
  std::string GamePath(const std::string& name) const {
    // The host's folder and a backslash are mixed on purpose: the loader has to accept game-style
    // separators on the host's file system.
    return m_dir.Path().string() + "\\" + name;
  }

  // Takes a host name with forward slashes, unlike GamePath. Binary mode keeps line ends and
  // two-byte characters exactly as given.
  void Write(const std::string& hostName, const std::string& text) const {
    std::ofstream out(m_dir.Path() / hostName, std::ios::binary);
    out << text;
  }

  // Writes OmrelStart.ini and loads it.
  bool LoadIni(const std::string& text) {
    // Each call replaces the file but loads into the same m_ini, so values from earlier calls in a
    // test remain unless they are overwritten. Tests that need a clean start build their own
    // CIniFile.
    Write("OmrelStart.ini", text);
    return m_ini.Load(IniPath().c_str());
  }
  std::string IniPath() const { return GamePath("OmrelStart.ini"); }

  omrtest::TempDir m_dir;
  // Collects the loader's message boxes. It also lives across the cases of a loop, so loops that
  // compare the texts clear it first.
  omrtest::MessageCapture m_boxes;
  CIniFile m_ini;
};

TEST_F(StartIniTest, LoadsFromTheBaseFolder) {
  // The separator is added only when the folder lacks one, and an empty folder gives the bare
  // name, not a path from the root.
  EXPECT_EQ(startup::StartIniPath("C:\\Game"), "C:\\Game\\OmrelStart.ini");
  EXPECT_EQ(startup::StartIniPath("C:\\Game\\"), "C:\\Game\\OmrelStart.ini");
  EXPECT_EQ(startup::StartIniPath(""), "OmrelStart.ini");
  Write("omrelstart.INI", "GameName = Found");  // names on disk are matched without case
  ASSERT_TRUE(m_ini.Load(startup::StartIniPath(m_dir.Path().string()).c_str()));
  EXPECT_STREQ(m_ini.GetGameName(), "Found");
}

TEST_F(StartIniTest, DefaultsBeforeLoading) {
  EXPECT_EQ(m_ini.GetIniFileVersion(), 1);
  EXPECT_EQ(m_ini.GetViewWidth(), 800);
  EXPECT_EQ(m_ini.GetViewHeight(), 600);
  EXPECT_STREQ(m_ini.GetGameName(), "");
  EXPECT_STREQ(m_ini.GetRegName(), "");
  EXPECT_STREQ(m_ini.GetCodeName(), "code.zub");
  EXPECT_EQ(m_ini.GetBootName(), "Halm0Mutex");
  EXPECT_STREQ(m_ini.GetDLLFolder(), "DLL");
  EXPECT_TRUE(m_ini.GetLoadDLLList().empty());
  // An index past the end gives null, not an empty string.
  EXPECT_EQ(m_ini.GetLoadDLL(0), nullptr);
  EXPECT_EQ(m_ini.GetNumofVolumeGroup(), 0);
  EXPECT_STREQ(m_ini.GetSaveFolder(), "SaveData");
  EXPECT_FALSE(m_ini.GetUseJoypad());
  EXPECT_EQ(m_ini.GetDefaultVolumeRate(), 100);
}

TEST_F(StartIniTest, EveryKey) {
  ASSERT_TRUE(
      LoadIni("; start-up settings\n"
              "IniFileVersion = 2\n"
              "ViewWidth = 1280 ViewHeight = 720\n"
              "GameName = \"My Game\"\n"
              "RegName = \"Maker\\MyGame\"\n"
              "CodeName = \"game.zub\"\n"
              "BootName = GameMutex1\n"
              "DLL = Plugins\n"
              "MainVM = \"ignored.dll\"\n"
              "LoadDLL = { \"a.dll\", \"sub\\b.dll\" }\n"
              "UseCD = false\n"
              "VolumeValancer [0] = \"Master\", 90\n"
              "VolumeValancer[1] = BGM\n"
              "SaveFolder = \"Save Data\"\n"
              "MsgSkipName = \"skip.msk\"\n"
              "UseJoypad = true\n"
              "ShowSoundSettingMenu = true\n"
              "MainSurfaceBpp = 32\n"
              "DefaultVolumeRate = 75"));
  // No box also shows that keys whose values are not checked below, such as MainVM, UseCD and
  // MsgSkipName, are known to the parser.
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_EQ(m_ini.GetIniFileVersion(), 2);
  EXPECT_EQ(m_ini.GetViewWidth(), 1280);
  EXPECT_EQ(m_ini.GetViewHeight(), 720);
  EXPECT_STREQ(m_ini.GetGameName(), "My Game");
  EXPECT_STREQ(m_ini.GetRegName(), "Maker\\MyGame");  // a backslash escapes nothing
  EXPECT_STREQ(m_ini.GetCodeName(), "game.zub");
  EXPECT_EQ(m_ini.GetBootName(), "GameMutex1");
  EXPECT_STREQ(m_ini.GetDLLFolder(), "Plugins");
  EXPECT_EQ(m_ini.GetLoadDLLList(), (std::vector<std::string>{"a.dll", "sub\\b.dll"}));
  EXPECT_STREQ(m_ini.GetLoadDLL(1), "sub\\b.dll");
  EXPECT_EQ(m_ini.GetLoadDLL(2), nullptr);
  EXPECT_EQ(m_ini.GetLoadDLL(-1), nullptr);
  ASSERT_EQ(m_ini.GetNumofVolumeGroup(), 2);
  EXPECT_STREQ(m_ini.GetVolumeGroupName(0), "Master");
  EXPECT_EQ(m_ini.GetVolumeGroupValue(0), 90);
  EXPECT_STREQ(m_ini.GetVolumeGroupName(1), "BGM");
  // A group given without a number holds -1, which tells it apart from one set to 0.
  EXPECT_EQ(m_ini.GetVolumeGroupValue(1), -1);
  EXPECT_EQ(m_ini.GetVolumeGroupName(2), nullptr);
  EXPECT_STREQ(m_ini.GetSaveFolder(), "Save Data");
  EXPECT_TRUE(m_ini.GetUseJoypad());
  EXPECT_EQ(m_ini.GetDefaultVolumeRate(), 75);

  // The same object answers both interfaces.
  IHalm0Ini* ini = &m_ini;
  // Reading through the base pointer must give the value loaded through the derived class.
  EXPECT_STREQ(ini->GetCodeName(), "game.zub");
}

TEST_F(StartIniTest, EmptyFileAndOneEndingAfterAValueLoad) {
  EXPECT_TRUE(LoadIni(""));
  EXPECT_TRUE(LoadIni("GameName = x"));
  EXPECT_STREQ(m_ini.GetGameName(), "x");
  EXPECT_TRUE(LoadIni("GameName = y // ends inside a comment"));
  EXPECT_STREQ(m_ini.GetGameName(), "y");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(StartIniTest, DoubleByteGameNameIsKeptByteForByte) {
  // "ソ" in Shift-JIS ends in a backslash byte; a lead byte may take a quote as its second byte.
  const std::string name = "\xb5\xc4\x83\x5c\x81\"x";
  // The quote after byte 81 belongs to a two-byte character and must not end the string; a scanner
  // going byte by byte would cut the name there.
  ASSERT_TRUE(LoadIni("GameName = \"" + name + "\""));
  EXPECT_EQ(std::string(m_ini.GetGameName()), name);
}

TEST_F(StartIniTest, UnknownKeysAreReportedAndParsingGoesOn) {
  ASSERT_TRUE(LoadIni("Foo = 1\nGameName = Title"));
  // Unknown input is reported token by token, so "Foo = 1" raises three boxes and the parser picks
  // up again at the next known key.
  EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{
                                 "ＩＮＩファイルに解析不能な記号【 Foo 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 = 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 1 】が見つかりました",
                             }));
  EXPECT_STREQ(m_ini.GetGameName(), "Title");
}

// The comparison is on the exact token, so quotes make no difference but case does. Other words
// load without an error and mean false.
TEST_F(StartIniTest, UseJoypadIsTrueOnlyForLowerCaseTrue) {
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"true", true}, {"TRUE", false}, {"\"true\"", true}, {"1", false}, {"yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh object per case, so a true from an earlier case cannot carry over.
    CIniFile ini;
    Write("OmrelStart.ini", std::string("UseJoypad = ") + c.value);
    ASSERT_TRUE(ini.Load(IniPath().c_str()));
    EXPECT_EQ(ini.GetUseJoypad(), c.expected);
  }
}

// Once a key is recognised, its whole form must follow. Anything else ends the load with one box
// naming the file, unlike unknown keys, which are reported and skipped.
TEST_F(StartIniTest, SyntaxErrorsAfterAKnownKeyFailTheLoad) {
  const char* texts[] = {
      "GameName Title",             // no "="
      "GameName =",                 // no value
      "GameName = \"open",          // value cannot be read
      "ViewWidth = wide",           // int does not scan
      "ViewWidth = 99999999999",    // int out of range
      "MainSurfaceBpp = x",         // ignored, but must still scan
      "VolumeValancer 1 = a",       // no "["
      "VolumeValancer [1 = a",      // no "]"
      "VolumeValancer [1] a",       // no "="
      "VolumeValancer [1] = a, b",  // value does not scan
      "LoadDLL { a.dll }",          // no "="
      "LoadDLL = a.dll",            // no "{"
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    m_boxes.Clear();
    CIniFile ini;
    Write("OmrelStart.ini", text);
    EXPECT_FALSE(ini.Load(IniPath().c_str()));
    // Comparing the whole list also proves that only one box appears for each error.
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"【 " + IniPath() + " 】解析エラー"});
  }
}

TEST_F(StartIniTest, LexicalErrorBetweenKeysFailsWithParseMessage) {
  // Unquoted, a name with a dot yields its first part; the dot then cannot start a token.
  EXPECT_FALSE(LoadIni("CodeName = code.zub"));
  // This wording differs from the syntax error box: CodeName itself was read correctly as "code",
  // and the failure came when the next key was looked for.
  EXPECT_EQ(m_boxes.Texts(),
            std::vector<std::string>{"【 " + IniPath() + " 】の解析に失敗しました"});
}

TEST_F(StartIniTest, MissingFileFailsWithReadMessage) {
  EXPECT_FALSE(m_ini.Load(GamePath("Nothing.ini").c_str()));
  // The box repeats the path as it was passed in, backslash included.
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"【 " + GamePath("Nothing.ini") +
                                                      " 】の読み込みに失敗しました"});
}

TEST_F(StartIniTest, VolumeGroups) {
  ASSERT_TRUE(LoadIni("VolumeValancer[3] = \"Voice\""));
  // Naming group 3 grows the list to 4 entries; groups 0 to 2 are fillers with an empty name and
  // the value -1.
  ASSERT_EQ(m_ini.GetNumofVolumeGroup(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(m_ini.GetVolumeGroupName(i), "");
    EXPECT_EQ(m_ini.GetVolumeGroupValue(i), -1);
  }
  EXPECT_STREQ(m_ini.GetVolumeGroupName(3), "Voice");
  EXPECT_EQ(m_ini.GetVolumeGroupValue(3), -1);

  // A second load into the same object updates group 3 and fills in group 1, while the list keeps
  // its 4 entries.
  ASSERT_TRUE(LoadIni("VolumeValancer[3] = \"Voice\", 80 VolumeValancer[1] = Se, -1"));
  EXPECT_EQ(m_ini.GetVolumeGroupValue(3), 80);
  EXPECT_STREQ(m_ini.GetVolumeGroupName(1), "Se");
  EXPECT_EQ(m_ini.GetNumofVolumeGroup(), 4);
}

TEST_F(StartIniTest, VolumeGroupNumbersOutsideTheEngineRangeAreIgnored) {
  // A huge number must not grow the list to billions of entries.
  ASSERT_TRUE(
      LoadIni("VolumeValancer[-1] = a VolumeValancer[64] = b VolumeValancer[2147483647] = c "
              "VolumeValancer[63] = d"));
  // Numbers 0 to 63 are accepted, so 63 makes the list 64 long. The entries for -1, 64 and
  // 2147483647 are parsed and dropped without a box or an error.
  EXPECT_EQ(m_ini.GetNumofVolumeGroup(), 64);
  EXPECT_STREQ(m_ini.GetVolumeGroupName(63), "d");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(StartIniTest, LoadDLLList) {
  ASSERT_TRUE(LoadIni("LoadDLL = { }"));
  EXPECT_TRUE(m_ini.GetLoadDLLList().empty());
  ASSERT_TRUE(LoadIni("LoadDLL = { alpha, \"b c.dll\", }"));  // a comma before "}" is fine
  ASSERT_TRUE(LoadIni("LoadDLL = { Plain"));                  // the end of the file ends it too
  // The second and third loads each added to the list, so LoadDLL appends to what is there and
  // does not replace it.
  EXPECT_EQ(m_ini.GetLoadDLLList(), (std::vector<std::string>{"alpha", "b c.dll", "Plain"}));
  EXPECT_EQ(m_boxes.Count(), 0u);
  // Unquoted, "a.dll" is "a" and then a dot that starts no token.
  EXPECT_FALSE(LoadIni("LoadDLL = { a.dll }"));
  EXPECT_EQ(m_boxes.Texts(),
            std::vector<std::string>{"【 " + IniPath() + " 】の解析に失敗しました"});
}

TEST_F(StartIniTest, MissingCommaNamesTheSecondEntry) {
  EXPECT_FALSE(LoadIni("LoadDLL = { \"a.dll\" \"b.dll\" }"));
  // The name in the box is the token found where a comma was due, here the second entry.
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"ＩＮＩファイル【 " + IniPath() +
                                                      " 】\n【 b.dll 】の後に【 , 】がありません"});
}

// A ".." standing as a whole path part is refused with either kind of slash, wherever it occurs in
// the path.
TEST_F(StartIniTest, DLLNamesThatLeaveTheFolderAreRefused) {
  const char* refused[] = {"..\\evil.dll", "sub\\..\\..\\evil.dll", "../evil.dll", ".."};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    m_boxes.Clear();
    CIniFile ini;
    // A good entry comes first, so one bad name fails the load even after another was accepted.
    Write("OmrelStart.ini", std::string("LoadDLL = { \"ok.dll\", \"") + name + "\" }");
    EXPECT_FALSE(ini.Load(IniPath().c_str()));
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{"ＩＮＩファイル【 " + IniPath() + " 】\nDLL【 " + name +
                                       " 】のパスに【 .. 】は使えません"});
  }
  // Dots inside a name are harmless.
  ASSERT_TRUE(LoadIni("LoadDLL = { \"a..b.dll\", \"sub\\..x.dll\" }"));
  EXPECT_EQ(m_ini.GetLoadDLLList(), (std::vector<std::string>{"a..b.dll", "sub\\..x.dll"}));
}

// An include is expanded where it stands in the list. The order here is first, then inc1.dll from
// common.inc, then inc2.dll from more.inc, found beside common.inc in conf, and finally last. The
// missing none.inn is skipped without a box.
TEST_F(StartIniTest, IncludesLoadIntoTheSameObject) {
  // The include is named with another case than on disk and sits in a subfolder; its own
  // includes are relative to its folder.
  std::filesystem::create_directory(m_dir.Path() / "conf");
  Write("conf/common.inc",
        "GameName = Included LoadDLL = { \"inc1.dll\", \"more.inc\" } VolumeValancer[1] = v, 5");
  Write("conf/more.inc", "LoadDLL = { \"inc2.dll\" }");
  ASSERT_TRUE(
      LoadIni("GameName = Main LoadDLL = { first, \"CONF\\Common.INC\", \"none.inn\", last } "
              "SaveFolder = Saves"));
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_STREQ(m_ini.GetGameName(), "Included");  // the include overwrote the main file's value
  EXPECT_EQ(m_ini.GetLoadDLLList(),
            (std::vector<std::string>{"first", "inc1.dll", "inc2.dll", "last"}));
  EXPECT_EQ(m_ini.GetVolumeGroupValue(1), 5);
  // SaveFolder comes after the list, so the main file is read on once its includes are done.
  EXPECT_STREQ(m_ini.GetSaveFolder(), "Saves");
}

// The .inn ending only forgives a missing file; one that exists is loaded like an .inc.
TEST_F(StartIniTest, OptionalIncludeIsLoadedWhenPresent) {
  Write("extra.inn", "BootName = FromInn");
  ASSERT_TRUE(LoadIni("LoadDLL = { \"extra.inn\" }"));
  EXPECT_EQ(m_ini.GetBootName(), "FromInn");
}

TEST_F(StartIniTest, MissingIncludeFailsWithItsReadMessage) {
  EXPECT_FALSE(LoadIni("LoadDLL = { \"gone.inc\" } GameName = late"));
  EXPECT_EQ(m_boxes.Texts(),
            std::vector<std::string>{"【 " + GamePath("gone.inc") + " 】の読み込みに失敗しました"});
  // Parsing stops at the failed include, so the key behind it is never reached.
  EXPECT_STREQ(m_ini.GetGameName(), "");
}

TEST_F(StartIniTest, IncludeErrorsAreNamedByTheIncludedFile) {
  // A bare key with no "=" is a syntax error. The expected single box names the included file, so
  // the outer load fails without adding a box of its own.
  Write("bad.inc", "DLL");
  EXPECT_FALSE(LoadIni("LoadDLL = { \"bad.inc\" }"));
  EXPECT_EQ(m_boxes.Texts(),
            std::vector<std::string>{"【 " + GamePath("bad.inc") + " 】解析エラー"});
}

// A file met again while it is still being loaded fails the load. The box carries the path as the
// repeating entry spelled it, hence "A.INC" in the second case. In the last case a.inn exists, so
// being optional does not excuse the loop.
TEST_F(StartIniTest, IncludeCyclesFailCleanly) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // host name, text
    std::string looped;                                      // the game path loaded twice
  } cases[] = {
      {"self", {{"a.inc", "LoadDLL = { \"a.inc\" }"}}, "a.inc"},
      {"self by another spelling", {{"a.inc", "LoadDLL = { \"A.INC\" }"}}, "A.INC"},
      {"through another file",
       {{"a.inc", "LoadDLL = { \"b.inc\" }"}, {"b.inc", "LoadDLL = { \"a.inc\" }"}},
       "a.inc"},
      {"optional self include",
       {{"a.inc", "LoadDLL = { \"a.inn\" }"}, {"a.inn", "LoadDLL = { \"a.inn\" }"}},
       "a.inn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_boxes.Clear();
    for (const auto& [name, text] : c.files) Write(name, text);
    CIniFile ini;
    Write("OmrelStart.ini", "LoadDLL = { \"a.inc\" }");
    EXPECT_FALSE(ini.Load(IniPath().c_str()));
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{"【 " + GamePath(c.looped) + " 】の解析に失敗しました"});
    // Each case rewrites a.inc, but these two files would stay behind for the next one. Removing a
    // file that was never written is no error.
    std::filesystem::remove(m_dir.Path() / "a.inn");
    std::filesystem::remove(m_dir.Path() / "b.inc");
  }
}

// Only files still being loaded count as a cycle. The first shared.inc is finished when the second
// starts, so both are read and the entry appears twice.
TEST_F(StartIniTest, TheSameFileMayBeIncludedTwiceSideBySide) {
  Write("shared.inc", "LoadDLL = { \"s.dll\" }");
  ASSERT_TRUE(LoadIni("LoadDLL = { \"shared.inc\", \"shared.inc\" }"));
  EXPECT_EQ(m_ini.GetLoadDLLList(), (std::vector<std::string>{"s.dll", "s.dll"}));
}

TEST_F(StartIniTest, IncludeChainsDeeperThanTheLimitFail) {
  // Chain i.inc -> i+1.inc; the last one sets a value so a complete load is visible.
  const auto writeChain = [this](size_t length) {
    // File i names file i + 1 and the last one sets GameName instead, so a chain of length n is
    // exactly n includes deep below the main ini.
    for (size_t i = 1; i <= length; ++i) {
      const std::string next = std::to_string(i + 1) + ".inc";
      Write(std::to_string(i) + ".inc",
            i == length ? "GameName = \"end\"" : "LoadDLL = { \"" + next + "\" }");
    }
  };
  // Exactly the limit must still load; the loop below starts one file beyond it.
  writeChain(CIniFile::kMaxIncludeDepth);
  ASSERT_TRUE(LoadIni("LoadDLL = { \"1.inc\" }"));
  EXPECT_STREQ(m_ini.GetGameName(), "end");
  EXPECT_TRUE(m_boxes.Texts().empty());

  // One more file in the chain, and a chain far deeper, fail with the include's read message.
  for (size_t length : {CIniFile::kMaxIncludeDepth + 1, size_t{3000}}) {
    SCOPED_TRACE(length);
    m_boxes.Clear();
    // Rewriting the chain turns the file that used to end it into a link to the next one.
    writeChain(length);
    CIniFile ini;
    Write("OmrelStart.ini", "LoadDLL = { \"1.inc\" }");
    EXPECT_FALSE(ini.Load(IniPath().c_str()));
    // Both lengths must stop at the same file, the first one past the limit. That shows the depth
    // is checked on the way down, so a chain of 3000 files is not followed to its end.
    const std::string tooDeep = std::to_string(CIniFile::kMaxIncludeDepth + 1) + ".inc";
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{"【 " + GamePath(tooDeep) + " 】の読み込みに失敗しました"});
  }
}

// A name is refused when it contains ".." as a whole path part, starts with a slash or backslash,
// or starts with a drive. Subfolders such as "Game\Sub" remain allowed.
TEST_F(StartIniTest, FolderNamesLeavingTheSaveFolderAreRefused) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"GameName = \"Game\\Sub\"", true},
      {"SaveFolder = \"Save..Data\"", true},  // dots inside a name are no parent folder
      {"GameName = \"..\\..\\..\\x\"", false},
      {"GameName = \"a\\..\"", false},
      {"GameName = \"\\home\\x\"", false},
      {"GameName = \"C:\\x\"", false},
      {"SaveFolder = \"../../x\"", false},
      {"SaveFolder = \"/tmp/x\"", false},
      {"SaveFolder = \"a/../../b\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    m_boxes.Clear();
    CIniFile ini;
    Write("OmrelStart.ini", c.text);
    EXPECT_EQ(ini.Load(IniPath().c_str()), c.ok);
    if (c.ok) {
      EXPECT_TRUE(m_boxes.Texts().empty());
    } else {
      EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"【 " + IniPath() + " 】解析エラー"});
      // A refused name is not stored: the getters still give the defaults, an empty game name and
      // "SaveData".
      EXPECT_STREQ(ini.GetGameName(), "");
      EXPECT_STREQ(ini.GetSaveFolder(), "SaveData");
    }
  }
}

}  // namespace
