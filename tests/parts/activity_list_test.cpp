// Activity files and a scene's activity list: where ".pact" files are found (development folders
// around the archive named after the program file), both file forms, refused names and sizes,
// the development-only writer, the names in the scene image and the transition-entry dump.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "data/zpk_factory.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_scene.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/ex_writer.h"
#include "support/fake_main_system.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/no_memory_for_messages.h"
#include "support/parts/activity_writer.h"
#include "support/parts/fake_parts.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

namespace fs = std::filesystem;
using omrtest::ExArray;
using omrtest::ExBranch;
using omrtest::ExLeaf;
using omrtest::ExString;
using omrtest::ExTree;
using partsengine::CActivityDataList;
using partsengine::CGUIScene;
using partsengine::CIntentData;
using platform::Sys;

constexpr int32_t kPartsVersion = 7;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void WriteHostFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The binary state of a plain part.
std::vector<uint8_t> PlainPartState() {
  omrtest::PartsWorld source;
  source.Get(1)->SetPartsType(10, 1);
  fileimage::CFileImageMaker state;
  EXPECT_TRUE(source.Get(1)->WriteBinary(state));
  return state.GetImage();
}

// A packed activity of one part named after the text given, so a test can tell files apart.
std::vector<uint8_t> PackedActivity(const std::string& partName) {
  omrtest::ActivityImage image;
  image.parts.push_back({partName, {}, {}, PlainPartState(), {}});
  image.endKeys = {27};
  return omrtest::WritePackedActivity(kPartsVersion, image);
}

// A game folder with the archive factory, the ini and the debug-mode flag, an activity engine
// bound over them and a scene that holds a list over the engine.
struct ActivityWorld {
  omrtest::TempDir m_dir;
  std::string m_oldBase = filesystem::GetProcessBaseFolder();
  omrtest::PartsWorld m_parts;
  zpkfactory::CZPKFactory* m_archives = new zpkfactory::CZPKFactory();
  omrtest::FakeMainSystem::Ini m_ini;
  omrtest::FakeMainSystem m_debug;  // its debug-mode answer only
  partsengine::CActivityEngine m_engine;
  CGUIScene m_scene{&m_engine, nullptr, &m_parts.m_factory};
  omrtest::DebugCapture m_debugText;

  explicit ActivityWorld(bool development = true) {
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_dir.Path().string()));
    m_parts.m_host.m_archives = m_archives;
    m_parts.m_host.m_ini = &m_ini;
    m_parts.m_host.m_debugMode = &m_debug;
    m_debug.m_debugMode = development;
  }
  ~ActivityWorld() {
    m_archives->Release();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  void Archive(const std::string& fileName, const std::string& entry,
               const std::vector<uint8_t>& bytes) {
    omrtest::ZpkWriter writer;
    writer.Add(entry, std::span<const uint8_t>(bytes));
    ASSERT_TRUE(writer.Save(m_dir.Path() / fileName));
  }
  fs::path Loose(const char* folder) const {
    return m_dir.Path() / "DebugData" / folder / "Activity";
  }
  std::string Read(const std::string& name) {
    std::vector<uint8_t> bytes;
    return m_engine.ReadFile(name, bytes) ? std::string(bytes.begin(), bytes.end()) : "<none>";
  }
  CActivityDataList& List() { return m_scene.GetActivities(); }
};

TEST(ActivityEngine, TheArchiveIsNamedAfterTheProgramFile) {
  struct Case {
    const char* codeName;
    const char* archive;
    bool found;
  } cases[] = {
      {"code.zub", "codePact.zpk", true},
      {"game.zub", "gamePact.zpk", true},
      {"game.zub", "codePact.zpk", false},
      {"code.zub", "Pact.zpk", false},
  };
  for (const Case& c : cases) {
    ActivityWorld world(false);
    world.m_ini.m_codeName = c.codeName;
    world.Archive(c.archive, "menu", Bytes("archived"));
    ASSERT_TRUE(world.m_engine.Init()) << c.codeName;
    EXPECT_EQ(world.m_engine.FileExists("menu"), c.found) << c.codeName << " " << c.archive;
    EXPECT_EQ(world.Read("menu.pact"), c.found ? "archived" : "<none>");
  }
  ActivityWorld world;
  ASSERT_TRUE(world.m_engine.Init());  // no archive at all is no failure
  EXPECT_FALSE(world.m_engine.FileExists("menu"));
}

