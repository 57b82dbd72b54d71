// Dialog windows drawn with Dear ImGui over OpenGL 3 in a host tool window.
#include "platform/host/dialog_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/imgui_window.h"
#include "platform/host/menu.h"
#include "platform/host/tool_frame.h"

namespace platform {

namespace {

constexpr int kVkDelete = 0x2E;
// A one-line label is never drawn smaller than this part of its font's size.
constexpr float kSmallestLabelScale = 0.75f;

std::map<Window*, OwnerDispatch>& OwnerDispatches() {
  static std::map<Window*, OwnerDispatch> s_dispatches;
  return s_dispatches;
}

DialogFrameHook& FrameHook() {
  static DialogFrameHook s_hook;
  return s_hook;
}

DialogTextWork& TextWork() {
  static DialogTextWork s_work;
  return s_work;
}

bool IsInput(uint32_t message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) ||
         (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_CLOSE ||
         message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION ||
         message == WM_IME_COMPOSITION;
}

// The owner keeps painting and ticking; what a person does to it waits for no one. The quit
// message and a termination request (a signal's close) are put back for the owner's own pump.
// A tool window's frame keeps showing its panes' paints and the closing of the menu whose item
// opened the dialog.
}  // namespace

bool ServeDialogOwner(Window* owner) {
  if (!owner) return false;
  auto it = OwnerDispatches().find(owner);
  ToolFrame* frame = ToolFrame::Of(owner);
  WindowMessage message;
  bool quit = false;
  bool terminate = false;
  int32_t quitCode = 0;
  while (owner->PeekMessage(&message)) {
    if (message.message == WM_QUIT) {
      quit = true;
      quitCode = int32_t(message.wParam);
      continue;
    }
    if (message.message == WM_CLOSE && message.lParam == kFromHostQuit) {
      terminate = true;
      continue;
    }
    if (IsInput(message.message)) continue;
    if (frame && message.message == WM_PAINT) frame->NoteChange();
    if (it != OwnerDispatches().end() && it->second) it->second(message);
  }
  if (frame) frame->Present();
  if (terminate) owner->PostMessage({WM_CLOSE, 0, kFromHostQuit});
  if (quit) owner->PostQuitMessage(quitCode);
  return terminate;
}

namespace {

/* A window that is not the dialog's owner shows its picture again where it was uncovered: a tool
 * window's frame shows its image, the main window paints through its dispatch. Its input is
 * dropped as the owner's is; its other messages (activation, timers, commands) wait for its own
 * pump, so that nothing but painting runs behind the dialog. True when a termination request
 * reached it (it stays queued). */
bool ServeUncovered(Window& window, ToolFrame* frame, const OwnerDispatch* dispatch) {
  static std::vector<WindowMessage> s_kept;  // reused: this runs every frame of a dialog
  s_kept.clear();
  bool terminate = false, quit = false;
  int32_t quitCode = 0;
  WindowMessage message;
  while (window.PeekMessage(&message)) {
    if (message.message == WM_QUIT) {
      quit = true;
      quitCode = int32_t(message.wParam);
    } else if (message.message == WM_PAINT) {
      if (frame) frame->NoteChange();
      if (dispatch && *dispatch) (*dispatch)(message);
    } else if (message.message == WM_CLOSE && message.lParam == kFromHostQuit) {
      terminate = true;
      s_kept.push_back(message);
    } else if (!IsInput(message.message)) {
      s_kept.push_back(message);
    }
  }
  for (const WindowMessage& kept : s_kept) window.PostMessage(kept);
  if (quit) window.PostQuitMessage(quitCode);
  if (frame) frame->Present();
  return terminate;
}

}  // namespace

bool ServeDialogWindows(Window* owner) {
  bool terminate = ServeDialogOwner(owner);
  // Listed first: a dispatch may open or close windows. A window gone meanwhile is left out.
  constexpr size_t kMost = 32;
  Window* others[kMost];
  size_t count = ToolFrameTops(others, kMost);
  for (const auto& [window, dispatch] : OwnerDispatches())
    if (count < kMost) others[count++] = window;
  for (size_t i = 0; i < count; ++i) {
    Window* other = others[i];
    if (other == owner) continue;
    if (ToolFrame* frame = ToolFrame::Of(other)) {
      if (&frame->Top() == other) terminate |= ServeUncovered(*other, frame, nullptr);
    } else if (auto it = OwnerDispatches().find(other); it != OwnerDispatches().end()) {
      const OwnerDispatch dispatch = it->second;  // the map may change under the paint
      terminate |= ServeUncovered(*other, nullptr, &dispatch);
    }
  }
  return terminate;
}

namespace {

class DialogRun;

// The dialogs running, innermost last (a dialog's logic may open another).
std::vector<DialogRun*>& RunningDialogs() {
  static std::vector<DialogRun*> s_running;
  return s_running;
}

// The characters of a UTF-8 text the current font draws with its stand-in glyph.
int CountMissingGlyphs(const std::string& utf8) {
  const ImFont* font = ImGui::GetFont();
  int missing = 0;
  const char* p = utf8.c_str();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c >= 0x20 && !font->FindGlyphNoFallback(ImWchar(c))) ++missing;
  }
  return missing;
}

