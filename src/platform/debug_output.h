// Debug output: the IDE channel, the system debugger output (standard error here) and any
// attached listeners such as the log viewer. It is the one sink of the lines the runtime writes
// there: whatever a caller passes, no control of a game's or a script's text reaches a target.
#pragma once

#include <functional>
#include <string_view>

/* Formats printf-style, whole (FormatText), and passes the text to DebugOutput. The format is the
 * runtime's own; a %s argument is a name or text from a game or a script, whose line feeds are
 * written as \n (but a trailing run of them when only line feeds follow in the format), so that a
 * name never starts a line. */
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the same way and passes the text with a line feed after it.
void DebugPrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Sends a text (system code page) to, in this order: the IDE channel when one is attached,
 * standard error (in UTF-8), and each attached listener; a missing target is skipped, an empty
 * text sends nothing. The text's line feeds end its lines; on standard error a line feed is added
 * when it has none at its end, while the IDE and the listeners get it as it is, so that the next
 * text goes on with its line there. Every other control (but the tab) is written as \xNN, a C1
 * control character as \u00NN, a line or paragraph separator or bidi control as \u2028 etc.
 * (EscapeControlBytes). */
void DebugOutput(const char* text);

namespace platform {

// A listener of the debug output; receives each DebugOutput text in the system code page, as
// escaped, with the line feeds it was written with.
using DebugOutputHook = std::function<void(std::string_view text)>;

// Attaches a listener after those already attached; answers its id (never 0).
int AddDebugOutputHook(DebugOutputHook hook);
// Detaches a listener; unknown ids are ignored. Safe to call from inside a listener.
void RemoveDebugOutputHook(int id);

// Writes one line (UTF-8, without its line feed) to standard error, its controls and line feeds
// escaped (EscapeUtf8Line, kInsideLine), then a line feed. Debug output and such lines keep their
// order. Every other line the runtime writes on standard error (boxes, dialogs, what is opened)
// goes through here.
void WriteStderrLine(std::string_view utf8Line);

// A line the runtime says about its own debug output (UTF-8, without its line feed): on standard
// error as WriteStderrLine writes it, and so to each listener in the system code page, on a line
// of its own (after a line feed when the last debug text left the listeners mid-line).
// It never goes to the IDE channel, which may be what it is about.
void WriteDebugNotice(std::string_view utf8Line);

}  // namespace platform
