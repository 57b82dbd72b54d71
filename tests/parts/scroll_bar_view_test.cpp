// The scroll bar: clamping of position and rate, the bar length, the look's names and
// orientation, arrows, track jumps and drags, the scroll event, and the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "parts/gui/button_view.h"
#include "parts/gui/scrollbar_view.h"
#include "platform/codepage.h"
#include "support/forwarding_surfaces.h"
#include "support/parts/control_world.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUIButtonView;
using partsengine::CGUIComponent;
using partsengine::CGUIScrollbarModel;
using partsengine::CGUIScrollbarView;
using platform::Sys;
using Part = CGUIScrollbarView::Internal;

struct BarWorld : omrtest::GUIViewWorld {
  CGUIScrollbarView* Bar(int32_t number) {
    return dynamic_cast<CGUIScrollbarView*>(Get(number)->GetVScrollbarView());
  }
  CGUIScrollbarView* HBar(int32_t number) {
    return dynamic_cast<CGUIScrollbarView*>(Get(number)->GetHScrollbarView());
  }
  static CGUIButtonView* Button(CGUIScrollbarView* bar, Part part) {
    return dynamic_cast<CGUIButtonView*>(bar->GetInternal(part)->GetView());
  }
  static int32_t ScrollEvents(const omrtest::RecordingObserver& owner) {
    return int32_t(std::count_if(owner.m_lines.begin(), owner.m_lines.end(),
                                 [](auto& line) { return line.rfind("scroll", 0) == 0; }));
  }
  omrtest::ScriptedPartsInput m_input;
};

// Records the sizes of the colour-only surfaces the faces of the plain looks are drawn on.
class CountingSurfaces : public omrtest::ForwardingSurfaces {
 public:
  using ForwardingSurfaces::ForwardingSurfaces;
  ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bits) override {
    m_pixelSurfaces.push_back({width, height});
    return ForwardingSurfaces::CreatePixelSurface(width, height, bits);
  }
  std::vector<std::pair<int32_t, int32_t>> m_pixelSurfaces;
};

TEST(ScrollBar, DefaultsAndFirstScrollEvent) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetViewType(), 2);
  EXPECT_EQ(bar->GetModel().GetTrack(), 208);
  EXPECT_EQ(bar->GetBarLength(), 16);  // trunc(208 / 100) = 2, raised to the minimum
  EXPECT_EQ(bar->GetScrollValue(), 0);
  EXPECT_EQ(bar->GetWidth(1), 24);
  EXPECT_EQ(bar->GetHeight(3), 256);
  EXPECT_TRUE(BarWorld::Button(bar, Part::kFirstButton)->GetModel().m_enabled);

  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(BarWorld::ScrollEvents(owner), 0);
  // Internal parts: background at the track, buttons at both ends, the bar at the top.
  EXPECT_EQ(bar->GetInternal(Part::kBackground)->GetModel().m_y, 24.0f);
  EXPECT_EQ(bar->GetInternal(Part::kSecondButton)->GetModel().m_y, 232.0f);
  EXPECT_EQ(bar->GetInternal(Part::kBar)->GetModel().m_y, 24.0f);
  bar->GetModel().SetScrollPosition(99);
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(owner.m_lines.back(), "scroll 1 99 99");
  EXPECT_EQ(BarWorld::ScrollEvents(owner), 1);
  EXPECT_EQ(bar->GetInternal(Part::kBar)->GetModel().m_y, 24.0f + 192.0f);
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ScrollBar, PositionAndRateClamp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    bool byRate;
    int32_t position;
    float rate;
    int32_t wantPosition;
    float wantRate;
  } cases[] = {
      {false, 150, 0, 90, 1.0f}, {false, -5, 0, 0, 0.0f},   {false, 45, 0, 45, 0.5f},
      {true, 0, 0.5f, 45, 0.5f}, {true, 0, 2.0f, 90, 1.0f}, {true, 0, nan, 90, 1.0f},
      {true, 0, -1.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    CGUIScrollbarModel model;
    model.SetTotal(100);
    model.SetShown(10);
    if (c.byRate)
      model.SetScrollRate(c.rate);
    else
      model.SetScrollPosition(c.position);
    EXPECT_EQ(model.m_position, c.wantPosition) << c.position << " " << c.rate;
    EXPECT_EQ(model.m_rate, c.wantRate) << c.position << " " << c.rate;
  }
  // Shown above total: nothing to scroll.
  CGUIScrollbarModel model;
  model.SetScrollPosition(50);
  model.SetTotal(5);
  model.SetShown(10);
  EXPECT_EQ(model.m_position, 0);
  EXPECT_EQ(model.m_rate, 1.0f);
}

