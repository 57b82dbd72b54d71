// The multi-line text box: default look and scroll bars, Enter, line-aware caret keys, clicks,
// wheel, scroll bars that never move the caret, following the caret, loading and CG names.
#include "parts/gui/multi_text_box_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/gui/scrollbar_view.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/fake_text_input.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUIMultiTextBoxView;
using partsengine::CTextEditor;
using partsengine::CTextSprite;
using Part = CGUIMultiTextBoxView::Internal;

// Four bytes that the caret must treat as one character: moving up to column 2 of this line has to
// land behind all four.
const std::string kEmoji = "\x95\x32\x82\x36";

// Lines "0".."n-1", one per cell.
std::string Lines(int32_t count) {
  std::string text;
  // The number wraps at ten, so a line is one byte wide and n lines take 2n - 1 bytes: Lines(12)
  // ends in "9", "0", "1". Tests that cut the result at a fixed offset depend on this.
  for (int32_t i = 0; i < count; ++i) text += (i ? "\n" : "") + std::to_string(i % 10);
  return text;
}

// A one-byte character of the default font is 8 pixels wide.
struct MultiWorld : omrtest::EditBoxWorld<CGUIMultiTextBoxView> {
  MultiWorld() : EditBoxWorld(&partsengine::CGUIComponent::GetMultiTextBoxView) {}
  // The text with the caret after `before`.
  void Set(const std::string& before, const std::string& after) {
    // The model holds the whole text and the editor holds it split at the caret. They are written
    // separately here and must join to the same text. Tests that want a selection set m_anchor
    // after this call.
    m_box->GetModel().SetText(before + after);
    m_box->GetEditor().m_before = before;
    m_box->GetEditor().m_after = after;
  }
  void Ctrl(int32_t key) {
    // Control is held before the key and released after it, so that the next key of the same test
    // counts as a plain one.
    m_box->OnKeyHeld(nullptr, CTextEditor::kControl);
    Repeat(key);
    m_box->OnKeyUp(nullptr, CTextEditor::kControl);
  }
  partsengine::CGUIScrollbarModel& Bar(Part bar) { return m_box->GetScrollbar(bar)->GetModel(); }
};

TEST(MultiTextBox, DefaultLookAndScrollbars) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetViewType(), 7);
  EXPECT_EQ(box->GetWidth(1), 256);
  const auto background = world.Steps(box, Part::kBackground, 1);
  ASSERT_EQ(background.size(), 4u);
  EXPECT_EQ(background[0].m_destWidth, 256);
  EXPECT_EQ(background[1].m_color1[0], 255);
  EXPECT_EQ(background[3].m_color1[0], 100);
  EXPECT_EQ(world.Steps(box, Part::kCaret, 1)[0].m_destHeight, 16);
  for (Part bar : {Part::kVerticalBar, Part::kHorizontalBar}) {
    EXPECT_EQ(world.Bar(bar).m_width, 16);
    EXPECT_EQ(world.Bar(bar).m_length, 240);
    // The visible length is the box less a 3-pixel margin on both sides and the other bar: 256 - 6
    // - 16 = 234. The bar itself is only shortened by the other bar: 256 - 16 = 240.
    EXPECT_EQ(world.Bar(bar).m_shown, 234);
  }
  EXPECT_TRUE(world.Text()->GetShowLineBreaks());
  EXPECT_FALSE(world.Text()->GetDashJoining());

  world.Frame(1);
  EXPECT_EQ(world.PartModel(Part::kVerticalBar).m_x, 240.0f);
  EXPECT_EQ(world.PartModel(Part::kHorizontalBar).m_y, 240.0f);
  EXPECT_EQ(world.Text()->GetSurfaceArea().m_width, 234);
  EXPECT_EQ(world.PartModel(Part::kText).m_x, 3.0f);

  // The scroll bars draw a second time above the text and caret.
  int32_t bars = 0;
  for (Part bar : {Part::kVerticalBar, Part::kHorizontalBar})
    box->GetInternal(bar)->GetView()->AssignZ(bars);
  // AssignZ advances the counter it is given, so the counters can be compared: hiding both bars
  // must save twice what they use alone. If the two bars used 6 together, the full box would use
  // 12 more than the rest.
  int32_t all = 0;
  box->AssignZ(all);
  world.PartModel(Part::kVerticalBar).m_show = false;
  world.PartModel(Part::kHorizontalBar).m_show = false;
  int32_t rest = 0;
  box->AssignZ(rest);
  // Without this check, bars that take no z values at all would satisfy the next line too.
  EXPECT_GT(bars, 0);
  EXPECT_EQ(all, rest + 2 * bars);
}

