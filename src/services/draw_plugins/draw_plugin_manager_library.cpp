// The DrawPluginManager library: activating draw plug-ins from loaded modules.
#include "iface/library_slots.h"
#include "services/draw_plugins/draw_plugin_manager.h"

namespace drawpluginmanager {

namespace {

using T = hll::Type;

constexpr hll::Function kFunctions[] = {
    {"LoadPlugin",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       // A plug-in that cannot be activated answers false to the script; the call itself still
       // succeeds.
       hll::SetBool(r, LoadDrawPlugin(hll::Text(a, 0)));
       return true;
     }},
    {"IsPluginLoaded",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, IsDrawPluginLoaded(hll::Text(a, 0)));
       return true;
     }},
};
// Evaluated at compile time, so a table that ValidTable rejects stops the build.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"DrawPluginManager", kFunctions};

}  // namespace

// The table has static storage, so the reference stays valid however long a caller keeps it.
const hll::LibraryTable& DrawPluginManagerLibrary() { return kLibrary; }

}  // namespace drawpluginmanager
