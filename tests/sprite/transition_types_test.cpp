// The transition type table and the frame running its effects: which effect each number starts,
// Begin while running, the progress given before Begin, End, and the failures of Create and Draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sprite/transition_effects_2d.h"
#include "sprite/transition_recording.h"

namespace {

using namespace viewtrans;
using omrtest::transition::TransitionEngine;

// Owns the one reference a new transition starts with.
struct Transition {
  Transition() : object(new CDXTransition) {}
  ~Transition() { object->Release(); }
  CDXTransition* operator->() { return object; }
  CDXTransition* object;
};

// The effect a number makes, named by its class and parameters; "" for none of these classes.
std::string EffectName(int32_t type) {
  std::unique_ptr<CDXTransitionType> effect(CreateTransitionType(type));
  CDXTransitionType* e = effect.get();
  if (!e) return "";
  if (dynamic_cast<CDXTransitionBlindLR*>(e)) return "blind LR";
  if (dynamic_cast<CDXTransitionBlindTB*>(e)) return "blind TB";
  if (dynamic_cast<CDXTransitionBlindTBLR*>(e)) return "blind TBLR";
  if (dynamic_cast<CDXTransitionCrossFade*>(e)) return "fade";
  if (dynamic_cast<CDXTransitionCrossFadeTB*>(e)) return "fade TB";
  if (dynamic_cast<CDXTransitionCrossFadeBT*>(e)) return "fade BT";
  if (dynamic_cast<CDXTransitionCrossFadeLR*>(e)) return "fade LR";
  if (dynamic_cast<CDXTransitionCrossFadeRL*>(e)) return "fade RL";
  if (auto* wave = dynamic_cast<CDXTransitionCrossFadeUneuneY*>(e))
    return "wave " + std::to_string(wave->Amplitude()).substr(0, 6) +
           (wave->GetScroll() == CDXTransitionCrossFadeUneuneY::Scroll::kScroll ? " scroll"
                                                                                : " still");
  if (auto* stretch = dynamic_cast<CDXTransitionStretchLR*>(e))
    return stretch->GetFrom() == CDXTransitionStretchLR::From::kRight ? "stretch right"
                                                                      : "stretch left";
  return "";
}

TEST(TransitionTypesTest, EveryNumberMakesItsEffect) {
  struct Row {
    int32_t type;
    const char* effect;
  };
  const Row rows[] = {
      {7, "blind TB"},
      {8, "blind LR"},
      {9, "blind TBLR"},
      {12, "fade TB"},
      {13, "fade BT"},
      {39, "wave 0.5000 scroll"},
      {43, "stretch left"},
      {44, "stretch right"},
      {45, "fade LR"},
      {46, "fade RL"},
      {54, "wave 0.2500 scroll"},
      {55, "wave 0.1250 scroll"},
      {56, "wave 0.0625 scroll"},
      {57, "wave 0.5000 still"},
      {58, "wave 0.2500 still"},
      {59, "wave 0.1250 still"},
      {60, "wave 0.0625 still"},
  };
  // The 3-D effects come from their own table; none of them is one of these classes.
  const std::vector<int32_t> threeD = {14, 15, 16, 17, 20, 21, 22, 23, 25, 26, 28, 29, 34, 48};
  for (int32_t type = -1; type <= 61; ++type) {
    std::string expected = type >= 1 && type <= 60 && type != 53 ? "fade" : "";
    for (const Row& row : rows)
      if (row.type == type) expected = row.effect;
    if (std::find(threeD.begin(), threeD.end(), type) != threeD.end()) expected = "";
    EXPECT_EQ(EffectName(type), expected) << type;
  }
  for (int32_t type : {0, 53, 61, -5}) EXPECT_EQ(CreateTransitionType(type), nullptr) << type;
}

TEST(TransitionTypesTest, PlainFadeRunsThroughTheFrame) {
  TransitionEngine engine;
  {
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 1024, 768, 0));
    t->SetProgress(0.5f);  // given before Begin: the first Draw uses it
    ASSERT_TRUE(t->Begin(1));
    EXPECT_TRUE(t->IsRunning());
    // A second Begin is refused and the plain fade keeps running.
    EXPECT_FALSE(t->Begin(8));
    EXPECT_TRUE(t->IsRunning());
    ASSERT_EQ(engine.m_kept.size(), 2u);

