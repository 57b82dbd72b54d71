// The text editing core over a stand-in view: characters of one, two and four bytes, deletion,
// insertion within the maximum, selection by keys and mouse, clipboard, read-only, the IME.
#include "parts/gui/text_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/parts/fake_text_input.h"

namespace {

using partsengine::CharCount;
using partsengine::CTextEditor;
using partsengine::TextBoxKind;

// GB18030 of U+1F600, one character of four bytes.
const std::string kEmoji = "\x95\x32\x82\x36";

// The conversion runs at each call, not during static initialisation. The tests count the result
// as one character of two bytes.
std::string A() { return platform::Sys("あ"); }

// The model side of a text control, with the caret a click puts at a set index.
class FakeEditView : public partsengine::ITextEditView {
 public:
  const std::string& GetModelText() override { return m_text; }
  // The model cuts what it is given to m_max characters by itself. The tests of the maximum
  // therefore read Text(), the editor's own halves, because m_text would be within the limit in
  // any case.
  void SetModelText(const std::string& text) override {
    m_text = text;
    partsengine::TruncateToCharCount(m_text, m_max);
  }
  int32_t GetMaxChars() override { return m_max; }
  bool IsReadOnly() override { return m_readOnly; }
  bool IsEditActive() override { return true; }
  // Stands in for the hit test. The index counts characters, so CharOffset must turn it into a
  // byte offset before the text is split. The halves are cut from a copy, so writing m_before
  // cannot disturb what m_after is taken from.
  void PlaceCaretAtCursor() override {
    const std::string text = m_editor->EditText();
    const size_t at = partsengine::CharOffset(text, m_clickIndex);
    m_editor->m_before = text.substr(0, at);
    m_editor->m_after = text.substr(at);
  }
  bool OnControlKeyRepeat(int32_t) override { return false; }

  // Not owned, and null until the Editor fixture sets it. PlaceCaretAtCursor uses it without a
  // check, so a view on its own cannot take a click.
  CTextEditor* m_editor = nullptr;
  std::string m_text;
  int32_t m_max = 2000, m_clickIndex = 0;
  bool m_readOnly = false;
};

struct Editor {
  // The view and the editor refer to each other inside one object, so an Editor has to stay where
  // it was built.
  explicit Editor(TextBoxKind kind = TextBoxKind::kSingleLine) : m_editor(m_view, kind) {
    m_view.m_editor = &m_editor;
    m_editor.SetClipboardHost(&m_clipboard);
  }
  // The text with the caret after `caret` characters.
  void Set(const std::string& text, int32_t caret) {
    // Only the editor's halves are written. The view's m_text and the anchor stay as they were, so
    // a later match in m_text shows that an edit passed the text on.
    const size_t at = partsengine::CharOffset(text, caret);
    m_editor.m_before = text.substr(0, at);
    m_editor.m_after = text.substr(at);
  }
  void Keys(const std::vector<int32_t>& keys) {
    for (int32_t key : keys) m_editor.KeyRepeat(key);
  }
  // Control is released again at the end, so keys sent afterwards through Keys count as plain
  // ones. Shift is not touched.
  void Ctrl(int32_t key) {
    m_editor.KeyHeld(CTextEditor::kControl);
    m_editor.KeyRepeat(key);
    m_editor.KeyUp(CTextEditor::kControl);
  }
  std::string Text() { return m_editor.EditText(); }

