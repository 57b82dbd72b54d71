// Activity data: queries, the binary image, the EX definition, the text dump and the release of
// the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "platform/codepage.h"
#include "support/ex_writer.h"
#include "support/parts/activity_writer.h"
#include "support/parts/fake_parts.h"

namespace {

using fileimage::CFileImageAnalyser;
using omrtest::ActivityImage;
using omrtest::ActivityPartImage;
using omrtest::ExArray;
using omrtest::ExBranch;
using omrtest::ExInt;
using omrtest::ExLeaf;
using omrtest::ExString;
using omrtest::ExTree;
using partsengine::CActivityData;
using partsengine::CGUIComponent;
using platform::Sys;

// Checks CActivityData, which pairs unique part names with part numbers, against real parts held
// in the list of a PartsWorld. For the binary tests, PartState serialises one part in a throwaway
// world, Part wraps those bytes with a name and child names, Read encodes the whole image and runs
// ReadBinary on it, and Named turns a name back into the component that was made. The EX tests
// build their definition as a tree instead and compare worlds through Describe. Names tie an image
// together, while numbers belong to one world, so each expected number is asked from the activity
// that was just filled.
constexpr int32_t kPartsVersion = 6;

// The binary state of a part of the given type with the given alpha.
std::vector<uint8_t> PartState(int32_t type, int32_t alpha = 255) {
  // This world ends with the function; what survives is the byte vector, so a test can load the
  // state into a world of its own.
  omrtest::PartsWorld world;
  CGUIComponent* part = world.Get(1);
  part->SetPartsType(type, 1);
  part->GetModel().m_alpha = alpha;
  part->GetModel().m_parent = 424242;  // a number of the world it was saved in
  // This number names no part of the loading world. BuildsPartsTreeAndLinks expects it to stay in
  // front of the children linked by the read, and expects CollectChildParts to leave it out.
  part->GetModel().m_children = {31337};
  fileimage::CFileImageMaker out;
  // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void.
  EXPECT_TRUE(part->WriteBinary(out));
  return out.GetImage();
}

// Children are given by name and resolved when the image is read, so a name without a part of its
// own may be listed here. The state is always written with the default alpha of 255.
ActivityPartImage Part(std::string name, std::vector<std::string> children = {},
                       int32_t type = 10) {
  ActivityPartImage part;
  part.name = std::move(name);
  part.children = std::move(children);
  part.state = PartState(type);
  return part;
}

// Returns the reader's own verdict, so callers can expect a refusal as well as a success. The
// bytes stay alive until ReadBinary has returned, as the analyser is built over a pointer into
// them.
bool Read(CActivityData& activity, const ActivityImage& image, omrtest::PartsWorld& world) {
  std::vector<uint8_t> bytes = omrtest::WriteActivityImage(image);
  CFileImageAnalyser in(bytes.data(), bytes.size());
  return activity.ReadBinary(kPartsVersion, in, world.m_list);
}

// The activity and the world must be the pair that one Read filled, since the number found in the
// first is looked up in the second. An unknown name is looked up as number 0.
CGUIComponent* Named(CActivityData& activity, omrtest::PartsWorld& world, const char* name) {
  return world.m_list->Find(activity.GetNumber(name));
}

TEST(ActivityData, NamesAndNumbersAreUnique) {
  CActivityData activity;
  EXPECT_TRUE(activity.Add("b", 20));
  EXPECT_TRUE(activity.Add("a", 10));
  // Name and number are each unique on their own: this add fails on the number 20 although "c" is
  // new, and the next one fails on the name "a" although 30 is new.
  EXPECT_FALSE(activity.Add("c", 20));
  EXPECT_FALSE(activity.Add("a", 30));
  EXPECT_EQ(activity.GetCount(), 2);
  EXPECT_EQ(activity.GetNumber("zzz"), 0);
  EXPECT_EQ(activity.GetName(99), "");
  std::string name;
  int32_t number = 0;
  // Entries are indexed in name order, not in the order of adding: "b" went in first, yet index 0
  // is "a".
  ASSERT_TRUE(activity.GetEntry(0, name, number));
  EXPECT_EQ(name, "a");
  EXPECT_EQ(number, 10);
  EXPECT_FALSE(activity.GetEntry(2, name, number));
  EXPECT_FALSE(activity.GetEntry(-1, name, number));
  EXPECT_TRUE(activity.Remove("a"));
  EXPECT_FALSE(activity.HasNumber(10));
  EXPECT_EQ(activity.GetName(10), "");
  EXPECT_TRUE(activity.Add("c", 10));  // a removed number is free again, under another name
  EXPECT_EQ(activity.GetName(10), "c");
  activity.ClearParts();
  EXPECT_FALSE(activity.HasNumber(20));
  // The pair from the start of the test is accepted again, which shows that clearing freed both
  // the name and the number.
  EXPECT_TRUE(activity.Add("b", 20));
}

/* Reading by index costs one entry a read, not a walk from the first entry, through adds and
 * removes between the reads and in a copy; no more than kMaxParts parts are named. */
TEST(ActivityData, ReadsByIndexVisitOneEntryEachUpToTheBound) {
  constexpr int32_t kCount = CActivityData::kMaxParts;
  CActivityData activity;
  std::vector<std::pair<std::string, int32_t>> reference;
  for (int32_t i = 0; i < kCount; ++i) {
    // The product wraps at 32 bits before the remainder is taken: i = 1 gives p427799, i = 2 gives
    // p901187 and i = 3 gives p328983, which sorts before both. Two equal keys would make the Add
    // below fail, so the assertion also guards the choice of constants.
    const int32_t key = int32_t((uint32_t(i) * 2654435761u) % 1000003u);  // names out of order
    const std::string name = "p" + std::to_string(key);
    ASSERT_TRUE(activity.Add(name, i + 1));
    reference.emplace_back(name, i + 1);
  }
  // Names are unique, so the pairs sort by name alone, the order GetEntry is expected to use.
  std::sort(reference.begin(), reference.end());
  // Both the name and the number are unused, so the bound on the count is what refuses this add.
  EXPECT_FALSE(activity.Add("one more", kCount + 1));
  EXPECT_EQ(activity.GetCount(), kCount);

  const auto readAll = [](const CActivityData& from) {
    std::vector<std::pair<std::string, int32_t>> entries;
    std::string name;
    int32_t number = 0;
    // The loop ends on the first index past the last entry, so a full read makes one call more
    // than there are entries.
    for (int32_t i = 0; from.GetEntry(i, name, number); ++i) entries.emplace_back(name, number);
    return entries;
  };
  EXPECT_EQ(readAll(activity), reference);
  // One visit for each entry plus one for the read that fails. Walking from the first entry each
  // time would cost about half the square of the count.
  EXPECT_LE(activity.GetEntryVisits(), uint64_t(kCount) + 1);

  // Each change between reads of the last entries.
  std::string name;
  int32_t number = 0;
  for (int32_t i = 0; i < 500; ++i) {
    const size_t at = size_t(i) * 7 % reference.size();
    // The removal has to come first: the activity is full, and the Add below would be refused at
    // the bound.
    ASSERT_TRUE(activity.Remove(reference[at].first));
    reference.erase(reference.begin() + ptrdiff_t(at));
    // "q" sorts after each "p" name, so the additions gather at the end, just where the reads
    // below look. Among themselves they sort as text, with q10 before q2.
    const std::string added = "q" + std::to_string(i);
    ASSERT_TRUE(activity.Add(added, kCount + 1 + i));
    reference.insert(
        std::lower_bound(reference.begin(), reference.end(), std::pair{added, kCount + 1 + i}),
        {added, kCount + 1 + i});
    for (int32_t k = kCount - 4; k < kCount; ++k) {
      ASSERT_TRUE(activity.GetEntry(k, name, number));
      ASSERT_EQ(std::pair(name, number), reference[size_t(k)]) << i << " " << k;
    }
  }
  // The visit counter runs on from the first full read, so its budget is carried over and the 500
  // rounds of four reads add 2000 to it.
  EXPECT_LE(activity.GetEntryVisits(), uint64_t(kCount) + 1 + 500 * 4);

  const CActivityData copy = activity;
  const uint64_t before = copy.GetEntryVisits();
  EXPECT_EQ(readAll(copy), reference);
  // The copy may spend one more visit per entry than the original did. Subtracting the earlier
  // value keeps visits counted before this read out of the budget.
  EXPECT_LE(copy.GetEntryVisits() - before, 2 * uint64_t(kCount) + 1);
  activity.ClearParts();
  EXPECT_FALSE(activity.GetEntry(0, name, number));
  // The copy must hold its own entries, as the source was cleared just above.
  EXPECT_EQ(readAll(copy), reference);
}

TEST(ActivityBinary, BuildsPartsTreeAndLinks) {
  omrtest::PartsWorld world;
  ActivityImage image;
  // "ghost" is listed as a child but has no part. The read still succeeds, and the menu's children
  // come out as item and radio.
  image.parts = {Part("menu", {"item", "ghost", "radio"}), Part("item"), Part("radio", {}, 9),
                 Part("box", {}, 1)};
  image.parts[1].links[0] = "menu";    // alpha clipper
  image.parts[1].links[1] = "nobody";  // an on-cursor link to a stranger is skipped
  image.parts[1].links[5] = "box";     // check link
  // The unknown name is dropped from the check boxes too, which leaves the number of "box" alone.
  image.parts[2].checkBoxes = std::vector<std::string>{"box", "ghost"};
  image.closed = {"item"};
  image.intents = {{"item", {"next", "other"}, 2}, {"menu", {}, 0}};
  image.endKeys = {5, 1};
  CActivityData activity;
  ASSERT_TRUE(Read(activity, image, world));
  EXPECT_EQ(activity.GetNumber("box"), 1000010003);
  CGUIComponent* menu = Named(activity, world, "menu");
  CGUIComponent* item = Named(activity, world, "item");
  ASSERT_TRUE(menu && item);
  // Stored children of the saved world are dropped by the relink; a top-level part keeps the
  // parent number its image held.
  EXPECT_EQ(menu->GetModel().m_children,
            (std::vector<int32_t>{31337, activity.GetNumber("item"), activity.GetNumber("radio")}));
  EXPECT_EQ(item->GetModel().m_parent, activity.GetNumber("menu"));
  EXPECT_EQ(item->GetModel().m_alphaClipper, activity.GetNumber("menu"));
  EXPECT_EQ(item->GetModel().m_onCursorShowLink, 0);
  EXPECT_EQ(item->GetModel().m_checkBoxShowLink, activity.GetNumber("box"));
  // The link must also be entered in the list's clipper table, not just in the part's model; item
  // is the one part clipped by the menu, hence 1.
  EXPECT_EQ(world.m_list->GetAlphaClippers().GetCount(activity.GetNumber("menu")), 1);
  EXPECT_EQ(world.Control(activity.GetNumber("radio"))->m_checkBoxes,
            (std::vector<int32_t>{activity.GetNumber("box")}));
  EXPECT_TRUE(activity.IsClosed("item"));
  EXPECT_EQ(activity.GetIntentTargets("item"), (std::vector<std::string>{"next", "other"}));
  EXPECT_FALSE(activity.HasIntent("menu"));  // nothing in it
  EXPECT_EQ(activity.GetEndKeys(), (std::set<int32_t>{1, 5}));
  std::vector<int32_t> children;
  // Collects the children that the activity itself names, so the foreign 31337 in the menu's model
  // does not appear. A number outside the activity, such as 5 below, makes the call fail.
  ASSERT_TRUE(activity.CollectChildParts(children, activity.GetNumber("menu"), world.m_list));
  EXPECT_EQ(children,
            (std::vector<int32_t>{activity.GetNumber("item"), activity.GetNumber("radio")}));
  EXPECT_FALSE(activity.CollectChildParts(children, 5, world.m_list));
  EXPECT_FALSE(activity.ReadBinary(kPartsVersion, *std::make_unique<CFileImageAnalyser>(nullptr, 0),
                                   world.m_list));  // already filled
}

TEST(ActivityBinary, OldLinkBlockOnlyBeforeVersionTwo) {
  const std::vector<uint8_t> oldLinks = omrtest::WriteOldLinkBlock({{"x", {2, 1}}, {"y", {0, 0}}});
  struct Case {
    int32_t version;
    bool withOldLinks;
    bool ok;
  };
  // Versions 0 and 1 carry the block and version 2 does not. A version 1 image without it fails,
  // because the reader takes the bytes that follow for the block.
  for (const Case& c :
       {Case{1, true, true}, Case{0, true, true}, Case{1, false, false}, Case{2, false, true}}) {
    omrtest::PartsWorld world;
    ActivityImage image;
    image.version = c.version;
    image.parts = {Part("p")};
    if (c.withOldLinks) image.oldLinks = oldLinks;
    image.endKeys = {3};
    CActivityData activity;
    EXPECT_EQ(Read(activity, image, world), c.ok) << c.version;
    if (c.ok) {
      // The end keys close the image, so reading 3 back shows that the reader consumed exactly the
      // old block, or none at all in version 2.
      EXPECT_EQ(activity.GetEndKeys(), std::set<int32_t>{3});
    }
    // The version is kept even when the rest of the read is refused.
    EXPECT_EQ(activity.GetVersion(), c.version);
  }
}

TEST(ActivityBinary, BrokenImagesFail) {
  ActivityImage good;
  good.parts = {Part("a", {"b"}), Part("b")};
  good.closed = {"a"};
  good.endKeys = {1};
  const std::vector<uint8_t> bytes = omrtest::WriteActivityImage(good);
  ActivityImage duplicate = good;
  // The child name "b" now matches no part, but that alone is no error, so the refusal comes from
  // the second "a".
  duplicate.parts[1].name = "a";
  ActivityImage hugeCount = good;
  hugeCount.count = 0x7FFFFFFF;
  ActivityImage noParts = good;
  // A negative count loads as no parts at all. The closed name "a" is still in the image and does
  // not make the read fail.
  noParts.count = -4;
  noParts.parts.clear();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  const Case cases[] = {
      {"whole", bytes, true},
      {"duplicate name", omrtest::WriteActivityImage(duplicate), false},
      {"count past the image", omrtest::WriteActivityImage(hugeCount), false},
      {"negative count", omrtest::WriteActivityImage(noParts), true},
      {"cut in the end keys", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), false},
      {"cut in a part", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60), false},
  };
  for (const Case& c : cases) {
    // Each case needs a new world and activity, since an activity that already holds parts refuses
    // another read.
    omrtest::PartsWorld world;
    CActivityData activity;
    CFileImageAnalyser in(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(activity.ReadBinary(kPartsVersion, in, world.m_list), c.ok) << c.what;
  }
  CActivityData activity;
  CFileImageAnalyser in(bytes.data(), bytes.size());
  EXPECT_FALSE(activity.ReadBinary(kPartsVersion, in, nullptr));
}

