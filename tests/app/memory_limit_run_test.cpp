// The start-up and run of the sample game in children whose memory runs out at many points of
// the start-up: each child ends by the runtime's own answer, never by a signal such as the abort
// of an allocation failure nobody caught (an out-of-memory path must not need new memory to say
// so, and a failure no step handled is a failed start-up).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "platform/host/host_services.h"
#include "run_game_util.h"
#include "support/memory_limited_child.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"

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

/* A script that doubles a string for good, `s = s + s` (S_ADD) or `s += s` (S_PLUSA2), runs in
   children that may map only a little more than they have, the headroom stepped so that each of
   the instruction's allocations (the copies pushed, the joined text, a page's buffer) is the one
   that fails in some child. Whichever it is, the script stops with the VM's error dialog (a box
   line, headless) and the run ends as after any script error, with status 0 and its settings
   written, never by the abort of an allocation failure nobody caught. */
TEST(MemoryLimitRunTest, AStringThatCannotGrowStopsTheScriptWithTheVMError) {
  struct Case {
    const char* name;
    std::function<void(omrtest::ProgramWriter&)> doubleTheString;
  };
  const auto local = [](omrtest::ProgramWriter& w, const char* access) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
    w.Emit(access);
  };
  const Case cases[] = {
      {"S_ADD",
       [&](omrtest::ProgramWriter& w) {
         local(w, "REF");    // s, assigned to
         local(w, "S_REF");  // a copy of s, joined with
         local(w, "S_REF");  // another copy
         w.Emit("S_ADD");
         w.Emit("S_ASSIGN");
         w.Emit("S_POP");
       }},
      {"S_PLUSA2",
       [&](omrtest::ProgramWriter& w) {
         local(w, "REF");
         local(w, "S_REF");
         w.Emit("S_PLUSA2");
         w.Emit("S_POP");
       }},
  };
  for (const Case& c : cases) {
    omrtest::ProgramWriter w;
    const int main =
        w.AddFunction("main", halm3vm::VMT_INT, {}, {omrtest::Var("s", halm3vm::VMT_STRING)});
    w.SetMain(main);
    w.BeginFunction(main);
    local(w, "REF");
    w.Emit("S_PUSH", {w.AddString("x")});
    w.Emit("S_ASSIGN");
    w.Emit("S_POP");
    w.PlaceLabel("grow");
    c.doubleTheString(w);
    w.Emit("JUMP", {omrtest::Label("grow")});
    omrtest::EndMainWithExit(w, main);
    for (size_t headroom = size_t(24) << 20; headroom <= size_t(96) << 20;
         headroom += size_t(8) << 20) {
      SCOPED_TRACE(std::string(c.name) + ", headroom " + std::to_string(headroom >> 20) + " MB");
      omrtest::TempHome home;
      apptest::GameFolder game;
      ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("GrowingGame", "GrowingGame")));
      ASSERT_TRUE(game.WriteProgram(w));
      const std::string errors = (game.Path() / "stderr.txt").string();
      const std::string end = omrtest::RunWithLittleMemory(headroom, [&] {
        if (!omrtest::SendStandardErrorTo(errors.c_str()) || chdir(game.Path().c_str()) != 0)
          return 125;
        std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
        return halm0::RunRuntime(nullptr, "", "", *host);
      });
      std::ifstream in(errors, std::ios::binary);
      apptest::RunResult run;
      run.errorText.assign(std::istreambuf_iterator<char>(in), {});
      EXPECT_EQ(end, "exit 0") << run.errorText;

      const std::vector<std::string> boxes = run.BoxLines();
      EXPECT_TRUE(boxes.size() == 1 && boxes[0].rfind("MessageBox[vmerror] ", 0) == 0)
          << run.errorText;
      EXPECT_TRUE(apptest::WindowSettingsWritten("GrowingGame")) << run.errorText;
    }
  }
}

#endif

}  // namespace
