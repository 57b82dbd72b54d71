// Seeds of the 3-D targets. LITP: a whole default block, one with other values, and damaged
// ones (cut, wrong tag, wrong version). VQR: archives of every version with stored and ZLB
// entries and links, damaged blocks, and archives cut inside the index and inside the data.
// PRP: property texts of every value form, comments and faults. POL: a model of every version,
// the forms its counts can take, and a cut one. BONE: files from the writer and the skeleton.
// MOT: motions from the writer (chains, no frames, no bones, a loop, cut), with MPR texts.
// Motion states: images from Save and a cut one.
// SCENE_STATE: plug-in state images of every level: defaults, instances with free slots and
// motions, drawing, suspended, the wrong version, and images cut inside each level.
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/model/motion_state.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/back_cg.h"
#include "harness/harness.h"
#include "platform/file_image.h"
#include "seeds/seed_folder.h"
#include "support/engine3d/bone_writer.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/scene_state_writer.h"
#include "support/engine3d/vqr_writer.h"

namespace omrfuzz {

namespace {

// Takes the string's length from its iterators, so no terminating zero gets into the entry data.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Entries of every kind: stored (both types), ZLB, and from version 2 links.
omrtest::VqrArchive Mixed(int32_t version) {
  using omrtest::VqrEntry;
  omrtest::VqrArchive a;
  a.version = version;
  // The values 0 to 22 repeat through 600 bytes, which packs well. "zlb-short" relies on this
  // length: it claims 601 bytes, one more than there are.
  std::vector<uint8_t> ramp(600);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i % 23);
  a.entries = {VqrEntry::Stored("Model\\Hero\\Hero.pol", Bytes("POL data")),
               VqrEntry::Zlb("Model\\Hero\\Walk.mot", ramp),
               VqrEntry::Stored("Tex\\Hero.png", Bytes("png bytes"))};
  a.entries[2].type = omrtest::kVqrStoredOther;
  // The first link's target differs from the third entry's name only in letter case, so it is
  // found only by a lookup that ignores case. The second link points at a name that no entry has.
  if (version >= 2) {
    a.entries.push_back(VqrEntry::Link("Model\\Hero2\\Hero.png", "TEX\\hero.PNG"));
    a.entries.push_back(VqrEntry::Link("Model\\Lost.png", "Tex\\None.png"));
  }
  return a;
}

// Most damaged seeds start from Mixed, so the order of its entries matters here: the ZLB entry has
// to stay at index 1, and the first cut of 40 bytes has to fall within the index.
bool WriteVqrSeeds(const std::filesystem::path& root) {
  using omrtest::MakeVqr;
  using omrtest::VqrArchive;
  using omrtest::VqrEntry;
  SeedFolder vqr(root, "vqr");
  for (int32_t version : {0, 1, 2}) {
    const std::vector<uint8_t> whole = MakeVqr(Mixed(version));
    vqr.Add("mixed-v" + std::to_string(version), whole);
    // A separate archive is cut, so whole stays complete and its size can place the second cut 20
    // bytes before the end.
    VqrArchive cut = Mixed(version);
    cut.keepBytes = 40;  // inside the second entry
    vqr.Add("cut-index-v" + std::to_string(version), MakeVqr(cut));
    cut.keepBytes = whole.size() - 20;  // inside the data
    vqr.Add("cut-data-v" + std::to_string(version), MakeVqr(cut));
  }
  // Applies one change to the ZLB entry of a version 2 archive before the writer runs, so the
  // other entries are written as in "mixed-v2".
  auto damaged = [](auto change) {
    VqrArchive a = Mixed(2);
    change(a.entries[1]);
    return MakeVqr(a);
  };
  vqr.Add("zlb-packed-0", damaged([](VqrEntry& e) { e.packedSize = 0; }));
  vqr.Add("zlb-block-v1", damaged([](VqrEntry& e) { e.blockVersion = 1; }));
  vqr.Add("zlb-short", damaged([](VqrEntry& e) { e.unpackedSize = 601; }));
  vqr.Add("zlb-huge", damaged([](VqrEntry& e) { e.unpackedSize = 0x7FFFFFFF; }));
  vqr.Add("type-3", damaged([](VqrEntry& e) { e.type = 3; }));
  vqr.Add("stored-size-neg", damaged([](VqrEntry& e) {
            e.type = omrtest::kVqrStored;
            e.size = -5;
          }));
  // Two names that are equal except for case, with different data, so the bytes returned show
  // which of the two a lookup picked.
  VqrArchive twins;
  twins.entries = {VqrEntry::Stored("a.png", Bytes("first")),
                   VqrEntry::Stored("A.PNG", Bytes("second"))};
  vqr.Add("twins", MakeVqr(twins));
  // Built as version 0, so it has no links; only the version number is then set to 3.
  VqrArchive badVersion = Mixed(0);
  badVersion.version = 3;
  vqr.Add("version-3", MakeVqr(badVersion));
  return !vqr.Failed();
}

// Motion-state images from Save: a loop, a stopped state and one with a NaN frame, and a cut;
// then images followed by advance steps.
bool WriteMotionStateSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "motion_state");
  // Builds a state with a fixed end of 30 from mode, frame, loop start and loop end, and returns
  // its saved bytes. The deduced return type is a value, so the bytes outlive the local image
  // maker.
  const auto image = [](int32_t mode, float frame, float loopStart, float loopEnd) {
    murlengine::CMotionState state;
    state.m_mode = mode;
    state.m_frame = frame;
    state.m_end = 30;
    state.m_loopStart = loopStart;
    state.m_loopEnd = loopEnd;
    fileimage::CFileImageMaker out;
    state.Save(out);
    return out.GetImage();
  };
  seeds.Add("loop", image(2, 19, 10, 20));
  seeds.Add("stopped", image(0, 0, 0, 0));
  seeds.Add("nan-frame", image(1, std::numeric_limits<float>::quiet_NaN(), 0, 0));
  std::vector<uint8_t> cut = image(2, 5, 10, 10);
  // resize would pad a shorter image with zeros instead of cutting it, so the saved state has to
  // be longer than 14 bytes.
  cut.resize(14);
  seeds.Add("cut", cut);
  // Advance steps after the image: elapsed ms, frames per second.
  const auto steps = [](std::vector<uint8_t> bytes,
                        std::initializer_list<std::pair<int32_t, float>> list) {
    fileimage::CFileImageMaker out;
    for (const auto& [ms, fps] : list) {
      out.WriteInt(ms);
      out.WriteFloat(fps);
    }
    // Both iterators must point into the same vector, so this line depends on GetImage returning a
    // reference and not a new copy at each call.
    bytes.insert(bytes.end(), out.GetImage().begin(), out.GetImage().end());
    return bytes;
  };
  // From frame 12 in a loop of 10 to 20: 33 ms at 30 frames per second is about one frame, 1000 ms
  // is 30 frames or three loop lengths, -50 ms is one and a half frames backwards, and the last
  // step asks for about 1.6e28 frames.
  seeds.Add("loop-steps",
            steps(image(2, 12, 10, 20), {{33, 30}, {1000, 30}, {-50, 30}, {16, 1e30f}}));
  // The loop starts at 20 and ends at 10, so its length is negative. The second step has no
  // elapsed time.
  seeds.Add("reversed-loop-steps", steps(image(2, 12, 20, 10), {{100, 60}, {0, 30}}));
  // The first step is worth 3 frames, 25 to 28, still under the end of 30; the second is worth 30
  // and goes past it; the third comes after the end has been reached.
  seeds.Add("once-to-end", steps(image(1, 25, 0, 0), {{100, 30}, {1000, 30}, {16, 30}}));
  seeds.Add("stopped-steps", steps(image(0, 3, 0, 0), {{500, 30}}));
  return !seeds.Failed();
}

