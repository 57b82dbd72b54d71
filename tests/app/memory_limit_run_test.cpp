// The start-up and run of the sample game in children whose memory runs out at many points of
// the start-up: each child ends by the runtime's own answer, never by a signal such as the abort
// of an allocation failure nobody caught (an out-of-memory path must not need new memory to say
// so, and a failure no step handled is a failed start-up).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/main_system.h"
#include "platform/host/host_services.h"
#include "run_game_util.h"
#include "support/memory_limited_child.h"
#include "support/sample_game.h"
#include "support/temp_home.h"

namespace {

// Address-space limits do not mix with the sanitizer's shadow memory, which alone needs terabytes
// of address space: the test is built only without it.
#if !defined(__SANITIZE_ADDRESS__)

/* The runtime runs in a child of this process on the null host services (the GL driver's own
   behaviour without memory is not this test's), after the child has taken all the heap but a
   spare and may map only a little more. Each child ends with the runtime's status: 0 when the
   game ran to its end, 3 after a start-up that failed and said why on standard error. */
TEST(MemoryLimitRunTest, AStartUpOutOfMemoryAtAnyPointEndsWithTheFailedStartsStatus) {
  omrtest::TempHome home;
  apptest::GameFolder game;
  ASSERT_TRUE(omrtest::WriteSampleGame(game.Path()));
  const std::string errors = (game.Path() / "stderr.txt").string();
  const auto runGame = [&](size_t addressSpare, size_t heapSpare) {
    if (!omrtest::SendStandardErrorTo(errors.c_str()) || chdir(game.Path().c_str()) != 0)
      return 125;
    std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
    if (addressSpare || heapSpare) omrtest::TakeHeapLeaving(addressSpare, heapSpare);
    return halm0::RunRuntime(nullptr, "", "", *host);
  };
  const auto said = [&] {
    std::ifstream in(errors, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // With memory enough, the game runs to its end.
  ASSERT_EQ(omrtest::RunWithLittleMemory(size_t(1) << 40, [&] { return runGame(0, 0); }), "exit 0")
      << said();
  int ended[2] = {0, 0};  // children that ran the game, and that failed their start-up
  for (size_t addressSpare = 64 << 10; addressSpare <= size_t(64) << 20; addressSpare *= 2) {
    for (const size_t heapSpare :
         {size_t(0), size_t(16) << 10, size_t(256) << 10, size_t(1) << 20, size_t(4) << 20}) {
      SCOPED_TRACE("address spare " + std::to_string(addressSpare) + ", heap spare " +
                   std::to_string(heapSpare));
      const std::string end = omrtest::RunWithLittleMemory(
          addressSpare, [&] { return runGame(addressSpare, heapSpare); });
      if (end == "exit 0") {
        ++ended[0];
      } else {
        ++ended[1];
        EXPECT_EQ(end, "exit 3") << said();
        EXPECT_NE(said(), "") << "a failed start says why";
      }
    }
  }
  std::printf("children that ran the game: %d; that failed their start-up: %d\n", ended[0],
              ended[1]);
  EXPECT_GT(ended[1], 0) << "no limit was tight enough to fail the start-up";
}

#endif

}  // namespace