  omrtest::FakeTextInput m_ime;
  omrtest::MemoryClipboard m_clipboard;
  FakeEditView m_view;
  CTextEditor m_editor;
};

TEST(TextEdit, CharactersOfOneTwoAndFourBytes) {
  struct Case {
    std::string text;
    int32_t count;
    std::string last;
  };
  const Case cases[] = {
      {"a" + A() + "b", 3, "b"},
      {"a" + A(), 2, A()},
      {"x" + kEmoji, 2, kEmoji},
      // A lone lead byte at the end is one character: taking it off never sticks.
      {"ab\x81", 3, "\x81"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCount(c.text), c.count) << c.text;
    std::string text = c.text;
    EXPECT_EQ(partsengine::PopLastChar(text), c.last) << c.text;
    // Joining the pieces again shows that no byte was lost or doubled, also for the empty text,
    // where the popped character is empty too.
    EXPECT_EQ(text + c.last, c.text);
  }
  std::string text = kEmoji + "z";
  EXPECT_EQ(partsengine::PopFirstChar(text), kEmoji);
  std::string cut = "a" + A() + kEmoji;
  // The limit counts characters: of one, two and four bytes the first two characters stay, which
  // is three bytes.
  partsengine::TruncateToCharCount(cut, 2);
  EXPECT_EQ(cut, "a" + A());
  partsengine::TruncateToCharCount(cut, 0);
  EXPECT_EQ(cut, "");
}

TEST(TextEdit, LeftAndBackspaceTakeWholeCharacters) {
  Editor e;
  e.Set("a" + A() + "b", 3);
  e.Keys({CTextEditor::kLeft});
  EXPECT_EQ(e.m_editor.m_after, "b");
  e.Keys({CTextEditor::kLeft});
  EXPECT_EQ(e.m_editor.m_before, "a");
  // Right takes the two-byte character back in front of the caret, and Backspace then removes both
  // its bytes, leaving "a" before and "b" after.
  e.Keys({CTextEditor::kRight, CTextEditor::kBackspace});
  EXPECT_EQ(e.Text(), "ab");
  EXPECT_EQ(e.m_view.m_text, "ab");

  e.Set("x" + kEmoji + "y", 2);
  // All four bytes move behind the caret together, so the Delete that follows finds a whole
  // character to remove.
  e.Keys({CTextEditor::kLeft});
  EXPECT_EQ(e.m_editor.m_before, "x");
  e.Keys({CTextEditor::kDelete});
  EXPECT_EQ(e.Text(), "xy");

  // The lone lead byte: Left steps over it, Backspace deletes it.
  e.Set("ab\x81", 3);
  e.Keys({CTextEditor::kLeft});
  EXPECT_EQ(e.m_editor.m_after, "\x81");
  e.Keys({CTextEditor::kRight, CTextEditor::kBackspace});
  EXPECT_EQ(e.Text(), "ab");
}

TEST(TextEdit, InsertionStaysWithinTheMaximum) {
  Editor e;
  // Three characters are there, so two of the five pasted ones fit: "ab" + "de" + "c". The caret
  // ends behind the inserted part, at 4.
  e.m_view.m_max = 5;
  e.Set("abc", 2);
  e.m_clipboard.m_text = "defgh";
  e.Ctrl(CTextEditor::kV);
  EXPECT_EQ(e.Text(), "abdec");
  EXPECT_EQ(e.m_editor.CaretIndex(), 4);

  // Four-byte characters count as one and are never cut.
  Editor f;
  f.m_view.m_max = 2;
  f.m_clipboard.m_text = kEmoji + "z";
  f.Ctrl(CTextEditor::kV);
  EXPECT_EQ(f.Text(), kEmoji + "z");

  // A full box with a selection: the selection goes first, then what fits goes in.
  Editor g;
  g.m_view.m_max = 3;
  g.Set("abc", 2);
  // Anchor 1 and caret 2 select "b". Removing it leaves "ac" and room for one character, so only
  // "x" of "xyz" goes in. An anchor of -1 means no selection.
  g.m_editor.m_anchor = 1;
  g.m_editor.InsertText("xyz");
  EXPECT_EQ(g.Text(), "axc");
  EXPECT_EQ(g.m_editor.m_anchor, -1);
}

TEST(TextEdit, SelectionByShiftMouseAndCtrlA) {
  Editor e;
  e.Set("abcdef", 0);
  e.m_editor.KeyHeld(CTextEditor::kShift);
  e.Keys({CTextEditor::kRight, CTextEditor::kRight, CTextEditor::kRight});
  EXPECT_EQ(e.m_editor.GetSelectedText(e.m_editor.m_anchor, e.m_editor.CaretIndex()), "abc");
  e.m_editor.KeyUp(CTextEditor::kShift);
  // Without Shift, Left drops the selection and still steps one character from the caret, from 3
  // to 2. It does not jump to the start of the selection.
  e.Keys({CTextEditor::kLeft});
  EXPECT_EQ(e.m_editor.CaretIndex(), 2);
  EXPECT_EQ(e.m_editor.m_anchor, -1);

  // A click without a drag selects nothing; a press and a release elsewhere select between.
  e.m_view.m_clickIndex = 4;
  e.m_editor.KeyDown(CTextEditor::kMouseLeft);
  e.m_editor.KeyUp(CTextEditor::kMouseLeft);
  EXPECT_EQ(e.m_editor.m_anchor, -1);
  e.m_editor.KeyDown(CTextEditor::kMouseLeft);
  // The index changes between the press and the held key, which makes this a drag: the anchor
  // stays at 4 and the caret goes to 1. GetSelectedText must therefore accept an anchor behind the
  // caret.
  e.m_view.m_clickIndex = 1;
  e.m_editor.KeyHeld(CTextEditor::kMouseLeft);
  e.m_editor.KeyUp(CTextEditor::kMouseLeft);
  EXPECT_EQ(e.m_editor.GetSelectedText(e.m_editor.m_anchor, e.m_editor.CaretIndex()), "bcd");

  e.Ctrl(CTextEditor::kA);
  EXPECT_EQ(e.m_editor.m_anchor, 0);
  EXPECT_EQ(e.m_editor.m_after, "");
  // With a selection Backspace removes all of it. Without one it would take only "f", the last
  // character.
  e.Keys({CTextEditor::kBackspace});
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(e.m_view.m_text, "");
}

TEST(TextEdit, ReadOnlyKeepsTheTextButCopiesAndSelects) {
  Editor e;
  e.m_view.m_readOnly = true;
  e.Set("abc", 2);
  e.m_editor.m_anchor = 0;
  e.m_clipboard.m_text = "zz";
  e.Keys({CTextEditor::kBackspace, CTextEditor::kDelete});
  e.Ctrl(CTextEditor::kX);
  e.Ctrl(CTextEditor::kV);
  EXPECT_EQ(e.Text(), "abc");
  // Cutting a read-only text does not even copy: "ab" was selected, yet the clipboard keeps its
  // old content.
  EXPECT_EQ(e.m_clipboard.m_text, "zz");
  e.m_editor.m_anchor = 0;
  e.Ctrl(CTextEditor::kC);
  EXPECT_EQ(e.m_clipboard.m_text, "ab");
  e.Ctrl(CTextEditor::kA);
  EXPECT_EQ(e.m_editor.CaretIndex(), 3);
  EXPECT_EQ(e.m_editor.m_anchor, 0);
  e.m_editor.FocusIn();
  e.m_ime.Type("q");
  // The typed text is taken from the IME although the box refuses it. Left there, it could turn up
  // in a later read.
  e.m_editor.ConsumeTypedText();
  EXPECT_EQ(e.Text(), "abc");
  EXPECT_EQ(e.m_ime.m_result, "");
}

TEST(TextEdit, ABusyImeKeepsTheKeysFromEditing) {
  Editor e;
  e.Set("abc", 3);
  e.m_ime.m_composing = true;
  for (int32_t key : {CTextEditor::kLeft, CTextEditor::kBackspace, CTextEditor::kEnter})
    EXPECT_FALSE(e.m_editor.KeyRepeat(key));
  EXPECT_EQ(e.Text(), "abc");
  EXPECT_EQ(e.m_editor.CaretIndex(), 3);
  // Shift let go still counts while composing.
  e.m_editor.m_shiftHeld = true;
  e.m_editor.KeyUp(CTextEditor::kShift);
  EXPECT_FALSE(e.m_editor.m_shiftHeld);

  // Enter is busy for the frame in which a composition ended, and free after it.
  e.m_ime.m_composing = false;
  // The composition ends with an empty result, so the frame's Enter is held back even when no text
  // came of it. Other keys are free at once, and EndFrame has to run before Enter is.
  e.m_ime.Confirm("");
  EXPECT_TRUE(e.m_editor.IsImeBusy(CTextEditor::kEnter));
  EXPECT_FALSE(e.m_editor.IsImeBusy(CTextEditor::kLeft));
  e.m_editor.EndFrame();
  EXPECT_FALSE(e.m_editor.IsImeBusy(CTextEditor::kEnter));
}

TEST(TextEdit, ImeFaceFollowsTheFontType) {
  // Type 7 has no face of its own and gets the one of type 0.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "黑体"}, {1, "宋体"}, {256, "外部フォント"}, {7, "黑体"}};
  for (const auto& [type, face] : cases)
    EXPECT_EQ(partsengine::ImeFaceOf(type), platform::Sys(face)) << type;
  Editor e;
  partsengine::CCharSpriteProperty font;
  font.m_type = 1;
  font.m_size = 24;
  e.m_editor.SetImeFont(font);
  EXPECT_EQ(e.m_ime.m_fontSize, 24);
  EXPECT_EQ(e.m_ime.m_face, platform::Sys("宋体"));
}

TEST(TextEdit, PastedAndCopiedLineBreaks) {
  struct Case {
    std::string in, single, multi;
  };
  // A CR LF pair counts as one break, a space in a single line and "\n" in several. Tabs become
  // spaces, and other control characters vanish. The literal is split after \x7F because the "b"
  // would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"a\r\nb", "a b", "a\nb"},
      {"a\tb", "a b", "a b"},
      {std::string("a\x01\x7F"
                   "b\x1F",
                   5),
       "ab", "ab"},
      {A(), A(), A()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(partsengine::CleanPastedText(c.in, TextBoxKind::kSingleLine), c.single);
    EXPECT_EQ(partsengine::CleanPastedText(c.in, TextBoxKind::kMultiLine), c.multi);
  }
  Editor e(TextBoxKind::kMultiLine);
  e.Set("x\ny", 3);
  e.Ctrl(CTextEditor::kA);
  e.Ctrl(CTextEditor::kC);
  EXPECT_EQ(e.m_clipboard.m_text, "x\r\ny");
  // The paste replaces the selection Ctrl+A left, or the text would stand there twice. The "\r\n"
  // made by copying turns back into "\n".
  e.Ctrl(CTextEditor::kV);
  EXPECT_EQ(e.Text(), "x\ny");
  EXPECT_TRUE(e.m_editor.m_scrollRequest);
}

TEST(TextEdit, FocusOpensAcceptingAndLeavingDropsTheSelection) {
  Editor e;
  // Typed before the box has the focus, so it must not appear: after FocusIn only "ok" is taken
  // over.
  e.m_ime.Type("lost");
  e.m_editor.FocusIn();
  EXPECT_TRUE(e.m_ime.m_accepting);
  e.m_ime.Type("ok");
  e.m_editor.ConsumeTypedText();
  EXPECT_EQ(e.Text(), "ok");
  e.m_editor.m_anchor = 0;
  // Both modifiers are set as if still down on leaving. Were they kept, the next key after
  // returning would count as a Shift or Control combination.
  e.m_editor.m_shiftHeld = e.m_editor.m_controlHeld = true;
  e.m_editor.FocusOut();
  EXPECT_FALSE(e.m_ime.m_accepting);
  EXPECT_EQ(e.m_ime.m_log, std::vector<std::string>{"close"});
  EXPECT_EQ(e.m_editor.m_anchor, -1);
  EXPECT_FALSE(e.m_editor.m_shiftHeld || e.m_editor.m_controlHeld);
}

}  // namespace
