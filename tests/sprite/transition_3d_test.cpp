// The zoom, star, rotation and explosion effects on the recording engine: their type numbers,
// the exact geometry they write, the order of their draws, and the explosion's recovery from a
// failed draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/random.h"
#include "sprite/recording_engine_3d.h"
#include "sprite/transition_3d_types.h"
#include "sprite/transition_explosion.h"
#include "sprite/transition_rotate.h"
#include "sprite/transition_zoom.h"

namespace {

using omrtest::sprite::NamedTarget;
using omrtest::sprite::Recording3DEngine;
using viewtrans::ModelVertex;
using viewtrans::TransformedVertex;

// One effect created on a recording engine, with the two scene targets it draws from.
struct Rig {
  explicit Rig(viewtrans::CDXTransitionType* made, int32_t width = 1024, int32_t height = 768)
      : effect(made),
        scene("new", &engine.m_log),
        snapshot("old", &engine.m_log),
        w(width),
        h(height) {
    created = effect && effect->Create(&engine, width, height);
  }
  bool Draw(float progress) {
    engine.m_log.clear();
    return effect->Draw(&engine, &scene, &snapshot, progress);
  }
  template <typename T>
  std::vector<T> Vertices(size_t buffer) {
    return engine.Buffer(buffer).Vertices<T>();
  }
  // The log without the buffer locks' noise: binds, states, shaders and draws.
  std::vector<std::string> Calls() const { return engine.m_log; }