// Bone files for 3 bones from the writer (whole, with a repeated index list, cut in a shape)
// and from the skeleton's own writer.
bool WriteMotSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "mot");
  const auto withText = [&](const std::string& name, const omrtest::MotSpec& spec,
                            const std::string& text) {
    // The motion's bytes come first, then a line with the #MPR mark, then the property text, so
    // the mark is what separates the binary part from the text.
    std::vector<uint8_t> bytes = omrtest::MakeMot(spec);
    const std::string tail = "\n#MPR\n" + text;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    seeds.Add(name, bytes);
  };
  const omrtest::MotSpec chain = omrtest::ChainMotion(5, 4, 3);
  seeds.Add("chain", omrtest::MakeMot(chain));
  seeds.Add("no-frames", omrtest::MakeMot(omrtest::ChainMotion(2, 0, 2)));
  seeds.Add("no-bones", omrtest::MakeMot(omrtest::MotSpec{}));
  omrtest::MotSpec loop = omrtest::ChainMotion(3, 1, 3);
  // Makes the last bone the parent of the first, which closes the chain of three into a ring:
  // following parents from any of its bones never reaches a root.
  loop.bones[0].parentId = loop.bones[2].id;
  seeds.Add("loop", omrtest::MakeMot(loop));
  omrtest::MotSpec cut = chain;
  // The uncut motion is written once just for its length, so the cut stays ten bytes before the
  // end if the chain changes.
  cut.keepBytes = omrtest::WriteMot(chain).bytes.size() - 10;
  seeds.Add("cut", omrtest::MakeMot(cut));
  // The keys are deliberately unsorted: frame 10 comes before 0 for the object and 20 before 10
  // for the texture. One mesh key also stands before the Mesh line that names "Face", the rest
  // after it.
  withText("keys", omrtest::ChainMotion(2, 3, 2),
           omrtest::MakePrpText({{"ObjectMulAlpha", {"10", "0.5"}},
                                 {"ObjectMulAlpha", {"0", "1"}},
                                 {"ObjectMulDiffuse", {"0", "1", "0.5", "0.25"}},
                                 {"ObjectAddAmbient", {"5", "0.1", "0.2", "0.3"}},
                                 {"MeshMulDiffuse", {"0", "1", "1", "1"}},
                                 {"Mesh", {"\"Face\""}},
                                 {"MeshAddAmbient", {"3", "0", "0", "1"}},
                                 {"MeshMulAlpha", {"8", "0.5"}},
                                 {"MeshTextureAnime", {"20", "2"}},
                                 {"MeshTextureAnime", {"10", "1"}}}));
  withText("unknown-key", chain, "ObjectMulAlpha = (4, 1)\nFoo = 1\n");
  // The texture number is 1.5 here, where the "keys" seed has whole numbers.
  withText("real-index", chain, "Mesh = \"A\"\nMeshTextureAnime = (0, 1.5)\n");
  // The closing parenthesis is left out, so the value list runs into the end of the text.
  withText("broken-text", chain, "ObjectMulAlpha = (0, 1\n");
  return !seeds.Failed();
}