TEST(ActivityRelease, MissingPartsGiveMinusOneAndRootsStay) {
  omrtest::PartsWorld world;
  ActivityImage image;
  image.parts = {Part("a"), Part("b"), Part("c")};
  image.closed = {"b"};
  image.intents = {{"a", {"x"}, 0}};
  CActivityData activity;
  ASSERT_TRUE(Read(activity, image, world));
  Named(activity, world, "a")->GetModel().m_tag = 11;
  Named(activity, world, "c")->GetModel().m_tag = 33;
  const int32_t root = world.m_list->GetAutomaticNumbers().Allocate();
  // The part is gone from the list while the activity still names it, which is the case that
  // yields -1 in the tags.
  world.m_list->Delete(activity.GetNumber("b"));
  // Unlike a, b and c, this part has a controller built over it. The release must leave it in the
  // list and report -1 for it.
  auto controller = std::make_unique<partsengine::CGUIController>(world.Get(root), world.Get(root));
  ASSERT_TRUE(activity.Add("root", root));
  // Taken beforehand, because the release empties the activity and the name can no longer be
  // resolved.
  const int32_t a = activity.GetNumber("a");
  std::vector<int32_t> tags;
  activity.ReleaseParts(world.m_list, tags);
  // One tag for each entry in name order: a gives 11, the deleted b gives -1, c gives 33 and the
  // root gives -1.
  EXPECT_EQ(tags, (std::vector<int32_t>{11, -1, 33, -1}));
  EXPECT_FALSE(world.m_list->Exists(a));
  EXPECT_TRUE(world.m_list->Exists(root));
  EXPECT_EQ(activity.GetCount(), 0);
  EXPECT_FALSE(activity.IsClosed("b"));
  EXPECT_TRUE(activity.HasIntent("a"));  // intents and end keys stay
  world.m_list->DeleteAll();
}

