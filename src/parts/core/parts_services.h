// What the parts core takes from the main system: the main window's view size, the script VM's
// error box, and the archive services the FLAT and activity engines bind.
#pragma once

#include <cstdint>
#include <string>

class IHalm0Ini;
class IZPKFactory;

namespace partsengine {

// The current view size of the main window; 0 when it cannot be reached.
int32_t GetMainViewWidth();
int32_t GetMainViewHeight();

// Shows a script-caused parts error (text in the system code page) in the VM's error box; the
// debug output takes it when the VM cannot be reached. False when no box was shown.
bool ShowPartsErrorBox(const std::string& text);

// What a loader of parts files binds at start: the archive factory (one reference added for the
// caller), the development flag (off without the debug-mode service) and the start-up ini. False,
// with nothing held, when the main system, the archive factory or the ini is missing.
struct ArchiveServices {
  IZPKFactory* m_archives = nullptr;
  bool m_development = false;
  IHalm0Ini* m_ini = nullptr;
};
bool BindArchiveServices(ArchiveServices& services);

}  // namespace partsengine
