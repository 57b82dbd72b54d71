// The small main-system services: timer, screen-saver blocker, web opener rules, presentation
// options, finalizers.
#include "app/small_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_services.h"
#include "platform/codepage.h"
#include "support/fake_clock.h"
#include "support/message_capture.h"

namespace {

TEST(SmallServicesTest, TimerCountsFromItsBaseAndWraps) {
  omrtest::FakeClock clock(5000);
  halm0::LTimer timer;
  // A new timer has a base of 0 and therefore shows the clock's own 5000 until ResetBase.
  EXPECT_EQ(timer.GetTime(), 5000u);
  timer.ResetBase();
  EXPECT_EQ(timer.GetTime(), 0u);
  clock.Advance(1234);
  EXPECT_EQ(timer.GetTime(), 1234u);
  // Across the 32-bit wrap of the clock the difference stays right.
  clock.Set(0xFFFFFF00ull);
  timer.ResetBase();
  clock.Advance(0x200);
  // The clock is now at 0x100000100, whose low 32 bits are 0x100. Unsigned subtraction gives 0x100
  // - 0xFFFFFF00 = 0x200, the time that really passed.
  EXPECT_EQ(timer.GetTime(), 0x200u);
}

TEST(SmallServicesTest, ScreensaverBlockerHoldsThirtySeconds) {
  omrtest::FakeClock clock(1000);
  halm0::CDisableScreensaver blocker;
  EXPECT_FALSE(blocker.IsDisabled());
  blocker.SetDisabled(true);
  // The hold ends at exactly 30000 ms: 29999 is still inside, and the next millisecond is out.
  clock.Advance(29999);
  EXPECT_TRUE(blocker.IsDisabled());
  clock.Advance(1);
  EXPECT_FALSE(blocker.IsDisabled());
  blocker.SetDisabled(true);  // switching on again restarts the hold
  EXPECT_TRUE(blocker.IsDisabled());
  blocker.SetDisabled(false);
  EXPECT_FALSE(blocker.IsDisabled());
}

TEST(SmallServicesTest, WebAddressKinds) {
  struct Case {
    const char* text;
    bool internet;
  } cases[] = {{"http://example.com", true}, {"HTTPS://EXAMPLE.COM", true},
               {"https://", true},           {"http:/", false},
               {"index.html", false},        {"", false}};
  for (const auto& c : cases) {
    const char* caption = nullptr;
    const char* message = nullptr;
    halm0::LOpenWeb::DescribeAddress(c.text, &caption, &message);
    // The texts come back in the runtime's encoding and are converted for comparison with the
    // UTF-8 literals.
    EXPECT_EQ(platform::ToUtf8(caption),
              c.internet ? "インターネット接続確認" : "webブラウザ起動確認")
        << c.text;
    EXPECT_EQ(platform::ToUtf8(message), c.internet ? "インターネットに接続します。よろしいですか？"
                                                    : "webブラウザを開きます。よろしいですか？")
        << c.text;
  }
}

TEST(SmallServicesTest, OnlyHtmlFilesAreOpened) {
  // The ending is compared without regard to case and needs its dot, so the bare name "htm" is
  // refused.
  struct Case {
    const char* path;
    bool opened;
  } cases[] = {{"Manual\\index.html", true}, {"a.HTM", true}, {"x.Html", true},
               {"readme.txt", false},        {"htm", false},  {"", false}};
  for (const auto& c : cases) EXPECT_EQ(halm0::LOpenWeb::IsHTMLPath(c.path), c.opened) << c.path;
}

TEST(SmallServicesTest, OpenURLConfirmsThenReportsTheLaunchHeadless) {
  omrtest::MessageCapture boxes;
  halm0::LOpenWeb web;
  int left = 0;
  web.SetLeaveFullScreen([&] { ++left; });
  // In a headless run the launch shows up as a line on stderr. GoogleTest allows one such capture
  // at a time, so each is fetched before the next begins.
  testing::internal::CaptureStderr();
  web.OpenURL("https://example.com/a");
  std::string err = testing::internal::GetCapturedStderr();
  // Leaving full screen happened once for the confirmed address.
  EXPECT_EQ(left, 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "インターネット接続確認");
  EXPECT_NE(err.find("Open: https://example.com/a\n"), std::string::npos);

  // Cancel launches nothing.
  boxes.QueueAnswers({platform::IDCANCEL});
  testing::internal::CaptureStderr();
  web.OpenURL("https://example.com/b");
  err = testing::internal::GetCapturedStderr();
  // The box was answered with cancel, so the line that reports a launch must be absent.
  EXPECT_EQ(err.find("Open:"), std::string::npos);
}

TEST(SmallServicesTest, DXOptionRebuildsOnlyOnChange) {
  halm0::CDXOption option;
  int rebuilds = 0;
  bool answer = true;
  // The callback counts its calls and returns a result the test can switch, so both the number of
  // rebuilds and a failing one can be tried.
  option.SetRebuild([&] {
    ++rebuilds;
    return answer;
  });
  // Starts at -1 so that the 0 below is known to have been written by Get.
  int32_t value = -1;
  EXPECT_TRUE(option.Get(1, &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(option.Set(1, 0));  // unchanged
  EXPECT_EQ(rebuilds, 0);
  EXPECT_TRUE(option.Set(1, 1));
  EXPECT_EQ(rebuilds, 1);
  answer = false;
  EXPECT_FALSE(option.Set(0, 5));
  EXPECT_FALSE(option.Set(2, 1));
  // The pointer is usable here, so the option number 2 is what gets refused. The next call has no
  // pointer to write to and fails as well.
  EXPECT_FALSE(option.Get(2, &value));
  EXPECT_FALSE(option.Get(0, nullptr));
}

// Writes its number to a shared log when released, which makes both the order and a double release
// visible. It lives on the stack and so does not delete itself.
class CountingFinalizer : public IInterface {
 public:
  CountingFinalizer(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
  int AddRef() override { return 1; }
  int Release() override {
    m_log.push_back(m_id);
    return 0;
  }

 private:
  std::vector<int>& m_log;
  int m_id;
};

TEST(SmallServicesTest, FinalizersAreReleasedOnceInRegistrationOrder) {
  std::vector<int> log;
  CountingFinalizer a(log, 1), b(log, 2), c(log, 3);
  // Declared after the log and the finalizers, so it is destroyed while they still exist.
  halm0::CSetCallback callbacks;
  callbacks.AddFinalizer(&a);
  callbacks.AddFinalizer(&b);
  callbacks.AddFinalizer(&c);
  callbacks.ReleaseAll();
  // The first call emptied the list, so this one must add nothing to the log.
  callbacks.ReleaseAll();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(callbacks.GetCount(), 0u);
}

TEST(SmallServicesTest, ValueHoldersStartWithTheirDefaults) {
  halm0::CGameVersion version;
  EXPECT_EQ(version.GetVersion(), 100);
  version.SetVersion(123);
  EXPECT_EQ(version.GetVersion(), 123);
  halm0::CIDEWnd ide;
  EXPECT_EQ(ide.GetWindow(), 0u);
  tuvo::CHideMouseCursorByGameProxy hide;
  hide.SetHidden(true);  // no cursor object: nothing happens
  EXPECT_FALSE(hide.IsHidden());
}

TEST(SmallServicesTest, MainEXStringFallsBackWithoutTheFile) {
  // The test supplies no file to look the key up in, so the caller's own default comes back.
  EXPECT_EQ(halm0::GetMainEXString("Key", "fallback"), "fallback");
}

}  // namespace
