// ImGui tool windows: the context with its atlas, and the modal loop.
#include "platform/host/imgui_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

static_assert(platform::kAtlasBuilderFlags == ImGuiFreeTypeBuilderFlags_NoHinting);

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/dialog_window.h"
#include "platform/host/font_lookup.h"
#include "platform/host/gpu_device.h"
#include "platform/host/sdl_event_poll.h"
#include "platform/host/termination.h"
#include "platform/host/tool_frame.h"
#include "platform/host/tool_window.h"
#include "platform/host/window_owner.h"

namespace platform {

namespace {

// UTF-8 to code points; a broken sequence is skipped byte by byte.
void AddCodepoints(const std::string& text, std::set<unsigned>* out, bool* added) {
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    unsigned c = 0;
    int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c != 0 && c < 0x10000 && out->insert(c).second) *added = true;
  }
}

// The dialog windows running, innermost last: a dialog opened while another runs (a question of
// a file dialog) is modal over that one.
std::vector<Window*>& RunningWindows() {
  static std::vector<Window*> s_running;
  return s_running;
}

// The top-level window a new dialog belongs to: the innermost running dialog, else the owner's
// top window (a pane's tool window), else null (the main window).
Window* TransientOwner(Window* owner) {
  if (!RunningWindows().empty()) return RunningWindows().back();
  if (ToolFrame* frame = ToolFrame::Of(owner)) return &frame->Top();
  return owner;
}

// While the dialog runs, the rest of the process answers nothing: a person who activates another
// of its windows (the dialog's owner, clicked) gets the dialog brought up, once per activation.
class ModalFocus {
 public:
  explicit ModalFocus(Window& dialog) : m_dialog(dialog) {}
  void Check() {
    const bool elsewhere = m_dialog.ProcessHasFocus() && !m_dialog.HasFocus();
    if (elsewhere && !m_elsewhere) m_dialog.Meet(focus::Moment::kAside);
    m_elsewhere = elsewhere;
  }

 private:
  Window& m_dialog;
  bool m_elsewhere = false;
};

/* A window manager that minimises a dialog may take the windows it belongs to with it (openbox
 * iconifies a dialog's whole tree of owners, and offers the button whatever the dialog asks).
 * The windows of the process on the screen as the dialog opens come back with the dialog, while
 * it runs and as it ends, so that nothing is left minimised once it is answered. */
class TakenWindows {
 public:
  TakenWindows() {
    uint32_t ids[kMost];
    const size_t count = RegisteredSDLWindowIds(ids, kMost);
    for (size_t i = 0; i < count; ++i)
      if (Viewable(ids[i]) == 1) m_ids[m_count++] = ids[i];
  }
  // The dialog was minimised: from now on the others are brought back whenever they are away.
  void DialogMinimised() { m_taken = true; }
  void BringBack() {
    if (!m_taken) return;
    bool away = false;
    for (size_t i = 0; i < m_count; ++i)
      if (Viewable(m_ids[i]) == 0) {
        away = true;
        if (SDL_Window* window = SDL_GetWindowFromID(m_ids[i]))
          X11Request(window, "a restore", [window] { SDL_RestoreWindow(window); });
      }
    m_taken = away;
  }

 private:
  static constexpr size_t kMost = 32;
  // 1 viewable, 0 not (minimised or hidden), -1 gone or no X11 window.
  static int Viewable(uint32_t id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    bool viewable = false;
    int x = 0, y = 0;
    if (!sdl || !X11ViewablePlace(sdl, &viewable, &x, &y)) return -1;
    return viewable ? 1 : 0;
  }
  uint32_t m_ids[kMost] = {};
  size_t m_count = 0;
  bool m_taken = false;
};

/* Who had the keyboard as the dialog opened, and where it goes when the dialog has gone (as the
 * focus rules say): the process's window that had it; else the dialog's owner (or the main
 * window), as without a window manager nobody else gives it back and the process is left deaf to
 * keys; or another program's window, which gets it back only if the dialog took it. */
