// The engine of the ADVEngine library: one loaded ADV source, its functions' conditions and
// expansions, and what each expanded line calls with which arguments. One global instance, made
// by the component's creation step; everything runs on the main thread inside script calls.
//
// Debug mode only: it reads a ".qev" source (adv_token.h, adv_syntax.h), and a failed expansion
// shows a box and opens the editor the main EX key "Ｅ＿EmEditorPath" names, arguments handed over
// one by one, never through a shell (headless: an "Open:" line).
#pragma once

#include <cstdint>
#include <string>

#include "adv/adv_syntax.h"
#include "platform/interface.h"

class IDebugFile;
class IDebugFileFunction;

namespace advengine {

class CADVEngine : public IInterface {
 public:
  CADVEngine() = default;

  int AddRef() override { return ++m_count; }
  // Deletes the engine when the count reaches 0.
  int Release() override;

  // Loads "<name without extension>.qev" in debug mode; 1 or 0. The file is cleared first.
  int32_t LoadFuncFile(const char* name);
  // Reads and parses the path; 1, or 0 with the file cleared. Shows nothing.
  int32_t LoadFile(const std::string& path);
  void ClearFuncFile() { m_file.Clear(); }

  int32_t GetFuncCount() const { return int32_t(m_file.m_functions.size()); }
  std::string GetFuncName(int32_t index) const;
  int32_t ListConditions(const char* function);
  int32_t GetConditionCount(const char* function) const;
  std::string GetCondition(const char* function, int32_t index) const;
  // Expands for the result string; a failure with a source loaded shows the failure box and then
  // opens the source at the failing place.
  int32_t ExpandFunc(const char* function, const char* result);
  int32_t GetLineCount(const char* function) const;
  std::string GetLineText(const char* function, int32_t line) const;
  void OpenLineInEditor(const char* function, int32_t line) const;
  int32_t GetLineKind(const char* function, int32_t line) const;
  std::string GetMessageText(const char* function, int32_t line) const;
  int32_t IsVoidCall(const char* function, int32_t line) const;
  std::string GetCallName(const char* function, int32_t line) const;
  // Three bits an argument, the first in the highest: int 1, float 2, bool 3, string 4, other 0;
  // the low 32 bits of it.
  int32_t GetArgSignature(const char* function, int32_t line) const;
  // The argument as written, else the called function's declared default of exactly that type.
  int32_t GetArgInt(const char* function, int32_t line, int32_t argument, int32_t& out) const;
  int32_t GetArgFloat(const char* function, int32_t line, int32_t argument, float& out) const;
  int32_t GetArgBool(const char* function, int32_t line, int32_t argument, bool& out) const;
  int32_t GetArgString(const char* function, int32_t line, int32_t argument,
                       std::string& out) const;

  const CFuncFile& File() const { return m_file; }

 protected:
  ~CADVEngine() override = default;

 private:
  // The line of the function's last expansion; null when the function is missing or the line
  // is negative or not below the count.
  const CLineSyntax* Line(const char* function, int32_t line) const;
  const CFunctionCallSyntax* Call(const char* function, int32_t line) const;
  NameScope Scope() const;
  // The declaration of the line's called function, from the debug information; null without.
  IDebugFileFunction* Declaration(const char* function, int32_t line) const;
  template <class T, class Convert, class Default>
  int32_t GetArg(const char* function, int32_t line, int32_t argument, int type, T& out,
                 Convert convert, Default readDefault) const;

  int m_count = 1;
  CFuncFile m_file;
  IDebugFile* m_debug = nullptr;  // fetched at the first load in debug mode, then kept
};

/* Starts the outside editor on the source (a game path) at a line and column: the program named
 * by the main EX key "Ｅ＿EmEditorPath" with the arguments "/l", line, "/cl", column and the
 * source's host path, each one argument, no shell. Without the key nothing starts. */
void OpenSourceEditor(const std::string& path, int32_t line, int32_t column);

// Releases the previous engine, if any, and makes a new one; true.
bool CreateADVEngine();
// Releases the engine and clears the global.
void ReleaseADVEngine();
// The engine; null before the creation step and after the teardown.
CADVEngine* GetADVEngine();

}  // namespace advengine
