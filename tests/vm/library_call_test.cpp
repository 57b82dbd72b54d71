// Library calls in generated programs: binding, marshalling of every argument kind into slots,
// results by return type, plug-in exports called through libffi, and the call's error reports.
#include "vm/library_call.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/string_wrapper.h"
#include "support/no_memory_for_messages.h"
#include "vm/library_binder.h"
#include "vm/native_access.h"
#include "vm_run_util.h"

using namespace halm3vm;

namespace {

using omrtest::Var;
using vmtest::VMRun;

/* ===== a binder of test libraries and test "modules" ===== */

using DispatchBody = std::function<bool(int32_t, intptr_t*, intptr_t*)>;
// The handlers below are lambdas without captures, so a test's code can reach them only through
// this global. A test sets it before the program runs.
DispatchBody g_body;

// Entry i of a test library hands its position to the test's body.
template <size_t... I>
constexpr std::array<hll::Handler, sizeof...(I)> MakeHandlers(std::index_sequence<I...>) {
  // The pack expands to one lambda per index I, each with its own number built in, so the body can
  // tell which entry was called. While no body is set, an entry answers false, which the VM
  // reports as a failed call.
  return {[](intptr_t* a, intptr_t* r) { return g_body ? g_body(int32_t(I), a, r) : false; }...};
}
// Eight entries are the limit for one test library: Serve indexes with at(), so a ninth signature
// would throw.
constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<8>());

// (result type, parameter types) of one entry.
using Signature = std::pair<int32_t, std::vector<int32_t>>;

struct TestLibrary {
  std::vector<hll::Function> functions;
  hll::LibraryTable table{};
};

// Answers the VM's lookups from two maps that the tests fill: libraries with a typed function
// table, and modules that have nothing but named addresses. A name may be in both; the table then
// wins.
class TestBinder : public ILibraryBinder {
 public:
  bool IsBuiltInLibrary(const std::string& name) override { return m_builtIn.count(name) != 0; }
  // Null covers two cases: the name is unknown, or it is listed with a null library. In the second
  // case IsBuiltInLibrary still says true, which gives a built-in library without code; the NoCode
  // case relies on it.
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    auto it = m_builtIn.find(name);
    return it == m_builtIn.end() || !it->second ? nullptr : &it->second->table;
  }
  // The handle is the address of the module's export map. std::map keeps its elements in place
  // when others are added, so the handle holds until that module is erased.
  void* FindModule(const std::string& name) override {
    auto it = m_modules.find(name);
    return it == m_modules.end() ? nullptr : &it->second;
  }
  // The cast is valid only for a handle that came from FindModule, since nothing here can check
  // the pointer's real type.
  void* FindProcedure(void* module, const std::string& name) override {
    auto& exports = *static_cast<std::map<std::string, void*>*>(module);
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
  }

  // Serves the library with one entry per signature, typed as the test's program declares it.
  void Serve(const std::string& name, const std::vector<Signature>& signatures) {
    // The library is filled first and moved into the map last. That move destroys a library served
    // earlier under the same name, so a program bound to the old one must be finished by then; the
    // case loops make a new VMRun per pass for this.
    auto library = std::make_unique<TestLibrary>();
    for (size_t i = 0; i < signatures.size(); ++i) {
      hll::Parameters parameters;
      for (int32_t type : signatures[i].second) parameters.Add(hll::Type(type));
      // All entries share the name "f", and the tests still bind functions called "Take" or "Swap"
      // to them. What joins a declaration to its entry is the position in the list.
      library->functions.push_back(
          {"f", hll::Type(signatures[i].first), parameters, kHandlers.at(i)});
    }
    library->table = {name.c_str(), library->functions};
    m_builtIn[name] = std::move(library);
  }

  // A null value marks a name as built in although it has no table.
  std::map<std::string, std::unique_ptr<TestLibrary>> m_builtIn;
  // Module name, then export name, then the function's address. The address has no type, so the
  // program's declaration has to supply the signature.
  std::map<std::string, std::map<std::string, void*>> m_modules;
};

class LibraryCallTest : public ::testing::Test {
 protected:
  LibraryCallTest() { run.binder = &binder; }
  // A test's body may refer to locals of that test, such as seen in the marshalling test. Clearing
  // it here keeps a later test from calling into a dead stack frame.
  ~LibraryCallTest() override { g_body = nullptr; }

  // Declared before run, so it is destroyed after it: the run holds this object's address.
  TestBinder binder;
  VMRun run;
};

}  // namespace

/* ===== plug-in exports, called through libffi ===== */

