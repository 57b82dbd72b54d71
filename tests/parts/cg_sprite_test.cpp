// Parts drawn as CG sprites through the sprite engine: draw order, drawn alpha and place, and a
// click on the upper of two overlapping parts, with the engine made by its descriptor.
#include "parts/sprites/cg_sprite.h"

#include <gtest/gtest.h>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/activity_records.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "platform/path_resolver.h"
#include "support/cg_fixtures.h"
#include "support/fake_main_system.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/scripted_input.h"
#include "support/temp_home.h"

namespace {

using Drawn = omrtest::FakeSpriteEngine::Drawn;

struct CGWorld {
  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::ScriptedPartsInput m_input;
  partsengine::CGUIEngine* m_engine = nullptr;

  CGWorld() {
    m_sprites.m_cgs = {{"lower", {200, 100}}, {"upper", {100, 100}}};
    partsengine::PartsEngineComponent().create(ComponentContext{});
    m_engine = partsengine::GetPartsEngine();
  }
  ~CGWorld() { partsengine::PartsEngineComponent().destroy(); }

  partsengine::CGUIComponent* Part(int32_t number, const char* cg, float x, float y, int32_t z) {
    auto* part = m_engine->GetMainScene().GetStack().GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = z;
    part->GetModel().m_clickAllowed = true;
    for (int32_t state = 1; state <= 3; ++state) {
      auto* cgSprite = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(state));
      EXPECT_TRUE(cgSprite && cgSprite->LoadCG(cg, 0)) << cg;
    }
    return part;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_engine->Frame(16, false, false);
  }
};

TEST(CGSprites, UpperPartDrawsAboveWithItsAlphaAndTakesTheClick) {
  CGWorld world;
  world.Part(2, "upper", 50, 20, 5)->GetModel().m_alpha = 128;
  world.Part(1, "lower", 0, 0, 1);
  world.m_input.m_valid = false;
  world.Frames(10);  // parts fade in over 100 ms
  EXPECT_EQ(world.m_sprites.Capture(),
            (std::vector<Drawn>{{"lower", 0, 0, 255}, {"upper", 50, 20, 128}}));

  auto& scene = world.m_engine->GetMainScene();
  scene.SetInputEnabled(true);
  world.m_input.m_valid = true;
  world.m_input.MoveTo(60, 30);  // over both
  world.Frames(2);
  world.m_input.Press(1);
  world.Frames(1);
  world.m_input.Lift(1);
  world.Frames(1);
  std::vector<int32_t> clicked;
  for (const auto& message : scene.GetMessageList().GetMainQueue())
    if (message->GetKind() == 5) clicked.push_back(message->GetSender());
  // The input object's own release (no sender), then the click of the upper part only.
  EXPECT_EQ(clicked, (std::vector<int32_t>{0, 2}));

  // Hidden, or moved: the capture follows the part.
  auto& list = scene.GetStack().GetList();
  list.Find(2)->GetModel().m_show = false;
  list.Find(1)->GetModel().m_x = 7;
  list.Find(1)->GetModel().m_changed = true;
  list.Find(2)->GetModel().m_changed = true;
  world.Frames(1);
  EXPECT_EQ(world.m_sprites.Capture(), (std::vector<Drawn>{{"lower", 7, 0, 255}}));
}

// The roots and parts without a picture take no sprite numbers, whatever the frames do.
TEST(CGSprites, PartsWithoutPicturesTakeNoSpriteNumbers) {
  CGWorld world;
  world.m_input.m_valid = false;
  auto& list = world.m_engine->GetMainScene().GetStack().GetList();
  list.Get(4)->GetModel().m_x = 3;
  world.Frames(3);
  EXPECT_TRUE(world.m_sprites.m_map.empty());
  world.Part(5, "lower", 0, 0, 1);
  world.Frames(1);
  EXPECT_EQ(world.m_sprites.m_map.size(), 3u);  // one per state look
  world.m_engine->DeleteParts(5);
  EXPECT_TRUE(world.m_sprites.m_map.empty());
  EXPECT_EQ(world.m_sprites.Live(), 0);
}

