// The ADV tests' rig: a fresh engine per test and calls through the library's dispatcher with
// argument slots filled as the VM fills them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "adv/vartisel_adv_engine.h"
#include "iface/library_slots.h"
#include "support/adv/fake_vm.h"

namespace advtest {

// The library's functions by position.
enum Fn : int {
  kClearLog,
  kAddLogText,
  kNewLogLine,
  kNewLogEntry,
  kAddLogSideText,
  kSetLogEnabled,
  kIsLogEnabled,
  kGetLogCount,
  kGetLogLineCount,
  kGetLogLine,
  kGetLogSideTextCount,
  kGetLogSideText,
  kSaveLog,
  kLoadLog,
  kAddScene,
  kGetSceneCount,
  kGetScene,
  kClearScenes,
  kSaveScenes,
  kLoadScenes,
};

// A result slot no function writes.
inline constexpr intptr_t kUntouched = 0x5a5a5a5a;

class AdvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vartisel::CreateVartiselADVEngine()); }
  void TearDown() override { vartisel::DeleteVartiselADVEngine(); }

 public:
  static int32_t Call(int function, std::vector<intptr_t> arguments = {}) {
    intptr_t result = kUntouched;
    EXPECT_TRUE(vartisel::VartiselADVEngineDispatch(function, arguments.data(), &result));
    return hll::Int(&result, 0);
  }
  static void Add(const char* text, int32_t id) {
    common::CStringWrapper s(text);
    Call(kAddLogText, {hll::FromPointer<IString>(&s), hll::FromInt(id)});
  }
  static void AddSide(const char* text) {
    common::CStringWrapper s(text);
    Call(kAddLogSideText, {hll::FromPointer<IString>(&s)});
  }
  // Line or side text (function 9 or 11); the out string starts as "untouched".
  static std::string Text(int function, int32_t entry, int32_t index) {
    common::CStringWrapper s("untouched");
    Call(function, {hll::FromInt(entry), hll::FromInt(index), hll::FromPointer<IString>(&s)});
    return s.Text();
  }
  static std::string Line(int32_t entry, int32_t line) { return Text(kGetLogLine, entry, line); }
  static int32_t WithArray(int function, IVMArray* array) {
    return Call(function, {hll::FromPointer(array)});
  }
  static int32_t WithStruct(int function, IVMStruct* s) {
    return Call(function, {hll::FromPointer(s)});
  }
  static int32_t GetScene(int32_t index, IVMStruct* s) {
    return Call(kGetScene, {hll::FromInt(index), hll::FromPointer(s)});
  }
  // The log's ADL image as SaveLog writes it.
  static std::vector<int> SavedLog() {
    omrtest::FakeVMArray array(10);
    EXPECT_EQ(WithArray(kSaveLog, &array), 1);
    return array.m_ints;
  }
  static std::vector<int> SavedScenes() {
    omrtest::FakeVMArray array(10);
    EXPECT_EQ(WithArray(kSaveScenes, &array), 1);
    return array.m_ints;
  }
  static vartisel::CADVLogList& Log() { return vartisel::GetVartiselADVEngine()->Log(); }
};

}  // namespace advtest
