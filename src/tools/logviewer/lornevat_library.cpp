// The LornevatLogViewer library: thin rows over the component's viewer. Without a viewer every
// function answers 0 and does nothing.
#include "tools/logviewer/lornevat_library.h"

#include "iface/library_slots.h"
#include "tools/logviewer/lornevat_log_viewer.h"

namespace lornevat {

namespace {

using T = hll::Type;

// Each row gives the script name, the result type, the argument types and the code. The code reads
// its arguments from the first pointer and stores an int answer through the second; void rows
// leave the second alone. Its own return value is true even without a viewer, so a missing viewer
// shows only in the stored 0.
constexpr hll::Function kFunctions[] = {
    {"Open",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       // The viewer is fetched anew on each call rather than kept, so no row holds a pointer from
       // an earlier call.
       CLornevatLogViewer* viewer = GetLornevatLogViewer();
       hll::SetInt(r, viewer && viewer->Open() ? 1 : 0);
       return true;
     }},
    {"Close",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CLornevatLogViewer* viewer = GetLornevatLogViewer();
       hll::SetInt(r, viewer && viewer->Close() ? 1 : 0);
       return true;
     }},
    {"IsOpen",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CLornevatLogViewer* viewer = GetLornevatLogViewer();
       hll::SetInt(r, viewer && viewer->IsOpen() ? 1 : 0);
       return true;
     }},
    {"SetTitle",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       if (CLornevatLogViewer* viewer = GetLornevatLogViewer()) viewer->SetTitle(hll::Text(a, 0));
       return true;
     }},
    {"AddText",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CLornevatLogViewer* viewer = GetLornevatLogViewer();
       if (viewer) viewer->AddText(hll::Text(a, 0));
       // The 1 says only that a viewer was there to take the text; AddText's own outcome is not
       // passed on. Clear answers in the same way.
       hll::SetInt(r, viewer ? 1 : 0);
       return true;
     }},
    {"Clear",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CLornevatLogViewer* viewer = GetLornevatLogViewer();
       if (viewer) viewer->Clear();
       hll::SetInt(r, viewer ? 1 : 0);
       return true;
     }},
    {"SetFolder",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       if (CLornevatLogViewer* viewer = GetLornevatLogViewer()) viewer->SetFolder(hll::Text(a, 0));
       return true;
     }},
};
// Checks the table at compile time, so a row that breaks the library's rules stops the build.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"LornevatLogViewer", kFunctions};

}  // namespace

const hll::LibraryTable& LornevatLogViewerLibrary() { return kLibrary; }

bool LornevatLogViewerDispatch(int32_t function, intptr_t* arguments, intptr_t* result) {
  return kLibrary.Call(function, arguments, result);
}

ComponentDescriptor LornevatLogViewerComponent() {
  ComponentDescriptor descriptor;
  descriptor.name = "LornevatLogViewer";
  descriptor.create = [](const ComponentContext& context) {
    return CreateLornevatLogViewer(context.instance);
  };
  descriptor.destroy = DestroyLornevatLogViewer;
  // Static, because the descriptor is returned and still refers to this array after the function
  // ends.
  static const hll::LibraryTable* const s_libraries[] = {&kLibrary};
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace lornevat
