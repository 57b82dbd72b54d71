// The main system's own steps: the single-instance lock, the start-up constant, the version
// text, and start-up failures that end before a run.
#include "app/main_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/startup_constant.h"
#include "run_game_util.h"
#include "support/message_capture.h"
#include "support/required_deps.h"
#include "support/temp_home.h"
#include "support/without_file_override.h"

namespace {

TEST(DualBootTest, OneHolderPerName) {
  halm0::CDualBoot first, second, other;
  ASSERT_TRUE(first.Create("DualBootTestName"));
  EXPECT_FALSE(second.Create("DualBootTestName"));
  EXPECT_FALSE(second.IsHeld());
  EXPECT_TRUE(other.Create("DualBootTestOther"));
  first.Close();
  EXPECT_TRUE(second.Create("DualBootTestName"));
  // Taking another name lets the first one go.
  EXPECT_TRUE(second.Create("DualBootTestThird"));
  EXPECT_TRUE(first.Create("DualBootTestName"));
}

TEST(DualBootTest, NamesStayInsideTheLockFolder) {
  EXPECT_EQ(halm0::CDualBoot::EncodeName("Halm0Mutex"), "Halm0Mutex");
  EXPECT_EQ(halm0::CDualBoot::EncodeName("../a b/\x81\\"), "%2E%2E%2Fa%20b%2F%81%5C");
  halm0::CDualBoot lock;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(lock.LockPath("../x"), std::string(runtime) + "/omrelrun/%2E%2E%2Fx.lock");
  EXPECT_TRUE(lock.Create("../x"));
  EXPECT_TRUE(std::filesystem::exists(std::string(runtime) + "/omrelrun/%2E%2E%2Fx.lock"));
}

TEST(DualBootTest, WithoutARuntimeFolderTheFallbackFolderHoldsTheLock) {
  std::string saved = std::getenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  omrtest::TempDir settings;
  halm0::CDualBoot lock, again;
  EXPECT_FALSE(lock.Create("NoFolder"));  // nowhere to put it
  lock.SetFallbackFolder(platform::HostToGamePath(settings.Path().string()));
  again.SetFallbackFolder(platform::HostToGamePath(settings.Path().string()));
  EXPECT_TRUE(lock.Create("Fallback"));
  EXPECT_FALSE(again.Create("Fallback"));
  EXPECT_TRUE(std::filesystem::exists(settings.Path() / "Fallback.lock"));
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(DualBootTest, LongNamesAreCutAndHashed) {
  const std::string wide(120, '\x82');  // each byte triples when encoded
  const std::string wideOther = wide + "x";
  const struct {
    std::string name;
    std::string fileName;  // empty: cut and hashed (checked below)
  } cases[] = {
      {"Halm0Mutex", "Halm0Mutex"},
      {"../x", "%2E%2E%2Fx"},
      {std::string(100, 'a'), std::string(100, 'a')},  // fits whole
      {std::string(101, 'a'), ""},
      {wide, ""},
      {wideOther, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    const std::string fileName = halm0::CDualBoot::FileNameFor(c.name);
    EXPECT_EQ(fileName, halm0::CDualBoot::FileNameFor(c.name));  // the same every time
    if (!c.fileName.empty()) {
      EXPECT_EQ(fileName, c.fileName);
      continue;
    }
    EXPECT_LE(fileName.size(), halm0::CDualBoot::kMaxReadableName);
    const std::string encoded = halm0::CDualBoot::EncodeName(c.name);
    const size_t plus = fileName.find('+');
    ASSERT_NE(plus, std::string::npos) << fileName;
    EXPECT_EQ(fileName.size() - plus, 17u) << fileName;                     // '+' and 16 hex digits
    EXPECT_EQ(encoded.compare(0, plus, fileName, 0, plus), 0) << fileName;  // readable start
    EXPECT_NE(fileName[plus - 1], '%');
    EXPECT_NE(fileName[plus - 2], '%');
  }
  // Names that share the readable start still get their own lock.
  EXPECT_NE(halm0::CDualBoot::FileNameFor(wide), halm0::CDualBoot::FileNameFor(wideOther));
  halm0::CDualBoot first, second, other;
  ASSERT_TRUE(first.Create(wide));
  EXPECT_FALSE(second.Create(wide));
  EXPECT_EQ(second.LastFailure(), halm0::CDualBoot::Failure::kHeldElsewhere);
  EXPECT_TRUE(other.Create(wideOther));
}

// XDG_RUNTIME_DIR naming a plain file: no lock folder can be made under it.
class UnusableLockFolder {
 public:
  UnusableLockFolder() : m_saved(std::getenv("XDG_RUNTIME_DIR")) {
    std::ofstream(m_dir.Path() / "file") << "x";
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
  }
  ~UnusableLockFolder() { setenv("XDG_RUNTIME_DIR", m_saved.c_str(), 1); }
  std::string Runtime() const { return (m_dir.Path() / "file").string(); }
  std::string Box() const {
    return "多重起動防止用のフォルダ【 " + Runtime() + "/omrelrun 】にファイルを作成できません";
  }

 private:
  omrtest::TempDir m_dir;
  std::string m_saved;
};

TEST(DualBootTest, AnUnusableLockFolderIsReportedByName) {
  omrtest::MessageCapture boxes;
  UnusableLockFolder unusable;
  halm0::CDualBoot lock;
  EXPECT_FALSE(lock.Create("AnyName"));
  EXPECT_EQ(lock.LastFailure(), halm0::CDualBoot::Failure::kFolderUnusable);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{unusable.Box()});
}

// The lock is never made through a link nor in another user's folder, and never taken from a
// lock file that is not the user's own plain file: someone else could hold it or read it. Each
// is refused with the lock folder's box, and what was there is left as it was.
TEST(DualBootTest, ALockFolderOrFileThatIsNotTheUsersOwnIsRefused) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool needsRoot;  // makes something another user owns
    // Spoils the lock folder (or the lock file in it) with the help of a folder elsewhere.
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> spoil;
  };
  const auto lockIn = [](const fs::path& folder) { return folder / "Refused.lock"; };
  // The folder as the lock would make it, so that only the lock file is wrong.
  const auto makePrivate = [](const fs::path& folder) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
  };
  const Case cases[] = {
      {"the folder a link to an open folder", false,
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::permissions(elsewhere, fs::perms::all);
         fs::create_directory_symlink(elsewhere, folder);
       }},
      {"the folder another user's", true,
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all);
         ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
       }},
      {"the lock file a link", false,
       [&](const fs::path& folder, const fs::path& elsewhere) {
         makePrivate(folder);
         fs::create_symlink(elsewhere / "Refused.lock", lockIn(folder));
       }},
      {"the lock file another user's", true,
       [&](const fs::path& folder, const fs::path&) {
         makePrivate(folder);
         std::ofstream(lockIn(folder)) << "";
         ASSERT_EQ(chown(lockIn(folder).c_str(), 65534, 65534), 0);
       }},
      {"the lock file a FIFO", false,
       [&](const fs::path& folder, const fs::path&) {
         makePrivate(folder);
         ASSERT_EQ(mkfifo(lockIn(folder).c_str(), 0600), 0);
       }},
  };
  bool rootRowsLeft = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      rootRowsLeft = true;  // only root can make another user's file
      continue;
    }
    omrtest::TempHome home;
    omrtest::TempDir elsewhere;
    const fs::path folder = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "omrelrun";
    ASSERT_NO_FATAL_FAILURE(c.spoil(folder, elsewhere.Path()));
    const auto modes = [&] {
      return std::pair{fs::symlink_status(folder).permissions(),
                       fs::status(elsewhere.Path()).permissions()};
    };
    const auto before = modes();
    omrtest::MessageCapture boxes;
    halm0::CDualBoot lock;
    EXPECT_FALSE(lock.Create("Refused"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.LastFailure(), halm0::CDualBoot::Failure::kFolderUnusable);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"多重起動防止用のフォルダ【 " + folder.string() +
                                       " 】にファイルを作成できません"});
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "Refused.lock"));
    EXPECT_TRUE(modes() == before);
  }
  if (rootRowsLeft) OMR_SKIP_OR_FAIL_FOR_WANT_OF("root, to make another user's file");
}

