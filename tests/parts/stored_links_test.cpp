// Parent and child links held by saved parts states: a load relinks the stored child lists
// without a box for an entry it cannot link, and a part's own state moves the part as SetParent
// does. The hostile arrays are real saved states whose child list was rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/state_packing.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/int_array.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIComponentList;
using partsengine::CGUIEngine;
using partsengine::CGUIScene;
using Bytes = std::vector<uint8_t>;

// A child number no part has: the source part's list holds it alone, so the saved bytes show
// where the list is.
constexpr int32_t kMarker = 0x5EED0001;

void PutInts(Bytes& out, const std::vector<int32_t>& values) {
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(value) >> shift));
}

// The saved state with the marked child list (count 1, the marker) replaced by `list`.
omrtest::IntArray WithChildList(omrtest::IntArray& saved, const std::vector<int32_t>& list) {
  Bytes image;
  EXPECT_TRUE(partsengine::UnpackFileImage(&saved, image));
  Bytes marked, replaced;
  PutInts(marked, {1, kMarker});
  PutInts(replaced, {int32_t(list.size())});
  PutInts(replaced, list);
  const auto at = std::search(image.begin(), image.end(), marked.begin(), marked.end());
  EXPECT_NE(at, image.end());
  if (at != image.end()) {
    const auto from = image.erase(at, at + ptrdiff_t(marked.size()));
    image.insert(from, replaced.begin(), replaced.end());
  }
  omrtest::IntArray array;
  EXPECT_TRUE(partsengine::PackFileImage(image, &array));
  return array;
}

// SetParent(child, parent) as the script calls it.
void Link(CGUIComponentList& list, int32_t parent, int32_t child) {
  CGUIComponent* part = list.Get(parent);
  ASSERT_TRUE(part->GetTreeUnit().AddChild(child));
  part->GetModel().AppendChild(child);
}

std::vector<int32_t> Children(CGUIComponentList& list, int32_t number) {
  CGUIComponent* part = list.Find(number);
  return part ? part->GetModel().m_children.ToVector() : std::vector<int32_t>{};
}

int32_t ParentOf(CGUIComponentList& list, int32_t number) {
  CGUIComponent* part = list.Find(number);
  return part ? part->GetModel().m_parent : 0;
}

std::string PassedOver(uint64_t count, int32_t parent, int32_t child) {
  return "【パーツ状態】子の一覧のうち、そのパーツ自身、上のパーツ、既に繋いだパーツを指す " +
         std::to_string(count) + " 件を繋ぎません：最初は " + std::to_string(parent) + " の子 " +
         std::to_string(child) + "\n";
}

// Each part of the tree appears in exactly the list of the part it names as its parent.
void ExpectConsistent(CGUIComponentList& list, const std::vector<int32_t>& numbers) {
  for (int32_t number : numbers) {
    SCOPED_TRACE("part " + std::to_string(number));
    const std::vector<int32_t> children = Children(list, number);
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [&](int32_t child) { return ParentOf(list, child) != number; }),
              0)
        << "children naming another parent";
    std::vector<int32_t> unique = children;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    const int32_t parent = ParentOf(list, number);
    if (list.Find(parent)) {
      const std::vector<int32_t> siblings = Children(list, parent);
      EXPECT_EQ(std::count(siblings.begin(), siblings.end(), number), 1);
    }
  }
}

/* ===== stored child lists ===== */

struct StoredListCase {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> links;  // parent, child: SetParent before the save
  int32_t listed;                                  // the part whose stored list is rewritten
  std::vector<int32_t> list;
  std::vector<int32_t> children;  // the listed part's children after a scene load
  uint64_t passed;                // entries passed over
  int32_t first;                  // the first of them
};

std::vector<int32_t> Repeated(int32_t number, size_t times) {
  return std::vector<int32_t>(times, number);
}

// Parts 1..depth in a chain under part 1, and part `depth`'s list naming part 1 `times` times.
StoredListCase ChainCase(const char* name, int32_t depth, size_t times) {
  StoredListCase c{name, {}, depth, Repeated(1, times), {}, times, 1};
  for (int32_t k = 1; k < depth; ++k) c.links.push_back({k, k + 1});
  return c;
}

std::vector<StoredListCase> StoredListCases() {
  std::vector<int32_t> aboveAndOwn = {1, 2, 3, 4};  // 3 is itself, 4 its child
  return {
      {"itself once", {}, 100, {100}, {}, 1, 100},
      {"itself 20,000 times", {}, 100, Repeated(100, 20000), {}, 20000, 100},
      {"a part above it", {{1, 2}, {2, 3}, {3, 4}}, 3, aboveAndOwn, {4}, 3, 1},
      {"its child repeated", {{1, 2}}, 1, {2, 2, 0, -7, 999, 2}, {2}, 2, 2},
      // 3 comes first in the root's list: its list links 4 before 1's list names it.
      {"a child of a part before it", {{3, 4}, {1, 2}}, 1, {2, 4}, {2}, 1, 4},
      ChainCase("chain 300 deep, the top listed 300 times", 300, 300),
      ChainCase("chain 3,000 deep, the top listed 3,000 times", 3000, 3000),
  };
}

