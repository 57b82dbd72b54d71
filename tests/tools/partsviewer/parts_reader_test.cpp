// The parts viewer's reader on a real parts engine: every query gives its neutral value for
// what it is not about, and no query creates a block or part or turns a view or sprite into
// another kind.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/text_sprite.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace {

using dpparts::CPartsEngineWrapper;
using dpparts::TextStyle;
using partsengine::CGUIComponent;
using partsengine::CGUIPartsView;
using partsengine::CLLParts;
using partsengine::CSprite;

// Each number stands for one part the fixture makes. kFar is far enough from the rest to need a
// block of its own, so the checks cover more than one block.
constexpr int32_t kCG = 1, kText = 2, kButton = 3, kConstruction = 4, kFlat = 5, kLoop = 6,
                  kEmptyCG = 7, kFar = 20001;

// What the queries must leave alone: the blocks, the parts, every view and every state's
// sprite (by kind and identity).
using EngineShape = std::vector<std::tuple<int32_t, const void*, int32_t, int32_t, const void*>>;

// Builds one engine with a part for each kind under test. Shape then records its structure, so a
// test can compare the state before and after its queries.
class PartsReader : public ::testing::Test {
 protected:
  // The surface factory and the CG table are set before any sprite is filled, because the sprites
  // below load their CGs by name.
  PartsReader() {
    m_world.m_host.m_surfaceFactory = m_world.m_sprites.m_factory;
    m_world.m_sprites.m_cgs = {{"bar", {200, 20}}, {"f1", {8, 8}}, {"f2", {8, 8}}};
    Parts(kCG).GetSpriteOfType(CLLParts::kCGSprite, 1);
    static_cast<partsengine::CCGSprite*>(Parts(kCG).GetSprite(1))->LoadCG("bar", 1);
    Parts(kText).GetSpriteAs<partsengine::CTextSprite>(1)->SetText("abc");
    m_world.List().Get(kButton)->GetButtonView();
    // This and the fill below are the two construction steps that the step count and the step at
    // index 1 are checked against.
    Parts(kConstruction).GetSpriteAs<partsengine::CConstructionSprite>(1)->AddCreateSurface(64, 48);
    Parts(kConstruction)
        .GetSpriteAs<partsengine::CConstructionSprite>(1)
        ->AddFill(1, 2, 3, 4, 5, 6, 7);
    Parts(kFlat).GetSpriteAs<partsengine::CFlatSprite>(1);
    // The pattern "f%d" yields f1 and f2, both present in the CG table, and 100 is the display
    // time read back later.
    Parts(kLoop).GetSpriteAs<partsengine::CLoopCGSprite>(1)->SetCG("f%d", 1, 2, 100);
    // Asking for the view is enough to make the part. No sprite is chosen for it, so it has no
    // surface to report.
    Parts(kEmptyCG);
    Parts(kFar);
    m_world.List().Get(kCG)->GetModel().m_x = -3.75f;
    m_world.List().Get(kCG)->GetModel().m_y = 9.5f;
  }

  // Makes the part if the number names none yet, so it serves for setting up plain parts. The
  // button is looked at through List().Find instead, which leaves its view alone.
  CLLParts& Parts(int32_t number) {
    return static_cast<CGUIPartsView*>(m_world.Stack().GetPartsView(number))->GetLLParts();
  }

  // Rows come in three forms: a block with -2 twice, a part with its view type and -1, and a state
  // with its sprite type. The sprite's address is kept too, so replacing a sprite by another of
  // the same kind counts as a change.
  EngineShape Shape() {
    EngineShape shape;
    m_world.List().ForEachBlock([&](partsengine::CPartsList& block) {
      shape.emplace_back(block.GetBase(), nullptr, -2, -2, nullptr);
    });
    std::vector<int32_t> numbers;
    m_world.List().CollectNumbers(numbers);
    // Each number comes from the list itself, so Find's result is used without a null check.
    for (int32_t number : numbers) {
      CGUIComponent* part = m_world.List().Find(number);
      partsengine::CGUIView* view = part->GetView();
      shape.emplace_back(number, view, view->GetViewType(), -1, nullptr);
      // GetLLParts gives null for a part that isn't made of plain parts; such a part adds only its
      // view row.
      if (CLLParts* parts = part->GetLLParts())
        for (int32_t state = 0; state < CLLParts::kStateCount; ++state)
          shape.emplace_back(number, view, state, parts->GetSpriteType(state),
                             static_cast<const void*>(parts->GetSprite(state)));
    }
    return shape;
  }

