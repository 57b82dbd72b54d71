// Host windows and the process-wide event poll: each window's events reach only that window, the
// quit request and unfocused keys reach the main window, and the SDL and null windows turn the
// same host events into the same messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/drain_messages.h"
#include "platform/host/host_services.h"
#include "platform/host/sdl_keys.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;
using platform::Window;
using platform::WindowMessage;

using omrtest::Drain;

// The messages that are not the host's own bookkeeping of a window appearing (paint, size,
// focus), so that the assertions see only what a test sent.
std::vector<uint32_t> InputMessages(Window& window) {
  // Draining empties the window's queue, so each call reports only what came since the last one,
  // and the skipped messages are gone too.
  std::vector<uint32_t> numbers;
  for (const WindowMessage& m : Drain(window)) {
    if (m.message == platform::WM_PAINT || m.message == platform::WM_SIZE ||
        m.message == platform::WM_ACTIVATE)
      continue;
    numbers.push_back(m.message);
  }
  return numbers;
}

// The code field also names mouse buttons, so the same helper builds button events; the caller
// then sets x and y.
HostEvent Key(HostEventKind kind, int vk) {
  HostEvent event;
  event.kind = kind;
  event.virtualKey = vk;
  return event;
}

class WindowRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_main = m_host->windows->CreateMainWindow();
    m_tool = m_host->toolWindows->CreateToolWindow();
    ASSERT_TRUE(m_main->Create({"main", 160, 120}));
    ASSERT_TRUE(m_tool->Create({"tool", 100, 80}));
    // Creation leaves messages of its own in the queues. Without these two drains the exact counts
    // in the tests would include them.
    Drain(*m_main);
    Drain(*m_tool);
  }

  // Declared first so that it is destroyed last, after both windows that came from it.
  std::unique_ptr<platform::HostServices> m_host = platform::CreateSDLHostServices();
  std::unique_ptr<Window> m_main;
  std::unique_ptr<Window> m_tool;
};

