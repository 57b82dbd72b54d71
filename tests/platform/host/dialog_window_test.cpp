// The dialog windows a person gets for the VM error and the web-address confirmation, driven by
// clicks and keys pushed into their host windows.
#include "platform/host/dialog_window.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/message_box.h"
#include "platform/message_box.h"
#include "platform/open_web_dialog.h"
#include "platform/vm_error_dialog.h"
#include "support/dialog_templates.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;
using usernotice::COpenWebDlg;
using usernotice::CVMErrorDialog;

// One step a frame: a click on a control (move there, press, release) or a host event.
struct Step {
  int clickId = 0;
  HostEventKind kind = HostEventKind::kExposed;
  int virtualKey = 0;
  std::string text;  // kText: UTF-8
};

Step Click(int id) { return {id}; }
Step Key(int vk) { return {0, HostEventKind::kKeyDown, vk}; }
Step KeyUp(int vk) { return {0, HostEventKind::kKeyUp, vk}; }
Step Close() { return {0, HostEventKind::kClose, 0}; }

class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = platform::SetMessageBoxService(m_boxes.get());
    platform::SetDialogFrameHook(
        [this](platform::Window& window, const platform::DialogLayout& layout) {
          OnFrame(window, layout);
        });
  }
  void TearDown() override {
    platform::SetDialogFrameHook(nullptr);
    platform::SetMessageBoxService(m_previous);
  }
  void Play(std::vector<Step> steps) {
    m_events.clear();
    m_steps.assign(steps.begin(), steps.end());
    m_frames = 0;
  }
  void OnFrame(platform::Window& window, const platform::DialogLayout& layout) {
    ++m_frames;
    ASSERT_LT(m_frames, 600) << "the dialog did not end";
    if (m_events.empty() && !m_steps.empty()) {
      Step step = m_steps.front();
      m_steps.pop_front();
      if (step.clickId) {
        const platform::DialogRect& r = layout.at(step.clickId);
        for (HostEventKind kind :
             {HostEventKind::kMouseMove, HostEventKind::kButtonDown, HostEventKind::kButtonUp}) {
          HostEvent event;
          event.kind = kind;
          event.virtualKey = platform::VK_LBUTTON;
          event.x = r.x + r.width / 2;
          event.y = r.y + r.height / 2;
          m_events.push_back(event);
        }
      } else {
        HostEvent event;
        event.kind = step.kind;
        event.virtualKey = step.virtualKey;
        event.text = step.text;
        m_events.push_back(event);
      }
    }
    // One event a frame, so that every press and release is seen.
    if (!m_events.empty()) {
      ASSERT_TRUE(window.InjectEvent(m_events.front()));
      m_events.pop_front();
    }
  }

  std::unique_ptr<platform::MessageBoxService> m_boxes = platform::CreateSDLMessageBoxService();
  std::unique_ptr<platform::HostServices> m_host = platform::CreateSDLHostServices();
  platform::MessageBoxService* m_previous = nullptr;
  std::deque<Step> m_steps;
  std::deque<HostEvent> m_events;
  int m_frames = 0;
};

CVMErrorDialog MakeVMError(bool continueAllowed) {
  CVMErrorDialog dialog;
  dialog.SetMessage(platform::Sys("配列の範囲外です\n行 12"));
  dialog.AddCallStackLine("main");
  dialog.AddCallStackLine("sub(1)");
  dialog.SetContinueAllowed(continueAllowed);
  return dialog;
}

