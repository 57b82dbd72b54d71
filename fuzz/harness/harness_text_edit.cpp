// The text-edit harness: one text box or multi-line text box driven by the input. Byte 0: bit 0
// the multi-line box, bit 1 read-only; bytes 1-2: the maximum character count (little-endian);
// then three pieces, each a length byte and its bytes: the model's text, the clipboard's text and
// the text the IME collects; every later byte is one action, its high four bits the kind and its
// low four bits the argument (keys by index into kKeys). After every frame the model keeps within
// its maximum and the edit text is the model's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/text_edit.h"
#include "support/parts/control_world.h"
#include "support/parts/fake_text_input.h"
#include "support/parts/scripted_input.h"

namespace omrfuzz {

namespace {

using partsengine::CTextEditor;

constexpr int32_t kKeys[16] = {1, 8, 13, 16, 17, 35, 36, 37, 38, 39, 40, 46, 65, 67, 86, 88};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "text_edit: %s\n", what);
  std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Piece() {
    const size_t length = std::min<size_t>(Byte(), size - at);
    std::string piece(reinterpret_cast<const char*>(data + at), length);
    at += length;
    return piece;
  }
};

struct TextWorld : omrtest::TextViewWorld {
  omrtest::ScriptedPartsInput m_input;
  omrtest::FakeTextInput m_ime;
  omrtest::MemoryClipboard m_clipboard;
};

// The pieces of either box the harness drives.
struct Box {
  partsengine::CGUIControlView* view = nullptr;
  partsengine::CGUITextControlModel* model = nullptr;
  CTextEditor* editor = nullptr;
  partsengine::CGUIMultiTextBoxView* multi = nullptr;
  partsengine::CGUITextBoxView* single = nullptr;
};

void Check(Box& box) {
  const int32_t count = partsengine::CharCount(box.model->m_text);
  if (count > std::max(box.model->m_maxChars, 0)) Broken("the model passed its maximum");
  if (box.editor->EditText() != box.model->m_text) Broken("the edit text left the model's");
}

void Act(TextWorld& world, Box& box, uint8_t action, Input& in, const std::string& typed,
         const std::string& script) {
  const int32_t arg = action & 15, key = kKeys[arg];
  IEventSender* bar = box.multi ? static_cast<IEventSender*>(box.multi->GetInternal(
                                      partsengine::CGUIMultiTextBoxView::kVerticalBar))
                                : nullptr;
  switch (action >> 4) {
    case 0:
      box.view->OnKeyDown(nullptr, key);
      break;
    case 1:
      box.view->OnKeyHeld(nullptr, key);
      break;
    case 2:
      box.view->OnKeyRepeat(nullptr, key);
      break;
    case 3:
      box.view->OnKeyUp(nullptr, key);
      break;
    case 4:
      world.Frame(1);
      Check(box);
      break;
    case 5:
      box.view->SetFocused(true);
      box.view->OnFocusIn();
      break;
    case 6:
      box.view->OnFocusOut();
      box.view->SetFocused(false);
      break;
    case 7:
      world.m_input.MoveTo(arg * 17 - 8, int32_t(in.Byte()) * 2 - 8);
      break;
    case 8:
      world.m_ime.Type(typed);
      break;
    case 9:
      world.m_ime.m_composing = !world.m_ime.m_composing;
      break;
    case 10:
      world.m_ime.Confirm(typed.substr(0, size_t(arg)));
      break;
    case 11:
      if (box.multi) box.multi->OnWheel(nullptr, arg & 3, arg >> 2);
      break;
    case 12:
      box.model->SetText(script);
      break;
    case 13:
      box.model->SetMaxChars(arg * 3 - 1);
      break;
    case 14:
      if (box.single) box.single->ResetEditText();
      if (box.multi) box.multi->GetModel().SetSize(arg * 20, int32_t(in.Byte()));
      break;
    default:
      if (bar) {
        box.view->OnKeyDown(bar, 1);
        box.view->OnKeyHeld(bar, 1);
      }
      box.model->SetReadOnly(arg & 1);
      break;
  }
}

}  // namespace

int RunTextEdit(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Input in{data, size};
  const uint8_t flags = in.Byte();
  const int32_t maximum = in.Byte() | (int32_t(in.Byte() & 0x0F) << 8);
  const std::string script = in.Piece(), clipboard = in.Piece(), typed = in.Piece();
  TextWorld world;
  world.m_clipboard.m_text = clipboard;
  Box box;
  if (flags & 1) {
    box.multi =
        dynamic_cast<partsengine::CGUIMultiTextBoxView*>(world.Get(1)->GetMultiTextBoxView());
    if (!box.multi) Broken("no multi-line text box");
    box.view = box.multi, box.model = &box.multi->GetModel(), box.editor = &box.multi->GetEditor();
  } else {
    box.single = dynamic_cast<partsengine::CGUITextBoxView*>(world.Get(1)->GetTextBoxView());
    if (!box.single) Broken("no text box");
    box.view = box.single, box.model = &box.single->GetModel();
    box.editor = &box.single->GetEditor();
  }
  box.editor->SetClipboardHost(&world.m_clipboard);
  box.model->SetMaxChars(maximum);
  box.model->SetReadOnly((flags & 2) != 0);
  box.model->SetText(script);
  while (in.More()) Act(world, box, in.Byte(), in, typed, script);
  world.Frame(1);
  Check(box);
  return 0;
}

}  // namespace omrfuzz