TEST_F(WindowRoutingTest, EachWindowGetsOnlyItsOwnEvents) {
  // The events for the two windows are all injected before anything is read, so a single poll
  // meets them mixed together.
  ASSERT_TRUE(m_main->InjectEvent(Key(HostEventKind::kKeyDown, 'A')));
  ASSERT_TRUE(m_tool->InjectEvent(Key(HostEventKind::kKeyDown, 'B')));
  HostEvent click = Key(HostEventKind::kButtonDown, platform::VK_LBUTTON);
  click.x = 5;
  click.y = 6;
  ASSERT_TRUE(m_tool->InjectEvent(click));
  HostEvent close;
  close.kind = HostEventKind::kClose;
  ASSERT_TRUE(m_tool->InjectEvent(close));

  // Reading the main window first polls the one queue: the tool window's events must wait in
  // the tool window's own queue, not be lost to the main window.
  std::vector<WindowMessage> main = Drain(*m_main);
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(main[0].wParam, uint64_t('A'));

  std::vector<WindowMessage> tool = Drain(*m_tool);
  // The three arrive in the order injected, although the main window was read first.
  ASSERT_EQ(tool.size(), 3u);
  EXPECT_EQ(tool[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(tool[0].wParam, uint64_t('B'));
  EXPECT_EQ(tool[1].message, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(tool[1].lParam, platform::MakeLParam(5, 6));
  EXPECT_EQ(tool[2].message, platform::WM_CLOSE);
}

TEST_F(WindowRoutingTest, QuitAndUnfocusedKeysGoToTheMainWindow) {
  HostEvent quit;
  quit.kind = HostEventKind::kQuit;
  ASSERT_TRUE(m_tool->InjectEvent(quit));  // SDL's quit names no window
  // A key while no window has the keyboard focus.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = 0;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.sym = SDLK_RETURN;
  // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it and
  // a negative value is an error.
  ASSERT_EQ(SDL_PushEvent(&key), 1);

  // The tool window is read first here, so its poll meets both events and must leave them for the
  // main window. Return gives a WM_CHAR as well as the key down, without any text event.
  EXPECT_EQ(InputMessages(*m_tool), std::vector<uint32_t>{});
  EXPECT_EQ(InputMessages(*m_main),
            (std::vector<uint32_t>{platform::WM_CLOSE, platform::WM_KEYDOWN, platform::WM_CHAR}));
}

TEST_F(WindowRoutingTest, EventsOfADestroyedWindowAreDroppedAndWaitingSeesOnlyOwnEvents) {
  ASSERT_TRUE(m_tool->InjectEvent(Key(HostEventKind::kKeyDown, 'C')));
  // Waiting on the main window handles the tool window's event but does not answer for it.
  EXPECT_FALSE(m_main->WaitMessage(20));
  // The key that the wait took from the shared queue was kept for its own window and can still be
  // read.
  EXPECT_EQ(InputMessages(*m_tool), std::vector<uint32_t>{platform::WM_KEYDOWN});

  ASSERT_TRUE(m_tool->InjectEvent(Key(HostEventKind::kKeyDown, 'D')));
  // The 'D' is still unread when its window goes away. It must not fall to the main window, as a
  // key that names no window would.
  m_tool->Destroy();
  EXPECT_FALSE(m_tool->InjectEvent(Key(HostEventKind::kKeyDown, 'E')));
  EXPECT_EQ(InputMessages(*m_main), std::vector<uint32_t>{});
}

// One host event and the messages it must give, on the SDL and on the null window alike.
struct TranslationCase {
  // Used only to label failures.
  const char* name;
  HostEvent event;
  // The exact list in order; an empty one means that the event must give no message.
  std::vector<WindowMessage> expected;
};

// The cases form one sequence and must not be reordered: whether the text "a" is typed depends on
// the key event just before it, which is Alt+A the first time and plain A the second.
std::vector<TranslationCase> TranslationCases() {
  auto event = [](HostEventKind kind, int vk = 0, int x = 0, int y = 0) {
    HostEvent e;
    e.kind = kind;
    e.virtualKey = vk;
    e.x = x;
    e.y = y;
    return e;
  };
  // VK_F1 is 0x70, so adding 3 gives 0x73, the F4 key expected below.
  HostEvent altF4 = event(HostEventKind::kKeyDown, platform::VK_F1 + 3);
  altF4.alt = true;
  HostEvent repeat = event(HostEventKind::kKeyDown, platform::VK_LEFT);
  repeat.repeat = true;
  HostEvent text = event(HostEventKind::kText);
  text.text = "aあ";
  HostEvent altA = event(HostEventKind::kKeyDown, 'A');
  altA.alt = true;
  HostEvent letterA = event(HostEventKind::kText);
  letterA.text = "a";
  HostEvent wheel = event(HostEventKind::kWheel);
  // One notch is 120, so two notches towards the user are -240.
  wheel.delta = -240;
  // The character takes two bytes in the system code page and so gives two WM_CHAR messages. The
  // bytes go through uint8_t below because a signed char above 0x7F would widen to a huge wParam.
  const std::string a = platform::Sys("あ");
  // A key's lParam holds the repeat count 1 in its low bits. Bit 29 marks Alt (0x20000001), bit 30
  // a key that was already down (0x40000001), and bits 30 and 31 together a release (0xC0000001).
  // Mouse points put y in the high word: (7, 9) is 0x90007. The wheel value passes through
  // uint32_t so that the negative delta does not fill the upper half of wParam.
  return {
      {"key down", event(HostEventKind::kKeyDown, 'Q'), {{platform::WM_KEYDOWN, 'Q', 1}}},
      {"key up",
       event(HostEventKind::kKeyUp, platform::VK_SHIFT),
       {{platform::WM_KEYUP, uint64_t(platform::VK_SHIFT), int64_t(0xC0000001u)}}},
      {"repeat", repeat, {{platform::WM_KEYDOWN, uint64_t(platform::VK_LEFT), 0x40000001}}},
      {"alt+F4", altF4, {{platform::WM_SYSKEYDOWN, 0x73, 0x20000001}}},
      {"return makes a character",
       event(HostEventKind::kKeyDown, platform::VK_RETURN),
       {{platform::WM_KEYDOWN, uint64_t(platform::VK_RETURN), 1},
        {platform::WM_CHAR, uint64_t(platform::VK_RETURN), 1}}},
      {"numeric pad",
       event(HostEventKind::kKeyDown, platform::VK_NUMPAD0 + 7),
       {{platform::WM_KEYDOWN, uint64_t(platform::VK_NUMPAD0 + 7), 1}}},
      {"text in system code page bytes",
       text,
       {{platform::WM_CHAR, 'a', 1},
        {platform::WM_CHAR, uint8_t(a[0]), 1},
        {platform::WM_CHAR, uint8_t(a[1]), 1}}},
      {"move", event(HostEventKind::kMouseMove, 0, 7, 9), {{platform::WM_MOUSEMOVE, 0, 0x90007}}},
      {"right button up",
       event(HostEventKind::kButtonUp, platform::VK_RBUTTON, 3, 4),
       {{platform::WM_RBUTTONUP, 0, 0x40003}}},
      {"wheel two notches towards the user",
       wheel,
       {{platform::WM_MOUSEWHEEL, uint64_t(uint32_t(platform::MakeLParam(0, -240))), 0}}},
      {"close", event(HostEventKind::kClose), {{platform::WM_CLOSE, 0, 0}}},
      {"the host's quit closes without asking",
       event(HostEventKind::kQuit),
       {{platform::WM_CLOSE, 0, platform::kFromHostQuit}}},
      {"focus lost",
       event(HostEventKind::kFocusLost),
       {{platform::WM_ACTIVATE, platform::WA_INACTIVE, 0}}},
      // The text a key makes follows it: Alt+A is a command, not typing.
      {"alt+A", altA, {{platform::WM_SYSKEYDOWN, 'A', 0x20000001}}},
      {"the text of alt+A is not typed", letterA, {}},
      {"A", event(HostEventKind::kKeyDown, 'A'), {{platform::WM_KEYDOWN, 'A', 1}}},
      {"the text of A is typed", letterA, {{platform::WM_CHAR, 'a', 1}}},
  };
}

// An ASSERT here leaves only this function, so a failure on one host does not stop the caller from
// trying the other. The host's name in each message tells the two runs apart.
void ExpectTranslations(Window& window, const char* host) {
  for (const TranslationCase& c : TranslationCases()) {
    ASSERT_TRUE(window.InjectEvent(c.event)) << host << ": " << c.name;
    // Drained after every event, so a surplus message is charged to the case that made it.
    std::vector<WindowMessage> got = Drain(window);
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.expected.size()) << host << ": " << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].message, c.expected[i].message) << host << ": " << c.name << " #" << i;
      EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << host << ": " << c.name << " #" << i;
      EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << host << ": " << c.name << " #" << i;
    }
  }
}