TEST(ActivityEngine, FirstFolderThenArchiveThenLastFolder) {
  for (bool development : {true, false}) {
    ActivityWorld world(development);
    omrtest::ZpkWriter writer;
    writer.Add("a", std::string_view("archive a"));
    writer.Add("b", std::string_view("archive b"));
    ASSERT_TRUE(writer.Save(world.m_dir.Path() / "codePact.zpk"));
    for (const char* name : {"a", "b", "c"}) {
      WriteHostFile(world.Loose("02_Last") / (std::string(name) + ".pact"),
                    Bytes(std::string("last ") + name));
    }
    WriteHostFile(world.Loose("01_First") / "a.pact", Bytes("first a"));
    WriteHostFile(world.Loose("01_First") / "abc.pact", Bytes("first abc"));
    ASSERT_TRUE(world.m_engine.Init());

    SCOPED_TRACE(development ? "development" : "release");
    EXPECT_EQ(world.Read("a"), development ? "first a" : "archive a");
    EXPECT_EQ(world.Read("b"), "archive b");
    EXPECT_EQ(world.Read("c"), development ? "last c" : "<none>");
    EXPECT_EQ(world.m_engine.FileExists("c"), development);
    // The extension goes and the name is looked for in lower case.
    EXPECT_EQ(world.Read("ABC.txt"), development ? "first abc" : "<none>");
    world.m_debugText.Clear();
    EXPECT_EQ(world.Read("abc"), development ? "first abc" : "<none>");
    EXPECT_EQ(world.m_debugText.Contains("アクティビティファイルが存在しません【abc】"),
              !development);
  }
}

TEST(ActivityEngine, RefusedNamesFoldersAndOversizedFiles) {
  ActivityWorld world;
  const fs::path outside = world.m_dir.Path() / "DebugData" / "01_First" / "x.pact";
  WriteHostFile(outside, Bytes("outside"));
  fs::create_directories(world.Loose("01_First") / "folder.pact");
  // Sparse: larger than any activity without taking the disk.
  const fs::path big = world.Loose("01_First") / "big.pact";
  std::ofstream(big).put('x');
  fs::resize_file(big, (uint64_t(256) << 20) + 1);
  ASSERT_TRUE(world.m_engine.Init());

  for (const char* name : {"..\\x", "..\\x.pact", "C:x", "\\x", "", ".\\..\\x"}) {
    EXPECT_EQ(world.Read(name), "<none>") << name;
    EXPECT_FALSE(world.m_engine.FileExists(name)) << name;
    EXPECT_FALSE(world.m_engine.WriteFile(name, "written")) << name;
  }
  EXPECT_EQ(ReadHostFile(outside), "outside");
  EXPECT_FALSE(world.m_engine.FileExists("folder"));
  EXPECT_EQ(world.Read("folder"), "<none>");
  EXPECT_EQ(world.Read("big"), "<none>");  // refused unread
}

TEST(ActivityEngine, WritesOnlyInDevelopmentWithTheNameAsGiven) {
  for (bool development : {true, false}) {
    ActivityWorld world(development);
    fs::create_directories(world.Loose("01_First"));
    ASSERT_TRUE(world.m_engine.Init());
    EXPECT_EQ(world.m_engine.WriteFile("Sub.txt", "text\r\n"), development);
    EXPECT_EQ(fs::exists(world.Loose("01_First") / "Sub.pact"), development);
    if (development) {
      EXPECT_EQ(ReadHostFile(world.Loose("01_First") / "Sub.pact"), "text\r\n");
    }
  }
}

