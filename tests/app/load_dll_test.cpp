// Plug-in modules: names and paths they load by, the loader's order and messages, the supplier
// hand-off, and the binder's built-in names, library tables and export lookup.
#include "app/load_dll.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "app/component_supplier.h"
#include "app/components.h"
#include "app/hll_binder.h"
#include "data/libraries.h"
#include "parts/library/parts_engine_library.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/shared_module.h"
#include "platform/string_wrapper.h"
#include "run_game_util.h"
#include "services/math/math_library.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"
#include "vm/zub_file.h"

namespace {

// Folders go to the loader and the process base folder in the game's path form, while expected
// module files stay host paths, so tests convert only what they hand to the code under test.
std::string GamePath(const std::filesystem::path& host) {
  return platform::HostToGamePath(host.string());
}

// The file a loaded module came from.
std::string ModuleFile(void* handle) {
  // dlinfo fills in the dynamic linker's own record for the handle, whose l_name is the path it
  // opened. A null handle or a failed query gives an empty string, so a comparison with an
  // expected path fails instead of crashing.
  struct link_map* map = nullptr;
  if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  return map->l_name;
}

// The host name is a change of ending only: ".dll" in any case becomes ".so", a bare name gains
// ".so" and an existing ".so" stays. Backslashes are kept, and the dot in the folder "a.b" is not
// taken for the start of an extension.
TEST(SharedModuleTest, NamesAndPaths) {
  struct Case {
    const char* entry;
    const char* host;
  } cases[] = {{"Foo.dll", "Foo.so"}, {"foo.DLL", "foo.so"},       {"Foo", "Foo.so"},
               {"Foo.so", "Foo.so"},  {"sub\\Bar", "sub\\Bar.so"}, {"a.b\\Baz", "a.b\\Baz.so"}};
  for (const Case& c : cases) EXPECT_EQ(platform::HostModuleName(c.entry), c.host) << c.entry;

  // Two dots count only as a whole path component, with either slash as separator. "a..b.dll" and
  // "...\x" merely contain dots within longer names and must stay loadable.
  for (const char* bad : {"..", "..\\x.dll", "a\\..\\x.dll", "a/../x", "x\\.."})
    EXPECT_TRUE(platform::HasParentComponent(bad)) << bad;
  for (const char* good : {"x.dll", "a..b.dll", "sub\\x.dll", "...\\x"})
    EXPECT_FALSE(platform::HasParentComponent(good)) << good;

  // A leading backslash is enough to be absolute, with no drive letter needed, which is the form
  // GamePath gives for host paths. The empty path counts as relative.
  EXPECT_TRUE(platform::IsAbsoluteGamePath("\\tmp\\x"));
  EXPECT_TRUE(platform::IsAbsoluteGamePath("C:\\x"));
  EXPECT_FALSE(platform::IsAbsoluteGamePath("DLL\\x"));
  EXPECT_FALSE(platform::IsAbsoluteGamePath(""));
}

// Each test gets its own game folder, message box capture, loader and supplier. Members are
// destroyed in reverse order, so the loader goes before the folder its modules came from and
// before the box capture.
class LoadDLLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base folder is state of the whole process, and the loader searches it last. It is saved
    // here and put back in TearDown so that later tests don't inherit a deleted folder.
    m_oldBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(GamePath(m_game.Path()));
    m_supplier = new halm0::CComponentSupplier;
  }
  void TearDown() override {
    // Modules are freed before the supplier is released, because the test plug-in keeps the
    // supplier pointer it was handed. Tests that already called Free get a second call here, so
    // Free must accept an empty loader.
    m_modules.Free();
    m_supplier->Release();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  std::string DLLFolder() const { return GamePath(m_game.Path() / "DLL"); }
  bool Load(const std::vector<std::string>& entries, const std::string& pluginFolder = {}) {
    return m_modules.Load(entries, pluginFolder, DLLFolder(), m_supplier);
  }

  omrtest::MessageCapture m_boxes;
  apptest::GameFolder m_game;
  halm0::CLoadDLL m_modules;
  halm0::CComponentSupplier* m_supplier = nullptr;
  std::string m_oldBase;
};

