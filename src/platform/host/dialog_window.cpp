// Dialog windows drawn with Dear ImGui over OpenGL 3 in a host tool window.
#include "platform/host/dialog_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstring>
#include <memory>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/font_lookup.h"
#include "platform/host/gpu_device.h"
#include "platform/host/tool_window.h"

namespace platform {

namespace {

std::map<Window*, OwnerDispatch>& OwnerDispatches() {
  static std::map<Window*, OwnerDispatch> s_dispatches;
  return s_dispatches;
}

DialogFrameHook& FrameHook() {
  static DialogFrameHook s_hook;
  return s_hook;
}

// Points to pixels at the 96 dots an inch dialogs are laid out for.
float PixelsOfPoints(int points) { return float(points) * 96.0f / 72.0f; }

// An ImGui context with a glyph atlas of exactly the texts the dialog shows.
class DialogContext {
 public:
  explicit DialogContext(const DialogTemplate& dialog) {
    m_previous = ImGui::GetCurrentContext();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    builder.AddText(ToUtf8(dialog.caption).c_str());
    for (const DialogItem& item : dialog.items) {
      builder.AddText(ToUtf8(item.text).c_str());
      for (const std::string& line : item.lines) builder.AddText(ToUtf8(line).c_str());
    }
    builder.BuildRanges(&m_ranges);
    std::string file, family;
    float pixels = PixelsOfPoints(dialog.fontPoints);
    if (FindFontFile(dialog.fontFace, 400, &file, &family))
      m_font = io.Fonts->AddFontFromFileTTF(file.c_str(), pixels, nullptr, m_ranges.Data);
    if (!m_font) m_font = io.Fonts->AddFontDefault();
    io.Fonts->Build();
    // Dialog units: a quarter of the mean character width, an eighth of the height.
    const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    float mean = m_font->CalcTextSizeA(m_font->FontSize, 1e9f, 0, sample).x / 52.0f;
    m_unitX = mean / 4.0f;
    m_unitY = m_font->FontSize / 8.0f;
  }
  ~DialogContext() {
    ImGui::DestroyContext(m_context);
    ImGui::SetCurrentContext(m_previous);
  }
  int X(int units) const { return int(float(units) * m_unitX + 0.5f); }
  int Y(int units) const { return int(float(units) * m_unitY + 0.5f); }

 private:
  ImGuiContext* m_previous = nullptr;
  ImGuiContext* m_context = nullptr;
  ImVector<ImWchar> m_ranges;
  ImFont* m_font = nullptr;
  float m_unitX = 1.0f;
  float m_unitY = 1.0f;
};

bool IsInput(uint32_t message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) ||
         (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_CLOSE ||
         message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION ||
         message == WM_IME_COMPOSITION;
}

// The owner keeps painting and ticking; what a person does to it waits for no one. The quit
// message is put back for the owner's own pump.
void ServeOwner(Window* owner) {
  if (!owner) return;
  auto it = OwnerDispatches().find(owner);
  WindowMessage message;
  bool quit = false;
  int32_t quitCode = 0;
  while (owner->PeekMessage(&message)) {
    if (message.message == WM_QUIT) {
      quit = true;
      quitCode = int32_t(message.wParam);
      continue;
    }
    if (IsInput(message.message)) continue;
    if (it != OwnerDispatches().end() && it->second) it->second(message);
  }
  if (quit) owner->PostQuitMessage(quitCode);
}

class DialogRun {
 public:
  DialogRun(DialogTemplate& dialog, DialogLogic& logic) : m_dialog(dialog), m_logic(logic) {}

