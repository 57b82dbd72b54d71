// Particles of a shown effect on seeded generators and a real instance (fake skeleton, motions and
// effect): births over the key span, the order of random draws, flight directions, the closed
// form of motion and fall, life and the frame reference, link types, postures, the polygon
// object a particle feeds and the camera a camera particle moves.
#include "engine3d/render/particles/particle_object_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/particles/particle_effect.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using math::Vector3;
using murlengine::CEmitter;
using murlengine::CEmitterPos;
using murlengine::CInstance;
using murlengine::CParticleEffect;
using murlengine::CParticleObjectView;
using murlengine::kKeyLinear;
using murlengine::ParticleFrame;

constexpr int32_t kCamera = 2, kShake = 3, kPolygon = 1, kBillboard = 0;
const math::Quaternion kNoTurn{0, 0, 0, 1};

Vector3 Row(const math::Matrix4& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }

// A polygon object that keeps what a particle gives it.
class RecordingPolyObject : public murlengine::CPolyObject {
 public:
  bool Create(murlengine::CPolyData*, bool computeBounds,
              murlengine::CSurfaceTextureManager*) override {
    m_bounds = computeBounds;
    return s_createAnswer;
  }
  void SetPlacement(const Vector3& position, const math::Matrix4& rotation,
                    const Vector3& scale) override {
    m_position = position;
    m_rotation = rotation;
    m_scale = scale;
  }
  void SetSwitches(const uint8_t (&flags)[3], int32_t switch2) override {
    m_switches = {flags[0] != 0, flags[1] != 0, flags[2] != 0, switch2 != 0};
  }
  void SetColours(const std::array<float, 4>& multiply, const std::array<float, 4>& add,
                  float alpha, float) override {
    m_mul = multiply;
    m_add = add;
    m_alpha = alpha;
  }
  bool Update(const math::Matrix4&, const math::Matrix4&, int32_t elapsedMs) override {
    m_elapsed = elapsedMs;
    return s_updateAnswer;
  }

  static inline bool s_createAnswer = true, s_updateAnswer = true;
  bool m_bounds = true;
  Vector3 m_position, m_scale;
  math::Matrix4 m_rotation;
  std::array<bool, 4> m_switches{};
  std::array<float, 4> m_mul{}, m_add{};
  float m_alpha = -1;
  int32_t m_elapsed = -1;
};

class ParticleObjectViewTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    auto& makers = murlengine::GetObjectMakers();
    makers.m_polyObject = [] { return new RecordingPolyObject; };
    makers.m_polyData = [this](const std::string& name, murlengine::CGameTextureManager*,
                               murlengine::CResourceCacheBase* cache) {
      return new omrtest::FakePolyData(name, cache, m_models);
    };
    RecordingPolyObject::s_createAnswer = RecordingPolyObject::s_updateAnswer = true;
    m_list.m_asyncLoad = false;
    m_list.m_resources = m_folder.Get();
    m_effect->InsertEmitter(0);
    m_textures.Add("fx\\dot.tga", 2, 2, {255, 255, 255, 255});
  }
  void TearDown() override {
    m_views.clear();
    m_effect->Release();
    ErrorQueueTest::TearDown();
  }

  // A loose file under the 3-D folder; the game name's backslashes become folders.
  void WriteLoose(std::string name, const std::vector<uint8_t>& bytes) {
    for (char& c : name)
      if (c == '\\') c = '/';
    m_folder.Write(name, bytes);
  }
  void WriteModel(const std::string& name) {
    WriteLoose(murlengine::CResourceManager::MakePolyPath(name), {1, 2, 3});
    WriteLoose(murlengine::CResourceManager::MakeOprPath(name), {});
  }
  CEmitter& Emitter(int32_t n = 0) { return *m_effect->GetEmitter(n); }
  CInstance& Instance() { return *m_list.GetInstance(m_list.CreateInstance(nullptr)); }

  // Particle j of n of the emitter, the generator seeded as given unless one is passed.
  CParticleObjectView& View(int32_t j = 0, int32_t n = 1, int32_t emitter = 0,
                            math::CMRand* rand = nullptr) {
    m_views.push_back(std::make_unique<CParticleObjectView>());
    CParticleObjectView& view = *m_views.back();
    view.SetTextureManager(&m_textures);
    view.SetResourceManager(m_folder.Get());
    if (!rand) {
      m_rand.Seed(7);
      rand = &m_rand;
    }
    EXPECT_TRUE(view.Setup(m_effect, emitter, j, n, *rand, nullptr));
    return view;
  }
  // The frame input of a camera at (0, 0, -10) looking along +z.
  ParticleFrame Frame(float frame, CInstance& instance) {
    ParticleFrame in;
    in.frame = frame;
    in.SetInstance(&instance);
    in.cameraPosition = {0, 0, -10};
    in.cameraUp = {0, 1, 0};
    in.cameraRight = {1, 0, 0};
    in.cameraForward = {0, 0, 1};
    math::MatrixIdentity(in.view);
    math::MatrixIdentity(in.projection);
    in.drawer = &m_drawer;
    in.polygons = &m_polygons;
    in.elapsedMs = 16;
    return in;
  }

  // Makers first: the instances and the manager go before the creation table is put back.
  omrtest::ScopedInstanceMakers m_makers;
  omrtest::FakeResourceLog m_models;
  omrtest::LooseFolderManager m_folder;
  murlengine::CInstanceList m_list;
  omrtest::PictureTextureManager m_textures;
  CParticleEffect* m_effect = new CParticleEffect("fx", "");
  math::CMRand m_rand;
  murlengine::CParticleBillboardDrawer m_drawer;
  std::vector<murlengine::CPolyObject*> m_polygons;
  std::vector<std::unique_ptr<CParticleObjectView>> m_views;
};

