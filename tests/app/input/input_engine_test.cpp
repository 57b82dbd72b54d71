// The input engine through its script library: binding, key states, wheel, controllers polled
// once a frame, and the controllers' reading rules (also with a virtual host controller).
#include <gtest/gtest.h>

#include <cmath>

#include "iface/component_registry.h"
#include "iface/library_slots.h"
#include "input/input_services.h"
#include "input/joystick.h"
#include "input/tuvo_input_engine.h"
#include "input/tuvo_input_engine_library.h"
#include "platform/host/host_services.h"
#include "platform/host/joystick.h"
#include "platform/host/window_messages.h"

namespace {

using tuvo::TuvoInputEngineDispatch;

// A controller set that counts its polls.
class CountingJoystick : public IJoystick {
 public:
  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  bool Poll() override {
    ++m_polls;
    return true;
  }
  int32_t GetCount() override { return 1; }
  bool IsButtonDown(int32_t, int32_t button) override { return button == 5; }
  float GetAxis(int32_t, int32_t axis) override { return axis == 0 ? 0.5f : 0.0f; }
  int m_refs = 1;
  int m_polls = 0;
};

// One object plays the main system and two of its services, so a test steers what the engine sees
// by changing the public fields. A GUID not listed gets null, which is how the tests reach the
// engine's answer for a missing service.
class StubMainSystem : public IMainSystem, public IInputDevice, public IWindowActiveState {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidInputDevice) return static_cast<IInputDevice*>(this);
    if (guid == kGuidWindowActiveState) return static_cast<IWindowActiveState*>(this);
    if (guid == kGuidMouseWheel) return static_cast<IMouseWheel*>(&m_wheel);
    // The reference is counted for the caller, who must release it. The count starts at 1 for this
    // member itself, and Release only counts down without deleting, so a balanced engine brings it
    // back to 1.
    if (guid == kGuidJoystick) {
      m_joystick.AddRef();
      return static_cast<IJoystick*>(&m_joystick);
    }
    return nullptr;
  }
  bool GetMousePos(int32_t* x, int32_t* y) override {
    *x = 3;
    *y = 4;
    // The position is written in either case; only the result tells whether the cursor is over the
    // view.
    return m_overView;
  }
  bool IsActive() override { return m_active; }

  bool m_overView = true;
  bool m_active = true;
  tuvo::CMouseWheel m_wheel;
  CountingJoystick m_joystick;
};

// The registry must exist before the stub is registered, and the engine is created last. Teardown
// runs the other way, while m_main, declared first and so destroyed last, still holds the
// controller that the engine may have to release.
class InputEngineTest : public ::testing::Test {
 protected:
  InputEngineTest() : m_host(platform::CreateNullHostServices()), m_scope(*m_host) {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_main));
    tuvo::CreateTuvoInputEngine();
  }
  ~InputEngineTest() override {
    tuvo::DestroyTuvoInputEngine();
    mainsystem::DestroyGUIDRegistry();
  }
  // Calls function number f; the call's own success is expected.
  intptr_t Call(int f, std::initializer_list<intptr_t> args = {}) {
    // There is room for four arguments and no bounds check; slots not given stay 0.
    intptr_t slots[4] = {};
    int i = 0;
    for (intptr_t a : args) slots[i++] = a;
    intptr_t result = 0;
    // The dispatcher's own result says only whether the call went through; what the function
    // answers comes back in result.
    EXPECT_TRUE(TuvoInputEngineDispatch(f, slots, &result)) << "function " << f;
    return result;
  }

  StubMainSystem m_main;
  std::unique_ptr<platform::HostServices> m_host;
  platform::ScopedProcessHostServices m_scope;
};

