// The effect view over a real instance with a fake effect: the particle budget, seeded particles
// that survive a rebuild, the device gate, the flags read each frame, the sound's start and
// repeats, the active camera particle, polygon draw order and pass routing.
#include "engine3d/render/particles/particle_effect_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/effect_gizmos.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/renderer.h"
#include "iface/sound_channel_sets.h"
#include "platform/memory.h"
#include "support/engine3d/draw_capture_engine.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CEmitter;
using murlengine::CInstance;
using murlengine::CParticleEffectView;
using murlengine::kKeyLinear;

// Values of m_kind: billboards and polygons are drawn, a camera particle moves the view's camera
// instead.
constexpr int32_t kBillboard = 0, kPolygon = 1, kCamera = 2;

// The sound engine's sets as the view uses them, every call in order.
class RecordingSets : public ISoundChannelSets {
 public:
  // The flag is logged as 1 or 0, so "options 4 200 1" means set 4, interval 200, multi true.
  bool SetOptions(int32_t set, int32_t interval, bool multi) override {
    calls.push_back("options " + std::to_string(set) + " " + std::to_string(interval) + " " +
                    std::to_string(multi));
    return true;
  }
  bool ReleaseChannels(int32_t) override { return true; }
  bool PlayByName(int32_t, const char*) override { return false; }
  // Logs the size and start time but not the bytes, so a test recognises its sound by the length.
  bool PlayMemory(int32_t set, const void*, int32_t size, int32_t startMs) override {
    calls.push_back("play " + std::to_string(set) + " " + std::to_string(size) + " " +
                    std::to_string(startMs));
    return true;
  }
  std::vector<std::string> calls;
};

// A polygon particle that draws at a depth of its x position and logs its passes.
class LoggingPolyObject : public murlengine::CPolyObject {
 public:
  // The log belongs to the fixture and is shared by the polygon objects, which makes the order
  // between them visible; it must outlive them.
  explicit LoggingPolyObject(std::vector<std::string>& log) : m_log(log) {}
  bool Create(murlengine::CPolyData*, bool, murlengine::CSurfaceTextureManager*) override {
    return true;
  }
  bool CreateBuffers(IGraphEngine*) override { return true; }
  void SetPlacement(const math::Vector3& position, const math::Matrix4&,
                    const math::Vector3&) override {
    // x is both the depth and the label in the log, so a test sets the expected draw order through
    // position keys alone.
    m_x = position.x;
  }
  bool Update(const math::Matrix4&, const math::Matrix4&, int32_t) override { return true; }
  void PrepareDraw(bool depthPrepass) override {
    m_log.push_back(depthPrepass ? "prepass" : "no prepass");
  }
  bool Draw(int32_t pass, murlengine::CRenderer*, IGraphEngine*) override {
    m_log.push_back("poly " + std::to_string(pass) + " at " + std::to_string(int(m_x)));
    return true;
  }
  float GetDepth() override { return m_x; }

 private:
  std::vector<std::string>& m_log;
  float m_x = 0;
};

// A view released at the end of the test.
struct ViewPtr {
  explicit ViewPtr(CParticleEffectView* v) : view(v) {}
  ~ViewPtr() { view->Release(); }
  CParticleEffectView* operator->() const { return view; }
  CParticleEffectView* view;
};

