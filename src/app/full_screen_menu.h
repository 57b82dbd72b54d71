// The menu that slides down from the top edge in full screen: when the cursor rests on the top
// pixel row for 300 ms, a strip with the window title (minimise, restore, close) and the main
// menu slides in over 150 ms; it closes when the cursor leaves it downwards or a command is
// chosen, which then reaches the main window. It is drawn over the picture, not as a window of
// its own, so its position is computed at each present instead of in a blocking loop.
#pragma once

#include <cstdint>
#include <functional>

namespace halm0 {

class CFullScreenMenu {
 public:
  static constexpr uint32_t kOpenDelayMs = 300;
  static constexpr uint32_t kSlideMs = 150;
  // The title row and the menu row.
  static constexpr int32_t kDefaultHeight = 40;

  // What a choice in the menu sends to the main window: WM_COMMAND with the command, or
  // WM_CLOSE / WM_SYSCOMMAND.
  using Post = std::function<void(uint32_t message, uint64_t wParam)>;
  void SetPost(Post post) { m_post = std::move(post); }

  // The top-edge check of mouse moves and timer ticks (client y), only in full screen with the
  // window in the foreground. Opens the menu once the cursor stayed on row 0 long enough.
  void CheckTop(int32_t y, uint32_t now, int32_t width, int32_t height);
  // False when a menu is already open.
  bool Open(uint32_t now, int32_t width, int32_t height);
  bool IsOpen() const { return !m_closed; }
  void Close();

  // The menu's top edge at a present: from -height to 0 over the slide; 0 once slid in. A cursor
  // below the sliding menu closes it.
  int32_t Position(uint32_t now, int32_t cursorY);
  bool IsSlidIn() const { return m_slidIn; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  // The end of every pump call: a cursor below the menu's bottom + 1 closes it.
  void CheckLeave(int32_t cursorY);

  // A menu command, the title row's close button, or its minimise / restore buttons.
  void Choose(uint32_t command);
  void ChooseClose();
  void ChooseSystemCommand(uint32_t command);

 private:
  Post m_post;
  bool m_atTop = false;
  uint32_t m_atTopSince = 0;
  bool m_closed = true;
  bool m_slidIn = false;
  uint32_t m_openedAt = 0;
  int32_t m_position = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace halm0
