// Seeds of the parts_state target: a fresh scene, child lists naming their own part, a part
// above it and a child twice, a scene with pushed controllers, parts in a tree, key frames,
// messages and an alpha clipper, and the same with a running scene motion, a pushed motion state
// and activity names, text sprites, FLAT sprites with replacements, and the loop CG, gauge,
// numeral and hit-area kinds, the controls (buttons, check boxes in a radio box, layout boxes of
// each kind), and movie and 3-D layer states; each as the script array and unpacked.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "movie/ivex_player.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/state_packing.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/3d_layer_sprite.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/movie_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/text_sprite.h"
#include "seeds/seed_folder.h"
#include "support/parts/int_array.h"
#include "support/parts/text_sprite_writer.h"

namespace omrfuzz {

namespace {

void AddBoth(SeedFolder& seeds, const std::string& name, partsengine::CGUIEngine& engine) {
  omrtest::IntArray array;
  if (!engine.SaveState(&array)) return seeds.Fail(name + ": the state does not save");
  std::vector<uint8_t> raw(array.m_values.size() * 4);
  if (!raw.empty()) std::memcpy(raw.data(), array.m_values.data(), raw.size());
  seeds.Add(name + "-array", PartsStateInput(false, raw));
  std::vector<uint8_t> image;
  if (partsengine::UnpackFileImage(&array, image))
    seeds.Add(name + "-image", PartsStateInput(true, image));
}

// The image with the first int after "name\0" set to the variant.
std::vector<uint8_t> WithVariant(std::vector<uint8_t> image, const std::string& name,
                                 uint8_t variant) {
  const std::string key = name + '\0';
  auto at = std::search(image.begin(), image.end(), key.begin(), key.end());
  if (at != image.end() && size_t(image.end() - at) > key.size())
    at[ptrdiff_t(key.size())] = variant;
  return image;
}

/* CG sprites of every variant through the harness's sprite stand-in: 0-2 load and round-trip,
 * with surface areas; 3 and 4 always fail after the CG is set (patched into the image, since a
 * failed load stores nothing), and a save-folder name that climbs out is refused. */
bool WriteCGSpriteSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  const struct {
    int32_t number, state;
    const char* name;
    int32_t variant;
  } looks[] = {{20, 1, "cg", 0}, {20, 2, "cg", 1}, {20, 3, "cg", 2},
               {21, 1, "v3", 0}, {22, 1, "v4", 0}, {23, 1, "<save>..\\x.png", 0}};
  for (const auto& look : looks) {
    partsengine::CGUIComponent* part = list.Get(look.number);
    part->GetModel().m_scaleX = 1.5f, part->GetModel().m_rotation[2] = 30.0f;
    auto* cg = dynamic_cast<partsengine::CCGSprite*>(part->GetLLParts()->GetSprite(look.state));
    if (!cg) return seeds.Fail("cg-variants: no CG sprite"), false;
    cg->LoadCG(look.name, look.variant);
    cg->SetSurfaceArea(1, 0, 3, 2);
  }
  engine.Frame(16, false, false);
  omrtest::IntArray array;
  if (!engine.SaveState(&array)) return seeds.Fail("cg-variants: the state does not save"), false;
  std::vector<uint8_t> image;
  if (!partsengine::UnpackFileImage(&array, image))
    return seeds.Fail("cg-variants: the state does not unpack"), false;
  AddBoth(seeds, "cg-variants", engine);
  seeds.Add("cg-variant3-image", PartsStateInput(true, WithVariant(image, "v3", 3)));
  seeds.Add("cg-variant4-image", PartsStateInput(true, WithVariant(image, "v4", 4)));
  seeds.Add("cg-variant9-image", PartsStateInput(true, WithVariant(image, "cg", 9)));
  return true;
}

/* Text sprites read from the writer's records into parts of a scene: tags, ruby, dashes,
 * highlights, an area and a running reveal. */
bool WriteTextSpriteSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  omrtest::TextSpriteImage plain;
  plain.body = "Hello\nworld";
  omrtest::TextSpriteImage marked;
  marked.tags = true, marked.showLineBreaks = true, marked.perChar = 30, marked.elapsed = 45;
  marked.text.lineSpacing = 4, marked.position = 5;
  marked.area[2] = 60, marked.area[3] = 30;
  marked.highlights = {{1, 3, 255, 0, 0}, {6, 2, 0, 0, 255}};
  marked.body =
      "A@font size=24 r=255@B@/font@@ruby text=ab ruby=cd size=8@\n@time 50@"
      "\x81\x5C\x81\x5C\x81\x5C@/time@@pos x@C";
  const omrtest::TextSpriteImage* images[] = {&plain, &marked};
  int32_t number = 30;
  for (const omrtest::TextSpriteImage* image : images) {
    partsengine::CTextSprite* text =
        list.Get(number++)->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1);
    const std::vector<uint8_t> record = omrtest::WriteTextSpriteImage(*image);
    fileimage::CFileImageAnalyser in(record.data(), record.size());
    if (!text || !text->LoadBinary(7, in))
      return seeds.Fail("text-sprites: the record does not load"), false;
  }
  engine.Frame(16, false, false);
  AddBoth(seeds, "text-sprites", engine);
  return true;
}

