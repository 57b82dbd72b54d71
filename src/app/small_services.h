// The small main-system services that hold a value of their own: game timer, web opener, game
// version, IDE window, finalizer list, screen-saver blocker, active state, presentation options
// and the main-EX string helper. Each lives as a member of the main system or of its main
// window; none is reference counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "iface/services.h"

namespace halm0 {

class LTimer : public ITimer {
 public:
  uint32_t GetTime() override;
  // base := now, so that script time starts near 0 in every run.
  void ResetBase();

 private:
  uint32_t m_base = 0;
};

class CGameVersion : public IGameVersion {
 public:
  void SetVersion(int32_t version) override { m_version = version; }
  int32_t GetVersion() override { return m_version; }

 private:
  int32_t m_version = 100;
};

class CIDEWnd : public IIDEWnd {
 public:
  uint64_t GetWindow() override { return m_window; }
  void SetWindow(uint64_t window) { m_window = window; }

 private:
  uint64_t m_window = 0;
};

class CSetCallback : public ISetCallback {
 public:
  void AddFinalizer(IInterface* finalizer) override;
  // Releases every finalizer once, in registration order, and empties the list. A finalizer
  // registered while this runs is released in the same pass.
  void ReleaseAll();
  size_t GetCount() const { return m_finalizers.size(); }

 private:
  // Not released by the destructor: the main system releases them at the end of each run.
  std::vector<IInterface*> m_finalizers;
};

class CWindowActiveState : public IWindowActiveState {
 public:
  bool IsActive() override { return m_active; }
  void SetActive(bool active) { m_active = active; }

 private:
  bool m_active = false;
};

class CDisableScreensaver : public IDisableScreensaver {
 public:
  static constexpr uint32_t kHoldMilliseconds = 30000;

  CDisableScreensaver();
  void SetDisabled(bool disabled) override;
  // False when off or when 30000 ms or more have passed since the last switch-on.
  bool IsDisabled() override;

 private:
  bool m_on = false;
  uint32_t m_switchedOn;
};

// The two presentation options. A changed value asks the presentation object to rebuild its
// device and answers that.
class CDXOption : public IDXOption {
 public:
  bool Set(int32_t number, int32_t value) override;
  bool Get(int32_t number, int32_t* value) override;
  // The presentation object's device rebuild; none (no device yet) answers true.
  void SetRebuild(std::function<bool()> rebuild) { m_rebuild = std::move(rebuild); }

 private:
  int32_t m_options[2] = {0, 0};
  std::function<bool()> m_rebuild;
};

// The web opener: a confirmation, then the system's browser. Headless runs launch nothing and
// write "Open: <text>" to standard error instead.
class LOpenWeb : public IOpenWeb {
 public:
  void OpenURL(const char* url) override;
  void OpenHTML(const char* path) override;
  // Leaves full screen before a browser shows; none until full screen exists.
  void SetLeaveFullScreen(std::function<void()> leave) { m_leaveFullScreen = std::move(leave); }

  // The captions and message a text gets: an Internet address ("http://", "https://" in any
  // letter case) or anything else.
  static void DescribeAddress(std::string_view text, const char** caption, const char** message);
  // Whether OpenHTML opens the path: it ends in "html" or "htm", any letter case.
  static bool IsHTMLPath(std::string_view path);

 private:
  std::function<void()> m_leaveFullScreen;
};

// Starts the system's handler for a web address or a game file (a game path relative to the
// game folder, handed over as a file URL) without waiting for it; never through a shell.
// Headless: writes "Open: <target>" to standard error and starts nothing.
void LaunchExternal(std::string_view text);

// An empty holder the main system keeps.
class CEXFile {};

// The main EX file's string value named by key; the default when there is no main EX file or
// no such definition.
std::string GetMainEXString(const char* key, std::string_view defaultText);

}  // namespace halm0
