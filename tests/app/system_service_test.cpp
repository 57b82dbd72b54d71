// The SystemService library over a main system of fakes, the real surface factory and graph
// object, and a graph engine without a device.
#include "services/system_service/system_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/component_manager.h"
#include "app/components.h"
#include "graphics/graphics_components.h"
#include "iface/graph.h"
#include "iface/halm0_ini.h"
#include "support/fake_system_services.h"
#include "support/library_fakes.h"
#include "support/recording_graph_engine.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using hll::FromInt;
using hll::FromPointer;
using omrtest::CallLib;

// Library functions are called by table index, with arguments packed into slots as a script call
// would pass them. The service object lives outside the fixture, so TearDown() must destroy it
// before the next test creates its own.
class SystemServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing backslash is part of the folder text: file names are appended to it directly,
    // as the manual test shows.
    m_path.m_folder = m_dir.Path().string() + "\\";
    systemservice::CreateSystemService(&m_supplier);
  }
  void TearDown() override { systemservice::DestroySystemService(); }
  // Makes the fake system answer for its services, except the one whose GUID is given. Tests that
  // skip this call run with nothing to bind.
  void AnswerAll(const GUID* leaveOut = nullptr) { m_services.AnswerAll(m_system, leaveOut); }
  // Fails the test if the table has no runnable function at this index, so a wrong number cannot
  // pass as an answer of 0.
  omrtest::LibCall Call(int32_t function, std::vector<intptr_t> slots = {}) {
    omrtest::LibCall call = CallLib(systemservice::SystemServiceLibrary(), function, slots);
    EXPECT_TRUE(call.ran) << function;
    return call;
  }

  omrtest::TempDir m_dir;
  omrtest::FakeSupplier m_supplier;
  omrtest::FakeSystem m_system;
  omrtest::FakeSystemServices m_services;
  // These references are shortcuts into m_services and must stay declared after it, because
  // members are initialised in declaration order.
  omrtest::FakeSystemServices::Window& m_window = m_services.m_window;
  omrtest::FakeSystemServices::Path& m_path = m_services.m_path;
  omrtest::FakeSystemServices::Reset& m_reset = m_services.m_reset;
  omrtest::FakeSystemServices::Screensaver& m_screensaver = m_services.m_screensaver;
  omrtest::FakeSystemServices::Web& m_web = m_services.m_web;
  omrtest::FakeSystemServices::Volumes& m_volumes = m_services.m_volumes;
  omrtest::RecordingGraphEngine& m_engine = m_services.m_engine;
};

// Binding is all or nothing for these functions: one absent service makes IsServiceReady answer 0,
// even though BindServices itself answers 1.
TEST_F(SystemServiceTest, AMissingServiceLeavesEverySettingFunctionAtZero) {
  AnswerAll(&kGuidMouseCursorConfig);
  EXPECT_EQ(Call(24).Int(), 1);  // BindServices
  EXPECT_EQ(Call(23).Int(), 0);  // IsServiceReady
  m_reset.m_requested = true;
  // A marker value: it must still be 9 after the loop, which proves that the refused getters left
  // their output alone.
  int32_t ref = 9;
  // Unbound, nothing was set, read or requested: each answers 0 and writes nothing.
  struct Case {
    int32_t function;
    std::vector<intptr_t> slots;
  } cases[] = {{30, {FromInt(3), FromInt(1)}},
               {31, {FromInt(3), FromPointer(&ref)}},
               {32, {FromInt(1), FromInt(1)}},
               {33, {FromInt(1), FromPointer(&ref)}},
               {37, {}},
               {8, {}},
               {10, {}},
               {14, {}},
               {17, {}},
               {40, {}}};
  for (const Case& c : cases) EXPECT_EQ(Call(c.function, c.slots).Int(), 0) << c.function;
  EXPECT_EQ(ref, 9);
  EXPECT_EQ(m_window.m_presents, 0);
  // A text output behaves differently from the int outputs: without its service the old text is
  // cleared, not kept.
  common::CStringWrapper name("old");
  Call(9, {FromPointer(&name)});
  EXPECT_EQ(name.Text(), "");
  // The volume store needs no binding.
  EXPECT_EQ(Call(0).Int(), 2);
  // Valid indexes are 0 to 50, so 51 is the first one past the table and must not run.
  EXPECT_FALSE(CallLib(systemservice::SystemServiceLibrary(), 51).ran);
}