TEST(MultiTextBox, EnterSplitsALineWithinTheMaximum) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  world.Focus();
  world.Set("ab", "cd");
  world.Repeat(CTextEditor::kEnter);
  EXPECT_EQ(box->GetModel().m_text, "ab\ncd");
  EXPECT_EQ(box->GetEditor().m_before, "ab\n");
  // The line feed counts as a character, so "ab", line feed, "cd" already fills a maximum of 5 and
  // a plain Enter adds nothing.
  box->GetModel().SetMaxChars(5);
  world.Repeat(CTextEditor::kEnter);
  EXPECT_EQ(box->GetModel().m_text, "ab\ncd");
  // The caret stands at 3, so anchor 2 selects just the line feed. Enter removes it and inserts a
  // new one, which still fits the maximum, and the text ends up the same.
  box->GetEditor().m_anchor = 2;
  world.Repeat(CTextEditor::kEnter);
  EXPECT_EQ(box->GetModel().m_text, "ab\ncd");
  EXPECT_EQ(box->GetEditor().EditText(), "ab\ncd");
  // "b" and the line feed selected: both go, one line feed comes back.
  box->GetEditor().m_anchor = 1;
  world.Repeat(CTextEditor::kEnter);
  EXPECT_EQ(box->GetModel().m_text, "a\ncd");
  box->GetModel().SetReadOnly(true);
  world.Repeat(CTextEditor::kEnter);
  EXPECT_EQ(box->GetModel().m_text, "a\ncd");
}

TEST(MultiTextBox, UpAndDownKeepTheByteColumnAndWholeCharacters) {
  struct Case {
    std::string before, after;
    int32_t key;
    std::string movedBefore;
  };
  const std::string aa = platform::Sys("ああ");
  // The caret's column is counted in bytes from the start of its line. In the sixth case column 1
  // falls inside the first two-byte character, so the caret goes behind it, to column 2. A target
  // line shorter than the column puts the caret at its end, as with "x".
  const Case cases[] = {
      // Column 3 splits the second two-byte character: the caret goes past it.
      {aa + "\nabc", "", CTextEditor::kUp, aa},
      {"abc\nabcde", "f", CTextEditor::kUp, "abc"},
      {kEmoji + "\nab", "", CTextEditor::kUp, kEmoji},
      {"x\nabc", "", CTextEditor::kUp, "x"},
      {"abc", "d\n" + aa, CTextEditor::kDown, "abcd\n" + aa},
      {"a", "bc\n" + aa, CTextEditor::kDown, std::string("abc\n") + platform::Sys("あ")},
      {"abc", "\nx", CTextEditor::kDown, "abc\nx"},
  };
  for (const Case& c : cases) {
    MultiWorld world;
    world.Set(c.before, c.after);
    world.Repeat(c.key);
    EXPECT_EQ(world.m_box->GetEditor().m_before, c.movedBefore) << c.before << "|" << c.after;
    // Whatever the caret does, its two halves must still join to the original text: a move may not
    // drop, repeat or split bytes.
    EXPECT_EQ(world.m_box->GetEditor().EditText(), c.before + c.after);
  }
  // Up on the first line moves nothing but ends the selection.
  MultiWorld world;
  world.Set("ab", "c");
  world.m_box->GetEditor().m_anchor = 0;
  world.Repeat(CTextEditor::kUp);
  EXPECT_EQ(world.m_box->GetEditor().m_before, "ab");
  EXPECT_EQ(world.m_box->GetEditor().m_anchor, -1);
}

TEST(MultiTextBox, HomeAndEndByLineOrWholeText) {
  MultiWorld world;
  CTextEditor& editor = world.m_box->GetEditor();
  // The caret starts in the middle of the second line. Home stops just behind the line feed before
  // it and End just ahead of the next one; with Control they go to the ends of the whole text.
  world.Set("ab\ncd", "ef\ngh");
  world.Repeat(CTextEditor::kHome);
  EXPECT_EQ(editor.m_before, "ab\n");
  world.Repeat(CTextEditor::kEnd);
  EXPECT_EQ(editor.m_before, "ab\ncdef");
  world.Ctrl(CTextEditor::kHome);
  EXPECT_EQ(editor.m_before, "");
  world.Ctrl(CTextEditor::kEnd);
  EXPECT_EQ(editor.m_after, "");
}

