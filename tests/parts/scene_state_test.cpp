// The scene beyond its frame: the state stack that nests whole motion states, the is-playing
// query, the message and tag queries, the texture purge of a load, and the screen thumbnail.
#include <gtest/gtest.h>

#include <functional>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "support/fake_graph_engine.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIScene;

// A graph engine that tells when the unused textures are purged.
class PurgingGraphEngine : public omrtest::FakeGraphEngine {
 public:
  // Calls the hook only if a test has set one, because calling an empty std::function would throw.
  // Worlds that ignore purging leave it unset.
  void PurgeUnused() override {
    if (m_onPurge) m_onPurge();
  }
  std::function<void()> m_onPurge;
};

// The parts host that also answers the graph engine, with a reference as the main system does.
class GraphHost : public omrtest::FakePartsHost {
 public:
  // The caller receives a counted reference and has to release it. The load test relies on this:
  // it compares m_refCount before and after to show that the lookup gave its reference back. Other
  // GUIDs fall through to the plain fake host.
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraphEngine) {
      m_graphEngine.AddRef();
      return static_cast<IGraphEngine*>(&m_graphEngine);
    }
    return FakePartsHost::GetInterface(guid);
  }
  PurgingGraphEngine m_graphEngine;
};

// Runs a whole parts engine on fakes. The host and sprite engine are members, so they exist before
// the constructor body creates the component, and they outlive the destroy call in the destructor.
struct SceneWorld {
  GraphHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  partsengine::CGUIEngine* m_engine = nullptr;

  SceneWorld() {
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
    partsengine::PartsEngineComponent().create(ComponentContext{});
    m_engine = partsengine::GetPartsEngine();
  }
  ~SceneWorld() { partsengine::PartsEngineComponent().destroy(); }
  CGUIScene& Scene() { return m_engine->GetMainScene(); }
  // The motion clock in these tests moves by the step given to SetMotionStep, not by the 16 passed
  // here: two frames at step 100 bring it to 200.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_engine->Frame(16, false, false);
  }
  // A snapshot of scene and part motion taken by Now. The defaulted comparison lets a test check
  // in one go that a push or pop changed nothing, or restored everything.
  struct Motion {
    bool playing;
    int32_t clock, end;
    size_t shakes, sounds, partKeys;
    bool operator==(const Motion&) const = default;
  };
  Motion Now(CGUIComponent* part) {
    // The shake count adds the X and Y key frames, so one AddShake counts as 2 even when one of
    // its amplitudes is 0.
    return {Scene().IsMotionPlaying(),
            Scene().GetMotionClock(),
            Scene().GetMotionEnd(),
            Scene().GetShakeX().GetFrames().size() + Scene().GetShakeY().GetFrames().size(),
            Scene().GetSoundKeys().GetFrames().size(),
            part->GetModel().m_xList.GetFrames().size()};
  }
};