/* ===== birth ===== */

TEST_F(ParticleObjectViewTest, BirthsSpreadEvenlyOverThePositionKeys) {
  const struct {
    int32_t count;
    std::vector<int32_t> keys;
    std::vector<float> births;
  } cases[] = {{1, {10, 40}, {10}},
               {4, {10, 40}, {10, 20, 30, 40}},
               {3, {}, {0, 0, 0}},
               // Keys far apart: the span is taken in floats, not an overflowing integer.
               {3, {-2000000000, 2000000000}, {-2e9f, 0, 2e9f}}};
  for (const auto& c : cases) {
    Emitter().m_kind = kShake;
    Emitter().m_childFrames = 5;
    Emitter().EditKeys().m_positionKeys.clear();
    for (int32_t frame : c.keys)
      Emitter().EditKeys().m_positionKeys.push_back({frame, kKeyLinear, {}});
    for (int32_t j = 0; j < c.count; ++j) {
      const CParticleObjectView& view = View(j, c.count);
      EXPECT_EQ(view.m_birthFrame, c.births[size_t(j)]) << "particle " << j << " of " << c.count;
      EXPECT_EQ(view.m_deathFrame, c.births[size_t(j)] + 5.0f);
    }
  }
}

// The key's two extra values place the particle auxA away from the emitter, auxB degrees about
// Y; without keys the emitter sits at the origin.
TEST_F(ParticleObjectViewTest, BirthPositionIsTheKeyPlusTheSpawnOffset) {
  Emitter().m_kind = kCamera;
  const CParticleObjectView& origin = View();
  omrtest::ExpectNear(origin.m_birthPosition, {0, 0, 0}, 0);

  Emitter().EditKeys().m_positionKeys = {{0, kKeyLinear, {1, 2, 3, 2.0f, 90.0f}}};
  const CParticleObjectView& placed = View();
  omrtest::ExpectNear(placed.m_spawnOffset, {0, 0, -2}, 1e-5f);
  omrtest::ExpectNear(placed.m_birthPosition, {1, 2, 1}, 1e-5f);

  Emitter().m_spawnPosType = 2;  // a disc in the x/z plane
  Emitter().m_spawnDistance = 3.0f;
  const CParticleObjectView& disc = View();
  const Vector3 d = {disc.m_spawnOffset.x, disc.m_spawnOffset.y, disc.m_spawnOffset.z + 2.0f};
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_LE(d.x * d.x + d.z * d.z, 9.0f + 1e-4f);
}