TEST_F(DialogWindowTest, VMErrorDialogAnswersItsButtons) {
  struct Case {
    const char* name;
    bool continueAllowed;
    std::vector<Step> steps;
    int answer;
    bool skip;
  };
  const Case kCases[] = {
      {"skip and continue",
       true,
       {Click(CVMErrorDialog::kIdSkip), Click(CVMErrorDialog::kIdContinue)},
       1,
       true},
      {"continue", true, {Click(CVMErrorDialog::kIdContinue)}, 1, false},
      {"stop", true, {Click(CVMErrorDialog::kIdStop)}, 0, false},
      {"Esc", true, {Key(platform::VK_ESCAPE)}, 0, false},
      {"Enter presses stop", true, {Key(platform::VK_RETURN)}, 0, false},
      {"closing", true, {Close()}, 0, false},
      // 続行 is disabled: the click does nothing and stop ends the dialog.
      {"no continue",
       false,
       {Click(CVMErrorDialog::kIdContinue), Click(CVMErrorDialog::kIdStop)},
       0,
       false},
  };
  for (const Case& c : kCases) {
    CVMErrorDialog dialog = MakeVMError(c.continueAllowed);
    Play(c.steps);
    EXPECT_EQ(dialog.DoModal(), c.answer) << c.name;
    EXPECT_EQ(dialog.Skip(), c.skip) << c.name;
    EXPECT_TRUE(m_steps.empty()) << c.name;
  }
}

TEST_F(DialogWindowTest, CopyButtonsPutTheirTextsOnTheClipboard) {
  CVMErrorDialog vmError = MakeVMError(true);
  Play({Click(CVMErrorDialog::kIdCopy), Click(CVMErrorDialog::kIdStop)});
  EXPECT_EQ(vmError.DoModal(), 0);
  EXPECT_EQ(m_host->clipboard->GetText(), vmError.CopyText());

  COpenWebDlg web;
  web.SetCaption("c");
  web.SetAddress("https://example.com/a");
  web.SetMessage("m");
  Play({Click(COpenWebDlg::kIdCopy), Click(COpenWebDlg::kIdCancel)});
  EXPECT_EQ(web.DoModal(), 0);
  EXPECT_EQ(m_host->clipboard->GetText(), "https://example.com/a");
}

TEST_F(DialogWindowTest, WebConfirmationAnswersOkOnlyForOk) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int answer;
  };
  const Case kCases[] = {
      {"O  K", {Click(COpenWebDlg::kIdOk)}, platform::IDOK},
      {"Enter", {Key(platform::VK_RETURN)}, platform::IDOK},
      {"cancel", {Click(COpenWebDlg::kIdCancel)}, 0},
      {"closing", {Close()}, 0},
  };
  for (const Case& c : kCases) {
    COpenWebDlg web;
    web.SetCaption("c");
    web.SetAddress("https://example.com/");
    web.SetMessage(platform::Sys("ホームページを開きますか？"));
    Play(c.steps);
    EXPECT_EQ(web.DoModal(), c.answer) << c.name;
  }
}

TEST_F(DialogWindowTest, TheOwnerKeepsPaintingWhileItsInputIsDropped) {
  std::unique_ptr<platform::Window> owner = m_host->windows->CreateMainWindow();
  ASSERT_TRUE(owner->Create({"owner", 64, 48}));
  std::vector<uint32_t> seen;
  platform::SetDialogOwnerDispatch(owner.get(), [&](const platform::WindowMessage& message) {
    seen.push_back(message.message);
  });
  platform::SetMessageBoxOwner(owner.get());
  platform::WindowMessage drained;
  while (owner->PeekMessage(&drained)) {
  }
  bool posted = false;
  platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout& layout) {
    if (!posted) {
      owner->PostMessage({platform::WM_KEYDOWN, 'A', 1});
      owner->PostMessage({platform::WM_PAINT, 0, 0});
      owner->PostMessage({platform::WM_TIMER, 1, 0});
      owner->PostQuitMessage(3);
      posted = true;
    }
    OnFrame(window, layout);
  });
  CVMErrorDialog dialog = MakeVMError(true);
  Play({Click(CVMErrorDialog::kIdStop)});
  EXPECT_EQ(dialog.DoModal(), 0);
  platform::SetMessageBoxOwner(nullptr);
  platform::SetDialogOwnerDispatch(owner.get(), nullptr);
  // The owner paints as the dialog opens (its last frame may show a menu open), then as asked.
  EXPECT_EQ(seen,
            (std::vector<uint32_t>{platform::WM_PAINT, platform::WM_PAINT, platform::WM_TIMER}));
  // The quit message waits for the owner's own pump.
  std::vector<uint32_t> left;
  while (owner->PeekMessage(&drained)) left.push_back(drained.message);
  EXPECT_EQ(left.back(), platform::WM_QUIT);
}