TEST(ActivityList, FileFormsAndRefusedFiles) {
  std::vector<uint8_t> packed = PackedActivity("title");
  std::vector<uint8_t> truncated(packed.begin(), packed.end() - 6);
  std::vector<uint8_t> liar = packed;  // states more than zlib can expand to
  const uint32_t huge = uint32_t((packed.size() - 4) * 1033);
  std::memcpy(liar.data(), &huge, 4);
  std::vector<uint8_t> longer = packed;  // the stream ends within a longer, zero-filled buffer
  uint32_t stated = 0;
  std::memcpy(&stated, packed.data(), 4);
  stated += 64;
  std::memcpy(longer.data(), &stated, 4);
  std::vector<uint8_t> shorter = packed;  // the stream does not fit what the file states
  const uint32_t small = 8;
  std::memcpy(shorter.data(), &small, 4);
  // Bytes 4 and 5 make it the packed form whatever follows.
  std::vector<uint8_t> notAStream = Bytes(
      "abcdx\x9C"
      "activity text");

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"packed", packed, true},
      {"packed, longer buffer", longer, true},
      {"packed, buffer too short", shorter, false},
      {"packed, truncated stream", truncated, false},
      {"packed, impossible length", liar, false},
      {"packed signature only", notAStream, false},
      {"five bytes", Bytes("x\xFFxx\x78"), false},
      {"EX text without activity", Bytes("a = 1;\r\n"), false},
  };
  for (const Case& c : cases) {
    ActivityWorld world;
    WriteHostFile(world.Loose("01_First") / "file.pact", c.file);
    ASSERT_TRUE(world.m_engine.Init());
    EXPECT_EQ(world.List().LoadFile("act", "file", world.m_scene), c.loads) << c.name;
    EXPECT_EQ(world.List().Exists("act"), c.loads) << c.name;
    if (!c.loads) continue;
    partsengine::CActivityData* activity = world.List().Find("act");
    ASSERT_NE(activity, nullptr);
    EXPECT_NE(world.m_scene.GetStack().GetList().Find(activity->GetNumber("title")), nullptr);
    EXPECT_EQ(activity->GetEndKeys().count(27), 1u) << c.name;
  }
}

// An EX activity whose parts form one chain of that many parts (a0 above a1 above ...).
std::vector<uint8_t> ExChainActivity(int32_t length) {
  omrtest::ExNode node = ExBranch("a" + std::to_string(length - 1), {});
  for (int32_t i = length - 2; i >= 0; --i) {
    const std::string child = "a" + std::to_string(i + 1);
    node = ExBranch("a" + std::to_string(i),
                    {ExLeaf(Sys("子パーツリスト"), ExArray({ExString(child)})),
                     ExBranch(Sys("子パーツ"), {std::move(node)})});
  }
  return omrtest::WriteExBinary(
      {{Sys("アクティビティ"), ExTree(ExBranch(Sys("アクティビティ"), {std::move(node)}))}});
}

constexpr char kTooDeepLine[] = "パーツの階層が深すぎます（256 階層まで）。";

