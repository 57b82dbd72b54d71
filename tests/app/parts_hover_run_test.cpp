// Plain parts with views seen running end to end in this process: the script makes an activity
// from define-data text with a CG part and its child (CGs in states 1 and 2; the child takes no
// clicks), shows the activity's text form, runs frames while the cursor comes onto the parent,
// clicks and goes away, and shows the child's shown state while the parent is hovered and the
// parent's messages. The script shows "step ..." boxes where the cursor is to change; the
// test's box sink moves the scripted parts input there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_game.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_model.h"
#include "parts/core/ll_parts.h"
#include "parts/library/parts_engine_library.h"
#include "parts_program.h"
#include "platform/codepage.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/plain_part_writer.h"
#include "support/parts/scripted_input.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::EmitShowInt;
using omrtest::Label;
using omrtest::ProgramWriter;

constexpr int32_t kPartsVersion = 7;

// A plain part's state: its model at (x, y), its click permission, and CG sprites without CGs
// (a CG sprite's record reads only where its CG exists; the names go into the text).
std::vector<uint8_t> PartState(float x, float y, bool clicks) {
  partsengine::CGUIModel model;
  model.m_x = x, model.m_y = y;
  model.m_clickAllowed = clicks;
  fileimage::CFileImageMaker out;
  model.WriteBinary(out);
  out.WriteInt(10);
  std::vector<uint8_t> bytes = out.GetImage();
  omrtest::PlainPartImage parts;
  parts.slots = {{11, omrtest::CGSpriteRecord("")},
                 {11, omrtest::CGSpriteRecord("")},
                 {11, omrtest::CGSpriteRecord("")},
                 {11, omrtest::CGSpriteRecord("")}};
  const std::vector<uint8_t> image = omrtest::WritePlainPartImage(parts);
  bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

// The activity's define-data text, as the engine writes it.
std::string ActivityText() {
  omrtest::ActivityImage image;
  image.parts = {{"p", {"c"}, {}, PartState(100, 100, true), {}},
                 {"c", {}, {}, PartState(0, 60, false), {}}};
  partsengine::CGUIEngine engine;  // an engine of its own, as the harnesses make one
  std::string text =
      omrtest::ActivityTextOf(image, engine.GetMainScene().GetStack().GetList(), kPartsVersion);
  // The parent's states, then the child's, each 1 to 3, name their CGs in this order.
  const std::string empty = platform::Sys("ＣＧ名 = \"\"");
  size_t at = 0;
  for (const char* cg : {"p1", "p2", "", "c1", "c2", ""}) {
    at = text.find(empty, at);
    if (at == std::string::npos) return {};
    const std::string named = std::string(platform::Sys("ＣＧ名 = \"")) + cg + "\"";
    text.replace(at, empty.size(), named);
    at += named.size();
  }
  return text;
}

// Boxes are captured; a "step" box moves or presses the scripted cursor.
class SteppingBoxes : public omrtest::MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    const int answer = MessageCapture::Show(request);
    if (m_input) {
      if (request.text == "step move") m_input->MoveTo(120, 120);
      if (request.text == "step press") m_input->Press(1);
      if (request.text == "step lift") m_input->Lift(1);
      if (request.text == "step away") m_input->MoveTo(900, 700);
    }
    return answer;
  }
  omrtest::ScriptedPartsInput* m_input = nullptr;
};

struct Program : apptest::PartsProgram {
  ProgramWriter Make(const std::string& activity) {
    const int main = BeginWithActivity(activity);
    ShowActivityText();
    PartNumber("p");
    EmitShowInt(w);
    Call("EnableInput");
    Frames(10);  // the parts fade in
    Step("step move");
    Frames(2);
    PartNumber("c");
    Call("GetShownState");
    EmitShowInt(w);
    Step("step press");
    Frames(1);
    Step("step lift");
    Frames(1);
    Step("step away");
    Frames(2);
    // Every message: its kind and sender.
    w.PlaceLabel("message");
    Call("GetMessageKind");
    w.Emit("JUMPZ", {Label("done")});
    Call("GetMessageKind");
    EmitShowInt(w);
    Call("GetMessageSender");
    EmitShowInt(w);
    Call("PopMessage");
    w.Emit("JUMP", {Label("message")});
    w.PlaceLabel("done");
    omrtest::EndMainWithExit(w, main);
    return std::move(w);
  }
};

TEST(PartsHoverRunTest, AnActivityPartIsHoveredAndClicked) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("HoverGame", "RunGamePartsHover")));
  omrtest::ZpkWriter archive;
  for (const char* name : {"p1", "p2", "c1", "c2"})
    archive.Add(std::string(name) + ".qnt",
                omrtest::Qnt(40, 40, omrtest::SolidRgba(40, 40, 200, 100, 0)));
  ASSERT_TRUE(archive.Save(game.Path() / "codeCG.zpk"));
  const std::string activity = ActivityText();
  ASSERT_FALSE(activity.empty());
  ASSERT_TRUE(game.WriteProgram(Program().Make(activity)));

  SteppingBoxes boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunWithScriptedInput(game, boxes, boxes.m_input, exitCode));
  ASSERT_EQ(exitCode, 0) << boxes.LastText();
  const std::vector<std::string> texts = boxes.Texts();
  ASSERT_GE(texts.size(), 8u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "1");
  EXPECT_EQ(texts[1], "1");
  const std::string form = texts[2];
  EXPECT_NE(form.find("クリップ許可 = 1"), std::string::npos) << form;
  EXPECT_NE(form.find("*\tパーツタイプ = 11"), std::string::npos) << form;
  const std::string parent = texts[3];
  EXPECT_NE(parent, "0");
  EXPECT_EQ(texts[5], "2");  // the child shows the hovered parent's state
  // The parent's enter, button and leave, in this order, among its other messages.
  std::vector<std::string> kinds;
  for (size_t i = 9; i + 1 < texts.size(); i += 2)
    if (texts[i + 1] == parent && (texts[i] == "1" || texts[i] == "5" || texts[i] == "3"))
      kinds.push_back(texts[i]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"1", "5", "3"})) << testing::PrintToString(texts);
}

}  // namespace
