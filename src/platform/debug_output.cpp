// Debug output to the IDE channel, standard error and attached listeners.
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/ide_channel.h"
#include "platform/text_util.h"

namespace platform {

namespace {

struct HookEntry {
  int id;
  DebugOutputHook hook;
};

// Held during a whole output so texts keep their order and a listener is never called after its
// removal has returned; re-entrant so a listener may itself output or detach.
std::recursive_mutex g_lock;
std::vector<HookEntry> g_hooks;
int g_nextId = 1;
// Debug texts are written verbatim: the last one may have left standard error mid-line.
bool g_stderrMidLine = false;

bool IsAttached(int id) {
  for (const HookEntry& entry : g_hooks)
    if (entry.id == id) return true;
  return false;
}

// A snapshot, because a listener may attach or detach others while it runs.
void CallHooks(std::string_view text) {
  std::vector<HookEntry> hooks = g_hooks;
  for (const HookEntry& entry : hooks)
    if (IsAttached(entry.id)) entry.hook(text);
}

void WriteDebugOutput(std::string_view raw) {
  // Debug texts carry names and text from game files: no control byte of theirs reaches a
  // terminal, the IDE or a log as it is.
  std::string scratch;
  const std::string_view text = EscapeControlBytes(raw, scratch);
  std::lock_guard lock(g_lock);
  WriteIDEChannel(text);

  std::string utf8 = ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  if (!utf8.empty()) g_stderrMidLine = utf8.back() != '\n';
  CallHooks(text);
}

}  // namespace

int AddDebugOutputHook(DebugOutputHook hook) {
  std::lock_guard lock(g_lock);
  int id = g_nextId++;
  g_hooks.push_back({id, std::move(hook)});
  return id;
}

void RemoveDebugOutputHook(int id) {
  std::lock_guard lock(g_lock);
  std::erase_if(g_hooks, [id](const HookEntry& entry) { return entry.id == id; });
}

void WriteStderrLine(std::string_view utf8Line) {
  std::lock_guard lock(g_lock);
  if (g_stderrMidLine) std::fputc('\n', stderr);
  std::fwrite(utf8Line.data(), 1, utf8Line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  g_stderrMidLine = false;
}

void WriteDebugNotice(std::string_view utf8Line) {
  std::lock_guard lock(g_lock);
  WriteStderrLine(utf8Line);
  CallHooks(FromUtf8(std::string(utf8Line) + "\n"));
}

}  // namespace platform

void DebugOutput(const char* text) {
  if (text) platform::WriteDebugOutput(text);
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  DebugOutput(text.c_str());
}

void DebugPrintLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  DebugOutput(text.c_str());
  DebugOutput("\n");
}
