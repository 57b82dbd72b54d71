// Component sets (group hover and event routing), alpha-clipper counts and their record, the
// clipboard adapter and the colour record.
#include "parts/core/component_set.h"

#include <gtest/gtest.h>

#include "parts/core/alpha_clipper_manager.h"
#include "parts/core/clipboard_wrapper.h"
#include "parts/core/color_rgba.h"
#include "parts/core/gui_component.h"
#include "platform/host/clipboard.h"
#include "support/parts/fake_parts.h"
#include "support/parts/recording_observer.h"

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using partsengine::CAlphaClipperManager;
using partsengine::CComponentSet;
using partsengine::CGUIComponent;

// Drives a component set, then the alpha-clipper counts, the clipboard adapter and the colour
// record, through small in-memory worlds. SetWorld puts a set on part 40 with a fixed cursor, an
// observer and two internal parts. The hover tests call the parts' cursor handlers directly, as
// input would, and then Frame() runs one UpdateHover and returns the lines it recorded. Hover
// therefore shows up per frame, merged over both parts, while button and key events are recorded
// without a frame.
struct SetWorld : omrtest::PartsWorld {
  // The base world is built first, so the factory, the list and part 40 exist when the set takes
  // them.
  SetWorld() : m_set(&m_factory, m_list, Get(40)) {
    // The position differs from the 0, 0 the tests hand to the handlers, so "3 4" in a line proves
    // that hover coordinates come from this query.
    m_set.SetCursorQuery([](int32_t& x, int32_t& y) {
      x = 3, y = 4;
      return true;
    });
    m_set.AddObserver(&m_seen);
    m_a = m_set.CreateComponent();
    m_b = m_set.CreateComponent();
  }
  std::vector<std::string> Frame() {
    // Cleared before the update, so the result holds the lines of this one frame.
    m_seen.m_lines.clear();
    m_set.UpdateHover();
    return m_seen.m_lines;
  }

  CComponentSet m_set;
  omrtest::RecordingObserver m_seen;
  CGUIComponent* m_a = nullptr;
  CGUIComponent* m_b = nullptr;
};

TEST(ComponentSet, InternalPartsBelongToTheOwner) {
  SetWorld w;
  EXPECT_EQ(w.m_a->GetNumber(), 1);
  EXPECT_EQ(w.m_a->GetOwnerNumber(), 40);
  // The set's parts are numbered apart from the list: number 1 is taken here and still free there.
  EXPECT_FALSE(w.m_list->Exists(1));
  w.m_set.RemoveComponent(nullptr);
  w.m_set.RemoveComponent(w.Get(2));  // not the set's
  int count = 0;
  w.m_set.ForEach([&](CGUIComponent&) { ++count; });
  EXPECT_EQ(count, 2);
  w.m_set.RemoveComponent(w.m_a);
  count = 0;
  w.m_set.ForEach([&](CGUIComponent&) { ++count; });
  EXPECT_EQ(count, 1);
}

TEST(ComponentSet, HoverMovesAcrossTheGroupWithoutLeaving) {
  SetWorld w;
  using Lines = std::vector<std::string>;
  EXPECT_EQ(w.Frame(), Lines{});
  w.m_a->OnCursorEnter(nullptr, 0, 0);
  w.m_a->OnCursorOver(nullptr, 0, 0, 30);
  EXPECT_EQ(w.Frame(), (Lines{"enter 0 3 4", "over 0 3 4 30"}));
  // The last argument is the part's hover time so far, not an increment: after 30, passing 50
  // reports 50 and not 80.
  w.m_a->OnCursorOver(nullptr, 0, 0, 50);
  EXPECT_EQ(w.Frame(), (Lines{"over 0 3 4 50"}));
  // Straight from a onto b: no leave, no second enter, and the time goes on from 50.
  w.m_a->OnCursorLeave(nullptr, 0, 0);
  w.m_b->OnCursorEnter(nullptr, 0, 0);
  w.m_b->OnCursorOver(nullptr, 0, 0, 0);
  EXPECT_EQ(w.Frame(), (Lines{"over 0 3 4 50"}));
  // The group adds b's own time to what a had gathered: 50 + 20 = 70.
  w.m_b->OnCursorOver(nullptr, 0, 0, 20);
  EXPECT_EQ(w.Frame(), (Lines{"over 0 3 4 70"}));
  w.m_b->OnCursorLeave(nullptr, 0, 0);
  EXPECT_EQ(w.Frame(), (Lines{"leave 0 3 4"}));
  EXPECT_EQ(w.m_set.GetGroupHover(), -1);
  // A stranger's hover changes nothing.
  omrtest::FakeComponent stranger(9, 0);
  w.m_set.OnCursorOver(&stranger, 0, 0, 10);
  EXPECT_EQ(w.Frame(), Lines{});
}

