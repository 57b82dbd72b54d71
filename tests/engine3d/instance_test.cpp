// Instances: loads by type at once and on the worker, the held-name rule, billboard counts, light
// parameter saves, motions and blends, position updates of the floor detection, links, effect
// frame ranges, the world matrix and the debug lines.
#include "engine3d/core/instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine3d/core/instance_list.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/vqr_writer.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

using murlengine::CInstance;
using murlengine::CResourceManager;
using Bytes = std::vector<uint8_t>;

// One triangle under one plain material; an object named "collision" is the floor mesh.
// Two plain materials and one bone at (1, 2, 3) turned 90 degrees about z.
Bytes ModelBytes(bool collision) {
  omrtest::PolSpec spec;
  omrtest::PolMaterial material;
  material.name = "mat";
  omrtest::PolMaterial second;
  second.name = "skin";
  spec.materials = {material, second};
  omrtest::PolBone bone;
  bone.position[0] = 1, bone.position[1] = 2, bone.position[2] = 3;
  // A unit quaternion holds half the angle: cos 45° = sin 45° = sqrt(0.5), so w (index 0) and z
  // (index 3) together make the 90 degree turn.
  bone.rotationWxyz[0] = bone.rotationWxyz[3] = std::sqrt(0.5f);
  spec.bones = {bone};
  omrtest::PolObject o;
  o.name = collision ? "collision" : "body";
  // The three vertices hang on bone 0 with full weight.
  const std::vector<omrtest::PolWeight> onBone{{0, 1.0f}};
  o.vertices = {omrtest::PolVertex{{0, 0, 0}, onBone, {}},
                omrtest::PolVertex{{1, 0, 0}, onBone, {}},
                omrtest::PolVertex{{0, 0, 1}, onBone, {}}};
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  o.faces = {omrtest::PolFace{}};
  spec.objects = {o};
  return omrtest::MakePol(spec);
}