TEST(MultiTextBox, AClickFindsTheLineAndTheCharacter) {
  MultiWorld world;
  world.m_box->GetModel().SetText("ab\ncd");
  world.Frame(1);
  struct Case {
    int32_t x, y;
    std::string before;
  };
  // The text starts 3 pixels in; characters are 8 wide, lines 16 high, a quarter cell is 4.
  const Case cases[] = {
      {3 + 4, 3 + 5, ""},        {3 + 5, 3 + 5, "a"},          {3 + 100, 3 + 5, "ab"},
      {3 + 11, 3 + 21, "ab\nc"}, {3 + 100, 3 + 100, "ab\ncd"},
  };
  for (const Case& c : cases) {
    world.m_input.MoveTo(c.x, c.y);
    world.m_box->OnKeyDown(nullptr, CTextEditor::kMouseLeft);
    EXPECT_EQ(world.m_box->GetEditor().m_before, c.before) << c.x << "," << c.y;
    // The button is released before the next case, so that each press starts a new click instead
    // of continuing a drag.
    world.m_box->OnKeyUp(nullptr, CTextEditor::kMouseLeft);
  }
}

TEST(MultiTextBox, WheelAndScrollbarsLeaveTheCaret) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  box->GetModel().SetText(Lines(40));  // 640 pixels in a 234-pixel area
  world.Frame(1);
  // One notch scrolls three lines: 3 * 16 = 48. The second argument counts notches up and the
  // third counts notches down; a hundred either way stops at the end of the range.
  box->OnWheel(nullptr, 0, 1);
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_position, 48);
  box->OnWheel(nullptr, 0, 100);
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_position, 640 - 234);
  box->OnWheel(nullptr, 100, 0);
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_position, 0);

  // substr(4) drops the first two lines with their line feeds, which the other strings supply
  // again. The text is thus the same forty lines, with the caret after the second.
  world.Set("0\n1", "\n" + Lines(40).substr(4));
  box->GetEditor().m_anchor = 1;
  world.m_input.MoveTo(100, 100);
  // The bar is passed as the sender, where clicks on the text pass null. The mouse is over the
  // text at (100, 100), so a box that ignored the sender would move the caret to a lower line and
  // end the selection.
  auto* bar = static_cast<IEventSender*>(box->GetInternal(Part::kVerticalBar));
  box->OnKeyDown(bar, CTextEditor::kMouseLeft);
  box->OnKeyHeld(bar, CTextEditor::kMouseLeft);
  box->OnKeyUp(bar, CTextEditor::kMouseLeft);
  EXPECT_EQ(box->GetEditor().m_before, "0\n1");
  EXPECT_EQ(box->GetEditor().m_anchor, 1);
}

TEST(MultiTextBox, TheCaretOutOfViewIsHiddenUntilTypingBringsItBack) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  box->GetModel().SetText(Lines(40));
  world.Focus();
  world.Frame(1);
  EXPECT_TRUE(world.PartModel(Part::kCaret).m_show);
  // Three notches scroll 3 * 48 = 144 pixels. The caret is still on the first line, so it lands at
  // 3 - 144 = -141, above the box.
  box->OnWheel(nullptr, 0, 3);
  world.Frame(1);
  EXPECT_EQ(world.PartModel(Part::kCaret).m_y, 3.0f - 144.0f);
  EXPECT_FALSE(world.PartModel(Part::kCaret).m_show);
  world.m_ime.Type("x");
  // The first frame takes in the typed character and scrolls back to the caret; the caret's own
  // visibility is checked after one more frame.
  world.Frame(1);
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_position, 0);
  world.Frame(1);
  EXPECT_TRUE(world.PartModel(Part::kCaret).m_show);
  EXPECT_EQ(box->GetModel().m_text.substr(0, 2), "x0");
  // The composition stays inside the box.
  EXPECT_EQ(world.m_ime.m_x, 3 + 8);
  // The composition sits at the caret: one 8-pixel character right of the 3-pixel margin, on the
  // first line.
  EXPECT_EQ(world.m_ime.m_y, 3);
}

TEST(MultiTextBox, SelectionHighlightCountsLineFeeds) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  world.Focus();
  world.Set("a", "b\ncd");
  box->GetEditor().m_anchor = 1;
  // This moves the caret to 4 and keeps the anchor at 1 and the text unchanged. The selection is
  // "b", the line feed and "c", hence first 1 and count 3.
  box->GetEditor().m_before = "ab\nc";
  box->GetEditor().m_after = "d";
  world.Frame(1);
  ASSERT_EQ(world.Text()->GetHighlights().size(), 1u);
  EXPECT_EQ(world.Text()->GetHighlights()[0].m_first, 1);
  EXPECT_EQ(world.Text()->GetHighlights()[0].m_count, 3);
}

