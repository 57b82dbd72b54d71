// Writing the settings store: values that survive a round trip whatever they hold, hand-written
// files that read as before and keep their other lines, and writes that fail leaving the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/registry_store.h"
#include "support/message_capture.h"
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

TEST_F(ToolKitSettingsTest, HandWrittenFilesAreReadAndKeepTheirLines) {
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
  // The lines written end as the file's first line does.
  EXPECT_EQ(Read(),
            "; kept\r\n[HKEY_CURRENT_USER\\Software\\Other]\nFolder=C:\\Games\\new\n"
            "[hkey_current_user\\software\\maker\\dpvariable]\r\n"
            "Folder = C:\\\\Games\\x\r\nWidth=dword:00000258\r\nNew=v\r\n# note\n\n"
            "[HKEY_CURRENT_USER\\Software\\Last]\nA=1");
  // A new key goes at the end, after the line end the last line lacked.
  CRegistry made;
  ASSERT_TRUE(made.Create(RegistryRoot::kCurrentUser, "Software\\Made"));
  ASSERT_TRUE(made.WriteDword("X", 1));
  EXPECT_TRUE(
      Read().ends_with("A=1\r\n[HKEY_CURRENT_USER\\Software\\Made]\r\nX=dword:00000001\r\n"));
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

// The bytes of a UTF-16 text in the byte order asked for.
std::string Utf16Bytes(std::u16string_view text, bool little) {
  std::string bytes;
  for (char16_t unit : text) {
    const char low = char(unit & 0xFF), high = char(unit >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// A store as editors save it, the key first: plain UTF-8, UTF-8 after a byte-order mark (which
// would otherwise become part of the first line), and UTF-16 of either order after its mark (what
// a registry export writes). Each reads its first key, and a write keeps the file's form.
TEST_F(ToolKitSettingsTest, StoresAsEditorsSaveThemReadTheirFirstKeyAndKeepTheirForm) {
  const std::u16string text =
      u"[HKEY_CURRENT_USER\\Software\\Maker\\First]\r\nName=中文\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Maker\\Other]\r\nX=1\r\n";
  const std::string utf8 =
      "[HKEY_CURRENT_USER\\Software\\Maker\\First]\r\nName=中文\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker\\Other]\r\nX=1\r\n";
  // The line the write adds keeps the file's CR LF.
  const std::string written =
      "[HKEY_CURRENT_USER\\Software\\Maker\\First]\r\nName=中文\r\nCount=dword:00000007\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker\\Other]\r\nX=1\r\n";
  const std::u16string writtenText =
      u"[HKEY_CURRENT_USER\\Software\\Maker\\First]\r\nName=中文\r\nCount=dword:00000007\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Maker\\Other]\r\nX=1\r\n";
  // The same lines ended by CR alone, as some editors still save them.
  const auto crOnly = [](std::string lines) {
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at))
      lines.erase(at + 1, 1);
    return lines;
  };
  const struct {
    const char* what;
    std::string bytes;
    std::string afterWrite;
  } cases[] = {
      {"UTF-8", utf8, written},
      {"UTF-8 with CR alone", crOnly(utf8), crOnly(written)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF" + written},
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16Bytes(text, true),
       "\xFF\xFE" + Utf16Bytes(writtenText, true)},
      {"UTF-16BE with its mark", "\xFE\xFF" + Utf16Bytes(text, false),
       "\xFE\xFF" + Utf16Bytes(writtenText, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::DebugCapture notices;
    Write(c.bytes);
    CRegistry key;
    ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "software\\maker\\first"));
    std::string value;
    ASSERT_TRUE(key.ReadString("NAME", &value));
    EXPECT_EQ(value, platform::Sys("中文"));
    ASSERT_TRUE(key.WriteDword("Count", 7));
    EXPECT_EQ(Read(), c.afterWrite);
    CRegistry other;
    ASSERT_TRUE(other.Open(RegistryRoot::kCurrentUser, "Software/Maker/Other"));
    EXPECT_EQ(notices.Text(), "");
  }
}

// A store that is no text of those forms holds no key, and says why once, on standard error and
// in the log; a write leaves it as it was.
TEST_F(ToolKitSettingsTest, AStoreThatCannotBeReadIsSaidOnceWithTheReason) {
  const std::u16string key = u"[HKEY_CURRENT_USER\\Software\\Maker]\r\nA=1\r\n";
  const char* notUtf16 =
      "UTF-16 として正しくありません（奇数のバイト数か、対のないサロゲートがあります）";
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"UTF-16LE without its mark", Utf16Bytes(key, true),
       "NUL を含むため UTF-8 のテキストではありません（UTF-16 "
       "はバイト順マークから始めてください）"},
      {"UTF-16LE of an odd size", "\xFF\xFE" + Utf16Bytes(key, true) + "x", notUtf16},
      {"UTF-16BE with a lone surrogate",
       "\xFE\xFF" + Utf16Bytes(key, false) +
           std::string("\xD8\x00\x00"
                       "A",
                       4),
       notUtf16},
      {"UTF-16LE with its mark holding U+0000",
       "\xFF\xFE" + Utf16Bytes(key + std::u16string(u"B=\0\r\n", 5), true),
       "UTF-16 のテキストに U+0000（NUL 文字）があります"},
      {"UTF-16BE with its mark holding U+0000",
       "\xFE\xFF" + Utf16Bytes(std::u16string(u"\0", 1) + key, false),
       "UTF-16 のテキストに U+0000（NUL 文字）があります"},
      {"bigger than 1 MB", std::string((size_t(1) << 20) + 1, 'x'), "1 MB を超えています"},
      {"UTF-8 of an even size behind a UTF-16LE mark",
       "\xFF\xFE[HKEY_CURRENT_USER\\Software\\Maker]\nAB=1\n",
       "UTF-16 のテキストに ASCII の文字がありません（バイト順マークの後が UTF-16 "
       "ではないようです）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;  // a store path of its own: each is said once
    Write(c.bytes);
    omrtest::DebugCapture notices;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
      CRegistry key;
      EXPECT_FALSE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"));
      EXPECT_FALSE(key.Create(RegistryRoot::kCurrentUser, "Software\\Maker"));
    }
    const std::string line = "レジストリの代わりのファイル【 " + CRegistry::StorePath() +
                             " 】を読めません: " + c.reason + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(notices.Text(), line);
    EXPECT_EQ(Read(), c.bytes);
  }
}

