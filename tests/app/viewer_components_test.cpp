// The parts and sound viewers as components: every start and reset puts a fresh viewer in its
// slot, and teardown empties the slot.
#include <gtest/gtest.h>

#include <string>

#include "app/components.h"
#include "app/tool_slots.h"
#include "platform/codepage.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/soundviewer/dpsound_plugin.h"

namespace {

// Looks up a component's startup step by name, runs its create twice and its destroy once, and
// after each call reads the tool slot to see what the step left there. Both tests go through this
// helper and differ only in viewer type, slot and menu text.
template <typename Viewer>
void ExpectFreshViewerAtEachStep(const char* name, halm0::DebugTool tool, const char* menuName) {
  const ComponentDescriptor* step = nullptr;
  for (const ComponentDescriptor& descriptor : halm0::StandardComponents())
    if (std::string(descriptor.name) == name) step = &descriptor;
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(step->create(ComponentContext{}));
  // The cast gives null for an empty slot and for a viewer of another type, so the assertion below
  // covers both.
  auto* first = dynamic_cast<Viewer*>(toolslots::GetTool(tool));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->MenuName(), platform::Sys(menuName));
  EXPECT_TRUE(first->Init());
  // No destroy comes between the two creates, so the step has to cope with a slot that is already
  // filled.
  ASSERT_TRUE(step->create(ComponentContext{}));
  auto* second = dynamic_cast<Viewer*>(toolslots::GetTool(tool));
  ASSERT_NE(second, nullptr);
  step->destroy();
  EXPECT_EQ(toolslots::GetTool(tool), nullptr);
}

TEST(SoundViewerComponentTest, EachStepMakesAFreshViewerAndTeardownClearsTheSlot) {
  ExpectFreshViewerAtEachStep<dpsound::CDPSoundSystem>("DPSound", halm0::DebugTool::kSound,
                                                       "ｻｳﾝﾄﾞ(&S)");
}

TEST(PartsViewerComponentTest, EachStepMakesAFreshViewerAndTeardownClearsTheSlot) {
  ExpectFreshViewerAtEachStep<dpparts::DPParts>("DPParts", halm0::DebugTool::kParts, "ﾊﾟｰﾂ(&P)");
}

}  // namespace