/* An item's text as drawn (UTF-8), with what its drawing measures of it kept until the text or
 * the width changes: the lines it wraps into, its width unwrapped, and how much of it one line
 * shows. Lines wrap as ImGui wraps a label: at line feeds, and before a word that would pass the
 * width (blanks at the wrap dropped, a word wider than the line cut); a final line feed starts
 * no line. */
struct ShownText {
  struct Line {
    size_t begin, end;
  };
  bool made = false;
  bool marked = false;
  bool lineFeeds = false;  // the text holds a line feed
  std::string source;      // the item's text, system code page
  std::string utf8;

  // Two widths are kept: a scrolling label is measured at its place's width and drawn at that
  // width less its scroll bar.
  const std::vector<Line>& Wrapped(float width) {
    for (const Wrapping& kept : m_wrapped)
      if (kept.width == width) return kept.lines;
    ++TextWork().wrapped;
    Wrapping& made = m_wrapped[m_nextWrapping];
    m_nextWrapping ^= 1;
    made.width = width;
    std::vector<Line>& lines = made.lines;
    lines.clear();
    const ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const char* base = utf8.data();
    const char* end = base + utf8.size();
    for (const char* p = base;;) {
      const char* stop = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      if (!stop) stop = end;
      if (p == stop) lines.push_back({size_t(p - base), size_t(p - base)});
      for (const char* s = p; s < stop;) {
        const char* eol = font->CalcWordWrapPositionA(scale, s, stop, width);
        if (eol <= s) {
          unsigned c = 0;
          eol = s + std::max(ImTextCharFromUtf8(&c, s, stop), 1);
        }
        lines.push_back({size_t(s - base), size_t(eol - base)});
        for (s = eol; s < stop && (*s == ' ' || *s == '\t');) ++s;
      }
      if (stop == end || stop + 1 == end) break;
      p = stop + 1;
    }
    return lines;
  }
  int MissingGlyphs() {
    if (m_missing < 0) {
      ++TextWork().measured;
      m_missing = CountMissingGlyphs(utf8);
    }
    return m_missing;
  }
  float Width() {
    if (m_width < 0) {
      ++TextWork().measured;
      m_width = ImGui::CalcTextSize(utf8.data(), utf8.data() + utf8.size()).x;
    }
    return m_width;
  }
  // The bytes of the text one line of that width shows, at the smallest scale a label takes.
  size_t Fitting(float width) {
    if (width == m_fitWidth) return m_fitting;
    ++TextWork().measured;
    const char* rest = utf8.data();
    ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize() * kSmallestLabelScale, width, 0.0f,
                                    utf8.data(), utf8.data() + utf8.size(), &rest);
    // The character cut at the edge is drawn too, as a clipped line shows it.
    unsigned c = 0;
    if (rest < utf8.data() + utf8.size())
      rest += std::max(ImTextCharFromUtf8(&c, rest, utf8.data() + utf8.size()), 1);
    m_fitWidth = width;
    m_fitting = size_t(rest - utf8.data());
    return m_fitting;
  }

 private:
  struct Wrapping {
    float width = -1.0f;
    std::vector<Line> lines;
  };
  Wrapping m_wrapped[2];
  int m_nextWrapping = 0;
  float m_width = -1.0f;
  float m_fitWidth = -1.0f;
  size_t m_fitting = 0;
  int m_missing = -1;
};