TEST(ActivityText, HeaderEndKeysAndTopLevelParts) {
  omrtest::PartsWorld world;
  CActivityData empty;
  std::string text;
  ASSERT_TRUE(empty.WriteText(text, world.m_list));
  EXPECT_EQ(text, std::string(
                      Sys("パーツバージョン = 7\r\n\r\nバージョン = 2\r\n\r\nアクティビティ\r\n")));
  EXPECT_FALSE(empty.WriteText(text, nullptr));

  ActivityImage image;
  image.parts = {Part("in"), Part("a\\b\nc")};
  image.endKeys = {5, 1};
  CActivityData activity;
  ASSERT_TRUE(Read(activity, image, world));
  // A part counts as top-level when the activity does not name its parent, so "in" must still be
  // dumped with the leading star.
  world.Link(77, activity.GetNumber("in"));  // a parent outside the activity
  text.clear();
  ASSERT_TRUE(activity.WriteText(text, world.m_list));
  // The keys went in as 5, 1 and come out sorted, with a comma after the last one as well.
  EXPECT_NE(text.find(Sys("終了キー = [1, 5, ]\r\n\r\n")), std::string::npos);
  EXPECT_NE(text.find("\r\n*\t\"in\"\r\n"), std::string::npos);
  // In the dump the backslash is doubled and the line break becomes a backslash and an n, so the
  // name stays on one line.
  EXPECT_NE(text.find("\r\n*\t\"a\\\\b\\nc\"\r\n"), std::string::npos);
  // A part whose block is gone fails the dump; no block is made for it.
  ASSERT_TRUE(activity.Add("lost", 5000000));
  EXPECT_FALSE(activity.WriteText(text, world.m_list));
  EXPECT_EQ(world.m_list->FindBlock(5000000), nullptr);
}