// Holders with the same save folder see each other whether they have a runtime folder or not;
// the lock there is a hidden file.
TEST(DualBootTest, TheSaveFolderHoldsTheLockWhateverTheRuntimeFolder) {
  omrtest::TempHome home;
  omrtest::TempDir saves;
  const std::string folder = platform::HostToGamePath(saves.Path().string());
  halm0::CDualBoot first, second;
  first.SetSaveFolder(folder);
  second.SetSaveFolder(folder);
  ASSERT_TRUE(first.Create("SaveFolderLock"));
  EXPECT_TRUE(std::filesystem::exists(saves.Path() / ".omrelrun-SaveFolderLock.lock"));
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(second.Create("SaveFolderLock"));
  EXPECT_EQ(second.LastFailure(), halm0::CDualBoot::Failure::kHeldElsewhere);
  first.Close();
  EXPECT_TRUE(second.Create("SaveFolderLock"));
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_FALSE(first.Create("SaveFolderLock"));
}

// A lock file of the user's own that the user may not read is set to 0600 and holds the lock, in
// a save folder that has become read-only too: a holder without a runtime folder is kept out, and
// nothing is said. Run as root, the holders meet the modes as a user does.
TEST(DualBootTest, ALockFileTheUserMayNotReadIsMendedAndHoldsTheLock) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    fs::perms file;
    fs::perms folder;
  } cases[] = {
      {"mode 0000", fs::perms::none, fs::perms::owner_all},
      {"mode 0200", fs::perms::owner_write, fs::perms::owner_all},
      {"mode 0000 in a read-only folder", fs::perms::none,
       fs::perms::owner_read | fs::perms::owner_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    omrtest::TempDir saves;
    const fs::path lock = saves.Path() / ".omrelrun-Sealed.lock";
    std::ofstream(lock) << "";
    fs::permissions(lock, c.file);
    fs::permissions(saves.Path(), c.folder);
    omrtest::DebugCapture notices;
    omrtest::MessageCapture boxes;
    halm0::CDualBoot first, second;
    for (halm0::CDualBoot* holder : {&first, &second})
      holder->SetSaveFolder(platform::HostToGamePath(saves.Path().string()));
    {
      omrtest::ScopedWithoutFileOverride asUser;
      ASSERT_TRUE(asUser.Ready());
      EXPECT_TRUE(first.Create("Sealed"));
      const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
      unsetenv("XDG_RUNTIME_DIR");
      EXPECT_FALSE(second.Create("Sealed"));
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    EXPECT_EQ(second.LastFailure(), halm0::CDualBoot::Failure::kHeldElsewhere);
    EXPECT_EQ(fs::symlink_status(lock).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(notices.Text(), "");
    EXPECT_EQ(boxes.Count(), 0u);
    fs::permissions(saves.Path(), fs::perms::owner_all);  // so that it can be removed
  }
}

// A save folder that cannot hold the lock (missing; its lock file a link or a FIFO) is said on
// the debug output, and the runtime folder's lock alone keeps a second holder out; nothing is made
// through the link.
TEST(DualBootTest, ASaveFolderThatCannotHoldTheLockIsSaidAndTheRuntimeFolderHoldsIt) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void(const fs::path& lock, const fs::path& elsewhere)> spoil;
    int error;
  } cases[] = {
      {"a missing folder",
       [](const fs::path& lock, const fs::path&) { fs::remove(lock.parent_path()); }, ENOENT},
      {"the lock file a link",
       [](const fs::path& lock, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "x.lock", lock);
       },
       ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    omrtest::TempDir saves, elsewhere;
    const fs::path lock = saves.Path() / "sub" / ".omrelrun-Spoilt.lock";
    fs::create_directory(lock.parent_path());
    ASSERT_NO_FATAL_FAILURE(c.spoil(lock, elsewhere.Path()));
    omrtest::DebugCapture notices;
    halm0::CDualBoot first, second;
    for (halm0::CDualBoot* holder : {&first, &second})
      holder->SetSaveFolder(platform::HostToGamePath(lock.parent_path().string()));
    EXPECT_TRUE(first.Create("Spoilt"));
    EXPECT_FALSE(second.Create("Spoilt"));
    EXPECT_EQ(second.LastFailure(), halm0::CDualBoot::Failure::kHeldElsewhere);
    const std::string line = "多重起動防止用のファイル【 " + lock.string() +
                             " 】を使えません: " + std::strerror(c.error) + "\n";
    EXPECT_EQ(notices.Text(), line + line);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  }
}

