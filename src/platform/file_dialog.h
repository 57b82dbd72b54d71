// The open and save file dialogs behind every file choice of the runtime (the FileDialog library,
// screenshots, the tools): the host's file browser when a person is there; headless runs answer
// at once with the proposed name and write one line to standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// kFolder chooses a folder: only folders are listed, and the answer is a folder.
enum class FileDialogKind { kOpen, kSave, kFolder };

// One filter: its description and its patterns ("*.bmp;*.jpg"), system code page.
struct FileDialogFilter {
  std::string description;
  std::string patterns;
};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string title;  // system code page
  std::string name;   // the proposed name (a game path); the answer on OK
  std::vector<FileDialogFilter> filters;
  int filterIndex = 1;      // 1-based, as the caller chose it; the answer's on OK
  Window* owner = nullptr;  // the window the dialog belongs to; the main window when null
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // True (OK) with the chosen name in request->name; false when cancelled.
  virtual bool Show(FileDialogRequest* request) = 0;
};

// "FileDialog[open|save|folder] <title>: <name>" in UTF-8, without its line end; line feeds and
// other controls of the title and the name escaped as on every line (EscapeUtf8Line).
std::string HeadlessFileDialogLine(const FileDialogRequest& request);

// Writes the line to standard error and answers OK with the proposed name, or cancels when it is
// empty.
class HeadlessFileDialogService : public FileDialogService {
 public:
  bool Show(FileDialogRequest* request) override;
};

// Installs a service (not owned) and returns the one it replaces; null goes back to the built-in
// choice: headless when IsHeadless() or no host service is installed, the host's otherwise.
FileDialogService* SetFileDialogService(FileDialogService* service);
// The host's file browser (not owned; null removes it), installed with the host services.
void SetHostFileDialogService(FileDialogService* service);
bool ShowFileDialog(FileDialogRequest* request);

}  // namespace platform