    engine.Clear();
    ASSERT_TRUE(t->Draw(&engine));
    EXPECT_EQ(engine.m_calls.front(), "ClearAll");
    EXPECT_EQ(engine.DrawSummary(), (std::vector<std::string>{"snapshot 0 opaque buffer 1 strip",
                                                              "scene 0 blended buffer 0 strip"}));
    const auto faded = engine.Vertices(0);
    ASSERT_EQ(faded.size(), 4u);
    for (const auto& v : faded) EXPECT_EQ(v.colour, 0x7FFFFFFFu);  // alpha 127 over white
    EXPECT_EQ(engine.Vertices(1)[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(engine.Vertices(0)[3].x, 1024.0f);
    EXPECT_EQ(engine.Vertices(0)[3].y, 768.0f);

    EXPECT_TRUE(t->End());
    EXPECT_FALSE(t->IsRunning());
    EXPECT_FALSE(t->Draw(&engine));
    EXPECT_EQ(engine.m_liveObjects, 2 + 2);  // the targets, and the test's hold on the buffers
  }
  EXPECT_EQ(engine.m_refs, 1);
}

// Init with an unchanged size and option leaves a running effect alone; a new size ends it. The
// first engine stays the effects' engine, while the targets come from the engine of each Init.
TEST(TransitionTypesTest, InitWithANewSizeEndsTheRunningEffect) {
  TransitionEngine first, second;
  Transition t;
  ASSERT_TRUE(t->Init(&first, 64, 32, 0));
  ASSERT_TRUE(t->Begin(8));
  ASSERT_TRUE(t->Init(&second, 64, 32, 0));
  EXPECT_TRUE(t->IsRunning());
  EXPECT_EQ(first.m_kept.size(), 2u);
  ASSERT_TRUE(t->Init(&second, 128, 64, 0));
  EXPECT_FALSE(t->IsRunning());
  EXPECT_FALSE(t->End());
  for (auto* buffer : first.m_kept) {
    EXPECT_EQ(buffer->AddRef(), 2);  // only the test's hold remains
    buffer->Release();
  }
  ASSERT_TRUE(t->Begin(1));
  EXPECT_EQ(first.m_kept.size(), 4u);
  EXPECT_TRUE(second.m_kept.empty());
  t->SetProgress(1.0f);
  ASSERT_TRUE(t->Draw(&second));
  EXPECT_EQ(first.Vertices(2)[3].x, 128.0f);  // the new size
  EXPECT_EQ(first.Vertices(2)[3].y, 64.0f);
}

TEST(TransitionTypesTest, PlainFadeAlphaClampsOutsideZeroToOne) {
  struct Case {
    float progress;
    uint32_t alpha;
  };
  for (Case c : {Case{-0.5f, 0}, Case{0.0f, 0}, Case{0.5f, 127}, Case{1.0f, 255}, Case{1.5f, 255},
                 Case{1e30f, 255}, Case{-1e30f, 0}, Case{NAN, 0}}) {
    TransitionEngine engine;
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 64, 32, 0));
    ASSERT_TRUE(t->Begin(1));
    t->SetProgress(c.progress);
    ASSERT_TRUE(t->Draw(&engine));
    EXPECT_EQ(engine.Vertices(0)[0].colour >> 24, c.alpha) << c.progress;
  }
}

