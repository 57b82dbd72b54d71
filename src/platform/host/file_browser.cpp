// The ImGui file browser.
#include "platform/host/file_browser.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/imgui_window.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Shows a list of folders and files in an ImGui tool window and writes the accepted path back into
// the caller's request. Show collects the texts for the font, then runs the window, which calls
// Browser::Frame until it answers something other than -1: kOk or kCancel. Each frame takes the
// queued messages first, then draws, and only after rendering changes folder or reads the
// directory again. The request is written only on acceptance, so a cancelled dialog leaves it as
// it was. Names are held in UTF-8 and turned into the system code page for message boxes.
constexpr int kOk = 1;
constexpr int kCancel = 0;

// Folds ASCII letters only, so the bytes of a multi-byte UTF-8 character pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Matches the whole name against one pattern, byte by byte. "*.txt" takes "a.TXT": the star first
// tries to cover nothing, then "a", after which ".txt" fits the rest with case folded. "*.tx"
// refuses "a.txt" because a "t" is left over.
bool Match(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      // Tries the rest of the pattern at each remaining position, the end of the name included, so
      // a star can also stand for nothing.
      for (const char* rest = name;; ++rest) {
        if (Match(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name || (*pattern != '?' && Lower(*pattern) != Lower(*name))) return false;
  }
  return *name == 0;
}

struct Entry {
  std::string name;  // UTF-8
  bool folder;
};

class Browser {
 public:
  Browser(FileDialogRequest& request, ImGuiWindowContext& context)
      : m_request(request), m_context(context) {
    // An existing folder opens with no name filled in; any other path opens its parent with the
    // last part as the name. An empty request, or a path without a parent, starts in the current
    // directory.
    fs::path start = request.name.empty() ? fs::path() : fs::path(ResolvePath(request.name));
    std::error_code error;
    if (!start.empty() && fs::is_directory(start, error)) {
      m_folder = start;
    } else {
      m_folder = start.has_parent_path() ? start.parent_path() : fs::current_path(error);
      m_name = start.filename().string();
    }
    // The filter index counts from 1. With three filters, 0 becomes 1 and 7 becomes 3; without
    // filters it stays at 1 and is not used to index the list.
    m_filter = std::clamp(request.filterIndex, 1, std::max<int>(1, int(request.filters.size())));
    if (FolderMode()) m_status = "初期化しました";
    List();
  }

  bool FolderMode() const { return m_request.kind == FileDialogKind::kFolder; }

  int Frame(Window& window) {
    int end = TakeInput(window);
    ImGuiIO& io = ImGui::GetIO();
    int32_t width = 0, height = 0;
    window.GetClientSize(&width, &height);
    io.DisplaySize = ImVec2(float(width), float(height));
    // ImGui's clock moves by a sixtieth of a second per drawn frame, whatever the real time, so
    // double clicks are timed in frames.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##browser", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted(m_folder.string().c_str());
    std::string chosen;
    // Keeps 110 pixels of the height for the rows around the list: a client area 400 high gives a
    // list of 290.
    if (ImGui::BeginListBox("##files", ImVec2(-1, io.DisplaySize.y - 110))) {
      for (const Entry& entry : m_entries) {
        std::string label = entry.folder ? entry.name + "/" : entry.name;
        if (ImGui::Selectable(label.c_str(), !entry.folder && entry.name == m_name,
                              ImGuiSelectableFlags_AllowDoubleClick)) {
          if (entry.folder) {
            // Only remembered here, because the loop is still walking the entries; the folder is
            // entered after the frame is rendered.
            chosen = entry.name;
          } else {
            m_name = entry.name;
            // The first click has already put the name in the field, so the second accepts that
            // same file.
            if (ImGui::IsMouseDoubleClicked(0)) end = Accept();
          }
        }
      }
      ImGui::EndListBox();
    }
    char buffer[1024] = {};
    // copy adds no terminator; the zeroed buffer and the byte held back supply it.
    m_name.copy(buffer, sizeof(buffer) - 1);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputText("##name", buffer, sizeof(buffer))) m_name = buffer;
    if (!m_request.filters.empty()) {
      const FileDialogFilter& current = m_request.filters[size_t(m_filter - 1)];
      if (ImGui::BeginCombo("##filter", ToUtf8(current.description).c_str())) {
        for (size_t i = 0; i < m_request.filters.size(); ++i)
          if (ImGui::Selectable(ToUtf8(m_request.filters[i].description).c_str(),
                                int(i) + 1 == m_filter))
            m_filter = int(i) + 1, m_relist = true;
        ImGui::EndCombo();
      }
    }
    if (FolderMode()) ImGui::TextUnformatted(m_status.c_str());
    // The button comes first in the test so that it is drawn in every frame. An answer already
    // reached is kept, so Accept does not run again and repeat its overwrite question.
    if (ImGui::Button("OK", ImVec2(80, 0)) && end < 0) end = Accept();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0)) && end < 0) end = kCancel;
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (!chosen.empty()) Enter(chosen);
    // Waits until the frame is rendered, since List replaces the entries being drawn and may
    // rebuild the font atlas that the draw data uses.
    if (m_relist) List();
    return end;
  }

 private:
  int TakeInput(Window& window) {
    ImGuiIO& io = ImGui::GetIO();
    WindowMessage m;
    while (window.PeekMessage(&m)) {
      const MouseInput mouse = FeedImGuiMouse(m, io);
      // Ends this frame's input at a button message and leaves later ones queued, so ImGui sees
      // the button's state before the next change.
      if (mouse == MouseInput::kButton) return -1;
      if (mouse == MouseInput::kTaken) continue;
      switch (m.message) {
        case WM_CHAR:
          // Typed characters go straight into the name, whether or not the text field has the
          // focus; only printable ASCII is taken.
          if (m.wParam >= 0x20 && m.wParam < 0x7F) m_name.push_back(char(m.wParam));
          if (m.wParam == 0x08 && !m_name.empty()) m_name.pop_back();
          break;
        case WM_KEYDOWN:
          if (m.wParam == uint64_t(VK_ESCAPE)) return kCancel;
          if (m.wParam == uint64_t(VK_RETURN)) return Accept();
          break;
        case WM_CLOSE:
          return kCancel;
        default:
          break;
      }
    }
    return -1;
  }

  // Changes the folder but leaves reading it to the end of Frame.
  void Enter(const std::string& folder) {
    m_folder = folder == ".." ? m_folder.parent_path() : m_folder / folder;
    m_relist = true;
    if (FolderMode()) m_status = "選択が変更されました";
  }

  void List() {
    m_relist = false;
    m_entries.clear();
    if (m_folder.has_parent_path() && m_folder != m_folder.root_path())
      m_entries.push_back({"..", true});
    // A folder that cannot be opened sets the error instead of throwing, and the list then holds
    // at most "..".
    std::error_code error;
    std::vector<Entry> files;
    for (const fs::directory_entry& e : fs::directory_iterator(m_folder, error)) {
      std::string name = e.path().filename().string();
      std::error_code kind;
      if (e.is_directory(kind)) {
        m_entries.push_back({name, true});
      } else if (FolderMode()) {
        continue;  // only folders can be chosen
      } else if (m_request.filters.empty() ||
                 MatchesFilter(name, m_request.filters[size_t(m_filter - 1)].patterns)) {
        files.push_back({name, false});
      }
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    // Keeps ".." on top by sorting from the entry after it. Order is by bytes, so "B" comes before
    // "a"; files follow all the folders.
    std::sort(m_entries.begin() + (m_entries.empty() || m_entries[0].name != ".." ? 0 : 1),
              m_entries.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    // The atlas grows with the names now shown.
    std::vector<std::string> texts{m_folder.string(), m_name, m_status};
    for (const Entry& e : m_entries) texts.push_back(e.name);
    if (m_context.AddTexts(texts)) m_context.RebuildFonts();
  }

  // Answers kOk, or -1 to keep the dialog open: for an empty name, a folder (which is entered
  // instead) or a refused overwrite. A typed absolute path replaces the shown folder, as the path
  // operator does.
  int Accept() {
    if (FolderMode()) return AcceptFolder();
    if (m_name.empty()) return -1;
    fs::path path = m_folder / m_name;
    std::error_code error;
    if (fs::is_directory(path, error)) {
      Enter(m_name);
      m_name.clear();
      return -1;
    }
    if (m_request.kind == FileDialogKind::kSave && fs::exists(path, error)) {
      std::string text =
          FromUtf8(path.filename().string()) + Sys(" は既に存在します。\n上書きしますか？");
      if (ShowMessageBox(MessageBoxKind::kYesNo, m_request.title, text) != IDYES) return -1;
    }
    m_request.name = HostToGamePath(path.string());
    m_request.filterIndex = m_filter;
    return kOk;
  }

  // The folder shown, or the one typed into it when that exists.
  int AcceptFolder() {
    fs::path path = m_name.empty() ? m_folder : m_folder / m_name;
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      // This text appears without a new listing, which is why Show adds it to the font beforehand.
      m_status = "不正な入力です";
      return -1;
    }
    m_request.name = HostToGamePath(path.string());
    return kOk;
  }

  FileDialogRequest& m_request;
  ImGuiWindowContext& m_context;
  std::string m_status;  // UTF-8, folder mode only
  fs::path m_folder;
  std::string m_name;  // UTF-8
  // Counts from 1, within the request's filters when there are any.
  int m_filter = 1;
  bool m_relist = false;
  std::vector<Entry> m_entries;
};