// The first particle of seed 7, drawn value by value from a generator of the same seed in the
// order of birth: nine sizes and offsets, the sphere point (three numbers a try until one lies
// inside), the random direction, one number skipped, twelve motion values; the second particle
// goes on from there.
TEST_F(ParticleObjectViewTest, FirstParticleOfSeed7FollowsTheReferenceSequence) {
  CEmitter& e = Emitter();
  e.m_kind = kCamera;
  e.m_spawnPosType = 1;
  e.m_spawnDistance = 2.0f;
  e.m_directionType = 0;
  float base = 1.0f;
  murlengine::CEmitterDetails& d = e.EditDetails();
  for (murlengine::CParamWithRandRange* p :
       {&d.m_startSize,         &d.m_endSize,      &d.m_startSizeX,   &d.m_endSizeX,
        &d.m_startSizeY,        &d.m_endSizeY,     &d.m_offsetX,      &d.m_offsetY,
        &d.m_offsetZ,           &d.m_speed,        &d.m_acceleration, &d.m_moveDistance,
        &d.m_moveCurve,         &d.m_startRotateX, &d.m_endRotateX,   &d.m_startRotateY,
        &d.m_endRotateY,        &d.m_startRotateZ, &d.m_endRotateZ,   &d.m_alphaFadeInFrames,
        &d.m_alphaFadeOutFrames})
    *p = {base += 1.0f, 0.5f};

  math::CMRand ref;
  ref.Seed(7);
  auto draw = [&ref](float value) { return value + (ref.NextReal() - 0.5f) * 0.5f; };
  const float startSize = draw(2), endSize = draw(3), startSizeX = draw(4), endSizeX = draw(5);
  const float startSizeY = draw(6), endSizeY = draw(7), offsetX = draw(8), offsetY = draw(9);
  const float offsetZ = draw(10);
  Vector3 point;
  for (;;) {
    const float x = 2 * ref.NextReal() - 1, y = 2 * ref.NextReal() - 1, z = 2 * ref.NextReal() - 1;
    if (x * x + y * y + z * z <= 1) {
      point = {x * 2, y * 2, z * 2};
      break;
    }
  }
  const float dx = ref.NextReal() - 0.5f, dy = ref.NextReal() - 0.5f, dz = ref.NextReal() - 0.5f;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  ref.Next();
  const float speed = draw(11), acceleration = draw(12), moveDistance = draw(13);
  const float moveCurve = draw(14), startRotateX = draw(15), endRotateX = draw(16);
  const float startRotateY = draw(17), endRotateY = draw(18), startRotateZ = draw(19);
  const float endRotateZ = draw(20), fadeIn = draw(21), fadeOut = draw(22);

  math::CMRand shared;
  shared.Seed(7);
  const CParticleObjectView& v = View(0, 2, 0, &shared);
  EXPECT_EQ(v.m_startSize, startSize);
  EXPECT_EQ(v.m_endSize, endSize);
  EXPECT_EQ(v.m_startSizeX, startSizeX);
  EXPECT_EQ(v.m_endSizeX, endSizeX);
  EXPECT_EQ(v.m_startSizeY, startSizeY);
  EXPECT_EQ(v.m_endSizeY, endSizeY);
  EXPECT_EQ(v.m_offsetX, offsetX);
  EXPECT_EQ(v.m_offsetY, offsetY);
  EXPECT_EQ(v.m_offsetZ, offsetZ);
  omrtest::ExpectNear(v.m_spawnOffset, point, 1e-6f);
  omrtest::ExpectNear(v.m_flightDirection, {dx / length, dy / length, dz / length}, 1e-6f);
  EXPECT_EQ(v.m_speed, speed);
  EXPECT_EQ(v.m_acceleration, acceleration);
  EXPECT_EQ(v.m_moveDistance, moveDistance);
  EXPECT_EQ(v.m_moveCurve, moveCurve);
  EXPECT_EQ(v.m_startRotateX, startRotateX);
  EXPECT_EQ(v.m_endRotateX, endRotateX);
  EXPECT_EQ(v.m_startRotateY, startRotateY);
  EXPECT_EQ(v.m_endRotateY, endRotateY);
  EXPECT_EQ(v.m_startRotateZ, startRotateZ);
  EXPECT_EQ(v.m_endRotateZ, endRotateZ);
  EXPECT_EQ(v.m_alphaFadeInFrames, fadeIn);
  EXPECT_EQ(v.m_alphaFadeOutFrames, fadeOut);
  const CParticleObjectView& second = View(1, 2, 0, &shared);
  EXPECT_EQ(second.m_startSize, draw(2));
}

// A range of exactly 0 takes no number: giving one value a range shifts the draws after it and
// every draw of the particles after it.
TEST_F(ParticleObjectViewTest, RangeChangedFromZeroShiftsEveryLaterDraw) {
  Emitter().m_kind = kCamera;
  Emitter().EditDetails().m_startSize = {1, 0.5f};
  Emitter().EditDetails().m_startSizeY = {1, 0.5f};
  Emitter().EditDetails().m_speed = {1, 0.5f};
  auto births = [this] {
    math::CMRand rand;
    rand.Seed(7);
    const CParticleObjectView& first = View(0, 2, 0, &rand);
    const CParticleObjectView& second = View(1, 2, 0, &rand);
    return std::array<float, 5>{first.m_startSize, first.m_endSize, first.m_startSizeY,
                                first.m_speed, second.m_startSize};
  };
  const auto before = births();
  Emitter().EditDetails().m_endSize = {1, 0.5f};
  const auto after = births();
  EXPECT_EQ(after[0], before[0]) << "drawn before the change";
  EXPECT_NE(after[1], 1.0f) << "now drawn";
  EXPECT_NE(after[2], before[2]);
  EXPECT_NE(after[3], before[3]);
  EXPECT_NE(after[4], before[4]) << "the next particle";
}