  Recording3DEngine engine;
  std::unique_ptr<viewtrans::CDXTransitionType> effect;
  NamedTarget scene, snapshot;
  int32_t w, h;
  bool created = false;
};

// Twice the signed area of a screen triangle: positive when clockwise with y down.
float Winding(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Inside(float x, float y, const TransformedVertex& a, const TransformedVertex& b,
            const TransformedVertex& c) {
  auto side = [&](const TransformedVertex& p, const TransformedVertex& q) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// Every pixel centre of a 16-pixel grid, the view's edges included, lies in one of the list's
// triangles.
bool CoversView(const std::vector<TransformedVertex>& list, int32_t w, int32_t h) {
  for (float y = 0.5f; y < float(h); y += 16.0f) {
    for (float x = 0.5f; x < float(w); x += 16.0f) {
      for (float px : {x, float(w) - 0.5f}) {
        for (float py : {y, float(h) - 0.5f}) {
          bool in = false;
          for (size_t i = 0; i + 2 < list.size() && !in; i += 3)
            in = Inside(px, py, list[i], list[i + 1], list[i + 2]);
          if (!in) return false;
        }
      }
    }
  }
  return true;
}

/* ===== type numbers ===== */

TEST(Transition3DTest, TypeNumbersMakeTheirEffects) {
  using namespace viewtrans;
  // type, kind (s star, z rotate Z, c card, e explosion, i zoom-in), and the bind order or the
  // turn that tells the constructor's parameters apart at progress 0.25.
  struct Case {
    int32_t type;
    char kind;
    const char* background;  // the scene bound first
    int detail;   // star: vertex count; rotate Z: 1 clockwise, -1 counter; card: 1 about X, 2 Y
    float angle;  // card's turn at 0.25
  };
  const Case cases[] = {
      {14, 's', "old", 12, 0},  {15, 's', "new", 12, 0},  {16, 's', "old", 6, 0},
      {17, 's', "new", 6, 0},   {20, 'z', "new", -1, 0},  {21, 'z', "old", -1, 0},
      {22, 'z', "new", 1, 0},   {23, 'z', "old", 1, 0},   {25, 'c', "old", 2, 45},
      {26, 'c', "old", 2, -45}, {28, 'c', "old", 1, -45}, {29, 'c', "old", 1, 45},
      {34, 'e', "new", 0, 0},   {48, 'i', "new", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Rig rig(Create3DTransitionType(c.type));
    ASSERT_TRUE(rig.created);
    ASSERT_TRUE(rig.Draw(0.25f));
    auto calls = rig.Calls();
    auto firstBind = std::find_if(calls.begin(), calls.end(), [](const std::string& s) {
      return s.find(" stage ") != std::string::npos;
    });
    ASSERT_NE(firstBind, calls.end());
    if (c.kind != 'c') {
      EXPECT_EQ(firstBind->substr(0, 3), c.background);
    }
    switch (c.kind) {
      case 's':
        ASSERT_NE(dynamic_cast<CDXTransitionZoomStar*>(rig.effect.get()), nullptr);
        EXPECT_EQ(rig.engine.Buffer(1).m_vertexCount, c.detail);
        break;
      case 'z': {
        ASSERT_NE(dynamic_cast<CDXTransitionRotateZ*>(rig.effect.get()), nullptr);
        // A quarter turn clockwise takes the top-left corner to the top right.
        const TransformedVertex topLeft = rig.Vertices<TransformedVertex>(1)[0];
        EXPECT_EQ(topLeft.x > 512.0f, c.detail == 1);
        EXPECT_EQ(topLeft.y < 384.0f, c.detail == 1);
        break;
      }
      case 'c': {
        auto* card = dynamic_cast<CDXTransitionRotate*>(rig.effect.get());
        ASSERT_NE(card, nullptr);
        EXPECT_FLOAT_EQ(card->AngleAt(0.25f), c.angle);
        // About Y the left and right edges part in depth, about X the top and bottom ones.
        auto v = rig.Vertices<ModelVertex>(0);
        const bool leftRightApart = std::fabs(v[0].z - v[1].z) > 1.0f;
        const bool topBottomApart = std::fabs(v[0].z - v[2].z) > 1.0f;
        EXPECT_EQ(leftRightApart, c.detail == 2);
        EXPECT_EQ(topBottomApart, c.detail == 1);
        break;
      }
      case 'e':
        EXPECT_NE(dynamic_cast<CDXTransitionPolyExplosion*>(rig.effect.get()), nullptr);
        break;
      case 'i':
        EXPECT_NE(dynamic_cast<CDXTransitionZoomInCrossFade*>(rig.effect.get()), nullptr);
        break;
    }
  }
  const std::vector<int32_t> made = {14, 15, 16, 17, 20, 21, 22, 23, 25, 26, 28, 29, 34, 48};
  for (int32_t type = -1; type <= 61; ++type) {
    if (std::find(made.begin(), made.end(), type) != made.end()) continue;
    std::unique_ptr<CDXTransitionType> none(Create3DTransitionType(type));
    EXPECT_EQ(none, nullptr) << type;
  }
}

/* ===== screen-space effects ===== */

TEST(Transition3DTest, ZoomInCrossFadeGrowsAndFadesTheOldScene) {
  struct Case {
    float p;
    bool halfPixel;
    float ex, ey;
    uint32_t colour;
  };
  const Case cases[] = {
      {0.0f, false, 0.0f, 0.0f, 0xFFFFFFFFu},
      {0.5f, false, 128.0f, 96.0f, 0x80FFFFFFu},  // a = trunc(127.5) = 127
      {1.0f, false, 511.5f, 383.5f, 0x00FFFFFFu},
      {1.5f, false, 511.5f, 383.5f, 0x00FFFFFFu},  // alpha clamps, the size stops at W - 1
      {0.0f, true, 0.0f, 0.0f, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    Rig rig(new viewtrans::CDXTransitionZoomInCrossFade);
    ASSERT_TRUE(rig.created);
    rig.engine.m_halfPixel = c.halfPixel;
    ASSERT_TRUE(rig.Draw(c.p));
    const float shift = c.halfPixel ? 0.5f : 0.0f;
    auto zoom = rig.Vertices<TransformedVertex>(1);
    const float expected[4][4] = {{-c.ex, -c.ey, 0, 0},
                                  {1024 + c.ex, -c.ey, 1, 0},
                                  {-c.ex, 768 + c.ey, 0, 1},
                                  {1024 + c.ex, 768 + c.ey, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(zoom[size_t(i)].x, expected[i][0] - shift) << i;
      EXPECT_FLOAT_EQ(zoom[size_t(i)].y, expected[i][1] - shift) << i;
      EXPECT_EQ(zoom[size_t(i)].u, expected[i][2]) << i;
      EXPECT_EQ(zoom[size_t(i)].v, expected[i][3]) << i;
      EXPECT_EQ(zoom[size_t(i)].colour, c.colour) << i;
    }
  }
  Rig rig(new viewtrans::CDXTransitionZoomInCrossFade);
  // Progress far outside 0 to 1, or not a number, still gives an alpha inside its range.
  for (float p : {-1e30f, 1e30f, std::nanf("")}) {
    ASSERT_TRUE(rig.Draw(p));
    EXPECT_EQ(rig.Vertices<TransformedVertex>(1)[0].colour >> 24, p > 1 ? 0u : 255u) << p;
  }
  ASSERT_TRUE(rig.Draw(0.5f));
  const std::vector<std::string> order = {
      "new stage 0 filter 0 clamp 1",     "depth test 0", "depth write 0",
      "transformed 1 blend 0 4294967295", "bind",         "draw strip",
      "old stage 0 filter 1 clamp 1",     "depth test 0", "depth write 0",
      "transformed 1 blend 1 4294967295", "bind",         "draw strip"};
  EXPECT_EQ(rig.Calls(), order);
}

TEST(Transition3DTest, StarGrowsFromTheCentreUntilItCoversTheView) {
  for (bool six : {false, true}) {
    for (bool grow : {true, false}) {
      SCOPED_TRACE(std::string(six ? "six" : "five") + (grow ? " growing" : " shrinking"));
      Rig rig(new viewtrans::CDXTransitionZoomStar(grow, six));
      ASSERT_TRUE(rig.created);
      // Nothing at the start of its life, the whole view at the end.
      ASSERT_TRUE(rig.Draw(grow ? 0.0f : 1.0f));
      for (const TransformedVertex& v : rig.Vertices<TransformedVertex>(1)) {
        EXPECT_FLOAT_EQ(v.x, 512.0f);
        EXPECT_FLOAT_EQ(v.y, 384.0f);
      }
      ASSERT_TRUE(rig.Draw(grow ? 1.0f : 0.0f));
      auto star = rig.Vertices<TransformedVertex>(1);
      EXPECT_TRUE(CoversView(star, 1024, 768));
      for (float p : {0.3f, 0.7f, 1.0f}) {
        ASSERT_TRUE(rig.Draw(p));
        star = rig.Vertices<TransformedVertex>(1);
        for (size_t i = 0; i < star.size(); i += 3)
          EXPECT_GE(Winding(star[i], star[i + 1], star[i + 2]), 0.0f) << p << " " << i;
        for (const TransformedVertex& v : star) {
          EXPECT_FLOAT_EQ(v.u, v.x / 1024.0f);
          EXPECT_FLOAT_EQ(v.v, v.y / 768.0f);
          EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        }
      }
      auto calls = rig.Calls();
      EXPECT_EQ(calls.back(), six ? "draw 0 2" : "draw 0 4");
      // With the half-pixel offset the positions move; the texture coordinates stay.
      rig.engine.m_halfPixel = true;
      ASSERT_TRUE(rig.Draw(1.0f));  // the loop's last progress
      auto shifted = rig.Vertices<TransformedVertex>(1);
      for (size_t i = 0; i < star.size(); ++i) {
        EXPECT_EQ(shifted[i].x, star[i].x - 0.5f);
        EXPECT_EQ(shifted[i].u, star[i].u);
      }
    }
  }
}

TEST(Transition3DTest, RotateZTurnsAndScalesAboutTheCentre) {
  struct Case {
    bool shrinkOld, counterClockwise;
    float p, scale;
  };
  for (Case c : {Case{false, false, 1.0f, 1.0f}, Case{false, true, 1.0f, 1.0f},
                 Case{true, false, 0.0f, 1.0f}, Case{true, true, 1.0f, 0.0f},
                 Case{false, false, 0.0f, 0.0f}, Case{false, false, 0.5f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << c.shrinkOld << c.counterClockwise << " p " << c.p);
    Rig rig(new viewtrans::CDXTransitionRotateZ(c.shrinkOld, c.counterClockwise));
    ASSERT_TRUE(rig.created);
    ASSERT_TRUE(rig.Draw(c.p));
    auto quad = rig.Vertices<TransformedVertex>(1);
    // A whole number of half turns: the corners are the view's, scaled about the centre, and at
    // a half turn swapped diagonally.
    const float sign = c.p == 0.5f ? -1.0f : 1.0f;
    const float corners[4][2] = {{-512, -384}, {512, -384}, {-512, 384}, {512, 384}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(quad[size_t(i)].x, sign * corners[i][0] * c.scale + 512.0f, 1e-3) << i;
      EXPECT_NEAR(quad[size_t(i)].y, sign * corners[i][1] * c.scale + 384.0f, 1e-3) << i;
    }
    EXPECT_GE(Winding(quad[0], quad[1], quad[2]), 0.0f);
    auto calls = rig.Calls();
    EXPECT_EQ(calls[0], std::string(c.shrinkOld ? "new" : "old") + " stage 0 filter 0 clamp 1");
    EXPECT_EQ(calls[6], std::string(c.shrinkOld ? "old" : "new") + " stage 0 filter 1 clamp 1");
  }
}

/* ===== the card ===== */

// A model vertex projected to the view: screen x and y.
std::pair<float, float> Project(const ModelVertex& v, const math::Matrix4& projection, int32_t w,
                                int32_t h) {
  const float in[4] = {v.x, v.y, v.z, 1.0f};
  float out[4];
  viewtrans::Transform4(in, projection, out);
  return {(out[0] / out[3] + 1.0f) * 0.5f * float(w), (1.0f - out[1] / out[3]) * 0.5f * float(h)};
}

TEST(Transition3DTest, CardCoversTheViewFlatAndTurnsAboutItsCentre) {
  Rig rig(new viewtrans::CDXTransitionRotate(false, false), 800, 600);
  ASSERT_TRUE(rig.created);
  auto& buffer = rig.engine.Buffer(0);
  EXPECT_EQ(buffer.m_codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(buffer.m_userFlag, 1);
  EXPECT_EQ(buffer.m_stride, int32_t(sizeof(ModelVertex)));
  const math::Matrix4 projection = viewtrans::PerspectiveProjection(10.0f, 100.0f);

  for (float p : {0.0f, 1.0f}) {
    ASSERT_TRUE(rig.Draw(p));
    auto v = rig.Vertices<ModelVertex>(0);
    const float screen[4][2] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}};
    for (int i = 0; i < 4; ++i) {
      auto [x, y] = Project(v[size_t(i)], projection, 800, 600);
      EXPECT_NEAR(x, screen[i][0], 1e-2) << p << " " << i;
      EXPECT_NEAR(y, screen[i][1], 1e-2) << p << " " << i;
      EXPECT_NEAR(v[size_t(i)].z, 55.0f, 1e-3);
      EXPECT_EQ(v[size_t(i)].u, screen[i][0] / 800) << i;
      EXPECT_EQ(v[size_t(i)].v, screen[i][1] / 600) << i;
      EXPECT_EQ(v[size_t(i)].colour0, 0xFFFFFFFFu);
      EXPECT_EQ(v[size_t(i)].colour1, 0xFFFFFFFFu);
      EXPECT_EQ(v[size_t(i)].normal[2], 0.0f);
    }
  }
  // A quarter of the way the card stands at 45 degrees to the view, centred at depth 55; the
  // half-pixel offset does not move a 3-D card.
  ASSERT_TRUE(rig.Draw(0.25f));
  auto v = rig.Vertices<ModelVertex>(0);
  rig.engine.m_halfPixel = true;
  ASSERT_TRUE(rig.Draw(0.25f));
  EXPECT_EQ(std::memcmp(v.data(), rig.Vertices<ModelVertex>(0).data(), 4 * sizeof(ModelVertex)), 0);
  const float angle = std::atan2(v[1].z - v[0].z, v[1].x - v[0].x) * 180.0f / 3.1415927f;
  EXPECT_NEAR(std::fabs(angle), 45.0f, 1e-3);
  EXPECT_NEAR((v[0].z + v[1].z) / 2, 55.0f, 1e-3);
  EXPECT_NEAR(v[0].z, v[2].z, 1e-3);

  // The old scene until edge-on, the new one from 0.5, over a cleared (black) target.
  for (auto [p, texture] : std::vector<std::pair<float, NamedTarget*>>{{0.0f, &rig.snapshot},
                                                                       {0.4999f, &rig.snapshot},
                                                                       {0.5f, &rig.scene},
                                                                       {1.0f, &rig.scene}}) {
    rig.engine.m_modelCalls.clear();
    ASSERT_TRUE(rig.Draw(p));
    ASSERT_EQ(rig.engine.m_modelCalls.size(), 1u);
    EXPECT_EQ(rig.engine.m_modelCalls[0].drawTexture, texture) << p;
  }
  const std::vector<std::string> order = {"clear 0", "begin model", "new stage 0 filter 1 clamp 1",
                                          "bind",    "draw strip",  "end shader"};
  EXPECT_EQ(rig.Calls(), order);
  const auto& call = rig.engine.m_modelCalls[0];
  EXPECT_EQ(call.shaderModel, 20);
  EXPECT_TRUE(call.texture);
  EXPECT_FALSE(call.lighting || call.skinned || call.drawLighting);
  EXPECT_TRUE(call.clamp);
  EXPECT_EQ(call.nearPlane, 10.0f);
  EXPECT_EQ(call.farPlane, 100.0f);
  EXPECT_EQ(call.filter, 1);
  EXPECT_EQ(call.renderLighting, 0);
  EXPECT_EQ(call.width, 800);
  EXPECT_EQ(call.height, 600);
  EXPECT_EQ(std::memcmp(&call.projection, &projection, sizeof(projection)), 0);
  EXPECT_EQ(call.view.m[0][0] + call.view.m[1][1] + call.view.m[2][2] + call.view.m[3][3], 4.0f);
}

TEST(Transition3DTest, ProjectionIsTheFortyFiveDegreePerspective) {
  const math::Matrix4 m = viewtrans::PerspectiveProjection(1.0f, 1000.0f);
  const float expected[4][4] = {{1, 0, 0, 0},
                                {0, 1.0f / std::tan(3.1415927f / 8), 0, 0},
                                {0, 0, 1000.0f / 999.0f, 1},
                                {0, 0, -1000.0f / 999.0f, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected[r][c]) << r << c;
}

/* ===== the explosion ===== */

TEST(Transition3DTest, ExplosionSplitsTheViewIntoTrianglesThatStartInPlace) {
  for (auto [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1024, 768}, {640, 480}}) {
    SCOPED_TRACE(w);
    Rig rig(new viewtrans::CDXTransitionPolyExplosion, w, h);
    ASSERT_TRUE(rig.created);
    auto* explosion = static_cast<viewtrans::CDXTransitionPolyExplosion*>(rig.effect.get());
    const auto& triangles = explosion->Triangles();
    ASSERT_EQ(triangles.size(), 128u);
    EXPECT_NEAR(explosion->CardDepth(), 500.0f, 1.0f);
    auto& quad = rig.engine.Buffer(0);
    auto& model = rig.engine.Buffer(1);
    EXPECT_EQ(quad.m_userFlag, 0);
    EXPECT_EQ(quad.m_codes, (std::vector<int32_t>{0, 4, 6}));
    EXPECT_EQ(quad.Vertices<TransformedVertex>()[3].x, float(w));
    EXPECT_EQ(model.m_vertexCount, 384);
    EXPECT_EQ(model.m_userFlag, 1);

    // The pieces tile the card, each reaching a thirty-second of a pixel past its edges so that
    // no seam shows: their areas add up to the card and a little more, each is clockwise on
    // the screen, and the texture follows the position.
    const math::Matrix4 projection = viewtrans::PerspectiveProjection(1.0f, 1000.0f);
    ASSERT_TRUE(rig.Draw(0.0f));
    auto v = model.Vertices<ModelVertex>();
    const float right = -v[0].x, top = v[0].y;  // the first piece keeps the top-left corner
    double area = 0;
    for (size_t t = 0; t < 128; ++t) {
      TransformedVertex screen[3];
      for (size_t k = 0; k < 3; ++k) {
        const ModelVertex& m = v[t * 3 + k];
        EXPECT_NEAR(m.z, explosion->CardDepth(), 1e-2);
        EXPECT_NEAR(m.u, (m.x + right) / (2 * right), 1e-4);
        EXPECT_NEAR(m.v, (top - m.y) / (2 * top), 1e-4);
        auto [x, y] = Project(m, projection, w, h);
        EXPECT_GE(x, -0.05f);
        EXPECT_LE(x, float(w) + 0.05f);
        screen[k] = {x, y, 0, 0, 0, 0, 0};
      }
      const float winding = Winding(screen[0], screen[1], screen[2]);
      EXPECT_GT(winding, 0.0f) << t;
      area += winding / 2;
      const auto& record = triangles[t];
      EXPECT_GE(record.zSpeed, -2999);
      EXPECT_LE(record.zSpeed, -1000);
      for (int32_t spin : {record.spinX, record.spinY}) {
        EXPECT_GE(spin, -716);
        EXPECT_LE(spin, 720);
        EXPECT_EQ(spin % 4, 0);
      }
    }
    EXPECT_GT(area, double(w) * h);
    EXPECT_LT(area, double(w) * h * 1.005);

    // Later the pieces have flown toward the viewer.
    ASSERT_TRUE(rig.Draw(0.5f));
    v = model.Vertices<ModelVertex>();
    for (size_t t = 0; t < 128; ++t) {
      // The corners' mean: the centre, give or take the seam cover turned with the piece.
      const float z = (v[t * 3].z + v[t * 3 + 1].z + v[t * 3 + 2].z) / 3;
      EXPECT_NEAR(z, explosion->CardDepth() + 0.25f * float(triangles[t].zSpeed), 5e-2) << t;
    }
  }
}

TEST(Transition3DTest, ExplosionPatternComesFromTheFifteenBitGenerator) {
  math::GlobalRand15().Seed(7);
  Rig first(new viewtrans::CDXTransitionPolyExplosion);
  math::GlobalRand15().Seed(7);
  Rig again(new viewtrans::CDXTransitionPolyExplosion);
  Rig next(new viewtrans::CDXTransitionPolyExplosion);  // the generator runs on
  ASSERT_TRUE(first.Draw(0.0f) && again.Draw(0.0f) && next.Draw(0.0f));
  auto a = first.Vertices<ModelVertex>(1), b = again.Vertices<ModelVertex>(1),
       c = next.Vertices<ModelVertex>(1);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelVertex)), 0);
  EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(ModelVertex)), 0);
}

// The random draws in their order: three split factors at each level on the way down, then the
// first piece's Y spin, X spin and z speed; 510 draws in all (63 splits and 64 pieces a half,
// three draws each).
TEST(Transition3DTest, ExplosionDrawsItsRandomValuesInOrder) {
  math::GlobalRand15().Seed(12345);
  Rig rig(new viewtrans::CDXTransitionPolyExplosion, 800, 600);
  ASSERT_TRUE(rig.created);
  math::CRand15 reference;
  reference.Seed(12345);
  auto split = [&] { return float((reference.Next() & 127) - 64) / 255.0f + 0.5f; };
  const auto* explosion = static_cast<viewtrans::CDXTransitionPolyExplosion*>(rig.effect.get());
  const auto& first = explosion->Triangles().at(0);
  // The top-left corner of the card, and the first piece's other two corners: each level keeps
  // corner A and moves B toward A by r1 and C toward A by r3 (r2 splits the far edge).
  const float c = first.centreX + first.corners[0].local.x;
  const float d = first.centreY + first.corners[0].local.y;
  struct P {
    float x, y, u, v;
  };
  const P a{c, d, 0, 0};
  P b{-c, d, 1, 0}, cc{c, -d, 0, 1};
  for (int level = 0; level < 3; ++level) {
    const float r1 = split();
    split();
    const float r3 = split();
    b = {a.x + (b.x - a.x) * r1, a.y + (b.y - a.y) * r1, a.u + (b.u - a.u) * r1,
         a.v + (b.v - a.v) * r1};
    cc = {cc.x + (a.x - cc.x) * r3, cc.y + (a.y - cc.y) * r3, cc.u + (a.u - cc.u) * r3,
          cc.v + (a.v - cc.v) * r3};
  }
  const P corners[3] = {a, b, cc};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(first.centreX + first.corners[i].local.x, corners[i].x, 1e-3) << i;
    EXPECT_NEAR(first.centreY + first.corners[i].local.y, corners[i].y, 1e-3) << i;
    EXPECT_FLOAT_EQ(first.corners[i].u, corners[i].u) << i;
    EXPECT_FLOAT_EQ(first.corners[i].v, corners[i].v) << i;
  }
  EXPECT_NEAR(first.centreX, (a.x + b.x + cc.x) / 3, 1e-3);
  EXPECT_EQ(first.spinY, 4 * (180 - reference.Next() % 360));
  EXPECT_EQ(first.spinX, 4 * (180 - reference.Next() % 360));
  EXPECT_EQ(first.zSpeed, -1000 - reference.Next() % 2000);
  for (int drawn = 12; drawn < 510; ++drawn) reference.Next();
  EXPECT_EQ(math::GlobalRand15().Next(), reference.Next());
}

