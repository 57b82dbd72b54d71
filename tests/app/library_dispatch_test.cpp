// The built-in script libraries' tables, called with argument slots as the VM calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/common_system_data.h"
#include "data/libraries.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/store_fixture.h"
#include "data/vs_file.h"
#include "data/zpk_factory.h"
#include "iface/library_slots.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/random.h"
#include "services/math/math_library.h"
#include "support/ex_writer.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

using hll::FromFloat;
using hll::FromInt;
using hll::FromPointer;

using Library = const hll::LibraryTable&;

// One call: the entry's answer and the result slot.
struct Call {
  // False when the table refuses the call, as for a number outside it. Some libraries also refuse
  // while their store has not been made.
  bool ran = false;
  // A value no test expects, so a function that leaves the slot unwritten is not mistaken for one
  // that answered 0 or 1.
  intptr_t result = -77;
  int32_t Int() const { return hll::Int(&result, 0); }
  float Float() const { return hll::Float(&result, 0); }
};
// Fills the slots up to 26 with zeros, so a function that reads more arguments than a test lists
// finds 0 or null there instead of memory past the end.
Call CallLib(Library library, int32_t function, std::vector<intptr_t> slots = {}) {
  slots.resize(26, 0);
  Call call;
  call.ran = library.Call(function, slots.data(), &call.result);
  return call;
}

// A one-level script array of ints or of some other type.
class FakeArray : public IVMArray {
 public:
  // With ints false the array reports another element type and hands out no int pointers, although
  // it still holds values; this plays the script array of the wrong type.
  explicit FakeArray(std::vector<int> values, bool ints = true)
      : m_values(std::move(values)), m_ints(ints) {}
  int GetElementType() override { return m_ints ? 10 : 12; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(m_values.size()); }
  int GetRank() override { return 1; }
  int* GetIntPointer(int i) override {
    // Null for a wrong type or an index out of range, so a caller has to test the pointer before
    // reading.
    return m_ints && i >= 0 && i < GetNumof() ? &m_values[size_t(i)] : nullptr;
  }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int, int) override { return false; }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int*, int) override { return false; }
  bool Realloc(const int*, int) override { return false; }
  bool Free() override { return false; }

 private:
  std::vector<int> m_values;
  bool m_ints;
};

TEST(MathDispatchTest, FunctionsInDeclarationOrder) {
  // The generators live in the component, so it is made before the first call and made again below
  // to get a fresh state.
  math::CreateMathComponent();
  // The angle is in degrees: the cosine of 60 is 0.5. The arc tangent two lines down answers in
  // radians.
  EXPECT_NEAR(CallLib(math::MathLibrary(), 0, {FromFloat(60)}).Float(), 0.5f, 1e-6);     // Cos
  EXPECT_NEAR(CallLib(math::MathLibrary(), 3, {FromFloat(2.25f)}).Float(), 1.5f, 1e-6);  // Sqrt
  EXPECT_NEAR(CallLib(math::MathLibrary(), 7, {FromFloat(1), FromFloat(0)}).Float(), M_PI / 2,
              1e-6);
  EXPECT_EQ(CallLib(math::MathLibrary(), 8, {FromInt(-5)}).Int(), 5);                       // Abs
  EXPECT_EQ(CallLib(math::MathLibrary(), 20, {FromInt(3), FromInt(-2)}).Int(), -2);         // Min
  EXPECT_EQ(CallLib(math::MathLibrary(), 22, {FromInt(3), FromInt(-2)}).Int(), 3);          // Max
  EXPECT_EQ(CallLib(math::MathLibrary(), 23, {FromFloat(1), FromFloat(4)}).Float(), 4.0f);  // FMax
  EXPECT_EQ(CallLib(math::MathLibrary(), 28, {FromFloat(1.25f)}).Int(), 2);                 // Ceil

  // The generators: equal seeds, equal draws; MTRand unseeded starts at 5489's sequence.
  CallLib(math::MathLibrary(), 11, {FromInt(99)});
  // Function 11 seeds and 13 draws. Seeding with 99 again restarts the sequence, so the next draw
  // must equal this one.
  int first = CallLib(math::MathLibrary(), 13).Int();
  CallLib(math::MathLibrary(), 11, {FromInt(99)});
  EXPECT_EQ(CallLib(math::MathLibrary(), 13).Int(), first);
  EXPECT_GE(first, 0);
  math::CreateMathComponent();
  // The raw 32-bit draw is halved to 1749605806, which drops the lowest bit and keeps the result
  // non-negative as an int.
  EXPECT_EQ(uint32_t(CallLib(math::MathLibrary(), 17).Int()), 3499211612u >> 1);

  // The slots carry the addresses of the variables, so the swap shows in the caller's own a and b
  // and not in the result slot.
  int a = 1, b = 2;
  EXPECT_TRUE(CallLib(math::MathLibrary(), 24, {FromPointer(&a), FromPointer(&b)}).ran);  // Swap
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  float fa = 1.5f, fb = -3;
  EXPECT_TRUE(CallLib(math::MathLibrary(), 25, {FromPointer(&fa), FromPointer(&fb)}).ran);
  EXPECT_EQ(fa, -3.0f);
  EXPECT_EQ(fb, 1.5f);

  // Valid numbers run from 0 to 29, so -1 and 30 test both edges.
  for (int outside : {-1, 30, 1000}) EXPECT_FALSE(CallLib(math::MathLibrary(), outside).ran);
  math::DestroyMathComponent();
}