TEST(ScrollBar, NothingToScrollHidesBarAndDisablesArrows) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  bar->GetModel().SetTotal(5);
  bar->GetModel().SetShown(10);
  world.Frame(1);
  EXPECT_EQ(bar->GetBarLength(), 0);
  EXPECT_FALSE(bar->GetInternal(Part::kBar)->GetModel().m_show);
  EXPECT_TRUE(bar->GetInternal(Part::kBackground)->GetModel().m_show);
  EXPECT_FALSE(BarWorld::Button(bar, Part::kFirstButton)->GetModel().m_enabled);
  EXPECT_FALSE(BarWorld::Button(bar, Part::kSecondButton)->GetModel().m_enabled);
}

TEST(ScrollBar, BarLengthCases) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  CGUIScrollbarModel& model = bar->GetModel();
  model.SetShown(50);
  EXPECT_EQ(bar->GetBarLength(), 104);  // half the track
  // A total of 0 with a negative shown amount has no proportion: the minimum length.
  model.SetTotal(0);
  model.SetShown(-5);
  EXPECT_EQ(model.GetMaxPosition(), 5);
  EXPECT_EQ(bar->GetBarLength(), 16);
  // Too short for both buttons and the bar: the length grows to fit them.
  model.SetTotal(100);
  model.SetShown(1);
  model.SetLength(40);
  EXPECT_EQ(model.m_length, 64);
  // A bar image gives its own extent along the axis.
  world.AddCG(Sys("B／バー／通常"), 24, 30);
  model.SetCGName(Sys("B"));
  EXPECT_EQ(bar->GetBarLength(), 30);
}

TEST(ScrollBar, NamesFollowTheOrientation) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  bar->GetModel().SetCGName(Sys("N"));
  const auto& cg = bar->GetModel().m_cgPieces;
  EXPECT_EQ(cg[CGUIScrollbarModel::kFirstButton], Sys("N／上按钮"));
  EXPECT_EQ(cg[CGUIScrollbarModel::kSecondButton], Sys("N／下按钮"));
  EXPECT_EQ(cg[CGUIScrollbarModel::kBar], Sys("N／バー"));
  EXPECT_EQ(cg[CGUIScrollbarModel::kBackground], Sys("N／背景"));
  EXPECT_EQ(BarWorld::Button(bar, Part::kFirstButton)->GetModel().m_cgName, Sys("N／上按钮"));
  // The bar's states look for their own images.
  world.AddCG(Sys("N／バー／オン"), 24, 20);
  bar->GetModel().SetShown(2);  // any change rebuilds
  EXPECT_EQ(bar->GetInternalView(Part::kBar)->GetLLParts().GetSpriteType(2),
            partsengine::CLLParts::kCGSprite);
  EXPECT_EQ(bar->GetInternalView(Part::kBar)->GetLLParts().GetSpriteType(1),
            partsengine::CLLParts::kConstructionSprite);

  CGUIScrollbarView* across = world.HBar(2);
  ASSERT_NE(across, nullptr);
  EXPECT_EQ(across->GetViewType(), 3);
  EXPECT_EQ(world.Get(2)->GetTypedView(3), across);  // kept, not made again
  across->GetModel().SetFlatName(Sys("F"));
  EXPECT_EQ(across->GetModel().m_flatPieces[CGUIScrollbarModel::kFirstButton], Sys("F／左按钮"));
  EXPECT_EQ(across->GetModel().m_flatPieces[CGUIScrollbarModel::kSecondButton], Sys("F／右按钮"));
  EXPECT_EQ(across->GetWidth(1), 256);
  EXPECT_EQ(across->GetHeight(1), 24);
  const auto arrow = world.Steps(BarWorld::Button(across, Part::kFirstButton), 0, 1);
  ASSERT_FALSE(arrow.empty());
  EXPECT_EQ(arrow[0].m_destWidth, 24);
  EXPECT_EQ(arrow[0].m_destHeight, 24);
  const auto track = world.Steps(across, Part::kBackground, 1);
  ASSERT_FALSE(track.empty());
  EXPECT_EQ(track[0].m_destWidth, 208);
  EXPECT_EQ(track[0].m_destHeight, 24);
  // Left and up arrows are drawn differently.
  EXPECT_NE(arrow, world.Steps(BarWorld::Button(bar, Part::kFirstButton), 0, 1));
}