TEST_F(WindowRoutingTest, SDLAndNullWindowsTranslateHostEventsAlike) {
  ExpectTranslations(*m_main, "SDL");
  std::unique_ptr<platform::HostServices> null = platform::CreateNullHostServices();
  std::unique_ptr<Window> window = null->windows->CreateMainWindow();
  // This window is not drained before use, so the first case also requires that creating a null
  // window leaves no messages behind.
  ASSERT_TRUE(window->Create({"null", 10, 10}));
  ExpectTranslations(*window, "null");
}

TEST_F(WindowRoutingTest, CompositionIsKeptUntilTextIsCommitted) {
  HostEvent editing;
  editing.kind = HostEventKind::kTextEditing;
  editing.text = "か";
  ASSERT_TRUE(m_main->InjectEvent(editing));
  EXPECT_EQ(InputMessages(*m_main), (std::vector<uint32_t>{platform::WM_IME_STARTCOMPOSITION,
                                                           platform::WM_IME_COMPOSITION}));
  // The host event carries UTF-8, while the window hands the text out in the system code page.
  EXPECT_EQ(m_main->CompositionText(), platform::Sys("か"));
  EXPECT_EQ(m_tool->CompositionText(), "");

  HostEvent commit;
  commit.kind = HostEventKind::kText;
  commit.text = "家";
  ASSERT_TRUE(m_main->InjectEvent(commit));
  // The messages are thrown away, since this test looks only at the text kept; their order is
  // checked in the test of committed text below.
  Drain(*m_main);
  EXPECT_EQ(m_main->CompositionText(), "");

  // A composition given up without text ends with an empty one.
  ASSERT_TRUE(m_main->InjectEvent(editing));
  editing.text.clear();
  // The empty edit adds only WM_IME_ENDCOMPOSITION: the single WM_IME_COMPOSITION in the list
  // belongs to the first event.
  ASSERT_TRUE(m_main->InjectEvent(editing));
  EXPECT_EQ(InputMessages(*m_main),
            (std::vector<uint32_t>{platform::WM_IME_STARTCOMPOSITION, platform::WM_IME_COMPOSITION,
                                   platform::WM_IME_ENDCOMPOSITION}));
}

TEST(SDLKeysTest, EveryMappedVirtualKeyComesBackFromItsScancode) {
  int mapped = 0;
  for (int vk = 1; vk < 256; ++vk) {
    platform::NumLock numLock;
    // The scancode alone does not settle the way back: pad 8 is 0x68 with NumLock on and 0x26 with
    // it off. The state returned here must therefore go into the reverse lookup.
    int32_t code = platform::ScancodeFromVirtualKey(vk, &numLock);
    // Codes without a key are skipped, not failed; the count below keeps that from hiding an empty
    // table.
    if (code == SDL_SCANCODE_UNKNOWN) continue;
    ++mapped;
    EXPECT_EQ(platform::VirtualKeyFromScancode(code, numLock), vk) << vk;
  }
  // Letters, digits, F1-F24, the number pad and the named keys.
  EXPECT_GE(mapped, 26 + 10 + 24 + 11 + 40);
}

