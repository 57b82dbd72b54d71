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
#include "platform/line_escape.h"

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
// Whether the last debug text left the listeners mid-line: a notice of the runtime's own then
// starts a line of its own.
bool g_listenersMidLine = false;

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

// Standard error is unbuffered: each write reaches it whole and at once.
void WriteStderr(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }

/* The IDE and the listeners get the text as it was written, a text without a line feed going on
 * with the next one there, as a log viewer's tab joins them. Standard error also carries the
 * headless box and dialog lines, which must start lines of their own: there each text ends its
 * line. */
void WriteDebugOutput(std::string_view raw) {
  if (raw.empty()) return;
  // One conversion serves standard error and the escaping of every target.
  std::string scratch, utf8;
  const std::string_view text = EscapeControlBytes(raw, LineFeeds::kEndLines, scratch, &utf8);
  if (utf8.back() != '\n') utf8 += '\n';
  std::lock_guard lock(g_lock);
  WriteIDEChannel(text);
  WriteStderr(utf8);
  g_listenersMidLine = text.back() != '\n';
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
  std::string line = EscapedLine(std::string(utf8Line)) + '\n';
  std::lock_guard lock(g_lock);
  WriteStderr(line);
}

void WriteDebugNotice(std::string_view utf8Line) {
  std::string line = EscapedLine(std::string(utf8Line)) + '\n';
  std::lock_guard lock(g_lock);
  WriteStderr(line);
  std::string shown = FromUtf8(line);
  if (g_listenersMidLine) shown.insert(0, 1, '\n');
  g_listenersMidLine = false;
  CallHooks(shown);
}

}  // namespace platform

void DebugOutput(const char* text) {
  if (text) platform::WriteDebugOutput(text);
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(platform::LineFeeds::kInsideLine, format, args);
  va_end(args);
  platform::WriteDebugOutput(text);
}

void DebugPrintLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(platform::LineFeeds::kInsideLine, format, args);
  va_end(args);
  text += '\n';
  platform::WriteDebugOutput(text);
}