TEST(MathDispatchTest, BezierReadsTheScriptArrays) {
  // Two bad partners for xs: shortYs has one point where the call promises two, and texts has the
  // right length but the wrong element type.
  FakeArray xs({0, 10}), ys({0, 21}), shortYs({0}), texts({1, 2}, false);
  int x = -1, y = -1;
  // Halfway between 0 and 10 is 5, and between 0 and 21 is 10.5. FromPointer names IVMArray
  // explicitly so that the slot holds the address of the interface the library will read it as,
  // not of the derived class.
  Call c = CallLib(math::MathLibrary(), 29,
                   {FromPointer<IVMArray>(&xs), FromPointer<IVMArray>(&ys), FromInt(2),
                    FromFloat(0.5f), FromPointer(&x), FromPointer(&y)});
  EXPECT_TRUE(c.ran);
  EXPECT_EQ(c.Int(), 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 10);  // 10.5 truncated

  for (FakeArray* bad : {&shortYs, &texts}) {
    x = y = -1;
    c = CallLib(math::MathLibrary(), 29,
                {FromPointer<IVMArray>(&xs), FromPointer<IVMArray>(bad), FromInt(2),
                 FromFloat(0.5f), FromPointer(&x), FromPointer(&y)});
    // Bad arrays are reported through the result, and the outputs are written only on success.
    EXPECT_EQ(c.Int(), 0);
    EXPECT_EQ(x, -1);  // untouched
  }
}

// The libraries over the data stores, each with its component made in a scratch base folder.
class StoreDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base folder is process-wide, so the old one is kept and put back last in TearDown;
    // otherwise later tests would look in a deleted folder.
    m_oldBase = filesystem::GetProcessBaseFolder();
    m_base = platform::HostToGamePath(m_dir.Path().string());
    filesystem::SetProcessBaseFolder(m_base);
  }
  // Releases every store whichever one the test made, so none leaks into the next test, even after
  // a failed ASSERT.
  void TearDown() override {
    mainex::ReleaseMainEXFile();
    zpkfactory::DestroyZPKFactory();
    commonsystemdata::DestroyCommonSystemData();
    msgskip::DestroyMsgSkip();
    passregister::DestroyPassRegister();
    vsfile::DestroyVSFile();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  std::string GamePath(const char* name) const { return m_base + "\\" + name; }

  omrtest::TempDir m_dir;
  std::string m_base, m_oldBase;
};