TEST_F(LoadDLLTest, LoadsFromTheDLLFolderAndHandsOverTheSupplier) {
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ASSERT_TRUE(Load({"testplugin.dll"}));  // names match without case, ".dll" is the host's ".so"
  EXPECT_EQ(m_boxes.Count(), 0u);
  void* module = m_modules.GetHandle(0);
  ASSERT_NE(module, nullptr);

  // FindProcedure returns an untyped address, so the cast must repeat the plug-in's real
  // signature. Comparing pointers shows that the plug-in received this very supplier and not a
  // copy or wrapper.
  auto lastSupplier = reinterpret_cast<IComponentSupplier* (*)()>(
      m_modules.FindProcedure(module, "TestPlugin_LastSupplier"));
  ASSERT_NE(lastSupplier, nullptr);
  EXPECT_EQ(lastSupplier(), m_supplier);

  // The library name finds the module; the exports are the module's own only.
  EXPECT_EQ(m_modules.FindModule("TestPlugin"), module);
  // The lookup ignores case and the ".dll" ending, just as loading does, so a program's library
  // name need not match the spelling of the list entry.
  EXPECT_EQ(m_modules.FindModule("TESTPLUGIN.DLL"), module);
  EXPECT_EQ(m_modules.FindModule("Other"), nullptr);
  auto addMixed =
      reinterpret_cast<int (*)(int, float, IString*)>(m_modules.FindProcedure(module, "AddMixed"));
  ASSERT_NE(addMixed, nullptr);
  common::CStringWrapper abc("abc");
  // An int, a float and an object pointer travel in one call, so a mismatch in how arguments are
  // passed would show up in the sum.
  EXPECT_EQ(addMixed(7, 2.5f, &abc), 35);
  // A plain dlsym on a module handle also searches the libraries that module depends on and would
  // find strlen there. FindProcedure has to reject addresses that belong to another module.
  EXPECT_EQ(m_modules.FindProcedure(module, "strlen"), nullptr);  // the C library's
  EXPECT_EQ(m_modules.FindProcedure(module, "NoSuchFunction"), nullptr);

  m_modules.Free();
  // Free must clear the names along with the handles, or FindModule would hand out a handle that
  // is already closed.
  EXPECT_EQ(m_modules.GetCount(), 0u);
  EXPECT_EQ(m_modules.FindModule("TestPlugin"), nullptr);
}

TEST_F(LoadDLLTest, PluginFolderComesFirstThenDLLFolderThenBaseFolder) {
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "plugins"));
  // A relative D folder is taken in the base folder.
  ASSERT_TRUE(Load({"TestPlugin.dll"}, "plugins"));
  // The same module lies in both folders, so a successful load alone proves nothing; the file
  // behind the handle tells which folder won. Freeing between the steps makes index 0 the newly
  // loaded module each time.
  EXPECT_EQ(ModuleFile(m_modules.GetHandle(0)), (m_game.Path() / "plugins/TestPlugin.so").string());
  m_modules.Free();

  // The folder "empty" is never created: a plug-in folder that doesn't exist is passed over
  // without failing the load.
  ASSERT_TRUE(Load({"TestPlugin.dll"}, GamePath(m_game.Path() / "empty")));
  EXPECT_EQ(ModuleFile(m_modules.GetHandle(0)), (m_game.Path() / "DLL/TestPlugin.so").string());
  m_modules.Free();

  // With the DLL folder gone, the only copy left is the one directly in the base folder.
  std::filesystem::remove_all(m_game.Path() / "DLL");
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so"));
  ASSERT_TRUE(Load({"TestPlugin.dll"}));
  EXPECT_EQ(ModuleFile(m_modules.GetHandle(0)), (m_game.Path() / "TestPlugin.so").string());
}

TEST_F(LoadDLLTest, DuplicatesAreReportedAndBothLoaded) {
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  // The entries differ in case and ending but name one module. The duplicate is only a warning:
  // Load still succeeds, shows one box, and each entry keeps a handle at its own index.
  ASSERT_TRUE(Load({"TestPlugin", "testplugin.DLL"}));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Texts()[0], "DLL【 TestPlugin 】は重複してロードされています");
  EXPECT_NE(m_modules.GetHandle(0), nullptr);
  EXPECT_NE(m_modules.GetHandle(1), nullptr);
}

TEST_F(LoadDLLTest, AMissingModuleEndsTheLoadAndKeepsTheEarlierOnes) {
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  // The third entry doesn't exist either, yet only one box appears, which shows that the load
  // stops at the first failure. Index 0 keeps its module and index 2 stays null.
  EXPECT_FALSE(Load({"TestPlugin.dll", "Missing.dll", "TestPlugin2.dll"}));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Texts()[0], "DLL【 Missing.dll 】の読み込みに失敗しました");
  EXPECT_NE(m_modules.GetHandle(0), nullptr);
  EXPECT_EQ(m_modules.GetHandle(2), nullptr);
}

