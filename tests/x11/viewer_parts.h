// The parts the parts viewer's X11 tests look at: in the running game's parts engine a button
// (1), a CG part showing "red" (2, 64 × 48 at 40, 60), one showing "blue" (3, 32 × 32 at 200, 60)
// and a text part (4), drawn by a few frames; the pictures live in the game's "codeCG.zpk".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/text_sprite.h"
#include "support/cg_fixtures.h"
#include "support/zpk_writer.h"

namespace omrtest {

// The colour of "red", as red, green, blue.
inline constexpr uint8_t kViewerRed[3] = {220, 40, 40};

inline bool WriteViewerPictures(const std::filesystem::path& game) {
  ZpkWriter archive;
  archive.Add("red.qnt",
              Qnt(64, 48, SolidRgba(64, 48, kViewerRed[0], kViewerRed[1], kViewerRed[2])));
  archive.Add("blue.qnt", Qnt(32, 32, SolidRgba(32, 32, 40, 40, 220)));
  return archive.Save(game / "codeCG.zpk");
}

inline void MakeViewerParts() {
  using partsengine::CLLParts;
  partsengine::CGUIEngine* engine = partsengine::GetPartsEngine();
  ASSERT_NE(engine, nullptr);
  partsengine::CGUIComponentList& list = engine->GetMainScene().GetStack().GetList();
  list.Get(1)->GetButtonView();
  for (const auto& [number, cg, x] : {std::tuple{2, "red", 40.0f}, std::tuple{3, "blue", 200.0f}}) {
    partsengine::CGUIComponent* part = list.Get(number);
    part->GetModel().m_x = x;
    part->GetModel().m_y = 60;
    CLLParts* parts = part->GetLLParts();
    ASSERT_NE(parts, nullptr);
    parts->GetSpriteOfType(CLLParts::kCGSprite, 1);
    auto* sprite = dynamic_cast<partsengine::ISpriteCG*>(parts->GetSprite(1));
    ASSERT_TRUE(sprite && sprite->LoadCG(cg, 0)) << cg;
  }
  list.Get(4)->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1)->SetText("abc");
  for (int i = 0; i < 10; ++i) engine->Frame(16, false, false);
}

}  // namespace omrtest