class KeyboardBack {
 public:
  explicit KeyboardBack(Window* transientOwner) {
    if (SDL_Window* focused = SDL_GetKeyboardFocus()) {
      m_back = SDL_GetWindowID(focused);
      s_givenBack = 0;
      return;
    }
    auto* owner =
        transientOwner ? static_cast<SDL_Window*>(transientOwner->NativeHandle()) : nullptr;
    m_back = owner ? SDL_GetWindowID(owner) : MainSDLWindowId();
    uint32_t ids[kMost];
    std::vector<SDL_Window*> ours;
    for (size_t i = 0, n = RegisteredSDLWindowIds(ids, kMost); i < n; ++i)
      if (SDL_Window* window = SDL_GetWindowFromID(ids[i])) ours.push_back(window);
    const X11KeyboardHolder holder = X11KeyboardHolderOf(ours);
    if (holder.kind == X11KeyboardHolder::Kind::kOurs) {
      /* SDL has not heard yet where the keyboard is (it hears of it as it pumps): a box that
       * opens right after another has gone finds it nowhere. The window that box gave it back
       * to holds it while the server has it in the process (a window manager may be handing it
       * round still); else the window of the process the server has it on. */
      SDL_Window* back = SDL_GetWindowFromID(s_givenBack);
      if (!back) back = holder.ours;
      if (back) {
        m_holder = focus::Holder::kProcess;
        m_back = SDL_GetWindowID(back);
        return;
      }
    }
    s_givenBack = 0;
    if (holder.kind == X11KeyboardHolder::Kind::kOther) {
      m_holder = focus::Holder::kOther;
      m_other = holder.window;
    } else {
      m_holder = focus::Holder::kNobody;
    }
  }
  focus::Holder Holder() const { return m_holder; }
  // While the dialog is up: a window of the process other than the dialog with the keyboard was
  // given it by the person (a click), whose choice the keyboard follows once the dialog has gone.
  void NoteChoice(Window& dialog) {
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (!focused || focused == dialog.NativeHandle()) return;
    m_holder = focus::Holder::kProcess;
    m_back = SDL_GetWindowID(focused);
  }
  // Before the dialog's window goes: whether the process has the keyboard (the dialog took it).
  void NoteTaken() { m_taken = SDL_GetKeyboardFocus() != nullptr; }
  void GiveBack(SDL_Window* any) {
    const focus::Decision decision =
        focus::Decide(focus::Moment::kClose, focus::Kind::kBox, ManagerOf(any), m_holder);
    switch (decision.keys) {
      case focus::Keys::kBack:
      case focus::Keys::kToOwner:
        if (SDL_Window* back = SDL_GetWindowFromID(m_back)) {
          if (decision.stack == focus::Stack::kActivate) X11ActivateAsChosen(back);
          TakeKeyboard(back);
          s_givenBack = m_back;
          if (decision.stack == focus::Stack::kActivate) KeepGivenBack(back);
        }
        break;
      case focus::Keys::kBackIfTaken:
        if (m_taken) X11GiveKeyboardTo(any, m_other);
        break;
      default:
        break;
    }
  }

 private:
  static constexpr size_t kMost = 32;
  /* A window manager may hand the keyboard on as the box goes, after the runtime has asked for
   * it (fluxbox to the box's owner): once the manager has handled all that, the keyboard is asked
   * back once more when it went to another window of the process. */
  static void KeepGivenBack(SDL_Window* back) {
    X11WaitForManager(back);
    uint32_t ids[kMost];
    std::vector<SDL_Window*> ours;
    for (size_t i = 0, n = RegisteredSDLWindowIds(ids, kMost); i < n; ++i)
      if (SDL_Window* window = SDL_GetWindowFromID(ids[i])) ours.push_back(window);
    const X11KeyboardHolder holder = X11KeyboardHolderOf(ours);
    if (holder.kind != X11KeyboardHolder::Kind::kOurs || !holder.ours || holder.ours == back)
      return;
    X11ActivateAsChosen(back);
    TakeKeyboard(back);
  }
  // The window the last box gave the keyboard back to, until a box finds where SDL has it.
  static inline uint32_t s_givenBack = 0;
  focus::Holder m_holder = focus::Holder::kProcess;
  uint32_t m_back = 0;   // the SDL window of the process that gets it back
  uint64_t m_other = 0;  // another program's X window that had it
  bool m_taken = false;
};

}  // namespace

bool ModalDialogRunning() { return !RunningWindows().empty(); }

bool DialogsAbove(Window* window) {
  const std::vector<Window*>& running = RunningWindows();
  auto at = std::find(running.begin(), running.end(), window);
  return at == running.end() ? !running.empty() : at + 1 != running.end();
}

