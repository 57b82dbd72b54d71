// The PartsEngine library's frame: the table's rows and types, the dispatcher's bounds, binding
// of programs that declare the library, and the part lookups every function shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_capture.h"
#include "support/parts/library_calls.h"
#include "support/program_writer.h"
#include "vm/library_binder.h"
#include "vm/zub_file.h"

namespace {

using hll::Type;
using omrtest::CallParts;
using omrtest::I;

// Serves the PartsEngine table and nothing else.
class PartsBinder : public halm3vm::ILibraryBinder {
 public:
  bool IsBuiltInLibrary(const std::string& name) override { return name == "PartsEngine"; }
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    return name == "PartsEngine" ? &partsengine::PartsEngineLibrary() : nullptr;
  }
  void* FindModule(const std::string&) override { return nullptr; }
  void* FindProcedure(void*, const std::string&) override { return nullptr; }
};

// Binds a program declaring the whole table, with `change` applied to the declarations first.
template <class Change>
bool BindsWith(Change change) {
  omrtest::ProgramWriter writer;
  const int library = writer.AddLibrary("PartsEngine");
  for (const hll::Function& function : partsengine::PartsEngineLibrary().functions) {
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < function.parameters.Count(); ++i)
      parameters.push_back(int32_t(function.parameters[i]));
    int32_t result = int32_t(function.result);
    change(function.name, result, parameters);
    writer.AddLibraryFunction(library, function.name, result, parameters);
  }
  const int main = writer.AddFunction("main");
  writer.BeginFunction(main);
  writer.Emit("RETURN");
  writer.EndFunction(main);
  writer.SetMain(main);
  const std::vector<uint8_t> file = writer.File();
  PartsBinder binder;
  halm3vm::CZubFile image;
  image.SetLibraryBinder(&binder);
  return image.LoadImage(file.data(), file.size(), "code.zub");
}

}  // namespace

