// The OutputLog, Clipboard and InstallInfo libraries: thin tables over the log viewer's tabs, the
// process clipboard, the start-up ini and the registry's stand-in.
#include <string>
#include <string_view>

#include "app/libraries/libraries.h"
#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "iface/library_slots.h"
#include "iface/output_log.h"
#include "platform/text_util.h"
#include "platform/win32only/clipboard.h"
#include "platform/win32only/registry.h"

using T = hll::Type;

namespace outputlog {

namespace {

// The viewer when the tab exists; null otherwise.
IOutputLog* Tab(int32_t tab) {
  // Tab numbers start at 0: with three tabs, 0 to 2 are accepted while 3 and -1 give null. The
  // viewer is fetched anew on each call, so a tab is checked against the current count.
  IOutputLog* log = OutputLogSlot();
  return log && tab >= 0 && tab < log->GetNumofTab() ? log : nullptr;
}

constexpr hll::Function kFunctions[] = {
    {"AddTab",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       IOutputLog* log = OutputLogSlot();
       // Without a viewer the script gets -1. Tab refuses that number, so a script may hand it on
       // to the other functions, where it has no effect.
       hll::SetInt(r, log ? log->AddTab(hll::Text(a, 0)) : -1);
       return true;
     }},
    {"Print",
     T::kVoid,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t*) {
       // There is no result to report through, so text for a tab that does not exist is silently
       // dropped.
       if (IOutputLog* log = Tab(hll::Int(a, 0))) log->AddText(hll::Int(a, 0), hll::Text(a, 1));
       return true;
     }},
    {"ClearTab",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (IOutputLog* log = Tab(hll::Int(a, 0))) log->ClearTab(hll::Int(a, 0));
       return true;
     }},
    {"SaveTab",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       IOutputLog* log = Tab(hll::Int(a, 0));
       // The null test comes first, so a missing tab answers false without any call on the viewer.
       hll::SetBool(r, log && log->SaveText(hll::Int(a, 0), hll::Text(a, 1)));
       return true;
     }},
    {"SetSaveOnClose",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       IOutputLog* log = Tab(hll::Int(a, 0));
       hll::SetBool(r, log && log->SetSaveOnClose(hll::Int(a, 0), hll::Text(a, 1)));
       return true;
     }},
    {"CancelSaveOnClose",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       IOutputLog* log = Tab(hll::Int(a, 0));
       if (log) log->CancelSaveOnClose(hll::Int(a, 0));
       // True means that the tab exists, not that a save on close had been set and was cancelled.
       hll::SetBool(r, log != nullptr);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"OutputLog", kFunctions};

}  // namespace

const hll::LibraryTable& OutputLogLibrary() { return kLibrary; }

}  // namespace outputlog

namespace clipboard {

namespace {

constexpr hll::Function kFunctions[] = {
    {"SetClipboardText",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       win32only::CClipboard* clipboard = win32only::GetClipboard();
       // The string object is tested separately from its text, so a null argument leaves the
       // clipboard unchanged, while an existing empty string is still passed on.
       if (hll::String(a, 0) && clipboard) clipboard->SetText(hll::Text(a, 0));
       return true;
     }},
    {"GetClipboardString",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       // The text comes back through the string argument, as the function is declared void. The
       // temporary that GetClipboardText returns lives until the end of the statement, so its
       // c_str() is valid during Set.
       if (IString* out = hll::String(a, 0)) out->Set(win32only::GetClipboardText().c_str());
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"Clipboard", kFunctions};

}  // namespace

const hll::LibraryTable& ClipboardLibrary() { return kLibrary; }

}  // namespace clipboard

namespace installinfo {

namespace {

// 2 for a registry name whose last element starts with "DL", else 1; 0 without the ini.
int32_t GetRegNameKind() {
  IMainSystem* system = GetMainSystem();
  auto* ini = Lookup<IHalm0Ini>(system);
  if (!ini) return 0;
  const char* name = ini->GetRegName();
  // Only the last element counts and case matters: "DLShop" gives 2, "dlShop" gives 1, and a DL in
  // an earlier element gives 1 as well. A null name is treated as empty and gives 1, so 0 remains
  // the sign of a missing ini.
  return PathGetFileName(name ? name : "").starts_with("DL") ? 2 : 1;
}

// Whether the installer registered the game: its key of the local machine can be opened. Only
// read; the key is closed again at once.
bool ExistInstallKey(std::string_view name) {
  win32only::CRegistry key;
  // The result is just whether the open worked, so a key that exists but cannot be opened also
  // counts as not installed.
  return key.Open(win32only::RegistryRoot::kLocalMachine,
                  "SOFTWARE\\ZodurUzirGames\\" + std::string(name));
}

constexpr hll::Function kFunctions[] = {
    {"ExistInstallKey",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, ExistInstallKey(hll::Text(a, 0)));
       return true;
     }},
    {"GetRegNameKind",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, GetRegNameKind());
       return true;
     }},
};
// Checked while compiling, so an entry that breaks the table's rules is caught before any script
// can call it.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"InstallInfo", kFunctions};

}  // namespace

const hll::LibraryTable& InstallInfoLibrary() { return kLibrary; }

}  // namespace installinfo
