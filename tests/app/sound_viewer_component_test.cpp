// The sound viewer as a component: every start and reset puts a fresh viewer in its slot, and
// teardown empties the slot.
#include <gtest/gtest.h>

#include <string>

#include "app/components.h"
#include "app/neighbour_components.h"
#include "platform/codepage.h"
#include "tools/soundviewer/dpsound_plugin.h"

namespace {

TEST(SoundViewerComponentTest, EachStepMakesAFreshViewerAndTeardownClearsTheSlot) {
  const ComponentDescriptor* step = nullptr;
  for (const ComponentDescriptor& descriptor : halm0::StandardComponents())
    if (std::string(descriptor.name) == "DPSound") step = &descriptor;
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(step->create(ComponentContext{}));
  auto* first =
      dynamic_cast<dpsound::CDPSoundSystem*>(neighbour::GetTool(halm0::DebugTool::kSound));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->MenuName(), platform::Sys("ｻｳﾝﾄﾞ(&S)"));
  EXPECT_TRUE(first->Init());
  ASSERT_TRUE(step->create(ComponentContext{}));
  auto* second =
      dynamic_cast<dpsound::CDPSoundSystem*>(neighbour::GetTool(halm0::DebugTool::kSound));
  ASSERT_NE(second, nullptr);
  step->destroy();
  EXPECT_EQ(neighbour::GetTool(halm0::DebugTool::kSound), nullptr);
}

}  // namespace
