// The FLAT image view over the sprite engine stand-in: stop-motion picture lists, the picture of
// each local frame by play mode, the drawn quad's source rectangle and flips, and replacement
// CGs resolved again by name.
#include "parts/sprites/flat/flat_sprite_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_key_data_graphic_matrix.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/ll_sprite.h"
#include "support/flat_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using namespace omrtest;
using partsengine::CFlatData;
using partsengine::CFlatKeyDataGraphicMatrix;
using partsengine::CFlatProxyData;
using partsengine::CFlatSpriteView;

// The proxy and the view are built on pointers to m_sprites and m_projection, so both must be
// declared before m_proxy and outlive the view. The host also points into m_sprites for its
// surface factory and graph.
struct ViewWorld {
  FakePartsHost m_host;
  FakeSpriteEngine m_sprites;
  partsengine::CProjection m_projection{1024, 768};
  CFlatProxyData m_proxy{&m_sprites};
  RefPtr<CFlatData> m_data;
  CFlatSpriteView* m_view;

  ViewWorld() {
    // The host is wired to the fake engine before the surface factory and the decoder are created.
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    m_host.m_decoder = decodecg::GetDecodeCG();
    // b.bmp (4 x 2), b_01.bmp and b_02.bmp; b_03 is missing, b_04 would not count.
    FlatFile file;
    // The widths identify the pictures: 4, 6 and 8 are list places 0, 1 and 2, as 4 + 2 * i. The 2
    // wide b_04.bmp fits no place, so Index would give -2 if it were ever shown.
    file.library = {{"b.bmp", kFlatImage, FlatImageData(FlatPicture(4, 2), 1, 10)},
                    {"b_01.bmp", kFlatImage, FlatImageData(FlatPicture(6, 2), 0, 10)},
                    {"b_02.bmp", kFlatImage, FlatImageData(FlatPicture(8, 2), 0, 10)},
                    {"b_04.bmp", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 10)}};
    const FlatBytes bytes = file.Build();
    m_data = RefPtr<CFlatData>::Adopt(new CFlatData());
    EXPECT_TRUE(m_data->Read(bytes.data(), int64_t(bytes.size())));
    m_view = new CFlatSpriteView(&m_sprites, &m_projection, &m_proxy);
  }
  ~ViewWorld() {
    // Teardown runs against the order of setup: the view goes while its data, proxy and engine
    // still exist, and the decoder reference taken in the constructor is dropped before the
    // decoder itself is released.
    m_view->Release();
    m_data = nullptr;
    m_proxy.ClearCGPairs();
    m_host.m_decoder->Release();
    decodecg::ReleaseDecodeCG();
    surfacefactory::ReleaseSurfaceFactory();
  }
  // The index of the frame's picture; -1 for none.
  int Index(int32_t frame) {
    // The place is worked out from the width alone, so -2 means that a picture came back but has
    // none of the expected widths, which is a different failure from no picture.
    partsengine::CLLSprite* image = m_view->GetFrameImage(frame);
    if (!image) return -1;
    for (int i = 0; i < 8; ++i)
      if (image->GetWidth() == 4 + 2 * i) return i;
    return -2;
  }
  partsengine::EngineSprite* Shown() {
    partsengine::EngineSprite* shown = nullptr;
    // It scans the whole engine, not just the view's list, so a picture left showing from an
    // earlier frame is caught as a second one. Null means that nothing is shown.
    for (const auto& [number, sprite] : m_sprites.m_map)
      if (sprite->show) {
        EXPECT_FALSE(shown) << "two pictures shown";
        shown = sprite;
      }
    return shown;
  }
};