class DialogRun {
 public:
  DialogRun(DialogTemplate& dialog, DialogLogic& logic) : m_dialog(dialog), m_logic(logic) {
    RunningDialogs().push_back(this);
    m_buttonFocus = !std::any_of(dialog.items.begin(), dialog.items.end(), IsTyped);
    if (m_buttonFocus) m_focus = DefaultButton();
  }
  ~DialogRun() { std::erase(RunningDialogs(), this); }
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;

  // The end code once the dialog has ended, else kDialogStaysOpen.
  int Frame(Window& window, const ImGuiWindowContext& units) {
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
    // Opaque: the window's buffer is never cleared, and what it held must not show through.
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    m_layout.clear();
    m_drawn.clear();
    m_recording = bool(FrameHook());
    if (m_recording) {
      const std::string caption = ToUtf8(m_dialog.caption);
      Drawn(kDialogCaptionId, caption, CountMissingGlyphs(caption));
    }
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
  const std::vector<DialogDrawnText>& DrawnTexts() const { return m_drawn; }

 private:
  // Takes waiting messages up to and including one button transition, so that a press and a
  // release land in separate frames.
  int TakeInput(Window& window, ImGuiIO& io) {
    WindowMessage m;
    while (window.PeekMessage(&m)) {
      const MouseInput mouse = FeedImGuiMouse(m, io);
      if (mouse == MouseInput::kButton) return kDialogStaysOpen;
      if (mouse == MouseInput::kTaken) continue;
      switch (m.message) {
        case WM_KEYDOWN:
          if (m.wParam == uint64_t(VK_ESCAPE))
            return m_logic.OnCommand(kDialogCancel, m_dialog.items);
          if (m.wParam == uint64_t(VK_RETURN))
            return m_focus >= 0 ? Press(m_focus) : PressDefault();
          if (m_buttonFocus && m.wParam == uint64_t(VK_TAB)) {
            MoveFocus();
            return kDialogStaysOpen;
          }
          if (m_buttonFocus && m.wParam == uint64_t(VK_SPACE) && m_focus >= 0)
            return Press(m_focus);
          if (FeedEditKey(io, m.wParam, true)) return kDialogStaysOpen;
          break;
        case WM_KEYUP:
          if (FeedEditKey(io, m.wParam, false)) return kDialogStaysOpen;
          break;
        case WM_CHAR:
          FeedCharByte(io, uint8_t(m.wParam));
          break;
        case WM_CLOSE:
          return m.lParam == kFromHostQuit ? m_logic.OnTerminate() : m_logic.OnClose();
        default:
          break;
      }
    }
    return kDialogStaysOpen;
  }

  // The keys a typed edit moves and deletes with, by their virtual-key codes; a key's press and
  // release land in separate frames.
  static bool FeedEditKey(ImGuiIO& io, uint64_t key, bool down) {
    static const std::pair<ImGuiKey_, int> kKeys[] = {
        {ImGuiKey_Backspace, VK_BACK}, {ImGuiKey_Delete, kVkDelete},
        {ImGuiKey_LeftArrow, VK_LEFT}, {ImGuiKey_RightArrow, VK_RIGHT},
        {ImGuiKey_Home, VK_HOME},      {ImGuiKey_End, VK_END},
    };
    for (const auto& [imguiKey, vk] : kKeys) {
      io.KeyMap[imguiKey] = vk;
      if (uint64_t(vk) == key) {
        io.KeysDown[vk] = down;
        return true;
      }
    }
    return false;
  }

  // Characters arrive a byte of the system code page at a time; a multi-byte one goes to the
  // edit once whole.
  void FeedCharByte(ImGuiIO& io, uint8_t byte) {
    if (m_pendingChar.empty() && byte < 0x20) return;
    m_pendingChar.push_back(char(byte));
    const auto lead = [](char c) { return uint8_t(c) >= 0x81 && uint8_t(c) <= 0xFE; };
    size_t need = 1;
    if (lead(m_pendingChar[0])) {
      need = 2;
      if (m_pendingChar.size() >= 2 && m_pendingChar[1] >= '0' && m_pendingChar[1] <= '9') need = 4;
    }
    if (m_pendingChar.size() < need) return;
    io.AddInputCharactersUTF8(ToUtf8(m_pendingChar).c_str());
    m_pendingChar.clear();
  }

  static bool IsTyped(const DialogItem& item) {
    return (item.type == DialogItem::Type::kEdit && item.autoHScroll) ||
           item.type == DialogItem::Type::kComboBox;
  }
  static bool IsButton(const DialogItem& item) {
    return item.type == DialogItem::Type::kButton || item.type == DialogItem::Type::kDefaultButton;
  }
  // The default button's index, -1 without one.
  int DefaultButton() const {
    for (size_t i = 0; i < m_dialog.items.size(); ++i)
      if (m_dialog.items[i].type == DialogItem::Type::kDefaultButton) return int(i);
    return -1;
  }
  // Tab: the focus goes to the next enabled button, round to the first.
  void MoveFocus() {
    const int count = int(m_dialog.items.size());
    for (int step = 1; step <= count; ++step) {
      const int i = ((m_focus < 0 ? -1 : m_focus) + step) % count;
      const DialogItem& item = m_dialog.items[size_t(i)];
      if (IsButton(item) && item.enabled) {
        m_focus = i;
        return;
      }
    }
  }
  int Press(int index) {
    const DialogItem& item = m_dialog.items[size_t(index)];
    return item.enabled ? m_logic.OnCommand(item.id, m_dialog.items) : kDialogStaysOpen;
  }

  // A dialog without a default button takes Enter as command 1 (OK).
  int PressDefault() {
    for (const DialogItem& item : m_dialog.items)
      if (item.type == DialogItem::Type::kDefaultButton)
        return item.enabled ? m_logic.OnCommand(item.id, m_dialog.items) : kDialogStaysOpen;
    return m_logic.OnCommand(kDialogOk, m_dialog.items);
  }

  int DrawItem(DialogItem& item, const ImGuiWindowContext& units) {
    const DialogRect rect = item.pixels ? DialogRect{item.x, item.y, item.width, item.height}
                                        : DialogRect{units.X(item.x), units.Y(item.y),
                                                     units.X(item.width), units.Y(item.height)};
    ImVec2 size(float(rect.width), float(rect.height));
    ImGui::SetCursorPos(ImVec2(float(rect.x), float(rect.y)));
    m_layout[item.id] = rect;
    const bool marked = item.type != DialogItem::Type::kEdit &&
                        item.type != DialogItem::Type::kListBox &&
                        item.type != DialogItem::Type::kComboBox;
    ShownText& cached = Shown(item, marked);
    const std::string& shown = cached.utf8;
    if (m_recording) Drawn(item.id, shown, cached.MissingGlyphs());
    const bool titled = item.type == DialogItem::Type::kCheckBox ||
                        item.type == DialogItem::Type::kRadioButton || IsButton(item);
    const std::string label =
        titled ? shown + "##" + std::to_string(&item - m_dialog.items.data()) : std::string();
    int pressed = kDialogStaysOpen;
    ImGui::BeginDisabled(!item.enabled);
    switch (item.type) {
      case DialogItem::Type::kEdit: {
        if (item.autoHScroll) {
          DrawTypedEdit(item, size.x);
          break;
        }
        std::string text = ToUtf8(item.text);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        std::string id = "##edit" + std::to_string(item.id);
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_ReadOnly;
        if (item.multiLine) {
          ImGui::InputTextMultiline(id.c_str(), buffer.data(), buffer.size(), size, flags);
        } else {
          ImGui::SetNextItemWidth(size.x);
          ImGui::InputText(id.c_str(), buffer.data(), buffer.size(), flags);
        }
        break;
      }
      case DialogItem::Type::kLabel: {
        bool scrolls = false;
        const int lines = DrawLabel(cached, size, item.id, &scrolls);
        if (m_recording) {
          m_drawn.back().lines = lines;
          m_drawn.back().scrolls = scrolls;
        }
        break;
      }
      case DialogItem::Type::kListBox: {
        std::string id = "##list" + std::to_string(item.id);
        if (ImGui::BeginListBox(id.c_str(), size)) {
          for (const std::string& line : item.lines) ImGui::Selectable(ToUtf8(line).c_str());
          ImGui::EndListBox();
        }
        break;
      }
      case DialogItem::Type::kCheckBox:
        if (ImGui::Checkbox(label.c_str(), &item.checked))
          m_logic.OnItemClicked(item.id, m_dialog.items);
        break;
      case DialogItem::Type::kRadioButton:
        if (ImGui::RadioButton(label.c_str(), item.checked)) {
          ChooseRadio(size_t(&item - m_dialog.items.data()));
          m_logic.OnItemClicked(item.id, m_dialog.items);
        }
        break;
      case DialogItem::Type::kComboBox:
        DrawCombo(item, size.x);
        break;
      case DialogItem::Type::kButton:
      case DialogItem::Type::kDefaultButton:
        if (ImGui::Button(label.c_str(), size))
          pressed = m_logic.OnCommand(item.id, m_dialog.items);
        if (&item - m_dialog.items.data() == m_focus) DrawFocusFrame();
        break;
    }
    ImGui::EndDisabled();
    return pressed;
  }

  // A label with room for one line only shows on one line, drawn smaller when the font makes it
  // wider than its place (the layout was made for a narrower face); a taller one wraps.
  // Answers the lines drawn.
  // A text taller than its place scrolls inside it, so that what lies below (a box's buttons)
  // stays where it is and uncovered. Only the lines in sight are drawn, from the wrapping kept
  // with the text: a long text is measured once, not every frame.
  static int DrawLabel(ShownText& text, ImVec2 size, int id, bool* scrolls) {
    const float line = ImGui::GetTextLineHeight();
    const bool wraps = size.y >= 2 * line || text.lineFeeds;
    *scrolls = size.y >= 2 * line && float(text.Wrapped(size.x).size()) * line > size.y + 0.5f;
    if (*scrolls) {
      ImGui::BeginChild(ImGui::GetID(("##label" + std::to_string(id)).c_str()), size, false,
                        ImGuiWindowFlags_AlwaysVerticalScrollbar);
      // The child's width without its scroll bar.
      const int lines = DrawLines(text, ImGui::GetContentRegionAvail().x);
      ImGui::EndChild();
      return lines;
    }
    if (wraps) return DrawLines(text, size.x);
    const float width = text.Width();
    const float scale = width > size.x ? std::max(size.x / width, kSmallestLabelScale) : 1.0f;
    ImGui::SetWindowFontScale(scale);
    // What passes the window is never seen: a long line is drawn up to its edge.
    ImGui::TextUnformatted(text.utf8.data(),
                           text.utf8.data() + text.Fitting(ImGui::GetWindowWidth()));
    ImGui::SetWindowFontScale(1.0f);
    return 1;
  }

  // The text's lines wrapped at the width, each drawn where it is in sight.
  static int DrawLines(ShownText& text, float width) {
    const std::vector<ShownText::Line>& lines = text.Wrapped(width);
    const char* base = text.utf8.data();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    ImGuiListClipper clipper;
    clipper.Begin(int(lines.size()), ImGui::GetTextLineHeight());
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
        ImGui::TextUnformatted(base + lines[size_t(i)].begin, base + lines[size_t(i)].end);
    clipper.End();
    ImGui::PopStyleVar();
    return int(lines.size());
  }

  // The keyboard's button: a dotted frame just inside its edge, as the platform's dialogs mark it.
  static void DrawFocusFrame() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (float x = min.x + 3; x < max.x - 3; x += 2) {
      draw->AddRectFilled(ImVec2(x, min.y + 3), ImVec2(x + 1, min.y + 4), colour);
      draw->AddRectFilled(ImVec2(x, max.y - 4), ImVec2(x + 1, max.y - 3), colour);
    }
    for (float y = min.y + 3; y < max.y - 3; y += 2) {
      draw->AddRectFilled(ImVec2(min.x + 3, y), ImVec2(min.x + 4, y + 1), colour);
      draw->AddRectFilled(ImVec2(max.x - 4, y), ImVec2(max.x - 3, y + 1), colour);
    }
  }