void RaiseUnderDialogs(Window* raised) {
  const std::vector<Window*>& running = RunningWindows();
  auto from = std::find(running.begin(), running.end(), raised);
  from = from == running.end() ? running.begin() : from + 1;
  if (from == running.end()) return;
  constexpr size_t kMost = 16;
  SDL_Window* order[kMost];
  size_t count = 0;
  order[count++] = static_cast<SDL_Window*>(raised->NativeHandle());
  for (auto it = from; it != running.end() && count < kMost; ++it)
    order[count++] = static_cast<SDL_Window*>((*it)->NativeHandle());
  if (!X11RaiseInOrder(order, count))
    for (size_t i = 0; i < count; ++i)
      if (order[i]) SDL_RaiseWindow(order[i]);
}

ImGuiWindowContext::ImGuiWindowContext(std::string faceName, int points, FontLoad load)
    : m_face(std::move(faceName)) {
  m_previous = ImGui::GetCurrentContext();
  m_context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  m_pixels = float(points) * 96.0f / 72.0f;
  for (unsigned c = 0x20; c < 0x7F; ++c) m_codepoints.insert(c);
  if (load == FontLoad::kNow) RebuildFonts();
}

ImGuiWindowContext::~ImGuiWindowContext() {
  TakeBackFontData();
  ImGui::DestroyContext(m_context);
  ImGui::SetCurrentContext(m_previous);
}

bool ImGuiWindowContext::AddTexts(const std::vector<std::string>& utf8Texts) {
  bool added = false;
  for (const std::string& text : utf8Texts) AddCodepoints(text, &m_codepoints, &added);
  return added;
}

const FontFace& ImGuiWindowContext::MainFace() const {
  static const FontFace s_none;
  return m_faces && m_font ? m_faces->MainFace() : s_none;
}

bool ImGuiWindowContext::DrawsGlyph(unsigned codepoint) const {
  const ImFontGlyph* glyph = m_font ? m_font->FindGlyphNoFallback(ImWchar(codepoint)) : nullptr;
  return glyph && glyph->Visible && glyph->X1 > glyph->X0;
}

float ImGuiWindowContext::AdvanceOf(unsigned codepoint) const {
  const ImFontGlyph* glyph = m_font ? m_font->FindGlyphNoFallback(ImWchar(codepoint)) : nullptr;
  return glyph ? glyph->AdvanceX : 0.0f;
}

void ImGuiWindowContext::TakeBackFontData() {
  // The atlas is handed each face's bytes as its own, so that it makes no copy; they are taken
  // back before the atlas frees its fonts (Clear, the context's end). The built-in font's data is
  // the atlas's.
  for (ImFontConfig& config : m_context->IO.Fonts->ConfigData)
    if (config.FontDataOwnedByAtlas && !config.Name[0]) config.FontDataOwnedByAtlas = false;
}

bool ImGuiWindowContext::BuildFrom(const std::vector<AtlasFaces::Source>& sources) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  TakeBackFontData();
  atlas.Clear();
  // Read by Build: the atlas keeps pointers into them.
  std::vector<ImVector<ImWchar>> ranges(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    ImFontGlyphRangesBuilder builder;
    for (unsigned c : sources[i].codepoints) builder.AddChar(ImWchar(c));
    builder.BuildRanges(&ranges[i]);
    ImFontConfig config;
    config.MergeMode = i > 0;
    config.FontDataOwnedByAtlas = true;  // taken back before the atlas frees it
    config.FontNo = sources[i].index;
    ImFont* font =
        atlas.AddFontFromMemoryTTF(const_cast<void*>(sources[i].data), int(sources[i].size),
                                   m_pixels, &config, ranges[i].Data);
    if (i == 0) m_font = font;
  }
  return atlas.Build();  // copies the glyphs: the ranges may go now
}

void ImGuiWindowContext::RebuildFonts() {
  // Every face is read through FreeType, the checked reader the runtime's own text uses; the
  // faces are read once before the atlas gets them (AtlasFaces), so that none fails inside it.
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  io.Fonts->FontBuilderFlags = kAtlasBuilderFlags;
  if (!m_faces) m_faces = std::make_unique<AtlasFaces>(m_face, m_pixels);
  // A face whose build fails all the same is passed over for the next; at last the built-in font
  // stands in.
  constexpr int kMostBuilds = 4;
  bool built = false;
  m_font = nullptr;
  for (int build = 0; build < kMostBuilds && !built; ++build) {
    const std::vector<AtlasFaces::Source> sources = m_faces->Sources(m_codepoints);
    if (sources.empty()) break;
    built = BuildFrom(sources);
    if (!built) m_faces->PassOverMain();
  }
  if (!built) {
    TakeBackFontData();
    io.Fonts->Clear();
    m_font = io.Fonts->AddFontDefault();
    io.Fonts->Build();
  }
  const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  float mean = m_font->CalcTextSizeA(m_font->FontSize, 1e9f, 0, sample).x / 52.0f;
  m_unitX = mean / 4.0f;
  m_unitY = m_font->FontSize / 8.0f;
  if (io.BackendRendererUserData) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
}