/* ===== the CG sprite through the sprite interface ===== */

using partsengine::CCGSprite;
using partsengine::SpriteTransform;

std::vector<uint8_t> HalfOpaque(int32_t w, int32_t h) {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      rgba.insert(rgba.end(), {255, 0, 0, uint8_t(x < w / 2 ? 255 : 0)});
  return rgba;
}

// Every debug-output text while it lives.
struct DebugLines {
  DebugLines() {
    m_id = platform::AddDebugOutputHook([this](std::string_view text) { m_text += text; });
  }
  ~DebugLines() { platform::RemoveDebugOutputHook(m_id); }
  int m_id;
  std::string m_text;
};

class CGSpriteKind : public ::testing::Test {
 protected:
  // Before the sprite is made: a handle takes the services when it is made.
  bool Wire() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    m_engine.AddPicture("pt01", 100, 50, HalfOpaque(100, 50));
    return true;
  }
  SpriteTransform At(float x, float y, int32_t mode) const {
    SpriteTransform t;
    t.x = x, t.y = y, t.originMode = mode, t.projection = &m_projection;
    return t;
  }
  partsengine::EngineSprite* Drawn() { return m_engine.Find(m_sprite.GetSurfaceNumber()); }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
  bool m_wired = Wire();
  partsengine::CProjection m_projection{1024, 768};
  CCGSprite m_sprite{&m_engine};
};

TEST_F(CGSpriteKind, BeforeACGEverySetterIsANoOp) {
  m_sprite.SetTransform(At(5, 5, 1));
  m_sprite.SetZ(3), m_sprite.SetShow(true), m_sprite.SetAlpha(9), m_sprite.SetDrawFilter(1);
  m_sprite.SetAlphaClipper(4), m_sprite.SetAddColor(1, 2, 3), m_sprite.SetMultiplyColor(1, 2, 3);
  m_sprite.SetTextureFilter(0, true);
  EXPECT_TRUE(m_engine.m_map.empty());
  EXPECT_FALSE(m_sprite.HasSurface());
  EXPECT_EQ(m_sprite.GetSurfaceNumber(), -1);
  EXPECT_FALSE(m_sprite.HitTest(5, 5, At(0, 0, 1), false));
  std::vector<int32_t> numbers;
  m_sprite.CollectSurfaceNumbers(numbers);
  EXPECT_EQ(numbers, std::vector<int32_t>{-1});
  EXPECT_EQ(m_sprite.GetWidth(), 0);
  EXPECT_TRUE(m_sprite.IsChanged());
  m_sprite.ClearChanged();
  EXPECT_FALSE(m_sprite.IsChanged());

  ASSERT_TRUE(m_sprite.LoadCG("pt01", 0));
  EXPECT_TRUE(m_sprite.IsChanged());
  m_sprite.SetAddColor(-5, 300, 7);
  m_sprite.SetDrawFilter(2), m_sprite.SetAlphaClipper(12), m_sprite.SetTextureFilter(0, true);
  const auto* drawn = Drawn();
  EXPECT_EQ(std::vector<int32_t>(drawn->add, drawn->add + 3), (std::vector<int32_t>{0, 255, 7}));
  EXPECT_EQ(drawn->drawFilter, 2);
  EXPECT_EQ(drawn->clipSprite, 12);
  EXPECT_TRUE(drawn->mipmap);
  EXPECT_EQ(drawn->textureFilter, 0);
}

