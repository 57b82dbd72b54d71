// The main window's menu strip.
#include "platform/host/menu_strip.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/host/imgui_window.h"

namespace platform {

namespace {

// Keeps the caller's ImGui context current outside the strip's own calls.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : m_previous(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(m_previous); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* m_previous;
};

constexpr char kSystemPopup[] = "##system";
constexpr char kTrackedPopup[] = "##tracked";

// The rows a menu reaches down: its own, or an inner menu's opened beside its row.
size_t MenuRows(const std::vector<MenuItem>& items) {
  size_t rows = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == MenuItem::Kind::kPopup)
      rows = std::max(rows, i + MenuRows(items[i].items));
  return rows;
}

}  // namespace

MenuStrip::MenuStrip() = default;

MenuStrip::~MenuStrip() { Shutdown(); }

bool MenuStrip::Init() {
  Shutdown();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  // The font is looked up when the strip first draws: a run that never shows it (or shows it
  // later) does not start the font system at start-up.
  m_context = std::make_unique<ImGuiWindowContext>(Sys("MS UI Gothic"), 9,
                                                   ImGuiWindowContext::FontLoad::kOnFirstBuild);
  m_imgui = ImGui::GetCurrentContext();
  ImGui::GetStyle().WindowRounding = 0.0f;
  m_rendererReady = ImGui_ImplOpenGL3_Init("#version 330 core");
  m_fontsDirty = true;
  ImGui::SetCurrentContext(previous);
  return m_rendererReady;
}

void MenuStrip::Shutdown() {
  Changed();
  if (!m_context) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  if (m_rendererReady) {
    ImGui::SetCurrentContext(m_imgui);
    ImGui_ImplOpenGL3_Shutdown();
  }
  m_context.reset();  // leaves its own previous context current: put the caller's back
  ImGui::SetCurrentContext(previous == m_imgui ? nullptr : previous);
  m_imgui = nullptr;
  m_rendererReady = false;
}

void MenuStrip::AddTexts(const std::vector<MenuItem>& items) {
  if (!m_context) return;
  std::vector<std::string> texts;
  for (const MenuItem& item : items) {
    texts.push_back(ToUtf8(item.text));
    AddTexts(item.items);
  }
  if (m_context->AddTexts(texts)) m_fontsDirty = true;
}

// The strip keeps its menus as they show: the access-key marks are taken out once here.
void MenuStrip::SetMenu(const MenuBar& menu) {
  m_drawnItems.clear();
  m_menu = MenuLabels(menu);
  AddTexts(m_menu);
  Changed();
}

// A row takes the font's height and the item spacing, a separator less; the pop-up's padding above
// and below is less than one more row. The strip's own height bounds each, as its font is less.
int32_t MenuStrip::DropDownReach() const {
  size_t rows = MenuRows(m_systemMenu);
  for (const MenuItem& item : m_menu)
    if (item.kind == MenuItem::Kind::kPopup) rows = std::max(rows, MenuRows(item.items));
  return rows == 0 ? 0 : int32_t(rows + 1) * kMenuStripHeight;
}

void MenuStrip::SetSystemMenu(const MenuBar& items) {
  m_drawnItems.clear();
  m_systemMenu = MenuLabels(items);
  AddTexts(m_systemMenu);
  Changed();
}

void MenuStrip::OpenPopup(const MenuBar& items, int32_t x, int32_t y) {
  m_drawnItems.clear();
  m_popup = MenuLabels(items);
  AddTexts(m_popup);
  m_openPopup = true;
  m_undrawnFrames = kSettleFrames;
  m_popupX = float(x);
  m_popupY = float(y);
  Changed();
}

bool MenuStrip::FeedMouseMove(int32_t x, int32_t y) {
  // Leaving the band takes a frame too: the item under the pointer loses its highlight.
  const bool wasOver = m_mouseY >= 0.0f && m_mouseY < float(m_band);
  m_mouseX = float(x);
  m_mouseY = float(y);
  const bool taken = m_menuOpen || m_pressTaken || y < m_band;
  if (taken || wasOver) {
    m_undrawnFrames = kSettleFrames;
    Changed();
  }
  return taken;
}