TEST(FlatSpriteView, PicturesOfEachFrameByMode) {
  ViewWorld world;
  // With three pictures, mode 1 wraps: frame 5 at interval 2 is 5 / 2 = 2, and frame 6 is 3, back
  // to 0. Mode 2 swings to and fro with a period of 4 steps, so frame 3 gives 1 and frame 4 gives
  // 0. Mode 0 stays on the last picture. For the negative frames at interval 3, -1 / 3 truncates
  // to 0, while -4 / 3 is -1, which wraps to 2.
  struct Case {
    int32_t mode, interval;
    std::vector<int> frames, images;
  } cases[] = {
      {1, 2, {0, 1, 2, 3, 4, 5, 6}, {0, 0, 1, 1, 2, 2, 0}},
      {2, 1, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 1, 0, 1}},
      {0, 1, {0, 2, 7, 100}, {0, 2, 2, 2}},
      {3, 1, {0, 5}, {0, 0}},
      {9, 1, {0, 1, 2, 3, 40}, {0, 1, 2, 2, 2}},  // other modes hold the index in the list
      {1, 3, {-1, -4}, {0, 2}},                   // before the start: still inside the list
  };
  for (const Case& c : cases) {
    // The same view is reused for every case, so SetImage must replace the former list; the count
    // check below would grow otherwise.
    world.m_view->SetImage(world.m_data.get(), "b.bmp", c.interval, c.mode);
    // Mode 3 takes just the named picture. The other modes also collect the numbered ones, and
    // stop at the gap left by b_03.
    EXPECT_EQ(world.m_view->GetImageCount(), c.mode == 3 ? 1u : 3u) << c.mode;
    for (size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(world.Index(c.frames[i]), c.images[i])
          << "mode " << c.mode << " frame " << c.frames[i];
  }
  // An interval of 0 loads nothing; a name that does not resolve in mode 3 leaves an empty
  // sprite.
  world.m_view->SetImage(world.m_data.get(), "b.bmp", 0, 1);
  EXPECT_EQ(world.m_view->GetImageCount(), 0u);
  EXPECT_EQ(world.m_view->GetFrameImage(0), nullptr);
  world.m_view->SetImage(world.m_data.get(), "none.bmp", 1, 3);
  std::vector<int32_t> numbers;
  world.m_view->CollectSurfaceNumbers(numbers);
  // The empty sprite still has its place in the list and reports -1 as its surface number.
  EXPECT_EQ(numbers, std::vector<int32_t>{-1});
}

TEST(FlatSpriteView, ShowDrawsOnePictureWithTheSourceRectangleAndFlips) {
  ViewWorld world;
  world.m_view->SetImage(world.m_data.get(), "b.bmp", 1, 1);
  CFlatKeyDataGraphicMatrix state(&world.m_projection);
  // 300 and -5 lie outside the colour range on purpose: the engine must receive them clamped to
  // 255 and 0.
  state.m_alpha = 128, state.m_multiplyR = 300, state.m_addB = -5, state.m_drawFilter = 2;
  state.m_textureFilter = 0;
  // The source is x, y, width, height. In the third case the 10 x 10 rectangle at (4, 1) is cut to
  // the 6 x 2 picture, leaving 4 to 6 across and 1 to 2 down. The texels run top-left, top-right,
  // bottom-left, bottom-right.
  struct Case {
    const char* name;
    int32_t frame, source[4];
    uint8_t flipH, flipV;
    float texels[4][2];  // by corner
  } cases[] = {
      {"whole picture", 0, {0, 0, 0, 0}, 0, 0, {{0, 0}, {4, 0}, {0, 2}, {4, 2}}},
      {"width 0 shows all", 0, {1, 0, 0, 2}, 0, 0, {{0, 0}, {4, 0}, {0, 2}, {4, 2}}},
      {"cut at the edge", 1, {4, 1, 10, 10}, 0, 0, {{4, 1}, {6, 1}, {4, 2}, {6, 2}}},
      {"flips keep texture points", 2, {0, 0, 0, 0}, 1, 1, {{0, 0}, {8, 0}, {0, 2}, {8, 2}}},
  };
  for (const Case& c : cases) {
    // All four source values are written through the address of the first, so the state's source
    // fields must stay adjacent 32-bit integers in the order x, y, width, height.
    std::copy(c.source, c.source + 4, &state.m_sourceX);
    state.m_flipHorizontal = c.flipH, state.m_flipVertical = c.flipV;
    world.m_view->Show(c.frame, true, 7, state);
    // Nothing is hidden between the cases, so moving from frame 0 to 1 to 2 also checks that Show
    // hides the previous picture.
    partsengine::EngineSprite* shown = world.Shown();
    ASSERT_TRUE(shown) << c.name;
    EXPECT_EQ(shown->width, 4 + 2 * c.frame) << c.name;
    EXPECT_TRUE(shown->quad);
    EXPECT_EQ(shown->alpha, 128);
    EXPECT_EQ(shown->multiply[0], 255);
    EXPECT_EQ(shown->add[2], 0);
    EXPECT_EQ(shown->drawFilter, 2);
    EXPECT_EQ(shown->clipSprite, 7);
    EXPECT_EQ(shown->textureFilter, 0);
    EXPECT_EQ(shown->mipmap, c.frame == 0) << c.name;  // only b.bmp is mipmapped
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_EQ(shown->geometry.texels[corner][0], c.texels[corner][0]) << c.name << corner;
      EXPECT_EQ(shown->geometry.texels[corner][1], c.texels[corner][1]) << c.name << corner;
    }
    EXPECT_EQ(world.m_view->GetLastFrame(), c.frame);
  }
  // The flipped quad's first corner is projected from the bottom-right place.
  const auto& flipped = world.Shown()->geometry.vertices;
  // The last case flipped both ways and is still shown. A flip moves the vertices and leaves the
  // texels alone, so corner 0 now lies right of corner 1 and below corner 2.
  EXPECT_GT(flipped[0][0], flipped[1][0]);
  EXPECT_LT(flipped[0][1], flipped[2][1]);  // clip-space y grows upwards

  world.m_view->HideAll();
  EXPECT_EQ(world.Shown(), nullptr);
}