TEST_F(CGSpriteKind, PlainOrProjected) {
  ASSERT_TRUE(m_sprite.LoadCG("pt01", 0));
  const struct {
    float scaleX, scaleY, rx, ry, rz;
    bool quad;
  } cases[] = {
      {1, 1, 0, 360, -720, false}, {1, 1, 0.5f, 0, 0, true}, {0.999f, 1, 0, 0, 0, true},
      {1, 1, 0, 0, 90, true},      {2, 2, 0, 0, 0, true},    {1, 1, 720, 0, 0, false},
  };
  for (const auto& c : cases) {
    SpriteTransform t = At(200, 100, 5);
    t.scaleX = c.scaleX, t.scaleY = c.scaleY, t.rotationX = c.rx, t.rotationY = c.ry;
    t.rotationZ = c.rz;
    m_sprite.SetTransform(t);
    EXPECT_EQ(Drawn()->quad, c.quad) << c.scaleX << " " << c.rx << " " << c.rz;
    if (!c.quad) {
      EXPECT_EQ(Drawn()->x, 150.0f);
      EXPECT_EQ(Drawn()->y, 75.0f);
    } else {
      EXPECT_EQ(Drawn()->geometry.width, 1024);
      EXPECT_EQ(Drawn()->geometry.texels[3][0], 100.0f);  // bottom-right texel
      EXPECT_EQ(Drawn()->geometry.texels[3][1], 50.0f);
    }
  }

  // An area beyond the CG leaves nothing to show: a turn keeps the previous geometry.
  m_sprite.SetTransform(At(10, 20, 1));
  m_sprite.SetSurfaceArea(200, 0, 10, 10);
  SpriteTransform turned = At(500, 500, 1);
  turned.rotationZ = 90;
  m_sprite.SetTransform(turned);
  EXPECT_FALSE(Drawn()->quad);
  EXPECT_EQ(Drawn()->x, 10.0f);
  EXPECT_EQ(std::vector<int32_t>(Drawn()->area, Drawn()->area + 4),
            (std::vector<int32_t>{200, 0, 10, 10}));
}

TEST_F(CGSpriteKind, OriginOffsetsAndHitTests) {
  ASSERT_TRUE(m_sprite.LoadCG("pt01", 0));
  // (0, 0, 100, 0) has no height: the whole CG is the visible rectangle.
  m_sprite.SetSurfaceArea(0, 0, 100, 0);
  EXPECT_EQ(m_sprite.GetOriginOffsetX(At(10, 20, 5)), -40.0f);
  EXPECT_EQ(m_sprite.GetOriginOffsetY(At(10, 20, 5)), -5.0f);
  m_sprite.SetSurfaceArea(10, 10, 40, 20);
  EXPECT_EQ(m_sprite.GetOriginOffsetX(At(10, 20, 9)), -30.0f);
  EXPECT_EQ(m_sprite.GetWidth(), 100);  // the whole CG, whatever the area
  m_sprite.SetSurfaceArea(0, 0, 0, 0);

  SpriteTransform big = At(200, 100, 1);
  big.scaleX = big.scaleY = 2;
  SpriteTransform backwards = At(200, 100, 5);
  backwards.rotationY = 180;
  SpriteTransform quarter = At(200, 100, 1);
  quarter.rotationZ = 90;  // clockwise: the picture hangs down-left of the position
  const struct {
    const char* what;
    SpriteTransform t;
    int32_t x, y;
    bool pixelTest, hit;
  } cases[] = {
      {"mode 5", At(10, 20, 5), -40, -5, false, true},
      {"mode 5", At(10, 20, 5), 60, 20, false, false},
      {"mode 5", At(10, 20, 5), 59, 44, false, true},
      {"scale 2", big, 210, 110, true, true},   // texel 5: opaque
      {"scale 2", big, 390, 110, true, false},  // texel 95: transparent
      {"scale 2", big, 390, 110, false, true},
      {"scale 2", big, 399, 199, false, true},
      {"scale 2", big, 401, 150, false, false},
      {"scale 2", big, 199, 150, false, false},
      {"180 about Y", backwards, 200, 100, false, false},
      {"180 about Y", backwards, 170, 90, false, false},
      {"90 about Z", quarter, 190, 105, true, true},    // near the top-left texels
      {"90 about Z", quarter, 190, 190, true, false},   // near the top-right texels
      {"90 about Z", quarter, 210, 105, false, false},  // right of the position
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_sprite.HitTest(c.x, c.y, c.t, c.pixelTest), c.hit)
        << c.what << " at " << c.x << ", " << c.y << (c.pixelTest ? " pixel" : "");
}