TEST(Transition3DTest, ExplosionDrawsTheNewSceneThenThePiecesWithoutCulling) {
  Rig rig(new viewtrans::CDXTransitionPolyExplosion);
  ASSERT_TRUE(rig.Draw(0.3f));
  const std::vector<std::string> order = {"new stage 0 filter 0 clamp 1",
                                          "depth test 0",
                                          "depth write 0",
                                          "transformed 1 blend 0 4294967295",
                                          "bind",
                                          "draw strip",
                                          "begin model",
                                          "old stage 0 filter 1 clamp 1",
                                          "depth test 1",
                                          "depth write 1",
                                          "bind",
                                          "rasterizer 0",
                                          "draw 0 128",
                                          "rasterizer 2",
                                          "end shader"};
  EXPECT_EQ(rig.Calls(), order);
  const auto& call = rig.engine.m_modelCalls.at(0);
  EXPECT_EQ(call.nearPlane, 1.0f);
  EXPECT_EQ(call.farPlane, 1000.0f);
  EXPECT_EQ(call.drawTexture, &rig.snapshot);
  EXPECT_EQ(call.shaderModel, 20);
}

// A failed piece draw or shader begin still restores the rasterizer and ends the shader.
TEST(Transition3DTest, ExplosionRecoversFromAFailedDraw) {
  struct Case {
    bool listWorks, beginWorks;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    Rig rig(new viewtrans::CDXTransitionPolyExplosion);
    rig.engine.m_listWorks = c.listWorks;
    rig.engine.m_beginWorks = c.beginWorks;
    EXPECT_FALSE(rig.Draw(0.3f));
    EXPECT_EQ(rig.engine.m_rasterizer, 2);
    EXPECT_FALSE(rig.engine.m_shaderBegun);
    EXPECT_EQ(rig.Calls().back(), "end shader");
  }
  // A lock that gives nothing fails before any drawing.
  Rig rig(new viewtrans::CDXTransitionPolyExplosion);
  rig.engine.Buffer(1).m_lockWorks = false;
  EXPECT_FALSE(rig.Draw(0.3f));
  EXPECT_TRUE(rig.engine.Draws().empty());
}

