// Writing the settings store: values that survive a round trip whatever they hold, hand-written
// files that read as before and keep their other lines, and writes that fail leaving the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/registry_store.h"
#include "support/temp_home.h"

namespace {

using win32only::CRegistry;
using win32only::RegistryRoot;

class ToolKitSettingsTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    std::filesystem::path path = CRegistry::StorePath();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read() {
    std::ifstream in(CRegistry::StorePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  omrtest::TempHome m_home;
};

TEST_F(ToolKitSettingsTest, ValuesOfEveryShapeRoundTrip) {
  const std::string longText(2047, 'x');
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"TabWndWidth", "160"},
      {"a=b]", "c=d"},
      {"[Section]", "[x]"},
      {"; not a comment", "# nor this"},
      {"\"quoted\"", "\"both\\ends\""},
      {"  outer  ", "  blanks\t"},
      {"Lines", "one\r\ntwo\nthree\r"},
      {"Path", "C:\\Games\\n\\\"x\""},
      {"Looks", "dword:00000010"},
      {"Wide", platform::Sys("黑体")},
      {"Long", longText},
      {"", "empty name"},
      {"Empty", ""},
  };
  {
    CRegistry key;
    ASSERT_TRUE(key.Create(RegistryRoot::kCurrentUser, "Software\\Maker\\DPAnalysis"));
    for (const auto& c : cases) ASSERT_TRUE(key.WriteString(c.name, c.text)) << c.name;
    ASSERT_TRUE(key.WriteDword("Width", 0xFEDCBA98u));
    ASSERT_TRUE(key.WriteString("Cut", std::string("ab\0cd", 5)));
  }
  CRegistry key;
  // Another letter case of the path and the names finds the same key.
  ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "SOFTWARE\\maker\\dpanalysis"));
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(key.ReadString(c.name, &text)) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  uint32_t value = 0;
  ASSERT_TRUE(key.ReadDword("WIDTH", &value));
  EXPECT_EQ(value, 0xFEDCBA98u);
  // A string that looks like a number stays a string: its first four bytes.
  ASSERT_TRUE(key.ReadDword("Looks", &value));
  EXPECT_EQ(value, 0x726f7764u);
  std::string text;
  ASSERT_TRUE(key.ReadString("cut", &text));
  EXPECT_EQ(text, "ab");
}

TEST_F(ToolKitSettingsTest, HandWrittenFilesReadAsBeforeAndKeepTheirLines) {
  const std::string before =
      "; kept\r\n[HKEY_CURRENT_USER\\Software\\Other]\nFolder=C:\\Games\\new\n"
      "[hkey_current_user\\software\\maker\\dpvariable]\r\n"
      "Folder = C:\\\\Games\\x\r\nWidth=dword:00000064\nwidth=dword:00000065\n# note\n\n"
      "[HKEY_CURRENT_USER\\Software\\Last]\nA=1";
  Write(before);
  CRegistry key;
  ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker\\DPVariable"));
  std::string text;
  ASSERT_TRUE(key.ReadString("Folder", &text));
  EXPECT_EQ(text, "C:\\\\Games\\x");
  uint32_t value = 0;
  ASSERT_TRUE(key.ReadDword("Width", &value));
  EXPECT_EQ(value, 0x65u);
  // One line replaces both of its name; a new name follows the section's last value.
  ASSERT_TRUE(key.WriteDword("Width", 600));
  ASSERT_TRUE(key.WriteString("New", "v"));
  EXPECT_EQ(Read(),
            "; kept\r\n[HKEY_CURRENT_USER\\Software\\Other]\nFolder=C:\\Games\\new\n"
            "[hkey_current_user\\software\\maker\\dpvariable]\r\n"
            "Folder = C:\\\\Games\\x\r\nWidth=dword:00000258\nNew=v\n# note\n\n"
            "[HKEY_CURRENT_USER\\Software\\Last]\nA=1");
  // A new key goes at the end, after a line feed the last line lacked.
  CRegistry made;
  ASSERT_TRUE(made.Create(RegistryRoot::kCurrentUser, "Software\\Made"));
  ASSERT_TRUE(made.WriteDword("X", 1));
  EXPECT_TRUE(Read().ends_with("A=1\n[HKEY_CURRENT_USER\\Software\\Made]\nX=dword:00000001\n"));
  CRegistry other;
  ASSERT_TRUE(other.Open(RegistryRoot::kCurrentUser, "Software\\Other"));
  ASSERT_TRUE(other.ReadString("Folder", &text));
  EXPECT_EQ(text, "C:\\Games\\new");
}

TEST_F(ToolKitSettingsTest, FailedWritesLeaveTheFileWhole) {
  const std::string before = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=1\n";
  Write(before);
  CRegistry key;
  EXPECT_FALSE(key.WriteDword("A", 2));  // no open key
  ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"));
  // A store that would outgrow what a read accepts is not written.
  EXPECT_FALSE(key.WriteString("Big", std::string(size_t(1) << 20, 'y')));
  EXPECT_EQ(Read(), before);
  // Nor is one that is already too big to read.
  const std::string full = before + "; " + std::string(size_t(1) << 20, 'z') + "\n";
  Write(full);
  EXPECT_FALSE(key.WriteDword("A", 2));
  EXPECT_EQ(Read(), full);
  // A path that cannot head a section is refused.
  CRegistry bad;
  EXPECT_FALSE(bad.Create(RegistryRoot::kCurrentUser, "Software\\A]B"));
  EXPECT_FALSE(bad.Create(RegistryRoot::kCurrentUser, "Software\\A\nB"));
  EXPECT_FALSE(bad.Create(RegistryRoot::kCurrentUser, "\\"));
  EXPECT_EQ(Read(), full);
}

}  // namespace