// A load that fails after making parts deletes them: no activity names them, so nothing else
// could. A tree too deep is told once, naming the file (the activity, for a text); other
// refusals are the caller's to tell.
TEST(ActivityList, AFailedLoadLeavesNoParts) {
  const std::vector<uint8_t> state = PlainPartState();
  omrtest::ActivityImage cut;  // the second part's state ends early
  cut.parts = {{"a", {"b"}, {}, state, {}}, {"b", {}, {}, {state.begin(), state.begin() + 9}, {}}};
  // A child list naming a part twice fails once both parts are made.
  const std::vector<uint8_t> twice = omrtest::WriteExBinary(
      {{Sys("アクティビティ"),
        ExTree(ExBranch(Sys("アクティビティ"),
                        {ExBranch("a", {ExLeaf(Sys("子パーツリスト"),
                                               ExArray({ExString("b"), ExString("b")}))})}))}});
  const std::vector<uint8_t> deepEx = ExChainActivity(partsengine::CActivityData::kMaxDepth + 2);
  const std::string fileTooDeep = std::string("アクティビティファイル【file】：") + kTooDeepLine;
  // One part past the bound, in either form: the packed form states its count first; the EX
  // form is refused at the part past the bound, before any part is defined.
  constexpr int32_t kTooMany = partsengine::CActivityData::kMaxParts + 1;
  omrtest::ActivityImage tooMany;
  std::vector<omrtest::ExNode> tooManyNodes;
  for (int32_t i = 0; i < kTooMany; ++i) {
    tooMany.parts.push_back({"p" + std::to_string(i), {}, {}, state, {}});
    tooManyNodes.push_back(
        ExBranch("p" + std::to_string(i), {ExLeaf(Sys("閉じている"), omrtest::ExInt(0))}));
  }
  const std::vector<uint8_t> tooManyEx = omrtest::WriteExBinary(
      {{Sys("アクティビティ"), ExTree(ExBranch(Sys("アクティビティ"), std::move(tooManyNodes)))}});
  const std::string tooManyLine = "パーツが多すぎます（" +
                                  std::to_string(partsengine::CActivityData::kMaxParts) +
                                  " 個まで）。";
  const struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool asText;       // function 33 (text) rather than 34 (file)
    std::string told;  // the activity's line, or empty for none
  } cases[] = {
      {"part cut short", omrtest::WritePackedActivity(kPartsVersion, cut), false, ""},
      {"packed chain too deep",
       omrtest::WritePackedActivity(
           kPartsVersion,
           omrtest::ActivityChainImage(partsengine::CActivityData::kMaxDepth + 2, state)),
       false, fileTooDeep},
      // Its nesting is refused by the define-data reader first, which tells it itself.
      {"EX chain too deep", deepEx, false, ""},
      {"packed, a part past the bound", omrtest::WritePackedActivity(kPartsVersion, tooMany), false,
       "アクティビティファイル【file】：" + tooManyLine},
      {"EX, a part past the bound", tooManyEx, false,
       "アクティビティファイル【file】：" + tooManyLine},
      {"EX text, a part past the bound", tooManyEx, true, "アクティビティ【act】：" + tooManyLine},
      {"EX, a part named twice", twice, false, ""},
      {"EX text, a part named twice", twice, true, ""},
  };
  for (const Case& c : cases) {
    ActivityWorld world;
    WriteHostFile(world.Loose("01_First") / "file.pact", c.file);
    ASSERT_TRUE(world.m_engine.Init());
    world.m_scene.GetStack().GetList().Get(5);  // the first part brings the controller's roots
    std::vector<int32_t> before, after;
    world.m_scene.GetStack().GetList().CollectNumbers(before);
    EXPECT_FALSE(c.asText
                     ? world.List().LoadText("act", {c.file.begin(), c.file.end()}, world.m_scene)
                     : world.List().LoadFile("act", "file", world.m_scene))
        << c.name;
    EXPECT_FALSE(world.List().Exists("act")) << c.name;
    world.m_scene.GetStack().GetList().CollectNumbers(after);
    EXPECT_EQ(after, before) << c.name;
    std::vector<std::string> lines;
    for (const std::string& piece : world.m_debugText.Pieces())
      if (piece.rfind("アクティビティファイル【", 0) == 0 ||
          piece.rfind("アクティビティ【", 0) == 0)
        lines.push_back(piece);
    EXPECT_EQ(lines,
              c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told + "\n"})
        << c.name;
    if (c.file == deepEx) EXPECT_TRUE(world.m_debugText.Contains("【アクティビティ】")) << c.name;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// An activity of as many parts as one may have, loaded in a child whose memory cannot hold them:
