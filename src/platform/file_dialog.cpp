// The file-dialog layer and its headless answer.
#include "platform/file_dialog.h"

#include <atomic>
#include <utility>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/line_escape.h"

namespace platform {

namespace {

// Two slots of different rank: a service in g_service is used as it is, even in a headless run,
// while g_hostService counts only when the run is not headless.
std::atomic<FileDialogService*> g_service{nullptr};
std::atomic<FileDialogService*> g_hostService{nullptr};

// Chosen anew for each dialog, so a host service installed or removed later takes effect at the
// next one.
FileDialogService& BuiltIn() {
  static HeadlessFileDialogService s_headless;
  FileDialogService* host = g_hostService.load();
  if (!host || IsHeadless()) return s_headless;
  return *host;
}

}  // namespace

std::string HeadlessFileDialogLine(const FileDialogRequest& request) {
  std::string line = request.kind == FileDialogKind::kSave     ? "FileDialog[save] "
                     : request.kind == FileDialogKind::kFolder ? "FileDialog[folder] "
                                                               : "FileDialog[open] ";
  line += ToUtf8(request.title);
  line += ": ";
  line += ToUtf8(request.name);
  return EscapedLine(std::move(line));
}

bool HeadlessFileDialogService::Show(FileDialogRequest* request) {
  WriteStderrLine(HeadlessFileDialogLine(*request));
  return !request->name.empty();
}

// The exchange hands back the previous pointer, null included, so a caller can put it back
// afterwards.
FileDialogService* SetFileDialogService(FileDialogService* service) {
  return g_service.exchange(service);
}

void SetHostFileDialogService(FileDialogService* service) { g_hostService.store(service); }

bool ShowFileDialog(FileDialogRequest* request) {
  // Loaded once into a local, so that a concurrent change cannot turn it null between the test and
  // the call.
  FileDialogService* service = g_service.load();
  return (service ? *service : BuiltIn()).Show(request);
}

}  // namespace platform