// A store with bytes that are not UTF-8 is still read (its keys count; such characters read as
// "?"), and says so once, naming the first such byte; well-formed UTF-8 of every length says
// nothing.
TEST_F(ToolKitSettingsTest, AStoreThatIsNotUtf8IsSaidOnce) {
  const struct {
    const char* what;
    std::string value;  // the bytes of a value in the store
    int stray;          // where in them the first byte that is not UTF-8 is; -1: none
  } cases[] = {
      {"Latin-1", "caf\xE9", 3},
      {"an overlong slash", "\xC0\xAF", 0},
      {"an overlong form of three bytes", "a\xE0\x80\xAF", 1},
      {"a surrogate", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"a character cut by the line end", "\xC3\xA9\xE4\xB8", 2},
      {"a lone continuation byte", "\x80", 0},
      {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;  // a store path of its own: each is said once
    const std::string head = "[HKEY_CURRENT_USER\\Software\\Maker]\nName=";
    Write(head + c.value + "\nA=1\n");
    omrtest::DebugCapture notices;
    for (int i = 0; i < 2; ++i) {
      CRegistry key;
      ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"));
      std::string text;
      ASSERT_TRUE(key.ReadString("A", &text));
      EXPECT_EQ(text, "1");
    }
    // The byte is counted from 1.
    EXPECT_EQ(notices.Text(), c.stray < 0
                                  ? std::string()
                                  : "レジストリの代わりのファイル【 " + CRegistry::StorePath() +
                                        " 】は UTF-8 のテキストではありません: " +
                                        std::to_string(head.size() + c.stray + 1) +
                                        " バイト目から。そうした文字は「?」として読みます\n");
  }
}

// A store that is a link (to a copy kept with other settings files) is read through the link,
// and a write rewrites the file the link ends at, beside that file: the link stays a link, and
// nothing is left beside it.
TEST_F(ToolKitSettingsTest, AStoreThatIsALinkIsWrittenThroughToTheFileItLeadsTo) {
  namespace fs = std::filesystem;
  const std::string before = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=1\n";
  const std::string after = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=dword:00000002\n";
  const struct {
    const char* what;
    bool relative;
    int hops;  // links between the store and the file
  } cases[] = {
      {"an absolute link", false, 1},
      {"a relative link", true, 1},
      {"a link to a link", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    const fs::path store = CRegistry::StorePath();
    const fs::path dotfiles = fs::path(std::getenv("HOME")) / "dotfiles";
    fs::create_directories(store.parent_path());
    fs::create_directories(dotfiles);
    const fs::path file = dotfiles / "registry.ini";
    std::ofstream(file, std::ios::binary) << before;
    fs::path leadsTo = c.relative ? fs::relative(file, store.parent_path()) : file;
    if (c.hops == 2) {
      fs::create_symlink(file, dotfiles / "current.ini");
      leadsTo = dotfiles / "current.ini";
    }
    fs::create_symlink(leadsTo, store);
    CRegistry key;
    ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"));
    ASSERT_TRUE(key.WriteDword("A", 2));
    EXPECT_TRUE(fs::is_symlink(store));
    EXPECT_EQ(fs::read_symlink(store), leadsTo);
    EXPECT_EQ(Read(), after);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), after);
    size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
      (void)entry;
      ++beside;
    }
    EXPECT_EQ(beside, 1u);  // the link only
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files beside the store, links and temporaries alike.
size_t EntriesIn(const std::filesystem::path& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

// A chain of links is followed as far as the kernel follows one, for reading and writing alike:
// 40 links, not 41, and never a loop. Past that the store is said unreadable once.
TEST_F(ToolKitSettingsTest, ReadsAndWritesFollowTheSameFortyLinks) {
  namespace fs = std::filesystem;
  const std::string before = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=1\n";
  const struct {
    int links;  // 0: two links that lead to each other
    bool followed;
  } cases[] = {{39, true}, {40, true}, {41, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.links);
    omrtest::TempHome home;
    const fs::path store = CRegistry::StorePath();
    const fs::path chain = fs::path(std::getenv("HOME")) / "chain";
    fs::create_directories(store.parent_path());
    fs::create_directories(chain);
    const fs::path file = chain / "registry.ini";
    std::ofstream(file, std::ios::binary) << before;
    fs::path next = file;
    for (int i = 1; i < c.links; ++i) {
      const fs::path link = chain / ("link" + std::to_string(i));
      fs::create_symlink(next, link);
      next = link;
    }
    if (c.links == 0) {
      fs::create_symlink(chain / "b", chain / "a");
      fs::create_symlink(chain / "a", chain / "b");
      next = chain / "a";
    }
    fs::create_symlink(next, store);  // the store is the chain's first link
    omrtest::DebugCapture notices;
    CRegistry key;
    EXPECT_EQ(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"), c.followed);
    EXPECT_EQ(key.Create(RegistryRoot::kCurrentUser, "Software\\Maker"), c.followed);
    EXPECT_EQ(key.WriteDword("A", 2), c.followed);
    EXPECT_EQ(ReadFile(file),
              c.followed ? "[HKEY_CURRENT_USER\\Software\\Maker]\nA=dword:00000002\n" : before);
    EXPECT_EQ(notices.Text(), c.followed ? ""
                                         : "レジストリの代わりのファイル【 " + store.string() +
                                               " 】を読めません: リンクが 40 を超えて続くか、"
                                               "循環しています\n");
    EXPECT_EQ(EntriesIn(chain), size_t(c.links == 0 ? 3 : c.links));  // no temporary left
  }
}

// A write keeps the permission bits of the file it replaces, through a link too; a file that is
// not the user's own is neither replaced nor made the user's, and that is said once.
TEST_F(ToolKitSettingsTest, AWriteKeepsTheStoresModeAndLeavesAnotherUsersFileAlone) {
  namespace fs = std::filesystem;
  const std::string before = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=1\n";
  const mode_t oldMask = umask(022);
  for (const mode_t mode : {0600, 0640, 0444}) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (linked ? " through a link" : ""));
      omrtest::TempHome home;
      const fs::path store = CRegistry::StorePath();
      const fs::path file = linked ? fs::path(std::getenv("HOME")) / "kept.ini" : store;
      fs::create_directories(store.parent_path());
      std::ofstream(file, std::ios::binary) << before;
      ASSERT_EQ(chmod(file.c_str(), mode), 0);
      if (linked) fs::create_symlink(file, store);
      CRegistry key;
      ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Maker"));
      ASSERT_TRUE(key.WriteDword("A", 2));
      struct stat st {};
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      EXPECT_EQ(fs::is_symlink(store), linked);
    }
  }
  umask(oldMask);

  // Another user's file, writable by everyone, in a folder everyone may write.
  omrtest::TempHome home;
  const fs::path store = CRegistry::StorePath();
  const fs::path shared = fs::path(std::getenv("HOME")) / "shared";
  fs::create_directories(store.parent_path());
  fs::create_directories(shared);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const fs::path file = shared / "registry.ini";
  std::ofstream(file, std::ios::binary) << before;
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  const uid_t other = geteuid() == 0 ? 12345 : 0;
  if (geteuid() == 0) ASSERT_EQ(chown(file.c_str(), other, other), 0);
  // Without root no file can be given away: a file of root's stands in (read through the link).
  const fs::path target = geteuid() == 0 ? file : fs::path("/etc/passwd");
  const std::string targetBytes = ReadFile(target);
  fs::create_symlink(target, store);
  omrtest::DebugCapture notices;
  for (int i = 0; i < 2; ++i) {
    CRegistry key;
    EXPECT_FALSE(key.Create(RegistryRoot::kCurrentUser, "Software\\Maker\\New"));
  }
  EXPECT_EQ(notices.Text(), "レジストリの代わりのファイル【 " + store.string() +
                                " 】に書き込めません: 【 " + target.string() +
                                " 】はこのユーザーのファイルではありません\n");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, other);
  EXPECT_EQ(ReadFile(target), targetBytes);
  if (geteuid() == 0) EXPECT_EQ(EntriesIn(shared), 1u);
}