// Tests describe emitters through Emitter(), load them with Shown(), build a view with Make() and
// step it with Frame(). The emitters stay editable after loading: a change made through Emitter()
// reaches the effect already shown.
class ParticleEffectViewTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    auto& makers = murlengine::GetObjectMakers();
    // The view creates its polygon objects through this table, so the replacement must be in place
    // before a view is built.
    makers.m_polyObject = [this] { return new LoggingPolyObject(m_log); };
    makers.m_polyData = [this](const std::string& name, murlengine::CGameTextureManager*,
                               murlengine::CResourceCacheBase* cache) {
      return new omrtest::FakePolyData(name, cache, m_models);
    };
    // Shown reads the effect straight after Load, so loading must not run in the background.
    m_list.m_asyncLoad = false;
    m_list.m_resources = m_folder.Get();
    m_folder.Get()->SetSoundChannelSets(&m_sets);
    // The texture lies beside the effect: frame name "dot" of effect "shown" leads to
    // shown\dot.tga.
    m_textures.Add("shown\\dot.tga", 2, 2, {255, 0, 0, 255});
    // The file only has to exist for Load; the emitters come from m_makers.setup and not from its
    // content.
    WriteLoose(murlengine::CResourceManager::MakeEffectPath("shown"), {'x'});
  }
  // A loose file under the 3-D folder; the game name's backslashes become folders.
  void WriteLoose(std::string name, const std::vector<uint8_t>& bytes) {
    for (char& c : name)
      if (c == '\\') c = '/';
    m_folder.Write(name, bytes);
  }
  void TearDown() override {
    // Gives back the reference that GiveSound's new created; the pointer is null in tests without
    // sound.
    if (m_sound) m_sound->Release();
    ErrorQueueTest::TearDown();
  }

  // Emitter n of the effect, made on demand as a textured billboard emitter.
  CEmitter& Emitter(size_t n = 0) {
    // Fills the list up to n, so asking for emitter 2 first also makes 0 and 1. Seeds are the list
    // size after adding: 1, 2, 3. Adding may move earlier emitters, which is why callers fetch the
    // reference anew.
    auto& emitters = m_makers.setup.emitters;
    while (emitters.size() <= n) {
      emitters.emplace_back();
      emitters.back().m_textureFrames[0] = "dot";
      emitters.back().m_randomSeed = int32_t(emitters.size());
    }
    return emitters[n];
  }
  CInstance& Shown() {
    CInstance& instance = *m_list.GetInstance(m_list.CreateInstance(nullptr));
    // Type 8 is the instance type that loads an effect; GetParticleEffect is checked because the
    // helpers below use it unasked.
    instance.m_type = 8;
    EXPECT_TRUE(instance.Load("shown"));
    EXPECT_NE(instance.GetParticleEffect(), nullptr);
    return instance;
  }
  ViewPtr Make(CInstance& instance, bool devices = true) {
    ViewPtr view(new CParticleEffectView(&m_textures, m_folder.Get()));
    EXPECT_TRUE(view->Build(instance.GetParticleEffect(), "shown", nullptr));
    // With devices false the view is built but has no device objects, the state the gate test
    // needs.
    if (devices) {
      EXPECT_TRUE(view->CreateDeviceObjects(&engine));
    }
    return view;
  }
  // One step in play mode 1 unless told otherwise, seen from z = -10, with 16 passed as the
  // elapsed time. The frame is handed in directly and does not come from the instance's motion
  // state.
  bool Frame(const ViewPtr& view, CInstance& instance, float t, int32_t mode = 1) {
    math::Matrix4 identity;
    math::MatrixIdentity(identity);
    return view->BuildFrame(&instance, mode, t, {0, 0, -10}, {0, 1, 0}, {1, 0, 0}, identity,
                            identity, 16, &engine);
  }
  void GiveSound(CInstance& instance) {
    m_sound = new common::CIMemory;
    // Five bytes: the 5 in the expected "play 4 5 ..." entries.
    ASSERT_TRUE(m_sound->Alloc(5));
    instance.GetParticleEffect()->SetSoundData(m_sound);
  }

  // Members are destroyed in reverse order, so with the makers first the instances and the folder
  // go before the creation table is put back.
  omrtest::ScopedInstanceMakers m_makers;
  omrtest::FakeResourceLog m_models;
  omrtest::LooseFolderManager m_folder;
  murlengine::CInstanceList m_list;
  omrtest::PictureTextureManager m_textures;
  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
  RecordingSets m_sets;
  IMemory* m_sound = nullptr;
  std::vector<std::string> m_log;
};

/* ===== build ===== */

