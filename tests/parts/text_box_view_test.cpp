// The one-line text box: default look, layout and scrolling, caret from a click, Enter and text
// decided, IME hand-off, text changed, the script's operations and the image.
#include "parts/gui/text_box_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/fake_text_input.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUITextBoxView;
using partsengine::CTextEditor;
using partsengine::CTextSprite;
using Part = CGUITextBoxView::Internal;

// A one-byte character of the 24-pixel drawing font is 12 pixels wide.
struct TextBoxWorld : omrtest::EditBoxWorld<CGUITextBoxView> {
  // The member pointer tells the base which view of a part to work on. Part 1 is the one observed,
  // which is why every expected event line below carries the number 1.
  TextBoxWorld() : EditBoxWorld(&partsengine::CGUIComponent::GetTextBoxView) {
    Get(1)->AddObserver(&m_events);
  }
  // Hands the text to the fake IME and runs one frame, so a "textchanged" event is already in the
  // log on return. Tests that need several inputs within one frame call m_ime.Type directly
  // instead.
  void Type(const std::string& text) {
    m_ime.Type(text);
    Frame(1);
  }
  // The events the owner got, without the per-frame ones.
  std::vector<std::string> Events() {
    // Reading empties the log, so each call returns only what happened since the previous one.
    // Tests also call it and ignore the answer, to drop the events that focusing or typing has
    // left before the part they check.
    std::vector<std::string> kept;
    for (const std::string& line : m_events.m_lines)
      if (line.rfind("first", 0) != 0) kept.push_back(line);
    m_events.m_lines.clear();
    return kept;
  }

  omrtest::RecordingObserver m_events;
};

TEST(TextBox, DefaultLookAndLayout) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetViewType(), 4);
  EXPECT_EQ(box->GetWidth(1), 200);
  EXPECT_EQ(box->GetHeight(1), 30);
  EXPECT_EQ(box->GetFontProperty().GetCellSize(), 24);
  // The steps are checked by position: 1 is the fill, which takes the back colour or the read-only
  // colour, and 3 is the frame colour. Reordering the drawing steps breaks these indexes here and
  // in ScriptOperations. Step 2 lies one pixel inside the box, so its width is 200 - 2 = 198.
  const auto background = world.Steps(box, Part::kBackground, 1);
  ASSERT_EQ(background.size(), 4u);
  EXPECT_EQ(background[1].m_color1[0], 255);
  EXPECT_EQ(background[2].m_destX, 1);
  EXPECT_EQ(background[2].m_destWidth, 198);
  EXPECT_EQ(background[3].m_destWidth, 200);
  EXPECT_EQ(background[3].m_color1[0], 100);
  const auto caret = world.Steps(box, Part::kCaret, 1);
  ASSERT_EQ(caret.size(), 2u);
  // The caret is one pixel wide and as high as the text area: the box height less 3 pixels above
  // and below, 30 - 6 = 24.
  EXPECT_EQ(caret[0].m_destWidth, 1);
  EXPECT_EQ(caret[0].m_destHeight, 24);

  world.Get(1)->GetModel().m_x = 10;
  world.Get(1)->GetModel().m_y = 20;
  world.Frame(1);
  // The text part sits at the owner's position plus the 3-pixel inset: 10 + 3 and 20 + 3. The area
  // loses the inset on both sides, so 200 x 30 leaves 194 x 24.
  EXPECT_EQ(world.PartModel(Part::kText).m_x, 13.0f);
  EXPECT_EQ(world.PartModel(Part::kText).m_y, 23.0f);
  const partsengine::CRect& area = world.Text()->GetSurfaceArea();
  EXPECT_EQ(area.m_width, 194);
  EXPECT_EQ(area.m_height, 24);
  // Nothing has focused the box yet, so its caret stays hidden; the next test sees it shown after
  // Focus().
  EXPECT_FALSE(world.PartModel(Part::kCaret).m_show);

  // Read-only fills grey; a CG larger than the box sizes the box.
  box->GetModel().SetReadOnly(true);
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[1].m_color1[0], 150);
  // The CG's height counts too: 40 - 6 gives the caret height of 34.
  world.AddCG("frame", 300, 40);
  box->GetModel().SetCGName("frame");
  EXPECT_EQ(box->GetWidth(1), 300);
  EXPECT_EQ(world.Steps(box, Part::kCaret, 1)[0].m_destHeight, 34);
}