TEST(Transition3DTest, EffectsFailWithoutBuffersAndReleaseThemOnDestroy) {
  for (int32_t type : {14, 20, 25, 34, 48}) {
    SCOPED_TRACE(type);
    Recording3DEngine engine;
    engine.m_giveBuffers = false;
    std::unique_ptr<viewtrans::CDXTransitionType> none(viewtrans::Create3DTransitionType(type));
    EXPECT_FALSE(none->Create(&engine, 64, 32));
    Rig rig(viewtrans::Create3DTransitionType(type), 64, 32);
    ASSERT_TRUE(rig.created);
    EXPECT_TRUE(rig.effect->Destroy());
    for (auto& buffer : rig.engine.m_buffers) EXPECT_EQ(buffer->m_refCount, 0);
  }
}

TEST(Transition3DTest, TransitionBeginsTheExplosionByItsNumber) {
  Recording3DEngine engine;
  auto* t = new viewtrans::CDXTransition;
  ASSERT_TRUE(t->Init(&engine, 640, 480, 0));
  ASSERT_TRUE(t->Begin(34));
  EXPECT_TRUE(t->IsRunning());
  EXPECT_FALSE(t->Begin(48));  // one at a time
  t->SetProgress(0.0f);
  ASSERT_TRUE(t->Draw(&engine));
  EXPECT_EQ(engine.m_clears.front(), 0xFF000000u);
  EXPECT_EQ(engine.m_modelCalls.at(0).drawTexture, t->SnapshotTarget());
  EXPECT_TRUE(t->End());
  t->Release();
  for (auto& buffer : engine.m_buffers) EXPECT_EQ(buffer->m_refCount, 0);
}

}  // namespace