// Raw SDL events, as the host delivers them, become the messages and key codes scripts see.
TEST_F(WindowRoutingTest, SDLEventsTranslateToMessages) {
  // The raw events must carry this id; with 0 they would only test the route for unfocused keys.
  uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(m_main->NativeHandle()));
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    uint16_t mod;
    uint32_t message;
    uint64_t virtualKey;
  };
  // The expected codes show the special cases: left Shift gives the general 0x10, the same pad key
  // gives two codes depending on KMOD_NUM, and F10 is a system key even without Alt while F11 is
  // not.
  const Case kCases[] = {
      {"letter", SDL_SCANCODE_A, KMOD_NONE, platform::WM_KEYDOWN, 0x41},
      {"shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, platform::WM_KEYDOWN, 0x10},
      {"pad 8, NumLock on", SDL_SCANCODE_KP_8, KMOD_NUM, platform::WM_KEYDOWN, 0x68},
      {"pad 8, NumLock off", SDL_SCANCODE_KP_8, KMOD_NONE, platform::WM_KEYDOWN, 0x26},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, platform::WM_SYSKEYDOWN, 0x79},
      {"Alt+S", SDL_SCANCODE_S, KMOD_LALT, platform::WM_SYSKEYDOWN, 0x53},
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, platform::WM_KEYDOWN, 0x7A},
      {"F13", SDL_SCANCODE_F13, KMOD_NONE, platform::WM_KEYDOWN, 0x7C},
      {"semicolon", SDL_SCANCODE_SEMICOLON, KMOD_NONE, platform::WM_KEYDOWN, 0xBA},
      {"equals", SDL_SCANCODE_EQUALS, KMOD_NONE, platform::WM_KEYDOWN, 0xBB},
  };
  for (const Case& c : kCases) {
    SDL_Event sdl{};
    sdl.type = SDL_KEYDOWN;
    sdl.key.windowID = id;
    sdl.key.state = SDL_PRESSED;
    sdl.key.keysym.scancode = c.scancode;
    sdl.key.keysym.mod = c.mod;
    ASSERT_EQ(SDL_PushEvent(&sdl), 1);
    std::vector<WindowMessage> messages = Drain(*m_main);
    // Only the first message is compared, so a character message following the key down would not
    // matter. The check for an empty list has to come before the index.
    ASSERT_FALSE(messages.empty()) << c.name;
    EXPECT_EQ(messages[0].message, c.message) << c.name;
    EXPECT_EQ(messages[0].wParam, c.virtualKey) << c.name;
  }

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = id;
  // One SDL step must become 120 in the high word of wParam.
  wheel.wheel.y = 1;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);
  std::vector<WindowMessage> messages = Drain(*m_main);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, platform::WM_MOUSEWHEEL);
  EXPECT_EQ(platform::HighWord(int64_t(messages[0].wParam)), 120);
}

// A composition starts with non-empty editing and ends before the committed characters.
TEST_F(WindowRoutingTest, CommittedTextEndsTheCompositionBeforeItsCharacters) {
  HostEvent editing;
  editing.kind = HostEventKind::kTextEditing;
  editing.text = "あ";
  ASSERT_TRUE(m_main->InjectEvent(editing));
  HostEvent commit;
  commit.kind = HostEventKind::kText;
  commit.text = "あ";
  ASSERT_TRUE(m_main->InjectEvent(commit));
  // Both events are read in one drain, so the order across them is visible. WM_IME_COMPOSITION is
  // left out, as only the start, the end and the characters matter here.
  std::vector<std::pair<uint32_t, uint64_t>> got;
  for (const WindowMessage& m : Drain(*m_main))
    if (m.message != platform::WM_IME_COMPOSITION) got.emplace_back(m.message, m.wParam);
  // The end comes before the first byte of the text. The one character arrives as two messages,
  // 0xA4 and then 0xA2, its two code page bytes.
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint64_t>>{{platform::WM_IME_STARTCOMPOSITION, 0},
                                                             {platform::WM_IME_ENDCOMPOSITION, 0},
                                                             {platform::WM_CHAR, 0xA4},
                                                             {platform::WM_CHAR, 0xA2}}));
}

}  // namespace