TEST(StartupConstantTest, HasTheDocumentedForm) {
  std::string constant = halm0::StartupConstant();
  ASSERT_EQ(constant.size(), 49u);
  int at = 0, dot = 0;
  for (char c : constant) {
    if (c == '@')
      ++at;
    else if (c == '.')
      ++dot;
    else
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
  }
  EXPECT_EQ(at, 1);
  EXPECT_EQ(dot, 1);
}

class MainSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_game.Path().string()));
  }
  void TearDown() override { filesystem::SetProcessBaseFolder(m_oldBase); }

  omrtest::MessageCapture m_boxes;
  apptest::GameFolder m_game;
  std::string m_oldBase;
};

TEST_F(MainSystemTest, VersionTextComesFromVersionTxtOfSaneSize) {
  ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("V", "MainSystemVersion")));
  halm0::CMainSystem system;
  system.Path().SetUp("V");
  EXPECT_EQ(system.GetVersionString(), "1.00");
  system.GameVersion().SetVersion(1234);
  EXPECT_EQ(system.GetVersionString(), "12.34");
  struct Case {
    size_t size;
    bool used;
  } cases[] = {{0, false}, {1, true}, {255, true}, {256, false}};
  for (const Case& c : cases) {
    std::ofstream(m_game.Path() / "Version.txt", std::ios::binary | std::ios::trunc)
        << std::string(c.size, 'v');
    EXPECT_EQ(system.GetVersionString(), c.used ? std::string(c.size, 'v') : "12.34") << c.size;
  }
}