// the load answers false with one line naming the file and the memory, the parts it made are
// deleted, and the child ends by its own answer instead of an abort.
TEST(ActivityList, ALoadOutOfMemoryIsToldAndLeavesNoParts) {
  const std::vector<uint8_t> state = PlainPartState();
  omrtest::ActivityImage many;
  for (int i = 0; i < partsengine::CActivityData::kMaxParts; ++i)
    many.parts.push_back({"p" + std::to_string(i), {}, {}, state, {}});
  const std::vector<uint8_t> packed = omrtest::WritePackedActivity(kPartsVersion, many);
  ActivityWorld world;
  WriteHostFile(world.Loose("01_First") / "many.pact", packed);
  ASSERT_TRUE(world.m_engine.Init());
  world.m_scene.GetStack().GetList().Get(5);
  std::vector<int32_t> before;
  world.m_scene.GetStack().GetList().CollectNumbers(before);
  constexpr char kLine[] = "アクティビティファイル【many】：読み込むメモリが足りません。";
  // Then again with no memory left for the line either: it is written plain on standard error.
  omrtest::TempDir dir;
  const std::string errors = (dir.Path() / "stderr.txt").string();
  for (const bool lineFindsMemory : {true, false}) {
    SCOPED_TRACE(lineFindsMemory ? "the line finds memory" : "no memory for the line");
    const std::string end = omrtest::RunWithLittleMemory(size_t(64) << 20, [&] {
      if (!omrtest::SendStandardErrorTo(errors.c_str())) return 5;
      // Room for the file and its unpacked image, not for the parts.
      omrtest::TakeHeapLeaving(size_t(8) << 20, 256 << 10);
      world.m_debugText.Clear();
      std::optional<omrtest::NoMemoryForMessages> noMemory;
      if (!lineFindsMemory) noMemory.emplace();
      if (world.List().LoadFile("many", "many", world.m_scene)) return 1;
      noMemory.reset();
      if (world.List().Exists("many")) return 2;
      std::vector<int32_t> after;
      world.m_scene.GetStack().GetList().CollectNumbers(after);
      if (after != before) return 3;
      return !lineFindsMemory || world.m_debugText.Contains(kLine) ? 0 : 4;
    });
    EXPECT_EQ(end, "exit 0");  // 1: loaded after all; 2, 3: left something; 4: not told
    std::ifstream in(errors, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(std::string(kLine) + "\n"), std::string::npos) << text;
  }
}
#endif

TEST(ActivityList, SavedTextLoadsAsTheEXForm) {
  const std::vector<uint8_t> packed = PackedActivity("title");  // before the world's host
  ActivityWorld world;
  WriteHostFile(world.Loose("01_First") / "menu.pact", packed);
  ASSERT_TRUE(world.m_engine.Init());
  ASSERT_TRUE(world.List().LoadFile("menu", "menu", world.m_scene));
  ASSERT_TRUE(world.List().Save("menu", "copy", world.m_scene));
  EXPECT_FALSE(world.List().Save("absent", "other", world.m_scene));
  const std::string text = ReadHostFile(world.Loose("01_First") / "copy.pact");
  EXPECT_NE(text.find(Sys("アクティビティ")), std::string::npos) << text;
  ASSERT_TRUE(world.List().LoadFile("copy", "copy", world.m_scene));
  partsengine::CActivityData* copy = world.List().Find("copy");
  EXPECT_NE(world.m_scene.GetStack().GetList().Find(copy->GetNumber("title")), nullptr);
  EXPECT_EQ(copy->GetEndKeys().count(27), 1u);

  ActivityWorld release(false);
  ASSERT_TRUE(release.m_engine.Init());
  ASSERT_TRUE(release.List().Create("menu"));
  EXPECT_FALSE(release.List().Save("menu", "menu", release.m_scene));
}

TEST(ActivityList, ATakenNameChangesNothing) {
  const std::vector<uint8_t> packed = PackedActivity("title");  // before the world's host
  ActivityWorld world;
  WriteHostFile(world.Loose("01_First") / "menu.pact", packed);
  ASSERT_TRUE(world.m_engine.Init());
  ASSERT_TRUE(world.List().Create("menu"));
  std::vector<int32_t> numbers;
  world.m_scene.GetStack().GetList().CollectNumbers(numbers);
  const size_t parts = numbers.size();

  EXPECT_FALSE(world.List().Create("menu"));
  EXPECT_FALSE(world.List().LoadFile("menu", "menu", world.m_scene));
  EXPECT_FALSE(world.List().LoadText("menu", "x = 1;", world.m_scene));
  EXPECT_EQ(world.List().GetCount(), 1);
  EXPECT_EQ(world.List().Find("menu")->GetCount(), 0);
  numbers.clear();
  world.m_scene.GetStack().GetList().CollectNumbers(numbers);
  EXPECT_EQ(numbers.size(), parts);

  // Ending a loaded activity deletes its parts and gives their tags.
  ASSERT_TRUE(world.List().LoadFile("loaded", "menu", world.m_scene));
  const int32_t title = world.List().Find("loaded")->GetNumber("title");
  world.m_scene.GetComponent(title)->GetModel().m_tag = 77;
  std::vector<int32_t> tags;
  EXPECT_TRUE(world.List().Remove("loaded", world.m_scene, tags));
  EXPECT_EQ(tags, std::vector<int32_t>{77});
  EXPECT_EQ(world.m_scene.GetStack().GetList().Find(title), nullptr);
  EXPECT_FALSE(world.List().Remove("loaded", world.m_scene, tags));
}