TEST(MultiTextBox, LoadingRestoresTheScrollPositions) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  // Forty lines overflow the height, and the hundred letters on the last line overflow the width,
  // so both bars have room to scroll.
  box->GetModel().SetText(Lines(40) + std::string(100, 'w'));
  world.Frame(1);
  box->GetScrollbar(Part::kVerticalBar)->GetModel().SetScrollPosition(100);
  box->GetScrollbar(Part::kHorizontalBar)->GetModel().SetScrollPosition(30);
  world.Frame(1);
  // The frame has copied the bar positions into the model, vertical first. The record is written
  // from these values, which is why the next line can put one out of range.
  EXPECT_EQ(box->GetModel().m_scroll, (std::array<int32_t, 2>{100, 30}));
  box->GetModel().m_scroll[0] = 100000;  // beyond the range: clamped on loading
  box->GetModel().m_maxChars = 3;        // a text past its maximum loads uncut
  fileimage::CFileImageMaker out;
  box->WriteBinary(out);
  const std::vector<uint8_t>& image = out.GetImage();

  MultiWorld other;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(other.m_box->ReadBinary(0, in, false));
  // The stored 100000 becomes the largest position for 640 pixels of text in a 234-pixel area,
  // 406.
  EXPECT_EQ(other.m_box->GetVerticalPosition(), 640 - 234);
  EXPECT_EQ(other.m_box->GetHorizontalPosition(), 30);
  EXPECT_EQ(other.m_box->GetModel().m_text, box->GetModel().m_text);

  MultiWorld cut;
  // With the last four bytes gone, reading fails and the vertical bar stays at its start.
  fileimage::CFileImageAnalyser part(image.data(), image.size() - 4);
  EXPECT_FALSE(cut.m_box->ReadBinary(0, part, false));
  EXPECT_EQ(cut.m_box->GetVerticalPosition(), 0);

  std::string dump;
  box->WriteText("", dump, nullptr);
  // The dump shows the model's raw value, without the limit that loading applies.
  EXPECT_NE(dump.find(platform::Sys("スクロール位置 = [100000, 30]")), std::string::npos);
  EXPECT_NE(dump.find(platform::Sys("テキスト = \"0\\n1\\n")), std::string::npos);
  // Line feeds inside the text are written as a backslash and an n, so its forty lines add nothing
  // to the 18 real ones.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 18);
}

TEST(MultiTextBox, AnEmptyCGNameGoesBackToTheDefaultLook) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  world.AddCG(std::string("f") + platform::Sys("／背景"), 300, 280);
  // One name sets the whole look: every part derives its own by appending a suffix, and the
  // vertical bar receives its name even though only the background picture was added here.
  box->GetModel().SetCGName("f");
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_cgName,
            std::string("f") + platform::Sys("／縦スクロール"));
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[0].m_destWidth, 300);
  // An empty name must clear the derived names as well. Appending the suffixes to it would leave
  // names that are not empty, and the default look would not return.
  box->GetModel().SetCGName("");
  EXPECT_EQ(box->GetModel().m_backgroundCGName, "");
  const auto background = world.Steps(box, Part::kBackground, 1);
  ASSERT_EQ(background.size(), 4u);
  EXPECT_EQ(background[1].m_color1[0], 255);
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_cgName, "");
}

}  // namespace

namespace {

// What the script's multi-line functions reach: each setter shows in the look or the model.
TEST(MultiTextBox, ScriptOperations) {
  MultiWorld world;
  CGUIMultiTextBoxView* box = world.m_box;
  partsengine::CGUIMultiTextBoxModel& model = box->GetModel();
  model.SetSize(100, 80);
  // The bar's length is 80 - 16 = 64, the height less the horizontal bar.
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_length, 64);
  EXPECT_EQ(world.Bar(Part::kHorizontalBar).m_shown, 100 - 6 - 16);
  box->SetCharProperty(partsengine::CCharSpriteProperty(0, 20, 1, 2, 3, 0.0f, 0.0f, 0, 0, 0));
  EXPECT_EQ(world.Steps(box, Part::kCaret, 1)[0].m_destHeight, 20);
  EXPECT_EQ(world.Text()->GetCharProperty().m_size, 20);
  model.SetText("a\nbb\nccc");
  // Three lines of the new character size 20 make 60. The widest line, "ccc", makes 30, as a
  // one-byte character is half the size wide.
  EXPECT_EQ(world.Bar(Part::kVerticalBar).m_total, 60);
  EXPECT_EQ(world.Bar(Part::kHorizontalBar).m_total, 30);
  model.SetBackColor({4, 5, 6});
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[1].m_color1[0], 4);
  model.SetReadOnly(true);
  // While the box is read-only, its own colour replaces the background colour set just before.
  EXPECT_EQ(world.Steps(box, Part::kBackground, 1)[1].m_color1[0], 150);
  model.SetLineSpacing(3);
  model.SetCharSpacing(2);
  EXPECT_EQ(model.m_lineSpacing, 3);
  model.SetMaxChars(3);
  // Lowering the maximum cuts the text at once, line feed included in the count, and does so in a
  // read-only box too. Loading, by contrast, keeps a text that is too long.
  EXPECT_EQ(model.m_text, "a\nb");
}

}  // namespace
