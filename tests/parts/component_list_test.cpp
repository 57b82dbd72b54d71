// Parts numbers, blocks and the parent/child tree.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_controller.h"
#include "platform/codepage.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/int_array.h"
#include "support/parts/library_calls.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIComponentList;
using partsengine::CGUIController;
using platform::Sys;

// A world with one controller whose two roots are automatic numbers.
struct RootedWorld : omrtest::PartsWorld {
  RootedWorld() {
    m_input = m_list->GetAutomaticNumbers().Allocate();
    m_root = m_list->GetAutomaticNumbers().Allocate();
    m_controller = std::make_unique<CGUIController>(Get(m_input), Get(m_root));
  }
  ~RootedWorld() {
    m_list->DeleteAll();
    m_controller.reset();
  }
  std::vector<int32_t> Children(int32_t number) {
    return Get(number)->GetModel().m_children.ToVector();
  }

  int32_t m_input = 0, m_root = 0;
  std::unique_ptr<CGUIController> m_controller;
};

TEST(ComponentList, LookupsCreateOnlyThroughGet) {
  omrtest::PartsWorld world;
  CGUIComponentList& list = *world.m_list;
  EXPECT_FALSE(list.Exists(5));
  EXPECT_EQ(list.Find(5), nullptr);
  EXPECT_EQ(list.FindBlock(5), nullptr);
  for (int32_t invalid : {0, -3}) {
    EXPECT_EQ(list.Get(invalid), nullptr);
    EXPECT_EQ(list.GetBlock(invalid), nullptr);
  }
  CGUIComponent* five = list.Get(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->GetNumber(), 5);
  ASSERT_NE(list.FindBlock(5), nullptr);
  EXPECT_EQ(list.FindBlock(5)->GetBase(), 0);
  EXPECT_EQ(list.Find(5), five);
  EXPECT_EQ(list.Get(5), five);
  // A new plain part: view type 10, every state a CG sprite, shown state 1.
  EXPECT_EQ(five->GetView()->GetViewType(), 10);
  EXPECT_EQ(five->GetView()->GetSpriteType(2), 11);
  EXPECT_EQ(five->GetShownState(), 1);
}

TEST(ComponentList, CollectNumbersAscendsAcrossBlocks) {
  omrtest::PartsWorld world;
  for (int32_t n : {2000000, 10000, 3, 9999}) world.Get(n);
  std::vector<int32_t> numbers;
  world.m_list->CollectNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{3, 9999, 10000, 2000000}));
  world.m_list->DeleteNumbers({9999, 4, 2000000});
  numbers.clear();
  world.m_list->CollectNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{3, 10000}));
}

// Numbers at the edges of blocks and of the pages that index them, up to the largest number, in
// blocks of one part, of a few and of more than a few: each finds its own part, its neighbours
// find none, and none is found once the list has dropped its blocks.
TEST(ComponentList, LookupsFindTheirOwnPartAcrossBlocksAndPages) {
  omrtest::PartsWorld world;
  CGUIComponentList& list = *world.m_list;
  constexpr int32_t kBlock = CGUIComponentList::kBlockSize;
  std::vector<int32_t> numbers = {1,
                                  kBlock - 1,
                                  512 * kBlock - 1,  // the last block of the first page
                                  512 * kBlock,      // the first of the second
                                  CGUIComponentList::kFirstAutomaticNumber,
                                  INT32_MAX};
  for (int32_t k = 1; k <= 3; ++k) numbers.push_back(7 * kBlock + 100 * k);   // a few parts
  for (int32_t k = 1; k <= 40; ++k) numbers.push_back(9 * kBlock + 211 * k);  // more
  for (int32_t number : numbers) ASSERT_EQ(list.Get(number)->GetNumber(), number);
  const std::set<int32_t> made(numbers.begin(), numbers.end());
  for (const int64_t number : numbers) {
    const CGUIComponent* found = list.Find(int32_t(number));
    ASSERT_NE(found, nullptr) << number;
    EXPECT_EQ(found->GetNumber(), number);
    for (const int64_t near : {number - 1, number + 1, number - kBlock, number + kBlock}) {
      if (near <= 0 || near > INT32_MAX || made.contains(int32_t(near))) continue;
      EXPECT_FALSE(list.Exists(int32_t(near))) << near;
    }
  }
  EXPECT_EQ(list.FindBlock(INT32_MAX)->GetBase(), INT32_MAX / kBlock * kBlock);
  list.DeleteAll();
  for (int32_t number : numbers) EXPECT_EQ(list.FindBlock(number), nullptr) << number;
}