/* FLAT sprites without a FLAT (the harness has no FLAT files), with picture and sound
 * replacements and a speed; the FLAT name is patched in afterwards, for a load that fails after
 * the pairs were read. */
bool WriteFlatSpriteSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  for (int32_t state : {1, 2}) {
    partsengine::CFlatSprite* flat =
        list.Get(30)->GetLLParts()->GetSpriteAs<partsengine::CFlatSprite>(state);
    if (!flat) return seeds.Fail("flat: no FLAT sprite"), false;
    flat->SetCGReplacement("pic.bmp", "cg");
    flat->SetCGReplacement("dir/pic2.bmp", "v3");
    flat->SetSoundReplacement("se", "bell");
    flat->SetSpeed(state == 1 ? 0.5f : -2.0f);
    flat->SetSurfaceArea(1, 2, 3, 4);
  }
  engine.Frame(16, false, false);
  AddBoth(seeds, "flat-sprites", engine);
  omrtest::IntArray array;
  std::vector<uint8_t> image;
  if (!engine.SaveState(&array) || !partsengine::UnpackFileImage(&array, image))
    return seeds.Fail("flat-sprites: the state does not save"), false;
  // The first FLAT record's empty name (the NUL after the kind 20) becomes "x".
  const uint8_t kind[4] = {20, 0, 0, 0};
  auto at = std::search(image.begin(), image.end(), kind, kind + 4);
  if (at != image.end() && image.end() - at > 4) {
    image.insert(at + 4, 'x');
    seeds.Add("flat-named-image", PartsStateInput(true, image));
  }
  return true;
}

/* The picture kinds of part states: a loop CG, both gauges part-filled, numerals of the three
 * display types with commas and leading zeros, both rectangle hit-area modes and a CG hit area,
 * turned and scaled so the projected paths run. */
bool WriteSpriteKindSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  auto parts = [&](int32_t number) { return list.Get(number)->GetLLParts(); };
  list.Get(40)->GetModel().m_rotation[2] = 30.0f;
  if (auto* loop = parts(40)->GetSpriteAs<partsengine::CLoopCGSprite>(1)) {
    loop->SetCG("v%d", 3, 2, 100);
    loop->SetSurfaceArea(0, 0, 1, 2);
  }
  if (auto* gauge = parts(41)->GetSpriteAs<partsengine::CHGaugeSprite>(1))
    gauge->SetCGName("cg"), gauge->SetValue(1, 3);
  if (auto* gauge = parts(41)->GetSpriteAs<partsengine::CVGaugeSprite>(2)) {
    gauge->SetCGName("cg"), gauge->SetValue(2, 3);
    gauge->SetSurfaceArea(1, 1, 4, 2);
  }
  if (auto* numeral = parts(42)->GetSpriteAs<partsengine::CNumeralSprite>(1)) {
    numeral->SetCGName("v%d");
    numeral->SetCommaDisplay(true), numeral->SetDigitCount(5), numeral->SetValue(-1234);
    numeral->SetLeadingZerosShown(false);
  }
  if (auto* numeral = parts(42)->GetSpriteAs<partsengine::CNumeralSprite>(2)) {
    numeral->SetCGNameWithWidths("cg", {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1});
    numeral->SetValue(5005), numeral->SetSurfaceArea(0, 0, 3, 4);
  }
  if (auto* numeral = parts(42)->GetSpriteAs<partsengine::CNumeralSprite>(3)) {
    numeral->SetCharProperty(partsengine::CCharSpriteProperty(0, 12, 1, 2, 3, 1, 1, 4, 5, 6));
    numeral->SetFullWidth(true), numeral->SetValue(77), numeral->SetCharSpacing(2);
  }
  const float square[8] = {0, 0, 30, 0, 0, 20, 30, 20};
  if (auto* area = parts(43)->GetSpriteAs<partsengine::CRectangleDetectionSprite>(1))
    area->SetCorners(square);
  if (auto* area = parts(43)->GetSpriteAs<partsengine::CRectangleDetectionSprite>(2)) {
    const float kite[8] = {5, 0, 10, 5, 0, 5, 5, 10};
    area->SetRectangleMode(false), area->SetCorners(kite);
  }
  list.Get(44)->GetModel().m_scaleX = 2.0f;
  if (auto* area = parts(44)->GetSpriteAs<partsengine::CCGDetectionSprite>(1)) {
    area->SetCGName("cg");
    area->SetSurfaceArea(1, 0, 4, 4);
  }
  engine.Frame(16, false, false);
  AddBoth(seeds, "sprite-kinds", engine);
  return true;
}