// Runs every case once with loads at once and once on a running worker.
class InstanceTest : public omrtest::ErrorQueueTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base setup runs first and the worker last. m_base is kept in game form, so tests add names
  // to it with backslashes.
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_factory = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_base = platform::HostToGamePath(m_dir.Path().string());
    ASSERT_TRUE(m_worker.Start());
  }
  void TearDown() override {
    // The instances go first because they hold pointers to the worker, the detection and the
    // manager, and an unload can still queue a map rebuild. The worker stops next, so no job is
    // running when the manager is destroyed, and the surface factory the manager was given goes
    // after both.
    for (CInstance* instance : m_instances) instance->Release();
    m_worker.Stop();
    m_manager.reset();
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  // Files must be in place before the manager is made (it opens the archive once).
  CResourceManager& Manager() {
    // Make calls this too, so the first Make in a test settles what the archive holds: a
    // WriteArchive has to come before it.
    if (!m_manager) {
      m_manager = std::make_unique<CResourceManager>(m_factory.get(), &m_graph,
                                                     new decodecg::CDecodeCG, &m_debug);
      EXPECT_TRUE(m_manager->Init(m_base, m_base + "\\DebugData\\01_First\\3D"));
    }
    return *m_manager;
  }
  CInstance& Make(int32_t type) {
    // The fixture keeps the reference from new and gives it up in TearDown, so tests must not
    // release the result. The returned reference stays good when m_instances grows, as the vector
    // holds pointers.
    auto* instance = new CInstance(&m_detection, &m_worker);
    instance->m_asyncLoad = GetParam() ? 1 : 0;
    instance->m_resources = &Manager();
    instance->m_type = type;
    m_instances.push_back(instance);
    return *instance;
  }
  // Waits for the worker; then the waiting reports as one text (UTF-8) without the line end
  // the queue adds to each, "" when none.
  std::string Settle() {
    // Jobs add their reports from the worker, so the wait has to come before the flush or a report
    // could slip into the next check. The capture is made before the flush to catch the boxes it
    // opens.
    m_worker.WaitIdle();
    omrtest::MessageCapture boxes;
    murlengine::FlushErrors();
    std::string text = boxes.LastText();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  static void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteLoose(std::string name, const Bytes& bytes) {
    // Game names use backslashes, the host path needs slashes; name is taken by value so it can be
    // changed in place.
    for (char& c : name)
      if (c == '\\') c = '/';
    WriteFile(m_dir.Path() / "DebugData/01_First/3D" / name, bytes);
  }
  void WriteArchive(std::vector<omrtest::VqrEntry> entries) {
    omrtest::VqrArchive archive;
    archive.version = 2;
    archive.entries = std::move(entries);
    std::filesystem::create_directories(m_dir.Path() / "Data");
    // A failed ASSERT here leaves this helper alone, not the test that called it.
    ASSERT_TRUE(omrtest::SaveVqr(m_dir.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));
  }
  void WriteModel(const std::string& name, bool collision) {
    WriteLoose(CResourceManager::MakePolyPath(name), ModelBytes(collision));
  }

  // Declared ahead of m_setup, which refers into it, and destroyed after the members below, so the
  // fakes' shared setup outlives the objects that use it.
  omrtest::ScopedInstanceMakers m_makers;
  omrtest::InstanceFakeSetup& m_setup = m_makers.setup;
  omrtest::FakeDetection m_detection;
  thread::CWorkerThreadManager m_worker;
  omrtest::TempDir m_dir;
  std::string m_base;
  RefPtr<ISurfaceFactory> m_factory;
  graph::CGraph m_graph;
  omrtest::FakeDebugMode m_debug{true};
  std::unique_ptr<CResourceManager> m_manager;
  std::vector<CInstance*> m_instances;
};

INSTANTIATE_TEST_SUITE_P(InlineAndWorker, InstanceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Worker" : "Inline"; });

TEST_P(InstanceTest, FreshInstanceHoldsTheDefaults) {
  CInstance& i = Make(0);
  EXPECT_EQ(i.m_auxVector.x, 1.0f);
  EXPECT_EQ(i.m_corners.size(), 4u);
  ASSERT_EQ(i.m_texCoords.size(), 4u);
  // Corner 1 is (1, 0) and corner 2 is (0, 1), diagonal to each other: the quad is listed row by
  // row, not around its edge.
  EXPECT_EQ(i.m_texCoords[1], (std::pair<float, float>{1, 0}));
  EXPECT_EQ(i.m_texCoords[2], (std::pair<float, float>{0, 1}));
  EXPECT_EQ(i.m_colourThird[3], 1.0f);
  EXPECT_EQ(i.m_colourAdd[3], 1.0f);
  EXPECT_EQ(i.m_drawFlags[2], 1);
  EXPECT_EQ(i.m_options, (std::vector<int32_t>{1, 1, 0}));
  // -1 marks a link that leads nowhere; LinksResolveThroughTheOwnerList reads such an untouched
  // slot.
  EXPECT_EQ(i.m_links, std::vector<int32_t>(16, -1));
  EXPECT_EQ(i.m_framesPerSecond, 30.0f);
  EXPECT_FLOAT_EQ(i.m_shadowFit, 0.1f);
  EXPECT_EQ(i.m_shadowRadius, 0.5f);
}

TEST_P(InstanceTest, ModelLoadsAndTheirFailures) {
  WriteModel("box", false);
  WriteModel("floor", true);
  Manager();
  struct Case {
    const char* name;
    bool skeleton, detection;
    bool held;  // the model stays held
    const char* message;
  } cases[] = {
      {"box", true, true, true, ""},
      {"missing", true, true, false, "ポリゴンデータ【 missing 】\nの読み込みに失敗しました"},
      {"box", false, true, true, "ポリゴンデータ【 box 】\nからのスケルトン作成に失敗しました"},
      {"floor", true, false, true,
       "ポリゴンデータ【 floor 】\nからの衝突判定マップの作成に失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.skeleton ? "" : " skeleton fails"));
    // The fakes' answers change while the worker is idle, since the round before ended in Settle.
    // They must be set before Load, which may start the job at once.
    m_setup.skeletonAnswer = c.skeleton;
    m_detection.answer = c.detection;
    CInstance& i = Make(1);
    const bool answer = i.Load(c.name);
    // On the worker, Load answers true as soon as the job is queued and the failure shows up in
    // the report alone. At once, the failure is known on return: "missing" gives false inline and
    // true on the worker.
    EXPECT_EQ(answer, GetParam() || c.message[0] == 0);
    EXPECT_EQ(Settle(), c.message);
    EXPECT_FALSE(i.IsLoading());
    // Just the unreadable file leaves no model. When the skeleton or the collision map fails, the
    // polygon data read before it is kept.
    EXPECT_EQ(i.GetPolyData() != nullptr, c.held);
    // The name is taken even when the load fails, which is what stops a second try under the same
    // name.
    EXPECT_EQ(i.m_name, c.name);
  }
}

TEST_P(InstanceTest, TheHeldNameLoadsNothingAgain) {
  WriteModel("box", false);
  CInstance& i = Make(1);
  EXPECT_TRUE(i.Load("box"));
  // The worker run has to finish here, or the pointer kept below could be read before the model is
  // in place.
  Settle();
  murlengine::CPolyData* model = i.GetPolyData();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(i.Load("box"));
  EXPECT_FALSE(i.IsLoading());
  // The same pointer shows that the model was kept and not read a second time.
  EXPECT_EQ(i.GetPolyData(), model);
  // A type change without an unload: still nothing (type 4 would try to read "box").
  i.m_type = 4;
  EXPECT_TRUE(i.Load("box"));
  EXPECT_EQ(Settle(), "");
  EXPECT_EQ(i.GetLightParams(), nullptr);
  // After a failed load the name is held too: no second message.
  CInstance& failed = Make(1);
  failed.Load("missing");
  EXPECT_NE(Settle(), "");
  // True does not mean loaded here. The name equals the held one, so there is nothing to do, and
  // that counts as success.
  EXPECT_TRUE(failed.Load("missing"));
  EXPECT_EQ(Settle(), "");
}

TEST_P(InstanceTest, BillboardCountsItsNumberedPictures) {
  const Bytes png = omrtest::BuildPng(1, 1, 2, 8, {1, 2, 3});
  // Loose pictures for some names, archived ones for others.
  WriteLoose("fx\\spark\\spark.png", png);
  WriteLoose("fx\\three\\three.png", png);
  WriteLoose("fx\\three\\three[1].png", png);
  // The count must look in both places: "three" has its base picture and [1] loose and [2] in the
  // archive, which makes 3. "gap" has the base and [2] but no [1], so counting stops at 1. "none"
  // has [1] but no base picture, so it fails with 0.
  WriteArchive({{"fx\\three\\three[2].png", "", omrtest::kVqrStored, png},
                {"fx\\gap\\gap.png", "", omrtest::kVqrStored, png},
                {"fx\\gap\\gap[2].png", "", omrtest::kVqrStored, png},
                {"fx\\none\\none[1].png", "", omrtest::kVqrStored, png}});
  struct Case {
    const char* name;
    bool answer;
    int frames;
  } cases[] = {{"fx\\spark", true, 1},
               {"fx\\three", true, 3},
               {"fx\\gap", true, 1},
               {"fx\\none", false, 0},
               {"", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance& i = Make(3);
    // Seven is none of the expected counts, so a count left unwritten would show, also for the
    // failing name and the empty one.
    i.m_billboardFrames = 7;
    // Another held name keeps the held-name rule out of the way, even for the empty name in the
    // last case.
    i.m_name = "other";
    // The expected answer does not depend on GetParam(), and the count is read before Settle:
    // pictures are counted inside the call in both runs.
    EXPECT_EQ(i.Load(c.name), c.answer);
    EXPECT_EQ(i.m_billboardFrames, c.frames);
    // A billboard without its base picture answers false but queues no report.
    EXPECT_EQ(Settle(), "");
  }
}

TEST_P(InstanceTest, LightParametersMissingThenSavedAsDefaults) {
  CInstance& i = Make(4);
  const bool answer = i.Load("lights\\none.litp");
  EXPECT_EQ(answer, GetParam());
  EXPECT_EQ(Settle(), "ライトパラメータデータ【 lights\\none.litp 】\nの読み込みに失敗しました");
  EXPECT_EQ(i.GetLightParams(), nullptr);

  const std::string path = m_base + "\\saved.litp";
  // The instance holds no parameters after the failed load, yet the save succeeds: it writes a
  // default list in their place.
  ASSERT_TRUE(i.SaveLightParams(path));
  std::ifstream in(m_dir.Path() / "saved.litp", std::ios::binary);
  const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(saved.size(), 172u);
  // A fresh list written the same way gives the bytes to compare with, so the check follows the
  // defaults if they change; the fixed 172 pins the size.
  auto* defaults = new murlengine::CLightParamList;
  fileimage::CFileImageMaker expected;
  ASSERT_TRUE(defaults->Write(expected));
  defaults->Release();
  EXPECT_EQ(saved, expected.GetImage());

  EXPECT_FALSE(i.SaveLightParams(""));
  // Saving belongs to type 4. Another type is turned down before a file is made, which the exists
  // check confirms.
  i.m_type = 3;
  EXPECT_FALSE(i.SaveLightParams(m_base + "\\other.litp"));
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "other.litp"));
}

TEST_P(InstanceTest, SetMotionCases) {
  // The fields are the fake's load answer, whether the motion has data, and its bone count. "walk"
  // therefore fails to load here and "run" succeeds.
  m_setup.motions["walk"] = {false, true, 2};
  m_setup.motions["run"] = {true, true, 2};
  CInstance& none = Make(9);
  // Without a loaded object the answer is false in both runs, so this is checked before a job is
  // queued.
  EXPECT_FALSE(none.SetMotion("run"));
  EXPECT_EQ(Settle(),
            "モーション【 run 】のロードにおいて、オブジェクトがロードされていませんでした");
  EXPECT_FALSE(none.SetNextMotion("run"));
  EXPECT_EQ(
      Settle(),
      "ネクストモーション【 run 】のロードにおいて、オブジェクトがロードされていませんでした");

  CInstance& i = Make(9);
  // Type 9 accepts a name with no file behind it, which is enough of a loaded object for motions
  // to be set on.
  EXPECT_TRUE(i.Load("girl"));
  EXPECT_TRUE(i.SetMotion("run"));
  Settle();
  EXPECT_NE(i.GetMotion(), nullptr);
  // The empty name drops the motion within the call, so the null is visible before Settle, and
  // nothing is reported.
  EXPECT_TRUE(i.SetMotion(""));
  EXPECT_EQ(i.GetMotion(), nullptr);
  EXPECT_EQ(Settle(), "");

  EXPECT_EQ(i.SetMotion("walk"), GetParam());
  EXPECT_EQ(Settle(), "モーション【 girl - walk 】\nの読み込みに失敗しました");
  EXPECT_EQ(i.GetMotion(), nullptr);
  // As with models, the failed motion's name stays although no motion is held.
  EXPECT_EQ(i.m_motionName, "walk");
  EXPECT_FALSE(i.IsLoading());
  EXPECT_EQ(i.SetNextMotion("walk"), GetParam());
  EXPECT_EQ(Settle(), "ネクストモーション【 girl - walk 】\nの読み込みに失敗しました");
  EXPECT_EQ(i.GetNextMotion(), nullptr);
  // The fake's call list can be written from the worker, so it is read under the fake's lock.
  std::lock_guard<std::mutex> lock(m_setup.mutex);
  EXPECT_EQ(m_setup.motionCalls.back(), "girl/walk");
}

TEST_P(InstanceTest, BlendNeedsBothMotionsData) {
  m_setup.motions["walk"] = {true, true, 2};
  // "empty" loads well but has no data, unlike a motion that fails to load: GetNextMotion alone
  // would not tell that it cannot be blended.
  m_setup.motions["empty"] = {true, false, 2};
  m_setup.motions["run"] = {true, true, 2};
  CInstance& i = Make(9);
  i.Load("girl");
  ASSERT_TRUE(i.SetMotion("walk"));
  ASSERT_TRUE(i.SetNextMotion("empty"));
  Settle();
  i.m_blend = 1;
  i.m_blendRate = 0.25f;
  i.m_motionState.m_frame = 4;
  i.m_nextMotionState.m_frame = 9;
  // The marker shows whether the matrices were touched. With the blend on and one side without
  // data, UpdateMotion must keep the last matrices: still one of them, still holding 7, and no
  // skeleton update in its place.
  math::Matrix4 marker{};
  marker.m[3][0] = 7;
  i.m_boneMatrices = {marker};
  i.UpdateMotion(16);
  ASSERT_EQ(i.m_boneMatrices.size(), 1u);
  EXPECT_EQ(i.m_boneMatrices[0].m[3][0], 7.0f);
  EXPECT_EQ(m_setup.skeletonUpdates, 0);

  ASSERT_TRUE(i.SetNextMotion("run"));
  Settle();
  i.UpdateMotion(16);
  // The single marker matrix has given way to two, the bone count of the motions.
  EXPECT_EQ(i.m_boneMatrices.size(), 2u);
  EXPECT_EQ(m_setup.skeletonUpdates, 0);
  ASSERT_EQ(m_setup.blends.size(), 1u);
  // The blend gets the frames 4 and 9 as set above. Neither the earlier update nor the new next
  // motion moved them, and the 16 passed in does not either.
  EXPECT_EQ(m_setup.blends[0], (std::array<float, 3>{4, 9, 0.25f}));
  // Without the blend the skeleton takes the pose.
  i.m_blend = 0;
  i.UpdateMotion(16);
  EXPECT_EQ(m_setup.skeletonUpdates, 1);
}

TEST_P(InstanceTest, PositionUpdatesTheFloorOnlyWhenItMoves) {
  WriteModel("floor", true);
  CInstance& i = Make(1);
  i.Load("floor");
  Settle();
  // Loading a collision model enters it into the detection once, which is the base for the counts
  // below.
  EXPECT_EQ(m_detection.updates, 1);
  // The instance already stands at the origin, so this is no move and the count stays at 1.
  i.SetPosition(0, 0, 0);
  EXPECT_EQ(m_detection.updates, 1);
  i.SetPosition(1, 0, 0);
  EXPECT_EQ(m_detection.updates, 2);
  EXPECT_EQ(Settle(), "");
  m_detection.answer = false;
  i.SetPosition(2, 0, 0);
  EXPECT_EQ(Settle(), "位置変更にともなう衝突判定データの更新に失敗しました");
  // The position is taken even when the detection refuses the update; the failure comes out as a
  // report and does not undo the move.
  EXPECT_EQ(i.GetPosition().x, 2.0f);
  // Unloading takes the entry out and rebuilds the map on the worker.
  i.Unload();
  // The rebuild is a job on the worker in the inline run too, so the counts are read after the
  // wait.
  m_worker.WaitIdle();
  EXPECT_EQ(m_detection.removes, 1);
  EXPECT_EQ(m_detection.rebuilds, 1);
  EXPECT_FALSE(m_detection.HasEntry(&i));
}

TEST_P(InstanceTest, LinksResolveThroughTheOwnerList) {
  murlengine::CInstanceList list;
  CInstance& a = Make(0);
  CInstance& b = Make(0);
  list.m_slots = {&a, nullptr, &b};
  a.AddRef();  // the list releases what it holds
  b.AddRef();
  a.m_owner = &list;
  // A link holds an index into the owner's m_slots, so 2 leads to b.
  a.m_links[0] = 2;
  a.m_links[1] = 1;  // a released instance
  a.m_links[2] = 5;  // past the list
  EXPECT_EQ(a.GetLinkedInstance(0), &b);
  // Slots 1 and 2 lead to an empty and a missing entry, 3 and 15 still hold -1, and 16 and -1 lie
  // outside the 16 links. All of them answer null.
  for (int slot : {1, 2, 3, 15, 16, -1}) EXPECT_EQ(a.GetLinkedInstance(slot), nullptr) << slot;
}

TEST_P(InstanceTest, ModelQueriesAndMotionSlots) {
  WriteModel("girl", false);
  // One byte is enough, as this file is asked for by existence and never loaded.
  WriteLoose("lights.litp", {'x'});
  m_setup.motions["walk"] = {true, true, 2};
  m_setup.motions["run"] = {true, true, 3};
  CInstance& i = Make(2);
  std::string text;
  EXPECT_FALSE(i.GetMaterialName(0, text));
  std::vector<math::Matrix4> bind;
  EXPECT_FALSE(i.GetBindPoseMatrices(bind));
  i.Load("girl");
  Settle();
  for (auto [n, answer, name] : {std::tuple{0, true, "mat"}, std::tuple{1, true, "skin"},
                                 std::tuple{2, false, ""}, std::tuple{-1, false, ""}}) {
    // Cleared each time, so a failed query that leaves the text alone is seen as "" and not as the
    // name from the round before.
    text.clear();
    EXPECT_EQ(i.GetMaterialName(n, text), answer) << n;
    EXPECT_EQ(text, name) << n;
  }
  ASSERT_TRUE(i.GetBindPoseMatrices(bind));
  ASSERT_EQ(bind.size(), 1u);
  // The translation on the left: the bone's position comes out turned by its rotation.
  const math::Vector3 t = i.GetPolyData()->GetBones()[0].m_pose.m_translation;
  // The checks below look for x and y swapped by the quarter turn: a bone at (1, 2, 3) should give
  // 2, 1 and 3 in size. With equal x and y an unturned translation would pass as well. The sizes
  // are compared, so the direction of the turn is left open.
  ASSERT_NE(t.x, t.y);
  EXPECT_NEAR(std::fabs(bind[0].m[3][0]), std::fabs(t.y), 1e-5);
  EXPECT_NEAR(std::fabs(bind[0].m[3][1]), std::fabs(t.x), 1e-5);
  EXPECT_NEAR(bind[0].m[3][2], t.z, 1e-5);
  i.GetModelInfoText(text);
  EXPECT_FALSE(text.empty());

  // Existence by type: the model path, the name itself, the effect path.
  EXPECT_TRUE(i.ResourceExists("girl"));
  EXPECT_FALSE(i.ResourceExists("lights.litp"));
  i.m_type = 4;
  EXPECT_TRUE(i.ResourceExists("lights.litp"));
  EXPECT_FALSE(i.ResourceExists("girl"));
  i.m_type = 2;

  // Swapping trades states and holders and keeps the names; clearing the next keeps its name.
  ASSERT_TRUE(i.SetMotion("walk"));
  ASSERT_TRUE(i.SetNextMotion("run"));
  i.m_nextMotionState.m_frame = 5;
  // No Settle comes before this, so in the worker run both loads may still be pending. The motion
  // must be there right after the swap all the same.
  i.SwapMotions();
  ASSERT_NE(i.GetMotion(), nullptr);
  // Three bones mark "run", so the holders were traded while m_motionName still says "walk".
  EXPECT_EQ(i.GetMotion()->GetBoneCount(), 3);
  EXPECT_EQ(i.m_motionState.m_frame, 5.0f);
  EXPECT_EQ(i.m_motionName, "walk");
  i.ClearNextMotion();
  EXPECT_EQ(i.GetNextMotion(), nullptr);
  EXPECT_EQ(i.m_nextMotionName, "run");
  // The first update poses the skeleton once from frame 0.
  i.UpdateMotion(16);
  i.UpdateMotion(16);
  // Two updates move the skeleton twice, but the starting pose is set in the first one alone.
  EXPECT_EQ(m_setup.setPoses, 1);
  EXPECT_EQ(m_setup.skeletonUpdates, 2);
  // Unload empties every slot and shows the instance again.
  i.m_visible = 0;
  i.Unload();
  EXPECT_EQ(i.GetPolyData(), nullptr);
  EXPECT_EQ(i.GetMotion(), nullptr);
  EXPECT_EQ(i.m_name, "");
  EXPECT_EQ(i.m_visible, 1);
  EXPECT_EQ(i.m_motionState.m_frame, 0.0f);
}

// A save that cannot be put in place (a folder holds the name) answers false and leaves nothing
// beside it.
TEST_P(InstanceTest, FailedLightSaveLeavesNoFile) {
  CInstance& i = Make(4);
  // A folder under the target's own name makes the final step of the save fail.
  std::filesystem::create_directories(m_dir.Path() / "saves" / "x.litp");
  EXPECT_FALSE(i.SaveLightParams(m_base + "\\saves\\x.litp"));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "saves")) {
    EXPECT_TRUE(entry.is_directory());
    ++entries;
  }
  // The folder itself is the one entry; a leftover working file would make it 2 and fail the
  // directory check above.
  EXPECT_EQ(entries, 1);
}