  // The edit's text goes back to the system code page after each change; a text that would
  // pass the limit there keeps its last form.
  void DrawTypedEdit(DialogItem& item, float width) {
    std::string text = ToUtf8(item.text);
    std::vector<char> buffer(size_t(std::max(item.textLimit, 0)) * 4 + 1, '\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    std::string id = "##edit" + std::to_string(item.id);
    ImGui::SetNextItemWidth(width);
    ImGuiInputTextFlags flags = 0;
    if (item.textSelected) {
      // The first frame takes the focus with the whole text selected.
      ImGui::SetKeyboardFocusHere();
      flags |= ImGuiInputTextFlags_AutoSelectAll;
      item.textSelected = false;
    }
    if (ImGui::InputText(id.c_str(), buffer.data(), buffer.size(), flags)) {
      std::string typed = FromUtf8(buffer.data());
      if (typed.size() <= size_t(std::max(item.textLimit, 0))) item.text = std::move(typed);
    }
  }

  // The edit with an arrow beside it that drops the list down.
  void DrawCombo(DialogItem& item, float width) {
    const float arrow = ImGui::GetFrameHeight();
    DrawTypedEdit(item, std::max(width - arrow, 1.0f));
    ImGui::SameLine(0, 0);
    std::string id = "##combo" + std::to_string(item.id);
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, 8 * arrow));
    if (ImGui::BeginCombo(id.c_str(), nullptr, ImGuiComboFlags_NoPreview)) {
      for (size_t i = 0; i < item.lines.size(); ++i) {
        std::string line = ToUtf8(item.lines[i]) + "##" + std::to_string(i);
        if (ImGui::Selectable(line.c_str())) item.text = item.lines[i];
      }
      ImGui::EndCombo();
    }
  }

  void ChooseRadio(size_t chosen) {
    std::vector<DialogItem>& items = m_dialog.items;
    auto isRadio = [&](size_t i) { return items[i].type == DialogItem::Type::kRadioButton; };
    size_t first = chosen, last = chosen;
    while (first > 0 && isRadio(first - 1)) --first;
    while (last + 1 < items.size() && isRadio(last + 1)) ++last;
    for (size_t i = first; i <= last; ++i) items[i].checked = i == chosen;
  }

  // The item's text as drawn, made again when the text changes.
  ShownText& Shown(const DialogItem& item, bool marked) {
    const size_t index = size_t(&item - m_dialog.items.data());
    if (m_shown.size() != m_dialog.items.size()) m_shown.resize(m_dialog.items.size());
    ShownText& shown = m_shown[index];
    if (!shown.made || shown.source != item.text || shown.marked != marked) {
      ++TextWork().converted;
      shown = ShownText();
      shown.made = true;
      shown.marked = marked;
      shown.source = item.text;
      shown.utf8 = ToUtf8(marked ? MenuLabel(item.text) : item.text);
      shown.lineFeeds = shown.utf8.find('\n') != std::string::npos;
    }
    return shown;
  }

  // Kept only while a test's frame hook looks.
  void Drawn(int id, const std::string& utf8, int missingGlyphs) {
    m_drawn.push_back({id, utf8, missingGlyphs});
  }

  DialogTemplate& m_dialog;
  DialogLogic& m_logic;
  std::string m_pendingChar;
  // Without a typed edit the keyboard is on a button (the default one first): Tab moves it,
  // Space and Return press it. -1: on none.
  bool m_buttonFocus = false;
  int m_focus = -1;
  DialogLayout m_layout;
  std::vector<DialogDrawnText> m_drawn;
  bool m_recording = false;
  std::vector<ShownText> m_shown;  // by item index
};

}  // namespace

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

