// A text box and a multi-line text box seen running end to end, headless and on X11: the script
// makes both from define-data text; typing, a composition confirmed by Enter, selection, copy
// and Backspace reach them through the host window's events; the script shows every message
// (kind, sender) and the text form, and the test reads the display's clipboard between the steps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/parts_program.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/gui/parts_view.h"
#include "platform/codepage.h"
#include "platform/host/text_input.h"
#include "platform/host/window_messages.h"
#include "sprite/tesk_engine.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/placed_cursor_input.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;

constexpr int32_t kPartsVersion = 7;
// Where the boxes sit in the view.
constexpr int32_t kViewWidth = 1024, kViewHeight = 768, kCaptureSprite = 900;
constexpr int32_t kBoxX = 20, kBoxY = 20, kMultiX = 20, kMultiY = 100;

// The activity's define-data text as the engine writes it: a text box "box" and a multi-line
// text box "multi".
std::string ActivityText() {
  partsengine::CGUIEngine engine;
  partsengine::CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
  auto place = [&](int32_t number, float x, float y) {
    partsengine::CGUIComponent* part = list.Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y;
    part->GetModel().m_parent = 0;
    return part;
  };
  place(1, kBoxX, kBoxY)->GetTextBoxView();
  place(2, kMultiX, kMultiY)->GetMultiTextBoxView();
  omrtest::ActivityImage image;
  image.parts = {{"box", {}, {}, omrtest::TakePartState(list, 1), {}},
                 {"multi", {}, {}, omrtest::TakePartState(list, 2), {}}};
  return omrtest::ActivityTextOf(image, list, kPartsVersion);
}

HostEvent Key(HostEventKind kind, int32_t key) {
  HostEvent e;
  e.kind = kind;
  e.virtualKey = key;
  return e;
}
HostEvent Down(int32_t key) { return Key(HostEventKind::kKeyDown, key); }
HostEvent Up(int32_t key) { return Key(HostEventKind::kKeyUp, key); }
HostEvent Text(HostEventKind kind, const std::string& text) {
  HostEvent e;
  e.kind = kind;
  e.text = text;
  return e;
}
HostEvent Mouse(HostEventKind kind, int32_t x, int32_t y) {
  HostEvent e = Key(kind, platform::VK_LBUTTON);
  e.x = x, e.y = y;
  return e;
}

// The steps of the input: each "step <name>" box injects its events into the host window; the
// script then runs frames. "step clip" records the clipboard, "step look" captures the screen.
const std::map<std::string, std::vector<HostEvent>>& Steps() {
  using K = HostEventKind;
  static const std::map<std::string, std::vector<HostEvent>> steps = {
      {"step focus", {Key(K::kFocusGained, 0)}},
      {"step press box",
       {Mouse(K::kMouseMove, kBoxX + 10, kBoxY + 15),
        Mouse(K::kButtonDown, kBoxX + 10, kBoxY + 15)}},
      {"step lift box", {Mouse(K::kButtonUp, kBoxX + 10, kBoxY + 15)}},
      {"step press multi",
       {Mouse(K::kMouseMove, kMultiX + 40, kMultiY + 40),
        Mouse(K::kButtonDown, kMultiX + 40, kMultiY + 40)}},
      {"step lift multi", {Mouse(K::kButtonUp, kMultiX + 40, kMultiY + 40)}},
      {"step type ab", {Text(K::kText, "ab\xF0\x9F\x98\x80")}},
      {"step enter", {Down(platform::VK_RETURN)}},
      {"step enter up", {Up(platform::VK_RETURN)}},
      // The composition ends by the Enter that confirms it, all in one pump.
      {"step compose",
       {Text(K::kTextEditing, "あ"), Down(platform::VK_RETURN), Text(K::kText, "あ"),
        Text(K::kTextEditing, "")}},
      {"step shift", {Down(platform::VK_SHIFT)}},
      {"step shift up", {Up(platform::VK_SHIFT)}},
      {"step left", {Down(platform::VK_LEFT)}},
      {"step left up", {Up(platform::VK_LEFT)}},
      {"step ctrl", {Down(platform::VK_CONTROL)}},
      {"step ctrl up", {Up(platform::VK_CONTROL)}},
      {"step c", {Down('C')}},
      {"step c up", {Up('C')}},
      {"step a", {Down('A')}},
      {"step a up", {Up('A')}},
      {"step back", {Down(platform::VK_BACK)}},
      {"step back up", {Up(platform::VK_BACK)}},
      {"step type x", {Text(K::kText, "x")}},
      {"step type y", {Text(K::kText, "y")}},
  };
  return steps;
}