TEST(SceneStateStack, PopWithEmptyStacksKeepsTheMotionAndPushPopNestsIt) {
  SceneWorld world;
  CGUIComponent* part = world.Scene().GetComponent(7);
  part->GetModel().AddMoveKeyFrame(0, 0, 100, 0, 0, 1000, "");
  world.Scene().AddShake(10, 0, 0, 1000);
  world.Scene().AddMotionSound("se", 900);
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(100, false);
  world.Frames(2);
  const SceneWorld::Motion running = world.Now(part);
  // Two frames at step 100 give clock 200. The end is the later of the shake's 1000 and the
  // sound's 900.
  EXPECT_EQ(running, (SceneWorld::Motion{true, 200, 1000, 2, 1, 1}));

  world.Scene().PushPopState(false);  // nothing saved: nothing changes
  EXPECT_EQ(world.Now(part), running);

  // Pushing stores the running motion and leaves the scene with an empty, stopped one. The part's
  // key frames go too, but its position stays where the motion had brought it: 100 * 200 / 1000 =
  // 20.
  world.Scene().PushPopState(true);
  EXPECT_EQ(world.Now(part), (SceneWorld::Motion{false, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(world.Scene().IsPlaying());
  world.m_sprites.m_offsets.clear();
  world.Frames(2);  // still: no shake, no part motion
  EXPECT_TRUE(world.m_sprites.m_offsets.empty());
  EXPECT_EQ(part->GetModel().m_x, 20.0f);

  world.Scene().PushPopState(false);
  EXPECT_EQ(world.Now(part), running);
  world.Scene().SetMotionStep(100, false);
  world.Frames(3);  // 500
  // The clock resumed from the restored 200, not from 0: 200 + 3 * 100 = 500, which puts the part
  // at 100 * 500 / 1000 = 50.
  EXPECT_EQ(part->GetModel().m_x, 50.0f);
  EXPECT_EQ(world.m_sprites.m_offsets.size(), 3u);
}

// IsPlaying asks whether something still has time to run, in the scene or in a part.
// IsMotionPlaying stays true after all of it has run out, since EndMotion was not called.
TEST(SceneStateStack, PlayingWhileTheClockOrAPartsMotionRuns) {
  SceneWorld world;
  EXPECT_FALSE(world.Scene().IsPlaying());
  CGUIComponent* part = world.Scene().GetComponent(3);
  part->GetModel().AddMoveKeyFrame(0, 0, 100, 0, 0, 2000, "");
  world.Scene().AddShake(10, 0, 0, 1000);
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(500, false);
  EXPECT_TRUE(world.Scene().IsPlaying());
  world.Frames(2);  // 1000: the scene's own end, the part still moves
  EXPECT_TRUE(world.Scene().IsPlaying());
  world.Frames(2);  // 2000
  EXPECT_FALSE(world.Scene().IsPlaying());
  EXPECT_TRUE(world.Scene().IsMotionPlaying());
}

TEST(SceneQueries, MessageStringsTagsAndParts) {
  SceneWorld world;
  CGUIScene& scene = world.Scene();
  EXPECT_EQ(scene.GetMessageString(0), "");
  // Builds the message list image by hand, field by field in the order the reader takes it. Each
  // argument is a type number followed by its value.
  fileimage::CFileImageMaker messages;
  messages.WriteInt(1);                                              // one message
  messages.WriteInt(5), messages.WriteInt(9), messages.WriteInt(3);  // sender, tag, kind
  messages.WriteInt(2);                                              // arguments
  messages.WriteInt(1), messages.WriteInt(7);                        // int 7
  messages.WriteInt(4), messages.WriteString("hello");               // string
  messages.WriteInt(0);                                              // nothing pending
  fileimage::CFileImageAnalyser in(messages.GetImage().data(), messages.GetImage().size());
  ASSERT_TRUE(scene.GetMessageList().ReadBinary(7, in));
  struct {
    int32_t index;
    // Index 0 is the integer argument, which gives an empty string rather than "7". Index 2 is one
    // past the last argument, and a negative index is answered the same way.
    const char* text;
  } strings[] = {{1, "hello"}, {0, ""}, {2, ""}, {-1, ""}};
  for (const auto& c : strings) EXPECT_EQ(scene.GetMessageString(c.index), c.text) << c.index;

  // Making part 20005 also makes the block that 20006 belongs to, which the second tag query below
  // depends on.
  scene.GetComponent(20005)->GetModel().m_tag = 42;
  EXPECT_EQ(scene.GetPartsTag(20005), 42);
  EXPECT_EQ(scene.GetPartsTag(20006), -1);  // an existing block: the part is made
  EXPECT_NE(scene.GetStack().GetList().Find(20006), nullptr);
  EXPECT_EQ(scene.GetPartsTag(90001), -1);  // no block: nothing is made
  EXPECT_EQ(scene.GetStack().GetList().FindBlock(90001), nullptr);
  EXPECT_EQ(scene.GetPartsTag(0), -1);
  EXPECT_FALSE(scene.EnsureParts(0));
  EXPECT_FALSE(scene.EnsureParts(-4));
  EXPECT_TRUE(scene.EnsureParts(31));
  EXPECT_EQ(scene.GetComponent(31), scene.GetStack().GetList().Find(31));
}

TEST(SceneLoad, UnusedTexturesArePurgedAfterTheOldPartsGoAndBeforeTheNewCome) {
  SceneWorld world;
  CGUIScene& scene = world.Scene();
  scene.GetComponent(5);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(scene.SaveBinary(out, false));
  // After the save, part 5 is swapped for part 8, so the two numbers tell the old contents from
  // the loaded ones.
  scene.GetStack().GetList().Delete(5);
  scene.GetComponent(8);

  std::vector<std::pair<bool, bool>> seen;  // old part 8, new part 5 at each purge
  world.m_host.m_graphEngine.m_onPurge = [&] {
    // Uses Exists because GetComponent would make the missing part and spoil the result.
    seen.push_back({scene.GetStack().GetList().Exists(8), scene.GetStack().GetList().Exists(5)});
  };
  const int refs = world.m_host.m_graphEngine.m_refCount;
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(scene.LoadBinary(7, in));
  // The single entry shows that the load purged exactly once, with neither part present.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_TRUE(scene.GetStack().GetList().Exists(5));
  EXPECT_EQ(world.m_host.m_graphEngine.m_refCount, refs);  // the lookup's reference went back
}

// The height follows the view's proportions: 100 * 768 / 1024 = 75. Neither side drops below 1, so
// a width of 0 or less gives a 1 by 1 picture, and 50 * 10 / 1000 = 0.5 gives height 1.
TEST(SceneThumbnail, SizesAndFailures) {
  struct Case {
    const char* name;
    int32_t viewWidth, viewHeight, width;
    bool saveWorks;
    bool result;
    std::pair<int32_t, int32_t> size;  // of the saved picture
  } cases[] = {
      {"reduced", 1024, 768, 100, true, true, {100, 75}},
      {"width 0", 1024, 768, 0, true, true, {1, 1}},
      {"negative width", 1024, 768, -5, true, true, {1, 1}},
      {"wide view", 1000, 10, 50, true, true, {50, 1}},
      {"larger than the view", 640, 480, 1280, true, true, {1280, 960}},
      {"view width 0", 0, 768, 100, true, false, {}},
      {"failed write", 1024, 768, 100, false, false, {100, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneWorld world;
    world.m_host.m_width = c.viewWidth, world.m_host.m_height = c.viewHeight;
    world.m_sprites.m_saveWorks = c.saveWorks;
    world.m_sprites.m_screenColour[0] = 200;
    EXPECT_EQ(world.Scene().SaveScreenThumbnail("thumb.qnt", c.width), c.result);
    // A zero size marks the case where no save is attempted. The failed write still lists its name
    // and size, because the fake records the attempt.
    if (c.size.first) {
      EXPECT_EQ(world.m_sprites.m_saved, std::vector<std::string>{"thumb.qnt"});
      EXPECT_EQ(world.m_sprites.m_savedSizes, (std::vector<std::pair<int32_t, int32_t>>{c.size}));
      EXPECT_EQ(world.m_sprites.m_captures, 1);
    } else {
      EXPECT_TRUE(world.m_sprites.m_saved.empty());
    }
    EXPECT_EQ(world.m_sprites.GetFreeNumber(), 1);  // both sprites went back
  }
}

TEST(SceneThumbnail, NeedsThePixelOperationsAndAPlainName) {
  SceneWorld world;
  omrtest::MessageCapture boxes;
  world.m_host.m_graph = nullptr;
  EXPECT_FALSE(world.Scene().SaveScreenThumbnail("thumb.qnt", 100));
  EXPECT_TRUE(boxes.Contains("グラフィックライブラリの初期化に失敗しました"));
  EXPECT_TRUE(world.m_sprites.m_saved.empty());

  // The pixel operations are back, so only the name can make the next call fail.
  world.m_host.m_graph = &world.m_sprites.m_graph;
  // The explicit length 10 keeps the embedded NUL and what follows it. Without it the string would
  // end at "th" and be an ordinary name.
  EXPECT_FALSE(world.Scene().SaveScreenThumbnail(std::string("th\0umb.qnt", 10), 100));
  EXPECT_TRUE(world.m_sprites.m_saved.empty());
}

}  // namespace