TEST_F(ParticleObjectViewTest, FlightDirectionByType) {
  CEmitter& e = Emitter();
  e.m_kind = kCamera;
  // The emitter moves along +x; its rotation key turns 90° about Y.
  e.EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}}, {10, kKeyLinear, {10, 0, 0}}};
  e.EditKeys().m_rotateKeys = {{0, murlengine::kKeyHold, {0, 90, 0}}};
  const struct {
    int32_t type;
    Vector3 direction;
    Vector3 flight;
    int numbers;  // taken by the direction
  } cases[] = {{1, {0, 0, 3}, {0, 0, 1}, 0}, {1, {0, 0, 0}, {0, 0, 0}, 0},
               {2, {0, 0, 0}, {1, 0, 0}, 0}, {3, {0, 0, 0}, {-1, 0, 0}, 0},
               {4, {0, 0, 2}, {1, 0, 0}, 0}, {6, {0, 0, 0}, {0, 0, 0}, 0}};
  for (const auto& c : cases) {
    e.m_directionType = c.type;
    e.m_direction = c.direction;
    const CParticleObjectView& v = View();
    omrtest::ExpectNear(v.m_flightDirection, c.flight, 1e-6f);
    // Every value has range 0: the only other number taken is the skipped one.
    math::CMRand ref;
    ref.Seed(7);
    for (int i = 0; i < c.numbers + 1; ++i) ref.Next();
    EXPECT_EQ(m_rand.Next(), ref.Next()) << "type " << c.type;
  }
  // A cone of 30° about the direction, and a plane across the normal.
  e.m_directionType = 1;
  e.m_direction = {0, 1, 0};
  e.m_directionAngle = 30;
  for (int j = 0; j < 8; ++j)
    EXPECT_GE(View(j, 8, 0, &m_rand).m_flightDirection.y, std::cos(30 * 3.1415927f / 180) - 1e-5f);
  e.m_directionType = 5;
  const Vector3 across = View().m_flightDirection;
  EXPECT_NEAR(across.y, 0.0f, 1e-6f);
  EXPECT_NEAR(across.x * across.x + across.z * across.z, 1.0f, 1e-5f);
}

/* ===== motion ===== */

TEST_F(ParticleObjectViewTest, MoveOffsetInClosedForm) {
  Emitter().m_kind = kCamera;
  Emitter().m_directionType = 1;
  Emitter().m_direction = {1, 0, 0};
  CParticleObjectView& v = View();
  v.m_speed = 4;
  v.m_acceleration = -2;
  // A frame is 0.03 s: the particle stops after 2 s (frame 66.7) at distance 4 and stays.
  for (auto [frame, distance] :
       {std::pair{100.0f / 3.0f, 3.0f}, {200.0f / 3.0f, 4.0f}, {500.0f, 4.0f}})
    omrtest::ExpectNear(v.GetMoveOffset(frame, 0), {distance, 0, 0}, 1e-4f);

  v.m_speed = v.m_acceleration = 0;
  v.m_moveDistance = 10;
  for (auto [curve, distance] : {std::pair{2.0f, 2.5f}, {-2.0f, 7.5f}, {1.0f, 5.0f}}) {
    v.m_moveCurve = curve;
    omrtest::ExpectNear(v.GetMoveOffset(0, 0.5f), {distance, 0, 0}, 1e-5f);
  }
}

// Free fall pulls y down whatever the flight: T² g / 2 without mass, else towards the constant
// speed m g / k.
TEST_F(ParticleObjectViewTest, FreeFallWithAndWithoutResistance) {
  Emitter().m_kind = kCamera;
  Emitter().m_directionType = 1;  // a zero direction: no flight
  Emitter().m_freeFall = true;
  CParticleObjectView& still = View();
  omrtest::ExpectNear(still.m_flightDirection, {0, 0, 0}, 0);
  omrtest::ExpectNear(still.GetMoveOffset(100.0f / 3.0f, 0), {0, -9.80665f / 2, 0}, 1e-4f);

  Emitter().m_mass = 2;
  Emitter().m_airResistance = 1;
  CParticleObjectView& heavy = View();
  const float perSecond = 100.0f / 3.0f;
  const float fall =
      heavy.GetMoveOffset(30 * perSecond, 0).y - heavy.GetMoveOffset(31 * perSecond, 0).y;
  EXPECT_NEAR(fall, 2 * 9.80665f / 1, 1e-2f);
  EXPECT_GT(heavy.GetMoveOffset(perSecond, 0).y, -9.80665f / 2) << "slower than without air";
}