struct LoadedScene {
  CGUIScene& scene;
  bool answer;
};

using LoadRoute = std::function<LoadedScene(CGUIEngine&, omrtest::IntArray&)>;

// A crafted list in a full scene load, into the main scene and into the sub scene: nothing is
// shown in a box, one debug line says what was passed over, the tree is one a script could make,
// and it survives a save and a load unchanged.
TEST(StoredLinks, SceneLoadsPassOverChildrenTheyCannotLinkWithoutABox) {
  omrtest::FakePartsHost host;
  const std::pair<const char*, LoadRoute> routes[] = {
      {"LoadState",
       [](CGUIEngine& engine, omrtest::IntArray& array) {
         const bool answer = engine.LoadState(&array);
         return LoadedScene{engine.GetMainScene(), answer};
       }},
      {"LoadStateIntoSubScene",
       [](CGUIEngine& engine, omrtest::IntArray& array) {
         const bool answer = engine.LoadStateIntoSubScene(&array);
         return LoadedScene{engine.GetSubScene(), answer};
       }},
  };
  for (const StoredListCase& c : StoredListCases()) {
    CGUIEngine source;
    CGUIComponentList& made = source.GetMainScene().GetStack().GetList();
    for (const auto& [parent, child] : c.links) Link(made, parent, child);
    made.Get(c.listed);
    std::vector<int32_t> numbers;
    made.CollectNumbers(numbers);
    made.Find(c.listed)->GetModel().m_children = {kMarker};
    omrtest::IntArray saved;
    ASSERT_TRUE(source.SaveState(&saved));
    omrtest::IntArray crafted = WithChildList(saved, c.list);
    for (const auto& [route, load] : routes) {
      SCOPED_TRACE(std::string(c.name) + " through " + route);
      CGUIEngine engine;
      omrtest::MessageCapture boxes;
      omrtest::DebugCapture debug;
      LoadedScene loaded = load(engine, crafted);
      EXPECT_TRUE(loaded.answer);
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(debug.Text(), PassedOver(c.passed, c.listed, c.first));
      CGUIComponentList& list = loaded.scene.GetStack().GetList();
      EXPECT_EQ(Children(list, c.listed), c.children);
      for (const auto& [parent, child] : c.links) EXPECT_EQ(ParentOf(list, child), parent);
      ExpectConsistent(list, numbers);

      if (&loaded.scene != &engine.GetMainScene()) continue;  // it has no save of its own
      debug.Clear();
      omrtest::IntArray again;
      ASSERT_TRUE(engine.SaveState(&again));
      CGUIEngine next;
      EXPECT_TRUE(next.LoadState(&again));
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(debug.Text(), "");
      EXPECT_EQ(Children(next.GetMainScene().GetStack().GetList(), c.listed), c.children);
    }
  }
}

/* ===== a part's own state ===== */

struct PartsStateTest : testing::Test {
  omrtest::FakePartsHost m_host;
};