// Rows whose shape is easy to get wrong: long parameter runs, references, arrays and
// out-strings ahead of the number.
TEST(PartsLibraryFrame, TheTableHoldsEveryRowWithItsTypes) {
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  EXPECT_STREQ(table.name, "PartsEngine");
  ASSERT_EQ(table.functions.size(), 563u);
  struct Case {
    int32_t number;
    const char* name;
    Type result;
    std::vector<Type> parameters;
  };
  const Type kI = Type::kInt, kRF = Type::kRefFloat, kRI = Type::kRefInt;
  const Case cases[] = {
      {0, "DeleteParts", Type::kVoid, {kI}},
      {5, "PopController", Type::kVoid, {Type::kArrayInt, kI}},
      {41,
       "GetActivityPartsByIndex",
       Type::kBool,
       {kI, Type::kString, Type::kRefString, Type::kRefInt}},
      {70, "GetMessageArgFloat", Type::kFloat, {kI}},
      {89, "GetScreenQuad", Type::kVoid, {kI, kRF, kRF, kRF, kRF, kRF, kRF, kRF, kRF, kI}},
      {163, "AddAddColorKey", Type::kVoid, {kI, kI, kI, kI, kI, kI, kI, kI, kI, Type::kString}},
      {165, "AddCGNameKey", Type::kBool, {kI, Type::kString, kI, kI, kI, kI, Type::kString}},
      {192, "EndViewUpdate", Type::kVoid, {kI}},
      {201, "GetButtonFont", Type::kVoid, {kI, kRI, kRI, kRI, kRI, kRI, kRF, kRI, kRI, kRI, kRF}},
      {458,
       "SetNumeralCGWithWidths",
       Type::kBool,
       {kI, Type::kString, kI, kI, kI, kI, kI, kI, kI, kI, kI, kI, kI, kI, kI}},
      {503, "GetFlatCGName", Type::kVoid, {Type::kRefString, kI, kI, kI}},
      {541,
       "AddConstructionProcess",
       Type::kVoid,
       {Type::kArrayInt, Type::kArrayFloat, Type::kArrayString}},
      {552, "RecreateSubScene", Type::kVoid, {}},
      {562, "LoadPartsState", Type::kBool, {kI, Type::kArrayInt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const hll::Function* row = table.At(c.number);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, c.name);
    EXPECT_EQ(row->result, c.result);
    ASSERT_EQ(row->parameters.Count(), c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) EXPECT_EQ(row->parameters[i], c.parameters[i]);
  }
}

TEST(PartsLibraryFrame, NumbersOutsideTheTableFailAndWriteNothing) {
  omrtest::PartsLibraryWorld world;
  for (int32_t number : {563, -1, 100000}) {
    SCOPED_TRACE(number);
    const omrtest::PartsCallResult call = CallParts(number, {I(5), I(6), I(7)});
    EXPECT_FALSE(call.ran);
    EXPECT_FALSE(call.Written());
  }
  EXPECT_FALSE(world.List().FindBlock(5));
}

// Int and bool fill a slot alike, so a flag declared as int binds; a string where a row reads an
// int is refused at binding, with the function named.
TEST(PartsLibraryFrame, ProgramsDeclaringTheTableBindByKind) {
  omrtest::MessageCapture boxes;
  EXPECT_TRUE(BindsWith([](const char*, int32_t&, std::vector<int32_t>&) {}));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(BindsWith([](const std::string& name, int32_t&, std::vector<int32_t>& parameters) {
    if (name == "SetButtonEnabled") parameters[1] = int32_t(Type::kInt);
  }));
  EXPECT_FALSE(BindsWith([](const std::string& name, int32_t&, std::vector<int32_t>& parameters) {
    if (name == "SetPosition") parameters[0] = int32_t(Type::kString);
  }));
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_NE(boxes.Texts().back().find("PartsEngine.SetPosition()"), std::string::npos);
}

// Every getter that takes a parts number writes its default for 0 and below (-1 for the sprite
// type and the alpha clipper, and for the tag of the existing-only lookup) and makes nothing.
TEST(PartsLibraryFrame, GettersOfNoPartWriteTheirDefaultAndMakeNothing) {
  omrtest::PartsLibraryWorld world;
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  auto countBlocks = [&] {
    size_t count = 0;
    world.List().ForEachBlock([&](partsengine::CPartsList&) { ++count; });
    return count;
  };
  const size_t blocks = countBlocks();
  int getters = 0;
  for (int32_t number = 0; number < 193; ++number) {
    const hll::Function& row = *table.At(number);
    if (row.result == Type::kVoid || row.parameters.Count() == 0 ||
        row.parameters[0] != Type::kInt || (number >= 4 && number <= 11) || number == 2)
      continue;
    if (number >= 29 && number <= 60) continue;  // activities are named, not numbered
    if (number >= 68 && number <= 71) continue;  // message argument indexes
    ++getters;
    for (int32_t partsNumber : {0, -5}) {
      SCOPED_TRACE(std::to_string(number) + " " + row.name + " " + std::to_string(partsNumber));
      std::vector<intptr_t> slots(row.parameters.Count(), 0);
      slots[0] = I(partsNumber);
      const omrtest::PartsCallResult call = CallParts(number, slots);
      EXPECT_TRUE(call.ran);
      const bool minusOne = number == 65 || number == 79 || number == 134;
      EXPECT_EQ(call.Int(), minusOne ? -1 : 0);
    }
  }
  EXPECT_EQ(getters, 62);  // the filter above keeps every numbered getter
  EXPECT_EQ(countBlocks(), blocks);
}

TEST(PartsLibraryFrame, APartFirstNamedIsMadeUnderTheCurrentMainRoot) {
  omrtest::PartsLibraryWorld world;
  const int32_t first = omrtest::CallInt(4, {I(0)});
  omrtest::CallInt(4, {I(first)});
  omrtest::CallVoid(6, {I(first)});
  EXPECT_FALSE(omrtest::CallBool(3, {I(20)}));
  EXPECT_EQ(omrtest::CallInt(107, {I(20)}), 255);
  EXPECT_TRUE(omrtest::CallBool(3, {I(20)}));
  EXPECT_EQ(omrtest::CallInt(152, {I(20)}), first);
  EXPECT_EQ(omrtest::CallInt(158, {I(first)}), 1);
}