TEST(ScrollBar, ArrowRepeatsAndHiddenOwner) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  bar->GetModel().SetClickStep(3);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  world.Frame(1);
  CGUIComponent* second = bar->GetInternal(Part::kSecondButton);
  second->OnKeyRepeat(nullptr, 1);  // with the press
  EXPECT_EQ(bar->GetScrollValue(), 3);
  second->OnKeyRepeat(nullptr, 1);
  EXPECT_EQ(bar->GetScrollValue(), 6);
  second->OnKeyRepeat(nullptr, 2);  // other keys move nothing
  EXPECT_EQ(bar->GetScrollValue(), 6);
  EXPECT_NE(std::find(owner.m_lines.begin(), owner.m_lines.end(), "keyrepeat 1 1"),
            owner.m_lines.end());
  // Hidden: no event until shown again, then one with the latest values.
  world.Get(1)->GetModel().m_show = false;
  world.Frame(1);
  EXPECT_EQ(BarWorld::ScrollEvents(owner), 0);
  bar->GetInternal(Part::kFirstButton)->OnKeyRepeat(nullptr, 1);
  world.Frame(1);
  EXPECT_EQ(BarWorld::ScrollEvents(owner), 0);
  world.Get(1)->GetModel().m_show = true;
  world.Frame(1);
  EXPECT_EQ(owner.m_lines.back(), "scroll 1 3 99");
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ScrollBar, TrackJumpAndDrag) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  world.Frame(1);
  CGUIComponent* track = bar->GetInternal(Part::kBackground);
  // The bar's centre goes under the cursor: track from y 24, bar 16, travel 192.
  world.m_input.MoveTo(5, 24 + 8 + 96);
  track->OnKeyDown(nullptr, 1);
  EXPECT_FLOAT_EQ(bar->GetAlphaRatio(), 0.5f);
  EXPECT_TRUE(bar->GetInternal(Part::kBar)->GetModel().m_stateLock);
  world.Frame(1);
  const auto& barModel = bar->GetInternal(Part::kBar)->GetModel();
  EXPECT_EQ(barModel.m_y + 8.0f, 128.0f);
  // Dragging on: 10 pixels change the rate by 10 / 192.
  world.m_input.MoveTo(5, 138);
  track->OnKeyHeld(nullptr, 1);
  EXPECT_FLOAT_EQ(bar->GetAlphaRatio(), 0.5f + 10.0f / 192.0f);
  track->OnKeyUp(nullptr, 1);
  EXPECT_FALSE(barModel.m_stateLock);
  // A drag from the bar itself starts at the current rate.
  CGUIComponent* knob = bar->GetInternal(Part::kBar);
  const float before = bar->GetAlphaRatio();
  world.m_input.MoveTo(5, 150);
  knob->OnKeyDown(nullptr, 1);
  EXPECT_EQ(bar->GetAlphaRatio(), before);
  world.m_input.MoveTo(5, 1000);
  knob->OnKeyHeld(nullptr, 1);
  EXPECT_EQ(bar->GetAlphaRatio(), 1.0f);
  EXPECT_EQ(bar->GetScrollValue(), 99);
}