bool WriteBoneSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "bone");
  omrtest::BoneFileSpec spec;
  spec.bones.resize(3);
  spec.bones[1].physics = 1;
  spec.bones[2].physics = 5;
  // The first shape's index list holds 5 twice, the second's is empty, and the first and third
  // shapes share the same leading 0.
  spec.shapes = {omrtest::BoneShapeRecord{0, {0, 1, 0}, {}, 0.5f, 1, {5, 2, 5, 1}},
                 omrtest::BoneShapeRecord{1, {}, {0, 2, 0}, 0.25f, 2, {}},
                 omrtest::BoneShapeRecord{0, {}, {}, 1.0f, 7, {3}}};
  seeds.Add("three-bones", omrtest::WriteBoneFile(spec).bytes);
  omrtest::BoneFileSpec cut = spec;
  cut.keepBytes = omrtest::WriteBoneFile(spec).bytes.size() - 6;
  seeds.Add("cut", omrtest::WriteBoneFile(cut).bytes);
  omrtest::BoneFileSpec none;
  seeds.Add("no-bones", omrtest::WriteBoneFile(none).bytes);
  murlengine::CSkeleton skeleton;
  // Three parents, a root and its two children, match the three bones of spec that is read in
  // below. If the skeleton cannot be created, "saved" is left out and the function can still
  // succeed.
  if (skeleton.CreateFromParents({-1, 0, 0}, "m\\m.pol", nullptr)) {
    const auto image = omrtest::WriteBoneFile(spec).bytes;
    skeleton.ReadBoneImage(image.data(), image.size());
    // The default shape is added after the read, so the saved image holds a shape that did not
    // come from the file.
    skeleton.GetShapes().Add(murlengine::CBoneCollisionShape{});
    seeds.Add("saved", skeleton.MakeBoneImage());
  }
  return !seeds.Failed();
}

