// A list box, a combo box and a horizontal scroll bar seen running end to end in this process,
// driven through the main window's host events: the script makes an activity from define-data
// text with a list box of 20 items, a combo box and a scroll bar; a click below the list's last
// row gives it the focus (wheel notches go to the focused part), a wheel notch goes down over the
// list box, the cursor clicks its third shown row and the combo box's arrow and holds the left
// button on the scroll bar's right arrow. The script shows the messages of kinds wheel (4),
// button (5), scroll changed (20, with position and largest position) and selection changed
// (24, with the index), then the text form. "step ..." boxes tell the test's box sink which host
// events to inject; every frame pumps the window's messages first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "in_process_game.h"
#include "input/tuvo_input_engine_library.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_input.h"
#include "parts/gui/parts_view.h"
#include "parts_program.h"
#include "platform/codepage.h"
#include "platform/host/window.h"
#include "platform/host/window_messages.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/placed_cursor_input.h"

namespace {

using apptest::EmitShowInt;
using omrtest::Label;
using omrtest::ProgramWriter;

constexpr int32_t kPartsVersion = 7;
// Where the parts stand: the list box's rows are 16 high; the combo box's arrow is its last 16
// pixels; the scroll bar is 256 long with 24-pixel arrows.
constexpr int32_t kListX = 20, kListY = 20, kComboX = 300, kComboY = 20, kBarX = 20, kBarY = 300;

// The activity's define-data text, as the engine writes it.
std::string ActivityText() {
  partsengine::CGUIEngine engine;
  partsengine::CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
  auto place = [&](int32_t number, int32_t x, int32_t y) {
    partsengine::CGUIComponent* part = list.Get(number);
    part->GetModel().m_x = float(x), part->GetModel().m_y = float(y);
    return part;
  };
  auto* box =
      dynamic_cast<partsengine::CGUIListBoxView*>(place(1, kListX, kListY)->GetListBoxView());
  for (int i = 0; i < 20; ++i) box->GetModel().AddItem("item" + std::to_string(i));
  auto* combo =
      dynamic_cast<partsengine::CGUIComboBoxView*>(place(2, kComboX, kComboY)->GetComboBoxView());
  combo->GetModel().SetText("pick");
  place(3, kBarX, kBarY)->GetHScrollbarView();
  auto state = [&](int32_t number) { return omrtest::UnlinkedPartState(list, number); };
  omrtest::ActivityImage image;
  image.parts = {{"list", {}, {}, state(1), {}},
                 {"combo", {}, {}, state(2), {}},
                 {"bar", {}, {}, state(3), {}}};
  list.DeleteAll();
  return omrtest::ActivityTextOf(image, list, kPartsVersion);
}

// Turns the script's "step ..." boxes into host events of the main window.
class InjectingBoxes : public omrtest::MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    const int answer = MessageCapture::Show(request);
    if (!m_window) return answer;
    const std::string text(request.text);
    if (text == "step start") Inject(platform::HostEventKind::kFocusGained, 0, 0);
    // Below the last row: the list box takes the focus, and so the wheel, selecting nothing.
    if (text == "step focus") Move(kListX + 20, kListY + 9 * 16 + 3);
    // The wheel and the row: the third row shown once the list has scrolled by one notch.
    if (text == "step wheel") {
      Move(kListX + 20, kListY + 2 * 16 + 8);
      Inject(platform::HostEventKind::kWheel, 0, -120);
    }
    if (text == "step arrow") Move(kComboX + 184 + 8, kComboY + 8);
    if (text == "step hold") Move(kBarX + 256 - 12, kBarY + 12);
    if (text == "step press") Inject(platform::HostEventKind::kButtonDown, platform::VK_LBUTTON, 0);
    if (text == "step lift") Inject(platform::HostEventKind::kButtonUp, platform::VK_LBUTTON, 0);
    return answer;
  }
  platform::Window* m_window = nullptr;
  omrtest::PlacedCursorInput* m_cursor = nullptr;

 private:
  void Move(int32_t x, int32_t y) {
    m_x = x, m_y = y;
    Inject(platform::HostEventKind::kMouseMove, 0, 0);
  }
  void Inject(platform::HostEventKind kind, int32_t key, int32_t delta) {
    platform::HostEvent event;
    event.kind = kind;
    event.virtualKey = key;
    event.x = m_x, event.y = m_y;
    event.delta = delta;
    EXPECT_TRUE(m_cursor ? m_cursor->Inject(*m_window, event) : m_window->InjectEvent(event));
  }
  int32_t m_x = 900, m_y = 700;
};

struct Program : apptest::PartsProgram {
  // One frame: the window's messages, the parts engine, then the wheel notches cleared as a
  // game's frame does.
  void Frame(int count) {
    for (int i = 0; i < count; ++i) {
      w.Emit("CALLSYS", {20});  // system.PumpMessages
      Frames(1);
      w.Emit("CALLHLL",
             {input, apptest::FunctionIndex(tuvo::TuvoInputEngineLibrary(), "ClearMouseWheel")});
    }
  }
  int input = 0;
  void Click() {
    Step("step press");
    Frame(2);
    Step("step lift");
    Frame(3);
  }
  void ShowArg(int32_t index) {
    w.Emit("PUSH", {index});
    Call("GetMessageArgInt");
    EmitShowInt(w);
  }
  // Jumps to `to` when the first message is of the kind.
  void IfKind(int32_t kind, const char* to) {
    Call("GetMessageKind");
    w.Emit("PUSH", {kind});
    w.Emit("EQ");
    w.Emit("JUMPNZ", {Label(to)});
  }

