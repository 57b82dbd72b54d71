// The screen transition frame: targets across Init calls, Begin's refusals while no effect
// is made, the idle refusals and the shared full-screen quad.
#include "sprite/view_transition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sprite/recording_engine.h"

namespace {

using omrtest::sprite::RecordingEngine;
using viewtrans::CDXTransition;

// Owns the one reference a new transition starts with.
struct Transition {
  // The inner scopes and early returns of the tests rely on this pair: a failed ASSERT leaves the
  // test function, and the destructor still gives the reference back.
  Transition() : object(new CDXTransition) {}
  ~Transition() { object->Release(); }
  CDXTransition* operator->() { return object; }
  CDXTransition* object;
};

TEST(ViewTransitionTest, InitKeepsTargetsUntilTheSizeOrOptionChanges) {
  RecordingEngine engine;
  {
    // The transition lives in this inner scope so that its destructor has run before the last
    // lines read the counts: the engine back at 1 and every target at 0.
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 640, 480, 0));
    ASSERT_EQ(engine.m_targets.size(), 2u);
    auto& first = *engine.m_targets[0];
    EXPECT_EQ((std::vector<int>{first.m_width, first.m_height, first.m_count, first.m_format,
                                first.m_multisample, first.m_depth}),
              (std::vector<int>{640, 480, 1, 1, 2, 1}));
    EXPECT_EQ(engine.m_refCount, 2);  // the first engine is kept
    // An unchanged size and option must make nothing new, so the list stays at two and the scene
    // target is still the first one made.
    ASSERT_TRUE(t->Init(&engine, 640, 480, 0));
    EXPECT_EQ(engine.m_targets.size(), 2u);
    EXPECT_EQ(t->SceneTarget(), engine.m_targets[0].get());

    ASSERT_TRUE(t->Init(&engine, 800, 600, 0));
    // The engine's list keeps released targets too, so it grows by two with each Init that makes a
    // pair: 2, 4, then 6 when only the option differs.
    ASSERT_EQ(engine.m_targets.size(), 4u);
    EXPECT_EQ(engine.m_targets[0]->m_refCount, 0);  // the old targets were released
    EXPECT_EQ(engine.m_targets[1]->m_refCount, 0);
    ASSERT_TRUE(t->Init(&engine, 800, 600, 1));
    EXPECT_EQ(engine.m_targets.size(), 6u);

    // A failed Init leaves the object unprepared, so the same size is tried again.
    engine.m_giveTargets = false;
    EXPECT_FALSE(t->Init(&engine, 320, 240, 0));
    engine.m_giveTargets = true;
    EXPECT_TRUE(t->Init(&engine, 320, 240, 0));
    // Eight, not ten: the refused attempt added no target to the list.
    EXPECT_EQ(engine.m_targets.size(), 8u);
  }
  EXPECT_EQ(engine.m_refCount, 1);
  for (auto& target : engine.m_targets) EXPECT_EQ(target->m_refCount, 0);
}

TEST(ViewTransitionTest, NumbersWithoutAnEffectRefuseAndIdleOperationsFail) {
  RecordingEngine engine;
  // Declared after the engine, so it is destroyed first and can still release its reference to it.
  Transition t;
  ASSERT_TRUE(t->Init(&engine, 64, 32, 0));
  // Both neighbours of the range 1 to 60, the gap at 53 and a negative number.
  for (int32_t type : {0, 53, 61, -1}) {
    EXPECT_FALSE(t->Begin(type)) << type;
    EXPECT_FALSE(t->IsRunning()) << type;
  }
  t->SetProgress(0.5f);
  EXPECT_FALSE(t->End());
  EXPECT_FALSE(t->BeginSceneTarget(&engine));
  EXPECT_FALSE(t->EndSceneTarget());
  EXPECT_FALSE(t->BeginSnapshotTarget(&engine));
  EXPECT_FALSE(t->EndSnapshotTarget());
  EXPECT_FALSE(t->Draw(&engine));
  // The refusals must also leave no trace: nothing was cleared and the scene target was never
  // begun.
  EXPECT_TRUE(engine.m_clears.empty());
  EXPECT_EQ(engine.m_targets[0]->m_begins, 0);
}

TEST(ViewTransitionTest, FullScreenQuadIsWhiteFromTheOriginToTheSize) {
  RecordingEngine engine;
  viewtrans::CVertexBuffer buffer;
  EXPECT_FALSE(viewtrans::WriteFullScreenQuad(buffer, 0.0f, 8, 4));  // no buffer yet
  ASSERT_TRUE(buffer.Create(&engine, 4));
  auto& recorded = *engine.m_buffers[0];
  EXPECT_EQ(recorded.m_codes, (std::vector<int32_t>{0, 4, 6}));
  EXPECT_EQ(recorded.m_userFlag, 1);
  // Four vertices give 4 / 3 = 1 triangle as a list, 4 - 2 = 2 as a strip and 4 / 2 = 2 lines.
  EXPECT_EQ((std::vector<int>{buffer.TriangleListCount(), buffer.StripCount(), buffer.LineCount()}),
            (std::vector<int>{1, 2, 2}));

  // The shift moves positions only: with 0.5 the last corner lies at (1023.5, 767.5), while its
  // texture coordinate stays (1, 1).
  for (float shift : {0.0f, 0.5f}) {
    ASSERT_TRUE(viewtrans::WriteFullScreenQuad(buffer, shift, 1024, 768));
    viewtrans::TransformedVertex v[4];
    std::memcpy(v, recorded.m_bytes.data(), sizeof(v));
    // Rows run top left, top right, bottom left, bottom right, the order in which a strip of two
    // triangles covers the rectangle.
    const float expected[4][4] = {{0, 0, 0, 0}, {1024, 0, 1, 0}, {0, 768, 0, 1}, {1024, 768, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, expected[i][0] - shift) << i;
      EXPECT_EQ(v[i].y, expected[i][1] - shift) << i;
      EXPECT_EQ(v[i].u, expected[i][2]) << i;
      EXPECT_EQ(v[i].v, expected[i][3]) << i;
      EXPECT_EQ(v[i].z, 0.5f);
      EXPECT_EQ(v[i].rhw, 1.0f);
      EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
    }
  }
  recorded.m_lockWorks = false;
  EXPECT_FALSE(viewtrans::WriteFullScreenQuad(buffer, 0.0f, 8, 4));
  buffer.Release();
  // Still readable after the release, because the engine's list holds the recorded buffer itself.
  EXPECT_EQ(recorded.m_refCount, 0);
}

}  // namespace