int CompareFolded(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = uint8_t(FoldAscii(a[i])), y = uint8_t(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool BeginsFolded(const std::string& line, const std::string& prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldAscii(line[i]) != FoldAscii(prefix[i])) return false;
  return true;
}

}  // namespace

int ComboAddString(DialogItem& combo, const std::string& line) {
  auto at = combo.lines.end();
  if (combo.sorted)
    at = std::upper_bound(
        combo.lines.begin(), combo.lines.end(), line,
        [](const std::string& a, const std::string& b) { return CompareFolded(a, b) < 0; });
  return int(combo.lines.insert(at, line) - combo.lines.begin());
}

int ComboInsertString(DialogItem& combo, int index, const std::string& line) {
  if (index < 0 || size_t(index) > combo.lines.size()) index = int(combo.lines.size());
  combo.lines.insert(combo.lines.begin() + index, line);
  return index;
}

int ComboDeleteString(DialogItem& combo, int index) {
  if (index < 0 || size_t(index) >= combo.lines.size()) return -1;
  combo.lines.erase(combo.lines.begin() + index);
  return int(combo.lines.size());
}

int ComboFindString(const DialogItem& combo, int after, const std::string& text) {
  const size_t count = combo.lines.size();
  const size_t start = after < 0 || size_t(after) >= count ? 0 : size_t(after) + 1;
  for (size_t n = 0; n < count; ++n) {
    const size_t i = (start + n) % count;
    if (BeginsFolded(combo.lines[i], text)) return int(i);
  }
  return -1;
}