  omrtest::PartsLibraryWorld m_world;
};

// Every query on every part and on numbers that name none, in states 0 to 4.
void AskEverything(int32_t number, int32_t state) {
  using W = CPartsEngineWrapper;
  // The results are thrown away. What counts here is whether a call changes the engine, which the
  // caller checks with Shape.
  std::vector<int32_t> ints;
  std::vector<std::string> names;
  TextStyle style;
  std::string text;
  partsengine::CConstructionProcess step;
  int32_t x = 0, y = 0;
  W::IsPlainParts(number);
  W::GetOnCursorSoundName(number);
  W::GetClickSoundName(number);
  W::GetFirstSurfaceNumber(number, state);
  W::CollectSurfaceNumbers(number, state, ints);
  W::GetPartsPosition(number, x, y);
  W::GetCGName(number, state);
  W::GetCGTransformType(number, state);
  W::GetLoopCGNames(number, state, names);
  W::GetLoopCGDisplayTime(number, state);
  W::GetTextStyle(number, state, style);
  W::GetDecoratedText(number, state, 0, style, text);
  W::GetHGaugeCGName(number, state);
  W::GetHGaugeNumerator(number, state);
  W::GetHGaugeDenominator(number, state);
  W::GetVGaugeCGName(number, state);
  W::GetVGaugeNumerator(number, state);
  W::GetVGaugeDenominator(number, state);
  W::GetNumeralValue(number, state);
  W::GetNumeralCGType(number, state);
  W::GetNumeralSpacing(number, state);
  W::GetNumeralWidth(number, state);
  W::GetNumeralHeight(number, state);
  W::GetNumeralCGName(number, state);
  W::GetNumeralGlyphWidths(ints, number, state);
  W::GetRectDetectionWidth(number, state);
  W::GetRectDetectionHeight(number, state);
  W::GetConstructionStepCount(number, state);
  W::GetConstructionStep(number, state, 0, step);
  // No part in the fixture has more than two steps, so index 5 asks past the end, while index 0
  // above can hit a real step.
  W::GetConstructionStep(number, state, 5, step);
  W::GetCGDetectionCGName(number, state);
  W::GetCGDetectionWidth(number, state);
  W::GetCGDetectionHeight(number, state);
  W::GetFlatName(number, state);
  W::GetFlatEndFrame(number, state);
  W::GetFlatCurrentFrame(number, state);
  W::IsFlatAtEnd(number, state);
  W::IsFlatStopped(number, state);
}

// Each part is asked about every kind, so most calls meet a sprite or view they are not about, and
// that is where an accessor that creates on demand would do damage.
TEST_F(PartsReader, NoQueryCreatesOrConvertsAnything) {
  const EngineShape before = Shape();
  // The last four numbers name no part: 0 and -5 are not positive, 50001 has no block, and 20002
  // is next to an existing part. The sprites were set up in state 1, so the other states ask about
  // slots the fixture didn't fill.
  for (int32_t number :
       {kCG, kText, kButton, kConstruction, kFlat, kLoop, kEmptyCG, kFar, 0, -5, 50001, 20002})
    for (int32_t state = 0; state <= 4; ++state) AskEverything(number, state);
  EXPECT_EQ(Shape(), before);
  EXPECT_EQ(m_world.List().FindBlock(50001), nullptr);
}