// Counts come from files and scripts: their sum is checked before any particle is made.
TEST_F(ParticleEffectViewTest, ParticleBudgetIsCheckedBeforeAnythingIsMade) {
  // The limit lies at exactly 100000: 60000 + 40000 is built, one more is refused. A negative
  // count adds nothing, so -5 and 3 make 3 particles. Two INT_MAX would overflow a 32-bit sum,
  // which must not slip under the limit.
  const struct {
    std::vector<int32_t> counts;
    bool built;
    size_t particles;
  } cases[] = {{{0, 0}, true, 0},
               {{-5, 3}, true, 3},
               {{60000, 40001}, false, 0},
               {{INT_MAX, INT_MAX}, false, 0},
               {{60000, 40000}, true, 100000}};
  for (const auto& c : cases) {
    // The setup is shared by the cases, so it is emptied first; otherwise the previous case's
    // emitters would stay in the sum.
    m_makers.setup.emitters.clear();
    for (size_t i = 0; i < c.counts.size(); ++i) {
      Emitter(i).m_count = c.counts[i];
      Emitter(i).m_textureFrames[0].clear();  // no texture loads for the large counts
    }
    CInstance& instance = Shown();
    ViewPtr view(new CParticleEffectView(&m_textures, m_folder.Get()));
    EXPECT_EQ(view->Build(instance.GetParticleEffect(), "shown", nullptr), c.built)
        << c.counts[0] << " + " << c.counts[1];
    // A refused build leaves no particles behind, not a part of them.
    EXPECT_EQ(view->GetParticleCount(), c.particles);
  }
}

// A raised revision asks for a new view; seeded per emitter, it gives the unchanged emitter's
// particles again.
TEST_F(ParticleEffectViewTest, RebuiltViewGivesTheSameParticlesForUnchangedEmitters) {
  Emitter(0).m_count = 3;
  // Random spawn points and a speed range give the particles something to differ in: {1, 2} draws
  // 1 + (r - 0.5) * 2, a value between 0 and 2.
  Emitter(0).m_spawnPosType = 1;
  Emitter(0).m_spawnDistance = 4;
  Emitter(0).EditDetails().m_speed = {1, 2};
  Emitter(1).m_count = 2;
  CInstance& instance = Shown();
  ViewPtr old = Make(instance);
  EXPECT_TRUE(old->Matches(instance.GetParticleEffect(), "shown"));
  // The effect name is part of the match, so the same effect under another name needs its own
  // view.
  EXPECT_FALSE(old->Matches(instance.GetParticleEffect(), "other"));

  Emitter(1).m_count = 5;
  Emitter(1).EditDetails().m_speed = {3, 1};
  // The edits above do not announce themselves; raising the revision is what makes the old view
  // stop matching.
  instance.GetParticleEffect()->RaiseRevision();
  EXPECT_FALSE(old->Matches(instance.GetParticleEffect(), "shown"));

  ViewPtr fresh = Make(instance);
  ASSERT_EQ(fresh->GetParticleCount(), 8u);
  // Particles are stored emitter by emitter, so 0 to 2 belong to emitter 0 and 3 to 7 to the
  // changed one. Tolerance 0: the same seed must give the same bits.
  for (size_t n = 0; n < 3; ++n) {
    const auto& a = old->GetParticle(n);
    const auto& b = fresh->GetParticle(n);
    omrtest::ExpectNear(a.m_birthPosition, b.m_birthPosition, 0);
    omrtest::ExpectNear(a.m_flightDirection, b.m_flightDirection, 0);
    EXPECT_EQ(a.m_speed, b.m_speed);
  }
  // Guards the loop above: with no randomness at all it would pass too.
  EXPECT_NE(old->GetParticle(0).m_birthPosition.x, old->GetParticle(1).m_birthPosition.x);
}

/* ===== frame ===== */

TEST_F(ParticleEffectViewTest, BeforeDevicesNothingDrawsAndTheCameraStays) {
  Emitter(0).m_count = 2;
  Emitter(1).m_kind = kCamera;
  Emitter(1).EditKeys().m_positionKeys = {{0, kKeyLinear, {1, 2, 3}}};
  CInstance& instance = Shown();
  ViewPtr view = Make(instance, false);
  // Without device objects a frame counts as success and not as an error, but it leaves no
  // billboards and no camera movement.
  EXPECT_TRUE(Frame(view, instance, 5));
  EXPECT_TRUE(view->GetDrawer().GetBillboards().empty());
  murlengine::CSQT camera;
  camera.m_translation = {7, 7, 7};
  EXPECT_TRUE(view->BuildCamera(&instance, camera));
  omrtest::ExpectNear(camera.m_translation, {7, 7, 7}, 0);
  EXPECT_TRUE(view->Draw(4, &renderer, &engine));
  EXPECT_TRUE(engine.m_draws.empty());

  // The same view goes on from here, so creating the device objects late needs no rebuild.
  ASSERT_TRUE(view->CreateDeviceObjects(&engine));
  EXPECT_TRUE(Frame(view, instance, 5));
  EXPECT_EQ(view->GetDrawer().GetBillboards().size(), 2u);
  EXPECT_TRUE(view->BuildCamera(&instance, camera));
  omrtest::ExpectNear(camera.m_translation, {1, 2, 3}, 1e-5f);
}