// The deadlock's regression: a motion queued behind a model, and a model queued behind a motion.
TEST_P(InstanceTest, ModelAndMotionLoadsInEitherOrderBothFinish) {
  WriteModel("girl", false);
  m_setup.motions["walk"] = {true, true, 2};
  // The delay keeps the motion job busy long enough that the model load further down meets it
  // unfinished.
  m_setup.motionDelayMs = 20;
  CInstance& first = Make(2);
  EXPECT_TRUE(first.Load("girl"));
  EXPECT_TRUE(first.SetMotion("walk"));
  EXPECT_EQ(Settle(), "");
  EXPECT_NE(first.GetPolyData(), nullptr);
  EXPECT_NE(first.GetMotion(), nullptr);

  // A motion started under another name, then the model (the type changed without an unload).
  CInstance& second = Make(9);
  EXPECT_TRUE(second.Load("boy"));
  EXPECT_TRUE(second.SetMotion("walk"));
  // Type and name both change, so the held-name rule does not apply and "girl" really loads while
  // the motion for "boy" may be pending.
  second.m_type = 2;
  EXPECT_TRUE(second.Load("girl"));
  EXPECT_EQ(Settle(), "");
  EXPECT_FALSE(second.IsLoading());
  EXPECT_NE(second.GetPolyData(), nullptr);
  // Loading under another name drops the motion with its name, since it was loaded for "boy".
  EXPECT_EQ(second.GetMotion(), nullptr);
  EXPECT_EQ(second.m_motionName, "");
}