TEST(TextBox, TheCaretStaysInTheTextArea) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  world.Type(std::string(20, 'a'));  // 240 pixels in a 194-pixel area
  world.Frame(1);
  // The caret needs a column of its own, so the furthest it can stand in a 194-pixel area is 193.
  // With the caret at text pixel 240 the offset becomes 193 - 240 = -47, and the surface area
  // starts at the opposite value, 47. The IME is given the caret's place in the box, 3 + 193 =
  // 196.
  EXPECT_EQ(box->GetScrollOffset(), 193 - 240);
  EXPECT_EQ(world.PartModel(Part::kCaret).m_x, 3.0f + 193.0f);
  EXPECT_TRUE(world.PartModel(Part::kCaret).m_show);
  EXPECT_EQ(world.Text()->GetSurfaceArea().m_x, 47);
  EXPECT_EQ(world.m_ime.m_x, 196);

  // Deleting two characters before the caret moves the text right by their width.
  world.Repeat(CTextEditor::kBackspace);
  world.Repeat(CTextEditor::kBackspace);
  // 18 characters are 216 pixels, and 216 - 23 = 193: the caret keeps its place at the right edge
  // while the text slides under it.
  EXPECT_EQ(box->GetScrollOffset(), -47 + 24);
  world.Frame(1);
  EXPECT_EQ(world.Text()->GetSurfaceArea().m_x, 23);

  world.Repeat(CTextEditor::kHome);
  world.Frame(1);
  EXPECT_EQ(box->GetScrollOffset(), 0);
  EXPECT_EQ(world.PartModel(Part::kCaret).m_x, 3.0f);
}

TEST(TextBox, AClickPlacesTheCaretByAQuarterCell) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  box->GetModel().SetText("ab");
  world.Frame(1);
  // The text area starts 3 pixels in; "a" covers 0..12 and a quarter cell is 6.
  const std::pair<int32_t, int32_t> cases[] = {{3 + 6, 0}, {3 + 7, 1}, {3 + 18, 1}, {3 + 19, 2}};
  // A click up to and including 6 pixels into a character puts the caret before it, and one pixel
  // more puts it after. For "b", which starts at 12, the border is 12 + 6 = 18: 18 gives index 1
  // and 19 gives index 2.
  for (const auto& [x, caret] : cases) {
    // The key handler is given only the button, so the pointer has to be in place before the
    // press.
    world.m_input.MoveTo(x, 10);
    box->OnKeyDown(nullptr, CTextEditor::kMouseLeft);
    EXPECT_EQ(box->GetEditor().CaretIndex(), caret) << x;
    box->OnKeyUp(nullptr, CTextEditor::kMouseLeft);
    EXPECT_EQ(box->GetEditor().m_anchor, -1);
  }
}

TEST(TextBox, EnterDecidesUnlessItConfirmsAComposition) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  world.Frame(1);
  world.Events();
  // The press alone must not decide; "decided" comes only with the frame after the release.
  box->OnKeyDown(nullptr, CTextEditor::kEnter);
  world.Frame(1);
  EXPECT_EQ(world.Events(), std::vector<std::string>{"keydown 1 13"});
  box->OnKeyUp(nullptr, CTextEditor::kEnter);
  world.Frame(1);
  EXPECT_EQ(world.Events(), (std::vector<std::string>{"keyup 1 13", "decided 1"}));

  // A composition confirmed by Enter: the text changes, nothing is decided.
  world.m_ime.m_composing = true;
  world.m_ime.Confirm(platform::Sys("あ"));
  box->OnKeyDown(nullptr, CTextEditor::kEnter);
  box->OnKeyUp(nullptr, CTextEditor::kEnter);
  // The second frame would show a "decided" that came late.
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(world.Events(),
            (std::vector<std::string>{"keydown 1 13", "keyup 1 13", "textchanged 1"}));
  EXPECT_EQ(box->GetModel().m_text, platform::Sys("あ"));

  // Leaving decides at once, also with nothing typed.
  box->OnFocusOut();
  // No frame runs between the focus loss and this check, so the event has to come from OnFocusOut
  // itself.
  EXPECT_EQ(world.Events(), std::vector<std::string>{"decided 1"});
}