// The host's text input, passed through, keeping where the composition was last placed.
class PlacedTextInput : public platform::TextInput {
 public:
  explicit PlacedTextInput(std::unique_ptr<platform::TextInput> real) : m_real(std::move(real)) {}
  void Start(platform::Window& window) override { m_real->Start(window); }
  void Stop() override { m_real->Stop(); }
  bool IsActive() const override { return m_real->IsActive(); }
  void SetCompositionRect(const platform::TextInputRect& rect) override {
    m_rect = rect;
    m_real->SetCompositionRect(rect);
  }
  void SetCompositionFont(const platform::TextInputFont& font) override {
    m_real->SetCompositionFont(font);
  }
  platform::TextInputRect m_rect;

 private:
  std::unique_ptr<platform::TextInput> m_real;
};

class SteppingBoxes : public omrtest::MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    const int answer = MessageCapture::Show(request);
    const std::string text(request.text);
    if (!m_window) return answer;
    if (auto it = Steps().find(text); it != Steps().end()) {
      for (const HostEvent& e : it->second)
        EXPECT_TRUE(m_pointer ? m_pointer->Inject(*m_window, e) : m_window->InjectEvent(e)) << text;
    }
    if (text == "step clip") {
      // What other programs read: the display's clipboard in UTF-8.
      char* clip = SDL_GetClipboardText();
      m_clips.push_back(clip ? clip : "");
      SDL_free(clip);
    }
    if (text == "step look") {
      // The screen as the sprite engine draws it, into a hidden sprite of the test's own.
      m_looked =
          tarvolin::CreateSpriteFilled(kCaptureSprite, kViewWidth, kViewHeight, 0, 0, 0, 255);
      tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->m_show = false;
      m_looked = m_looked && tarvolin::CaptureScreenToSprite(kCaptureSprite);
      ISurface* screen =
          tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->GetSurface();
      m_pixels.clear();
      for (int32_t y = 0; m_looked && screen && y < kViewHeight; ++y)
        for (int32_t x = 0; x < kViewWidth; ++x) {
          const uint8_t* p = screen->GetPixelAddress(x, y);
          m_pixels.insert(m_pixels.end(), {p[0], p[1], p[2], 255});
        }
      m_width = kViewWidth;
      if (m_textInput) m_imeAtLook = m_textInput->m_rect;
    }
    return answer;
  }
  platform::Window* m_window = nullptr;
  PlacedTextInput* m_textInput = nullptr;
  omrtest::PlacedCursorInput* m_pointer = nullptr;
  platform::TextInputRect m_imeAtLook;
  std::vector<std::string> m_clips;
  bool m_looked = false;
  std::vector<uint8_t> m_pixels;
  int32_t m_width = 0;
};