extern "C" {

// The arguments land in different decimal places, so a lost or misread one shows in the result: 3,
// 1.5 and "abcd" give 3000 + 15 + 4 = 3019. A null text counts as length 0.
int PlugMix(int a, float b, IString* s) {
  return a * 1000 + int(b * 10.0f) + int(std::strlen(s ? s->Get() : ""));
}

// More arguments than argument registers of either kind: the rest travel on the stack.
float PlugMany(int a, int b, int c, int d, int e, int f, int g, int h, float p, float q, float r,
               float s, float t, float u, float v, float w, float x) {
  // The weights differ within the ints and within the floats, so two unequal neighbours passed in
  // the wrong order change the sum.
  return float(a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h) + p + 2 * q + 3 * r +
         4 * s + 5 * t + 6 * u + 7 * v + 8 * w + 9 * x;
}

IString* PlugGreet(IString* name) {
  // Static because the caller gets a bare pointer and reads it after the return. A second call
  // overwrites the same object.
  static common::CStringWrapper s_out;
  s_out.Set(("hi " + std::string(name->Get())).c_str());
  return &s_out;
}

// Covers a plug-in that answers no object at all; the script is expected to receive an empty text.
IString* PlugNullText() { return nullptr; }

// Declared as returning bool: only the low byte counts.
int PlugBoolGarbage() { return 0x12345601; }

// Writes through the reference argument, so the script's variable changes only if the VM passes
// the address of the cell itself.
void PlugStore(int* cell, int value) { *cell = value; }

}  // extern "C"