int ImGuiWindowContext::X(int units) const { return int(float(units) * m_unitX + 0.5f); }
int ImGuiWindowContext::Y(int units) const { return int(float(units) * m_unitY + 0.5f); }

int RunImGuiToolWindow(const std::string& sysTitle, int width, int height,
                       ImGuiWindowContext& context, Window* owner, const ImGuiFrame& frame,
                       const std::function<void(Window&)>& afterFrame, const WindowParams* shape) {
  (void)context;  // current since its construction
  // The owner's GL context is current again when the window has gone.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  int end = -1;
  {
    std::unique_ptr<ToolWindowService> tools = CreateSDLToolWindowService();
    std::unique_ptr<Window> window = tools->CreateToolWindow();
    WindowParams params;
    params.title = sysTitle;
    params.clientWidth = width;
    params.clientHeight = height;
    params.resizing = WindowResizing::kFixed;
    params.owner = TransientOwner(owner);
    params.dialog = true;
    KeyboardBack keyboard(params.owner);
    params.keyboardHolder = keyboard.Holder();
    if (shape) {
      params.placed = shape->placed;
      params.x = shape->x;
      params.y = shape->y;
      params.borderless = shape->borderless;
    }
    std::unique_ptr<GpuDevice> gpu = CreateOpenGLDevice();
    bool made = window->Create(params) && gpu->Attach(*window);
    if (!made || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
      DebugPrintLine("%s", "tool window: cannot be made");
      gpu->Detach();
      if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
      return -1;
    }
    TakenWindows taken;
    // The owner paints once before the dialog shows: its last frame may show the menu whose item
    // opened the dialog still open, or nothing yet (a box at start-up). A termination request
    // it meets stays queued for the loop below.
    if (owner) {
      owner->PostMessage({WM_PAINT, 0, 0});
      ServeDialogOwner(owner);
    }
    window->Show(WindowVisibility::kShown);
    RunningWindows().push_back(window.get());
    ModalFocus focus(*window);
    bool closing = false;
    while (end < 0) {
      gpu->MakeCurrent();
      end = frame(*window);
      gpu->Swap();
      if (afterFrame) afterFrame(*window);
      // A termination request closes the window as its own close does, told apart by the mark.
      // The request goes to the main window, which need not be the owner (a tool window's
      // dialog), or may be gone: so any request of the process counts.
      const bool terminate = ServeDialogWindows(owner) || TerminationRequested();
      if (terminate && !closing) window->PostMessage({WM_CLOSE, 0, kFromHostQuit});
      closing |= terminate;
      keyboard.NoteChoice(*window);
      focus.Check();
      // The dialog, which waits for an answer, comes back, with what was taken with it.
      if (window->IsMinimized()) {
        taken.DialogMinimised();
        taken.BringBack();
        window->Restore();
      } else {
        taken.BringBack();
      }
      if (end < 0) window->WaitMessage(16);
    }
    RunningWindows().pop_back();
    keyboard.NoteTaken();
    ImGui_ImplOpenGL3_Shutdown();
    gpu->Detach();
    window->Destroy();
    taken.BringBack();
    keyboard.GiveBack(SDL_GetWindowFromID(MainSDLWindowId()));
  }
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return end;
}

MouseInput FeedImGuiMouse(const WindowMessage& m, ImGuiIO& io) {
  switch (m.message) {
    case WM_MOUSEMOVE:
      io.MousePos = ImVec2(float(LowWord(m.lParam)), float(HighWord(m.lParam)));
      return MouseInput::kTaken;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      io.MousePos = ImVec2(float(LowWord(m.lParam)), float(HighWord(m.lParam)));
      io.MouseDown[0] = m.message == WM_LBUTTONDOWN;
      return MouseInput::kButton;
    case WM_MOUSEWHEEL:
      io.MouseWheel += float(HighWord(int64_t(m.wParam))) / 120.0f;
      return MouseInput::kTaken;
    default:
      return MouseInput::kNone;
  }
}

}  // namespace platform