TEST_F(StoreDispatchTest, MainEXFileAnswersFromTheMainEXFile) {
  common::CStringWrapper speed("Speed"), nope("Nope"), name("Name"), out("before");
  // With no store made the call is refused outright, unlike a missing name, which runs and answers
  // 0.
  EXPECT_FALSE(CallLib(mainex::MainEXFileLibrary(), 10, {FromPointer<IString>(&speed)}).ran);

  std::vector<uint8_t> ex =
      omrtest::WriteExBinary({{"Speed", omrtest::ExInt(12)}, {"Name", omrtest::ExString("fast")}});
  ASSERT_TRUE(omrtest::ProgramWriter::WriteBytes(m_dir.Path() / "code.ex", ex));
  ASSERT_TRUE(mainex::CreateMainEXFile());
  // The test wrote code.ex but passes code.zub: the loader takes the name of the code file and
  // finds the .ex file of the same stem beside it.
  ASSERT_TRUE(mainex::LoadMainEXFile({false, m_base, "code.zub"}));

  auto D = mainex::MainEXFileLibrary();
  EXPECT_EQ(CallLib(D, 10, {FromPointer<IString>(&speed)}).Int(), 1);  // IsExist
  EXPECT_EQ(CallLib(D, 10, {FromPointer<IString>(&nope)}).Int(), 0);
  EXPECT_EQ(CallLib(D, 4, {FromPointer<IString>(&speed)}).Int(), 1);               // GetType: int
  EXPECT_EQ(CallLib(D, 25, {FromPointer<IString>(&nope), FromInt(1)}).Int(), -1);  // FindRow

  // The guarded reads: a value only when the name exists and the out-argument is there.
  int32_t value = -1;
  EXPECT_EQ(CallLib(D, 16, {FromPointer<IString>(&speed), FromPointer(&value)}).Int(), 1);
  EXPECT_EQ(value, 12);
  // Reset so that an unchanged -1 proves the failed read wrote nothing.
  value = -1;
  EXPECT_EQ(CallLib(D, 16, {FromPointer<IString>(&nope), FromPointer(&value)}).Int(), 0);
  EXPECT_EQ(value, -1);
  // The last slot is a null out-argument; the name exists, yet the read answers 0.
  EXPECT_EQ(CallLib(D, 16, {FromPointer<IString>(&speed), 0}).Int(), 0);
  EXPECT_EQ(CallLib(D, 18, {FromPointer<IString>(&name), FromPointer<IString>(&out)}).Int(), 1);
  EXPECT_EQ(out.Text(), "fast");
  EXPECT_EQ(CallLib(D, 18, {FromPointer<IString>(&nope), FromPointer<IString>(&out)}).Int(), 0);
  EXPECT_EQ(out.Text(), "fast");

  // 39 is the last entry. It runs even for an unknown name, while 40 and -1 lie outside the table.
  EXPECT_TRUE(CallLib(D, 39, {FromPointer<IString>(&nope), FromInt(0), 0}).ran);
  EXPECT_FALSE(CallLib(D, 40).ran);
  EXPECT_FALSE(CallLib(D, -1).ran);
}

