// ImGui tool windows: the context with its atlas, and the modal loop.
#include "platform/host/imgui_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/dialog_window.h"
#include "platform/host/font_lookup.h"
#include "platform/host/gpu_device.h"
#include "platform/host/tool_window.h"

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

}  // namespace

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
  ImGui::DestroyContext(m_context);
  ImGui::SetCurrentContext(m_previous);
}

bool ImGuiWindowContext::AddTexts(const std::vector<std::string>& utf8Texts) {
  bool added = false;
  for (const std::string& text : utf8Texts) AddCodepoints(text, &m_codepoints, &added);
  return added;
}

void ImGuiWindowContext::RebuildFonts() {
  if (!m_looked) {
    std::string family;
    if (!FindFontFile(m_face, 400, &m_file, &family)) m_file.clear();
    m_looked = true;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder builder;
  for (unsigned c : m_codepoints) builder.AddChar(ImWchar(c));
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  m_font = nullptr;
  if (!m_file.empty()) {
    ImFontConfig config;
    config.GlyphRanges = nullptr;
    m_font = io.Fonts->AddFontFromFileTTF(m_file.c_str(), m_pixels, &config, ranges.Data);
  }
  if (!m_font) m_font = io.Fonts->AddFontDefault();
  io.Fonts->Build();  // copies the glyphs: the ranges may go now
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
                       const std::function<void(Window&)>& afterFrame) {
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
    std::unique_ptr<GpuDevice> gpu = CreateOpenGLDevice();
    bool made = window->Create(params) && gpu->Attach(*window);
    if (!made || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
      DebugPrintLine("%s", "tool window: cannot be made");
      gpu->Detach();
      if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
      return -1;
    }
    window->Show(WindowVisibility::kShown);
    while (end < 0) {
      gpu->MakeCurrent();
      end = frame(*window);
      gpu->Swap();
      if (afterFrame) afterFrame(*window);
      ServeDialogOwner(owner);
      if (end < 0) window->WaitMessage(16);
    }
    ImGui_ImplOpenGL3_Shutdown();
    gpu->Detach();
    window->Destroy();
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
