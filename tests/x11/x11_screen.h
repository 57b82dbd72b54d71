// What the X server shows on its screen, asked of the server itself: the pixels a person sees,
// whatever size the runtime believes its window has, and the dialogs shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace omrtest {

// The whole screen as RGBA rows, top to bottom; false when the display cannot be read.
bool ReadX11Screen(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height);

// True when a dialog window titled `title` (UTF-8) is on the screen, of any process.
bool X11DialogShown(const std::string& title);
// Where that dialog's window is on the screen; false when none is shown.
bool X11DialogArea(const std::string& title, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height);
// That dialog's X window; 0 when none is shown.
uint64_t X11DialogWindow(const std::string& title);
// Where the top-left corner of a shown window titled `title` (UTF-8), of any process, lies on the
// screen; false when none is shown.
bool X11ShownPlace(const std::string& title, int32_t* x, int32_t* y);

}  // namespace omrtest
