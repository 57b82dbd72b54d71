// The LornevatLogViewer component: one log window a game script opens, titles, fills, clears
// and closes in any mode. The window closes after every run of the script machine through a
// finalizer the component registers with the main system whenever the window is opened.
//
// Its menu saves the text under a name made from the local time; its place is kept in
// "LogViewerWindowPos.sav" in the folder the script names (log_viewer_position.h). The folder also
// holds the log viewer plug-in every run keeps, whose tabs (log_wnd.h) collect the debug output and
// the OutputLog library's texts (output_log.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/interface.h"
#include "tools/logviewer/lornevat_log_viewer_list.h"
#include "tools/logviewer/lornevat_log_viewer_window.h"

namespace lornevat {

/*
 * The finalizer the main system's callback list releases once for every registration. Only the
 * first release acts: it closes the target's window and forgets the target. It may outlive its
 * target (the components can go before the list is released), so it lives on the heap with a
 * count: one reference held by the target, which detaches it when it dies, and one for every
 * registration.
 */
template <class T>
class CFinalizer : public IInterface {
 public:
  explicit CFinalizer(T* target) : m_target(target) {}
  int AddRef() override { return ++m_count; }
  int Release() override {
    if (T* target = m_target) {
      m_target = nullptr;
      target->CloseWindow();
    }
    const int count = --m_count;
    if (count <= 0) delete this;
    return count;
  }
  void Detach() { m_target = nullptr; }
  bool IsAttached() const { return m_target != nullptr; }

 private:
  ~CFinalizer() = default;
  T* m_target;
  int m_count = 1;
};

class CLornevatLogViewer {
 public:
  explicit CLornevatLogViewer(void* instance);
  // Closes the window and detaches the finalizer.
  virtual ~CLornevatLogViewer();
  CLornevatLogViewer(const CLornevatLogViewer&) = delete;
  CLornevatLogViewer& operator=(const CLornevatLogViewer&) = delete;

  // Registers the finalizer and opens the window; true when it is (or already was) open. False
  // without the main system, its callback list or its main window.
  bool Open();
  // Destroys the window when it exists; false only when it would not go.
  bool Close();
  bool IsOpen() const { return m_window->IsOpen(); }
  // Both take effect at the next opening.
  void SetTitle(std::string_view title) { m_title = title; }
  void SetFolder(std::string_view folder) { m_folder = folder; }
  void AddText(std::string_view text);
  void Clear();
  // The finalizer's act.
  void CloseWindow() { Close(); }

  CLogList& List() { return m_list; }
  CLogViewerWindow& Window() { return *m_window; }
  CLornevatSetting& Setting() { return m_setting; }
  const std::string& Title() const { return m_title; }
  const std::string& Folder() const { return m_folder; }
  CFinalizer<CLornevatLogViewer>* Finalizer() const { return m_finalizer; }
  void* Instance() const { return m_instance; }

 private:
  CFinalizer<CLornevatLogViewer>* m_finalizer;
  CLornevatSetting m_setting;
  CLogList m_list;
  std::string m_title;
  std::unique_ptr<CLogViewerWindow> m_window;
  std::string m_folder;
  void* m_instance;
};

// The creation step of every start and reset: deletes a previous viewer and makes a new one.
// True; without memory the component stays absent and every function answers its neutral value.
bool CreateLornevatLogViewer(void* instance);
// Deletes the viewer (closing its window) at component teardown.
void DestroyLornevatLogViewer();
// The viewer; null when none exists.
CLornevatLogViewer* GetLornevatLogViewer();

}  // namespace lornevat