// The binary reader and the dump take parts up to 256 levels below the top ones and refuse
// deeper trees (EX data nests no deeper than its own reader's limit, far below); a refused read
// leaves every part it made named, so that releasing them leaves nothing.
TEST(ActivityDepth, TheReaderAndTheDumpStopBelow256Levels) {
  constexpr int32_t kDeepest = CActivityData::kMaxDepth + 1;  // parts in the longest chain
  // With 256 levels the first chain has 257 parts, p0 to p256, and must load; the second has one
  // more and must be refused.
  for (const int32_t length : {kDeepest, kDeepest + 1}) {
    SCOPED_TRACE(length);
    const bool ok = length == kDeepest;
    omrtest::PartsWorld world;
    std::vector<int32_t> before;
    // The numbers are compared with this snapshot and not with an empty list, so parts the world
    // starts with do not matter.
    world.m_list->CollectNumbers(before);
    CActivityData activity;
    EXPECT_EQ(Read(activity, omrtest::ActivityChainImage(length, PartState(10)), world), ok);
    // Holds for the refused chain as well: all its parts are already named when the depth stops
    // the read, and that lets ReleaseParts find them.
    EXPECT_EQ(activity.GetCount(), length);
    if (ok) {
      CGUIComponent* deepest = Named(activity, world, ("p" + std::to_string(length - 1)).c_str());
      ASSERT_NE(deepest, nullptr);
      EXPECT_EQ(deepest->GetModel().m_parent, activity.GetNumber("p" + std::to_string(length - 2)));
      std::string text;
      EXPECT_TRUE(activity.WriteText(text, world.m_list));
    }
    std::vector<int32_t> tags;
    activity.ReleaseParts(world.m_list, tags);
    std::vector<int32_t> after;
    world.m_list->CollectNumbers(after);
    EXPECT_EQ(after, before);
  }

  // A tree made by linking parts one level deeper than any reader takes is not dumped; without
  // its deepest part it is.
  omrtest::PartsWorld world;
  // Both activities name parts of the same chain in one world. The cut one leaves out the last
  // part, and since the dump follows named children, it ends one level earlier.
  CActivityData whole, cut;
  for (int32_t i = 1; i <= kDeepest + 1; ++i) {
    ASSERT_TRUE(whole.Add("p" + std::to_string(i), i));
    if (i <= kDeepest) {
      ASSERT_TRUE(cut.Add("p" + std::to_string(i), i));
    }
    world.Get(i)->SetPartsType(10, 1);
    if (i > 1) {
      ASSERT_TRUE(world.Link(i - 1, i));
    }
  }
  std::string text;
  EXPECT_FALSE(whole.WriteText(text, world.m_list));
  text.clear();
  EXPECT_TRUE(cut.WriteText(text, world.m_list));
}

