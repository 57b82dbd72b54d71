// The log viewer's tabs as the OutputLog library writes into them. The viewer installs its one
// object here while it exists; without a viewer the slot is null and the library answers its
// "no viewer" values. Tabs are numbered from 0; callers check the number against GetNumofTab.
#pragma once

#include <cstdint>

class IOutputLog {
 public:
  // The new tab's number.
  virtual int32_t AddTab(const char* name) = 0;
  virtual int32_t GetNumofTab() = 0;
  // Appends the text, split into lines at LF.
  virtual void AddText(int32_t tab, const char* text) = 0;
  virtual void ClearTab(int32_t tab) = 0;
  // Every line with CR LF into the named file of the viewer's log folder.
  virtual bool SaveText(int32_t tab, const char* fileName) = 0;
  // The tab's text goes to the path when the tab is destroyed.
  virtual bool SetSaveOnClose(int32_t tab, const char* path) = 0;
  virtual void CancelSaveOnClose(int32_t tab) = 0;
  virtual ~IOutputLog() = default;
};

// The process's viewer object (not owned), null while there is none.
inline IOutputLog*& OutputLogSlot() {
  static IOutputLog* s_log = nullptr;
  return s_log;
}