/* Buttons (one disabled, one with a label), check boxes listed in a radio box (one checked, one
 * in button mode), a wrapping vertical layout box over two plain parts and a free one centred
 * over a button, run for a frame. */
bool WriteControlSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  auto link = [&](int32_t parent, int32_t child) {
    partsengine::CGUIComponent* p = list.Get(parent);
    if (p->GetTreeUnit().AddChild(child)) p->GetModel().AppendChild(child);
  };
  auto* ok = dynamic_cast<partsengine::CGUIButtonView*>(list.Get(20)->GetButtonView());
  auto* off = dynamic_cast<partsengine::CGUIButtonView*>(list.Get(21)->GetButtonView());
  auto* a = dynamic_cast<partsengine::CGUICheckBoxView*>(list.Get(22)->GetCheckBoxView());
  auto* b = dynamic_cast<partsengine::CGUICheckBoxView*>(list.Get(23)->GetCheckBoxView());
  auto* radio =
      dynamic_cast<partsengine::CGUIRadioButtonBoxView*>(list.Get(24)->GetRadioButtonBoxView());
  auto* column = dynamic_cast<partsengine::CGUILayoutBoxView*>(list.Get(25)->GetLayoutBoxView());
  auto* free = dynamic_cast<partsengine::CGUILayoutBoxView*>(list.Get(28)->GetLayoutBoxView());
  if (!ok || !off || !a || !b || !radio || !column || !free) {
    seeds.Fail("controls: a control view is missing");
    return false;
  }
  ok->GetModel().SetText("OK");
  ok->GetModel().SetSize(40, 16);
  off->GetModel().SetEnabled(false);
  off->GetModel().SetCGName("cg");
  a->GetModel().SetText("A");
  a->SetChecked(true);
  b->GetModel().SetText("B");
  b->GetModel().SetButtonMode(true);
  radio->AddCheckBox(22);
  radio->AddCheckBox(23);
  column->GetModel().SetWrap(true, 20.0f);
  column->GetModel().SetPadding(1, 2, 3, 4);
  column->GetModel().SetAlignment(9);
  for (int32_t child : {26, 27}) {
    list.Get(child)->SetPartsType(11, 1);
    if (auto* cg =
            dynamic_cast<partsengine::CCGSprite*>(list.Get(child)->GetLLParts()->GetSprite(1)))
      cg->LoadCG("cg", 0);
    list.Get(child)->GetModel().m_margins = {1, 0, 2, 0};
    link(25, child);
  }
  free->GetModel().SetLayoutType(partsengine::CGUILayoutBoxModel::kFree);
  list.Get(28)->GetModel().m_originMode = 5;
  link(28, 20);
  engine.Frame(16, false, true);
  AddBoth(seeds, "controls", engine);
  return true;
}

/* Movie and 3-D layer states: a playing movie seeked past its first picture, one created and not
 * played, an empty movie slot, a layer with a plug-in and its scene state, and one without. */
