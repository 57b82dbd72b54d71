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

}  // namespace platform
