// The engine of the ADVEngine library: loading a source in debug mode, expanding its functions,
// the failure box with the outside editor, and the called functions' signatures and arguments.
#include "adv/adv_engine.h"

#include <new>
#include <vector>

#include "data/main_ex_file.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/main_system.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/path_open.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "platform/text_util.h"

namespace advengine {

namespace {

// Null before CreateADVEngine and after ReleaseADVEngine; otherwise it stands for one reference,
// which ReleaseADVEngine gives back.
CADVEngine* g_engine = nullptr;

constexpr int kTypeInt = 10;
constexpr int kTypeFloat = 11;
constexpr int kTypeString = 12;
constexpr int kTypeBool = 47;

// Three bits of signature for a declared argument type.
uint32_t SignatureCode(int type) {
  switch (type) {
    case kTypeInt:
      return 1;
    case kTypeFloat:
      return 2;
    case kTypeBool:
      return 3;
    case kTypeString:
      return 4;
    // An unknown type gets 0 but still takes its three bits, so the arguments around it keep their
    // places in the signature.
    default:
      return 0;
  }
}

}  // namespace

int CADVEngine::Release() {
  // Kept in a local because m_count is gone once the object has deleted itself. A caller that gets
  // 0 must not touch the engine again.
  const int count = --m_count;
  if (count == 0) delete this;
  return count;
}

/* ===== loading ===== */

int32_t CADVEngine::LoadFuncFile(const char* name) {
  // Done before the checks, so a load refused below does not leave the functions of an earlier
  // source behind.
  m_file.Clear();
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return 0;
  auto* mode = Lookup<IDebugMode>(mainSystem);
  if (!mode || !mode->IsDebugMode()) return 0;
  // Looked up once and kept for later loads. Declaration() depends on it: without it no signatures
  // or default arguments are found.
  if (!m_debug) m_debug = Lookup<IDebugFile>(mainSystem);
  if (!m_debug) return 0;
  // The extension is replaced, so "scene.txt" loads "scene.qev".
  return LoadFile(PathRemoveExtension(name ? name : "") + ".qev");
}

int32_t CADVEngine::LoadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  // An unreadable file returns before the Clear below, so a direct call leaves the earlier source
  // in place. A file that does not parse empties it.
  if (!filesystem::LoadFileToVector(path, bytes)) return 0;
  m_file.Clear();
  const char* text = reinterpret_cast<const char*>(bytes.data());
  if (!m_file.Parse(text, text + bytes.size())) {
    m_file.Clear();
    return 0;
  }
  // Set only after a good parse. ExpandFunc and OpenLineInEditor take an empty path to mean that
  // there is no source to open.
  m_file.m_path = path;
  return 1;
}

/* ===== functions and lines ===== */

std::string CADVEngine::GetFuncName(int32_t index) const {
  if (index < 0 || index >= GetFuncCount()) return {};
  return m_file.m_functions[size_t(index)].first;
}

int32_t CADVEngine::ListConditions(const char* function) {
  CFunctionSyntax* f = m_file.Find(function ? function : "");
  if (!f) return 0;
  // GetConditionCount and GetCondition only read the list this call makes, so call it before them.
  f->ListConditions();
  return 1;
}

int32_t CADVEngine::GetConditionCount(const char* function) const {
  const CFunctionSyntax* f = m_file.Find(function ? function : "");
  return f ? int32_t(f->m_conditions.size()) : 0;
}

std::string CADVEngine::GetCondition(const char* function, int32_t index) const {
  const CFunctionSyntax* f = m_file.Find(function ? function : "");
  if (!f || index < 0 || size_t(index) >= f->m_conditions.size()) return {};
  return f->m_conditions[size_t(index)].second;
}

// Returns 1 when the function was expanded. Otherwise, if a source is loaded, it shows the failure
// box, opens the editor at the failing token and returns 0.
int32_t CADVEngine::ExpandFunc(const char* function, const char* result) {
  const std::string name = function ? function : "";
  CFunctionSyntax* f = m_file.Find(name);
  // Expand fills this in on failure. It keeps its default state when the function was not found,
  // as Expand is then not called.
  CToken failing;
  if (f && f->Expand(result ? result : "", failing)) return 1;
  if (m_file.m_path.empty()) return 0;
  // Path and name are arguments of the format, so whatever they hold is shown as it is.
  InfoBox("%s%s%s%s%s", platform::Sys("【ＡＤＶエンジン】\n"), m_file.m_path.c_str(),
          platform::Sys("\n関数["), name.c_str(),
          platform::Sys("]の解析に失敗しました。ダイアログを閉じると解析失敗箇所を開きます。"));
  // A failure without a token of its own (a function not found) opens the top of the file.
  const bool placed = failing.m_kind != TOKEN_NONE && failing.m_line > 0;
  OpenSourceEditor(m_file.m_path, placed ? failing.m_line : 1, placed ? failing.m_column : 1);
  return 0;
}