TEST_F(CGSpriteKind, LoadsReleasesAndReportsMissingCGs) {
  DebugLines debug;
  EXPECT_FALSE(m_sprite.LoadCG("missing", 0));
  EXPECT_EQ(debug.m_text, platform::Sys("ＣＧファイルが存在しませんでした。\n【missing】\n\n"));
  ASSERT_TRUE(m_sprite.LoadCG("pt01", 0));
  const int32_t number = m_sprite.GetSurfaceNumber();
  EXPECT_FALSE(m_sprite.LoadCG("missing", 0));
  EXPECT_EQ(m_sprite.GetSurfaceNumber(), number);  // keeps showing what it showed
  EXPECT_EQ(m_sprite.GetCGName(), "pt01");
  EXPECT_FALSE(m_sprite.LoadCG("pt01", 4));  // the variant fails; the name stays the old one
  EXPECT_EQ(m_sprite.GetVariant(), 0);
  EXPECT_TRUE(m_sprite.LoadCG("", 5));
  EXPECT_FALSE(m_sprite.HasSurface());
  EXPECT_TRUE(m_engine.m_map.empty());
  EXPECT_EQ(m_sprite.GetVariant(), 5);
}

TEST_F(CGSpriteKind, RecordAndDump) {
  fileimage::CFileImageMaker fresh;
  ASSERT_TRUE(m_sprite.SaveBinary(fresh));
  EXPECT_EQ(fresh.GetImage(), std::vector<uint8_t>(21, 0));  // "", then five zero ints
  std::string dump;
  ASSERT_TRUE(m_sprite.DumpText("P:", dump));
  EXPECT_EQ(dump, std::string("P:") + platform::Sys("ＣＧ名") +
                      " = \"\"\r\nP:" + platform::Sys("変形") +
                      " = 0\r\nP:" + platform::Sys("サーフェイスエリア") + " = [0, 0, 0, 0]\r\n");

  const struct {
    std::string name, escaped;
  } names[] = {
      {"a\nb", "a\\nb"},
      {"a\\b", "a\\\\b"},
      {"\x95\x5c\\", "\x95\x5c\\\\"},  // a second byte 5C stays single
      {"q\"\r", "q\"\r"},
  };
  for (const auto& n : names) {
    m_engine.m_cgs[n.name] = {4, 4};
    ASSERT_TRUE(m_sprite.LoadCG(n.name, 0));
    std::string text;
    ASSERT_TRUE(m_sprite.DumpText("", text));
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first, std::string(platform::Sys("ＣＧ名")) + " = \"" + n.escaped + "\"");
    EXPECT_EQ(partsengine::QuoteName(n.name), "\"" + n.escaped + "\"");
  }

  // Saved with its area, loaded back into a fresh sprite; a CG gone fails the load.
  ASSERT_TRUE(m_sprite.LoadCG("pt01", 0));
  m_sprite.SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker saved;
  ASSERT_TRUE(m_sprite.SaveBinary(saved));
  const std::vector<uint8_t> image = saved.GetImage();
  CCGSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  int32_t area[4];
  back.GetSurfaceArea(area[0], area[1], area[2], area[3]);
  EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(back.GetWidth(), 100);
}