TEST_F(SystemServiceTest, BoundServicesAnswer) {
  AnswerAll();
  // Function 24 is not called in this test, yet the library already reports itself ready.
  EXPECT_EQ(Call(23).Int(), 1);
  EXPECT_EQ(Call(8).Int(), 123);
  EXPECT_EQ(Call(17).Int(), 1024);
  // The width is read from the window at each call, not kept from the first, so the change shows
  // at once.
  m_window.m_width = 1280;
  EXPECT_EQ(Call(17).Int(), 1280);
  EXPECT_EQ(Call(12).Int(), 1);
  EXPECT_EQ(Call(10).Int(), 1);
  EXPECT_EQ(Call(14).Int(), 1);
  EXPECT_EQ(m_window.m_presents, 1);
  int32_t ref = -1;
  EXPECT_EQ(Call(30, {FromInt(3), FromInt(5)}).Int(), 1);
  EXPECT_EQ(Call(31, {FromInt(3), FromPointer(&ref)}).Int(), 1);
  EXPECT_EQ(ref, 5);
  // Setting 3 was stored and read back above; the fake refuses number 9, and the library passes
  // that on as 0.
  EXPECT_EQ(Call(31, {FromInt(9), FromPointer(&ref)}).Int(), 0);
  EXPECT_EQ(Call(32, {FromInt(1), FromInt(1)}).Int(), 1);
  EXPECT_EQ(Call(33, {FromInt(1), FromPointer(&ref)}).Int(), 1);
  EXPECT_EQ(ref, 1);
  EXPECT_EQ(Call(29).Int(), 0);  // option 1 refused by the object
  EXPECT_EQ(Call(27).Int(), 7);
  EXPECT_EQ(Call(37).Int(), 0);
  m_reset.m_requested = true;
  EXPECT_EQ(Call(37).Int(), 1);
  Call(46);
  EXPECT_TRUE(m_screensaver.m_disabled);
  EXPECT_EQ(Call(40).Int(), 0);  // nothing posts messages
  EXPECT_EQ(Call(41, {FromPointer(&ref)}).Int(), 0);
  common::CStringWrapper text("old");
  Call(34, {FromPointer(&text)});
  EXPECT_EQ(text.Text(), m_path.m_folder);
  float value = 0;
  // Parsing skips the leading space and stops at the first character that is no part of a number,
  // so " 2.5x" still succeeds with 2.5.
  common::CStringWrapper number(" 2.5x");
  EXPECT_EQ(Call(25, {FromPointer(&number), FromPointer(&value)}).Int(), 1);
  EXPECT_FLOAT_EQ(value, 2.5f);
}

// The store has two groups, so 0 and 1 are valid. Both neighbours of that range, -1 and 2, must
// answer 0 and leave the output at 77.
TEST_F(SystemServiceTest, VolumeGroupsAreCheckedAgainstTheCount) {
  AnswerAll();
  for (int32_t group : {-1, 2}) {
    int32_t ref = 77;
    EXPECT_EQ(Call(2, {FromInt(group), FromPointer(&ref)}).Int(), 0) << group;
    EXPECT_EQ(ref, 77);
  }
  int32_t ref = 0;
  EXPECT_EQ(Call(2, {FromInt(1), FromPointer(&ref)}).Int(), 1);
  EXPECT_EQ(ref, 60);
  EXPECT_EQ(Call(4, {FromInt(1), FromPointer(&ref)}).Int(), 1);
  EXPECT_EQ(ref, 1);
  EXPECT_EQ(Call(6, {FromInt(0), FromInt(30)}).Int(), 1);
  EXPECT_EQ(m_volumes.m_volume[0], 30);
  common::CStringWrapper name;
  EXPECT_EQ(Call(1, {FromInt(0), FromPointer(&name)}).Int(), 1);
  EXPECT_EQ(name.Text(), "BGM");
  // Being in range is not enough here: group 1 exists and has a volume, but a missing name still
  // gives 0.
  EXPECT_EQ(Call(1, {FromInt(1), FromPointer(&name)}).Int(), 0);  // the store has no name
}