// Shared lookup of the line getters: null for an unknown function or an index out of range. The
// pointer is borrowed from m_file, so do not keep it across a load.
const CLineSyntax* CADVEngine::Line(const char* function, int32_t line) const {
  const CFunctionSyntax* f = m_file.Find(function ? function : "");
  if (!f || line < 0 || size_t(line) >= f->m_lines.size()) return nullptr;
  return f->m_lines[size_t(line)].get();
}

const CFunctionCallSyntax* CADVEngine::Call(const char* function, int32_t line) const {
  const CLineSyntax* l = Line(function, line);
  // Null for a missing line and also for a line that holds no call.
  return l ? l->m_call.get() : nullptr;
}

int32_t CADVEngine::GetLineCount(const char* function) const {
  const CFunctionSyntax* f = m_file.Find(function ? function : "");
  // An unknown function gives 0, the same as one without lines.
  return f ? int32_t(f->m_lines.size()) : 0;
}

std::string CADVEngine::GetLineText(const char* function, int32_t line) const {
  const CLineSyntax* l = Line(function, line);
  return l ? l->GetText() : std::string();
}

void CADVEngine::OpenLineInEditor(const char* function, int32_t line) const {
  if (m_file.m_path.empty()) return;
  const CLineSyntax* l = Line(function, line);
  // An unknown line still opens the source, at its top.
  if (!l) {
    OpenSourceEditor(m_file.m_path, 1, 1);
    return;
  }
  OpenSourceEditor(m_file.m_path, l->FirstToken().m_line, l->FirstToken().m_column);
}

int32_t CADVEngine::GetLineKind(const char* function, int32_t line) const {
  const CLineSyntax* l = Line(function, line);
  return l ? int32_t(l->Kind()) : 0;
}

std::string CADVEngine::GetMessageText(const char* function, int32_t line) const {
  const CLineSyntax* l = Line(function, line);
  return l && l->m_message ? l->m_message->GetText() : std::string();
}

std::string CADVEngine::GetCallName(const char* function, int32_t line) const {
  const CFunctionCallSyntax* call = Call(function, line);
  return call ? call->m_name.m_text : std::string();
}

/* ===== declarations and arguments ===== */

IDebugFileFunction* CADVEngine::Declaration(const char* function, int32_t line) const {
  if (!m_debug) return nullptr;
  // The call name is empty when the line holds no call, and the search then runs with an empty
  // name. IsVoidCall therefore tests for a call first.
  return m_debug->FindFunction(GetCallName(function, line).c_str());
}

int32_t CADVEngine::IsVoidCall(const char* function, int32_t line) const {
  if (!Call(function, line)) return 0;
  IDebugFileFunction* declaration = Declaration(function, line);
  // Return type 0 counts as void. A call without a declaration also answers 0, so 0 does not prove
  // that the function returns a value.
  return declaration && declaration->GetReturnType() == 0 ? 1 : 0;
}

int32_t CADVEngine::GetArgSignature(const char* function, int32_t line) const {
  IDebugFileFunction* declaration = Declaration(function, line);
  if (!declaration) return 0;
  uint32_t signature = 0;  // wraps past eleven arguments, keeping the low 32 bits
  const int count = declaration->GetArgCount();
  for (int i = 0; i < count; ++i)
    signature = signature * 8 + SignatureCode(declaration->GetArgType(i));
  return int32_t(signature);
}

NameScope CADVEngine::Scope() const { return NameScope{m_debug, GetMainSystem()}; }