TEST(TransitionTypesTest, FailedBufferCreationLeavesTheFrameIdle) {
  for (const char* failing : {"CreateVertexBuffer", "VertexBuffer.CreateDynamic"}) {
    TransitionEngine engine;
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 64, 32, 0));
    for (int32_t type : {1, 7, 9, 12, 39, 43}) {
      engine.m_failing = {failing};
      EXPECT_FALSE(t->Begin(type)) << failing << " " << type;
      EXPECT_FALSE(t->IsRunning());
      engine.m_failing.clear();
    }
    // Nothing made was kept: only the test's own holds on the buffers remain.
    for (auto* buffer : engine.m_kept) {
      EXPECT_EQ(buffer->AddRef(), 2);
      buffer->Release();
    }
    EXPECT_TRUE(t->Begin(1));
  }
}

// Every screen-space effect asks the engine once per draw, before writing anything, whether it
// needs the half-pixel offset; the card and the explosion do not apply it in their draws.
TEST(TransitionTypesTest, EachDrawAsksForTheHalfPixelOffsetOnceFirst) {
  for (int32_t type = 1; type <= 60; ++type) {
    if (type == 53 || type == 25 || type == 26 || type == 28 || type == 29 || type == 34) continue;
    TransitionEngine engine;
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 64, 32, 0));
    ASSERT_TRUE(t->Begin(type)) << type;
    t->SetProgress(0.5f);
    engine.Clear();
    ASSERT_TRUE(t->Draw(&engine)) << type;
    const std::vector<std::string>& calls = engine.m_calls;
    ASSERT_GE(calls.size(), 2u) << type;
    EXPECT_EQ(calls[1], "NeedsHalfPixelOffset") << type;  // right after the frame's clear
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "NeedsHalfPixelOffset"), 1) << type;
  }
}

// Progress values far outside 0 to 1 are not clamped, yet every effect still draws them: its
// integer steps saturate instead of overflowing, and its buffers are never overrun.
TEST(TransitionTypesTest, EveryEffectDrawsProgressFarOutsideZeroToOne) {
  const float progresses[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 3e9f, -2.5f, 7.25f};
  for (int32_t type : {1, 7, 8, 9, 12, 13, 45, 46, 39, 57, 43, 44}) {
    TransitionEngine engine;
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 100, 60, 0));
    ASSERT_TRUE(t->Begin(type));
    for (float progress : progresses) {
      t->SetProgress(progress);
      EXPECT_TRUE(t->Draw(&engine)) << type << " at " << progress;
    }
  }
}

// Every lock, unlock, state, binding and draw call a working draw makes fails that draw.
TEST(TransitionTypesTest, AnyFailingCallFailsTheDraw) {
  const std::vector<std::string> calls = {"VertexBuffer.Lock",
                                          "VertexBuffer.Unlock",
                                          "RenderTexture.SetToStage",
                                          "SetDepthTest",
                                          "SetDepthWrite",
                                          "SetTransformedSpriteShader",
                                          "VertexBuffer.Bind",
                                          "VertexBuffer.DrawTriangleStrip",
                                          "VertexBuffer.DrawTriangleList"};
  for (int32_t type : {1, 7, 8, 9, 12, 13, 45, 46, 39, 57, 43, 44}) {
    TransitionEngine engine;
    Transition t;
    ASSERT_TRUE(t->Init(&engine, 64, 32, 0));
    ASSERT_TRUE(t->Begin(type));
    t->SetProgress(0.5f);
    engine.Clear();
    ASSERT_TRUE(t->Draw(&engine)) << type;
    const std::vector<std::string> made = engine.m_calls;
    for (const std::string& call : calls) {
      const bool used = std::any_of(made.begin(), made.end(),
                                    [&](const std::string& m) { return m.rfind(call, 0) == 0; });
      if (!used) continue;
      engine.m_failing = {call};
      EXPECT_FALSE(t->Draw(&engine)) << type << " " << call;
      engine.m_failing.clear();
    }
    EXPECT_TRUE(t->Draw(&engine)) << type;
  }
}

}  // namespace
