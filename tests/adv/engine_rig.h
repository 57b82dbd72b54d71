// The ADVEngine tests' rig: a fresh engine, a registered main system in debug mode with fake
// debug records, script globals and a main EX file naming the editor, a temporary game folder,
// and calls through the library's dispatcher with slots filled as the VM fills them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "adv/adv_engine.h"
#include "adv_debug_fakes.h"
#include "data/ex_reader.h"
#include "data/main_ex_file.h"
#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/ex_writer.h"
#include "support/library_fakes.h"
#include "support/message_capture.h"
#include "support/recording_process.h"
#include "support/temp_home.h"

namespace advtest {

// The library's functions by position.
enum EngineFn : int {
  kLoadFuncFile,
  kClearFuncFile,
  kGetFuncCount,
  kGetFuncName,
  kListConditions,
  kGetConditionCount,
  kGetCondition,
  kExpandFunc,
  kGetLineCount,
  kGetLineText,
  kOpenLineInEditor,
  kGetLineKind,
  kGetMessageText,
  kIsVoidCall,
  kGetCallName,
  kGetArgSignature,
  kGetArgInt,
  kGetArgFloat,
  kGetArgBool,
  kGetArgString,
};

inline constexpr const char* kEditor = "/opt/editor/edit";

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(advengine::CreateADVEngine());
    m_system.Answer(kGuidDebugMode, static_cast<IDebugMode*>(&m_debug));
    m_system.Answer(kGuidDebugFile, static_cast<IDebugFile*>(&m_debug));
    m_system.Answer(kGuidVM, static_cast<IVM*>(&m_vm));
    m_system.AnswerWith(mainex::kGuidMainEXFile, [this]() -> void* {
      if (!m_mainEx) return nullptr;
      m_mainEx->AddRef();
      return static_cast<IEXReader*>(m_mainEx);
    });
    SetEditorKey(kEditor);
  }
  void TearDown() override {
    advengine::ReleaseADVEngine();
    if (m_mainEx) m_mainEx->Release();
  }

  // The main EX file with the editor key, or without any key for null.
  void SetEditorKey(const char* program) {
    if (m_mainEx) m_mainEx->Release();
    m_mainEx = new exfile::CEXReader();
    if (!program) return;
    const std::vector<uint8_t> image =
        omrtest::WriteExBinary({{platform::Sys("Ｅ＿EmEditorPath"), omrtest::ExString(program)}});
    ASSERT_TRUE(m_mainEx->LoadBinary(image.data(), image.size()));
  }

  // Writes a source below the game folder (host-relative with slashes) and answers its game path.
  std::string WriteSource(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = m_dir.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return platform::HostToGamePath(path.string());
  }
  // Writes "scene/a01.qev" and loads it as "scene\a01.txt"; the load's result.
  int32_t Load(const std::string& text) {
    m_path = WriteSource("scene/a01.qev", text);
    return Call(kLoadFuncFile, {Str(GamePath("scene\\a01.txt"))});
  }
  std::string GamePath(const std::string& relative) const {
    return platform::HostToGamePath(m_dir.Path().string()) + "\\" + relative;
  }

  // String arguments live until the end of the test.
  intptr_t Str(const std::string& text) {
    m_strings.push_back(std::make_unique<common::CStringWrapper>(text));
    return hll::FromPointer<IString>(m_strings.back().get());
  }
  static int32_t Call(int function, std::vector<intptr_t> slots) {
    intptr_t result = 0x5a5a5a5a;
    EXPECT_TRUE(advengine::ADVEngineDispatch(function, slots.data(), &result));
    return hll::Int(&result, 0);
  }
  // A function whose out text is slot 0, followed by the other slots; starts as "untouched".
  std::string Text(int function, std::vector<intptr_t> rest) {
    common::CStringWrapper out("untouched");
    rest.insert(rest.begin(), hll::FromPointer<IString>(&out));
    Call(function, rest);
    return out.Text();
  }
  // Function name and line.
  int32_t OfLine(int function, const char* name, int32_t line) {
    return Call(function, {Str(name), hll::FromInt(line)});
  }
  std::string TextOfLine(int function, const char* name, int32_t line) {
    return Text(function, {Str(name), hll::FromInt(line)});
  }
  int32_t Expand(const char* name, const char* result) {
    Call(kListConditions, {Str(name)});
    return Call(kExpandFunc, {Str(name), Str(result)});
  }
  // The argv the editor was started with: program, "/l", line, "/cl", column, host path.
  std::vector<std::string> EditorAt(int line, int column, const std::string& gamePath) const {
    return {kEditor,
            "/l",
            std::to_string(line),
            "/cl",
            std::to_string(column),
            platform::ResolvePath(gamePath)};
  }

  omrtest::FakeSystem m_system;
  FakeDebugFile m_debug;
  FakeGlobalsVM m_vm;
  exfile::CEXReader* m_mainEx = nullptr;
  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
  omrtest::RecordingProcessService m_spawn;
  std::string m_path;  // the game path of the last written source
  std::vector<std::unique_ptr<common::CStringWrapper>> m_strings;
};

}  // namespace advtest