struct Program : apptest::PartsProgram {
  // Frames as a game runs them: the window's messages pumped (system.PumpMessages), then the
  // parts updated.
  void PumpedFrames(int count) {
    for (int i = 0; i < count; ++i) {
      w.Emit("CALLSYS", {20});
      Frames(1);
    }
  }
  void Do(const char* step, int frames = 2) {
    Step(step);
    PumpedFrames(frames);
  }
  void Chord(const char* modifier, const char* key) {
    Do(("step " + std::string(modifier)).c_str());
    Do(("step " + std::string(key)).c_str());
    Do(("step " + std::string(key) + " up").c_str());
    Do(("step " + std::string(modifier) + " up").c_str());
  }
  void Tap(const char* key) {
    Do(("step " + std::string(key)).c_str());
    Do(("step " + std::string(key) + " up").c_str());
  }
  // Every message waiting: kind and sender.
  void ShowMessages() {
    const std::string top = "message" + std::to_string(m_round),
                      done = "done" + std::to_string(m_round);
    ++m_round;
    w.PlaceLabel(top);
    Call("GetMessageKind");
    w.Emit("JUMPZ", {omrtest::Label(done)});
    Call("GetMessageKind");
    apptest::EmitShowInt(w);
    Call("GetMessageSender");
    apptest::EmitShowInt(w);
    Call("PopMessage");
    w.Emit("JUMP", {omrtest::Label(top)});
    w.PlaceLabel(done);
  }

  omrtest::ProgramWriter Make(const std::string& activity) {
    const int main = BeginWithActivity(activity);
    for (const char* name : {"box", "multi"}) {
      PartNumber(name);
      apptest::EmitShowInt(w);
    }
    Call("EnableInput");
    Do("step focus", 10);
    Do("step press box", 1);
    Do("step lift box");
    Do("step type ab");
    Tap("enter");
    Step("after enter");
    ShowMessages();
    Do("step compose");
    Do("step enter up");
    Step("after compose");
    ShowMessages();
    Do("step shift");
    Tap("left");
    Tap("left");
    Step("step look");
    Do("step shift up");
    Chord("ctrl", "c");
    Step("step clip");
    Tap("back");
    Do("step press multi", 1);
    Do("step lift multi");
    Do("step type x");
    Tap("enter");
    Do("step type y");
    Chord("ctrl", "a");
    Chord("ctrl", "c");
    Step("step clip");
    Step("after multi");
    ShowMessages();
    ShowActivityText();
    omrtest::EndMainWithExit(w, main);
    return std::move(w);
  }
  int m_round = 0;
};

// The (kind sender) lines between the named box and the next message-less box.
std::vector<std::string> MessagesAfter(const std::vector<std::string>& texts, const char* mark) {
  auto at = std::find(texts.begin(), texts.end(), mark);
  std::vector<std::string> lines;
  if (at == texts.end()) return {"no " + std::string(mark)};
  for (++at; at + 1 < texts.end() && at->rfind("step", 0) != 0 && at->rfind("after", 0) != 0 &&
             (*at)[0] >= '0' && (*at)[0] <= '9';
       at += 2)
    lines.push_back(*at + " " + *(at + 1));
  return lines;
}