// The group is left once the last hovered part goes, whether the cursor left it or it was removed.
TEST(ComponentSet, RemovingTheHoveredPartLeavesTheGroup) {
  SetWorld w;
  using Lines = std::vector<std::string>;
  // No OnCursorEnter came first; an over alone is enough for the group to report its enter.
  w.m_a->OnCursorOver(nullptr, 0, 0, 30);
  w.m_b->OnCursorOver(nullptr, 0, 0, 10);
  EXPECT_EQ(w.Frame(), (Lines{"enter 0 3 4", "over 0 3 4 40"}));
  // While a is still hovered the group stays entered, but b's 10 goes with it: 40 falls back to
  // 30.
  w.m_set.RemoveComponent(w.m_b);
  EXPECT_EQ(w.Frame(), (Lines{"over 0 3 4 30"}));
  EXPECT_TRUE(w.m_set.IsAnyHovered());
  // IsAnyHovered changes at once, whereas the leave line waits for the next frame and comes a
  // single time.
  w.m_set.RemoveComponent(w.m_a);
  EXPECT_FALSE(w.m_set.IsAnyHovered());
  EXPECT_EQ(w.Frame(), (Lines{"leave 0 3 4"}));
  EXPECT_EQ(w.Frame(), Lines{});
}

TEST(ComponentSet, OtherEventsArePassedOn) {
  SetWorld w;
  // Coordinates pass through as given here, without the cursor query, and a and b are both
  // recorded with the same 0.
  w.m_a->OnButton(nullptr, 5, 6, 1);
  w.m_b->OnKeyDown(nullptr, 13);
  w.m_a->OnActivated(nullptr);  // the set keeps activation to itself
  EXPECT_EQ(w.m_seen.m_lines, (std::vector<std::string>{"button 0 5 6 1", "keydown 0 13"}));
}

TEST(AlphaClippers, CountsStayRegisteredAtZero) {
  omrtest::PartsWorld world;
  CAlphaClipperManager& clippers = world.m_list->GetAlphaClippers();
  world.Get(1)->SetAlphaClipper(7);
  world.Get(2)->SetAlphaClipper(7);
  EXPECT_EQ(clippers.GetCount(7), 2);
  // Moving part 1 takes 7 from 2 to 1 and deleting part 2 takes it to 0; setting clipper 0 then
  // releases 8.
  world.Get(1)->SetAlphaClipper(8);
  world.m_list->Delete(2);
  world.Get(1)->SetAlphaClipper(0);
  EXPECT_EQ(clippers.GetCount(7), 0);
  EXPECT_EQ(clippers.GetCount(8), 0);
  EXPECT_TRUE(clippers.IsRegistered(7));
  world.Get(7);
  EXPECT_TRUE(world.Get(7)->IsAlphaClipperInTree());
  CFileImageMaker out;
  EXPECT_TRUE(clippers.WriteBinary(out));
  // Little-endian words: two entries, then the pairs (7, 0) and (8, 0), so entries with a zero
  // count are written too.
  EXPECT_EQ(out.GetImage(), (std::vector<uint8_t>{2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0,  //
                                                  8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AlphaClippers, RecordReadsBoundedByTheImage) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    bool ok;
    std::vector<int32_t> counts;  // of numbers 1, 2, 3 (-1 unregistered)
  };
  // Words are an entry count followed by number and count pairs. A count with the top bit set
  // reads as no entries and still succeeds. In the last case the pair (1, 6) is kept although the
  // read then fails, because number 2 has no count after it.
  const Case cases[] = {
      {"two entries", {2, 1, 5, 3, 0}, true, {5, -1, 0}},
      {"none", {0}, true, {-1, -1, -1}},
      {"top bit", {int32_t(0x80000001u), 1, 1}, true, {-1, -1, -1}},
      {"repeated number keeps the first", {2, 2, 4, 2, 9}, true, {-1, 4, -1}},
      {"count past the end", {1000000, 1, 6, 2}, false, {6, -1, -1}},
  };
  for (const Case& c : cases) {
    CFileImageMaker image;
    for (int32_t w : c.words) image.WriteInt(w);
    CFileImageAnalyser in(image.GetImage().data(), image.GetImage().size());
    CAlphaClipperManager clippers;
    clippers.Increase(3);  // emptied by the read
    EXPECT_EQ(clippers.ReadBinary(in), c.ok) << c.what;
    for (int32_t n = 1; n <= 3; ++n)
      EXPECT_EQ(clippers.GetCount(n), c.counts[size_t(n - 1)]) << c.what << " " << n;
  }
}

class FakeClipboard : public platform::Clipboard {
 public:
  bool SetText(std::string_view text) override {
    m_text.assign(text);
    return true;
  }
  std::string GetText() override { return m_text; }
  std::string m_text;
};

TEST(ClipboardWrapper, TextGoesThroughTheHostClipboard) {
  FakeClipboard host;
  partsengine::CClipboardWrapper clipboard(&host);
  EXPECT_EQ(clipboard.GetText(), "");
  // The explicit length keeps the zero byte inside the string; the text is cut there, so the host
  // gets two characters out of five.
  clipboard.SetText(std::string("ab\0cd", 5));
  EXPECT_EQ(host.m_text, "ab");
  EXPECT_EQ(clipboard.GetText(), "ab");
}

TEST(ColorRGBA, SetClampsAndMakesOpaque) {
  partsengine::CColorRGBA colour;
  colour.Set(-3, 128, 999);
  EXPECT_EQ(colour.m_r, 0);
  EXPECT_EQ(colour.m_g, 128);
  EXPECT_EQ(colour.m_b, 255);
  EXPECT_EQ(colour.m_a, 255);
}

}  // namespace