// A readable summary of an activity's structure: per name, its parent's name, its children's
// names, the clipper's name, closed flag, alpha and view type.
std::string Describe(CActivityData& activity, omrtest::PartsWorld& world) {
  // The text holds names and no part numbers, and follows the name order of the entries, so
  // activities loaded into different worlds can be compared as strings. A parent or clipper that
  // the activity does not name shows as empty.
  std::string out;
  for (int32_t i = 0; i < activity.GetCount(); ++i) {
    std::string name;
    int32_t number = 0;
    activity.GetEntry(i, name, number);
    CGUIComponent* part = world.m_list->Find(number);
    // Ends the summary early, so a lost part shows up as a readable difference and not as a null
    // access.
    if (!part) return out + name + " missing";
    std::vector<int32_t> children;
    activity.CollectChildParts(children, number, world.m_list);
    out += name + " <" + activity.GetName(part->GetModel().m_parent) + "> [";
    for (int32_t child : children) out += activity.GetName(child) + ",";
    out += "] clip=" + activity.GetName(part->GetModel().m_alphaClipper) +
           " closed=" + std::to_string(activity.IsClosed(name)) +
           " alpha=" + std::to_string(part->GetModel().m_alpha) +
           " type=" + std::to_string(part->GetView()->GetViewType()) + "\n";
  }
  for (int32_t key : activity.GetEndKeys()) out += std::to_string(key) + " ";
  return out;
}

