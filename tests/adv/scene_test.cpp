// The scene store through the library's functions: scene structs in and out, the 499 limit,
// the ADS image in a script int array, and damaged images.
#include <string>
#include <vector>

#include "adv_rig.h"
#include "scene_structs.h"

namespace advtest {
namespace {

using omrtest::AdsImage;
using omrtest::AdsScene;
using ADVScenes = AdvTest;

// Drives the scene store through the library's calls and checks it from two sides: GetScene for
// single structs and SavedScenes for the whole store as image values. Scenes go in either one at a
// time with kAddScene or all at once with kLoadScenes, which replaces what was stored. The tests
// then cover the limit on additions, refused indices, struct shapes and arrays, and images that
// break off or hold bad counts. Refusals are checked together with their side effects, by the
// write, allocation and free counters of the fakes.
TEST_F(ADVScenes, ImagesOfAnEmptyStoreAndOfASmallScene) {
  // An empty store still saves a complete image: the letters ADS, a 0, a 3 and the scene count 0.
  EXPECT_EQ(SavedScenes(), (std::vector<int>{65, 68, 83, 0, 3, 0}));
  auto scene = SceneStruct(SmallScene());
  ASSERT_EQ(WithStruct(kAddScene, scene.get()), 1);
  EXPECT_EQ(Call(kGetSceneCount), 1);
  // After the count 1 come the id 7, the name as 97, 98 and its closing 0, the message count 0,
  // the values 1 to 5, and two list counts of 0.
  EXPECT_EQ(SavedScenes(),
            (std::vector<int>{65, 68, 83, 0, 3, 1, 7, 97, 98, 0, 0, 1, 2, 3, 4, 5, 0, 0}));
}

TEST_F(ADVScenes, TextBytesAreSignedValuesAndAValueOf256CutsTheText) {
  auto scene = SceneStruct(SmallScene(7, "\x82"));
  ASSERT_EQ(WithStruct(kAddScene, scene.get()), 1);
  // The byte 0x82 is 130 unsigned and is saved as 130 - 256 = -126.
  EXPECT_EQ(SavedScenes(),
            (std::vector<int>{65, 68, 83, 0, 3, 1, 7, -126, 0, 0, 1, 2, 3, 4, 5, 0, 0}));

  // 256 is a NUL byte: the name ends there, the field only at the 0.
  auto array = omrtest::FakeVMArray::Ints(
      {65, 68, 83, 0, 3, 1, 7, 97, 256, 98, 0, 0, 1, 2, 3, 4, 5, 1, 42, 0});
  // The values after the scene count read as id 7, name 97 256 98 up to the 0, no messages, the
  // values 1 to 5, a first list of one value, 42, and an empty second list. If the name field
  // ended at the 256, everything behind it would shift.
  ASSERT_EQ(WithArray(kLoadScenes, array.get()), 1);
  auto out = omrtest::MakeSceneStruct();
  ASSERT_EQ(GetScene(0, out.get()), 1);
  AdsScene expected = SmallScene(7, "a");
  expected.firstList = {42};
  EXPECT_EQ(ValuesOf(ReadScene(*out)), ValuesOf(expected));

  auto high =
      omrtest::FakeVMArray::Ints({65, 68, 83, 0, 3, 1, 7, -126, 0x1a0, 0, 0, 1, 2, 3, 4, 5, 0, 0});
  // -126 gives back 0x82, and 0x1a0 (416) loses its 256 and gives 0xa0.
  ASSERT_EQ(WithArray(kLoadScenes, high.get()), 1);
  ASSERT_EQ(GetScene(0, out.get()), 1);
  EXPECT_EQ(out->At(1).text.Text(), "\x82\xa0");  // the low 8 bits of each value
}

TEST_F(ADVScenes, ScenesWithMessagesRoundTripThroughStructsAndImages) {
  const std::vector<AdsScene> scenes = {omrtest::RichScene(1), SmallScene(), omrtest::RichScene(3)};
  for (const AdsScene& scene : scenes) {
    auto s = SceneStruct(scene);
    ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  }
  AdsImage image;
  image.scenes = scenes;
  const std::vector<int> saved = SavedScenes();
  // The writer builds its image without the library, so this checks the saved format itself and
  // not just that saving and loading agree.
  EXPECT_EQ(saved, image.Values());

  // A new engine starts with an empty store, so the three scenes counted below can only come from
  // the image.
  ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
  auto array = omrtest::FakeVMArray::Ints(saved);
  ASSERT_EQ(WithArray(kLoadScenes, array.get()), 1);
  ASSERT_EQ(Call(kGetSceneCount), 3);
  for (int32_t i = 0; i < 3; ++i) {
    // Written over a struct that held another scene: counts replace what was there.
    auto out = SceneStruct(omrtest::RichScene(9));
    ASSERT_EQ(GetScene(i, out.get()), 1);
    EXPECT_EQ(ValuesOf(ReadScene(*out)), ValuesOf(scenes[size_t(i)])) << i;
  }
}

TEST_F(ADVScenes, ALoadOverStoredScenesKeepsNothingOfThem) {
  AdsImage many;
  many.scenes = {omrtest::RichScene(1), omrtest::RichScene(2), omrtest::RichScene(3)};
  auto first = omrtest::FakeVMArray::Ints(many.Values());
  ASSERT_EQ(WithArray(kLoadScenes, first.get()), 1);
  // Fewer scenes, messages, elements and list values, and shorter texts than those stored.
  AdsImage fewer;
  fewer.scenes = {SmallScene(4, "x"), omrtest::RichScene(5)};
  // With the first message erased, index 0 on the next lines is what was the second message.
  fewer.scenes[1].messages.erase(fewer.scenes[1].messages.begin());
  fewer.scenes[1].messages[0].elements.resize(1);
  fewer.scenes[1].messages[0].elements[0].text = "t";
  fewer.scenes[1].firstList = {9};
  auto second = omrtest::FakeVMArray::Ints(fewer.Values());
  ASSERT_EQ(WithArray(kLoadScenes, second.get()), 1);
  // Any message, element, list value or text tail left from the first load would lengthen or alter
  // this image.
  EXPECT_EQ(SavedScenes(), fewer.Values());
}

TEST_F(ADVScenes, AnAdditionLeaves499AndALoadKeepsAll) {
  for (int32_t id = 0; id < 500; ++id) {
    auto s = SceneStruct(SmallScene(id));
    // The addition that pushes out the oldest scene answers 1 like the others; only the count
    // shows the limit.
    ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  }
  EXPECT_EQ(Call(kGetSceneCount), 499);
  auto out = omrtest::MakeSceneStruct();
  ASSERT_EQ(GetScene(0, out.get()), 1);
  EXPECT_EQ(out->At(0).value, 1);  // the oldest went
  // The successful read above wrote to the struct, so the counter is reset before the refused one.
  out->m_writes = 0;
  EXPECT_EQ(GetScene(499, out.get()), 0);
  EXPECT_EQ(out->m_writes, 0);

  AdsImage image;
  // Loading does not apply the limit: all 600 scenes, ids 1000 to 1599, stay until the next
  // addition.
  for (int32_t id = 0; id < 600; ++id) image.scenes.push_back(SmallScene(1000 + id));
  auto array = omrtest::FakeVMArray::Ints(image.Values());
  ASSERT_EQ(WithArray(kLoadScenes, array.get()), 1);
  EXPECT_EQ(Call(kGetSceneCount), 600);
  auto s = SceneStruct(SmallScene(5000));
  ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  EXPECT_EQ(Call(kGetSceneCount), 499);
  ASSERT_EQ(GetScene(0, out.get()), 1);
  // The addition makes 601 scenes and trims to 499, so 601 - 499 = 102 go from the front and id
  // 1102 comes first.
  EXPECT_EQ(out->At(0).value, 1000 + 102);
  ASSERT_EQ(GetScene(498, out.get()), 1);
  EXPECT_EQ(out->At(0).value, 5000);
}

TEST_F(ADVScenes, IndicesOutsideTheStoreLeaveTheStructUntouched) {
  auto s = SceneStruct(SmallScene());
  ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  // With one scene stored, index 1 is the first one past the end.
  for (int32_t index : {-1, 1, INT32_MIN}) {
    auto out = omrtest::MakeSceneStruct();
    EXPECT_EQ(GetScene(index, out.get()), 0) << index;
    EXPECT_EQ(out->m_writes, 0);
    // The sum is 0 only if the message array was neither allocated nor freed.
    EXPECT_EQ(out->ArrayAt(2).m_allocCount + out->ArrayAt(2).m_freeCount, 0);
  }
  // Index 0 is valid here, so the missing struct alone causes the refusal.
  EXPECT_EQ(GetScene(0, nullptr), 0);
  EXPECT_EQ(WithStruct(kAddScene, nullptr), 0);
}

TEST_F(ADVScenes, StructsOfOtherShapesAreRefused) {
  // As these tests use the codes, 10 is an int, 12 a string, 14 an int array and 17 a struct
  // array.
  const std::vector<int> good = {10, 12, 17, 10, 10, 10, 10, 10, 14, 14};
  struct Case {
    const char* name;
    std::vector<int> types;
  };
  std::vector<Case> cases = {{"member 8 a float array", good},
                             {"member 0 a string", good},
                             {"member 9 a struct array", good},
                             {"too few members", {10, 12, 17, 10, 10, 10, 10, 10, 14}}};
  // Each of the first three cases spoils one member of the good shape; the fourth is one member
  // short.
  cases[0].types[8] = 15;
  cases[1].types[0] = 12;
  cases[2].types[9] = 17;
  auto stored = SceneStruct(SmallScene(1));
  // A stored scene makes index 0 valid, so GetScene below can fail only because of the struct's
  // shape.
  ASSERT_EQ(WithStruct(kAddScene, stored.get()), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = omrtest::MakeSceneStruct(c.types);
    EXPECT_EQ(WithStruct(kAddScene, s.get()), 0);
    EXPECT_EQ(Call(kGetSceneCount), 1);
    EXPECT_EQ(GetScene(0, s.get()), 0);
    EXPECT_EQ(s->m_writes, 0);
  }
  // Members past the ten are ignored.
  std::vector<int> longer = good;
  longer.push_back(12);
  auto s = omrtest::MakeSceneStruct(longer);
  EXPECT_EQ(WithStruct(kAddScene, s.get()), 1);
}

TEST_F(ADVScenes, ArraysPassAsOneDimensionOrNeverAllocated) {
  // (element type, rank): allocated arrays answer the element's code with rank 1, arrays never
  // allocated their own code with rank -1; any other rank is refused, before a write.
  auto allocated = SceneStruct(omrtest::RichScene(1));
  EXPECT_EQ(WithStruct(kAddScene, allocated.get()), 1);
  auto fresh = omrtest::MakeSceneStruct();
  EXPECT_EQ(WithStruct(kAddScene, fresh.get()), 1);
  // These are the three array members: messages, first list and second list.
  for (size_t member : {2u, 8u, 9u}) {
    SCOPED_TRACE(member);
    for (int rank : {2, -1}) {
      auto s = SceneStruct(omrtest::RichScene(1));
      // Rank -1 is accepted only from an array that was never allocated, which is why the same
      // rank fails here.
      s->ArrayAt(member).m_forcedRank = rank;  // allocated, yet rank 2 or -1
      EXPECT_EQ(WithStruct(kAddScene, s.get()), 0);
      EXPECT_EQ(GetScene(0, s.get()), 0);
      EXPECT_EQ(s->m_writes, 0);
    }
  }
  // Only the allocated and the fresh struct were added; none of the six refused ones got in.
  EXPECT_EQ(Call(kGetSceneCount), 2);
}

TEST_F(ADVScenes, EmptyMessagesAndListsFreeTheScriptArrays) {
  auto s = SceneStruct(SmallScene());
  ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  // The target starts with a rich scene, so its arrays have something to free when the small scene
  // is written over them.
  auto out = SceneStruct(omrtest::RichScene(2));
  ASSERT_EQ(GetScene(0, out.get()), 1);
  for (size_t member : {2u, 8u, 9u}) {
    EXPECT_EQ(out->ArrayAt(member).m_freeCount, 1) << member;
    EXPECT_EQ(out->ArrayAt(member).GetNumof(), 0) << member;
  }
  // A refused free of the messages is not looked at; of a list it fails the call.
  auto messagesRefuse = SceneStruct(omrtest::RichScene(2));
  messagesRefuse->ArrayAt(2).m_freeResult = false;
  EXPECT_EQ(GetScene(0, messagesRefuse.get()), 1);
  auto listRefuses = SceneStruct(omrtest::RichScene(2));
  listRefuses->ArrayAt(8).m_freeResult = false;
  EXPECT_EQ(GetScene(0, listRefuses.get()), 0);
  // Member 8 is handled before member 9, and its failed free ends the call there.
  EXPECT_EQ(listRefuses->ArrayAt(9).m_freeCount, 0);  // member 9 is not reached
}

// An ADS image and the store after loading it over a store of two scenes.
struct LoadCase {
  const char* name;
  std::vector<int> values;
  int32_t result;
  int32_t scenes;  // -1: the store as it was
};

// The scene count in a case tells how far the load got. A count of 100000 is refused before any
// scene is read, leaving 0; a count of 3 passes, both written scenes are stored, and the third
// fails, leaving 2. Damage inside the second scene leaves the first one stored.
std::vector<LoadCase> LoadCases() {
  // The values are taken before change runs, so a case has to alter the values; altering the image
  // would have no effect.
  auto with = [](auto change) {
    AdsImage image;
    image.scenes = {omrtest::RichScene(1), omrtest::RichScene(2)};
    std::vector<int> values = image.Values();
    change(image, values);
    return values;
  };
  // Positions in the image of the rich scenes: the header, the count, then scene 1.
  const size_t sceneStart = 6;
  // The size from ValuesOf includes the six leading values, which are taken off to get the length
  // of scene 1 alone.
  const size_t scene2Start = sceneStart + ValuesOf(omrtest::RichScene(1)).size() - 6;
  // Skips the id, one value for each byte of the name, and the closing 0. The value after the
  // message count is the element count of the first message.
  const size_t messageCount = scene2Start + 1 + omrtest::RichScene(2).name.size() + 1;
  return {
      {"whole", with([](AdsImage&, std::vector<int>&) {}), 1, 2},
      {"header", with([](AdsImage&, std::vector<int>& v) { v[4] = 2; }), 0, -1},
      {"letters", with([](AdsImage&, std::vector<int>& v) { v[0] = 66; }), 0, -1},
      {"header only", {65, 68, 83, 0}, 0, -1},
      // Past the header the store is emptied first.
      {"no scene count", {65, 68, 83, 0, 3}, 0, 0},
      {"scene count -1", {65, 68, 83, 0, 3, -1}, 0, 0},
      {"scene count past the end", {65, 68, 83, 0, 3, 2}, 0, 0},
      {"scene count above the values", with([](AdsImage&, std::vector<int>& v) { v[5] = 100000; }),
       0, 0},
      {"more scenes than written", with([](AdsImage&, std::vector<int>& v) { v[5] = 3; }), 0, 2},
      {"second scene cut", with([](AdsImage&, std::vector<int>& v) { v.pop_back(); }), 0, 1},
      {"message count -1", with([&](AdsImage&, std::vector<int>& v) { v[messageCount] = -1; }), 0,
       1},
      {"message count above the values",
       with([&](AdsImage&, std::vector<int>& v) { v[messageCount] = 0x7FFFFFFF; }), 0, 1},
      {"element count -1", with([&](AdsImage&, std::vector<int>& v) { v[messageCount + 1] = -1; }),
       0, 1},
      {"name without its end", with([&](AdsImage&, std::vector<int>& v) {
         // Keeps the id and two values of the name, and overwrites the last so that the image ends
         // without a closing 0.
         v.resize(scene2Start + 3);
         v.back() = 'x';
       }),
       0, 1},
  };
}

TEST_F(ADVScenes, DamagedImagesFailAtTheirPoint) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    // Each case needs its own engine, because an earlier one may have emptied or refilled the
    // store.
    ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
    for (int32_t id : {50, 51}) {
      auto s = SceneStruct(SmallScene(id));
      ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
    }
    // Kept for the cases refused at the header, where the store must still hold scenes 50 and 51
    // unchanged.
    const std::vector<int> before = SavedScenes();
    auto array = omrtest::FakeVMArray::Ints(c.values);
    EXPECT_EQ(WithArray(kLoadScenes, array.get()), c.result);
    if (c.scenes < 0) {
      EXPECT_EQ(SavedScenes(), before);
    } else {
      EXPECT_EQ(Call(kGetSceneCount), c.scenes);
    }
  }
  // Arrays without int storage, an empty one and none at all change nothing.
  ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
  auto s = SceneStruct(SmallScene());
  ASSERT_EQ(WithStruct(kAddScene, s.get()), 1);
  omrtest::FakeVMArray empty(10), strings(12);
  EXPECT_EQ(WithArray(kLoadScenes, &empty), 0);
  EXPECT_EQ(WithArray(kLoadScenes, &strings), 0);
  EXPECT_EQ(WithArray(kSaveScenes, &strings), 0);
  // The save is refused by the array's type before it tries to allocate.
  EXPECT_EQ(strings.m_allocCount, 0);
  EXPECT_EQ(WithArray(kLoadScenes, nullptr), 0);
  EXPECT_EQ(Call(kGetSceneCount), 1);
}

}  // namespace
}  // namespace advtest
