// Buttons, check boxes, a radio box and a layout box seen running end to end in this process:
// the script makes an activity from define-data text with a button "OK", a disabled button,
// check boxes A (checked) and B listed in a radio box, and a vertical layout box over three
// parts; the cursor clicks OK, the disabled button and B; the script shows every message
// (kind, sender, and the value of a check change), the layout children's places and the text
// form. "step ..." boxes tell the test's box sink where to move and press the scripted cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "in_process_game.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts_program.h"
#include "platform/codepage.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/scripted_input.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::Label;
using omrtest::ProgramWriter;

constexpr int32_t kPartsVersion = 7;

// The activity's define-data text, as the engine writes it: the controls made in an engine of
// their own, saved into an activity image, read back and written as text. The layout's children
// are CG parts whose CG ("cell", 40 x 20) goes into the text.
std::string ActivityText() {
  partsengine::CGUIEngine engine;
  partsengine::CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
  auto place = [&](int32_t number, float x, float y) {
    partsengine::CGUIComponent* part = list.Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y;
    return part;
  };
  auto* ok = dynamic_cast<partsengine::CGUIButtonView*>(place(1, 20, 20)->GetButtonView());
  ok->GetModel().SetText("OK");
  auto* off = dynamic_cast<partsengine::CGUIButtonView*>(place(2, 20, 80)->GetButtonView());
  off->GetModel().SetEnabled(false);
  auto* a = dynamic_cast<partsengine::CGUICheckBoxView*>(place(3, 20, 140)->GetCheckBoxView());
  a->GetModel().SetText("A");
  a->SetChecked(true);
  auto* b = dynamic_cast<partsengine::CGUICheckBoxView*>(place(4, 20, 180)->GetCheckBoxView());
  b->GetModel().SetText("B");
  place(5, 0, 0)->GetRadioButtonBoxView();
  place(6, 600, 20)->GetLayoutBoxView();
  for (int32_t n : {7, 8, 9}) place(n, 0, 0)->SetPartsType(11, 1);

  auto state = [&](int32_t number) { return omrtest::UnlinkedPartState(list, number); };
  omrtest::ActivityImage image;
  image.parts = {{"ok", {}, {}, state(1), {}},
                 {"off", {}, {}, state(2), {}},
                 {"a", {}, {}, state(3), {}},
                 {"b", {}, {}, state(4), {}},
                 {"radio", {}, {}, state(5), std::vector<std::string>{"a", "b"}},
                 {"lay", {"c1", "c2", "c3"}, {}, state(6), {}},
                 {"c1", {}, {}, state(7), {}},
                 {"c2", {}, {}, state(8), {}},
                 {"c3", {}, {}, state(9), {}}};
  list.DeleteAll();
  std::string text = omrtest::ActivityTextOf(image, list, kPartsVersion);
  // The three children's normal states name the CG.
  const std::string empty = platform::Sys("ＣＧ名 = \"\"");
  const std::string named = std::string(platform::Sys("ＣＧ名 = \"")) + "cell\"";
  for (const char* child : {"\"c1\"\r\n", "\"c2\"\r\n", "\"c3\"\r\n"}) {
    size_t at = text.find(child);
    at = at == std::string::npos ? at : text.find(empty, at);
    if (at == std::string::npos) return {};
    text.replace(at, empty.size(), named);
  }
  return text;
}

class SteppingBoxes : public omrtest::MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    const int answer = MessageCapture::Show(request);
    if (!m_input) return answer;
    const std::map<std::string, std::pair<int32_t, int32_t>> places = {
        {"step ok", {60, 30}}, {"step off", {60, 90}}, {"step b", {28, 188}}};
    if (auto it = places.find(std::string(request.text)); it != places.end())
      m_input->MoveTo(it->second.first, it->second.second);
    if (request.text == "step press") m_input->Press(1);
    if (request.text == "step lift") m_input->Lift(1);
    return answer;
  }
  omrtest::ScriptedPartsInput* m_input = nullptr;
};

struct Program : apptest::PartsProgram {
  void Click(const char* step) {
    Step(step);
    Frames(2);
    Step("step press");
    Frames(1);
    Step("step lift");
    Frames(1);
  }
  void ShowPosition(const char* name, const char* getter) {
    PartNumber(name);
    Call(getter);
    w.Emit("FTOI");
    EmitShowInt(w);
  }

