// The PartsEngine FLAT functions (487-518) through the library table, on a part's state slot,
// with FLAT files from a development folder.
#include <gtest/gtest.h>

#include <string>

#include "flat_play_world.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "platform/string_wrapper.h"
#include "support/parts/library_calls.h"

namespace {

using namespace omrtest;
using common::CStringWrapper;

// Only the first number is written out; the others count up by one, so the order is the library
// table's order and the last, kExistsFlat, comes to 518. A name added or moved in the middle
// shifts each number after it, and the tests would then call the wrong functions.
enum : int32_t {
  kSetFlat = 487,
  kSetFlatPaused,
  kGetFlatName,
  kPauseFlat,
  kResumeFlat,
  kIsFlatAtEnd,
  kIsFlatPaused,
  kGetFlatCurrentFrame,
  kRestartFlat,
  kSetFlatToEndFrame,
  kSetFlatFrame,
  kGetFlatEndFrame,
  kJumpToFlatLabel,
  kSetFlatSurfaceArea,
  kGetFlatSurfaceArea,
  kGetFlatCGCount,
  kGetFlatCGName,
  kSetFlatCGReplacement,
  kGetFlatCGReplacement,
  kRemoveFlatCGReplacement,
  kClearFlatCGReplacements,
  kGetFlatSoundCount,
  kGetFlatSoundName,
  kSetFlatSoundReplacement,
  kGetFlatSoundReplacement,
  kRemoveFlatSoundReplacement,
  kClearFlatSoundReplacements,
  kSetFlatSpeed,
  kGetFlatSpeed,
  kGetFlatFPS,
  kGetFlatInfoText,
  kExistsFlat,
};

constexpr int32_t kPart = 7;
constexpr int32_t kState = 1;

// The FLAT files are written before the engine is created and its FLAT engine set up. The
// destructor body deletes the engine before the FlatServices base is destroyed, so the services
// outlive the engine that was created over them.
struct LibraryWorld : FlatServices {
  LibraryWorld() {
    // Twenty frames number 0 to 19, which is why the end frame is later expected to be 19. The
    // label on 5 and the stop on 10 are the two frames the playing test lands on.
    WriteFlat("anim", AnimFile(20, {LabelKey(5, "loop"), StopKey(10)}, {2}));
    WriteFlat("other", AnimFile(5));
    partsengine::CreatePartsEngine();
    EXPECT_TRUE(Engine().GetFlatEngine().Init());
  }
  ~LibraryWorld() { partsengine::DeletePartsEngine(); }
  partsengine::CGUIEngine& Engine() { return *partsengine::GetPartsEngine(); }
  void Frame(int32_t ms) { Engine().Frame(ms, false, false); }
  // For functions that answer a number: a call that did not run or wrote no result fails here with
  // the function's number, instead of passing as a plausible 0. Calls without a checked result go
  // to CallParts directly.
  int32_t Int(int32_t function, std::vector<intptr_t> slots) {
    PartsCallResult result = CallParts(function, std::move(slots));
    EXPECT_TRUE(result.ran && result.Written()) << function;
    return result.Int();
  }
  // The wrapper is a local, so the string the slot points to lives until the call has returned.
  bool Load(const std::string& name) {
    CStringWrapper text(name);
    return Int(kSetFlat, {I(kPart), P<IString>(&text), I(kState)}) == 1;
  }
};

TEST(FlatLibrary, LoadsPlaysAndAnswersItsCounters) {
  LibraryWorld world;
  ASSERT_TRUE(world.Load("anim"));
  world.Frame(0);
  // At 30 frames a second, 100 ms is 100 * 30 / 1000 = 3 frames, the count expected next.
  world.Frame(100);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 3);
  EXPECT_EQ(world.Int(kGetFlatEndFrame, {I(kPart), I(kState)}), 19);
  EXPECT_EQ(world.Int(kGetFlatFPS, {I(kPart), I(kState)}), 30);
  EXPECT_EQ(world.Int(kGetFlatCGCount, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(world.Int(kGetFlatSoundCount, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(world.Int(kIsFlatAtEnd, {I(kPart), I(kState)}), 0);
  CStringWrapper name;
  CallParts(kGetFlatName, {I(kPart), P<IString>(&name), I(kState)});
  EXPECT_EQ(name.Text(), "anim");

  // The label's frame; then on to the stop at 10, where the end is not reached.
  CStringWrapper label("loop");
  CallParts(kJumpToFlatLabel, {I(kPart), P<IString>(&label), I(kState)});
  world.Frame(0);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 5);
  // A second is worth 30 frames, which from 5 would run far past the last frame; the stop key
  // holds it at 10.
  world.Frame(1000);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 10);

  // Seeking: lower at once, higher answered before the update.
  EXPECT_EQ(world.Int(kSetFlatFrame, {I(kPart), I(2), I(kState)}), 1);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 2);
  EXPECT_EQ(world.Int(kSetFlatFrame, {I(kPart), I(8), I(kState)}), 1);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 8);
  // An update of no time shows that the frame answered early is also the one the sprite settles
  // on.
  world.Frame(0);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 8);

  EXPECT_EQ(world.Int(kSetFlatToEndFrame, {I(kPart), I(kState)}), 1);
  world.Frame(0);
  EXPECT_EQ(world.Int(kIsFlatAtEnd, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(world.Int(kRestartFlat, {I(kPart), I(kState)}), 1);
  world.Frame(0);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 0);

  // Pausing.
  EXPECT_EQ(world.Int(kPauseFlat, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(world.Int(kIsFlatPaused, {I(kPart), I(kState)}), 1);
  // Unpaused, this would move on by 3 frames, so a counter still at 0 proves the pause.
  world.Frame(100);
  EXPECT_EQ(world.Int(kGetFlatCurrentFrame, {I(kPart), I(kState)}), 0);
  EXPECT_EQ(world.Int(kResumeFlat, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(world.Int(kIsFlatPaused, {I(kPart), I(kState)}), 0);

  // Despite its name, other holds "anim", the file that exists.
  CStringWrapper missing("missing"), other("anim");
  EXPECT_EQ(world.Int(kSetFlatPaused, {I(kPart), P<IString>(&missing), I(kState)}), 0);
  EXPECT_EQ(world.Int(kExistsFlat, {P<IString>(&other)}), 1);
  EXPECT_EQ(world.Int(kExistsFlat, {P<IString>(&missing)}), 0);
}

// A part's FLAT steps and draws once a frame, also in the frames where the part pushes its draw
// state into it: its one picture is placed once a frame.
TEST(FlatLibrary, APartsFlatStepsOnceAFrame) {
  LibraryWorld world;
  ASSERT_TRUE(world.Load("anim"));
  world.Frame(0);
  // Four frames of 33 ms make 132 ms, just under 4 animation frames, so the stop at 10 is never
  // reached. Even passes push a position and odd ones do not.
  for (int32_t frame = 0; frame < 4; ++frame) {
    const bool moved = frame % 2 == 0;
    if (moved) CallParts(80, {I(kPart), F(float(10 * frame)), F(0)});  // SetPosition
    // Set back before each update so that the count covers that one frame; a second step or draw
    // would show as 2.
    world.m_sprites.m_placeWrites = 0;
    world.Frame(33);
    EXPECT_EQ(world.m_sprites.m_placeWrites, 1) << (moved ? "moved, " : "still, ") << frame;
  }
}

TEST(FlatLibrary, DefaultsForNoPartOrNoFlat) {
  LibraryWorld world;
  // Number 0: results 0, the speed 1.0, outputs untouched.
  for (int32_t function :
       {kIsFlatAtEnd, kGetFlatCurrentFrame, kGetFlatEndFrame, kRestartFlat, kSetFlatSurfaceArea}) {
    // Six slots fill the longest of these calls, kSetFlatSurfaceArea; the others take fewer. The
    // first slot is the part number, 0.
    PartsCallResult result = CallParts(function, {I(0), I(1), I(1), I(1), I(1), I(1)});
    EXPECT_TRUE(result.Written()) << function;
    EXPECT_EQ(result.Int(), 0) << function;
  }
  EXPECT_EQ(CallParts(kGetFlatSpeed, {I(0), I(kState)}).Float(), 1.0f);
  EXPECT_EQ(CallParts(kGetFlatSpeed, {I(kPart), I(5)}).Float(), 1.0f);

  // A state that held a CG becomes an empty FLAT sprite: at its end, speed 1.0, end frame -1.
  EXPECT_EQ(world.Int(kIsFlatAtEnd, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(CallParts(kGetFlatSpeed, {I(kPart), I(kState)}).Float(), 1.0f);
  EXPECT_EQ(world.Int(kGetFlatEndFrame, {I(kPart), I(kState)}), -1);
  EXPECT_EQ(world.Int(kSetFlatToEndFrame, {I(kPart), I(kState)}), 0);
  EXPECT_EQ(world.Int(kSetFlatFrame, {I(kPart), I(3), I(kState)}), 0);

  // Names by index: -1 and the count write nothing.
  ASSERT_TRUE(world.Load("anim"));
  // The file has one picture and one sound, so index 1 is the first past the end and 0 the only
  // valid one. Fresh wrappers in each pass keep an earlier write from hiding a missing one.
  for (int32_t index : {-1, 1, 0}) {
    CStringWrapper out("untouched");
    // The output string takes the first slot here, ahead of the part, while kGetFlatName takes it
    // after the part.
    CallParts(kGetFlatCGName, {P<IString>(&out), I(kPart), I(index), I(kState)});
    EXPECT_EQ(out.Text(), index == 0 ? "img.bmp" : "untouched") << index;
    CStringWrapper sound("untouched");
    CallParts(kGetFlatSoundName, {P<IString>(&sound), I(kPart), I(index), I(kState)});
    EXPECT_EQ(sound.Text(), index == 0 ? "se" : "untouched") << index;
  }

  // A negative width changes nothing and answers 1.
  EXPECT_EQ(world.Int(kSetFlatSurfaceArea, {I(kPart), I(1), I(2), I(3), I(4), I(kState)}), 1);
  // The refused call passes 5 for x, so reading back x as 1 and the width as 3 shows that no part
  // of it was applied.
  EXPECT_EQ(world.Int(kSetFlatSurfaceArea, {I(kPart), I(5), I(5), I(-1), I(5), I(kState)}), 1);
  int32_t area[4] = {};
  CallParts(kGetFlatSurfaceArea,
            {I(kPart), P(&area[0]), P(&area[1]), P(&area[2]), P(&area[3]), I(kState)});
  EXPECT_EQ(area[0], 1);
  EXPECT_EQ(area[2], 3);
}

// Replacements and speed are set while "anim" is loaded and read back after "other" has taken its
// place in the same state, so they must outlast the FLAT they were set on.
TEST(FlatLibrary, ReplacementsBelongToTheSprite) {
  LibraryWorld world;
  world.m_sprites.m_cgs = {{"swap", {8, 8}}};
  ASSERT_TRUE(world.Load("anim"));
  CStringWrapper picture("img.bmp"), cg("swap"), sound("se"), bell("bell");
  CallParts(kSetFlatCGReplacement, {I(kPart), P<IString>(&picture), P<IString>(&cg), I(kState)});
  CallParts(kSetFlatSoundReplacement, {I(kPart), P<IString>(&sound), P<IString>(&bell), I(kState)});
  CallParts(kSetFlatSpeed, {I(kPart), F(0.5f), I(kState)});
  ASSERT_TRUE(world.Load("other"));
  CStringWrapper out;
  CallParts(kGetFlatCGReplacement, {P<IString>(&out), I(kPart), P<IString>(&picture), I(kState)});
  EXPECT_EQ(out.Text(), "swap");
  CallParts(kGetFlatSoundReplacement, {P<IString>(&out), I(kPart), P<IString>(&sound), I(kState)});
  EXPECT_EQ(out.Text(), "bell");
  // 0.5 is exact in a float, so plain equality holds.
  EXPECT_EQ(CallParts(kGetFlatSpeed, {I(kPart), I(kState)}).Float(), 0.5f);

  CallParts(kRemoveFlatCGReplacement, {I(kPart), P<IString>(&picture), I(kState)});
  CallParts(kGetFlatCGReplacement, {P<IString>(&out), I(kPart), P<IString>(&picture), I(kState)});
  // The wrapper still held "bell" from the sound query, so an empty text means the call wrote one
  // for a name without a replacement.
  EXPECT_EQ(out.Text(), "");
  CallParts(kClearFlatSoundReplacements, {I(kPart), I(kState)});
  CallParts(kGetFlatSoundReplacement, {P<IString>(&out), I(kPart), P<IString>(&sound), I(kState)});
  EXPECT_EQ(out.Text(), "");
}

}  // namespace
