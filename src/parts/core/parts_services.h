// What the parts core takes from the main system: the main window's view size, the script VM's
// error box, and the archive binding of the FLAT and activity engines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "iface/component_registry.h"
#include "iface/lookup.h"

class IZPKFactory;

namespace partsengine {

// The current view size of the main window; 0 when it cannot be reached.
int32_t GetMainViewWidth();
int32_t GetMainViewHeight();

// Shows a script-caused parts error (text in the system code page) in the VM's error box; the
// debug output takes it when the VM cannot be reached. False when no box was shown.
bool ShowPartsErrorBox(const std::string& text);

// The run's component supplier, kept with a reference from the parts engine's creation to its
// destruction; null outside a run.
void SetPartsSupplier(IComponentSupplier* supplier);
// The supplier kept, no reference added; null when none is kept.
IComponentSupplier* PartsSupplier();
// An interface of the component supplier's lookup (the picture decoder), asked of the main
// system when no supplier is kept.
template <class I>
auto FindSupplied() {
  if (IComponentSupplier* supplier = PartsSupplier()) return Lookup<I>(supplier);
  return Lookup<I>(GetMainSystem());
}

// What a loader of parts files (the FLAT and activity engines) binds at start: the archive
// factory (one reference held until released), the development flag (off without the debug-mode
// service) and the game folder. The start-up ini must be there too.
class CArchiveBinding {
 public:
  CArchiveBinding() = default;
  ~CArchiveBinding() { Release(); }
  CArchiveBinding(const CArchiveBinding&) = delete;
  CArchiveBinding& operator=(const CArchiveBinding&) = delete;

  // The archive named after the program file (the ini's CodeName without its extension, then the
  // suffix: "code.zub" and "Pact.zpk" give "codePact.zpk") joins the set when the base folder
  // holds it as a file; nothing otherwise. False when it exists and cannot be loaded.
  bool LoadGameArchive(int32_t set, std::string_view suffix);
  // The ini's CodeName as bound.
  const std::string& GetCodeName() const { return m_codeName; }

  // Releases first; false, with nothing bound, when the main system, the archive factory or the
  // ini is missing.
  bool Bind();
  // Gives the archive factory back.
  void Release();

  bool IsBound() const { return m_archives != nullptr; }
  // No reference added; null when not bound.
  IZPKFactory* GetArchives() const { return m_archives; }
  bool IsDevelopment() const { return m_development; }
  const std::string& GetGameFolder() const { return m_gameFolder; }

 private:
  IZPKFactory* m_archives = nullptr;
  bool m_development = false;
  std::string m_gameFolder;
  std::string m_codeName;
};

}  // namespace partsengine