TEST_P(InstanceTest, EffectFrameRangeSetsTheMotionBounds) {
  WriteLoose(CResourceManager::MakeEffectPath("fx\\fire"), {'x'});
  struct Case {
    int loop[2];
    float loopStart, loopEnd;
  } cases[] = {{{-1, 10}, 3, 40}, {{5, -1}, 3, 40}, {{5, 10}, 5, 10}};
  for (const Case& c : cases) {
    m_setup.frameRange[0] = 3;
    m_setup.frameRange[1] = 40;
    m_setup.loopFrames[0] = c.loop[0];
    m_setup.loopFrames[1] = c.loop[1];
    CInstance& i = Make(8);
    // Mode and frame are set before the load to show that it writes the four bounds and leaves
    // these two as they were.
    i.m_motionState.m_mode = 2;
    i.m_motionState.m_frame = 17;
    EXPECT_TRUE(i.Load("fx\\fire"));
    EXPECT_EQ(Settle(), "");
    EXPECT_NE(i.GetParticleEffect(), nullptr);
    const murlengine::CMotionState& s = i.m_motionState;
    EXPECT_EQ(s.m_start, 3.0f);
    EXPECT_EQ(s.m_end, 40.0f);
    EXPECT_EQ(s.m_loopStart, c.loopStart);
    EXPECT_EQ(s.m_loopEnd, c.loopEnd);
    EXPECT_EQ(s.m_mode, 2);
    EXPECT_EQ(s.m_frame, 17.0f);
  }
  CInstance& missing = Make(8);
  missing.Load("fx\\none");
  EXPECT_EQ(Settle(), "パーティクルエフェクト【 fx\\none 】\nの読み込みに失敗しました");
}

