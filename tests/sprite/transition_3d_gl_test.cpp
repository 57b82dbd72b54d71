// The zoom, star, rotation and explosion effects on the real graph engine over the host's OpenGL
// device (Mesa's software rasteriser headless): with distinct old and new scenes, the presented
// picture is the old scene at progress 0 and the new one at progress 1; and the model draw's
// triangles keep their front faces through the device's winding.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "sprite/transition_3d_draw.h"
#include "sprite/view_transition.h"
#include "support/gl_engine_window.h"
#include "support/graph_engine_frame.h"
#include "support/required_deps.h"

namespace {

constexpr int32_t kW = 256, kH = 192;
constexpr uint32_t kOld = 0xFF2040C0, kNew = 0xFFC08020;  // ARGB

// A real engine on a GL window with one transition that draws every frame: both scene targets
// cleared to their colours, then the effect (or a test's own draw) onto the back buffer.
class GlTransitionRig : public omrtest::FrameListener {
 public:
  GlTransitionRig() {
    if (m_engine) m_engine->AddListener(this);
  }
  ~GlTransitionRig() {
    if (m_transition) m_transition->Release();
    if (m_engine) m_engine->RemoveListener(this);
  }

  bool OnDraw() override {
    auto* t = m_transition;
    bool drawn = t->BeginSnapshotTarget(m_engine) && m_engine->ClearAll(kOld, 1.0f) &&
                 t->EndSnapshotTarget() && t->BeginSceneTarget(m_engine) &&
                 m_engine->ClearAll(kNew, 1.0f) && t->EndSceneTarget() &&
                 m_engine->SetBackBufferTarget();
    drawn = drawn && (m_draw ? m_draw() : t->Draw(m_engine));
    m_drawn = m_drawn && drawn;
    return true;
  }

  // The picture of one frame of `type` at `progress`.
  bool Capture(int32_t type, float progress, std::vector<uint8_t>* pixels) {
    if (m_transition) m_transition->Release();
    m_transition = new viewtrans::CDXTransition;
    if (!m_transition->Init(m_engine, kW, kH, 0) || !m_transition->Begin(type)) return false;
    m_transition->SetProgress(progress);
    return Present(pixels);
  }

  // Presents one frame and reads it back.
  bool Present(std::vector<uint8_t>* pixels) {
    m_drawn = true;
    bool presented = false;
    [&] {
      ASSERT_NO_FATAL_FAILURE(omrtest::PresentListenersFrame(m_engine));
      presented = true;
    }();
    pixels->assign(size_t(kW) * kH * 4, 0);
    return presented && m_drawn && m_gl.m_gpu->ReadBackBuffer(pixels->data(), kW * 4);
  }

  omrtest::GlEngineWindow m_gl{"transitions", kW, kH};
  graphengined3d11::CGraphEngine* m_engine = m_gl.m_engine;
  viewtrans::CDXTransition* m_transition = nullptr;
  std::function<bool()> m_draw;  // in place of the effect when set
  bool m_drawn = true;
};

// How many pixels differ from the ARGB colour by more than 1 in a channel; the first is named.
size_t Mismatches(const std::vector<uint8_t>& pixels, uint32_t argb, std::string* first) {
  const std::array<int, 3> rgb = {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF),
                                  int(argb & 0xFF)};
  size_t count = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    bool off = false;
    for (size_t c = 0; c < 3; ++c) off = off || std::abs(int(pixels[i + c]) - rgb[c]) > 1;
    if (off && count++ == 0)
      *first = "pixel " + std::to_string(i / 4 % kW) + "," + std::to_string(i / 4 / kW) + " " +
               omrtest::PixelHex(&pixels[i]);
  }
  return count;
}

TEST(Transition3DGlTest, EachEffectShowsTheOldSceneAtZeroAndTheNewOneAtOne) {
  GlTransitionRig rig;
  if (!rig.m_engine) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  for (int32_t type : {14, 15, 16, 17, 20, 21, 22, 23, 25, 26, 28, 29, 34, 48}) {
    for (float p : {0.0f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " p " << p);
      math::GlobalRand15().Seed(1);  // one explosion pattern whatever ran before
      std::vector<uint8_t> pixels;
      ASSERT_TRUE(rig.Capture(type, p, &pixels));
      std::string first;
      const size_t wrong = Mismatches(pixels, p == 0.0f ? kOld : kNew, &first);
      EXPECT_EQ(wrong, 0u) << first;
    }
  }
}

// Neighbouring pieces split their shared edges at different points, so a piece's corner lies on
// its neighbour's edge only to float precision; in place, no pixel centre on such a seam may show
// the new scene, whatever the pattern.
TEST(Transition3DGlTest, TheExplosionInPlaceShowsNoSeam) {
  GlTransitionRig rig;
  if (!rig.m_engine) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    math::GlobalRand15().Seed(seed);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(rig.Capture(34, 0.0f, &pixels));
    std::string first;
    EXPECT_EQ(Mismatches(pixels, kOld, &first), 0u) << first;
  }
}

// The model draw's triangles are clockwise on screen: the default rasterizer mode keeps them and
// culls the other winding, and the no-culling mode of the explosion draws both.
TEST(Transition3DGlTest, ModelTrianglesFaceTheViewerWhenClockwise) {
  GlTransitionRig rig;
  if (!rig.m_engine) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(rig.Capture(48, 0.0f, &pixels));  // makes the targets
  const math::Matrix4 projection = viewtrans::PerspectiveProjection(1.0f, 1000.0f);
  // The view's top-left half at depth 10: top left, top right, bottom left (clockwise).
  const float x = 10.0f, y = 10.0f / projection.m[1][1];
  const viewtrans::ModelVertex clockwise[3] = {viewtrans::MakeModelVertex(-x, y, 10, 0, 0),
                                               viewtrans::MakeModelVertex(x, y, 10, 1, 0),
                                               viewtrans::MakeModelVertex(-x, -y, 10, 0, 1)};
  const viewtrans::ModelVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
  struct Case {
    const viewtrans::ModelVertex* vertices;
    viewtrans::ModelPrimitive primitive;
    uint32_t topLeft;
  };
  for (Case c : {Case{clockwise, viewtrans::ModelPrimitive::kStrip, kOld},
                 Case{counter, viewtrans::ModelPrimitive::kStrip, kNew},
                 Case{counter, viewtrans::ModelPrimitive::kList, kOld}}) {
    viewtrans::CEffectBuffer buffer;
    ASSERT_TRUE(buffer.Create(rig.m_engine, 3, viewtrans::kModelCodes, 10, 1));
    ASSERT_TRUE(
        viewtrans::WriteVertices(buffer.Get(), 3, c.vertices, 3, sizeof(viewtrans::ModelVertex)));
    rig.m_draw = [&] {
      const viewtrans::ModelView view{1.0f, 1000.0f, &projection, kW, kH};
      return rig.m_engine->ClearAll(kNew, 1.0f) &&
             viewtrans::DrawModel(rig.m_engine, rig.m_transition->SnapshotTarget(), view,
                                  buffer.Get(), c.primitive);
    };
    ASSERT_TRUE(rig.Present(&pixels));
    std::string first;
    const std::vector<uint8_t> corner(pixels.begin() + (kW * 10 + 10) * 4,
                                      pixels.begin() + (kW * 10 + 11) * 4);
    EXPECT_EQ(Mismatches(corner, c.topLeft, &first), 0u)
        << (c.vertices == clockwise ? "clockwise " : "counter-clockwise ") << first;
  }
  rig.m_draw = nullptr;
}

}  // namespace