// A termination request reaching the owner (a signal's close) ends the dialog with the answer of
// its close, and stays queued for the owner's own pump, which ends the run.
TEST_F(DialogWindowTest, ATerminationRequestEndsTheDialogAndWaitsForTheOwner) {
  std::unique_ptr<platform::Window> owner = m_host->windows->CreateMainWindow();
  ASSERT_TRUE(owner->Create({"owner", 64, 48}));
  platform::SetMessageBoxOwner(owner.get());
  platform::WindowMessage drained;
  while (owner->PeekMessage(&drained)) {
  }
  int frames = 0;
  platform::SetDialogFrameHook([&](platform::Window&, const platform::DialogLayout&) {
    ASSERT_LT(++frames, 100);
    if (frames == 2) owner->PostMessage({platform::WM_CLOSE, 0, platform::kFromHostQuit});
  });
  CVMErrorDialog dialog = MakeVMError(true);
  EXPECT_EQ(dialog.DoModal(), 0);  // stop
  platform::SetDialogFrameHook(nullptr);
  platform::SetMessageBoxOwner(nullptr);
  bool queued = false;
  while (owner->PeekMessage(&drained))
    queued |= drained.message == platform::WM_CLOSE && drained.lParam == platform::kFromHostQuit;
  EXPECT_TRUE(queued);
}

// A check box, a typed edit and a run of two radio buttons: the logic hears the clicks and
// disables the radios while the box is clear; the edit keeps what was typed.
class ChoiceLogic : public platform::DialogLogic {
 public:
  int OnCommand(int id, const std::vector<platform::DialogItem>& items) override {
    if (id != 1) return id == platform::kDialogCancel ? 0 : platform::kDialogStaysOpen;
    m_atOk = items;
    return 1;
  }
  int OnClose() override { return 0; }
  void OnItemClicked(int id, std::vector<platform::DialogItem>& items) override {
    m_clicked.push_back(id);
    for (platform::DialogItem& item : items)
      if (item.type == platform::DialogItem::Type::kRadioButton) item.enabled = items[0].checked;
  }
  std::vector<int> m_clicked;
  std::vector<platform::DialogItem> m_atOk;
};

TEST_F(DialogWindowTest, CheckBoxRadiosAndTypedEditReachTheLogic) {
  using Type = platform::DialogItem::Type;
  auto item = [](Type type, int id, const char* text, int y, int width) {
    platform::DialogItem i;
    i.type = type, i.id = id, i.text = platform::Sys(text), i.x = 7, i.y = y, i.width = width;
    i.height = 12;
    return i;
  };
  platform::DialogTemplate dialog;
  dialog.caption = "choices";
  dialog.fontFace = "MS Shell Dlg";
  dialog.fontPoints = 8;
  dialog.width = 200;
  dialog.height = 120;
  dialog.items = {item(Type::kCheckBox, 10, "box", 5, 12), item(Type::kEdit, 11, "", 20, 150),
                  item(Type::kRadioButton, 12, "one", 40, 12),
                  item(Type::kRadioButton, 13, "two", 55, 12),
                  item(Type::kDefaultButton, 1, "OK", 90, 50)};
  dialog.items[1].autoHScroll = true;
  dialog.items[1].textLimit = 4;
  dialog.items[2].checked = true;
  dialog.items[2].enabled = dialog.items[3].enabled = false;
  auto typed = [](const char* utf8) {
    Step step{0, HostEventKind::kText, 0};
    step.text = utf8;
    return step;
  };
  ChoiceLogic logic;
  // Clicks land at an item's centre: the narrow items put it on the box or the dot. A radio
  // click while disabled does nothing; the box enables them.
  Play({Click(13), Click(10), Click(13), Click(11), typed("ab"), typed("日"),
        Key(platform::VK_BACK), KeyUp(platform::VK_BACK), typed("c"), typed("xyz"), Click(1)});
  EXPECT_EQ(platform::RunDialogWindow(dialog, logic, nullptr), 1);
  EXPECT_EQ(logic.m_clicked, (std::vector<int>{10, 13}));
  ASSERT_EQ(logic.m_atOk.size(), 5u);
  EXPECT_TRUE(logic.m_atOk[0].checked);
  EXPECT_FALSE(logic.m_atOk[2].checked);
  EXPECT_TRUE(logic.m_atOk[3].checked);
  // "日" is two bytes here and deleted whole; "xyz" would pass the 4-byte limit.
  EXPECT_EQ(logic.m_atOk[1].text, "abc");
}