bool MenuStrip::FeedButton(int32_t x, int32_t y, bool down) {
  m_mouseX = float(x);
  m_mouseY = float(y);
  Changed();
  if (down) {
    m_pressTaken = m_menuOpen || y < m_band;
    if (m_pressTaken) {
      m_mouseDown = true;
      m_pressShown = false;
      m_undrawnFrames = kSettleFrames;
    }
    return m_pressTaken;
  }
  bool taken = m_pressTaken;
  if (taken) m_undrawnFrames = kSettleFrames;
  m_pressTaken = false;
  if (taken && m_pressShown)
    m_mouseDown = false;
  else if (taken)
    m_releasePending = true;
  return taken;
}

void MenuStrip::DrawItems(const std::vector<MenuItem>& items, uint32_t message,
                          std::vector<WindowMessage>* messages) {
  for (const MenuItem& item : items) {
    const std::string text = ToUtf8(item.text);
    switch (item.kind) {
      case MenuItem::Kind::kSeparator:
        ImGui::Separator();
        break;
      case MenuItem::Kind::kPopup:
        if (ImGui::BeginMenu(text.c_str(), !item.greyed)) {
          DrawItems(item.items, message, messages);
          if (m_closeMenus) ImGui::CloseCurrentPopup();
          ImGui::EndMenu();
        }
        NoteItemRect(item);  // the menu's own row: its pop-up window has ended
        break;
      case MenuItem::Kind::kCommand:
        if (ImGui::MenuItem(text.c_str(), nullptr, item.checked, !item.greyed))
          messages->push_back({message, item.id, 0});
        NoteItemRect(item);
        break;
    }
  }
}

void MenuStrip::NoteItemRect(const MenuItem& item) {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  m_drawnItems.push_back({&item, min.x, min.y, max.x, max.y});
}

bool MenuStrip::ItemRect(uint32_t command, std::string_view label, int32_t* left, int32_t* top,
                         int32_t* right, int32_t* bottom) const {
  const std::string shown = command == 0 ? MenuLabel(label) : std::string();
  for (auto it = m_drawnItems.rbegin(); it != m_drawnItems.rend(); ++it) {
    const MenuItem& item = *it->item;
    const bool match = command != 0 ? item.kind == MenuItem::Kind::kCommand && item.id == command
                                    : item.kind == MenuItem::Kind::kPopup && item.text == shown;
    if (!match) continue;
    *left = int32_t(it->left), *top = int32_t(it->top);
    *right = int32_t(it->right), *bottom = int32_t(it->bottom);
    return true;
  }
  return false;
}

