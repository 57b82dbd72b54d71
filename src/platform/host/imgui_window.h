// Host-internal: one ImGui context on its own host tool window, with a glyph atlas holding
// exactly the texts the window shows (built again when new text appears), and the modal loop
// that draws it while the owner keeps its paint and timer messages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/host/atlas_faces.h"
#include "platform/host/font_lookup.h"
#include "platform/host/window.h"

struct ImGuiIO;

struct ImGuiContext;
struct ImFont;

namespace platform {

class ImGuiWindowContext {
 public:
  // kOnFirstBuild leaves the font lookup (and the font atlas) to the first RebuildFonts, so that
  // a window whose text is not drawn yet does not start the font system.
  enum class FontLoad { kNow, kOnFirstBuild };
  // The face (system code page) at a point size, 96 dots an inch.
  ImGuiWindowContext(std::string faceName, int points, FontLoad load = FontLoad::kNow);
  ~ImGuiWindowContext();
  ImGuiWindowContext(const ImGuiWindowContext&) = delete;
  ImGuiWindowContext& operator=(const ImGuiWindowContext&) = delete;

  // Adds texts (UTF-8) to show; true when the atlas lacked some of their characters and must
  // be built again (RebuildFonts, between frames).
  bool AddTexts(const std::vector<std::string>& utf8Texts);
  void RebuildFonts();
  // Dialog units: a quarter of the font's mean character width, an eighth of its height.
  int X(int units) const;
  int Y(int units) const;
  float UnitWidth() const { return m_unitX; }
  float UnitHeight() const { return m_unitY; }
  // The font the window's texts are drawn in, once built.
  ImFont* Font() const { return m_font; }
  // The face that font comes from; its file is empty for the built-in font.
  const FontFace& MainFace() const;
  // Whether the font has a glyph with ink for the code point (not the stand-in for a missing one).
  bool DrawsGlyph(unsigned codepoint) const;
  // How far the font's glyph for the code point moves the pen, in pixels; 0 without a glyph.
  float AdvanceOf(unsigned codepoint) const;

 private:
  // Builds the atlas from the faces; false when it cannot be built from them.
  bool BuildFrom(const std::vector<AtlasFaces::Source>& sources);
  // Takes the faces' bytes back from the atlas, which would free them with its fonts.
  void TakeBackFontData();

  ImGuiContext* m_previous = nullptr;
  ImGuiContext* m_context = nullptr;
  std::string m_face;
  float m_pixels = 12.0f;
  std::set<unsigned> m_codepoints;
  std::unique_ptr<AtlasFaces> m_faces;  // made by the first build
  ImFont* m_font = nullptr;
  float m_unitX = 1.0f;
  float m_unitY = 1.0f;
};

// Hands the owner's waiting paint, timer and other non-input messages to its dispatch and drops
// its input (dialog_window.cpp keeps the dispatches). True when a termination request (the
// host's quit, a signal) reached the owner: it stays queued for the owner's own pump, and the
// dialog over it is to end.
bool ServeDialogOwner(Window* owner);
// The owner as ServeDialogOwner serves it; every other window of the process (the main window,
// each tool window's frame) repaints what is uncovered while the dialog is up and keeps its other
// messages for later. True when a termination request reached any of them.
bool ServeDialogWindows(Window* owner);
/* Raises the window with the modal dialogs running that lie above it in their nesting (all of them
 * for a window that is none) over it, asking for no activation: the dialog keeps the keyboard.
 * Nothing is raised when no dialog lies above the window. */
void RaiseUnderDialogs(Window* raised);
// Whether a modal dialog running lies above the window in their nesting (any, for a window that
// is none): RaiseUnderDialogs would raise it under that.
bool DialogsAbove(Window* window);
// Runs the tests' frame hook of dialog_window.h, when one is set.
void CallDialogFrameHook(Window& window, const std::map<int, struct DialogRect>& layout);

// One frame: reads the window's messages, draws, and answers the end code or -1 to go on.
using ImGuiFrame = std::function<int(Window& window)>;
// Opens a fixed-size tool window of the client size, runs frames until one answers an end code,
// and answers it; -1 when no window could be made. afterFrame (may be empty) runs after each
// drawn frame. A shape, when given, places the window and may take its frame away.
int RunImGuiToolWindow(const std::string& sysTitle, int width, int height,
                       ImGuiWindowContext& context, Window* owner, const ImGuiFrame& frame,
                       const std::function<void(Window&)>& afterFrame,
                       const WindowParams* shape = nullptr);

// Hands a mouse message of a tool window to its ImGui context: kButton for a left-button
// transition (the caller ends its input there, so that a press and a release land in separate
// frames), kTaken for a move or wheel, kNone for any other message.
enum class MouseInput { kNone, kTaken, kButton };
MouseInput FeedImGuiMouse(const WindowMessage& message, ImGuiIO& io);

}  // namespace platform