TEST_F(DialogWindowTest, PlacedBorderlessDialogWithComboTakesEnterAsOk) {
  using Type = platform::DialogItem::Type;
  platform::DialogTemplate dialog;
  dialog.fontFace = "MS Shell Dlg";
  dialog.fontPoints = 8;
  dialog.noCaption = true;
  dialog.placed = true;
  dialog.screenX = 40;
  dialog.screenY = 30;
  dialog.pixelWidth = 160;
  dialog.pixelHeight = 24;
  platform::DialogItem combo;
  combo.type = Type::kComboBox;
  combo.id = 20;
  combo.pixels = true;
  combo.x = 2, combo.y = 2, combo.width = 136, combo.height = 20;
  combo.sorted = true;
  platform::ComboAddString(combo, "b");
  platform::ComboAddString(combo, "a");
  dialog.items = {combo};
  ChoiceLogic logic;
  Step typed{0, HostEventKind::kText, 0};
  typed.text = "xy";
  Play({Click(20), typed, Key(platform::VK_RETURN)});
  platform::DialogLayout seen;
  int32_t width = 0, height = 0;
  platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout& layout) {
    seen = layout;
    window.GetClientSize(&width, &height);
    OnFrame(window, layout);
  });
  EXPECT_EQ(platform::RunDialogWindow(dialog, logic, nullptr), 1);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 24);
  EXPECT_EQ(seen.at(20).x, 2);
  EXPECT_EQ(seen.at(20).width, 136);
  ASSERT_EQ(logic.m_atOk.size(), 1u);
  EXPECT_EQ(logic.m_atOk[0].text, "xy");
  EXPECT_EQ(logic.m_atOk[0].lines, (std::vector<std::string>{"a", "b"}));
}

}  // namespace