// Particles of an emitter the script removed after the build are not placed from values that
// are no longer there: the frame draws the others and then fails (the view is rebuilt), the
// camera stays.
TEST_F(ParticleEffectViewTest, FrameNeedsTheEffectAndSkipsRemovedEmitters) {
  Emitter(0).m_count = 1;
  Emitter(1).m_count = 2;
  Emitter(2).m_kind = kCamera;
  CInstance& instance = Shown();
  ViewPtr view = Make(instance);
  // Created but not loaded, so it has no effect; both the frame and the camera must report failure
  // for it.
  CInstance& bare = *m_list.GetInstance(m_list.CreateInstance(nullptr));
  EXPECT_FALSE(Frame(view, bare, 0));
  murlengine::CSQT camera;
  EXPECT_FALSE(view->BuildCamera(&bare, camera));

  // Shrinks the effect under the view: the view still holds particles of emitters 1 and 2, whose
  // index now points past the end.
  m_makers.setup.emitters.resize(1);
  EXPECT_FALSE(Frame(view, instance, 0)) << "the guide lines find a particle without emitter";
  EXPECT_EQ(view->GetDrawer().GetBillboards().size(), 1u);
  camera.m_translation = {7, 7, 7};
  EXPECT_TRUE(view->BuildCamera(&instance, camera));
  omrtest::ExpectNear(camera.m_translation, {7, 7, 7}, 0);
}

// The flag is read from the effect every frame; hiding keeps the births.
TEST_F(ParticleEffectViewTest, VisibleOffHidesAtOnceAndOnShowsTheOldBirths) {
  // Births at 0, 3, 6 and 9, each living 30 frames: at frame 12 all four are alive, as the first
  // dies at 30.
  Emitter(0).m_count = 4;
  Emitter(0).m_childFrames = 30;
  Emitter(0).EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}}, {9, kKeyLinear, {3, 0, 0}}};
  CInstance& instance = Shown();
  ViewPtr view = Make(instance);
  ASSERT_TRUE(Frame(view, instance, 12));
  const auto& shown = view->GetDrawer().GetBillboards();
  ASSERT_EQ(shown.size(), 4u);
  std::vector<math::Vector3> before;
  // Copies the positions, because the particles are built again by the frames that follow.
  for (size_t n = 0; n < 4; ++n) before.push_back(view->GetParticle(n).GetWorldPosition());

  Emitter(0).m_visible = false;
  ASSERT_TRUE(Frame(view, instance, 12));
  EXPECT_TRUE(view->GetDrawer().GetBillboards().empty());
  Emitter(0).m_visible = true;
  ASSERT_TRUE(Frame(view, instance, 12));
  EXPECT_EQ(view->GetDrawer().GetBillboards().size(), 4u);
  for (size_t n = 0; n < 4; ++n)
    omrtest::ExpectNear(view->GetParticle(n).GetWorldPosition(), before[n], 0);
}

/* ===== sound ===== */

