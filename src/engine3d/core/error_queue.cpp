// The process-wide 3-D error queue: formatting, the choice between showing and queueing, and the
// joined box of a flush.
#include "engine3d/core/error_queue.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_util.h"
#include "platform/thread.h"

namespace murlengine {

namespace {

struct ErrorQueue {
  thread::CCriticalSection section;
  std::vector<std::string> pending;  // guarded by section, oldest first
  // Written on the main thread only, read by every reporter.
  std::atomic<bool> immediate{true};
  std::atomic<std::thread::id> mainThread{};
};

ErrorQueue& Queue() {
  static ErrorQueue s_queue;
  return s_queue;
}

// The text of a report, at most kMaxErrorTextBytes long. A cut walks the text by characters
// from its start, since a byte in the lead range may as well be a second byte.
std::string FormatReport(const char* format, va_list args) {
  char buffer[kMaxErrorTextBytes + 1];
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written < 0) return {};
  if (size_t(written) <= kMaxErrorTextBytes) return std::string(buffer, size_t(written));
  size_t length = 0;
  while (length < kMaxErrorTextBytes) {
    const size_t step = IsLeadByte(buffer[length]) ? 2 : 1;
    if (length + step > kMaxErrorTextBytes) break;  // the second byte was cut off
    length += step;
  }
  return std::string(buffer, length);
}

// The text goes to the box as it is: it is never used as a format again.
void ShowErrorText(const std::string& text) {
  platform::ShowMessageBox(platform::MessageBoxKind::kError, platform::MessageBoxCaption(), text);
}

}  // namespace

bool ReportError(const char* format, ...) {
  if (!format) return false;
  va_list args;
  va_start(args, format);
  std::string text = FormatReport(format, args);
  va_end(args);
  ErrorQueue& queue = Queue();
  if (queue.immediate.load() && queue.mainThread.load() == std::this_thread::get_id()) {
    ShowErrorText(text);
    return false;
  }
  thread::CCriticalLock lock(queue.section);
  queue.pending.push_back(std::move(text));
  return false;
}

void FlushErrors() {
  ErrorQueue& queue = Queue();
  std::string joined;
  {
    thread::CCriticalLock lock(queue.section);
    if (queue.pending.empty()) return;
    for (const std::string& text : queue.pending) {
      joined += text;
      joined += '\n';
    }
    queue.pending.clear();
  }
  ShowErrorText(joined);
}

void SetErrorMainThread(std::thread::id id) { Queue().mainThread.store(id); }

void SetImmediateErrorDisplay(bool immediate) { Queue().immediate.store(immediate); }

}  // namespace murlengine