// Writes that fail (a file too large for what the process may write, as on a full disk; a link
// into a folder that is not there) are said once with the reason; the store stays whole and no
// temporary file is left.
TEST_F(ToolKitSettingsTest, AFailedWriteIsSaidOnceWithTheReason) {
  namespace fs = std::filesystem;
  const std::string before = "[HKEY_CURRENT_USER\\Software\\Maker]\nA=1\n";
  const struct {
    const char* what;
    bool limited;   // the write limited to fewer bytes than the store holds
    bool dangling;  // the store a link into a folder that does not exist
    int error;
  } cases[] = {{"a file size limit", true, false, EFBIG},
               {"a link into a missing folder", false, true, ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    const fs::path store = CRegistry::StorePath();
    fs::create_directories(store.parent_path());
    if (c.dangling)
      fs::create_symlink(fs::path(std::getenv("HOME")) / "gone" / "registry.ini", store);
    else
      std::ofstream(store, std::ios::binary) << before;
    omrtest::DebugCapture notices;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    if (c.limited) {
      rlimit little = old;
      little.rlim_cur = 16;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &little), 0);
    }
    bool written[2] = {};
    for (bool& w : written) {
      CRegistry key;
      w = key.Create(RegistryRoot::kCurrentUser, "Software\\Maker\\New");
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written[0]);
    EXPECT_FALSE(written[1]);
    EXPECT_EQ(notices.Text(), "レジストリの代わりのファイル【 " + store.string() +
                                  " 】に書き込めません: " + std::strerror(c.error) + "\n");
    if (!c.dangling) EXPECT_EQ(ReadFile(store), before);
    EXPECT_EQ(EntriesIn(store.parent_path()), 1u);
  }
}

}  // namespace
