// A parts world whose control types get the engine's own GUI views, with construction sprites
// that build through the sprite engine stand-in and fake sprites of every other kind; variants
// with real text sprites and around an edit box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/construction_surface_maker.h"
#include "parts/sprites/text_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/fake_text_input.h"
#include "support/parts/scripted_input.h"

namespace omrtest {

struct GUIViewWorld : PartsWorld {
  GUIViewWorld() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    m_factory.m_surfaceMaker = &m_maker;
    partsengine::RegisterGUIViews(m_factory);
    m_factory.RegisterSpriteMaker(
        [](int32_t type, partsengine::CLLPartsFactory* f) -> partsengine::CSprite* {
          if (type == partsengine::CLLParts::kConstructionSprite)
            return new partsengine::CConstructionSprite(partsengine::GetPartsSpriteEngine(),
                                                        f->m_surfaceMaker);
          return new FakeSprite(type);
        });
  }
  // The parts go before the sprite engine they draw through.
  ~GUIViewWorld() {
    delete m_list;
    m_list = nullptr;
  }
  void Frame(int32_t number) { Get(number)->Update(16, false, true); }
  // A CG known to the CG manager and drawable by the sprite engine.
  void AddCG(const std::string& name, int32_t width, int32_t height) {
    m_cgs.insert(name);
    m_engine.AddPicture(name, width, height,
                        std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0x80));
  }
  // The construction steps of one state of a control's internal part.
  static std::vector<partsengine::CConstructionProcess> Steps(partsengine::CGUIControlView* control,
                                                              size_t internal, int32_t state) {
    partsengine::CConstructionSprite* sprite =
        control->GetInternalView(internal)
            ->GetLLParts()
            .GetSpriteAs<partsengine::CConstructionSprite>(state);
    return sprite ? sprite->m_steps.GetSteps() : std::vector<partsengine::CConstructionProcess>{};
  }

  FakeSpriteEngine m_engine;
  partsengine::CConstructionSurfaceMaker m_maker;
};

// The same world where text parts draw through real text sprites; the stand-in engine measures a
// byte as half the font size.
struct TextViewWorld : GUIViewWorld {
  TextViewWorld() {
    m_factory.RegisterSpriteMaker(
        [](int32_t type, partsengine::CLLPartsFactory* f) -> partsengine::CSprite* {
          if (type == partsengine::CLLParts::kTextSprite)
            return new partsengine::CTextSprite(partsengine::GetPartsSpriteEngine());
          if (type == partsengine::CLLParts::kConstructionSprite)
            return new partsengine::CConstructionSprite(partsengine::GetPartsSpriteEngine(),
                                                        f->m_surfaceMaker);
          return new FakeSprite(type);
        });
  }
};

// A text world around the edit box that part 1 becomes (`view` picks the one-line or the
// multi-line box), with scripted input, a stand-in IME and a clipboard of its own.
template <class Box>
struct EditBoxWorld : TextViewWorld {
  explicit EditBoxWorld(partsengine::CGUIView* (partsengine::CGUIComponent::*view)()) {
    m_box = dynamic_cast<Box*>((Get(1)->*view)());
    m_box->GetEditor().SetClipboardHost(&m_clipboard);
  }
  void Focus() {
    m_box->SetFocused(true);
    m_box->OnFocusIn();
  }
  void Repeat(int32_t key) { m_box->OnKeyRepeat(nullptr, key); }
  partsengine::CTextSprite* Text() {
    return m_box->GetInternalView(Box::kText)
        ->GetLLParts()
        .template GetSpriteAs<partsengine::CTextSprite>(1);
  }
  partsengine::CGUIModel& PartModel(size_t part) { return m_box->GetInternal(part)->GetModel(); }

  ScriptedPartsInput m_input;
  FakeTextInput m_ime;
  MemoryClipboard m_clipboard;
  Box* m_box = nullptr;
};

}  // namespace omrtest