// Checks the values themselves: the right answer for the matching kind, and an empty string, 0 or
// false for others.
TEST_F(PartsReader, KindQueriesAnswerOnlyForTheirKind) {
  using W = CPartsEngineWrapper;
  // A text sprite in state 1 is no CG: nothing read, and it stays a text sprite.
  CSprite* text = Parts(kText).GetSprite(1);
  EXPECT_EQ(W::GetCGName(kText, 1), "");
  // The pointer was taken before the query, so this also catches a text sprite replaced by a new
  // one.
  EXPECT_EQ(Parts(kText).GetSprite(1), text);

  EXPECT_EQ(W::GetCGName(kCG, 1), "bar");
  EXPECT_EQ(W::GetCGTransformType(kCG, 1), 1);
  int32_t x = 0, y = 0;
  W::GetPartsPosition(kCG, x, y);
  // -3.75 becomes -3, so the position is truncated toward zero; rounding down would give -4.
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-3, 9));

  // The button: every kind query neutral, its view kept; its surfaces are its controllers'.
  partsengine::CGUIView* button = m_world.List().Find(kButton)->GetView();
  EXPECT_FALSE(W::IsPlainParts(kButton));
  EXPECT_EQ(W::GetCGName(kButton, 1), "");
  EXPECT_EQ(W::GetConstructionStepCount(kButton, 1), 0);
  TextStyle style;
  EXPECT_FALSE(W::GetTextStyle(kButton, 1, style));
  EXPECT_EQ(m_world.List().Find(kButton)->GetView(), button);
  std::vector<int32_t> surfaces;
  W::CollectSurfaceNumbers(kButton, 1, surfaces);
  // The list must not be empty before front() is called on it, hence the ASSERT.
  ASSERT_FALSE(surfaces.empty());
  EXPECT_EQ(W::GetFirstSurfaceNumber(kButton, 1), surfaces.front());
  // 0 means that the state has no surface.
  EXPECT_EQ(W::GetFirstSurfaceNumber(kEmptyCG, 1), 0);
  EXPECT_NE(W::GetFirstSurfaceNumber(kCG, 1), 0);

  std::string run;
  // The third argument is the index of a text run. "abc" is a single run, so index 0 succeeds and
  // index 1 returns false, which lets a caller count up until the first false.
  EXPECT_TRUE(W::GetDecoratedText(kText, 1, 0, style, run));
  EXPECT_EQ(run, "abc");
  EXPECT_FALSE(W::GetDecoratedText(kText, 1, 1, style, run));

  // A flat sprite with nothing loaded answers -1, while a part that isn't flat answers 0, so the
  // two cases stay distinct.
  EXPECT_EQ(W::GetFlatEndFrame(kFlat, 1), -1);
  EXPECT_EQ(W::GetFlatEndFrame(kCG, 1), 0);
  EXPECT_TRUE(W::IsPlainParts(kFlat));

  // The entry put in beforehand shows that names are appended, so a caller that wants only this
  // part's names must pass an empty vector.
  std::vector<std::string> names{"kept"};
  W::GetLoopCGNames(kLoop, 1, names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "f1", "f2"}));
  EXPECT_EQ(W::GetLoopCGDisplayTime(kLoop, 1), 100);

  EXPECT_EQ(W::GetConstructionStepCount(kConstruction, 1), 2);
  partsengine::CConstructionProcess step;
  // Steps are counted from 0, so index 1 is the fill, added after the surface was created.
  ASSERT_TRUE(W::GetConstructionStep(kConstruction, 1, 1, step));
  EXPECT_EQ(step.m_command, partsengine::CConstructionProcess::kFill);
}

// IsPlainParts reads state 1 whatever state another slot holds.
TEST_F(PartsReader, PlainPartsFollowsStateOne) {
  // Only state 2 gets a text sprite. The part must still count as plain because its state 1 is
  // untouched.
  Parts(kEmptyCG).GetSpriteAs<partsengine::CTextSprite>(2);
  EXPECT_TRUE(CPartsEngineWrapper::IsPlainParts(kEmptyCG));
  EXPECT_FALSE(CPartsEngineWrapper::IsPlainParts(kButton));
  EXPECT_FALSE(CPartsEngineWrapper::IsPlainParts(0));
}

// Refresh takes no engine as argument and reads the one the fixture set up. The changed flag stays
// set until ClearChanged, so a reader can tell a new snapshot from an old one.
TEST_F(PartsReader, SnapshotIsRefilledWholesaleAndFlagsThatUpdate) {
  CPartsEngineWrapper wrapper;
  // 99 names no part in the fixture, so it would remain in the list if Refresh only added numbers.
  wrapper.numbers = {99};
  wrapper.Refresh();
  EXPECT_TRUE(wrapper.changed);
  std::vector<int32_t> expected;
  m_world.List().CollectNumbers(expected);
  EXPECT_EQ(wrapper.numbers, expected);
  wrapper.ClearChanged();
  EXPECT_FALSE(wrapper.changed);
}

}  // namespace