/* ===== measuring a label's text ===== */

namespace {

// The text's size in the context's font, wrapped at the width in pixels (0: unwrapped), as a
// label measures it.
ImVec2 TextSize(const ImGuiWindowContext& context, std::string_view utf8, float wrap) {
  const ImFont* font = context.Font();
  if (!font || utf8.empty()) return ImVec2(0.0f, font ? font->FontSize : 0.0f);
  const ImVec2 size =
      font->CalcTextSizeA(font->FontSize, FLT_MAX, wrap, utf8.data(), utf8.data() + utf8.size());
  return ImVec2(std::ceil(size.x), std::ceil(size.y));
}

int UnitsUp(float pixels, float unit) { return unit > 0.0f ? int(std::ceil(pixels / unit)) : 0; }

// Half-width characters that are no blank: a line does not wrap between two of them.
bool KeptTogether(unsigned c) { return (c > 0x20 && c < 0x7F) || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

int DialogTextMeasure::Width(const std::string& text) const {
  return UnitsUp(TextSize(m_context, ToUtf8(MenuLabel(text)), 0.0f).x, m_context.UnitWidth());
}

int DialogTextMeasure::RunWidth(const std::string& text) const {
  const std::string utf8 = ToUtf8(MenuLabel(text));
  float widest = 0.0f;
  const char* p = utf8.c_str();
  const char* end = p + utf8.size();
  const char* run = nullptr;
  while (p <= end) {
    unsigned c = 0;
    const int n = p < end ? ImTextCharFromUtf8(&c, p, end) : 0;
    const bool kept = n > 0 && KeptTogether(c);
    if (kept && !run) run = p;
    if (!kept && run) {
      widest = std::max(widest, TextSize(m_context, std::string_view(run, size_t(p - run)), 0).x);
      run = nullptr;
    }
    if (n <= 0) break;
    p += n;
  }
  return UnitsUp(widest, m_context.UnitWidth());
}

int DialogTextMeasure::Height(const std::string& text, int width) const {
  const float wrap = float(std::max(m_context.X(width), 1));
  return UnitsUp(TextSize(m_context, ToUtf8(MenuLabel(text)), wrap).y, m_context.UnitHeight());
}

int DialogTextMeasure::UnitsAcross(int pixels) const {
  return m_context.UnitWidth() > 0.0f ? int(float(pixels) / m_context.UnitWidth()) : 0;
}

int DialogTextMeasure::UnitsDown(int pixels) const {
  return m_context.UnitHeight() > 0.0f ? int(float(pixels) / m_context.UnitHeight()) : 0;
}

void SetDialogOwnerDispatch(Window* owner, OwnerDispatch dispatch) {
  if (dispatch)
    OwnerDispatches()[owner] = std::move(dispatch);
  else
    OwnerDispatches().erase(owner);
}

void SetDialogFrameHook(DialogFrameHook hook) { FrameHook() = std::move(hook); }

std::vector<DialogDrawnText> DialogDrawnTexts() {
  if (RunningDialogs().empty()) return {};
  return RunningDialogs().back()->DrawnTexts();
}

DialogTextWork DialogTextWorkDone() { return TextWork(); }

void CallDialogFrameHook(Window& window, const DialogLayout& layout) {
  if (FrameHook()) FrameHook()(window, layout);
}

int RunDialogWindow(DialogTemplate& dialog, DialogLogic& logic, Window* owner) {
  ImGuiWindowContext context(dialog.fontFace, dialog.fontPoints);
  std::vector<std::string> texts{ToUtf8(dialog.caption)};
  for (const DialogItem& item : dialog.items) {
    texts.push_back(ToUtf8(item.text));
    for (const std::string& line : item.lines) texts.push_back(ToUtf8(line));
  }
  if (context.AddTexts(texts)) context.RebuildFonts();
  if (dialog.fit) dialog.fit(dialog, DialogTextMeasure(context));
  DialogRun run(dialog, logic);
  WindowParams shape;
  shape.placed = dialog.placed;
  shape.x = dialog.screenX;
  shape.y = dialog.screenY;
  shape.borderless = dialog.noCaption;
  const bool pixelSize = dialog.placed && dialog.pixelWidth > 0 && dialog.pixelHeight > 0;
  // The tool window's loop takes any negative answer as "go on", and -1 is an end code here.
  int end = kDialogStaysOpen;
  RunImGuiToolWindow(
      dialog.caption, pixelSize ? dialog.pixelWidth : context.X(dialog.width),
      pixelSize ? dialog.pixelHeight : context.Y(dialog.height), context, owner,
      [&](Window& window) {
        end = run.Frame(window, context);
        return end == kDialogStaysOpen ? -1 : 0;
      },
      [&](Window& window) {
        if (FrameHook()) FrameHook()(window, run.Layout());
      },
      &shape);
  return end;
}

}  // namespace platform