// A state is built from the inside out: the instance list becomes bytes within the scene, and the
// scene bytes within the engine level. The specs are reused from seed to seed, so later seeds keep
// earlier settings: "version-1" is also suspended, with drawMode 2 and asyncLoad 0.
bool WriteSceneStateSeeds(const std::filesystem::path& root) {
  using namespace omrtest;
  SeedFolder seeds(root, "scene_state");
  seeds.Add("defaults", MakeEngineLevel({}));

  InstanceRecordSpec hero;
  hero.type = 1;
  hero.name = "Model\\Hero";
  hero.motionName = "Walk";
  hero.motionState.mode = 2;
  hero.motionState.values = {3, 0, 30, 0, 30};
  InstanceRecordSpec plain;
  plain.followsSpeed = 0;
  plain.asyncLoad = 0;
  InstanceListSpec list;
  // The middle slot is free, so the second instance sits at index 2 and position in the list
  // differs from the number of instances before it.
  list.slots = {hero, std::nullopt, plain};
  SceneLevelSpec scene;
  scene.instanceList = MakeInstanceListState(list);
  scene.projectionWidth = 800;
  scene.projectionHeight = 600;
  scene.projectionNearFarAngle = {10, 70, 45};
  scene.viewport = {0, 0, 800, 600};
  EngineLevelSpec engine;
  engine.scene = MakeSceneLevel(scene);
  // Kept because the cuts further down are made from this image.
  const std::vector<uint8_t> withInstances = MakeEngineLevel(engine);
  seeds.Add("instances", withInstances);

  scene.drawMode = 1;
  // engine.scene holds finished bytes, so a change to scene reaches the image only when
  // MakeSceneLevel is run again.
  engine.scene = MakeSceneLevel(scene);
  engine.asyncLoad = 0;
  seeds.Add("drawing", MakeEngineLevel(engine));
  scene.drawMode = 2;
  engine.scene = MakeSceneLevel(scene);
  engine.suspended = 1;
  seeds.Add("suspended", MakeEngineLevel(engine));
  engine.version = 1;
  seeds.Add("version-1", MakeEngineLevel(engine));

  // Cut inside the engine level, the scene level, the list and a record.
  std::vector<size_t> sceneFields;
  // Called only for the field offsets; the bytes it returns are dropped. The offsets come from
  // scene with drawMode 2 but are used on withInstances, written before drawMode was set, so the
  // layout must not depend on that value.
  MakeSceneLevel(scene, &sceneFields);
  // The scene bytes begin 4 bytes into the engine image, hence the 4 added to scene offsets. A cut
  // at 2 ends before the scene starts, and the last one loses a single byte. The seed names
  // contain the offsets, so they change with the layout.
  for (size_t cut :
       {size_t(2), 4 + sceneFields[1] / 2, 4 + sceneFields[5], withInstances.size() - 1})
    seeds.Add("cut-" + std::to_string(cut),
              std::vector<uint8_t>(withInstances.begin(), withInstances.begin() + long(cut)));
  InstanceListSpec huge;
  // No slots are given, so the stated count of INT_MAX has nothing behind it.
  huge.slotCount = INT_MAX;
  SceneLevelSpec hugeScene;
  hugeScene.instanceList = MakeInstanceListState(huge);
  EngineLevelSpec hugeEngine;
  hugeEngine.scene = MakeSceneLevel(hugeScene);
  seeds.Add("huge-slot-count", MakeEngineLevel(hugeEngine));
  return !seeds.Failed();
}

bool WriteBackCgSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "back_cg");
  const auto save = [](const murlengine::CBackCGModel& model) {
    fileimage::CFileImageMaker out;
    model.Save(out);
    return out.GetImage();
  };
  seeds.Add("defaults", save(murlengine::CBackCGModel()));
  // Each of the three entries differs from the default in its own way: 0 has a name, 1 a number,
  // and 2 a position, half opacity and hidden state.
  murlengine::CBackCGModel set(3);
  set.SetName(0, "sky");
  set.SetNumber(1, 12);
  set.SetPosition(2, {1.5f, -2.0f, 3.0f});
  set.GetEntry(2)->m_opacity = 0.5f;
  set.GetEntry(2)->m_visible = false;
  seeds.Add("three-set", save(set));
  std::vector<uint8_t> cut = save(set);
  cut.resize(cut.size() - 5);
  seeds.Add("cut", cut);
  // Four bytes and nothing more: read lowest byte first they are -2147483648, an int with only its
  // top bit set.
  seeds.Add("top-bit", {0, 0, 0, 0x80});
  return !seeds.Failed();
}

}  // namespace

