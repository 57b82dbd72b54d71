// The IDE channel: each debug-output text is handed to an attached IDE through a named shared
// memory object that exists only while the IDE is notified.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class IDEChannelMode {
  kRelease,  // not a debug run: the channel stays closed
  kDebug,
};

// The shared memory object's name: "/HalmxVMOutput-<user id>-<process id>", so runtimes started
// side by side never share it. Only this user's processes can open it (mode 0600); an object of
// that name owned by someone else is never written to.
std::string IDEChannelName();

// Start-up attaches the IDE window given on the command line (key H); nothing is attached for a
// zero window or outside debug mode. Detach ends the channel.
void AttachIDEChannel(uint64_t ideWindow, IDEChannelMode mode);
void DetachIDEChannel();
bool IsIDEChannelAttached();

// Creates the object with the text and its NUL ((length + 1) bytes), notifies the IDE, then
// removes the object. False when no IDE is attached or the object cannot be made.
bool WriteIDEChannel(std::string_view text);

// The notification takes the place of a window message to the IDE window. No other process is
// signalled; the hook (tests, or a future IDE bridge) runs while the object exists.
using IDEChannelNotifyHook = std::function<void(uint64_t ideWindow)>;
void SetIDEChannelNotifyHook(IDEChannelNotifyHook hook);
// How many texts were handed over since the process started.
uint64_t IDEChannelNotifyCount();

/* ===== Opening a source file in the IDE =====
 * The record is the source file's name as the debug information gives it (system code page)
 * followed by one zero byte, in a shared memory object private to this user and process
 * ("/HalmxOpenSourceFile-<user id>-<process id>", mode 0600, created new). The object exists only
 * while the IDE is notified; nothing here opens or runs the file. */

inline constexpr uint32_t kIDEOpenSourceMessage = 0x400 + 1;  // the IDE window's message

std::string IDEOpenSourceName();

// The notification: the IDE window, the message, the 1-based line (wParam), 0 (lParam) and the
// object's name; the IDE reads the record during the call.
using IDEOpenSourceHook = std::function<void(uint64_t ideWindow, uint32_t message, uint64_t wParam,
                                             int64_t lParam, const std::string& objectName)>;
void SetIDEOpenSourceHook(IDEOpenSourceHook hook);

// Hands the name and line over; false without a window, for an empty name, or when the object
// cannot be made.
bool HandOffSourceFile(uint64_t ideWindow, std::string_view name, int line);

// The name of a record: the bytes before the first zero byte, which must lie inside the record.
bool ParseOpenSourceRecord(const uint8_t* data, size_t size, std::string& name);
// Reads the record of a named object (the hook side); false when it is missing, empty, larger
// than 64 KiB or has no zero byte.
bool ReadOpenSourceRecord(const std::string& objectName, std::string& name);

}  // namespace platform