// One call takes thirteen parameters, pushed as sixteen cells: the int, float and bool references
// need two cells each, a page and a slot, and the others one. The handler still finds one slot per
// parameter, so a[12] is the last.
TEST_F(LibraryCallTest, MarshalsEveryArgumentKindAndReleasesByValuePages) {
  const int point = run.w.AddStruct("Point", {Var("x", VMT_INT), Var("y", VMT_INT)});
  const int gPoint = run.w.AddGlobal(Var("g_point", VMT_STRUCT, point));
  const int gInts = run.w.AddGlobal(Var("g_ints", VMT_ARRAY_INT, -1, 1));
  const int gName = run.w.AddGlobal(Var("g_name", VMT_STRING));
  // This text differs from the pushed "temp", so the checks can tell the referenced string, which
  // must survive, from the by-value one, which must be released.
  run.w.AddGlobalInit(gName, std::string("kept"));
  const int lib = run.w.AddLibrary("TestLib");
  run.w.AddLibraryFunction(
      lib, "Take", VMT_INT,
      {VMT_INT, VMT_FLOAT, VMT_STRING, VMT_REF_STRING, VMT_STRUCT, VMT_REF_STRUCT, VMT_ARRAY_INT,
       VMT_REF_ARRAY_INT, VMT_REF_INT, VMT_REF_FLOAT, VMT_BOOL, VMT_FUNCTYPE, VMT_REF_BOOL});
  binder.Serve("TestLib", {{VMT_INT,
                            {VMT_INT, VMT_FLOAT, VMT_STRING, VMT_REF_STRING, VMT_STRUCT,
                             VMT_REF_STRUCT, VMT_ARRAY_INT, VMT_REF_ARRAY_INT, VMT_REF_INT,
                             VMT_REF_FLOAT, VMT_BOOL, VMT_FUNCTYPE, VMT_REF_BOOL}}});
  run.BeginMain({Var("n", VMT_INT), Var("f", VMT_FLOAT), Var("b", VMT_BOOL)});
  // REF replaces the page and slot pair with the cell's content. For a string, struct or array
  // global that is the number of its page, and no reference is added for the copy on the stack.
  auto global = [&](int index) {
    run.w.Emit("PUSH_GLOBALS");
    run.w.Emit("PUSH", {index});
    run.w.Emit("REF");
  };
  // Without REF the pair stays on the stack, which is the form a reference to an int, float or
  // bool takes.
  auto local = [&](int slot) {
    run.w.Emit("PUSH_LOCALS");
    run.w.Emit("PUSH", {slot});
  };
  run.w.Emit("PUSH", {7});
  run.w.Emit("F_PUSH", {2.5f});
  run.w.Emit("S_PUSH", {run.w.AddString("temp")});
  global(gName);
  global(gPoint);  // by value: the test gives it the reference the call then drops
  global(gPoint);
  global(gInts);  // likewise
  global(gInts);
  local(0);
  local(1);
  run.w.Emit("PUSH", {1});
  run.w.Emit("PUSH", {3});
  local(2);
  run.w.Emit("CALLHLL", {lib, 0});
  run.EndMain();

  // The texts are copied while the handler runs, because the page behind the by-value string is
  // gone once the call returns.
  struct Seen {
    int32_t i = 0, bits = 0, boolean = 0, function = 0;
    std::string text, refText, structName, refStructName;
    int arrayType = 0, refArrayType = 0;
  } seen;
  // Plain values sit in the slot itself, a float as its bit pattern; strings, structs and arrays
  // arrive as interface pointers, and value references as the address of the cell.
  g_body = [&](int32_t function, intptr_t* a, intptr_t* result) {
    EXPECT_EQ(function, 0);
    seen.i = int32_t(a[0]);
    seen.bits = int32_t(a[1]);
    seen.text = reinterpret_cast<IString*>(a[2])->Get();
    seen.refText = reinterpret_cast<IString*>(a[3])->Get();
    seen.structName = reinterpret_cast<IVMStruct*>(a[4])->GetName();
    seen.refStructName = reinterpret_cast<IVMStruct*>(a[5])->GetName();
    seen.arrayType = reinterpret_cast<IVMArray*>(a[6])->GetElementType();
    seen.refArrayType = reinterpret_cast<IVMArray*>(a[7])->GetElementType();
    *reinterpret_cast<int32_t*>(a[8]) = 99;  // written in place
    *reinterpret_cast<float*>(a[9]) = 1.5f;
    seen.boolean = int32_t(a[10]);
    seen.function = int32_t(a[11]);
    *reinterpret_cast<int32_t*>(a[12]) = 1;
    *result = 42;
    return true;
  };

  ASSERT_TRUE(run.Start());
  CPageManager& pages = run.vm().Pages();
  CPage* globals = pages.GetPage(pages.GlobalPage());
  const int32_t pointPage = globals->Cells()[gPoint];
  const int32_t intsPage = globals->Cells()[gInts];
  // This has to come after Start, when the global pages exist, and before the frame runs. The
  // by-value arguments take the count from 2 back to 1; without the extra reference the call would
  // release the page the global still owns.
  ASSERT_TRUE(pages.AddRefPage(pointPage));
  ASSERT_TRUE(pages.AddRefPage(intsPage));

  run.vm().RunFrame();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  EXPECT_EQ(run.Stack(), std::vector<int32_t>{42});
  EXPECT_EQ(seen.i, 7);
  EXPECT_EQ(seen.bits, std::bit_cast<int32_t>(2.5f));
  EXPECT_EQ(seen.text, "temp");
  EXPECT_EQ(seen.refText, "kept");
  EXPECT_EQ(seen.structName, "Point");
  EXPECT_EQ(seen.refStructName, "Point");
  EXPECT_EQ(seen.arrayType, VMT_ARRAY_INT);  // never allocated: answers its own code
  EXPECT_EQ(seen.refArrayType, VMT_ARRAY_INT);
  EXPECT_EQ(seen.boolean, 1);
  EXPECT_EQ(seen.function, 3);

  // The frame ended with main still active, so its locals can be read here. They show that the
  // handler's writes reached the script's cells.
  const CPage* locals = pages.GetPage(run.vm().CurrentLocalPage());
  EXPECT_EQ(locals->Cells()[0], 99);
  EXPECT_EQ(locals->Cells()[1], std::bit_cast<int32_t>(1.5f));
  EXPECT_EQ(locals->Cells()[2], 1);
  // By-value pages lost the call's reference; the referenced string kept its page.
  EXPECT_EQ(pages.GetPage(pointPage)->m_refCount, 1);
  EXPECT_EQ(pages.GetPage(intsPage)->m_refCount, 1);
  EXPECT_EQ(run.Text(globals->Cells()[gName]), "kept");
  // The number of the temporary's page is not known to the test, so the whole table is searched.
  // Entries may be empty, hence the null check.
  for (int32_t n = 0; n < pages.TableSize(); ++n) {
    const CPage* page = pages.GetPage(n);
    EXPECT_FALSE(page && page->m_kind == VMPAGE_STRING && run.Text(n) == "temp") << n;
  }
}

