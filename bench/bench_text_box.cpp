// Text boxes: the engine frame of one text box holding 2,000 characters with the focus (caret
// measured, IME placed, typed text taken) beside the same box without it; and the editing core's
// insert, Backspace and Left at 2,000 and 100,000 characters beside a bare std::string doing the
// same insert, erase and caret move at the middle of a text of that length.
#include <benchmark/benchmark.h>

#include <string>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/text_edit.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/fake_text_input.h"

namespace {

using partsengine::CTextEditor;

struct World {
  World() {
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
  }
  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::FakeTextInput m_ime;
  partsengine::CGUIEngine m_engine;
};

// Argument: 1 with the focus, 0 without.
void BM_TextBoxFrame(benchmark::State& state) {
  World world;
  partsengine::CGUIComponentList& list = world.m_engine.GetMainScene().GetStack().GetList();
  auto* box = dynamic_cast<partsengine::CGUITextBoxView*>(list.Get(1)->GetTextBoxView());
  box->GetModel().SetText(std::string(2000, 'a'));
  if (state.range(0) != 0) {
    box->SetFocused(true);
    box->OnFocusIn();
  }
  world.m_engine.Frame(16, false, false);
  for (auto _ : state) world.m_engine.Frame(16, false, false);
  state.SetLabel(state.range(0) != 0 ? "active" : "inactive");
}
BENCHMARK(BM_TextBoxFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A model that takes every text as it comes, with the maximum at the length asked.
class BareView : public partsengine::ITextEditView {
 public:
  explicit BareView(int32_t maximum) : m_max(maximum) {}
  const std::string& GetModelText() override { return m_text; }
  void SetModelText(const std::string& text) override { m_text = text; }
  int32_t GetMaxChars() override { return m_max; }
  bool IsReadOnly() override { return false; }
  bool IsEditActive() override { return true; }
  void PlaceCaretAtCursor() override {}
  bool OnControlKeyRepeat(int32_t) override { return false; }

 private:
  std::string m_text;
  int32_t m_max;
};

// One iteration: a character typed at the caret in the middle, then Backspace, then Left and
// Right. The text keeps its length.
void BM_EditCore(benchmark::State& state) {
  const int32_t length = int32_t(state.range(0));
  BareView view(length + 1);
  CTextEditor editor(view, partsengine::TextBoxKind::kSingleLine);
  editor.m_before = std::string(size_t(length / 2), 'a');
  editor.m_after = std::string(size_t(length - length / 2), 'a');
  for (auto _ : state) {
    editor.InsertText("b");
    editor.KeyRepeat(CTextEditor::kBackspace);
    editor.KeyRepeat(CTextEditor::kLeft);
    editor.KeyRepeat(CTextEditor::kRight);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_EditCore)->Arg(2000)->Arg(100000);

// The bare baseline: the same four steps on one std::string with a caret offset.
void BM_BareString(benchmark::State& state) {
  const size_t length = size_t(state.range(0));
  std::string text(length, 'a');
  size_t caret = length / 2;
  for (auto _ : state) {
    text.insert(caret++, 1, 'b');
    text.erase(--caret, 1);
    --caret;
    ++caret;
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(caret);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_BareString)->Arg(2000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