  // The end code once the dialog has ended, else kDialogStaysOpen.
  int Frame(Window& window, const DialogContext& units) {
    ImGuiIO& io = ImGui::GetIO();
    int end = TakeInput(window, io);
    int32_t width = 0, height = 0;
    window.GetClientSize(&width, &height);
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    m_layout.clear();
    for (DialogItem& item : m_dialog.items) {
      int pressed = DrawItem(item, units);
      if (end == kDialogStaysOpen && pressed != kDialogStaysOpen) end = pressed;
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return end;
  }
  const DialogLayout& Layout() const { return m_layout; }

 private:
  // Takes waiting messages up to and including one button transition, so that a press and a
  // release land in separate frames.
  int TakeInput(Window& window, ImGuiIO& io) {
    WindowMessage m;
    while (window.PeekMessage(&m)) {
      switch (m.message) {
        case WM_MOUSEMOVE:
          io.MousePos = ImVec2(float(LowWord(m.lParam)), float(HighWord(m.lParam)));
          break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
          io.MousePos = ImVec2(float(LowWord(m.lParam)), float(HighWord(m.lParam)));
          io.MouseDown[0] = m.message == WM_LBUTTONDOWN;
          return kDialogStaysOpen;
        case WM_MOUSEWHEEL:
          io.MouseWheel += float(HighWord(int64_t(m.wParam))) / 120.0f;
          break;
        case WM_KEYDOWN:
          if (m.wParam == uint64_t(VK_ESCAPE))
            return m_logic.OnCommand(kDialogCancel, m_dialog.items);
          if (m.wParam == uint64_t(VK_RETURN)) return PressDefault();
          break;
        case WM_CLOSE:
          return m_logic.OnClose();
        default:
          break;
      }
    }
    return kDialogStaysOpen;
  }

  int PressDefault() {
    for (const DialogItem& item : m_dialog.items)
      if (item.type == DialogItem::Type::kDefaultButton && item.enabled)
        return m_logic.OnCommand(item.id, m_dialog.items);
    return kDialogStaysOpen;
  }

  int DrawItem(DialogItem& item, const DialogContext& units) {
    ImVec2 size(float(units.X(item.width)), float(units.Y(item.height)));
    ImGui::SetCursorPos(ImVec2(float(units.X(item.x)), float(units.Y(item.y))));
    m_layout[item.id] = {units.X(item.x), units.Y(item.y), int(size.x), int(size.y)};
    std::string label = ToUtf8(item.text) + "##" + std::to_string(&item - m_dialog.items.data());
    int pressed = kDialogStaysOpen;
    ImGui::BeginDisabled(!item.enabled);
    switch (item.type) {
      case DialogItem::Type::kEdit: {
        std::string text = ToUtf8(item.text);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        std::string id = "##edit" + std::to_string(item.id);
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_ReadOnly;
        if (item.multiLine)
          ImGui::InputTextMultiline(id.c_str(), buffer.data(), buffer.size(), size, flags);
        else
          ImGui::SetNextItemWidth(size.x),
              ImGui::InputText(id.c_str(), buffer.data(), buffer.size(), flags);
        break;
      }
      case DialogItem::Type::kLabel:
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
        ImGui::TextUnformatted(ToUtf8(item.text).c_str());
        ImGui::PopTextWrapPos();
        break;
      case DialogItem::Type::kListBox: {
        std::string id = "##list" + std::to_string(item.id);
        if (ImGui::BeginListBox(id.c_str(), size)) {
          for (const std::string& line : item.lines) ImGui::Selectable(ToUtf8(line).c_str());
          ImGui::EndListBox();
        }
        break;
      }
      case DialogItem::Type::kCheckBox:
        ImGui::Checkbox(label.c_str(), &item.checked);
        break;
      case DialogItem::Type::kButton:
      case DialogItem::Type::kDefaultButton:
        if (ImGui::Button(label.c_str(), size))
          pressed = m_logic.OnCommand(item.id, m_dialog.items);
        break;
    }
    ImGui::EndDisabled();
    return pressed;
  }

  DialogTemplate& m_dialog;
  DialogLogic& m_logic;
  DialogLayout m_layout;
};

}  // namespace

void SetDialogOwnerDispatch(Window* owner, OwnerDispatch dispatch) {
  if (dispatch)
    OwnerDispatches()[owner] = std::move(dispatch);
  else
    OwnerDispatches().erase(owner);
}

void SetDialogFrameHook(DialogFrameHook hook) { FrameHook() = std::move(hook); }

int RunDialogWindow(DialogTemplate& dialog, DialogLogic& logic, Window* owner) {
  // The owner's GL context is current again when the dialog has gone.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  int end = kDialogStaysOpen;
  {
    std::unique_ptr<ToolWindowService> tools = CreateSDLToolWindowService();
    std::unique_ptr<Window> window = tools->CreateToolWindow();
    DialogContext context(dialog);
    WindowParams params;
    params.title = dialog.caption;
    params.clientWidth = context.X(dialog.width);
    params.clientHeight = context.Y(dialog.height);
    params.resizing = WindowResizing::kFixed;
    std::unique_ptr<GpuDevice> gpu = CreateOpenGLDevice();
    bool made = window->Create(params) && gpu->Attach(*window);
    if (!made || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
      DebugPrintLine("%s", "dialog window: cannot be made");
      gpu->Detach();
      if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
      return kDialogStaysOpen;
    }
    window->Show(WindowVisibility::kShown);
    DialogRun run(dialog, logic);
    while (end == kDialogStaysOpen) {
      gpu->MakeCurrent();
      end = run.Frame(*window, context);
      gpu->Swap();
      if (FrameHook()) FrameHook()(*window, run.Layout());
      ServeOwner(owner);
      if (end == kDialogStaysOpen) window->WaitMessage(16);
    }
    ImGui_ImplOpenGL3_Shutdown();
    gpu->Detach();
    window->Destroy();
  }
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return end;
}

}  // namespace platform