TEST(ScrollBar, ImageDumpAndLoaders) {
  BarWorld world;
  CGUIScrollbarView* bar = world.Bar(1);
  bar->GetModel().SetCGName(Sys("C"));
  bar->GetModel().SetFlatName(Sys("F"));
  fileimage::CFileImageMaker out;
  bar->WriteBinary(out);
  std::vector<uint8_t> image = out.GetImage();
  EXPECT_EQ(image.size(), 7 * 4 + 4 + 4 + 2 + 2u);
  std::string text;
  bar->WriteText("", text, nullptr);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_NE(text.find(Sys("スクロールレート = 0.000000")), std::string::npos);
  EXPECT_NE(text.find(Sys("フラット名 = \"F\"")), std::string::npos);

  // Version 1 has no FLAT name: the one the bar has stays.
  CGUIScrollbarView* other = world.Bar(2);
  other->GetModel().SetFlatName(Sys("Old"));
  {
    fileimage::CFileImageAnalyser in(image.data(), image.size() - 2);
    EXPECT_TRUE(other->ReadBinary(1, in, false));
  }
  EXPECT_EQ(other->GetModel().m_cgName, Sys("C"));
  EXPECT_EQ(other->GetModel().m_flatName, Sys("Old"));
  // A short image fails at the missing field, and the look is still rebuilt afterwards.
  {
    fileimage::CFileImageAnalyser in(image.data(), 10);
    EXPECT_FALSE(other->ReadBinary(2, in, false));
  }
  other->GetModel().SetShown(50);
  EXPECT_EQ(other->GetBarLength(), 104);
}

// Making or turning a bar gives its arrows a new size, names, enabled state and looks at once:
// each of the 3 faces of the 2 arrows is drawn once, not once for each of those changes.
TEST(ScrollBar, ArrowFacesAreDrawnOncePerChange) {
  BarWorld world;
  auto* counting = new CountingSurfaces(world.m_engine.m_factory);
  world.m_engine.m_factory = counting;
  world.m_host.m_surfaceFactory = counting;
  CGUIScrollbarView* bar = nullptr;
  for (const char* change : {"made", "turned"}) {
    counting->m_pixelSurfaces.clear();
    if (bar)
      bar->SetHorizontal();
    else
      bar = world.Bar(1);
    ASSERT_NE(bar, nullptr);
    const auto& arrow = BarWorld::Button(bar, Part::kFirstButton)->GetModel();
    const std::pair<int32_t, int32_t> face{arrow.m_width, arrow.m_height};
    EXPECT_EQ(std::count(counting->m_pixelSurfaces.begin(), counting->m_pixelSurfaces.end(), face),
              6)
        << change;
  }
  bar->GetModel().SetCGName(Sys("N"));
  bar->GetModel().SetTotal(5);
  // The same looks as a bar set up that way from the start.
  CGUIScrollbarView* fresh = world.HBar(2);
  ASSERT_NE(fresh, nullptr);
  fresh->GetModel().SetCGName(Sys("N"));
  fresh->GetModel().SetTotal(5);
  for (Part part : {Part::kFirstButton, Part::kSecondButton})
    for (int32_t state = 1; state <= 3; ++state)
      EXPECT_EQ(world.Steps(BarWorld::Button(fresh, part), 0, state),
                world.Steps(BarWorld::Button(bar, part), 0, state))
          << int(part) << " " << state;
  EXPECT_EQ(world.Steps(fresh, Part::kBackground, 1), world.Steps(bar, Part::kBackground, 1));
}

}  // namespace