// Calls six functions in a row and lets the results pile up, so the position of a cell on the
// stack tells which call pushed it.
TEST_F(LibraryCallTest, PushesResultsByReturnType) {
  const int lib = run.w.AddLibrary("TestLib");
  run.w.AddLibraryFunction(lib, "Text", VMT_STRING, {});
  run.w.AddLibraryFunction(lib, "NullText", VMT_STRING, {});
  run.w.AddLibraryFunction(lib, "Flag", VMT_BOOL, {});
  run.w.AddLibraryFunction(lib, "Real", VMT_FLOAT, {});
  run.w.AddLibraryFunction(lib, "Nothing", VMT_VOID, {});
  run.w.AddLibraryFunction(lib, "Func", VMT_FUNCTYPE, {});
  binder.Serve("TestLib", {{VMT_STRING, {}},
                           {VMT_STRING, {}},
                           {VMT_BOOL, {}},
                           {VMT_FLOAT, {}},
                           {VMT_VOID, {}},
                           {VMT_FUNCTYPE, {}}});
  run.BeginMain();
  for (int f = 0; f < 6; ++f) run.w.Emit("CALLHLL", {lib, f});
  run.EndMain();

  static common::CStringWrapper s_text("result");
  g_body = [](int32_t function, intptr_t*, intptr_t* r) {
    switch (function) {
      case 0:
        *r = reinterpret_cast<intptr_t>(&s_text);
        break;
      // A null string result becomes an empty text, so the script still gets a valid string page.
      case 1:
        *r = 0;
        break;
      // Of 0x7F00FF01 only the low byte 0x01 counts for a bool, so the pushed cell must be exactly
      // 1.
      case 2:
        *r = 0x7F00FF01;
        break;  // garbage above the low byte
      // The float travels as its bits. Assigning 0.25f to the integer slot directly would convert
      // it and store 0.
      case 3:
        *r = std::bit_cast<uint32_t>(0.25f);
        break;
      // Leaves the result slot alone, as a void function has nothing to give back.
      case 4:
        break;
      case 5:
        *r = 5;
        break;
    }
    return true;
  };
  const std::vector<int32_t> stack = run.RunToFrame();
  // Six calls but five cells: the void function pushes nothing, so the function value 5 follows
  // the float directly.
  ASSERT_EQ(stack.size(), 5u) << run.boxes.LastText();
  EXPECT_EQ(run.Text(stack[0]), "result");
  EXPECT_EQ(run.Text(stack[1]), "");
  EXPECT_EQ(stack[2], 1);
  EXPECT_EQ(stack[3], std::bit_cast<int32_t>(0.25f));
  EXPECT_EQ(stack[4], 5);
  EXPECT_EQ(s_text.Text(), "result");  // the returned object is neither kept nor released
}

TEST_F(LibraryCallTest, CallsPluginExportsTypedBySignature) {
  // These are ordinary C functions, not slot handlers, so the VM must build each native call from
  // the types declared in the program below. A declaration that differs from the C signature would
  // pass the arguments wrongly.
  binder.m_modules["Plug"] = {{"Mix", reinterpret_cast<void*>(&PlugMix)},
                              {"Many", reinterpret_cast<void*>(&PlugMany)},
                              {"Greet", reinterpret_cast<void*>(&PlugGreet)},
                              {"NullText", reinterpret_cast<void*>(&PlugNullText)},
                              {"Garbage", reinterpret_cast<void*>(&PlugBoolGarbage)},
                              {"Store", reinterpret_cast<void*>(&PlugStore)}};
  // Also a built-in name: the library table wins over the module.
  binder.m_modules["TestLib"] = {};
  const int plug = run.w.AddLibrary("Plug");
  run.w.AddLibraryFunction(plug, "Mix", VMT_INT, {VMT_INT, VMT_FLOAT, VMT_STRING});
  // Eight ints and then nine floats, in the order of PlugMany's parameters.
  std::vector<int32_t> many(8, VMT_INT);
  many.insert(many.end(), 9, VMT_FLOAT);
  run.w.AddLibraryFunction(plug, "Many", VMT_FLOAT, many);
  run.w.AddLibraryFunction(plug, "Greet", VMT_STRING, {VMT_STRING});
  run.w.AddLibraryFunction(plug, "NullText", VMT_STRING, {});
  run.w.AddLibraryFunction(plug, "Garbage", VMT_BOOL, {});
  run.w.AddLibraryFunction(plug, "Store", VMT_VOID, {VMT_REF_INT, VMT_INT});
  const int lib = run.w.AddLibrary("TestLib");
  run.w.AddLibraryFunction(lib, "Seven", VMT_INT, {});
  binder.Serve("TestLib", {{VMT_INT, {}}});
  run.BeginMain({Var("n", VMT_INT)});
  run.w.Emit("PUSH", {3});
  run.w.Emit("F_PUSH", {1.5f});
  run.w.Emit("S_PUSH", {run.w.AddString("abcd")});
  run.w.Emit("CALLHLL", {plug, 0});
  for (int i = 1; i <= 8; ++i) run.w.Emit("PUSH", {i});
  // Multiples of 0.5 are exact in binary, as are the products and sums made from them, so the
  // result can be compared for equality without a tolerance.
  for (int i = 1; i <= 9; ++i) run.w.Emit("F_PUSH", {0.5f * float(i)});
  run.w.Emit("CALLHLL", {plug, 1});
  run.w.Emit("S_PUSH", {run.w.AddString("you")});
  run.w.Emit("CALLHLL", {plug, 2});
  run.w.Emit("CALLHLL", {plug, 3});
  run.w.Emit("CALLHLL", {plug, 4});
  // The reference is pushed first as page and slot, then the value: three cells for the two
  // parameters of Store.
  run.w.Emit("PUSH_LOCALS");
  run.w.Emit("PUSH", {0});
  run.w.Emit("PUSH", {-8});
  run.w.Emit("CALLHLL", {plug, 5});
  // The answer 7 can come only from the library table. The module of the same name is empty, so a
  // lookup there would find no export.
  run.w.Emit("CALLHLL", {lib, 0});
  run.EndMain();
  g_body = [](int32_t, intptr_t*, intptr_t* r) {
    *r = 7;
    return true;
  };

  const std::vector<int32_t> stack = run.RunToFrame();
  // Seven calls, six results: Store is void and shows its effect in local 0 instead.
  ASSERT_EQ(stack.size(), 6u) << run.boxes.LastText();
  EXPECT_EQ(stack[0], 3000 + 15 + 4);
  // 204 from the ints; 0.5 * (1 + 4 + 9 + ... + 81) = 142.5 from the floats.
  EXPECT_EQ(std::bit_cast<float>(stack[1]), 346.5f);
  EXPECT_EQ(run.Text(stack[2]), "hi you");
  EXPECT_EQ(run.Text(stack[3]), "");
  EXPECT_EQ(stack[4], 1);
  EXPECT_EQ(stack[5], 7);
  EXPECT_EQ(run.vm().Pages().GetPage(run.vm().CurrentLocalPage())->Cells()[0], -8);
  EXPECT_EQ(run.boxes.Count(), 0u);
}

