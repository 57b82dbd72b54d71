// The IDE channel: debug-output texts and source positions handed to a development environment
// in another process of the same user, each through a named shared memory object that exists
// only while the IDE handles the message naming it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/* ===== The protocol =====
 * The IDE's number (command-line key H, hexadecimal) names a Unix-domain stream socket the IDE
 * listens on: "$XDG_RUNTIME_DIR/omrelrun/ide-<number in lower-case hex, no leading zeros>" (the
 * folder also holds the runtime's lock files; the runtime makes it 0700). The folder must be the
 * user's own and writable by nobody else, the socket the user's own, and the listening process
 * must run as the same user; otherwise nothing is sent, and the first such refusal of a run is
 * said on standard error and to the debug-output listeners, with its reason.
 *
 * Each message is one connection: the runtime connects, writes one request record, waits for the
 * 8-byte answer (an int64, its value unused), then closes the connection and removes the object.
 * The object ("/HalmxVMOutput-<uid>-<pid>-<16 random hex digits>" or
 * "/HalmxOpenSourceFile-<uid>-<pid>-<...>", made new with mode 0600; a name someone has taken is
 * passed over for another) holds the text and its NUL. Objects that killed runs of the user left
 * behind are removed when a debug run attaches. The whole exchange is bounded by the wait bound:
 * a send that runs out of it has failed, and sends are then held back (failing at once) for the
 * hold time, so a hung IDE costs one bound, not one per line. Numbers are in the machine's own
 * byte order. */

inline constexpr uint32_t kIDEOutputMessage = 0x400;          // the debug-output text
inline constexpr uint32_t kIDEOpenSourceMessage = 0x400 + 1;  // a source file and its line
inline constexpr size_t kIDEMappingNameSize = 104;

struct IDERequestRecord {
  uint32_t message;
  uint32_t reserved;                  // 0
  int64_t wParam;                     // 0 for a text; the 1-based line for a source file
  int64_t lParam;                     // 0
  char mapping[kIDEMappingNameSize];  // the object's name for shm_open, NUL-terminated
};
static_assert(sizeof(IDERequestRecord) == 128);

inline constexpr std::chrono::milliseconds kIDEWaitBound{5000};
inline constexpr std::chrono::milliseconds kIDEHoldTime{30000};

enum class IDESendResult {
  kAnswered,
  kNoIDE,            // no IDE number given, or not a debug run
  kNoRuntimeFolder,  // XDG_RUNTIME_DIR is not set to an absolute path
  kNotPrivate,       // the folder, the socket or the listener is not the user's alone
  kNoReceiver,       // nothing listens under that number
  kNoAnswer,         // the IDE did not answer within the wait bound
  kClosed,           // the IDE closed the connection without answering
  kHeldBack,         // an earlier send ran out of the bound a short while ago
  kNoMapping,        // the shared memory object could not be made
};

// Why a send failed, for the debugger's status bar (UTF-8).
const char* IDESendResultText(IDESendResult result);

// The socket path of an IDE number; empty without a usable XDG_RUNTIME_DIR.
std::string IDESocketPath(uint64_t ideNumber);

enum class IDEChannelMode {
  kRelease,  // not a debug run: the channel stays closed
  kDebug,
};

// Start-up attaches the IDE given on the command line (key H); nothing is attached for a zero
// number or outside debug mode. A debug attach also removes the objects of killed runs. Detach
// ends the channel.
void AttachIDEChannel(uint64_t ideNumber, IDEChannelMode mode);
void DetachIDEChannel();
bool IsIDEChannelAttached();

// Sends a debug-output text (message kIDEOutputMessage, wParam 0) to the attached IDE.
IDESendResult WriteIDEChannel(std::string_view text);

// Sends a source file's name (system code page) and its 1-based line (message
// kIDEOpenSourceMessage) to the IDE of that number; an empty name is never sent (kNoMapping).
IDESendResult HandOffSourceFile(uint64_t ideNumber, std::string_view name, int line);

// Tests choose the random part of the objects' names; null restores the system's randomness.
void SetIDEObjectNameSource(uint64_t (*source)());

// Tests shorten the wait bound and the hold time; a zero duration restores the default.
void SetIDEChannelTimes(std::chrono::milliseconds waitBound, std::chrono::milliseconds holdTime);

// The name of a record: the bytes before the first zero byte, which must lie inside the record.
bool ParseOpenSourceRecord(const uint8_t* data, size_t size, std::string& name);

}  // namespace platform