bool WriteMediaSeeds(SeedFolder& seeds) {
  PartsSprites sprites;
  partsengine::CGUIEngine engine;
  auto& list = engine.GetMainScene().GetStack().GetList();
  const std::string movie = PartsStateMovie();
  partsengine::CMovieSprite* playing =
      list.Get(50)->GetLLParts()->GetSpriteAs<partsengine::CMovieSprite>(1);
  partsengine::CMovieSprite* still =
      list.Get(51)->GetLLParts()->GetSpriteAs<partsengine::CMovieSprite>(2);
  if (!playing || !still ||
      !list.Get(52)->GetLLParts()->GetSpriteAs<partsengine::CMovieSprite>(1) ||
      !playing->Create(movie, 3, 0, 0, 0, 0) || !playing->GetPlayer()->Play() ||
      !playing->GetPlayer()->Seek(600) || !still->Create(movie, 4, 1, 255, 0, 0))
    return seeds.Fail("media: no movie"), false;
  partsengine::C3DLayerSprite* layer =
      list.Get(53)->GetLLParts()->GetSpriteAs<partsengine::C3DLayerSprite>(1);
  if (!layer || !layer->Create() ||
      !list.Get(54)->GetLLParts()->GetSpriteAs<partsengine::C3DLayerSprite>(3))
    return seeds.Fail("media: no 3-D layer"), false;
  engine.Frame(16, false, false);
  AddBoth(seeds, "media", engine);
  return true;
}

}  // namespace

bool WritePartsStateSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_state");
  {
    partsengine::CGUIEngine engine;
    AddBoth(seeds, "fresh", engine);
  }
  {
    // Child lists the relink cannot take as they stand: a part naming itself, a part above it
    // and its own child twice, in a chain 60, 61, 62.
    partsengine::CGUIEngine engine;
    auto& list = engine.GetMainScene().GetStack().GetList();
    for (int32_t child : {61, 62}) {
      partsengine::CGUIComponent* parent = list.Get(child - 1);
      if (parent->GetTreeUnit().AddChild(child)) parent->GetModel().AppendChild(child);
    }
    list.Get(60)->GetModel().m_children = {61, 61, 60};
    list.Get(62)->GetModel().m_children = {62, 60, 61, 62};
    AddBoth(seeds, "child-list-loops", engine);
  }
  partsengine::CGUIEngine engine;
  auto& scene = engine.GetMainScene();
  auto& stack = scene.GetStack();
  stack.m_clickSoundName = "click";
  partsengine::CGUIComponent* a = stack.GetList().Get(10);
  a->GetModel().AddMoveKeyFrame(0, 0, 10, 20, 0, 300, "");
  stack.PushController(1000030001, 1000030000, -1);
  partsengine::CGUIComponent* b = stack.GetList().Get(11);
  b->SetAlphaClipper(10);
  if (b->GetTreeUnit().AddChild(12)) b->GetModel().AppendChild(12);
  scene.GetMessageList().OnButton(a, 1, 2, 1);
  scene.GetMessageList().Flush();
  scene.GetMessageList().OnCursorEnter(b, 3, 4);
  engine.Frame(16, false, false);
  AddBoth(seeds, "layers", engine);
  // A running scene motion with shakes and timed sounds, a second motion state pushed over it,
  // and activity names.
  scene.AddShake(10, 4, 0, 1000);
  scene.AddMotionSound("se_a", 100);
  scene.AddMotionSound("se_b", 700);
  scene.BeginMotion();
  scene.SetMotionStep(250, false);
  engine.Frame(16, false, false);
  scene.PushPopState(true);
  scene.AddShake(3, 3, 0, 500);
  scene.AddMotionSound("se_c", 200);
  scene.BeginMotion();
  engine.Frame(16, false, false);
  scene.GetActivities().Create("menu");
  scene.GetActivities().Create("sub");
  AddBoth(seeds, "motion-stack", engine);
  if (!WriteControlSeeds(seeds)) return false;
  return WriteCGSpriteSeeds(seeds) && WriteTextSpriteSeeds(seeds) && WriteFlatSpriteSeeds(seeds) &&
         WriteSpriteKindSeeds(seeds) && WriteMediaSeeds(seeds) && !seeds.Failed();
}

}  // namespace omrfuzz