TEST_F(ParticleObjectViewTest, LinkTypesPlaceTheParticleThenTheInstanceMovesIt) {
  Emitter().m_kind = kCamera;
  Emitter().EditKeys().m_positionKeys = {
      {0, kKeyLinear, {5, 0, 0, 1.0f, 0.0f}}};  // offset (1, 0, 0)
  CInstance& instance = Instance();
  instance.SetPosition(100, 0, 0);
  math::Quaternion quarter;  // 90° about Y turns (1, 0, 0) to (0, 0, -1)
  math::Matrix4 turn;
  math::MatrixRotationY(turn, 90);
  math::QuaternionFromMatrix(turn, quarter);
  const CEmitterPos now(0, 0, 10);
  const Vector3 want[4] = {{106, 0, 0}, {101, 0, 10}, {105, 0, -1}, {100, 0, 9}};
  for (int32_t link = 0; link < 4; ++link) {
    Emitter().m_emitterLinkType = link;
    CParticleObjectView& v = View();
    ASSERT_TRUE(v.UpdatePosition(3, &instance, now, quarter));
    omrtest::ExpectNear(v.GetWorldPosition(), want[link], 1e-4f);
    // The same with the instance's matrices taken once for the frame.
    ASSERT_TRUE(v.UpdatePosition(Frame(3, instance), now, quarter));
    omrtest::ExpectNear(v.GetWorldPosition(), want[link], 1e-4f);
  }
  Emitter().m_emitterLinkType = 4;
  CParticleObjectView& unknown = View();
  EXPECT_FALSE(unknown.UpdatePosition(3, &instance, now, quarter));
  omrtest::ExpectNear(unknown.GetWorldPosition(), {0, 0, 0}, 0);
}

/* ===== life ===== */

// A billboard particle with a 2 × 2 texture: half sizes show in the quad, alpha in its colour.
TEST_F(ParticleObjectViewTest, LifeWindowAndTheEverlastingParticle) {
  CEmitter& e = Emitter();
  e.m_kind = kBillboard;
  e.m_textureFrames[0] = "dot";
  e.EditDetails().m_startSize = {1, 0};
  e.EditDetails().m_endSize = {3, 0};
  e.EditDetails().m_startRotateZ = {0, 0};
  e.EditDetails().m_endRotateZ = {90, 0};
  e.EditDetails().m_alphaFadeOutFrames = {5, 0};
  e.EditKeys().m_positionKeys = {{20, kKeyLinear, {}}};
  CInstance& instance = Instance();

  e.m_childFrames = 10;
  CParticleObjectView& mortal = View();
  for (auto [frame, alive] :
       {std::pair{19.9f, false}, {20.0f, true}, {29.9f, true}, {30.0f, false}, {-1e30f, false}}) {
    ASSERT_TRUE(mortal.BuildFrame(Frame(frame, instance)));
    EXPECT_EQ(mortal.IsAlive(), alive) << "frame " << frame;
  }

  e.m_childFrames = 0;
  CParticleObjectView& everlasting = View();
  for (float frame : {-100.0f, 20.0f, 1e6f}) {
    m_drawer.Clear();
    ASSERT_TRUE(everlasting.BuildFrame(Frame(frame, instance)));
    EXPECT_TRUE(everlasting.IsAlive()) << "frame " << frame;
    ASSERT_EQ(m_drawer.GetBillboards().size(), 1u);
    const auto& v = everlasting.GetBillboard().GetVertices();
    // Start size 1 and no turn: corner 0 one unit left and up; no fade-out: opaque white.
    EXPECT_NEAR(v[1].position[0] - v[0].position[0], 2.0f, 1e-5f) << "frame " << frame;
    EXPECT_NEAR(v[0].position[1] - v[2].position[1], 2.0f, 1e-5f) << "frame " << frame;
    EXPECT_EQ(v[0].colour0, 0xFFFFFFFFu) << "frame " << frame;
  }

  // Hidden: none alive, the births as they were.
  ParticleFrame hidden = Frame(25, instance);
  hidden.visible = false;
  ASSERT_TRUE(mortal.BuildFrame(hidden));
  EXPECT_FALSE(mortal.IsAlive());
  EXPECT_EQ(mortal.m_birthFrame, 20.0f);
}