  ProgramWriter Make(const std::string& activity) {
    const int main = BeginWithActivity(activity);
    for (const char* name : {"ok", "off", "a", "b"}) {
      PartNumber(name);
      EmitShowInt(w);
    }
    Call("EnableInput");
    Frames(10);
    Click("step ok");
    Click("step off");
    Click("step b");
    // Every message: kind and sender, and the value of a check change.
    w.PlaceLabel("message");
    Call("GetMessageKind");
    w.Emit("JUMPZ", {Label("done")});
    Call("GetMessageKind");
    EmitShowInt(w);
    Call("GetMessageSender");
    EmitShowInt(w);
    Call("GetMessageKind");
    w.Emit("PUSH", {22});
    w.Emit("EQ");
    w.Emit("JUMPZ", {Label("next")});
    w.Emit("PUSH", {0});
    Call("GetMessageArgBool");
    EmitShowInt(w);
    w.PlaceLabel("next");
    Call("PopMessage");
    w.Emit("JUMP", {Label("message")});
    w.PlaceLabel("done");
    Step("positions");
    for (const char* child : {"c1", "c2", "c3"}) {
      ShowPosition(child, "GetPartsX");
      ShowPosition(child, "GetPartsY");
    }
    ShowActivityText();
    omrtest::EndMainWithExit(w, main);
    return std::move(w);
  }
};

TEST(ControlsRunTest, ButtonsCheckBoxesRadioAndLayout) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ControlsGame", "RunGameControls")));
  omrtest::ZpkWriter archive;
  archive.Add("cell.qnt", omrtest::Qnt(40, 20, omrtest::SolidRgba(40, 20, 200, 100, 0)));
  ASSERT_TRUE(archive.Save(game.Path() / "codeCG.zpk"));
  const std::string activity = ActivityText();
  ASSERT_FALSE(activity.empty());
  ASSERT_TRUE(game.WriteProgram(Program().Make(activity)));

  SteppingBoxes boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithScriptedInput(game, boxes, boxes.m_input, exitCode));
  ASSERT_EQ(exitCode, 0) << boxes.LastText();
  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_GE(texts.size(), 6u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "1");
  const std::string ok = texts[1], off = texts[2], a = texts[3], b = texts[4];

  // The messages between the clicks and "positions": (kind, sender[, value]).
  size_t at = 5;
  std::vector<std::string> seen;
  while (at < texts.size() && texts[at] != "positions") {
    if (texts[at].rfind("step", 0) == 0) {
      ++at;
      continue;
    }
    std::string line = texts[at] + " " + texts[at + 1];
    at += 2;
    if (line.rfind("22 ", 0) == 0) line += " " + texts[at++];
    seen.push_back(line);
  }
  auto has = [&](const std::string& line) {
    return std::find(seen.begin(), seen.end(), line) != seen.end();
  };
  EXPECT_TRUE(has("5 " + ok)) << testing::PrintToString(seen);
  for (const std::string& line : seen) EXPECT_NE(line.rfind("5 " + off, 0), 0u) << line;
  EXPECT_TRUE(has("5 " + b));
  EXPECT_TRUE(has("17 " + b));
  EXPECT_TRUE(has("22 " + a + " 0"));
  EXPECT_TRUE(has("22 " + b + " 1")) << testing::PrintToString(seen);
  const auto index = [&](const std::string& line) {
    return std::find(seen.begin(), seen.end(), line) - seen.begin();
  };
  EXPECT_LT(index("22 " + a + " 0"), index("22 " + b + " 1"));

  // The layout stacks its three 20-high children from its top left.
  ASSERT_LT(at + 8, texts.size()) << testing::PrintToString(texts);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + ptrdiff_t(at) + 1,
                                     texts.begin() + ptrdiff_t(at) + 7),
            (std::vector<std::string>{"0", "0", "0", "20", "0", "40"}));
  const std::string form = texts.back();
  const size_t bAt = form.find("\"b\"");
  ASSERT_NE(bAt, std::string::npos) << form;
  // The box's text is UTF-8; B's own lines come before the next part's.
  const size_t next = form.find("\"lay\"", bAt);
  EXPECT_LT(form.find("チェック状態 = 1", bAt), next) << form;
}

}  // namespace