TEST_F(ParticleEffectViewTest, SoundStartsWhenTheFrameDoesNotMoveOn) {
  Emitter(0).m_count = 0;  // no particles: the sound still plays
  CInstance& instance = Shown();
  GiveSound(instance);
  ViewPtr view = Make(instance);
  // 30 frames make a second, so frame 90 starts the sound at 90 * 1000 / 30 = 3000 ms. The options
  // must be set before the play call.
  const std::vector<std::string> play90 = {"options 4 200 1", "play 4 5 3000"};
  ASSERT_TRUE(Frame(view, instance, 90));
  EXPECT_EQ(m_sets.calls, play90) << "first frame after the build";
  EXPECT_TRUE(view->GetDrawer().GetBillboards().empty());
  EXPECT_TRUE(view->Draw(4, &renderer, &engine));
  EXPECT_TRUE(engine.m_draws.empty());

  m_sets.calls.clear();
  // 91 lies after 90, so the running sound is left alone; a frame equal to or below the last one
  // starts it again.
  ASSERT_TRUE(Frame(view, instance, 91));
  EXPECT_TRUE(m_sets.calls.empty()) << "moving on";
  ASSERT_TRUE(Frame(view, instance, 91));
  EXPECT_EQ(m_sets.calls.size(), 2u) << "standing still";
  ASSERT_TRUE(Frame(view, instance, 3));
  // The calls were not cleared since the standstill, hence back(). 3 * 1000 / 30 = 100 ms.
  EXPECT_EQ(m_sets.calls.back(), "play 4 5 100") << "looped back";

  m_sets.calls.clear();
  // Frame 0 lies before 3 and would restart the sound in mode 1; mode 0 keeps it silent.
  ASSERT_TRUE(Frame(view, instance, 0, 0));
  EXPECT_TRUE(m_sets.calls.empty()) << "play mode 0";
  // Without sound sets the frame must still succeed, only without playing.
  m_folder.Get()->SetSoundChannelSets(nullptr);
  EXPECT_TRUE(Frame(view, instance, 0));
}

TEST_F(ParticleEffectViewTest, SoundStartTimeIsClampedIntoTheIntRange) {
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so both need an
  // answer before the cast: 0 for NaN and negative frames, INT_MAX for 1e20.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float frame;
    int32_t ms;
  } cases[] = {{90, 3000}, {0, 0}, {-5, 0}, {nan, 0}, {1e20f, INT_MAX}, {1.5f, 50}};
  for (const auto& c : cases)
    EXPECT_EQ(CParticleEffectView::SoundStartMs(c.frame), c.ms) << c.frame;
}

/* ===== camera ===== */

// Spans 0-100 and 50-200: the first covering view, then the one whose span ended last.
TEST_F(ParticleEffectViewTest, ActiveCameraFollowsTheKeySpans) {
  Emitter(0).m_kind = kCamera;
  Emitter(0).EditKeys().m_positionKeys = {{0, kKeyLinear, {1, 0, 0}}, {100, kKeyLinear, {1, 0, 0}}};
  Emitter(1).m_kind = kCamera;
  Emitter(1).EditKeys().m_positionKeys = {{50, kKeyLinear, {2, 0, 0}},
                                          {200, kKeyLinear, {2, 0, 0}}};
  CInstance& instance = Shown();
  ViewPtr view = Make(instance);
  // A span includes its first frame but not its last: 99 still belongs to emitter 0, 100 goes to
  // emitter 1. At 60 both cover and the first wins. From 200 on neither covers, and emitter 1
  // stays because 200 is the later end.
  const struct {
    float frame;
    int32_t emitter;  // -1: no camera acts
  } cases[] = {{-1, -1}, {0, 0}, {60, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 1}, {900, 1}};
  for (const auto& c : cases) {
    const auto* active = view->FindActiveCamera(c.frame);
    EXPECT_EQ(active ? active->GetEmitterIndex() : -1, c.emitter) << "frame " << c.frame;
  }
  // BuildCamera takes no frame argument; it reads the instance's motion state. Frame 150 lies in
  // the second span alone, so x becomes 2.
  instance.m_motionState.m_frame = 150;
  murlengine::CSQT camera;
  ASSERT_TRUE(view->BuildCamera(&instance, camera));
  omrtest::ExpectNear(camera.m_translation, {2, 0, 0}, 1e-5f);

  // Equal spans keep the earlier view.
  Emitter(1).EditKeys().m_positionKeys = Emitter(0).EditKeys().m_positionKeys;
  ViewPtr same = Make(instance);
  // Frame 300 is past both ends, which are now 100 each, so the tie decides.
  EXPECT_EQ(same->FindActiveCamera(300)->GetEmitterIndex(), 0);
}

/* ===== draw ===== */