TEST(FlatSpriteView, ReplacementCGsAreResolvedAgainByName) {
  ViewWorld world;
  // A width of 20 matches none of the FLAT's own pictures, so the width alone tells which one is
  // in use.
  world.m_sprites.m_cgs = {{"swap", {20, 10}}};
  world.m_view->SetImage(world.m_data.get(), "b.bmp", 1, 1);
  std::vector<int32_t> numbers;
  world.m_view->CollectSurfaceNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));

  world.m_proxy.SetCGPair("b_01.bmp", "swap");
  // Each change of a pair is followed by ApplyCGProxy, which makes the view resolve the pictures
  // of that name again. Only frame 1 uses b_01.bmp, so frame 0 keeps its width of 4.
  world.m_view->ApplyCGProxy("b_01.bmp");
  EXPECT_EQ(world.m_view->GetFrameImage(1)->GetWidth(), 20);
  EXPECT_EQ(world.m_view->GetFrameImage(0)->GetWidth(), 4);
  int32_t width = 0, height = 0;
  world.m_proxy.GetCGSize("b_01.bmp", width, height);
  EXPECT_EQ(width, 20);

  // A CG that does not load is stored without a surface: the FLAT's own picture shows.
  world.m_proxy.SetCGPair("b_01.bmp", "missing");
  EXPECT_TRUE(world.m_proxy.HasCGPair("b_01.bmp"));
  EXPECT_EQ(world.m_proxy.FindCGPair("b_01.bmp").m_cgName, "missing");
  world.m_view->ApplyCGProxy("b_01.bmp");
  EXPECT_EQ(world.m_view->GetFrameImage(1)->GetWidth(), 6);

  // The replacement is put back first because the failed one already left the width at 6; without
  // this step the check after the removal would pass even if removing did nothing.
  world.m_proxy.SetCGPair("b_01.bmp", "swap");
  world.m_view->ApplyCGProxy("b_01.bmp");
  world.m_proxy.RemoveCGPair("b_01.bmp");
  world.m_view->ApplyCGProxy("b_01.bmp");
  EXPECT_EQ(world.m_view->GetFrameImage(1)->GetWidth(), 6);
  EXPECT_EQ(world.m_proxy.FindCGPair("b_01.bmp").m_cgName, "");

  world.m_view->Clear();
  EXPECT_EQ(world.m_view->GetImageCount(), 0u);
  // No pair is left in the proxy by now, so an empty engine map shows that neither the view's own
  // pictures nor the replacements were left behind.
  EXPECT_EQ(world.m_sprites.m_map.size(), 0u);
}

TEST(FlatProxyData, SoundReplacementsByNormalisedName) {
  // Sound pairs are kept without touching a sprite engine, so null is enough here.
  CFlatProxyData proxy(nullptr);
  proxy.SetSoundPair("dir/se", "bell");
  ASSERT_TRUE(proxy.FindSoundPair("dir\\se"));
  EXPECT_EQ(proxy.FindSoundPair("dir\\se")->GetSet(), 2);  // the FLAT channel set
  EXPECT_EQ(proxy.FindSoundPair("dir\\se")->GetName(), "bell");
  // Both spellings of the separator lead to one key, so this overwrites the first pair instead of
  // adding a second, and the next line reads it back by the other spelling.
  proxy.SetSoundPair("dir\\se", "gong");  // replaces
  EXPECT_EQ(proxy.GetSoundPairName("dir/se"), "gong");
  EXPECT_EQ(proxy.GetSoundPairName("other"), "");
  proxy.RemoveSoundPair("dir/se");
  EXPECT_EQ(proxy.FindSoundPair("dir/se"), nullptr);
  proxy.SetSoundPair("a", "b");
  proxy.ClearSoundPairs();
  EXPECT_EQ(proxy.FindSoundPair("a"), nullptr);
  EXPECT_EQ(proxy.m_frameRate, 1.0f);
}

}  // namespace
