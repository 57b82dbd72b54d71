// Debug output: the IDE channel, the system debugger output (standard error here) and any
// attached listeners such as the log viewer.
#pragma once

#include <functional>
#include <string_view>

// Formats printf-style (16 KB) and passes the text to DebugOutput.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the same way, passes the text to DebugOutput unchanged, then passes "\n".
void DebugPrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends a text (system code page) to, in this order: the IDE channel when one is attached,
// standard error (in UTF-8), and each attached listener. A missing target is skipped.
void DebugOutput(const char* text);

namespace platform {

// A listener of the debug output; receives each DebugOutput text in the system code page.
using DebugOutputHook = std::function<void(std::string_view text)>;

// Attaches a listener after those already attached; answers its id (never 0).
int AddDebugOutputHook(DebugOutputHook hook);
// Detaches a listener; unknown ids are ignored. Safe to call from inside a listener.
void RemoveDebugOutputHook(int id);

// Writes one line (UTF-8, without its newline) to standard error on a line of its own: a debug
// text that ended mid-line is ended first. Debug output and such lines keep their order.
void WriteStderrLine(std::string_view utf8Line);

// A line the runtime says about its own debug output (UTF-8, without its newline): on standard
// error as WriteStderrLine does, and to each listener in the system code page with a line feed.
// It never goes to the IDE channel, which may be what it is about.
void WriteDebugNotice(std::string_view utf8Line);

}  // namespace platform