// Fade in over the first frames, out over the last, times the key's alpha.
TEST_F(ParticleObjectViewTest, FadesAndTheAlphaKeyMakeTheAlpha) {
  CEmitter& e = Emitter();
  e.m_kind = kBillboard;
  e.m_textureFrames[0] = "dot";
  e.m_childFrames = 20;
  e.EditDetails().m_alphaFadeInFrames = {4, 0};
  e.EditDetails().m_alphaFadeOutFrames = {5, 0};
  CInstance& instance = Instance();
  CParticleObjectView& v = View();
  for (auto [frame, key, alpha] : {std::tuple{1.0f, 1.0f, 0x3Fu},
                                   {10.0f, 1.0f, 0xFFu},
                                   {10.0f, 0.5f, 0x7Fu},
                                   {17.5f, 1.0f, 0x7Fu}}) {
    ParticleFrame in = Frame(frame, instance);
    in.alpha = key;
    ASSERT_TRUE(v.BuildFrame(in));
    EXPECT_EQ(v.GetBillboard().GetVertices()[0].colour0 >> 24, alpha) << "frame " << frame;
  }
}

// Frame reference 1 follows the linked instance's frame while the own motion plays, 0 when it
// blends or is missing.
TEST_F(ParticleObjectViewTest, FrameReferenceFollowsTheLinkedInstance) {
  Emitter().m_kind = kShake;
  Emitter().m_frameRefType = 1;
  Emitter().m_frameRefTarget = {2};
  Emitter().m_childFrames = 10;
  Emitter().EditKeys().m_positionKeys = {{20, kKeyLinear, {}}};
  CInstance& instance = Instance();
  CInstance& linked = Instance();
  linked.m_motionState.m_frame = 25;
  CParticleObjectView& v = View();
  EXPECT_EQ(v.ReferenceFrame(3, &instance), 3.0f) << "own motion stopped";
  instance.m_motionState.m_mode = 1;
  EXPECT_EQ(v.ReferenceFrame(3, &instance), 0.0f) << "no instance linked";
  instance.m_links[2] = 1;
  EXPECT_EQ(v.ReferenceFrame(3, &instance), 25.0f);
  ASSERT_TRUE(v.BuildFrame(Frame(3, instance)));
  EXPECT_TRUE(v.IsAlive());
  linked.m_blend = 1;
  ASSERT_TRUE(v.BuildFrame(Frame(3, instance)));
  EXPECT_FALSE(v.IsAlive()) << "blending: frame 0";
}

// The quad's axes by posture, seen in its corner 0 (left-top at half size 1): an instance turned
// 90° about Y flies the particle along -z, the camera looks down +y, and the emitter moves up.
TEST_F(ParticleObjectViewTest, PostureChoosesTheQuadsAxes) {
  CEmitter& e = Emitter();
  e.m_kind = kBillboard;
  e.m_textureFrames[0] = "dot";
  e.m_directionType = 1;
  e.EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}}, {10, kKeyLinear, {0, 10, 0}}};
  CInstance& instance = Instance();
  instance.m_rotation = {90, 0, 0};
  const struct {
    int32_t posture;
    Vector3 direction;
    Vector3 corner;
    const char* what;
  } cases[] = {{0, {1, 0, 0}, {0, 1, 1}, "none: through the instance's turn"},
               {1, {1, 0, 0}, {-1, 1, 0}, "camera"},
               {2, {1, 0, 0}, {1, 0, -1}, "move direction on the screen"},
               {2, {0, 0, 0}, {-1, 1, 0}, "no flight: camera"},
               {3, {1, 0, 0}, {0, -1, -1}, "flight and direction"},
               {5, {1, 0, 0}, {1, 0, -1}, "flight and the emitter's move"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e.m_postureType = c.posture;
    e.m_direction = c.direction;
    CParticleObjectView& v = View();
    ParticleFrame in = Frame(0, instance);
    in.cameraForward = {0, 1, 0};
    m_drawer.Clear();
    ASSERT_TRUE(v.BuildFrame(in));
    const auto& vertex = v.GetBillboard().GetVertices()[0];
    omrtest::ExpectNear({vertex.position[0], vertex.position[1], vertex.position[2]}, c.corner,
                        1e-5f);
    EXPECT_EQ(float(vertex.normal[1]), 1.0f) << "the normal is the camera's forward";
  }
}

