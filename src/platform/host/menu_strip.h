// Host-internal: the main window's menu strip, an ImGui main-menu bar above the client area,
// drawn with the window's own GL context over the presented frame. Clicks on its items become
// WM_COMMAND (menus) or WM_SYSCOMMAND (the system pop-up) messages of the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host/menu.h"
#include "platform/host/menu_strip_band.h"
#include "platform/host/window_messages.h"

struct ImGuiContext;

namespace platform {

class ImGuiWindowContext;

// The strip's height in pixels: a 12-pixel font with its padding.
inline constexpr int32_t kMenuStripHeight = 20;

class MenuStrip {
 public:
  MenuStrip();
  ~MenuStrip();
  MenuStrip(const MenuStrip&) = delete;
  MenuStrip& operator=(const MenuStrip&) = delete;

  // Sets up ImGui's GL renderer on the current GL context; false when it cannot.
  bool Init();
  void Shutdown();
  void SetMenu(const MenuBar& menu);
  void SetSystemMenu(const MenuBar& items);
  void OpenSystemMenu() {
    m_openSystemMenu = true;
    m_undrawnFrames = kSettleFrames;
    Changed();
  }
  // A pop-up menu at a window point (the strip's top-left is 0, 0); its choice comes as
  // WM_COMMAND with lParam kFromPopupMenu.
  void OpenPopup(const MenuBar& items, int32_t x, int32_t y);
  // A tool window without a menu bar uses the strip for its pop-ups only.
  void SetBarShown(bool shown) {
    m_barShown = shown;
    Changed();
  }

  // Mouse input in window pixels (the strip's top-left is 0, 0). True when the strip takes it:
  // over the strip, while one of its menus is open, or a release of a press it took.
  bool FeedMouseMove(int32_t x, int32_t y);
  bool FeedButton(int32_t x, int32_t y, bool down);
  bool IsMenuOpen() const { return m_menuOpen; }
  // Escape: every open menu closes with the next frame.
  void CloseMenus() {
    m_closeMenus = true;
    m_undrawnFrames = kSettleFrames;
    Changed();
  }
  // How far below the strip its menus can reach, in pixels: a bound over every row the bar's
  // menus (and the menus inside them) and the system pop-up hold, whatever the font.
  int32_t DropDownReach() const;
  // Input or a request no drawn frame has answered yet.
  bool HasUndrawnInput() const { return m_undrawnFrames > 0; }
  // The rows from the window's top that take the mouse: the strip's own height, or the bottom
  // of the top-edge menu in full screen (0 while it is hidden).
  void SetBand(int32_t bottom) {
    if (bottom != m_band) Changed();
    m_band = bottom;
  }

  // The top-edge menu of a full-screen window, drawn over the picture: the title row with
  // minimise, restore and close, then the menus, its top edge at top.
  void DrawTopEdgeMenu(int32_t width, int32_t height, int32_t top, const char* title,
                       std::vector<WindowMessage>* messages);

  // Draws one frame of the strip over the window's drawable (width x height pixels) and queues
  // the messages its clicks make. A strip that has not changed for a few frames is drawn from
  // the pixels it last drew (see m_settledFrames).
  void Draw(int32_t width, int32_t height, std::vector<WindowMessage>* messages);
  // The rectangle the last drawn frame gave an item, in window pixels (the strip's top-left is
  // 0, 0): the command with this id, or with command 0 the pop-up with this label (as built, the
  // access-key marks taken out here); false when no drawn frame showed it.
  bool ItemRect(uint32_t command, std::string_view label, int32_t* left, int32_t* top,
                int32_t* right, int32_t* bottom) const;
  // Whether Draw at this size puts back the band's kept pixels, which cover the whole band.
  bool RestoresBand(int32_t width, int32_t height) const {
    return m_settledFrames >= kSettleFrames && width == m_drawnWidth && height == m_drawnHeight &&
           m_kept.Holds(width, height, kMenuStripHeight);
  }

 private:
  void DrawItems(const std::vector<MenuItem>& items, uint32_t message,
                 std::vector<WindowMessage>* messages);
  void AddTexts(const std::vector<MenuItem>& items);
  void NoteItemRect(const MenuItem& item);
  bool BeginFrame(int32_t width, int32_t height);
  void EndFrame(bool open, std::vector<WindowMessage>* messages);
  // Input, a request or new menus: the kept pixels no longer show the strip.
  void Changed() {
    m_settledFrames = 0;
    m_kept.Forget();
  }

  std::unique_ptr<ImGuiWindowContext> m_context;
  ImGuiContext* m_imgui = nullptr;  // the context m_context made
  bool m_rendererReady = false;
  MenuBar m_menu;
  MenuBar m_systemMenu;
  bool m_openSystemMenu = false;
  MenuBar m_popup;
  bool m_openPopup = false;
  float m_popupX = 0.0f;
  float m_popupY = 0.0f;
  bool m_barShown = true;
  bool m_menuOpen = false;
  bool m_pressTaken = false;
  bool m_fontsDirty = false;
  float m_mouseX = -1.0f;
  float m_mouseY = -1.0f;
  bool m_mouseDown = false;
  // ImGui reads the button once a frame: a press and its release between two frames show as
  // one frame down (m_pressShown false until then), the release in the next.
  bool m_pressShown = false;
  bool m_releasePending = false;
  bool m_closeMenus = false;
  int32_t m_band = kMenuStripHeight;
  // A click shows its effect over two frames (a menu opens in the frame after the press, an item
  // fires in the frame after the release), so input leaves this many frames to draw.
  static constexpr int kSettleFrames = 2;
  int m_undrawnFrames = 0;
  /* The band's pixels as last drawn, for a strip that stays as it is. A frame drawn with nothing
   * open, asked for or still to answer is settled; once kSettleFrames of them in a row have been
   * drawn for the same drawable size with no change in between, ImGui draws the same pixels
   * again, so the next frames blit the kept ones instead until something changes. */
  MenuStripBand m_kept;
  // The items the last drawn frame showed, where it showed them; the menus they point into are
  // replaced only with the list cleared.
  struct DrawnItem {
    const MenuItem* item;
    float left, top, right, bottom;
  };
  std::vector<DrawnItem> m_drawnItems;
  int m_settledFrames = 0;
  int32_t m_drawnWidth = 0;
  int32_t m_drawnHeight = 0;
};

}  // namespace platform