// The one export that exists is declared between two missing ones. Both must be listed and Mix
// must not, so binding has to go on after its first failure. A library without a module is listed
// by its bare name.
TEST_F(LibraryCallTest, BindingListsEveryMissingLibraryAndExport) {
  binder.m_modules["Plug"] = {{"Mix", reinterpret_cast<void*>(&PlugMix)}};
  const int plug = run.w.AddLibrary("Plug");
  run.w.AddLibraryFunction(plug, "Gone", VMT_VOID, {});
  run.w.AddLibraryFunction(plug, "Mix", VMT_INT, {VMT_INT, VMT_FLOAT, VMT_STRING});
  run.w.AddLibraryFunction(plug, "Lost", VMT_VOID, {});
  run.w.AddLibrary("NoModule");
  run.BeginMain();
  run.EndMain();

  EXPECT_FALSE(run.Start());
  // Only the first box is compared, so the failed start may report more after it.
  ASSERT_GE(run.boxes.Count(), 1u);
  EXPECT_EQ(run.boxes.Texts()[0],
            "以下のHLL関数アドレス取得に失敗しました\n\nPlug.Gone()\nPlug.Lost()\nNoModule\n");
}

// A built-in function whose declaration fills a slot of another kind than its table entry reads
// (a value where the handler takes a pointer, an array where it takes a struct...) is reported
// as missing, so the call never runs; kinds that fill slots alike bind.
TEST_F(LibraryCallTest, BindingComparesDeclarationsWithTheTableBySlotKind) {
  // table is what the handler reads, declared is what the program would push. binds tells whether
  // the two fill the slots alike.
  struct Case {
    const char* what;
    Signature table;
    Signature declared;
    bool binds;
  };
  // clang-format off
  const Case cases[] = {
      {"same types", {VMT_BOOL, {VMT_INT, VMT_REF_INT}}, {VMT_BOOL, {VMT_INT, VMT_REF_INT}}, true},
      {"plain values differ only in type", {VMT_BOOL, {VMT_BOOL, VMT_FLOAT, VMT_FUNCTYPE}},
       {VMT_INT, {VMT_INT, VMT_INT, VMT_INT}}, true},
      {"references of other values", {VMT_VOID, {VMT_REF_INT, VMT_REF_FLOAT}},
       {VMT_VOID, {VMT_REF_BOOL, VMT_REF_INT}}, true},
      {"a string reference is a string", {VMT_VOID, {VMT_REF_STRING}},
       {VMT_VOID, {VMT_STRING}}, true},
      {"no result where a value comes back", {VMT_INT, {}}, {VMT_VOID, {}}, true},
      {"an int where a reference is read", {VMT_VOID, {VMT_REF_INT, VMT_REF_INT}},
       {VMT_VOID, {VMT_INT, VMT_INT}}, false},
      {"a reference where an int is read", {VMT_INT, {VMT_INT}}, {VMT_INT, {VMT_REF_INT}}, false},
      {"an int where a string is read", {VMT_BOOL, {VMT_STRING, VMT_INT}},
       {VMT_BOOL, {VMT_INT, VMT_INT}}, false},
      {"a struct where an array is read", {VMT_INT, {VMT_ARRAY_INT}}, {VMT_INT, {VMT_STRUCT}},
       false},
      {"a delegate where an int is read", {VMT_VOID, {VMT_INT}}, {VMT_VOID, {VMT_DELEGATE}}, false},
      {"a string result where an int comes back", {VMT_INT, {}}, {VMT_STRING, {}}, false},
      {"fewer parameters than the table reads", {VMT_VOID, {VMT_INT, VMT_REF_INT}},
       {VMT_VOID, {VMT_INT}}, false},
      {"more parameters than the table reads", {VMT_VOID, {VMT_INT}},
       {VMT_VOID, {VMT_INT, VMT_INT}}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun one;
    one.binder = &binder;
    // The pair under test is at position 1, behind an entry that always matches. A refusal must
    // therefore name Swap alone, and a mix-up of positions would show.
    binder.Serve("TestLib", {{VMT_INT, {}}, c.table});
    const int lib = one.w.AddLibrary("TestLib");
    one.w.AddLibraryFunction(lib, "Fine", VMT_INT, {});
    one.w.AddLibraryFunction(lib, "Swap", c.declared.first, c.declared.second);
    // A position the table lacks binds as before: the call itself fails.
    one.w.AddLibraryFunction(lib, "Extra", VMT_INT, {VMT_REF_INT});
    one.BeginMain();
    one.EndMain();
    // A mismatch has to surface at the start, before any script code runs, as a call with wrong
    // slots would make the handler read a number as a pointer.
    EXPECT_EQ(one.Start(), c.binds);
    if (c.binds) {
      EXPECT_EQ(one.boxes.Count(), 0u);
    } else {
      ASSERT_GE(one.boxes.Count(), 1u);
      EXPECT_EQ(one.boxes.Texts()[0],
                "以下のHLL関数アドレス取得に失敗しました\n\nTestLib.Swap()\n");
    }
  }
}

TEST_F(LibraryCallTest, DynaCallRefusesResultTypesAndCountsItCannotCall) {
  LibraryFunctionRecord record;
  // A struct is no result type DynaCall can receive; its code is the 13 in the first message.
  record.returnType = VMT_STRUCT;
  omrtest::MessageCapture boxes;
  EXPECT_EQ(CCallDLL::DynaCall(reinterpret_cast<void*>(&PlugBoolGarbage), 0, nullptr, record), 0);
  record.returnType = VMT_INT;
  // The result type is now acceptable, so the second refusal comes from the count of 27 alone.
  record.parameterTypes.assign(27, VMT_INT);
  intptr_t slots[27] = {};
  // The 0 also shows that the function was not entered, because with an int result it would have
  // given 0x12345601.
  EXPECT_EQ(CCallDLL::DynaCall(reinterpret_cast<void*>(&PlugBoolGarbage), 27, slots, record), 0);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                               "CCallDLL::DynaCall() Couldn't receive result object type [13]",
                               "CCallDLL::DynaCall() Couldn't receive number of args [27]"}));
}

