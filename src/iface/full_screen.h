// The main window's full screen as components reach it.
#pragma once

class IFullScreen {
 public:
  virtual bool IsFullScreen() = 0;
  // True when the window is (now) in full screen; a failure has shown its message.
  virtual bool Enter() = 0;
  virtual bool Leave() = 0;
  virtual ~IFullScreen() = default;
};
