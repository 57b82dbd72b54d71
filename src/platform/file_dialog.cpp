// The file-dialog layer and its headless answer.
#include "platform/file_dialog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/codepage.h"
#include "platform/headless.h"

namespace platform {

namespace {

std::atomic<FileDialogService*> g_service{nullptr};
std::atomic<FileDialogService*> g_hostService{nullptr};
std::mutex g_lineLock;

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
  // One line a dialog: a line break in a text is written as the two characters \n.
  std::string out;
  for (char c : line) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

bool HeadlessFileDialogService::Show(FileDialogRequest* request) {
  std::string line = HeadlessFileDialogLine(*request) + "\n";
  {
    std::lock_guard lock(g_lineLock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  return !request->name.empty();
}

FileDialogService* SetFileDialogService(FileDialogService* service) {
  return g_service.exchange(service);
}

void SetHostFileDialogService(FileDialogService* service) { g_hostService.store(service); }

bool ShowFileDialog(FileDialogRequest* request) {
  FileDialogService* service = g_service.load();
  return (service ? *service : BuiltIn()).Show(request);
}

}  // namespace platform