// Polygon particles greatest depth first with a depth pre-pass; the drawer only in pass 4.
TEST_F(ParticleEffectViewTest, PassesRouteToTheDrawerAndThePolygonsInDepthOrder) {
  // The model needs both files beside the effect; the second may be empty.
  WriteLoose(murlengine::CResourceManager::MakePolyPath("shown\\rock"), {1, 2, 3});
  WriteLoose(murlengine::CResourceManager::MakeOprPath("shown\\rock"), {});
  Emitter(0).m_count = 1;
  Emitter(1).m_kind = kPolygon;
  Emitter(1).EditDetails().m_polygonName = "rock";
  Emitter(1).m_count = 2;
  // Two particles are born at the ends of the keys: frame 0 at x 1 and frame 10 at x 5. With 100
  // frames of life both are alive at frame 20, and the later one has the greater depth.
  Emitter(1).EditKeys().m_positionKeys = {{0, kKeyLinear, {1, 0, 0}}, {10, kKeyLinear, {5, 0, 0}}};
  Emitter(1).m_childFrames = 100;
  CInstance& instance = Shown();
  ViewPtr view = Make(instance);
  ASSERT_TRUE(Frame(view, instance, 20));
  ASSERT_EQ(view->GetPolygons().size(), 2u);
  // Prepare runs after the frame and before any Draw, and tells both polygons to expect a depth
  // pre-pass.
  view->Prepare();
  EXPECT_EQ(m_log, (std::vector<std::string>{"prepass", "prepass"}));

  // Emitter 0's billboard makes the drawer's output visible in pass 4. Pass 0 draws the polygons
  // alone, and passes 2 and 6 reach neither.
  const struct {
    int32_t pass;
    bool drawer;
    std::vector<std::string> log;
  } cases[] = {{2, false, {}},
               {6, false, {}},
               {4, true, {"poly 4 at 5", "poly 4 at 1"}},
               {0, false, {"poly 0 at 5", "poly 0 at 1"}}};
  for (const auto& c : cases) {
    m_log.clear();
    engine.m_draws.clear();
    EXPECT_TRUE(view->Draw(c.pass, &renderer, &engine));
    EXPECT_EQ(m_log, c.log) << "pass " << c.pass;
    EXPECT_EQ(!engine.m_draws.empty(), c.drawer) << "pass " << c.pass;
  }
}

/* ===== guide lines ===== */

// Keys at 0, 10 and 20: a marker each (cube 12, camera 20), two joins, the current place while
// inside the keys, three arrows of 41 at the key of the frame's whole part, birth circles of 20.
TEST_F(ParticleEffectViewTest, PathLinesCountByFrameKindAndBirthShape) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The keys alone give 3 * 12 + 2 = 38 lines. Frame 5 adds the current place: 50. Frame 10 adds
  // the arrows too: 50 + 3 * 41 = 173, and 10.7 counts as 10. A camera has 3 * 20 + 2 + 20 + 123 =
  // 205. Spawn type 1 adds three circles, 38 + 60 = 98, and type 2 one, 58. NaN and huge frames
  // count as outside the keys.
  const struct {
    float frame;
    int32_t kind, spawn;
    size_t lines;
  } cases[] = {{10, kBillboard, 0, 173},    {10.7f, kBillboard, 0, 173}, {25, kBillboard, 0, 38},
               {5, kBillboard, 0, 50},      {nan, kBillboard, 0, 38},    {1e20f, kBillboard, 0, 38},
               {-1e20f, kBillboard, 0, 38}, {10, kCamera, 0, 205},       {25, kBillboard, 1, 98},
               {25, kBillboard, 2, 58}};
  CInstance& instance = Shown();
  for (const auto& c : cases) {
    CEmitter e;
    e.m_showPath = true;
    e.m_kind = c.kind;
    e.m_spawnPosType = c.spawn;
    e.m_spawnDistance = 2;
    e.EditKeys().m_positionKeys = {
        {0, kKeyLinear, {0, 0, 0}}, {10, kKeyLinear, {5, 0, 0}}, {20, kKeyLinear, {10, 0, 0}}};
    std::vector<murlengine::CLine> lines;
    murlengine::AddEmitterPathLines(e, &instance, *instance.GetParticleEffect(), lines, c.frame);
    EXPECT_EQ(lines.size(), c.lines)
        << "frame " << c.frame << " kind " << c.kind << " spawn " << c.spawn;
  }
  // m_showPath is left at its default, so even an emitter with a key adds no lines.
  CEmitter hidden;
  hidden.EditKeys().m_positionKeys = {{0, kKeyLinear, {}}};
  std::vector<murlengine::CLine> none;
  murlengine::AddEmitterPathLines(hidden, &instance, *instance.GetParticleEffect(), none, 0);
  EXPECT_TRUE(none.empty());
}