// One block filled at scattered offsets well past the count at which it takes all its slots, then
// mostly emptied again: every look-up, walk and deletion agrees with a plain set of the numbers at
// each step.
TEST(ComponentList, ABlockAnswersTheSameAsItsSlotsGrow) {
  omrtest::PartsWorld world;
  CGUIComponentList& list = *world.m_list;
  constexpr int32_t kBase = 30000, kParts = 1500;
  std::set<int32_t> made;
  const auto agrees = [&] {
    std::vector<int32_t> numbers;
    list.CollectNumbers(numbers);
    int32_t walked = 0;
    list.FindBlock(kBase)->ForEach([&](CGUIComponent&) { ++walked; });
    return numbers == std::vector<int32_t>(made.begin(), made.end()) &&
           walked == int32_t(made.size());
  };
  for (int32_t k = 0; k < kParts; ++k) {
    const int32_t number = kBase + (k * 7919) % partsengine::CPartsList::kCount;
    ASSERT_EQ(list.Get(number)->GetNumber(), number);
    made.insert(number);
    if (k % 97 == 0) ASSERT_TRUE(agrees()) << k;
  }
  ASSERT_TRUE(agrees());
  for (int32_t number : {kBase, kBase + 1, kBase + 9999})
    EXPECT_EQ(list.Exists(number), made.contains(number)) << number;
  const std::vector<int32_t> all(made.begin(), made.end());
  for (size_t i = 0; i < all.size(); i += 2) {
    ASSERT_TRUE(list.Delete(all[i]));
    EXPECT_FALSE(list.Delete(all[i]));
    made.erase(all[i]);
  }
  ASSERT_TRUE(agrees());
  // From the back, down to a few.
  while (made.size() > 20) {
    const int32_t last = *made.rbegin();
    ASSERT_TRUE(list.Delete(last));
    made.erase(last);
    if (made.size() % 50 == 0) ASSERT_TRUE(agrees()) << made.size();
  }
  ASSERT_TRUE(agrees());
  for (int32_t number : made) EXPECT_EQ(list.Find(number)->GetNumber(), number);
  list.DeleteAll();
  EXPECT_EQ(list.FindBlock(kBase), nullptr);
}

/* What a run that makes `count` parts numbered first, first + step, ... through the library (as a
 * script does), draws a frame, saves its state and loads it back costs: the peak resident memory
 * and the CPU time of a child that does only that. */
struct RunCost {
  double peakMiB = 0;
  double cpuSeconds = 0;
};