// 27 to 29 take an int key and 33 to 35 an int row: the slot holds the number itself, which
// once was read as a text object (a crash for any key or row but 0).
TEST_F(StoreDispatchTest, MainEXFileKeyedAndColumnNamedReadsTakeIntKeys) {
  // The number is the column's type, 1 for int, 2 for float and 3 for string; the flag marks id as
  // the key column that 27 to 29 search.
  omrtest::ExColumn id{1, "id", true, {}}, hp{1, "hp", false, {}}, speed{2, "speed", false, {}},
      label{3, "label", false, {}};
  std::vector<uint8_t> ex = omrtest::WriteExBinary(
      {{"units", omrtest::ExTable({id, hp, speed, label},
                                  {{omrtest::ExInt(7), omrtest::ExInt(100), omrtest::ExFloat(1.5f),
                                    omrtest::ExString("seven")},
                                   {omrtest::ExInt(9), omrtest::ExInt(50), omrtest::ExFloat(2.5f),
                                    omrtest::ExString("nine")}})}});
  ASSERT_TRUE(omrtest::ProgramWriter::WriteBytes(m_dir.Path() / "code.ex", ex));
  ASSERT_TRUE(mainex::CreateMainEXFile());
  ASSERT_TRUE(mainex::LoadMainEXFile({false, m_base, "code.zub"}));

  common::CStringWrapper units("units"), hpName("hp"), speedName("speed"), labelName("label");
  auto D = mainex::MainEXFileLibrary();
  struct Case {
    int32_t function;
    int32_t keyOrRow;
    bool found;
    int32_t hp;
    float speed;
    const char* label;
  };
  // Key 9 and row 1 name the same record, so 27 with 9 and 33 with 1 both give 50. Key 8 matches
  // no id, row 2 is one past the last row, and -1 and 1000000 must fail as plain numbers.
  const Case cases[] = {
      {27, 9, true, 50, 0, nullptr},   {28, 9, true, 0, 2.5f, nullptr},
      {29, 7, true, 0, 0, "seven"},    {27, 8, false, 0, 0, nullptr},
      {29, -1, false, 0, 0, nullptr},  {33, 1, true, 50, 0, nullptr},
      {34, 0, true, 0, 1.5f, nullptr}, {35, 1, true, 0, 0, "nine"},
      {33, 2, false, 0, 0, nullptr},   {35, 1000000, false, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.function << " with " << c.keyOrRow);
    int32_t intOut = -1;
    float floatOut = -1;
    common::CStringWrapper textOut("before");
    // Both groups run in the order int, float, string: 29 gives 2 % 3 = 2, and 33 gives 6 % 3 = 0.
    const int kind = (c.function - 27) % 3;  // 0 int, 1 float, 2 string
    IString* column = kind == 0 ? &hpName : kind == 1 ? &speedName : &labelName;
    intptr_t out = kind == 0   ? FromPointer(&intOut)
                   : kind == 1 ? FromPointer(&floatOut)
                               : FromPointer<IString>(&textOut);
    Call call = CallLib(
        D, c.function,
        {FromPointer<IString>(&units), FromInt(c.keyOrRow), FromPointer<IString>(column), out});
    // A key or row that is not found still counts as a call that ran; only the result turns 0.
    ASSERT_TRUE(call.ran);
    EXPECT_EQ(call.Int(), c.found ? 1 : 0);
    // Only the output of the kind being read may change, and only when found; the other two must
    // keep their starting values.
    EXPECT_EQ(intOut, c.found && kind == 0 ? c.hp : -1);
    EXPECT_EQ(floatOut, c.found && kind == 1 ? c.speed : -1.0f);
    EXPECT_EQ(textOut.Text(), c.found && kind == 2 ? c.label : "before");
  }
}