TEST_F(MainSystemTest, InitStopsAtALockedBootNameWithoutAWindow) {
  ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("Locked Game", "MainSystemLocked")));
  halm0::CDualBoot holder;
  ASSERT_TRUE(holder.Create("MainSystemLocked"));
  halm0::CMainSystem system;
  EXPECT_FALSE(system.Init(nullptr, ""));
  EXPECT_FALSE(system.MainWindow().IsCreated());
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "『Locked Game』は、\n既に起動しています");
  system.Shutdown();
}

TEST_F(MainSystemTest, InitStopsAtAnUnusableLockFolderWithItsOwnBox) {
  ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("Locked Game", "MainSystemNoFolder")));
  UnusableLockFolder unusable;
  halm0::CMainSystem system;
  EXPECT_FALSE(system.Init(nullptr, ""));
  EXPECT_FALSE(system.MainWindow().IsCreated());
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{unusable.Box()});  // not "already running"
  system.Shutdown();
}

TEST_F(MainSystemTest, CommandLineSetsThePluginFolderAndIDEWindow) {
  halm0::CMainSystem system;
  // No ini: Init stops after applying the command line.
  EXPECT_FALSE(system.Init(nullptr, "-D=\"my plugins\" /H=1a2b -P=notanumber"));
  EXPECT_EQ(system.PluginFolder(), "my plugins");
  EXPECT_EQ(system.IDEWnd().GetWindow(), 0x1a2bu);
  ASSERT_EQ(m_boxes.Count(), 1u);  // the ini's read failure only
  system.Shutdown();
}

}  // namespace

namespace {

TEST_F(MainSystemTest, TheViewSizeIsTheInisWhenItSetsBothKeys) {
  struct Case {
    const char* keys;
    int32_t width, height;
  } cases[] = {
      {"ViewWidth = 1280\nViewHeight = 720\n", 1280, 720},
      {"", 1024, 768},                                   // not the ini's own 800 x 600
      {"ViewWidth = 1280\n", 1024, 768},                 // one key is not a size
      {"ViewWidth = 0\nViewHeight = 720\n", 1024, 768},  // a view without pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("V", "MainSystemView", c.keys)));
    halm0::CMainSystem system;
    ASSERT_TRUE(system.Ini().Load(
        platform::HostToGamePath((m_game.Path() / "OmrelStart.ini").string()).c_str()));
    int32_t w = 0, h = 0;
    system.GetViewSize(&w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

TEST_F(MainSystemTest, TheWindowOpensWithTheInisViewSize) {
  ASSERT_TRUE(m_game.WriteIni(
      omrtest::StartIniBody("V", "MainSystemViewWindow", "ViewWidth = 1280\nViewHeight = 720\n")));
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  halm0::CMainSystem system;
  system.MainWindow().UseHost(host.get());
  // No program: the window is made, then closed when the run cannot start.
  EXPECT_FALSE(system.Init(nullptr, ""));
  EXPECT_EQ(system.MainWindow().GetClientWidth(), 1280);
  EXPECT_EQ(system.MainWindow().GetClientHeight(), 720);
  EXPECT_EQ(system.MainWindow().Proxy().GetViewWidth(), 1280);
  EXPECT_EQ(system.MainWindow().Proxy().GetInitialViewHeight(), 720);
  system.Shutdown();
}

}  // namespace