TEST(ActivityEX, LoadsWritesAndLoadsTheTextAgain) {
  using omrtest::ExNode;
  auto type = [](int32_t t) {
    return ExBranch(Sys("種類別情報"), {ExLeaf(Sys("パーツタイプ"), ExInt(t))});
  };
  ExNode item = ExBranch("item", {ExLeaf(Sys("アルファ"), ExInt(100)),
                                  ExLeaf(Sys("アルファクリッパー"), ExString("menu")),
                                  ExLeaf(Sys("遷移先"), ExArray({ExString("next")})),
                                  ExLeaf(Sys("遷移方法"), ExInt(2)), type(10)});
  ExNode bar = ExBranch("bar", {ExLeaf(Sys("アルファ"), ExInt(7)), type(2)});
  // "loose" is listed but not defined among the child parts. Unlike the binary reader, which skips
  // such a name, the EX loader makes a part for it, with alpha 0 and type 0 in the summary below.
  ExNode menu =
      ExBranch("menu", {ExLeaf(Sys("閉じている"), ExInt(1)),
                        ExLeaf(Sys("子パーツリスト"),
                               ExArray({ExString("item"), ExString("bar"), ExString("loose")})),
                        ExBranch(Sys("子パーツ"), {item, bar}), type(10)});
  ExNode title = ExBranch("title", {type(0)});
  const std::vector<uint8_t> ex = omrtest::WriteExBinary({
      {Sys("パーツバージョン"), ExInt(7)},
      {Sys("バージョン"), ExInt(2)},
      {Sys("終了キー"), ExArray({ExInt(5), ExInt(1)})},
      {Sys("アクティビティ"), ExTree(ExBranch(Sys("アクティビティ"), {menu, title}))},
  });

  omrtest::PartsWorld world;
  CActivityData first;
  ASSERT_TRUE(first.LoadFromImage(ex.data(), ex.size(), world.m_list));
  const std::string described = Describe(first, world);
  EXPECT_EQ(described,
            "bar <menu> [] clip= closed=0 alpha=7 type=2\n"
            "item <menu> [] clip=menu closed=0 alpha=100 type=10\n"
            "loose <menu> [] clip= closed=0 alpha=0 type=0\n"
            "menu <> [item,bar,loose,] clip= closed=1 alpha=0 type=10\n"
            "title <> [] clip= closed=0 alpha=0 type=0\n"
            "1 5 ");
  EXPECT_EQ(first.GetIntentTargets("item"), std::vector<std::string>{"next"});
  EXPECT_EQ(world.m_list->GetAlphaClippers().GetCount(first.GetNumber("menu")), 1);

  std::string text;
  ASSERT_TRUE(first.WriteText(text, world.m_list));
  // The text goes into a separate world, so nothing left by the first load can help the second.
  omrtest::PartsWorld again;
  CActivityData second;
  ASSERT_TRUE(second.LoadFromImage(text.data(), text.size(), again.m_list)) << text;
  EXPECT_EQ(Describe(second, again), described);
  // Describe leaves out the intents, so their targets are checked separately.
  EXPECT_EQ(second.GetIntentTargets("item"), std::vector<std::string>{"next"});
  std::string textAgain;
  ASSERT_TRUE(second.WriteText(textAgain, again.m_list));
  // Dumping the reloaded activity must give the same text byte for byte, which also covers dumped
  // values that Describe does not show.
  EXPECT_EQ(textAgain, text);
}

TEST(ActivityEX, RefusedDefinitions) {
  const std::vector<uint8_t> noActivity = omrtest::WriteExBinary({{Sys("バージョン"), ExInt(2)}});
  // "b" is listed twice under "a" and defined nowhere. A single undefined name would be accepted,
  // as "loose" is above, so the repetition is what fails.
  const std::vector<uint8_t> twice = omrtest::WriteExBinary(
      {{Sys("アクティビティ"),
        ExTree(ExBranch(Sys("アクティビティ"),
                        {ExBranch("a", {ExLeaf(Sys("子パーツリスト"),
                                               ExArray({ExString("b"), ExString("b")}))})}))}});
  for (const auto* bytes : {&noActivity, &twice}) {
    omrtest::PartsWorld world;
    CActivityData activity;
    EXPECT_FALSE(activity.LoadFromImage(bytes->data(), bytes->size(), world.m_list));
    EXPECT_FALSE(activity.LoadFromImage(bytes->data(), bytes->size(), nullptr));
  }
}

}  // namespace