void RunTextControls() {
  omrtest::TempDir game;
  ASSERT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("TextGame", "RunGameText"))));
  const std::string activity = ActivityText();
  ASSERT_FALSE(activity.empty());
  ASSERT_TRUE(Program().Make(activity).Write(game.Path() / "code.zub"));

  SteppingBoxes boxes;
  int exitCode = -1;
  {
    omrtest::ScopedBaseFolder base(game.Path());
    std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
    auto placed = std::make_unique<PlacedTextInput>(std::move(host->textInput));
    boxes.m_textInput = placed.get();
    host->textInput = std::move(placed);
    platform::ScopedProcessHostServices scope(*host);
    halm0::CMainSystem mainSystem;
    mainSystem.MainWindow().UseHost(host.get());
    ASSERT_TRUE(mainSystem.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    boxes.m_window = mainSystem.MainWindow().GetPlatformWindow();
    ASSERT_TRUE(boxes.m_window);
    // The sprites the boxes draw into need the drawing mode a game sets first.
    ASSERT_TRUE(tarvolin::GetTeskEngine()->SetRenderMode(1));
    omrtest::PlacedCursorInput pointer(partsengine::GetPartsInput(), &partsengine::GetPartsInput());
    boxes.m_pointer = &pointer;
    exitCode = mainSystem.Run();
    boxes.m_pointer = nullptr;
    boxes.m_window = nullptr;
    boxes.m_textInput = nullptr;
  }
  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_EQ(exitCode, 0) << testing::PrintToString(texts);
  ASSERT_GE(texts.size(), 3u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "1");
  const std::string box = texts[1], multi = texts[2];

  // Typing changes the text (21); the Enter's release decides it (25); the Enter that confirms
  // the composition decides nothing; leaving the box decides it again.
  const std::vector<std::string> first = MessagesAfter(texts, "after enter");
  EXPECT_NE(std::find(first.begin(), first.end(), "21 " + box), first.end())
      << testing::PrintToString(first);
  EXPECT_EQ(std::count(first.begin(), first.end(), "25 " + box), 1)
      << testing::PrintToString(first);
  const std::vector<std::string> composed = MessagesAfter(texts, "after compose");
  EXPECT_EQ(std::count(composed.begin(), composed.end(), "25 " + box), 0)
      << testing::PrintToString(composed);
  EXPECT_NE(std::find(composed.begin(), composed.end(), "21 " + box), composed.end())
      << testing::PrintToString(composed);
  const std::vector<std::string> last = MessagesAfter(texts, "after multi");
  EXPECT_EQ(std::count(last.begin(), last.end(), "25 " + box), 1) << testing::PrintToString(last);
  EXPECT_NE(std::find(last.begin(), last.end(), "21 " + multi), last.end())
      << testing::PrintToString(last);

  EXPECT_EQ(boxes.m_clips, (std::vector<std::string>{"\xF0\x9F\x98\x80"
                                                     "あ",
                                                     "x\r\ny"}));
  const std::string form = texts.back();
  const size_t multiAt = form.find("\"multi\"");
  ASSERT_NE(multiAt, std::string::npos) << form;
  EXPECT_LT(form.find("テキスト = \"ab\""), multiAt) << form;
  EXPECT_NE(form.find("テキスト = \"x\\ny\"", multiAt), std::string::npos) << form;

  // The selection is drawn over a 200-grey highlight inside the text box, and the caret stands
  // at its left edge, where the composition is placed.
  ASSERT_TRUE(boxes.m_looked);
  int grey = 0, left = -1;
  for (int32_t y = kBoxY + 3; y < kBoxY + 27; ++y) {
    for (int32_t x = kBoxX + 3; x < kBoxX + 197; ++x) {
      const size_t i = (size_t(y) * size_t(boxes.m_width) + size_t(x)) * 4;
      if (i + 2 < boxes.m_pixels.size() && boxes.m_pixels[i] == 200 &&
          boxes.m_pixels[i + 1] == 200 && boxes.m_pixels[i + 2] == 200) {
        ++grey;
        if (left < 0 || x < left) left = x;
      }
    }
  }
  EXPECT_GT(grey, 0);
  // The one-pixel caret, when shown in this blink, covers the highlight's first column.
  const int32_t ime = boxes.m_imeAtLook.x;
  const size_t at = (size_t(kBoxY + 10) * size_t(boxes.m_width) + size_t(std::max(ime, 0))) * 4;
  const bool caretShown = at + 2 < boxes.m_pixels.size() && boxes.m_pixels[at] == 0 &&
                          boxes.m_pixels[at + 1] == 0 && boxes.m_pixels[at + 2] == 0;
  EXPECT_EQ(ime, caretShown ? left - 1 : left);
  EXPECT_EQ(boxes.m_imeAtLook.y, kBoxY + 3);
}

TEST(TextControlsX11Test, TypingComposingSelectingAndCopyingHeadless) { RunTextControls(); }

TEST(TextControlsX11Test, TypingComposingSelectingAndCopyingOnX11) {
  OMR_SKIP_UNLESS_X11();
  RunTextControls();
}

}  // namespace