  ProgramWriter Make(const std::string& activity) {
    input = apptest::DeclareLibrary(w, tuvo::TuvoInputEngineLibrary());
    const int main = BeginWithActivity(activity);
    for (const char* name : {"list", "combo", "bar"}) {
      PartNumber(name);
      EmitShowInt(w);
    }
    Call("EnableInput");
    Step("step start");
    Frame(5);
    Step("step focus");
    Frame(3);
    Click();
    Step("step wheel");
    Frame(3);
    Click();
    Step("step arrow");
    Frame(3);
    Click();
    Step("step hold");
    Frame(3);
    Step("step press");
    Frame(45);
    Step("step lift");
    Frame(2);
    // The messages of kinds 4, 5, 20 and 24: kind, sender and the arguments that matter.
    w.PlaceLabel("message");
    Call("GetMessageKind");
    w.Emit("JUMPZ", {Label("done")});
    IfKind(4, "show");
    IfKind(5, "show");
    IfKind(20, "show");
    IfKind(24, "show");
    w.Emit("JUMP", {Label("next")});
    w.PlaceLabel("show");
    Call("GetMessageKind");
    EmitShowInt(w);
    Call("GetMessageSender");
    EmitShowInt(w);
    IfKind(20, "scroll");
    IfKind(24, "select");
    w.Emit("JUMP", {Label("next")});
    w.PlaceLabel("scroll");
    ShowArg(0);
    ShowArg(1);
    w.Emit("JUMP", {Label("next")});
    w.PlaceLabel("select");
    ShowArg(0);
    w.PlaceLabel("next");
    Call("PopMessage");
    w.Emit("JUMP", {Label("message")});
    w.PlaceLabel("done");
    Step("form");
    ShowActivityText();
    omrtest::EndMainWithExit(w, main);
    return std::move(w);
  }
};

TEST(ListComboRunTest, WheelClicksAndHeldArrowThroughTheHostWindow) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ListComboGame", "RunGameListCombo")));
  const std::string activity = ActivityText();
  ASSERT_FALSE(activity.empty());
  ASSERT_TRUE(game.WriteProgram(Program().Make(activity)));

  InjectingBoxes boxes;
  std::unique_ptr<omrtest::PlacedCursorInput> cursor;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes,
      [&] {
        IMainSystem* system = GetMainSystem();
        ASSERT_NE(system, nullptr);
        auto* window = Lookup<IMainWindow>(system);
        ASSERT_NE(window, nullptr);
        boxes.m_window = static_cast<platform::Window*>(window->GetHandle());
        ASSERT_NE(boxes.m_window, nullptr);
        // The runtime unbinds its own input when it stops: nothing is bound after the run.
        cursor =
            std::make_unique<omrtest::PlacedCursorInput>(partsengine::GetPartsInput(), nullptr);
        boxes.m_cursor = cursor.get();
      },
      exitCode));
  boxes.m_window = nullptr;
  boxes.m_cursor = nullptr;
  ASSERT_EQ(exitCode, 0) << boxes.LastText();
  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_GE(texts.size(), 5u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "1");
  const std::string list = texts[1], combo = texts[2], bar = texts[3];

  // The messages between the steps and "form", one line each: kind, sender, arguments.
  std::vector<std::string> seen;
  size_t at = 4;
  while (at < texts.size() && texts[at] != "form") {
    if (texts[at].rfind("step", 0) == 0) {
      ++at;
      continue;
    }
    std::string line = texts[at] + " " + texts[at + 1];
    const int args = texts[at] == "20" ? 2 : texts[at] == "24" ? 1 : 0;
    at += 2;
    for (int i = 0; i < args; ++i) line += " " + texts[at++];
    seen.push_back(line);
  }
  auto has = [&](const std::string& line) {
    return std::find(seen.begin(), seen.end(), line) != seen.end();
  };
  const std::string all = testing::PrintToString(seen);
  EXPECT_TRUE(has("4 " + list)) << all;
  EXPECT_TRUE(has("24 " + list + " 5")) << all;
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [&](const std::string& line) { return line.rfind("24 ", 0) == 0; }),
            1)
      << all;
  EXPECT_TRUE(has("5 " + combo)) << all;
  for (const std::string& line : seen) {
    EXPECT_NE(line.rfind("24 " + combo, 0), 0u) << line;
    EXPECT_NE(line.rfind("20 " + list, 0), 0u) << line;  // the list's own bar stays inside
  }
  // The held arrow: one step at the press, then one per key repeat.
  std::vector<int> positions;
  for (const std::string& line : seen)
    if (line.rfind("20 " + bar + " ", 0) == 0) {
      EXPECT_EQ(line.substr(line.size() - 3), " 99") << line;
      positions.push_back(std::stoi(line.substr(4 + bar.size())));
    }
  ASSERT_GE(positions.size(), 3u) << all;
  EXPECT_EQ(positions.front(), 1);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << all;
  EXPECT_GT(positions.back(), positions.front());

  const std::string form = texts.back();
  const size_t listAt = form.find("\"list\"");
  ASSERT_NE(listAt, std::string::npos) << form;
  EXPECT_LT(form.find("選択インデックス = 5", listAt), form.find("\"combo\"", listAt)) << form;
}

}  // namespace