// A dialog asked for without a title has the platform's own for its kind, as its window's title.
std::string WindowTitle(const FileDialogRequest& request) {
  if (!request.title.empty()) return request.title;
  switch (request.kind) {
    case FileDialogKind::kSave:
      return Sys("名前を付けて保存");
    case FileDialogKind::kFolder:
      return Sys("フォルダーの参照");
    default:
      return Sys("開く");
  }
}

class SDLFileDialogService : public FileDialogService {
 public:
  bool Show(FileDialogRequest* request) override {
    ImGuiWindowContext context(Sys("MS UI Gothic"), 9);
    const std::string title = WindowTitle(*request);
    context.AddTexts({ToUtf8(title), "OK", "Cancel", "初期化しました", "選択が変更されました",
                      "不正な入力です"});
    for (const FileDialogFilter& filter : request->filters)
      context.AddTexts({ToUtf8(filter.description)});
    Browser browser(*request, context);
    // List rebuilds the atlas only when its own texts call for it, so this call makes sure that
    // the title and filter texts are built in too.
    context.RebuildFonts();
    int end = RunImGuiToolWindow(
        title, 560, 400, context, request->owner ? request->owner : MessageBoxOwner(),
        [&](Window& window) { return browser.Frame(window); },
        [](Window& window) { CallDialogFrameHook(window, {}); });
    if (end < 0) return HeadlessFileDialogService().Show(request);  // no window: answer anyway
    return end == kOk;
  }
};

}  // namespace

// True when one of the patterns between semicolons fits; empty ones are skipped. For "*.txt;*.log"
// the pieces start at 0 and 6, and the next start, 12, is past the length of 11 and ends the loop.
bool MatchesFilter(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    if (!pattern.empty() && Match(pattern.c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

std::unique_ptr<FileDialogService> CreateSDLFileDialogService() {
  return std::make_unique<SDLFileDialogService>();
}

}  // namespace platform