bool MenuStrip::BeginFrame(int32_t width, int32_t height) {
  if (!m_context || !m_rendererReady) return false;
  if (m_fontsDirty) {
    m_context->RebuildFonts();
    m_fontsDirty = false;
    // The bar is exactly the strip's height whatever font was found.
    ImGui::GetStyle().FramePadding.y =
        (float(kMenuStripHeight) - ImGui::GetIO().Fonts->Fonts[0]->FontSize) / 2;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = ImVec2(m_mouseX, m_mouseY);
  io.MouseDown[0] = m_mouseDown;
  m_pressShown = m_mouseDown;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  return true;
}

void MenuStrip::EndFrame(bool open, std::vector<WindowMessage>* messages) {
  // As the system tells a window: an item (or a menu) selected while open, 0xFFFF and no menu
  // once closed.
  if (open != m_menuOpen) {
    messages->push_back({WM_MENUSELECT, open ? 0u : 0xFFFF0000u, open ? int64_t(1) : 0});
    // A menu that opens is measured in one frame and shown in the next.
    m_undrawnFrames = kSettleFrames + 1;
  }
  m_menuOpen = open;
  m_closeMenus = false;
  if (m_undrawnFrames > 0) --m_undrawnFrames;
  if (m_releasePending) {
    m_mouseDown = false;
    m_releasePending = false;
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void MenuStrip::Draw(int32_t width, int32_t height, std::vector<WindowMessage>* messages) {
  if (RestoresBand(width, height) && m_kept.Restore(width, height, kMenuStripHeight)) return;
  if (width != m_drawnWidth || height != m_drawnHeight) Changed();
  m_drawnWidth = width, m_drawnHeight = height;
  ContextScope scope(m_imgui);
  if (!BeginFrame(width, height)) return;
  m_drawnItems.clear();
  const size_t queued = messages->size();
  if (m_barShown && ImGui::BeginMainMenuBar()) {
    // The icon's place: a click opens the system pop-up, as Alt+Space does.
    if (ImGui::MenuItem("=")) m_openSystemMenu = true;
    DrawItems(m_menu, WM_COMMAND, messages);
    ImGui::EndMainMenuBar();
  }
  if (m_openSystemMenu) {
    ImGui::OpenPopup(kSystemPopup);
    m_openSystemMenu = false;
  }
  ImGui::SetNextWindowPos(ImVec2(0, float(kMenuStripHeight)), ImGuiCond_Appearing);
  bool systemOpen = ImGui::BeginPopup(kSystemPopup);
  if (systemOpen) {
    DrawItems(m_systemMenu, WM_SYSCOMMAND, messages);
    if (m_closeMenus) {
      ImGui::CloseCurrentPopup();
      systemOpen = false;
    }
    ImGui::EndPopup();
  }
  if (m_openPopup) {
    ImGui::OpenPopup(kTrackedPopup);
    m_openPopup = false;
  }
  ImGui::SetNextWindowPos(ImVec2(m_popupX, m_popupY), ImGuiCond_Appearing);
  if (ImGui::BeginPopup(kTrackedPopup)) {
    std::vector<WindowMessage> chosen;
    DrawItems(m_popup, WM_COMMAND, &chosen);
    for (const WindowMessage& m : chosen)
      messages->push_back({m.message, m.wParam, kFromPopupMenu});
    if (m_closeMenus) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  EndFrame(systemOpen || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId), messages);
  // The icon asks for the system pop-up during the frame: the next one opens it.
  if (m_openSystemMenu) m_undrawnFrames = std::max(m_undrawnFrames, 1);
  // Only the bar lies in the band; a strip without it draws pop-ups alone, over the client.
  const bool settled = m_barShown && !m_menuOpen && m_undrawnFrames == 0 && !m_openSystemMenu &&
                       !m_openPopup && !m_mouseDown && !m_fontsDirty && messages->size() == queued;
  if (!settled)
    m_settledFrames = 0;
  else if (++m_settledFrames == kSettleFrames && height >= kMenuStripHeight)
    m_kept.Keep(width, height, kMenuStripHeight);
}

void MenuStrip::DrawTopEdgeMenu(int32_t width, int32_t height, int32_t top, const char* title,
                                std::vector<WindowMessage>* messages) {
  Changed();  // the same ImGui frames, over the picture
  ContextScope scope(m_imgui);
  if (!BeginFrame(width, height)) return;
  m_drawnItems.clear();
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  ImGui::SetNextWindowPos(ImVec2(0, float(top)));
  ImGui::SetNextWindowSize(ImVec2(float(width), float(2 * kMenuStripHeight)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4.0f, 0.0f));
  std::vector<WindowMessage> chosen;
  if (ImGui::Begin("##topedge", nullptr, flags)) {
    // The title row with its three buttons at the right, then the menus in a row below.
    ImGui::TextUnformatted(title ? title : "");
    const float buttons = 3 * 24.0f;
    ImGui::SameLine(float(width) - buttons);
    if (ImGui::SmallButton("_")) chosen.push_back({WM_SYSCOMMAND, SC_MINIMIZE, kFromTopEdgeMenu});
    ImGui::SameLine();
    if (ImGui::SmallButton("#")) chosen.push_back({WM_SYSCOMMAND, SC_RESTORE, kFromTopEdgeMenu});
    ImGui::SameLine();
    if (ImGui::SmallButton("x")) chosen.push_back({WM_CLOSE, 0, kFromTopEdgeMenu});
    ImGui::SetCursorPosY(float(kMenuStripHeight));
    ImGui::Separator();
    std::vector<WindowMessage> commands;
    for (const MenuItem& item : m_menu) {
      if (item.kind != MenuItem::Kind::kPopup) continue;
      if (ImGui::BeginMenu(ToUtf8(item.text).c_str(), !item.greyed)) {
        DrawItems(item.items, WM_COMMAND, &commands);
        if (m_closeMenus) ImGui::CloseCurrentPopup();
        ImGui::EndMenu();
      }
      ImGui::SameLine();
    }
    for (WindowMessage& command : commands)
      chosen.push_back({command.message, command.wParam, kFromTopEdgeMenu});
  }
  ImGui::End();
  ImGui::PopStyleVar();
  for (const WindowMessage& message : chosen) messages->push_back(message);
  EndFrame(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId), messages);
}

}  // namespace platform