TEST(TextBox, KeysReachTheOwnerWhileComposing) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  world.Type("ab");
  world.Events();
  world.m_ime.m_composing = true;
  // While a composition is open these keys belong to the IME: the owner still hears of each one,
  // but neither the text nor the caret may change.
  for (int32_t key : {CTextEditor::kLeft, CTextEditor::kBackspace, CTextEditor::kEnter})
    world.Repeat(key);
  world.Frame(1);
  EXPECT_EQ(world.Events(),
            (std::vector<std::string>{"keyrepeat 1 37", "keyrepeat 1 8", "keyrepeat 1 13"}));
  EXPECT_EQ(box->GetModel().m_text, "ab");
  EXPECT_EQ(box->GetEditor().CaretIndex(), 2);
}

TEST(TextBox, TextChangedOncePerFrameWithChanges) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  world.Frame(1);
  world.Events();
  // Two inputs before a single frame must give one event, and the extra frame after it must give
  // none.
  world.m_ime.Type("a");
  world.m_ime.Type("b");
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(world.Events(), std::vector<std::string>{"textchanged 1"});
  world.Type("c");
  EXPECT_EQ(world.Events(), std::vector<std::string>{"textchanged 1"});
  // The text is already "abc", so setting it again is no change and gives no event.
  box->GetModel().SetText("abc");
  world.Frame(1);
  EXPECT_EQ(world.Events(), std::vector<std::string>{});
  // A smaller maximum cuts the text; the box shows it with the caret at the start.
  box->GetModel().SetMaxChars(1);
  // The model is cut at once, before any frame; the editor, the sprite and the event are checked
  // after the next one.
  EXPECT_EQ(box->GetModel().m_text, "a");
  world.Frame(1);
  EXPECT_EQ(box->GetEditor().CaretIndex(), 0);
  EXPECT_EQ(world.Text()->GetText(), "a");
  EXPECT_EQ(world.Events(), std::vector<std::string>{"textchanged 1"});
}

TEST(TextBox, SelectionHighlightAndSelectAll) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  world.Type("abcd");
  // ResetEditText leaves the whole text selected, so the single backspace below removes all four
  // characters and the highlight with them.
  box->ResetEditText();
  world.Frame(1);
  ASSERT_EQ(world.Text()->GetHighlights().size(), 1u);
  EXPECT_EQ(world.Text()->GetHighlights()[0].m_first, 0);
  EXPECT_EQ(world.Text()->GetHighlights()[0].m_count, 4);
  EXPECT_EQ(world.Text()->GetHighlights()[0].m_r, 200);
  world.Repeat(CTextEditor::kBackspace);
  world.Frame(1);
  EXPECT_EQ(box->GetModel().m_text, "");
  EXPECT_TRUE(world.Text()->GetHighlights().empty());
}

TEST(TextBox, InputStateOpensAndClosesTheIme) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  world.Focus();
  box->SetInputState(false);
  world.Focus();
  box->SetInputState(true);
  // Focusing follows the stored input state: the first Focus opens the IME, but the second, made
  // with the state off, closes it again. SetInputState itself acts at once in both directions.
  EXPECT_EQ(world.m_ime.m_log, (std::vector<std::string>{"open", "close", "close", "open"}));
  EXPECT_TRUE(box->GetModel().m_inputState);
  world.Frame(1);
  EXPECT_EQ(world.m_ime.m_fontSize, 24);
  EXPECT_EQ(world.m_ime.m_face, platform::Sys("黑体"));
}

