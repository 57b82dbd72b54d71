// The LornevatLogViewer component object and its creation step.
#include "tools/logviewer/lornevat_log_viewer.h"

#include <new>

#include "iface/component_registry.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "platform/codepage.h"

namespace lornevat {

namespace {

// Keeps a single viewer in g_viewer, which creation replaces and teardown deletes. Text goes into
// m_list first and the window is then refreshed. The window receives its pointers to the list and
// the setting in Open, so lines added before that show up at the first opening.
CLornevatLogViewer* g_viewer = nullptr;

}  // namespace

CLornevatLogViewer::CLornevatLogViewer(void* instance)
    : m_finalizer(new CFinalizer<CLornevatLogViewer>(this)),
      m_title(platform::Sys("ログビューワ")),
      m_window(std::make_unique<CLogViewerWindow>()),
      m_instance(instance) {}

CLornevatLogViewer::~CLornevatLogViewer() {
  // Detach must precede Release: with the target still attached, Release would call CloseWindow
  // through m_window, which is null by then. The finalizer itself lives on while registrations
  // hold references.
  m_finalizer->Detach();
  m_window.reset();
  m_finalizer->Release();
}

bool CLornevatLogViewer::Open() {
  if (!mainsystem::GetGUIDRegistry()) return false;
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return false;
  auto* callbacks = Lookup<ISetCallback>(mainSystem);
  if (!callbacks) return false;
  // Every opening registers again; the list releases each registration once.
  m_finalizer->AddRef();
  callbacks->AddFinalizer(m_finalizer);
  // This test follows the registration, so a failure here still leaves a counted reference with
  // the list.
  if (!Lookup<IMainWindow3>(mainSystem)) return false;
  m_window->SetLogList(&m_list);
  m_window->SetSetting(&m_setting);
  return m_window->Open(m_title, m_folder);
}

bool CLornevatLogViewer::Close() { return m_window->Close(); }

void CLornevatLogViewer::AddText(std::string_view text) {
  m_list.AddText(text);
  m_window->Refresh();
}

void CLornevatLogViewer::Clear() {
  m_list.Clear();
  m_window->Refresh();
}

bool CreateLornevatLogViewer(void* instance) {
  DestroyLornevatLogViewer();
  g_viewer = new (std::nothrow) CLornevatLogViewer(instance);
  return true;
}

void DestroyLornevatLogViewer() {
  delete g_viewer;
  g_viewer = nullptr;
}

CLornevatLogViewer* GetLornevatLogViewer() { return g_viewer; }

}  // namespace lornevat