TEST_F(StoreDispatchTest, ZPKFactoryListsASet) {
  omrtest::ZpkWriter archive;
  archive.Add("bg\\sky.png", "sky");
  archive.Add("bg\\sea.png", "sea");
  ASSERT_TRUE(archive.Save(m_dir.Path() / "CG.zpk"));
  common::CStringWrapper cg("CG.zpk"), sea("sea"), out;
  auto D = zpkfactory::ZPKFactoryLibrary();
  EXPECT_FALSE(CallLib(D, 0, {FromPointer<IString>(&cg)}).ran);  // no factory
  ASSERT_TRUE(CreateZPKFactory());
  EXPECT_EQ(CallLib(D, 0, {FromPointer<IString>(&cg)}).Int(), 1);
  // The script picks the set number, here 7, and the later calls name the set by it.
  EXPECT_EQ(CallLib(D, 1, {FromInt(7), FromPointer<IString>(&cg)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 2, {FromInt(7)}).Int(), 2);
  // Keeps the matches with the set: function 7 then counts them and 8 reads them by their place
  // among the matches, so index 0 is the sea entry.
  EXPECT_EQ(CallLib(D, 4, {FromInt(7), FromPointer<IString>(&sea)}).Int(), 1);  // FindContains
  EXPECT_EQ(CallLib(D, 7, {FromInt(7)}).Int(), 1);
  EXPECT_TRUE(CallLib(D, 8, {FromInt(7), FromInt(0), FromPointer<IString>(&out)}).ran);
  EXPECT_NE(out.Text().find("sea"), std::string::npos);
  // A name past the end empties the script's string; an unknown set is made empty.
  EXPECT_TRUE(CallLib(D, 3, {FromInt(7), FromInt(5), FromPointer<IString>(&out)}).ran);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(CallLib(D, 2, {FromInt(99)}).Int(), 0);
  EXPECT_FALSE(CallLib(D, 9).ran);
}

TEST_F(StoreDispatchTest, CommonSystemDataSetsAndGets) {
  // The table is taken before the store exists and used again after it is made, so its functions
  // must look the store up at each call.
  auto D = commonsystemdata::CommonSystemDataLibrary();
  common::CStringWrapper key("Volume"), file("System.csd"), out("x");
  // Without the store: answered, and false.
  EXPECT_TRUE(CallLib(D, 0, {FromPointer<IString>(&file)}).ran);
  EXPECT_EQ(CallLib(D, 2, {FromPointer<IString>(&key), FromInt(1)}).Int(), 0);

  ASSERT_TRUE(CreateCommonSystemData());
  EXPECT_TRUE(CallLib(D, 0, {FromPointer<IString>(&file)}).ran);
  EXPECT_EQ(commonsystemdata::GetCommonSystemData()->GetFileName(), "System.csd");
  // This first write fixes Volume as an int key, which the refusals further down rely on.
  EXPECT_EQ(CallLib(D, 2, {FromPointer<IString>(&key), FromInt(80)}).Int(), 1);
  int32_t value = 0;
  EXPECT_EQ(CallLib(D, 6, {FromPointer<IString>(&key), FromPointer(&value)}).Int(), 1);
  EXPECT_EQ(value, 80);
  // A key keeps its type: another type's getter and setter are refused.
  float f = -1;
  EXPECT_EQ(CallLib(D, 7, {FromPointer<IString>(&key), FromPointer(&f)}).Int(), 0);
  EXPECT_EQ(f, -1.0f);
  EXPECT_EQ(CallLib(D, 5, {FromPointer<IString>(&key), FromInt(7)}).Int(), 0);
  common::CStringWrapper flag("Fullscreen");
  // A flag is stored as a truth value: 7 goes in and 1 comes out.
  EXPECT_EQ(CallLib(D, 5, {FromPointer<IString>(&flag), FromInt(7)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 9, {FromPointer<IString>(&flag), FromPointer(&value)}).Int(), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(CallLib(D, 8, {FromPointer<IString>(&key), FromPointer<IString>(&out)}).Int(), 0);
  EXPECT_EQ(out.Text(), "x");
  EXPECT_FALSE(CallLib(D, 10).ran);
}

TEST_F(StoreDispatchTest, MsgSkipAndPassRegister) {
  // Asked before the store exists, the question answers 0, not seen.
  EXPECT_EQ(CallLib(msgskip::MsgSkipLibrary(), 1, {FromInt(3)}).Int(), 0);
  ASSERT_TRUE(CreateMsgSkip());
  ASSERT_TRUE(SetMsgSkipFile(16, GamePath("MsgSkip.msk")));
  // Function 0 marks message 3 as seen and 1 asks about it; 4 stays unseen, so the mark does not
  // spill over to its neighbour.
  EXPECT_TRUE(CallLib(msgskip::MsgSkipLibrary(), 0, {FromInt(3)}).ran);
  EXPECT_EQ(CallLib(msgskip::MsgSkipLibrary(), 1, {FromInt(3)}).Int(), 1);
  EXPECT_EQ(CallLib(msgskip::MsgSkipLibrary(), 1, {FromInt(4)}).Int(), 0);
  EXPECT_FALSE(CallLib(msgskip::MsgSkipLibrary(), 2).ran);

  auto D = passregister::PassRegisterLibrary();
  common::CStringWrapper file("codes.psr"), key("GOLD");
  // Unlike the message store above, this library refuses the call while its store is missing.
  EXPECT_FALSE(CallLib(D, 0, {FromInt(1), FromPointer<IString>(&file)}).ran);
  ASSERT_TRUE(CreatePassRegister(m_base + "\\"));
  EXPECT_EQ(CallLib(D, 0, {FromInt(1), FromPointer<IString>(&file)}).Int(), 1);
  // Register 1 takes numbers through 1 and texts through 2, and 6 and 7 ask for them. The text is
  // asked for before and after it is added, to show that the answer comes from the adding.
  EXPECT_EQ(CallLib(D, 1, {FromInt(1), FromInt(5)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 6, {FromInt(1), FromInt(5)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 7, {FromInt(1), FromPointer<IString>(&key)}).Int(), 0);
  EXPECT_EQ(CallLib(D, 2, {FromInt(1), FromPointer<IString>(&key)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 7, {FromInt(1), FromPointer<IString>(&key)}).Int(), 1);
  // Clears the register: number 5, found a moment ago, is gone on the next line.
  EXPECT_EQ(CallLib(D, 5, {FromInt(1)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 6, {FromInt(1), FromInt(5)}).Int(), 0);
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "codes.psr"));
  EXPECT_FALSE(CallLib(D, 8, {FromInt(1)}).ran);
}

TEST_F(StoreDispatchTest, VSFileWritesAndReadsBackInOrder) {
  auto D = vsfile::VSFileLibrary();
  ASSERT_TRUE(CreateVSFile());
  // Value-file names are relative to the current folder, the game folder of a run.
  storetest::ScopedCurrentFolder current(m_dir.Path());
  common::CStringWrapper path("values.vsf"), hello("hello"), text("old");
  // Function 0 opens for writing, 2 closes and 1 opens for reading. The file must be closed before
  // it is opened again to read the values back.
  EXPECT_EQ(CallLib(D, 0, {FromPointer<IString>(&path)}).Int(), 1);
  // Written as a single byte, so only the low eight bits of 0x1FF survive and 0xFF is read back.
  EXPECT_EQ(CallLib(D, 3, {FromInt(0x1FF)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 4, {FromInt(-42)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 5, {FromFloat(1.5f)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 6, {FromPointer<IString>(&hello)}).Int(), 1);
  // Left over on purpose, for the read of the wrong kind at the end.
  EXPECT_EQ(CallLib(D, 4, {FromInt(7)}).Int(), 1);
  EXPECT_EQ(CallLib(D, 2).Int(), 1);

  EXPECT_EQ(CallLib(D, 1, {FromPointer<IString>(&path)}).Int(), 1);
  int32_t i = 0;
  float f = 0;
  EXPECT_EQ(CallLib(D, 7, {FromPointer(&i)}).Int(), 1);
  EXPECT_EQ(i, 0xFF);
  EXPECT_EQ(CallLib(D, 8, {FromPointer(&i)}).Int(), 1);
  EXPECT_EQ(i, -42);
  EXPECT_EQ(CallLib(D, 9, {FromPointer(&f)}).Int(), 1);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(CallLib(D, 10, {FromPointer<IString>(&text)}).Int(), 1);
  EXPECT_EQ(text.Text(), "hello");
  // The wrong kind: false and the variable untouched; at the end: false.
  EXPECT_EQ(CallLib(D, 9, {FromPointer(&f)}).Int(), 0);
  EXPECT_EQ(f, 1.5f);
  // The refused float read has already used up the 7, so this int read finds the end of the file
  // and i keeps -42.
  EXPECT_EQ(CallLib(D, 8, {FromPointer(&i)}).Int(), 0);
  EXPECT_EQ(i, -42);
  EXPECT_FALSE(CallLib(D, 11).ran);
}

}  // namespace