RunCost CostOfParts(int32_t count, int32_t first, int32_t step) {
  const pid_t pid = fork();
  if (pid == 0) {
    {
      omrtest::PartsLibraryWorld world;
      const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
      int32_t setZ = -1;
      for (size_t i = 0; i < table.functions.size(); ++i)
        if (std::strcmp(table.functions[i].name, "SetZ") == 0) setZ = int32_t(i);
      for (int32_t k = 0; k < count; ++k)
        omrtest::CallParts(setZ, {omrtest::I(first + step * k), omrtest::I(1)});
      world.Engine().Frame(16, false, false);
      omrtest::IntArray state;
      if (!world.Engine().SaveState(&state) || !world.Engine().LoadState(&state)) _exit(2);
      if (!world.List().Exists(first + step * (count - 1))) _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {double(usage.ru_maxrss) / 1024, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// A part costs about the same whether its number lies next to the others or 20,753 away, in a
// block of numbers of its own: 8,000 such parts peak within twice what 8,000 dense ones do.
TEST(ComponentList, SparseNumbersCostAboutWhatDenseOnesDo) {
  constexpr int32_t kParts = 8000;
  const RunCost dense = CostOfParts(kParts, 100, 1);
  const RunCost sparse = CostOfParts(kParts, 100, 20753);
  std::printf("%d dense parts: %.1f MiB, %.2f CPU-s; sparse: %.1f MiB, %.2f CPU-s\n", kParts,
              dense.peakMiB, dense.cpuSeconds, sparse.peakMiB, sparse.cpuSeconds);
  ASSERT_GT(dense.peakMiB, 0);
  EXPECT_LE(sparse.peakMiB, 2 * dense.peakMiB);
}

TEST(ComponentList, AutomaticNumbersComeBackWhenDeleted) {
  omrtest::PartsWorld world;
  auto& pool = world.m_list->GetAutomaticNumbers();
  const int32_t first = pool.Allocate();
  EXPECT_EQ(first, 1000010000);
  EXPECT_EQ(pool.Allocate(), 1000010001);
  world.Get(1000010002);  // a part made by number takes its number out of the pool too
  EXPECT_EQ(pool.Allocate(), 1000010003);
  world.Get(first);
  EXPECT_TRUE(world.m_list->Delete(first));
  EXPECT_EQ(pool.Allocate(), first);
}

// Script numbers on either side of the automatic range never count toward its million; a full
// pool answers -1 and records nothing.
TEST(ComponentList, AutomaticPoolCountsItsOwnRangeOnly) {
  omrtest::PartsWorld world;
  auto& pool = world.m_list->GetAutomaticNumbers();
  for (int32_t number : {999999999, 1001010000, 2000000000}) {
    world.Get(number);
    EXPECT_FALSE(pool.IsUsed(number)) << number;
  }
  for (int32_t number = 1000010000; number < 1001010000; ++number) pool.MarkUsed(number);
  EXPECT_EQ(pool.Allocate(), -1);
  EXPECT_FALSE(pool.IsUsed(1001010000));
  pool.MarkFree(1000500000);
  EXPECT_EQ(pool.Allocate(), 1000500000);
}

TEST(ComponentList, DeleteScriptPartsKeepsSystemNumbersAndRoots) {
  RootedWorld world;
  world.Get(999999999)->GetModel().m_tag = 7;
  world.Get(12)->GetModel().m_tag = 3;
  world.Get(1000000000);
  std::vector<int32_t> tags = {42};
  world.m_list->DeleteScriptParts(tags);
  EXPECT_EQ(tags, (std::vector<int32_t>{3, 7}));
  EXPECT_FALSE(world.m_list->Exists(12));
  EXPECT_FALSE(world.m_list->Exists(999999999));
  EXPECT_TRUE(world.m_list->Exists(1000000000));
  EXPECT_TRUE(world.m_list->Exists(world.m_root));
  EXPECT_TRUE(world.m_list->Exists(world.m_input));
}

TEST(ComponentList, DeleteAllLeavesControllerRootsAlive) {
  RootedWorld world;
  CGUIComponent* root = world.Get(world.m_root);
  world.Link(world.m_root, 5);
  world.m_list->DeleteAll();
  EXPECT_FALSE(world.m_list->Exists(5));
  EXPECT_EQ(world.m_list->FindBlock(world.m_root), nullptr);
  // Still held by the controller: its model is readable.
  EXPECT_EQ(root->GetNumber(), world.m_root);
}

TEST(ComponentTree, AddChildRefusesInvalidNumbersInTheVMErrorBox) {
  omrtest::PartsWorld world;
  EXPECT_FALSE(world.Get(3)->GetTreeUnit().AddChild(0));
  ASSERT_EQ(world.m_host.m_vmErrors.size(), 1u);
  EXPECT_EQ(world.m_host.m_vmErrors[0], Sys("無効なパーツ番号【 0 】です\n"));
}

TEST(ComponentTree, CyclesAreRefusedWithTheirChain) {
  omrtest::MessageCapture boxes;
  omrtest::PartsWorld world;
  ASSERT_TRUE(world.Link(5, 7));
  EXPECT_FALSE(world.Link(7, 5));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "パーツの親子関係に循環が発生しました。\n子 5 -> 7 -> 5 親");
  EXPECT_EQ(world.Get(5)->GetModel().m_parent, 0);
  EXPECT_EQ(world.Get(7)->GetModel().m_parent, 5);
  EXPECT_TRUE(world.Get(7)->GetModel().m_children.empty());
  EXPECT_FALSE(world.Link(9, 9));
  EXPECT_EQ(boxes.LastText(), "パーツの親子関係に循環が発生しました。\n子 9 -> 9 親");
}

// A part is above another when that one names it as parent, whatever its own child list holds:
// a list emptied by reading an image into the part, or a number made again after its part died
// with children no root took, still closes the cycle.
TEST(ComponentTree, CyclesThroughParentNumbersAloneAreRefused) {
  omrtest::MessageCapture boxes;
  omrtest::PartsWorld world;
  ASSERT_TRUE(world.Link(5, 7));
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(world.Get(9)->WriteBinary(out));
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(world.Get(5)->ReadBinary(6, in, false));
  ASSERT_TRUE(world.Get(5)->GetModel().m_children.empty());
  EXPECT_FALSE(world.Link(7, 5));
  EXPECT_EQ(boxes.LastText(), "パーツの親子関係に循環が発生しました。\n子 5 -> 7 -> 5 親");

  ASSERT_TRUE(world.Link(1, 2));
  ASSERT_TRUE(world.m_list->Delete(1));  // no root: 2 keeps naming 1
  ASSERT_EQ(world.Get(2)->GetModel().m_parent, 1);
  EXPECT_FALSE(world.Link(2, 1));
  EXPECT_EQ(boxes.LastText(), "パーツの親子関係に循環が発生しました。\n子 1 -> 2 -> 1 親");
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(world.Get(1)->GetModel().m_parent, 0);
}

TEST(ComponentTree, AddChildMovesThePartFromItsOldParent) {
  omrtest::PartsWorld world;
  ASSERT_TRUE(world.Link(1, 3));
  ASSERT_TRUE(world.Link(2, 3));
  EXPECT_TRUE(world.Get(1)->GetModel().m_children.empty());
  EXPECT_EQ(world.Get(2)->GetModel().m_children, (std::vector<int32_t>{3}));
  EXPECT_EQ(world.Get(3)->GetModel().m_parent, 2);
}

// The walk up from the new parent finds both a cycle and the parent's controller root: a
// focused part moved within its controller's tree, even below a deep chain, gives up the focus;
// one moved under a part outside that controller keeps it.
TEST(ComponentTree, AFocusedPartMovedWithinItsControllerGivesUpTheFocus) {
  RootedWorld world;
  constexpr int32_t kDeep = 40;
  ASSERT_TRUE(world.Link(world.m_root, 100));
  for (int32_t n = 101; n < 100 + kDeep; ++n) ASSERT_TRUE(world.Link(n - 1, n));
  auto* focused = dynamic_cast<omrtest::FakeControlView*>(world.Get(7)->GetButtonView());
  ASSERT_NE(focused, nullptr);
  ASSERT_TRUE(world.Link(world.m_root, 7));
  focused->SetFocused(true);
  ASSERT_TRUE(world.Link(100 + kDeep - 1, 7));
  EXPECT_EQ(focused->m_focusOuts, 1);
  EXPECT_FALSE(focused->IsFocused());

  focused->SetFocused(true);
  ASSERT_TRUE(world.Link(9, 7));
  EXPECT_EQ(focused->m_focusOuts, 1);
  EXPECT_TRUE(focused->IsFocused());
  EXPECT_EQ(world.Get(7)->GetModel().m_parent, 9);
}

TEST(ComponentTree, RemovedChildrenMoveUpToTheRoot) {
  RootedWorld world;
  const int32_t root = world.m_root;
  ASSERT_TRUE(world.Link(root, 1));
  ASSERT_TRUE(world.Link(1, 2));
  ASSERT_TRUE(world.Link(2, 3));
  ASSERT_TRUE(world.Link(root, 4));
  // The root's own children stay.
  world.Get(root)->GetTreeUnit().RemoveChild(1);
  EXPECT_EQ(world.Children(root), (std::vector<int32_t>{1, 4}));
  world.Get(2)->GetTreeUnit().RemoveChild(3);
  EXPECT_EQ(world.Children(root), (std::vector<int32_t>{1, 4, 3}));
  EXPECT_TRUE(world.Children(2).empty());
  EXPECT_EQ(world.Get(3)->GetModel().m_parent, root);
  world.Get(2)->GetTreeUnit().DetachToRoot();
  EXPECT_EQ(world.Children(root), (std::vector<int32_t>{1, 4, 3, 2}));
  EXPECT_TRUE(world.Children(1).empty());
}

// The end of a run deletes a deep chain leaf by leaf (part n under n + 1, the top under the
// controller's root). Only the focused part has a focus to give up and walks to the root for it;
// a walk for every deletion would make the whole quadratic in the depth.
TEST(ComponentTree, DeletingADeepChainWalksToTheRootOnlyForTheFocusedPart) {
  constexpr int32_t kDepth = 300;
  constexpr int32_t kFocused = kDepth / 2;
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    RootedWorld world;
    ASSERT_TRUE(world.Link(world.m_root, kDepth));
    for (int32_t n = kDepth; n > 1; --n) ASSERT_TRUE(world.Link(n, n - 1));
    world.Get(kFocused)->SetPartsType(0, 1);  // a control, which can hold the focus
    ASSERT_NE(world.Control(kFocused), nullptr);
    world.Control(kFocused)->SetFocused(focused);
    const uint64_t before = CGUIComponent::ControllerRootWalks();
    for (int32_t n = 1; n <= kDepth; ++n) ASSERT_TRUE(world.m_list->Delete(n));
    EXPECT_EQ(CGUIComponent::ControllerRootWalks() - before, focused ? 1u : 0u);
  }
}

TEST(ComponentTree, DeletingAParentNeverRemakesDeletedChildren) {
  RootedWorld world;
  ASSERT_TRUE(world.Link(world.m_root, 1));
  ASSERT_TRUE(world.Link(1, 2));
  ASSERT_TRUE(world.Link(1, 3));
  ASSERT_TRUE(world.m_list->Delete(2));  // its number stays in 1's list
  ASSERT_TRUE(world.m_list->Delete(1));
  EXPECT_FALSE(world.m_list->Exists(2));
  EXPECT_EQ(world.Children(world.m_root), (std::vector<int32_t>{3}));
  EXPECT_EQ(world.Get(3)->GetModel().m_parent, world.m_root);
}

TEST(ComponentTree, RelinkRebuildsTheStoredOrderTopDown) {
  omrtest::PartsWorld world;
  for (int32_t n : {1, 2, 3, 4}) world.Get(n);
  world.Get(1)->GetModel().m_children = {3, 0, 2, 77};
  world.Get(3)->GetModel().m_children = {4};
  world.Get(1)->GetTreeUnit().RelinkTree();
  EXPECT_EQ(world.Get(1)->GetModel().m_children, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(world.Get(2)->GetModel().m_parent, 1);
  EXPECT_EQ(world.Get(4)->GetModel().m_parent, 3);
  std::vector<int32_t> numbers;
  world.Get(1)->CollectDescendantNumbers(numbers);
  EXPECT_EQ(numbers, (std::vector<int32_t>{3, 4, 2}));
}

// Parent and child numbers come from images: cycles in them must end every walk.
TEST(ComponentTree, CyclicImagesLoadAndUpdate) {
  omrtest::MessageCapture boxes;
  omrtest::PartsWorld source;
  source.Get(5)->GetModel().m_parent = 6;
  source.Get(5)->GetModel().m_children = {6, 5};
  source.Get(6)->GetModel().m_parent = 5;
  source.Get(6)->GetModel().m_children = {5};
  source.Get(8)->GetModel().m_parent = 8;
  source.Get(8)->GetModel().m_children = {8};

  omrtest::PartsWorld world;
  for (int32_t n : {5, 6, 8}) {
    fileimage::CFileImageMaker out;
    ASSERT_TRUE(source.Get(n)->WriteBinary(out));
    fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
    ASSERT_TRUE(world.Get(n)->ReadBinary(6, in, false));
  }
  for (int32_t n : {5, 6, 8}) {
    CGUIComponent* part = world.Get(n);
    part->GetModel().m_alpha = 128;
    part->Update(16, false, true);
    EXPECT_TRUE(part->IsVisible(true));
    EXPECT_GT(part->GetDrawAlpha(), 0);
    EXPECT_EQ(part->GetControllerRoot(), nullptr);
    EXPECT_EQ(part->FindFocusedInTree(), nullptr);
    std::vector<int32_t> numbers;
    part->CollectDescendantNumbers(numbers);
    EXPECT_LE(numbers.size(), 1u);
    part->GetTreeUnit().RelinkTree();
  }
  EXPECT_EQ(world.Get(5)->GetAbsoluteZ(), 0);
  world.m_list->DeleteAll();
}

// A ring longer than the short-chain scan and the first visited table: every walk still ends
// and counts each part once.
TEST(ComponentTree, LongStoredRingsEndEveryWalk) {
  omrtest::PartsWorld world;
  constexpr int32_t kRing = 300;
  for (int32_t n = 1; n <= kRing; ++n) {
    partsengine::CGUIModel& model = world.Get(n)->GetModel();
    model.m_parent = n == 1 ? kRing : n - 1;
    model.m_children = {n == kRing ? 1 : n + 1};
    model.m_z = 1;
  }
  CGUIComponent* first = world.Get(1);
  first->Update(16, false, true);
  EXPECT_EQ(first->GetAbsoluteZ(), kRing);
  std::vector<int32_t> numbers;
  first->CollectDescendantNumbers(numbers);
  ASSERT_EQ(numbers.size(), size_t(kRing - 1));
  EXPECT_EQ(numbers.front(), 2);
  EXPECT_EQ(numbers.back(), kRing);
  world.m_list->DeleteAll();
}

}  // namespace