// The clock hook is a plain function without captured state, so the test hands it the time through
// this global.
int64_t g_fixedNow = 0;
int64_t FixedNow() { return g_fixedNow; }

TEST_F(SystemServiceTest, DateAndTimeInLocalTime) {
  const char* oldTz = std::getenv("TZ");
  // Copied before setenv(), which may invalidate the text getenv() returned. Afterwards oldTz
  // serves only as a test for whether TZ was set.
  std::string saved = oldTz ? oldTz : "";
  // POSIX writes the offset with the sign reversed, so JST-9 means nine hours ahead of UTC. A
  // fixed zone keeps the result independent of the machine.
  setenv("TZ", "JST-9", 1);
  tzset();
  // Sunday 4 January 2015, 23:59:58 local time.
  struct tm when {};
  // struct tm counts years from 1900 and months from 0, so 115 and 0 mean January 2015. The
  // library answers 2015 and 1, with weekday 0 for Sunday.
  when.tm_year = 115;
  when.tm_mon = 0;
  when.tm_mday = 4;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 58;
  when.tm_isdst = -1;
  g_fixedNow = mktime(&when);
  systemservice::SetNowFunction(FixedNow);
  int32_t d[4], t[3];
  Call(35, {FromPointer(&d[0]), FromPointer(&d[1]), FromPointer(&d[2]), FromPointer(&d[3])});
  Call(36, {FromPointer(&t[0]), FromPointer(&t[1]), FromPointer(&t[2])});
  EXPECT_EQ(std::vector<int32_t>(d, d + 4), (std::vector<int32_t>{2015, 1, 4, 0}));
  EXPECT_EQ(std::vector<int32_t>(t, t + 3), (std::vector<int32_t>{23, 59, 58}));
  // The clock and TZ belong to the whole process, so both are put back before other tests run. A
  // variable that was unset is removed again instead of being given a text.
  systemservice::SetNowFunction(nullptr);
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(SystemServiceTest, CaptureFillsOneIntAPixelAndRefusesOtherScales) {
  AnswerAll();
  m_engine.m_captureColour = 0x04030201;  // bytes 1, 2, 3, 4
  omrtest::FakeArray array = omrtest::FakeArray::Ints({5, 6});
  // A refused scale must be caught before the array is touched: no allocation happens and the old
  // contents 5, 6 survive.
  for (int32_t scale : {3, 0, -2}) {
    EXPECT_EQ(Call(20, {FromPointer<IVMArray>(&array), FromInt(scale)}).Int(), 0) << scale;
  }
  EXPECT_EQ(array.m_allocCount, 0);
  EXPECT_EQ(array.IntValues(), (std::vector<int>{5, 6}));

  EXPECT_EQ(Call(20, {FromPointer<IVMArray>(&array), FromInt(2)}).Int(), 1);
  // Scale 2 halves both sides of the 1024 x 768 view: 512 * 384 = 196608 ints, one per pixel.
  ASSERT_EQ(array.IntValues().size(), 196608u);
  EXPECT_EQ(array.IntValues().front(), 0x04030201);
  EXPECT_EQ(array.IntValues().back(), 0x04030201);

  m_window.m_width = 3;
  m_window.m_height = 2;
  EXPECT_EQ(Call(19, {FromPointer<IVMArray>(&array)}).Int(), 1);
  // The full-size capture follows the window's current size, 3 * 2 = 6 pixels, and replaces the
  // larger array from before.
  EXPECT_EQ(array.IntValues(), std::vector<int>(6, 0x04030201));
  EXPECT_EQ(m_engine.m_refs, 1);  // each use released again

  m_engine.m_failing.insert("CaptureScreen");
  EXPECT_EQ(Call(19, {FromPointer<IVMArray>(&array)}).Int(), 0);
  // The failure path has to release the engine too; a count above 1 here would mean an early
  // return kept its reference.
  EXPECT_EQ(m_engine.m_refs, 1);
}

// AnswerAll() is left out on purpose: the getters answer 0, and the setter in between has no
// effect and must not crash.
TEST_F(SystemServiceTest, WithoutAGraphEngineTheSettingsAnswerZero) {
  EXPECT_EQ(Call(48).Int(), 0);
  Call(49, {FromInt(1)});
  EXPECT_EQ(Call(50).Int(), 0);
}

TEST_F(SystemServiceTest, GraphEngineSettingsTakeAndReleaseAReference) {
  AnswerAll();
  m_engine.m_videoMemory = 4096;
  EXPECT_EQ(Call(48).Int(), 4096);
  Call(49, {FromInt(1)});
  EXPECT_TRUE(m_engine.m_mipmap);
  EXPECT_EQ(Call(50).Int(), 1);
  // The count is back at the fixture's own single reference after a read, a write and another
  // read.
  EXPECT_EQ(m_engine.m_refs, 1);
}

TEST_F(SystemServiceTest, TheManualIsAFileNotAFolder) {
  AnswerAll();
  EXPECT_EQ(Call(39).Int(), 0);
  // A folder carrying the manual's file name: the path exists, so a bare existence check would
  // wrongly accept it.
  fs::create_directories(m_dir.Path() / "Manual" / "index.html");
  EXPECT_EQ(Call(39).Int(), 0);
  Call(38);
  EXPECT_TRUE(m_web.m_opened.empty());
  // The empty folder has to go first, or the file could not be created under the same name.
  fs::remove(m_dir.Path() / "Manual" / "index.html");
  std::ofstream(m_dir.Path() / "Manual" / "index.html") << "<html>";
  EXPECT_EQ(Call(39).Int(), 1);
  Call(38);
  // The address handed on keeps the backslash form of the game folder, while the file itself was
  // made through the native path.
  EXPECT_EQ(m_web.m_opened, std::vector<std::string>{m_path.m_folder + "Manual\\index.html"});
}

// Zero rounds up to 1, the smallest power of two. Memory figures are kB divided by 1024: the total
// is 16384000 / 1024 = 16000, and used is that less 4096000 / 1024 = 4000, so 12000.
TEST(SystemServiceHelpersTest, PowersOfTwoAndMemoryFigures) {
  struct Case {
    int32_t n, rounded;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {1024, 1024}, {1025, 2048}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(systemservice::RoundUpToPowerOfTwo(c.n), c.rounded) << c.n;

  omrtest::TempDir dir;
  std::string path = (dir.Path() / "meminfo").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read. MemFree is a decoy: using it would give a used figure near 16000.
  std::ofstream(path)
      << "MemTotal:       16384000 kB\nMemFree:  1 kB\nMemAvailable:    4096000 kB\n";
  int32_t total = 0, used = 0;
  EXPECT_TRUE(systemservice::ReadMemorySize(total, used, path.c_str()));
  EXPECT_EQ(total, 16000);
  EXPECT_EQ(used, 12000);
  std::ofstream(path) << "MemTotal: 1 kB\n";
  // Without a MemAvailable line the used figure cannot be worked out, so the read fails as a
  // whole.
  EXPECT_FALSE(systemservice::ReadMemorySize(total, used, path.c_str()));
}

TEST(SystemServiceComponentTest, TheComponentListServesTheLibraries) {
  for (const char* name :
       {"SystemService", "InstallInfo", "FileDialog", "FileOperation", "TextFile", "HTTPDownloader",
        "InputString", "OutputLog", "Clipboard", "DrawPluginManager"}) {
    const hll::LibraryTable* table = halm0::FindLibrary(halm0::StandardComponents(), name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_STREQ(table->name, name);
  }
  // Scripts call by position, so this count guards the table's length; it agrees with index 51 not
  // running above.
  EXPECT_EQ(halm0::FindLibrary(halm0::StandardComponents(), "SystemService")->functions.size(),
            51u);
}

}  // namespace