// The groups run in a fixed order and the first failure ends the run: litp and prp return early,
// and the && chain at the end skips whatever stands after a failing call. Seeds already written
// stay in their folders.
bool WriteEngine3DSeeds(const std::filesystem::path& root) {
  using omrtest::LitpSpec;
  using omrtest::MakeLitp;
  SeedFolder litp(root, "litp");
  std::vector<float> ramp;
  // The 41 values rise by 0.5 from -4 to 16, and all are different, so a value read from the wrong
  // place shows.
  for (int i = 0; i < 41; ++i) ramp.push_back(float(i) * 0.5f - 4.0f);
  litp.Add("defaults", MakeLitp());
  litp.Add("ramp", MakeLitp(LitpSpec().Values(ramp)));
  // Eight bytes come before the values, so this keeps 88 bytes: the lead and 20 whole values. The
  // next seed keeps 130, which ends two bytes into the 31st value.
  litp.Add("cut-after-20", MakeLitp(LitpSpec().Keep(8 + 4 * 20)));
  litp.Add("cut-in-value", MakeLitp(LitpSpec().Keep(8 + 4 * 30 + 2)));
  litp.Add("wrong-tag", MakeLitp(LitpSpec().Tag("LIT")));
  litp.Add("wrong-version", MakeLitp(LitpSpec().Version(1)));
  if (litp.Failed()) return false;

  SeedFolder prp(root, "prp");
  auto text = [&](const char* name, const std::string& t) {
    prp.Add(name, std::vector<uint8_t>(t.begin(), t.end()));
  };
  text("defines", omrtest::MakePrpText({{"Edge", {"1"}},
                                        {"Color", {"0.5", "-2", "Name", "\"\xBA\xBA ok\""}},
                                        {"Alpha", {"-.25"}}}));
  text("comments", "; line\n// other\nA = 5. // tail\n;last\n");
  text("faults", "a = (1 2)\n\"s\" = 1\n");
  text("open-string", "a = \"open");
  // 0x81 opens a two-byte character in code pages such as 932, and here the text ends right after
  // it.
  text("lead-at-end", "name = x\x81");
  if (prp.Failed()) return false;

  SeedFolder pol(root, "pol");
  for (uint32_t version = 0; version <= 5; ++version)
    pol.Add("v" + std::to_string(version), omrtest::MakePol(omrtest::SamplePol(version)));
  omrtest::PolSpec topBit = omrtest::SamplePol(4);
  topBit.materials.clear();
  // The materials are removed as well, so the count, whose only set bit is the top one, stands
  // alone.
  topBit.materialCount = INT_MIN;
  pol.Add("top-bit-materials", omrtest::MakePol(topBit));
  omrtest::PolSpec floatColours = omrtest::SamplePol(1);
  // Only the first vertex changes: it gets six equal weights of 0.2, which add up to 1.2 and not
  // 1.
  floatColours.objects[0].vertices[0].weights.assign(6, {1, 0.2f});
  pol.Add("six-weights-v1", omrtest::MakePol(floatColours));
  omrtest::PolSpec cut = omrtest::SamplePol(5);
  cut.keepBytes = 120;
  pol.Add("cut", omrtest::MakePol(cut));
  pol.Add("grid", omrtest::MakePol(omrtest::LargePol(16)));
  // Models with their property text after the harness's split line.
  const auto withText = [&](const char* name, const omrtest::PolSpec& spec, std::string text) {
    std::vector<uint8_t> bytes = omrtest::MakePol(spec);
    // text is taken by value, so the split line is put in front of this copy alone.
    text = "\n#OPR\n" + text;
    bytes.insert(bytes.end(), text.begin(), text.end());
    pol.Add(name, bytes);
  };
  omrtest::PolSpec quads = omrtest::SamplePol(5);
  quads.bones.clear();  // the quads have no weights
  // The Mesh key below repeats the name "body(both)" exactly, so a renamed object needs its key
  // changed too.
  quads.objects = {omrtest::QuadObject("body(both)"), omrtest::QuadObject("arm_body(alpha)", 1)};
  withText("keys", quads,
           omrtest::MakePrpText({{"MeshPart", {"\"body\""}},
                                 {"DrawShadow", {"false"}},
                                 {"Mesh", {"\"body(both)\""}},
                                 {"UVScroll", {"0.5", "1"}},
                                 {"SpecularColor", {"0.5", "0.5", "0.5"}},
                                 {"BlendMode", {"Add"}},
                                 {"MeshCombinable", {"true"}},
                                 {"Edge", {"1", "2"}}}));
  withText("unknown-key", omrtest::SamplePol(5), "ZWrite = false\nFoo = 1\n");
  withText("v3-with-text", omrtest::SamplePol(3), "SkyDome = true\n");
  // Skeleton descriptions: a chain, one given child first, roots, a binary tree, a loop.
  pol.Add("skeleton-chain", SkeletonDescription(2000, 0, {}));
  pol.Add("skeleton-child-first", SkeletonDescription(500, 0, {-1}));
  pol.Add("skeleton-roots", SkeletonDescription(300, 0, {INT16_MIN}));
  pol.Add("skeleton-mixed", SkeletonDescription(64, 0, {1, 2, -3, INT16_MIN, 5}));
  pol.Add("skeleton-loop", SkeletonDescription(100, 1, {1}));
  return !pol.Failed() && WriteBackCgSeeds(root) && WriteVqrSeeds(root) && WriteBoneSeeds(root) &&
         WriteMotSeeds(root) && WriteMotionStateSeeds(root) && WriteSceneStateSeeds(root) &&
         WriteEffectSeeds(root);
}

}  // namespace omrfuzz