// EX keys under the prefix: the area is read as one array (elements 3 to 0); a negative value
// drops the area, a missing key reads as zeros, and a CG that cannot be loaded fails.
TEST_F(CGSpriteKind, LoadsFromEX) {
  const std::string text = platform::FromUtf8(
      "P * ＣＧ名 = \"pt01\" * 変形 = 1 * サーフェイスエリア = [1, 2, 30, 40]\n"
      "N * ＣＧ名 = \"pt01\" * サーフェイスエリア = [1, -2, 30, 40]\n"
      "M * ＣＧ名 = \"pt01\"\n"
      "G * ＣＧ名 = \"gone\"\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  reader->Release();
  const struct {
    const char* prefix;
    bool result;
    int32_t variant;
    std::vector<int32_t> area;
  } cases[] = {
      {"P", true, 1, {1, 2, 30, 40}},
      {"N", true, 0, {0, 0, 0, 0}},
      {"M", true, 0, {0, 0, 0, 0}},
      {"G", false, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CCGSprite sprite(&m_engine);
    EXPECT_EQ(sprite.LoadEX(nullptr, node, c.prefix), c.result) << c.prefix;
    int32_t area[4];
    sprite.GetSurfaceArea(area[0], area[1], area[2], area[3]);
    EXPECT_EQ(std::vector<int32_t>(area, area + 4), c.area) << c.prefix;
    EXPECT_EQ(sprite.GetVariant(), c.variant) << c.prefix;
  }
}

// A CG name with the save-folder marker reads a picture file below the save folder; a name that
// leaves that folder is refused as missing.
TEST_F(CGSpriteKind, SaveFolderPictures) {
  omrtest::TempDir root;
  omrtest::FakeMainSystem::Path paths;
  omrtest::FakeMainSystem::Ini ini;
  paths.m_saveFolder = platform::HostToGamePath(root.Path().string()) + "\\";
  ini.m_saveFolderName = "SaveData";
  m_host.m_paths = &paths, m_host.m_ini = &ini;
  ASSERT_TRUE(omrtest::WriteGameFile(root.Path(), "SaveData/a.png", {1, 2, 3}));
  ASSERT_TRUE(omrtest::WriteGameFile(root.Path(), "x.png", {1, 2, 3}));
  const std::string inside = paths.m_saveFolder + "SaveData\\a.png";
  m_engine.AddPicture(inside, 100, 50, HalfOpaque(100, 50));
  m_engine.AddPicture(paths.m_saveFolder + "SaveData\\..\\x.png", 1, 1, {0, 0, 0, 0});

  DebugLines debug;
  ASSERT_TRUE(m_sprite.LoadCG("<save>a.png", 0));
  EXPECT_EQ(Drawn()->cg, inside);
  EXPECT_TRUE(m_sprite.LoadCG("<Save>a.png", 1));
  EXPECT_EQ(m_sprite.GetCGName(), "<Save>a.png");
  EXPECT_EQ(debug.m_text, "");
  for (const char* refused : {"<save>..\\x.png", "<save>.\\a.png", "<save>\\a.png", "<save>c:a.png",
                              "<save>", "<save>b.png"}) {
    debug.m_text.clear();
    EXPECT_FALSE(m_sprite.LoadCG(refused, 0)) << refused;
    EXPECT_EQ(
        debug.m_text,
        FormatString(platform::Sys("ＣＧファイルが存在しませんでした。\n【%s】\n\n"), refused))
        << refused;
  }
  EXPECT_EQ(Drawn()->cg, inside);
  // Without a save folder nothing is read from the current folder.
  paths.m_saveFolder.clear();
  EXPECT_FALSE(m_sprite.LoadCG("<save>a.png", 2));
}

// A CG name from game data that holds a line feed and a C1 control cannot start a line of its
// own on standard error or a listener (one that would read as a box's line), nor reach a
// terminal as a control.
TEST_F(CGSpriteKind, AMissingCGsNameStaysOnItsLineEscaped) {
  const std::string name = platform::FromUtf8(
      "x\nMessageBox[error] game: forged\xC2\x9B"
      "2J");
  DebugLines debug;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m_sprite.LoadCG(name, 0));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "【x\\nMessageBox[error] game: forged\\u009B2J】\n";
  EXPECT_NE(err.find("\n" + line), std::string::npos) << err;
  EXPECT_NE(debug.m_text.find(platform::FromUtf8(line)), std::string::npos);
}

// Without a registered query, the factory asks the bound sprite engine (and so the CG manager).
TEST(CGExists, FactoryAsksTheSpriteEngine) {
  omrtest::FakeSpriteEngine sprites;
  sprites.m_cgs = {{"there", {1, 1}}};
  partsengine::CLLPartsFactory factory;
  EXPECT_TRUE(factory.ExistsCG("there"));
  EXPECT_FALSE(factory.ExistsCG("gone"));
  EXPECT_EQ(sprites.m_existsQueries, 2);
}

}  // namespace