TEST(ActivityList, SceneImageCarriesTheNamesOnly) {
  ActivityWorld world;
  ASSERT_TRUE(world.List().Create("b"));
  ASSERT_TRUE(world.List().Create("a"));
  world.List().Find("a")->Add("part", 5);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(world.m_scene.SaveBinary(out, false));
  const std::vector<uint8_t> image = out.GetImage();
  const std::vector<uint8_t> tail = {2, 0, 0, 0, 'a', 0, 'b', 0};
  ASSERT_GE(image.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), image.end() - std::ptrdiff_t(tail.size())));

  ActivityWorld other;
  ASSERT_TRUE(other.List().Create("a"));
  other.List().Find("a")->Add("old", 9);
  ASSERT_TRUE(other.List().Create("c"));
  other.List().Find("c")->Add("kept", 3);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(other.m_scene.LoadBinary(kPartsVersion, in));
  EXPECT_EQ(other.List().GetCount(), 3);
  EXPECT_EQ(other.List().Find("a")->GetCount(), 0);  // replaced by an empty one
  EXPECT_EQ(other.List().Find("b")->GetCount(), 0);
  EXPECT_EQ(other.List().Find("c")->GetNumber("kept"), 3);

  struct Case {
    std::vector<uint8_t> names;
    bool read;
    int32_t count;
  } cases[] = {
      {{0, 0, 0, 0}, true, 0},
      {{2, 0, 0, 0x80, 'a', 0}, true, 0},  // top bit: none
      {{2, 0, 0, 0, 'a', 0}, false, 1},    // the second name is missing; the first stays
      {{1, 0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    CActivityDataList list(nullptr);
    fileimage::CFileImageAnalyser names(c.names.data(), c.names.size());
    EXPECT_EQ(list.ReadNames(names), c.read);
    EXPECT_EQ(list.GetCount(), c.count);
  }
}

// AddActivityParts stops at the bound a load has, and says so once until the activity has room.
TEST(ActivityList, AddingPastTheBoundIsToldOnce) {
  ActivityWorld world;
  ASSERT_TRUE(world.List().Create("menu"));
  EXPECT_FALSE(world.List().AddParts("none", "a", 1));
  constexpr int32_t kMax = partsengine::CActivityData::kMaxParts;
  for (int32_t i = 1; i <= kMax; ++i)
    ASSERT_TRUE(world.List().AddParts("menu", "p" + std::to_string(i), i));
  const std::string told = "アクティビティ【menu】：パーツが多すぎます（10000 個まで）。\n";
  const auto countTold = [&] {
    int n = 0;
    for (const std::string& piece : world.m_debugText.Pieces()) n += piece == told;
    return n;
  };
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(world.List().AddParts("menu", "extra", kMax + 1));
  EXPECT_EQ(countTold(), 1);
  EXPECT_EQ(world.List().Find("menu")->GetCount(), kMax);
  world.List().Find("menu")->Remove("p1");
  EXPECT_TRUE(world.List().AddParts("menu", "extra", kMax + 1));
  EXPECT_FALSE(world.List().AddParts("menu", "p1", 1));
  EXPECT_EQ(countTold(), 2);
}

TEST(IntentData, DumpAndEscape) {
  struct Case {
    std::vector<std::string> targets;
    int32_t method;
    std::string text;
  } cases[] = {
      {{"a", "b"}, 0, "  遷移先 = [\"a\", \"b\", ]\r\n  遷移方法 = 0\r\n"},
      {{}, 3, "  遷移方法 = 3\r\n"},
      {{"x\\y\nz"}, 1, "  遷移先 = [\"x\\\\y\\nz\", ]\r\n  遷移方法 = 1\r\n"},
  };
  for (const Case& c : cases) {
    CIntentData intent;
    intent.m_targets = c.targets;
    intent.m_method = c.method;
    std::string text;
    intent.WriteText("  ", text);
    EXPECT_EQ(text, Sys(c.text.c_str()));
  }
  EXPECT_EQ(CIntentData::Escape("\\n\n"), "\\\\n\\n");
}

}  // namespace