namespace {

// Ends with -1 on cancel and close, as the tools' search and value dialogs do; keeps the texts
// the dialog drew.
class MinusOneLogic : public platform::DialogLogic {
 public:
  int OnCommand(int id, const std::vector<platform::DialogItem>&) override {
    m_drawn = platform::DialogDrawnTexts();
    return id == platform::kDialogCancel || id == 40148 ? -1 : platform::kDialogStaysOpen;
  }
  int OnClose() override { return OnCommand(platform::kDialogCancel, {}); }
  std::vector<platform::DialogDrawnText> m_drawn;
};

TEST_F(DialogWindowTest, MinusOneEndsTheDialogAndMarksShowAsInMenus) {
  using Type = platform::DialogItem::Type;
  auto item = [](Type type, int id, const char* text, int y) {
    platform::DialogItem i;
    i.type = type, i.id = id, i.text = platform::Sys(text), i.x = 7, i.y = y, i.width = 120;
    i.height = 12;
    return i;
  };
  platform::DialogTemplate dialog;
  dialog.caption = platform::Sys("検索(&F)");
  dialog.fontFace = platform::Sys("ＭＳ Ｐゴシック");
  dialog.width = 200;
  dialog.height = 100;
  dialog.items = {item(Type::kLabel, -1, "検索文字列(&N):", 5), item(Type::kEdit, 11, "a&b", 20),
                  item(Type::kCheckBox, 12, "A && B(&C)", 35),
                  item(Type::kButton, 40148, "ｷｬﾝｾﾙ(&X)", 55)};
  dialog.items[1].autoHScroll = true;
  const struct {
    const char* name;
    Step step;
  } kEndings[] = {
      {"Escape", Key(platform::VK_ESCAPE)}, {"button", Click(40148)}, {"close", Close()}};
  for (const auto& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    MinusOneLogic logic;
    Play({ending.step});
    EXPECT_EQ(platform::RunDialogWindow(dialog, logic, nullptr), -1);
    std::vector<std::string> shown;
    for (const platform::DialogDrawnText& text : logic.m_drawn) shown.push_back(text.text);
    // The caption is the window's title and the edit a person's text: both as they are.
    EXPECT_EQ(shown, (std::vector<std::string>{"検索(&F)", "検索文字列(N):", "a&b", "A & B(C)",
                                               "ｷｬﾝｾﾙ(X)"}));
  }
}

// A label's text is converted and wrapped when the text or the label's width changes, not every
// frame: a box holding a mebibyte of text does the work a box of one line does, and scrolls
// through all its lines. (bench_dialog_box times the frames of both.)
TEST_F(DialogWindowTest, AMebibyteLabelIsMeasuredWhenItChangesNotEveryFrame) {
  // The label as drawn and the work done over each stretch of ten frames: the first with
  // nothing changed, the next after the text changed, the last after the width changed.
  struct Run {
    platform::DialogDrawnText label[3];
    platform::DialogTextWork work[3];
  };
  const auto runOf = [](const std::string& text) {
    platform::DialogTemplate dialog = omrtest::LabelBoxTemplate("T", "黑体", 300, 200, text);
    // The first frames load the font and lay the text out; the stretches start after them.
    constexpr int kFirst = 10, kStretch = 10;
    Run run;
    int frames = 0;
    platform::DialogTextWork before;
    platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout&) {
      if (++frames < kFirst || (frames - kFirst) % kStretch != 0) return;
      const int stretch = (frames - kFirst) / kStretch - 1;
      const platform::DialogTextWork now = platform::DialogTextWorkDone();
      if (stretch >= 0) {
        run.work[stretch] = {now.converted - before.converted, now.wrapped - before.wrapped,
                             now.measured - before.measured};
        for (const platform::DialogDrawnText& drawn : platform::DialogDrawnTexts())
          if (drawn.id == omrtest::kLabelBoxLabelId) run.label[stretch] = drawn;
      }
      before = now;
      if (stretch == 0) dialog.items[0].text += "\nOne more line.";
      if (stretch == 1) dialog.items[0].width = 200;
      if (stretch < 2) return;
      platform::HostEvent close;
      close.kind = HostEventKind::kClose;
      ASSERT_TRUE(window.InjectEvent(close));
    });
    MinusOneLogic logic;
    EXPECT_EQ(platform::RunDialogWindow(dialog, logic, nullptr), -1);
    return run;
  };
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line)
    text += "Line " + std::to_string(line) + " of many words, wrapped where the box ends.\n";
  text.resize(1u << 20);
  const struct {
    const char* name;
    std::string text;
    bool scrolls;
  } kTexts[] = {{"a line", "One line.", false}, {"a mebibyte", text, true}};
  for (const auto& c : kTexts) {
    SCOPED_TRACE(c.name);
    const Run run = runOf(c.text);
    EXPECT_EQ(run.label[0].scrolls, c.scrolls);
    if (c.scrolls) {
      EXPECT_GT(run.label[0].lines, 15000);
    }
    // Nothing changed: nothing is converted, wrapped or measured again.
    EXPECT_EQ(run.work[0].converted, 0);
    EXPECT_EQ(run.work[0].wrapped, 0);
    EXPECT_EQ(run.work[0].measured, 0);
    // A new text is converted once, wrapped at most at the label's two widths (its place's and,
    // scrolling, that less the scroll bar) and its glyphs counted once; a new width wraps it
    // again. The lines drawn are those of the new text and width.
    EXPECT_EQ(run.work[1].converted, 1);
    EXPECT_GE(run.work[1].wrapped, 1);
    EXPECT_LE(run.work[1].wrapped, 2);
    EXPECT_EQ(run.work[1].measured, 1);
    EXPECT_EQ(run.label[1].lines, run.label[0].lines + 1);
    EXPECT_EQ(run.work[2].converted, 0);
    EXPECT_GE(run.work[2].wrapped, 1);
    EXPECT_LE(run.work[2].wrapped, 2);
    EXPECT_EQ(run.work[2].measured, 0);
    if (c.scrolls) {
      EXPECT_GT(run.label[2].lines, run.label[1].lines);
    }
  }
}

}  // namespace