TEST(TextBox, ImageVersionsAndDump) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  box->GetModel().SetText("a\nb");
  box->GetModel().m_inputState = false;
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(box->WriteBinary(out));
  const std::vector<uint8_t> image = out.GetImage();

  struct Case {
    int32_t version;
    bool inputState;
  };
  // The image was written with the input state off. Only a version 5 read takes that value from
  // it; a version 4 read ignores it and ends with the state on.
  for (const Case& c : {Case{4, true}, Case{5, false}}) {
    TextBoxWorld other;
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    EXPECT_TRUE(other.m_box->ReadBinary(c.version, in, false));
    EXPECT_EQ(other.m_box->GetModel().m_text, "a\nb");
    EXPECT_EQ(other.m_box->GetModel().m_inputState, c.inputState) << c.version;
  }
  // A short image fails with what was read kept; the box still follows its model.
  TextBoxWorld cut;
  fileimage::CFileImageAnalyser in(image.data(), 20);
  EXPECT_FALSE(cut.m_box->ReadBinary(5, in, false));
  // The new size reaches the view only if the failed read left it attached to its model.
  cut.m_box->GetModel().SetSize(50, 20);
  EXPECT_EQ(cut.m_box->GetWidth(1), 50);

  // A definition without keys gives maximum 0, which empties the text; without a size the box
  // keeps its last look.
  TextBoxWorld bare;
  bare.m_box->GetModel().SetText("abc");
  ASSERT_TRUE(bare.m_box->ReadEX(0, nullptr, "x", {}));
  EXPECT_EQ(bare.m_box->GetModel().m_text, "");
  EXPECT_EQ(bare.m_box->GetModel().m_maxChars, 0);
  EXPECT_FALSE(bare.m_box->GetModel().m_inputState);
  EXPECT_EQ(bare.m_box->GetWidth(1), 200);

  std::string dump;
  box->WriteText("P", dump, nullptr);
  // The line break inside the text is written as a backslash and an n, so it adds no line to the
  // count below. A field added to the dump changes that count of 17.
  EXPECT_NE(dump.find(platform::Sys("テキスト = \"a\\nb\"\r\n")), std::string::npos);
  EXPECT_NE(dump.find(platform::Sys("P入力状態 = 0\r\n")), std::string::npos);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 17);
}

}  // namespace

namespace {

// What the script's text box functions reach: each setter shows in the look or the model, and a
// colour is taken as given.
TEST(TextBox, ScriptOperations) {
  TextBoxWorld world;
  CGUITextBoxView* box = world.m_box;
  partsengine::CGUITextBoxModel& model = box->GetModel();
  model.SetSize(120, 40);
  EXPECT_EQ(box->GetWidth(1), 120);
  // The drawing size follows the box height, 40 - 6 = 34, which is why the size of 30 passed next
  // does not show.
  EXPECT_EQ(box->GetFontProperty().GetCellSize(), 34);
  box->SetCharProperty(partsengine::CCharSpriteProperty(1, 30, 300, 0, 0, 0.0f, 0.0f, 0, 0, 0));
  EXPECT_EQ(model.m_font.m_type, 1);
  // The font colour is limited to 255, so 300 becomes 255, unlike the back colour below, which
  // keeps its 300.
  EXPECT_EQ(model.m_font.m_colour.m_r, 255);
  EXPECT_EQ(box->GetFontProperty().m_size, 34);  // the stored size is only kept
  model.SetBackColor({1, 2, 300});
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[1].m_color1[2], 300);
  EXPECT_EQ(model.m_backColor[2], 300);
  model.SetFrameColor({7, 8, 9});
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[3].m_color1[0], 7);
  model.SetReadOnlyBackColor({5, 5, 5});
  model.SetReadOnly(true);
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[1].m_color1[0], 5);
  model.SetSelectionColor({9, 9, 9});
  model.SetCharSpacing(4);
  EXPECT_EQ(model.m_charSpacing, 4);
  model.SetText("abcdef");
  // A maximum of 0 means no characters at all, not an unlimited text.
  model.SetMaxChars(0);
  EXPECT_EQ(model.m_text, "");
  EXPECT_EQ(model.m_maxChars, 0);
}

}  // namespace