// Shared by the four typed getters. An argument written in the source comes first, then the
// default of the declaration; 0 means that neither gave a value. The type code is compared only
// for defaults, as a written value is judged by its conversion.
template <class T, class Convert, class Default>
int32_t CADVEngine::GetArg(const char* function, int32_t line, int32_t argument, int type, T& out,
                           Convert convert, Default readDefault) const {
  const NameScope scope = Scope();
  const CFunctionCallSyntax* call = Call(function, line);
  // Any kind but kNone means the argument is there, and the index into m_arguments below relies on
  // that.
  if (call && call->GetArgumentKind(scope, argument) != ValueKind::kNone) {
    // The written argument decides, even when it does not convert.
    return convert(call->m_arguments[size_t(argument)], scope) ? 1 : 0;
  }
  IDebugFileFunction* declaration = Declaration(function, line);
  if (!declaration || !declaration->HasDefault(argument) ||
      declaration->GetArgType(argument) != type)
    return 0;
  // Reached only when a default exists and has exactly the type asked for, so readDefault calls
  // the matching getter. On the refusal above, out is left as it was.
  out = readDefault(declaration, argument);
  return 1;
}

int32_t CADVEngine::GetArgInt(const char* function, int32_t line, int32_t argument,
                              int32_t& out) const {
  return GetArg(
      function, line, argument, kTypeInt, out,
      [&](const CValueSyntax& v, const NameScope& s) { return v.GetInt(out, s); },
      [](IDebugFileFunction* d, int i) { return int32_t(d->GetDefaultInt(i)); });
}

int32_t CADVEngine::GetArgFloat(const char* function, int32_t line, int32_t argument,
                                float& out) const {
  return GetArg(
      function, line, argument, kTypeFloat, out,
      [&](const CValueSyntax& v, const NameScope& s) { return v.GetFloat(out, s); },
      [](IDebugFileFunction* d, int i) { return d->GetDefaultFloat(i); });
}

int32_t CADVEngine::GetArgBool(const char* function, int32_t line, int32_t argument,
                               bool& out) const {
  return GetArg(
      function, line, argument, kTypeBool, out,
      [&](const CValueSyntax& v, const NameScope& s) { return v.GetBool(out, s); },
      [](IDebugFileFunction* d, int i) { return d->GetDefaultBool(i); });
}

int32_t CADVEngine::GetArgString(const char* function, int32_t line, int32_t argument,
                                 std::string& out) const {
  return GetArg(
      function, line, argument, kTypeString, out,
      [&](const CValueSyntax& v, const NameScope& s) { return v.GetString(out, s); },
      [](IDebugFileFunction* d, int i) {
        // A std::string must not be built from a null pointer, so a null default becomes the empty
        // string.
        const char* text = d->GetDefaultString(i);
        return std::string(text ? text : "");
      });
}

/* ===== the outside editor ===== */

void OpenSourceEditor(const std::string& path, int32_t line, int32_t column) {
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return;
  RefPtr<IEXReader> mainEx = Lookup<IEXReader>(mainSystem);
  if (!mainEx) return;
  const char* key = platform::Sys("Ｅ＿EmEditorPath");
  common::CStringWrapper program;
  if (mainEx->IsExist(key)) mainEx->GetString(key, &program);
  // The reader is no longer needed once the path is in program, so its reference is dropped before
  // the editor is started.
  mainEx = nullptr;
  if (program.Text().empty()) {
    // No editor is assumed at any fixed place: the game names its own.
    DebugPrintLine("%s", platform::Sys("ADVEngine: Ｅ＿EmEditorPath is not set; no editor opened"));
    return;
  }
  const std::vector<std::string> argv = {
      platform::ToUtf8(program.Text()), "/l", std::to_string(line), "/cl", std::to_string(column),
      platform::ResolvePath(path)};
  if (!platform::LaunchProgram(argv))
    DebugPrintLine("ADVEngine: the editor could not be started: %s", program.Text().c_str());
}

/* ===== the global engine ===== */

bool CreateADVEngine() {
  // Drops the current engine first, so calling this again replaces it with a fresh one that has no
  // source loaded.
  ReleaseADVEngine();
  // Without memory the global stays empty and every function answers its neutral value.
  g_engine = new (std::nothrow) CADVEngine;
  return true;
}

void ReleaseADVEngine() {
  // Gives back only the global's reference: the engine is deleted here if that was the last one,
  // and lives on if someone else still holds it.
  if (g_engine) g_engine->Release();
  g_engine = nullptr;
}

// Can be null, and adds no reference for the caller.
CADVEngine* GetADVEngine() { return g_engine; }

}  // namespace advengine