TEST_F(ParticleObjectViewTest, UnknownPostureFailsAndTheShakeChangesNothing) {
  CInstance& instance = Instance();
  Emitter().m_kind = kShake;
  CParticleObjectView& shake = View();
  ASSERT_TRUE(shake.BuildFrame(Frame(0, instance)));
  EXPECT_TRUE(shake.IsAlive());
  EXPECT_TRUE(m_drawer.GetBillboards().empty());
  EXPECT_TRUE(m_polygons.empty());
  murlengine::CSQT camera({0, 0, 0, 1}, {1, 2, 3});
  ASSERT_TRUE(shake.BuildCamera(0, &instance, {}, kNoTurn, camera));
  omrtest::ExpectNear(camera.m_translation, {1, 2, 3}, 0);

  Emitter().m_postureType = 6;
  EXPECT_FALSE(View().BuildFrame(Frame(0, instance)));
  Emitter().m_kind = 4;
  CParticleObjectView unknownKind;
  EXPECT_FALSE(unknownKind.Setup(m_effect, 0, 0, 1, m_rand, nullptr));
  EXPECT_FALSE(unknownKind.Setup(m_effect, 1, 0, 1, m_rand, nullptr));
}

/* ===== polygon particles ===== */

TEST_F(ParticleObjectViewTest, PolygonObjectLoadsBesideTheEffect) {
  WriteModel("fx\\rock");
  Emitter().m_kind = kPolygon;
  Emitter().EditDetails().m_polygonName = "rock";
  CParticleObjectView& v = View();
  ASSERT_NE(v.GetPolyObject(), nullptr);
  EXPECT_FALSE(static_cast<RecordingPolyObject*>(v.GetPolyObject())->m_bounds);
  ASSERT_EQ(m_models.names.size(), 1u);
  EXPECT_EQ(m_models.names[0], "fx\\rock");

  Emitter().EditDetails().m_polygonName = "";
  EXPECT_EQ(View().GetPolyObject(), nullptr) << "no name: no object, no failure";

  CParticleObjectView failing;
  failing.SetResourceManager(m_folder.Get());
  Emitter().EditDetails().m_polygonName = "missing";
  EXPECT_FALSE(failing.Setup(m_effect, 0, 0, 1, m_rand, nullptr));
  Emitter().EditDetails().m_polygonName = "rock";
  RecordingPolyObject::s_createAnswer = false;
  EXPECT_FALSE(failing.Setup(m_effect, 0, 0, 1, m_rand, nullptr));
  EXPECT_EQ(failing.GetPolyObject(), nullptr);
}