// The shapes' geometry: the yellow marker's cube around the current place, the unturned Y
// arrow's shaft straight up 0.75, the X arrow's lying along x.
TEST_F(ParticleEffectViewTest, PathMarkersAndArrowsSitWhereTheKeysAre) {
  CEmitter e;
  e.m_showPath = true;
  e.EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}}, {10, kKeyLinear, {5, 0, 0}}};
  CInstance& instance = Shown();
  std::vector<murlengine::CLine> lines;
  // Frame 10 is the last key and still counts as inside, so the current place and the arrows both
  // sit at (5, 0, 0).
  murlengine::AddEmitterPathLines(e, &instance, *instance.GetParticleEffect(), lines, 10);
  auto at = [](const murlengine::CPoint& p) { return math::Vector3{p.x, p.y, p.z}; };
  size_t yellow = 0, green = 0, red = 0;
  for (const auto& line : lines) {
    const auto &a = line.m_points[0], &b = line.m_points[1];
    EXPECT_EQ(a.color, b.color);
    if (a.color == murlengine::ColorToARGB(1, 1, 0, 1)) {
      ++yellow;
      // Each cube corner lies 0.05 from the centre along each axis, an edge length of 0.1; the 12
      // yellow lines are its edges.
      EXPECT_NEAR(std::fabs(a.x - 5), 0.05f, 1e-5f);
      EXPECT_NEAR(std::fabs(a.y), 0.05f, 1e-5f);
    }
    const math::Vector3 from = at(a), to = at(b);
    // An arrow's shaft starts exactly at the key, unlike the lines of its head, so position and
    // colour together single out one line per axis.
    if (from.x == 5 && from.y == 0 && from.z == 0) {
      if (a.color == murlengine::ColorToARGB(0, 0.8f, 0, 1)) {
        ++green;
        omrtest::ExpectNear(to, {5, 0.75f, 0}, 1e-5f);
      } else if (a.color == murlengine::ColorToARGB(1, 0.25f, 0.25f, 1)) {
        ++red;
        // The absolute value accepts either direction along x; the length is what counts.
        EXPECT_NEAR(std::fabs(to.x - 5), 0.75f, 1e-5f);
        EXPECT_NEAR(to.y, 0, 1e-5f);
      }
    }
  }
  EXPECT_EQ(yellow, 12u);
  EXPECT_EQ(green, 1u);
  EXPECT_EQ(red, 1u);
}

// Outlines of living billboards for showGizmo; no lines drops the list; the list draws in
// pass 6 alone and after everything else in the other passes.
TEST_F(ParticleEffectViewTest, GizmoOutlinesFeedTheLineListWhichIsDroppedWhenEmpty) {
  // Births at 0, 10 and 20 with 5 frames of life never overlap, so at most one quad, that is 4
  // outline lines, is there at a time.
  Emitter(0).m_count = 3;
  Emitter(0).m_childFrames = 5;
  Emitter(0).EditKeys().m_positionKeys = {{0, kKeyLinear, {}}, {20, kKeyLinear, {}}};
  CInstance& instance = Shown();
  ViewPtr view = Make(instance);
  ASSERT_TRUE(Frame(view, instance, 2));
  EXPECT_EQ(view->GetLineList(), nullptr);

  Emitter(0).m_showGizmo = true;
  ASSERT_TRUE(Frame(view, instance, 2));  // only the particle born at 0 lives
  ASSERT_NE(view->GetLineList(), nullptr);
  EXPECT_EQ(view->GetLineList()->GetLineCount(), 4);
  // Still 4 and not 8: the list is rebuilt for the frame and does not collect outlines of earlier
  // ones.
  ASSERT_TRUE(Frame(view, instance, 12));  // the one born at 10
  EXPECT_EQ(view->GetLineList()->GetLineCount(), 4);
  engine.m_draws.clear();
  EXPECT_TRUE(view->Draw(6, &renderer, &engine));

  Emitter(0).m_showGizmo = false;
  // The particle born at 0 is alive here, so it is the flag and not a death that empties the list.
  ASSERT_TRUE(Frame(view, instance, 2));
  EXPECT_EQ(view->GetLineList(), nullptr);
}

}  // namespace