// Each case: a program whose library call fails, and the text of the VM error it reports.
TEST_F(LibraryCallTest, FailingCallsStopTheScriptWithTheirReport) {
  // library and function are the operands of CALLHLL and may deliberately point at nothing.
  // Library 0 is TestLib with Call, Fail and Starve, 1 is NoCode, and 5 does not exist.
  struct Case {
    const char* what;
    std::vector<int32_t> parameters;
    int32_t returnType;
    std::function<void(VMRun&)> pushes;
    int32_t library, function;
    const char* expected;
  };
  // The cells are captured by value, since the returned closure is stored in a case and runs long
  // after this parameter is gone.
  auto push = [](std::vector<int32_t> cells) {
    return [cells](VMRun& r) {
      for (int32_t c : cells) r.w.Emit("PUSH", {c});
    };
  };
  // main declares no locals here, so its page exists but slot 50 does not. This separates a
  // missing slot from a missing page.
  const auto localSlot50 = [](VMRun& r) {
    r.w.Emit("PUSH_LOCALS");
    r.w.Emit("PUSH", {50});
  };
  // String 0 is the "text" that the loop adds before it runs the pushes. It leaves the number of a
  // real page, but one of the wrong kind.
  const auto stringIndex0 = [](VMRun& r) { r.w.Emit("S_PUSH", {0}); };
  // References whose page is of another kind, or whose cell holds a page number.
  const auto stringAndSlot0 = [](VMRun& r) { r.w.Emit("S_PUSH", {0}), r.w.Emit("PUSH", {0}); };
  const auto delegateAndSlot0 = [](VMRun& r) { r.w.Emit("DG_NEW"), r.w.Emit("PUSH", {0}); };
  // The pair names an existing global cell, but that cell holds a string's page number. A handler
  // writing a plain value there would make the global lose its string, so the reference must be
  // refused.
  const auto stringGlobal = [](VMRun& r) {
    r.w.AddGlobal(omrtest::Var("text", VMT_STRING));
    r.w.Emit("PUSH_GLOBALS"), r.w.Emit("PUSH", {0});
  };
  // After the allocation, REF yields the page of the outer level. Its cells hold the page numbers
  // of the rows, not bools, so slot 0 is no valid bool reference; one level further down it would
  // be.
  const auto outerLevel = [](VMRun& r) {
    r.w.AddGlobal(omrtest::Var("grid", halm3vm::VMT_ARRAY_BOOL, -1, 2));
    r.w.Emit("PUSH_GLOBALS"), r.w.Emit("PUSH", {0});
    r.w.Emit("PUSH", {2}), r.w.Emit("PUSH", {2}), r.w.Emit("PUSH", {2}), r.w.Emit("A_ALLOC");
    r.w.Emit("PUSH_GLOBALS"), r.w.Emit("PUSH", {0}), r.w.Emit("REF"), r.w.Emit("PUSH", {0});
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"no library", {}, VMT_INT, push({}), 5, 0,
       "【 CALLHLL 】命令\nHLL情報の取得に失敗しました"},
      {"no function", {}, VMT_INT, push({}), 0, 9,
       "HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"},
      {"handler false", {}, VMT_INT, push({}), 0, 1,
       "【 CALLHLL 】命令\nHLL関数【 Fail 】呼び出しに失敗しました"},
      {"handler out of memory", {}, VMT_INT, push({}), 0, 2,
       "【 CALLHLL 】命令\nHLL関数【 Starve 】呼び出しに失敗しました"},
      {"built in without code", {}, VMT_INT, push({}), 1, 0,
       "【 CALLHLL 】命令\nHLL関数ポインタの取得に失敗しました"},
      {"delegate argument", {VMT_DELEGATE}, VMT_VOID, push({0}), 0, 0,
       "対応してない形式のＨＬＬ引数 63：命令コード【 CALLHLL 】"},
      {"main system argument", {VMT_IMAINSYSTEM}, VMT_VOID, push({0}), 0, 0,
       "対応してない形式のＨＬＬ引数 26：命令コード【 CALLHLL 】"},
      {"string page missing", {VMT_STRING}, VMT_VOID, push({9999}), 0, 0,
       "ページが見つからない：命令コード【 CALLHLL_STRING 】"},
      {"struct page missing", {VMT_REF_STRUCT}, VMT_VOID, push({-1}), 0, 0,
       "構造体ページの取得に失敗：命令コード【 CALLHLL_STRUCT 】"},
      {"array page missing", {VMT_ARRAY_FLOAT}, VMT_VOID, push({-1}), 0, 0,
       "配列ページの取得に失敗：命令コード【 CALLHLL_ARRAY 】"},
      {"reference page missing", {VMT_REF_INT}, VMT_VOID, push({9999, 0}), 0, 0,
       "ページが見つからない：命令コード【 CALLHLL 】"},
      {"reference slot missing", {VMT_REF_BOOL}, VMT_VOID, localSlot50, 0, 0,
       "Int参照変数が見つからない：命令コード【 CALLHLL 】"},
      {"a string page as an int reference", {VMT_REF_INT}, VMT_VOID, stringAndSlot0, 0, 0,
       "ページが見つからない：命令コード【 CALLHLL 】"},
      {"a delegate page as a float reference", {VMT_REF_FLOAT}, VMT_VOID, delegateAndSlot0, 0, 0,
       "ページが見つからない：命令コード【 CALLHLL 】"},
      {"a string global's page number as a function reference", {VMT_REF_FUNCTYPE}, VMT_VOID,
       stringGlobal, 0, 0, "Int参照変数が見つからない：命令コード【 CALLHLL 】"},
      {"an outer array level as a bool reference", {VMT_REF_BOOL}, VMT_VOID, outerLevel, 0, 0,
       "Int参照変数が見つからない：命令コード【 CALLHLL 】"},
      {"a string page where a struct is expected", {VMT_STRUCT}, VMT_VOID, stringIndex0, 0, 0,
       "構造体ページの取得に失敗：命令コード【 CALLHLL_STRUCT 】"},
      {"unknown result type", {}, VMT_STRUCT, push({}), 0, 0,
       "Hll関数戻り値の判定に失敗13：命令コード【 CALLHLL 】"},
      {"stack too short", {VMT_INT, VMT_REF_INT}, VMT_VOID, push({1, 2}), 0, 0,
       "【 CALLHLL 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = 3, 現在 = 2)"},
  };
  // clang-format on
  binder.m_builtIn["NoCode"] = nullptr;
  // Function 1 answers false, function 2 throws, and function 0 succeeds. The cases on function 0
  // therefore fail in the VM's own handling of arguments or results, not in the handler.
  g_body = [](int32_t function, intptr_t*, intptr_t*) {
    if (function == 2) throw std::bad_alloc();
    return function != 1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun one;
    one.binder = &binder;
    binder.Serve("TestLib", {{c.returnType, c.parameters}, {VMT_INT, {}}, {VMT_INT, {}}});
    one.w.AddString("text");
    const int lib = one.w.AddLibrary("TestLib");
    // Declared with the same types as the table entry, so binding passes and the error can arise
    // only when the call is made.
    one.w.AddLibraryFunction(lib, "Call", c.returnType, c.parameters);
    one.w.AddLibraryFunction(lib, "Fail", VMT_INT, {});
    one.w.AddLibraryFunction(lib, "Starve", VMT_INT, {});
    // Added second, which gives it library number 1. It starts without complaint and fails when
    // called.
    one.w.AddLibraryFunction(one.w.AddLibrary("NoCode"), "Call", VMT_INT, {});
    one.BeginMain();
    // The pushes may leave fewer cells than the parameters need: an int and an int reference take
    // 1 + 2 = 3 cells, and the last case provides 2.
    c.pushes(one);
    one.w.Emit("CALLHLL", {c.library, c.function});
    one.w.Emit("PUSH", {77});  // never runs
    one.EndMain();
    one.RunToFrame();
    // A failed call must be reported once, without a second message from the code around it.
    ASSERT_EQ(one.boxes.Count(), 1u);
    EXPECT_EQ(one.boxes.Last().kind, platform::MessageBoxKind::kVMError);
    EXPECT_EQ(one.boxes.LastText(), c.expected);
    EXPECT_TRUE(one.vm().IsStopped());
  }
}