// The script shapes a part's state used to leave with a parent's list that names a part which
// names another parent: the part moves as SetParent moves it and keeps its own children.
TEST_F(PartsStateTest, APartsOwnStateMovesItAsSetParentDoes) {
  struct Case {
    const char* name;
    std::function<void(CGUIEngine&, CGUIComponentList&, omrtest::IntArray&)> make;
    int32_t loaded;  // the part whose state is loaded
    std::vector<std::pair<int32_t, std::vector<int32_t>>> children;  // after, and after a save
    std::vector<std::pair<int32_t, int32_t>> parents;                // part, parent (0: root)
  };
  const Case cases[] = {
      {"moved after its save",
       [](CGUIEngine& engine, CGUIComponentList& list, omrtest::IntArray& state) {
         list.Get(20), list.Get(21);
         ASSERT_TRUE(engine.SavePartsState(21, &state));
         Link(list, 20, 21);
       },
       21,
       {{20, {}}},
       {{21, 0}}},
      {"each the other's child",
       [](CGUIEngine& engine, CGUIComponentList& list, omrtest::IntArray& state) {
         Link(list, 20, 21);
         ASSERT_TRUE(engine.SavePartsState(20, &state));  // 21 in its list
         list.Find(21)->GetTreeUnit().DetachToRoot();
         Link(list, 21, 20);
       },
       20,
       {{20, {}}, {21, {}}},
       {{20, 0}, {21, 0}}},
      {"listed by two parents",
       [](CGUIEngine& engine, CGUIComponentList& list, omrtest::IntArray& state) {
         list.Get(21);
         Link(list, 20, 22);
         ASSERT_TRUE(engine.SavePartsState(20, &state));  // 22 in its list
         Link(list, 21, 22);
       },
       20,
       {{20, {}}, {21, {22}}},
       {{20, 0}, {22, 21}}},
      {"crafted list [30, 30, 31, 100]",
       [](CGUIEngine& engine, CGUIComponentList& list, omrtest::IntArray& state) {
         list.Get(100);
         Link(list, 30, 31);
         list.Find(30)->GetModel().m_children = {kMarker};
         omrtest::IntArray saved;
         ASSERT_TRUE(engine.SavePartsState(30, &saved));
         list.Find(30)->GetModel().m_children = {31};
         state = WithChildList(saved, {30, 30, 31, 100});
       },
       30,
       {{30, {31}}},
       {{31, 30}, {100, 0}}},
      {"crafted list naming itself 200,000 times",
       [](CGUIEngine& engine, CGUIComponentList& list, omrtest::IntArray& state) {
         list.Get(30)->GetModel().m_children = {kMarker};
         omrtest::IntArray saved;
         ASSERT_TRUE(engine.SavePartsState(30, &saved));
         list.Find(30)->GetModel().m_children.clear();
         state = WithChildList(saved, Repeated(30, 200000));
       },
       30,
       {{30, {}}},
       {{30, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGUIEngine engine;
    CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
    const int32_t root = engine.GetMainScene().GetStack().GetCurrentRootNumber();
    omrtest::IntArray state;
    c.make(engine, list, state);
    if (HasFatalFailure()) return;
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;
    EXPECT_TRUE(engine.LoadPartsState(c.loaded, &state));
    std::vector<int32_t> numbers;
    list.CollectNumbers(numbers);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "loaded" : "after a scene save and load");
      for (const auto& [part, children] : c.children) EXPECT_EQ(Children(list, part), children);
      for (const auto& [part, parent] : c.parents)
        EXPECT_EQ(ParentOf(list, part), parent ? parent : root);
      EXPECT_FALSE(list.Find(c.loaded)->GetChildIndex(c.loaded) >= 0);
      ExpectConsistent(list, numbers);
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(debug.Text(), "");
      omrtest::IntArray saved;
      ASSERT_TRUE(engine.SaveState(&saved));
      EXPECT_TRUE(engine.LoadState(&saved));
    }
  }
}

// A stored parent that would close a loop refuses the whole state: the answer is false, the line
// says it is not read, and the part keeps all it had (its place, its parent, its children). The
// same state loads into a part where it closes none.
TEST_F(PartsStateTest, APartsOwnStateThatWouldCloseALoopAppliesNothing) {
  struct Case {
    const char* name;
    int32_t saved, loaded;  // the state of `saved` (under 5 → 6 → 7) into `loaded`
    const char* loop;
  };
  const Case cases[] = {
      {"its own parent", 6, 5, "5 -> 5"},
      {"its grandchild's parent", 7, 5, "5 -> 6 -> 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGUIEngine engine;
    CGUIComponentList& list = engine.GetMainScene().GetStack().GetList();
    const int32_t root = engine.GetMainScene().GetStack().GetCurrentRootNumber();
    Link(list, 5, 6);
    Link(list, 6, 7);
    list.Find(c.saved)->GetModel().m_x = 12.5f;
    omrtest::IntArray state;
    ASSERT_TRUE(engine.SavePartsState(c.saved, &state));
    list.Find(c.saved)->GetModel().m_x = 0;
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;
    EXPECT_FALSE(engine.LoadPartsState(c.loaded, &state));
    EXPECT_EQ(debug.Text(), "【パーツ状態】パーツの親が循環しているため、読み込みません：" +
                                std::string(c.loop) + "\n");
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(list.Find(c.loaded)->GetModel().m_x, 0.0f);
    EXPECT_EQ(ParentOf(list, 5), root);
    EXPECT_EQ(Children(list, 5), std::vector<int32_t>{6});
    EXPECT_EQ(Children(list, 6), std::vector<int32_t>{7});

    debug.Clear();
    ASSERT_TRUE(engine.LoadPartsState(8, &state));
    EXPECT_EQ(list.Find(8)->GetModel().m_x, 12.5f);
    EXPECT_EQ(ParentOf(list, 8), c.saved - 1);
    EXPECT_EQ(Children(list, c.saved - 1).back(), 8);
    EXPECT_EQ(debug.Text(), "");
    engine.Frame(16, false, false);
  }
}

}  // namespace