TEST_P(InstanceTest, WorldMatrixAndDebugLines) {
  CInstance& i = Make(9);
  i.m_scale = {2, 2, 2};
  // The first angle turns about y, in degrees. Scaling takes (1, 0, 0) to (2, 0, 0), the turn to
  // (0, 0, -2) and the position to (1, 2, 1); a turn about x would have given (3, 2, 3).
  i.m_rotation = {90, 0, 0};
  i.SetPosition(1, 2, 3);
  math::Vector3 p;
  math::Vector3TransformCoord(p, {1, 0, 0}, i.GetWorldMatrix());
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 1, 1e-5);

  CInstance& lines = Make(9);
  lines.AddWireSphere({1, 2, 3}, 2, 0x123456);
  ASSERT_EQ(lines.m_lines.size(), 60u);
  const murlengine::CLine& first = lines.m_lines[0];
  EXPECT_FLOAT_EQ(first.m_points[0].x, 3);
  EXPECT_FLOAT_EQ(first.m_points[0].z, 3);
  // 0.95106 and 0.30902 are the cosine and sine of 18 degrees, so a circle takes 20 lines and the
  // 60 make three. This one starts at +x and runs in the xz plane towards -z.
  EXPECT_NEAR(first.m_points[1].x, 1 + 0.95106 * 2, 1e-5);
  EXPECT_NEAR(first.m_points[1].y, 2, 1e-5);
  EXPECT_NEAR(first.m_points[1].z, 3 - 0.30902 * 2, 1e-5);
  EXPECT_EQ(first.m_points[1].color, 0x123456u);

  // Shapes of the model's skeleton: a capsule, a sphere, and one of a bone the model lacks.
  m_setup.skeletonBones = 2;
  murlengine::CBoneShape capsule{1, 0, {{0, 0, 0}, {0, 1, 0}}, 0.5f};
  murlengine::CBoneShape sphere{0, 1, {{0, 0, 0}, {}}, 1.0f};
  murlengine::CBoneShape lost{0, 2, {}, 1.0f};
  m_setup.shapes = {capsule, sphere, lost};
  CInstance& model = Make(2);
  lines.m_scale = {3, 1, 1};
  EXPECT_TRUE(lines.BuildCollisionShapeLines(model, 1, 0));
  // A capsule takes 124 lines, two end spheres of 60 and four sides, and the sphere 60 more. The
  // 60 lines added earlier are gone, and the lost shape adds none.
  ASSERT_EQ(lines.m_lines.size(), 124u + 60u);
  EXPECT_EQ(lines.m_lines[0].m_points[0].color, 0xFFFF40u);
  EXPECT_EQ(lines.m_lines[120].m_points[0].y, -0.5f);  // first side, offset -r along y
  EXPECT_EQ(lines.m_lines[124].m_points[0].color, 0x40FFFFu);
  EXPECT_FLOAT_EQ(lines.m_lines[124].m_points[0].x, 3.0f);  // r x the receiver's x scale
  m_setup.shapes = {sphere};
  // With -1 for both numbers the sphere takes a third colour. The 60 lines replace the 184 from
  // before, and the last one is checked to show that no old line remains.
  EXPECT_TRUE(lines.BuildCollisionShapeLines(model, -1, -1));
  ASSERT_EQ(lines.m_lines.size(), 60u);
  EXPECT_EQ(lines.m_lines[59].m_points[1].color, 0xFF40FFu);
}

}  // namespace