TEST_F(InputEngineTest, KeyStatesFollowTheWindowTheFunctionKeysAndTheView) {
  auto down = [&](int vk) { m_host->input.SetKeyState(vk, platform::KeyTransition::kDown); };
  down(platform::VK_F10);
  down(platform::VK_F10 + 14);  // F24
  down('A');
  down(platform::VK_LBUTTON);
  // The host reports both keys as down, yet the engine answers false for them.
  EXPECT_FALSE(tuvo::TuvoIsKeyDown(platform::VK_F10));
  EXPECT_FALSE(tuvo::TuvoIsKeyDown(platform::VK_F10 + 14));
  EXPECT_TRUE(tuvo::TuvoIsKeyDown('A'));
  EXPECT_FALSE(tuvo::TuvoIsKeyDown('B'));
  EXPECT_EQ(Call(7, {hll::FromInt(platform::VK_LBUTTON)}), 1);
  // Leaving the view hides the mouse button but not 'A'; an inactive window, set further down,
  // hides 'A' too.
  m_main.m_overView = false;  // over the letterbox border
  EXPECT_FALSE(tuvo::TuvoIsKeyDown(platform::VK_LBUTTON));
  EXPECT_TRUE(tuvo::TuvoIsKeyDown('A'));
  m_main.m_active = false;
  EXPECT_FALSE(tuvo::TuvoIsKeyDown('A'));
}

