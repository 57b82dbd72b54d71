// Game text in the default face on a real X11 window: a text part and a button label showing
// "Hm0gw 日本語", each character found whole on the screen the window presented as the same
// character drawn alone by the text sprites (nothing cut, the Japanese present). Needs the faces
// scripts/install-deps.sh installs; the shot is kept under x11-shots/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/in_process_game.h"
#include "graphics/graphics_components.h"
#include "parts/core/char_sprite_property.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "parts/gui/button_view.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "platform/text_util.h"
#include "platform/win32only/font.h"
#include "sprite/text_sprite_manager.h"
#include "support/required_deps.h"
#include "support/window_shot.h"
#include "x11/glyph_match.h"
#include "x11/x11_display.h"

namespace {

// Draws one sample string two ways, through the running engine's text part and button and
// character by character into separate sprites, then searches the captured screen for the separate
// glyphs. GlyphsAlone keeps the grids and the names at matching indexes, so a failed search can
// say which character it wanted. Both sides use the same text, size and white ink, which is why
// one screen channel can be compared with a glyph's alpha. The widgets are filled only after the
// game has started, and frames run before the capture.
constexpr char kSample[] = "Hm0gw 日本語";
constexpr int32_t kSize = 24;
constexpr int32_t kTextX = 40, kTextY = 40, kButtonX = 40, kButtonY = 120;

// Each character of the system text drawn alone in white at the size, as its alpha.
std::vector<omrtest::InkGrid> GlyphsAlone(const std::string& sysText,
                                          std::vector<std::string>* names) {
  CTextSpriteManager manager;
  manager.Creater().SetServices(surfacefactory::GetSurfaceFactory(), graph::GetGraph());
  CTextSpriteProperty style;
  style.m_type = 0;
  style.m_size = kSize;
  std::vector<omrtest::InkGrid> glyphs;
  // Steps by CharLength, not by byte, so a character of several bytes stays in one piece.
  for (size_t i = 0; i < sysText.size();) {
    const size_t n = CharLength(sysText, i);
    const std::string character = sysText.substr(i, n);
    names->push_back(platform::ToUtf8(character));
    omrtest::InkGrid glyph;
    // With no sprite the grid stays 0 × 0, which counts as no ink and fails the blank check in the
    // test.
    if (ISurface* s = manager.GetTextSprite(style, character)) {
      glyph.width = s->GetWidth(), glyph.height = s->GetHeight();
      for (int32_t y = 0; y < glyph.height; ++y)
        for (int32_t x = 0; x < glyph.width; ++x)
          glyph.cover.push_back(s->GetPixelAddress(x, y)[3]);
      s->Release();
    }
    // Pushed even when no sprite came back, or the later grids would slip against their names.
    glyphs.push_back(std::move(glyph));
    i += n;
  }
  manager.Clear();
  manager.Creater().Clear();
  return glyphs;
}

TEST(GameTextX11Test, TextPartAndButtonLabelShowEveryCharacterWhole) {
  OMR_SKIP_UNLESS_X11();
  if (const std::string missing = omrtest::MissingDefaultFace(); !missing.empty())
    OMR_SKIP_OR_FAIL_FOR_WANT_OF(missing);
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("TextGame", "RunGameText")));
  omrtest::ProgramWriter w;
  omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
  ASSERT_TRUE(game.WriteProgram(w));
  omrtest::MessageCapture boxes;
  apptest::StartedGame run;
  ASSERT_NO_FATAL_FAILURE(run.Start(game, boxes));
  partsengine::CGUIEngine* engine = partsengine::GetPartsEngine();
  ASSERT_NE(engine, nullptr);
  partsengine::CGUIComponentList& list = engine->GetMainScene().GetStack().GetList();
  const std::string sample = platform::Sys(kSample);
  const partsengine::CCharSpriteProperty style(0, kSize, 255, 255, 255, 0, 0, 0, 0, 0);

  partsengine::CGUIComponent* text = list.Get(50);
  text->GetModel().m_x = kTextX, text->GetModel().m_y = kTextY;
  partsengine::CTextSprite* sprite = text->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1);
  ASSERT_NE(sprite, nullptr);
  sprite->SetCharProperty(style);
  sprite->SetText(sample);

  partsengine::CGUIComponent* button = list.Get(60);
  button->GetModel().m_x = kButtonX, button->GetModel().m_y = kButtonY;
  auto* view = static_cast<partsengine::CGUIButtonView*>(button->GetButtonView());
  ASSERT_NE(view, nullptr);
  view->GetModel().SetSize(400, 40);
  // A black face makes white text at coverage 128 read as 128 in the red channel; a lighter one
  // would raise every value and break the match.
  view->GetModel().SetButtonColor(0, 0, 0);
  view->SetCharProperty(style);
  view->GetModel().SetText(sample);

  for (int i = 0; i < 4; ++i) engine->Frame(1000, false, false);  // past any fade-in
  ISurface* screen = run.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  omrtest::InkGrid ink{screen->GetWidth(), screen->GetHeight(), {}};
  // Red alone is enough, as white ink over black has equal channels.
  for (int32_t y = 0; y < ink.height; ++y)
    for (int32_t x = 0; x < ink.width; ++x) ink.cover.push_back(screen->GetPixelAddress(x, y)[0]);
  std::vector<std::string> names;
  const std::vector<omrtest::InkGrid> glyphs = GlyphsAlone(sample, &names);
  // The search skips blank grids without a word, so a character that drew nothing is named here;
  // the space is blank by nature.
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (names[i] != " ") {
      EXPECT_GT(glyphs[i].Inked(), 0) << names[i] << " drawn alone is blank";
    }
  {
    SCOPED_TRACE("text part");
    // A band of 1 tries only y = 40, so the text must sit exactly on the part's top row. The
    // sample has nine characters and the space is skipped, leaving 8 places.
    EXPECT_EQ(omrtest::ExpectGlyphsInOrder(ink, glyphs, names, kTextX, kTextY, 1, 8).size(), 8u);
  }
  {
    SCOPED_TRACE("button label");
    // The band equals the button's height, so glyph tops from y = 120 to 159 are tried and the
    // label's vertical placement is left open.
    EXPECT_EQ(omrtest::ExpectGlyphsInOrder(ink, glyphs, names, kButtonX, kButtonY, 40, 8).size(),
              8u);
  }
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < screen->GetHeight(); ++y)
    for (int32_t x = 0; x < screen->GetWidth(); ++x) {
      const uint8_t* p = screen->GetPixelAddress(x, y);
      // Alpha is written as 255 so the saved shot is opaque whatever the screen surface holds
      // there.
      rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
    }
  EXPECT_FALSE(
      omrtest::SavePixelsShot(rgba, screen->GetWidth(), screen->GetHeight(), "game_text").empty());
  run.Stop();
}

}  // namespace