// Posture 1 (and a target name that names no emitter) turns the object's z axis away from the
// camera; the instance's scale, colours and switches join the particle's own.
TEST_F(ParticleObjectViewTest, PolygonParticleFacesTheCameraWithTheInstancesLook) {
  WriteModel("fx\\rock");
  CEmitter& e = Emitter();
  e.m_kind = kPolygon;
  e.EditDetails().m_polygonName = "rock";
  e.EditKeys().m_positionKeys = {
      {0, kKeyLinear, {10, 0, -2.5f}}};  // z times the instance's scale 4
  e.EditDetails().m_startSize = e.EditDetails().m_endSize = {2, 0};
  e.EditDetails().m_startSizeX = e.EditDetails().m_endSizeX = {3, 0};
  CInstance& instance = Instance();
  instance.m_scale = {1, 2, 4};
  instance.m_colourMul = {0.5f, 1, 1, 1};
  instance.m_colourAdd = {0.25f, 0, 0, 0};
  instance.m_drawFlags[0] = 1;
  instance.m_options = {0, 0, 5};
  for (int32_t posture : {1, 4}) {
    e.m_postureType = posture;
    e.EditDetails().m_targetName = "nobody";
    CParticleObjectView& v = View();
    EXPECT_EQ(v.GetTargetIndex(), -1);
    ASSERT_TRUE(v.UpdatePosition(0, &instance, {10, 0, -2.5f}, kNoTurn));
    ParticleFrame in = Frame(0, instance);
    in.mulColor = {1, 0.5f, 1, 1};
    in.addColor = {0, 0.5f, 0, 0};
    m_polygons.clear();
    ASSERT_TRUE(v.BuildFrame(in));
    ASSERT_EQ(m_polygons.size(), 1u);
    auto* object = static_cast<RecordingPolyObject*>(m_polygons[0]);
    omrtest::ExpectNear(object->m_position, {10, 0, -10}, 1e-5f);
    // From the camera at (0, 0, -10) the particle lies along +x.
    omrtest::ExpectNear(Row(object->m_rotation, 2), {1, 0, 0}, 1e-5f);
    omrtest::ExpectNear(Row(object->m_rotation, 1), {0, 1, 0}, 1e-5f);
    // size = 2 × the instance's x scale 1; size x = 3 × size.
    omrtest::ExpectNear(object->m_scale, {6, 4, 8}, 1e-5f);
    EXPECT_EQ(object->m_mul, (std::array<float, 4>{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(object->m_add, (std::array<float, 4>{0.25f, 0.5f, 0, 0}));
    EXPECT_EQ(object->m_switches, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_EQ(object->m_elapsed, 16);
  }
  RecordingPolyObject::s_updateAnswer = false;
  EXPECT_FALSE(m_views.back()->BuildFrame(Frame(0, instance)));
}

// A target posture needs the instance's effect; the target emitter's key position is the look
// point.
TEST_F(ParticleObjectViewTest, TargetPostureLooksAtTheTargetEmitter) {
  WriteModel("fx\\rock");
  Emitter().m_kind = kPolygon;
  Emitter().EditDetails().m_polygonName = "rock";
  Emitter().m_postureType = 4;
  Emitter().EditDetails().m_targetName = "goal";
  m_effect->InsertEmitter(1);
  Emitter(1).m_name = "goal";
  CParticleObjectView& v = View();
  EXPECT_EQ(v.GetTargetIndex(), 1);
  CInstance& bare = Instance();
  EXPECT_FALSE(v.BuildFrame(Frame(0, bare))) << "no effect on the instance";

  WriteLoose(murlengine::CResourceManager::MakeEffectPath("shown"), {'x'});
  m_makers.setup.emitters.resize(2);
  m_makers.setup.emitters[1].EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 5, 0}}};
  CInstance& shown = Instance();
  shown.m_type = 8;
  ASSERT_TRUE(shown.Load("shown"));
  ASSERT_NE(shown.GetParticleEffect(), nullptr);
  ASSERT_TRUE(v.BuildFrame(Frame(0, shown)));
  ASSERT_FALSE(m_polygons.empty());
  // Away from the target at (0, 5, 0).
  const auto* aimed = static_cast<RecordingPolyObject*>(m_polygons.back());
  omrtest::ExpectNear(Row(aimed->m_rotation, 2), {0, -1, 0}, 1e-5f);
}

/* ===== the camera ===== */

// An instance at (10, 0, 0) turned 90° about Y with the emitter at (0, 0, 5): M = RotY(-90) ×
// T(5, 0, 0) × T(10, 0, 0).
TEST_F(ParticleObjectViewTest, CameraParticleMovesTheCameraByTheInstance) {
  Emitter().m_kind = kCamera;
  CInstance& instance = Instance();
  instance.SetPosition(10, 0, 0);
  instance.m_rotation = {90, 0, 0};  // about Y
  CParticleObjectView& v = View();
  murlengine::CSQT camera;
  ASSERT_TRUE(v.BuildCamera(0, &instance, {0, 0, 5}, kNoTurn, camera));
  omrtest::ExpectNear(camera.m_translation, {15, 0, 0}, 1e-5f);
  const float h = std::sqrt(0.5f);
  const math::Quaternion q = camera.m_rotation.w < 0
                                 ? math::Quaternion{-camera.m_rotation.x, -camera.m_rotation.y,
                                                    -camera.m_rotation.z, -camera.m_rotation.w}
                                 : camera.m_rotation;
  omrtest::ExpectNear(q, {0, -h, 0, h}, 1e-5f);

  // A target at (5, 0, 5) seen from the emitter lies along +x: O turns z to x, and with A the
  // camera looks back along -z.
  Emitter().m_postureType = 4;
  Emitter().EditDetails().m_targetName = "goal";
  m_effect->InsertEmitter(1);
  Emitter(1).m_name = "goal";
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("shown"), {'x'});
  m_makers.setup.emitters.resize(2);
  m_makers.setup.emitters[1].EditKeys().m_positionKeys = {{0, kKeyLinear, {5, 0, 5}}};
  instance.m_type = 8;
  ASSERT_TRUE(instance.Load("shown"));
  CParticleObjectView& aimed = View();
  ASSERT_TRUE(aimed.BuildCamera(0, &instance, {0, 0, 5}, kNoTurn, camera));
  math::Matrix4 r;
  math::MatrixFromQuaternion(camera.m_rotation, r);
  omrtest::ExpectNear(Row(r, 0), {-1, 0, 0}, 1e-5f);
  omrtest::ExpectNear(Row(r, 2), {0, 0, -1}, 1e-5f);
  omrtest::ExpectNear(camera.m_translation, {15, 0, 0}, 1e-5f);

  CInstance& bare = Instance();
  EXPECT_FALSE(aimed.BuildCamera(0, &bare, {}, kNoTurn, camera)) << "target without an effect";
}

}  // namespace