// A handler out of memory whose report finds no memory either: the script stops all the same,
// and the report's text is written as a plain line instead of leaving the VM as a second
// allocation failure.
TEST_F(LibraryCallTest, AHandlerOutOfMemoryStopsTheScriptWhenItsReportFindsNoMemory) {
  g_body = [](int32_t, intptr_t*, intptr_t*) -> bool { throw std::bad_alloc(); };
  VMRun one;
  one.binder = &binder;
  binder.Serve("TestLib", {{VMT_INT, {}}});
  const int lib = one.w.AddLibrary("TestLib");
  one.w.AddLibraryFunction(lib, "Starve", VMT_INT, {});
  one.BeginMain();
  one.w.Emit("CALLHLL", {lib, 0});
  one.w.Emit("PUSH", {77});  // never runs
  one.EndMain();
  // Started with memory available, so that the shortage below meets the failing call and not the
  // loading of the program.
  ASSERT_TRUE(one.Start());
  testing::internal::CaptureStderr();
  {
    // Lives for this one frame. The captured output is read after the block, when the test needs
    // memory for its own string.
    omrtest::NoMemoryForMessages noMemory;
    one.vm().RunFrame();
  }
  const std::string text = testing::internal::GetCapturedStderr();
  // Only the end of the output is compared, so the line may carry a prefix. The text must still
  // name the function, although no message could be built.
  EXPECT_TRUE(text.ends_with("HLL関数【 Starve 】呼び出しに失敗しました\n")) << text;
  EXPECT_TRUE(one.vm().IsStopped());
}