TEST_F(LoadDLLTest, NamesThatLeaveTheFoldersAreRefused) {
  // The module exists where "..\" and an absolute name would lead, and is still not loaded.
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so"));
  // The host can only follow "DLL\..\" if DLL exists. Without this folder the first entry would
  // fail as a plain missing file and the refusal would go untested.
  std::filesystem::create_directories(m_game.Path() / "DLL");
  const std::string absolute = GamePath(m_game.Path() / "TestPlugin.so");
  for (const std::string& entry : {std::string("..\\TestPlugin.dll"), absolute}) {
    // Clearing the capture makes the count of one box hold for each entry by itself.
    m_boxes.Clear();
    EXPECT_FALSE(Load({entry})) << entry;
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0],
              "DLL【 " + platform::ToUtf8(entry) + " 】の読み込みに失敗しました");
    m_modules.Free();
  }
  // Nor does the ini's DLL folder name lead out of the game folder.
  apptest::GameFolder outside;
  ASSERT_TRUE(outside.CopyModule(apptest::kPluginDir / "TestPlugin.so"));
  // The copy in the base folder has to go, or the last search step would find it and the load
  // would succeed without touching the escaping folder name.
  std::filesystem::remove(m_game.Path() / "TestPlugin.so");
  // From the game folder's DLL, two steps up reach the folder that holds the game folder, and the
  // appended name then leads to its neighbour, where the module does exist.
  std::string escape = DLLFolder() + "\\..\\..\\" + outside.Path().filename().string();
  EXPECT_FALSE(m_modules.Load({"TestPlugin.dll"}, {}, escape, m_supplier));
}

TEST(HLLBinderTest, BuiltInNamesAndTheirComponentsTables) {
  hllbinder::CLibraryBinder binder(halm0::StandardComponents());
  // For these names the binder knows the library but has no function table, so a null from
  // GetLibrary doesn't mean that the library is unknown; callers need IsBuiltInLibrary to tell the
  // two apart.
  const char* noCode[] = {"MainSystem", "SurfaceFactory", "Graph",     "DecodeCG", "DecodeOGG",
                          "EncodeCG",   "ViewTransition", "ZPKLoader", "DecodeQMB"};
  for (const char* name : noCode) {
    EXPECT_TRUE(binder.IsBuiltInLibrary(name)) << name;
    EXPECT_EQ(binder.GetLibrary(name), nullptr) << name;
  }
  // Tables are compared by address, so the binder must return the library's own table. The counts
  // must be updated whenever a function is added to or removed from a table.
  struct Case {
    const char* name;
    const hll::LibraryTable* table;
    size_t count;
  } served[] = {{"Math", &math::MathLibrary(), 30},
                {"MainEXFile", &mainex::MainEXFileLibrary(), 40},
                {"ZPKFactory", &zpkfactory::ZPKFactoryLibrary(), 9},
                {"CommonSystemData", &commonsystemdata::CommonSystemDataLibrary(), 10},
                {"MsgSkip", &msgskip::MsgSkipLibrary(), 2},
                {"PassRegister", &passregister::PassRegisterLibrary(), 8},
                {"VSFile", &vsfile::VSFileLibrary(), 11},
                {"ADVEngine", &advengine::ADVEngineLibrary(), 20},
                {"PartsEngine", &partsengine::PartsEngineLibrary(), 563}};
  for (const Case& c : served) {
    EXPECT_TRUE(binder.IsBuiltInLibrary(c.name)) << c.name;
    EXPECT_EQ(binder.GetLibrary(c.name), c.table) << c.name;
    EXPECT_EQ(c.table->functions.size(), c.count) << c.name;
  }
  // Built in, but their engines are still to come.
  for (const char* name : {"SystemService", "Halm3VM"})
    EXPECT_TRUE(binder.IsBuiltInLibrary(name)) << name;
  // Case matters: these must come from a module.
  for (const char* name : {"math", "MAINEXFILE", "TestPlugin", ""}) {
    EXPECT_FALSE(binder.IsBuiltInLibrary(name)) << name;
    EXPECT_EQ(binder.GetLibrary(name), nullptr) << name;
  }
}