TEST_F(InputEngineTest, MousePositionAndWheelReachTheScript) {
  int32_t x = 0, y = 0;
  EXPECT_EQ(Call(0, {hll::FromPointer(&x), hll::FromPointer(&y)}), 1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  // A wheel turn of +240 counts two notches up; +100 then +20 one more; -130 one down.
  for (int32_t delta : {240, 100, 20, -130}) m_main.m_wheel.AddDelta(delta);
  // Starting from -1 shows that the call really writes both counts, even when one of them is 0.
  int32_t up = -1, down = -1;
  Call(6, {hll::FromPointer(&up), hll::FromPointer(&down)});
  EXPECT_EQ(up, 3);
  EXPECT_EQ(down, 1);
  Call(5);
  Call(6, {hll::FromPointer(&up), hll::FromPointer(&down)});
  EXPECT_EQ(up, 0);
  EXPECT_EQ(down, 0);
  // No cursor-position or game-hiding service here: false, and the call still succeeds.
  EXPECT_EQ(Call(1, {hll::FromInt(1), hll::FromInt(2)}), 0);
  EXPECT_EQ(Call(2, {hll::FromInt(1)}), 0);
}

TEST_F(InputEngineTest, ControllersArePolledOnceUntilThePollIsReset) {
  EXPECT_EQ(Call(9), 1);
  EXPECT_EQ(Call(10, {hll::FromInt(0), hll::FromInt(5)}), 1);
  EXPECT_EQ(Call(10, {hll::FromInt(0), hll::FromInt(6)}), 0);
  // The float comes back as bits inside the integer result, so it is read through the slot's
  // address rather than converted.
  intptr_t axis = Call(11, {hll::FromInt(0), hll::FromInt(0)});
  EXPECT_EQ(hll::Float(&axis, 0), 0.5f);
  // Two button reads and one axis read have shared a single poll; function 8 ends that, and the
  // next read polls again.
  EXPECT_EQ(m_main.m_joystick.m_polls, 1);
  Call(8);
  Call(10, {hll::FromInt(0), hll::FromInt(5)});
  EXPECT_EQ(m_main.m_joystick.m_polls, 2);
  // The engine's reference is given back with the engine.
  tuvo::DestroyTuvoInputEngine();
  EXPECT_EQ(m_main.m_joystick.m_refs, 1);
}

TEST_F(InputEngineTest, WithoutMainSystemEveryFunctionAnswersFalseOrZero) {
  // The engine was created while the registry stood, so it has to cope with the main system
  // vanishing later. The fixture's destructor destroys the registry a second time.
  mainsystem::DestroyGUIDRegistry();
  int32_t x = 7, y = 7, up = 7, down = 7;
  EXPECT_EQ(Call(0, {hll::FromPointer(&x), hll::FromPointer(&y)}), 0);
  Call(6, {hll::FromPointer(&up), hll::FromPointer(&down)});
  EXPECT_EQ(up, 0);
  EXPECT_EQ(down, 0);
  for (int f : {3, 7, 9, 10}) EXPECT_EQ(Call(f, {hll::FromInt(0), hll::FromInt(5)}), 0) << f;
  Call(4);
  Call(5);
  Call(8);
  intptr_t slots[2] = {}, result = 0;
  // These numbers make the dispatcher itself return false, so the Call helper, which expects
  // success, can't be used.
  EXPECT_FALSE(TuvoInputEngineDispatch(12, slots, &result));
  EXPECT_FALSE(TuvoInputEngineDispatch(-1, slots, &result));
}

/* ===== controller readings ===== */

TEST(JoystickDeviceTest, ReadingsBecomeDirectionsButtonsAndAxes) {
  // Readings centre on 32768, and the axis value is the offset divided by 32768: 39322 gives 6554
  // / 32768 = 0.20001. A direction needs about a third of the way: x = 21844 is left, while 21845
  // is not, though it still counts as activity.
  struct Case {
    int32_t x, y;
    int button;  // 1-32 pressed, 0 none
    bool any;
    int32_t left, right, up, down;
    float axisX;
  };
  const Case cases[] = {
      {32768, 32768, 0, false, 0, 0, 0, 0, 0.0f},
      {39321, 32768, 0, false, 0, 0, 0, 0, 0.19998f},  // inside the dead zone
      {39322, 32768, 0, true, 0, 0, 0, 0, 0.20001f},   // just outside: counts
      {21844, 43691, 0, true, 1, 0, 0, 1, -0.33337f},
      {21845, 43690, 0, true, 0, 0, 0, 0, -0.33334f},
      {43691, 0, 0, true, 0, 1, 1, 0, 0.33334f},
      {32768, 32768, 32, true, 0, 0, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " button " << c.button);
    tuvo::CJoystickDevice device(nullptr);
    platform::JoystickReading reading;
    reading.x = c.x;
    reading.y = c.y;
    if (c.button) reading.buttons[c.button - 1] = 0x80;
    // Seeded with the opposite of the expected value, so the check fails if Apply leaves it
    // unwritten.
    bool any = !c.any;
    device.Apply(reading, &any);
    EXPECT_EQ(any, c.any);
    EXPECT_EQ(device.GetState(1), c.left);
    EXPECT_EQ(device.GetState(2), c.right);
    EXPECT_EQ(device.GetState(3), c.up);
    EXPECT_EQ(device.GetState(4), c.down);
    EXPECT_NEAR(device.GetAxisValue(0), c.axisX, 0.00001f);
    // States 1 to 4 are the directions, so button n is state 4 + n, up to 36 for button 32.
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(device.GetState(4 + n), n == c.button ? 1 : 0);
  }
}

// A virtual host controller read through the controller set: nothing while the window is in the
// background; axis rz is axis number 5.
TEST(JoystickTest, VirtualControllerIsReadOnlyInTheForeground) {
  int32_t id = platform::AttachVirtualJoystick();
  if (id < 0) GTEST_SKIP() << "no virtual controllers on this host";
  // The host's axis values centre on 0, so 6554 becomes 6554 / 32768 = 0.20001, just outside the
  // dead zone.
  ASSERT_TRUE(platform::SetVirtualJoystickAxis(id, 0, 6554));
  ASSERT_TRUE(platform::SetVirtualJoystickAxis(id, 3, -32768));
  ASSERT_TRUE(platform::SetVirtualJoystickButton(id, 2, true));
  tuvo::CJoystick* joystick = new tuvo::CJoystick;
  joystick->SetEnabled(true);
  ASSERT_TRUE(joystick->Init());
  ASSERT_GE(joystick->GetCount(), 1);
  // Real controllers may be attached as well; the virtual one is taken to be the last.
  const int32_t last = joystick->GetCount() - 1;
  joystick->Poll();
  EXPECT_FALSE(joystick->IsButtonDown(last, 7));
  EXPECT_EQ(joystick->GetAxis(last, 0), 0.0f);
  joystick->Acquire(true);
  joystick->Poll();
  EXPECT_TRUE(joystick->IsButtonDown(last, 7));  // button 3
  EXPECT_NEAR(joystick->GetAxis(last, 0), 0.20001f, 0.00001f);
  EXPECT_EQ(joystick->GetAxis(last, 5), -1.0f);
  EXPECT_EQ(joystick->GetAxis(last, 3), 0.0f);
  // A controller index past the end and a button number past 36 read as neutral.
  EXPECT_EQ(joystick->GetAxis(last + 1, 0), 0.0f);
  EXPECT_FALSE(joystick->IsButtonDown(last, 37));
  // The virtual button is still held, so the false below comes from losing the foreground and
  // polling again.
  joystick->Acquire(false);
  joystick->Poll();
  EXPECT_FALSE(joystick->IsButtonDown(last, 7));
  EXPECT_EQ(joystick->Release(), 0);
  platform::DetachVirtualJoystick(id);
}

}  // namespace