// Declares every function of the table as the table types it, up to and including position
// last, except that position last gets the given declaration.
void DeclareAsTable(omrtest::ProgramWriter& writer, const hll::LibraryTable& table, size_t last,
                    int32_t result, std::vector<int32_t> parameters) {
  const int library = writer.AddLibrary(table.name);
  // With Math and last = 24, positions 0 to 23 are copied from the table and position 24 gets the
  // given types. Later functions are left out, and last must be below the table's size.
  for (size_t i = 0; i < last; ++i) {
    const hll::Function& f = table.functions[i];
    std::vector<int32_t> types;
    for (size_t p = 0; p < f.parameters.Count(); ++p) types.push_back(int32_t(f.parameters[p]));
    writer.AddLibraryFunction(library, f.name, int32_t(f.result), types);
  }
  writer.AddLibraryFunction(library, table.functions[last].name, result, parameters);
}

// The runtime's own tables against a program that declares one function of each with values
// where the handler reads references: both are refused by name, everything else binds.
TEST(HLLBinderTest, DeclarationsOfAnotherSlotKindAreRefusedAtBinding) {
  using namespace halm3vm;
  struct Case {
    const hll::LibraryTable& table;
    size_t position;
    int32_t result;
    std::vector<int32_t> parameters;
    const char* refused;  // null: binds
  };
  // Positions count from 0 and must match the function named in the refused text, so inserting a
  // function earlier in a table shifts them.
  const Case cases[] = {
      {math::MathLibrary(), 24, VMT_VOID, {VMT_INT, VMT_INT}, "Math.Swap()"},
      {commonsystemdata::CommonSystemDataLibrary(),
       6,
       VMT_BOOL,
       {VMT_STRING, VMT_INT},
       "CommonSystemData.GetInt()"},
      {mainex::MainEXFileLibrary(),
       27,
       VMT_BOOL,
       {VMT_STRING, VMT_STRING, VMT_STRING, VMT_REF_INT},
       "MainEXFile.GetTableIntByKey()"},
      // Plain values alike (int where the table says float or bool) bind as before.
      {math::MathLibrary(), 8, VMT_BOOL, {VMT_FLOAT}, nullptr},
      {vsfile::VSFileLibrary(), 5, VMT_INT, {VMT_INT}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.name);
    omrtest::TempDir dir;
    omrtest::MessageCapture boxes;
    omrtest::ProgramWriter writer;
    DeclareAsTable(writer, c.table, c.position, c.result, c.parameters);
    const int main = writer.AddFunction("main");
    writer.SetMain(main);
    writer.BeginFunction(main);
    // The program only needs a valid main; it is loaded but not run, since binding happens during
    // Load.
    writer.Emit("RETURN");
    writer.EndFunction(main);
    ASSERT_TRUE(writer.Write(dir.Path() / "code.zub"));

    hllbinder::CLibraryBinder binder(halm0::StandardComponents());
    CZubFile program;
    // The binder must be set before Load, which asks it for the declared libraries. Declared ahead
    // of the program, it also outlives it.
    program.SetLibraryBinder(&binder);
    EXPECT_EQ(program.Load((dir.Path() / "code.zub").string()), c.refused == nullptr);
    if (c.refused) {
      ASSERT_EQ(boxes.Count(), 1u);
      // The text lists the functions that failed, so exact equality also proves that all positions
      // before the changed one were bound.
      EXPECT_EQ(boxes.LastText(),
                std::string("以下のHLL関数アドレス取得に失敗しました\n\n") + c.refused + "\n");
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

TEST_F(LoadDLLTest, TheLoadersBinderFindsLoadedModulesOnly) {
  // The binder keeps a pointer to the loader and asks it at each lookup, which is why the same
  // binder finds nothing before Load and the module afterwards.
  hllbinder::CLibraryBinder binder(halm0::StandardComponents(), &m_modules);
  EXPECT_TRUE(binder.IsBuiltInLibrary("Math"));
  EXPECT_EQ(binder.GetLibrary("Math"), &math::MathLibrary());
  EXPECT_EQ(binder.FindModule("TestPlugin"), nullptr);  // never loads one itself
  ASSERT_TRUE(m_game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ASSERT_TRUE(Load({"TestPlugin.dll"}));
  void* module = binder.FindModule("TestPlugin");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(binder.FindProcedure(module, "Halve"), nullptr);
  EXPECT_EQ(binder.FindProcedure(module, "halve"), nullptr);  // exact names
  // Without a loader the lookup gives null, even though the module is loaded at this moment.
  hllbinder::CLibraryBinder none({});
  EXPECT_EQ(none.FindModule("TestPlugin"), nullptr);
}

}  // namespace
