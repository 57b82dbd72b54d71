// The SystemService library: volume groups, game facts, window and screen, capture, options,
// date and time, the manual, machine descriptions and graph-engine settings.
#include <ctime>
#include <memory>

#include "iface/component_registry.h"
#include "iface/graph_engine_maker.h"
#include "iface/halm0_ini.h"
#include "iface/library_slots.h"
#include "platform/format_string.h"
#include "platform/startup_constant.h"
#include "platform/win32only/machine.h"
#include "services/system_service/system_service.h"

namespace systemservice {

namespace {

using T = hll::Type;

// The component; a call fails without it.
template <class Body>
bool OnApp(Body body) {
  // The return value tells whether the call itself worked, while the script's result goes through
  // r. Without a component the body does not run and r is left unwritten.
  CApp* app = GetSystemService();
  if (!app) return false;
  body(*app);
  return true;
}

// A bool result from a bound service: false when binding fails or the service is missing.
template <class Service, class Body>
bool BoolOf(intptr_t* r, Service* (CApp::*get)(), Body body) {
  return OnApp([&](CApp& app) {
    // The getter is passed as a member pointer, so one helper serves each bound service. Binding
    // is tried on every call, which lets a call made too early fail and a later one succeed.
    Service* service = app.BindMainSystem() ? (app.*get)() : nullptr;
    // The && keeps the body from running on a null service and still writes a result, so a missing
    // service reads as false rather than as a failed call.
    hll::SetBool(r, service && body(*service));
  });
}

// An int result from a bound service: 0 when binding fails or the service is missing.
template <class Service, class Body>
bool IntOf(intptr_t* r, Service* (CApp::*get)(), Body body) {
  return OnApp([&](CApp& app) {
    Service* service = app.BindMainSystem() ? (app.*get)() : nullptr;
    // A 0 from here can also be a real value of the service; a script that must tell the two apart
    // can ask IsServiceReady.
    hll::SetInt(r, service ? body(*service) : 0);
  });
}

// Runs the body on a bound service; nothing when binding fails.
template <class Service, class Body>
bool DoWith(Service* (CApp::*get)(), Body body) {
  return OnApp([&](CApp& app) {
    // Nothing is written to a result here, so this helper suits the functions declared void. The
    // call succeeds even when the body was skipped.
    if (Service* service = app.BindMainSystem() ? (app.*get)() : nullptr) body(*service);
  });
}

// A volume-group function: false for a group outside the store.
template <class Body>
bool GroupCall(intptr_t* a, intptr_t* r, Body body) {
  return OnApp([&](CApp& app) {
    int32_t group = hll::Int(a, 0);
    // ValidGroup has to come first: it proves both that a store exists and that the index is in
    // range, and only then is the pointer from Volumes dereferenced. With 3 groups, 0 to 2 reach
    // the body, while -1 and 3 answer false. BindMainSystem is not involved, so volumes work
    // before the other services are there.
    hll::SetBool(r, app.ValidGroup(group) && body(*app.Volumes(), group));
  });
}

void SetOut(intptr_t* a, int i, const char* text) {
  // A null text is stored as an empty string, and a missing output string is skipped silently.
  // Callers that must leave the script's string alone on failure have to test before calling this.
  if (IString* out = hll::String(a, i)) out->Set(text ? text : "");
}
void SetRef(intptr_t* a, int i, int32_t value) {
  // A missing reference is skipped, so the functions that write through here need no null test of
  // their own unless they want all outputs or none.
  if (int32_t* ref = hll::IntRef(a, i)) *ref = value;
}

// The local time now.
struct tm LocalNow() {
  // Goes through Now rather than the system clock directly, so a function set with SetNowFunction
  // also decides what GetDate and GetTime report.
  time_t now = time_t(Now());
  struct tm local {};
  // The reentrant form fills the caller's own struct instead of the C library's shared buffer,
  // which another call could overwrite.
  localtime_r(&now, &local);
  return local;
}

// The graph engine, made when needed (a reference taken and released around the call).
template <class Body>
void WithGraphEngine(Body body) {
  IGraphEngine* engine = RequestGraphEngine(GetMainSystem());
  // Without an engine the body is skipped and the caller is not told. A function with a result
  // therefore has to write its default before calling this.
  if (!engine) return;
  body(*engine);
  engine->Release();
}

// A function's position in this table is its number, which the section comments count from 0.
// Adding or removing an entry in the middle shifts the number of every one after it. Each lambda
// reads its arguments by index, so the indexes and accessors must match the types listed beside
// the name.
constexpr hll::Function kFunctions[] = {
    /* ===== 0-7: the sound engine's volume groups (no binding) ===== */
    {"GetNumofVolumeGroup", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return OnApp([&](CApp& app) {
         IVolumeValancer* volumes = app.Volumes();
         // Without a sound engine the count is 0, so a script looping over the groups does
         // nothing.
         hll::SetInt(r, volumes ? volumes->GetNumof() : 0);
       });
     }},
    {"GetVolumeGroupName", T::kBool, {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         const char* name = v.GetName(g);
         // A group without a name answers false and leaves the script's string as it was; testing
         // first matters because SetOut would turn null into an empty string.
         if (name) SetOut(a, 1, name);
         return name != nullptr;
       });
     }},
    {"GetVolume", T::kBool, {T::kInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         // The result only says that the group exists. The volume itself comes back through the
         // reference, which stays unchanged for a group out of range.
         SetRef(a, 1, v.GetVolume(g));
         return true;
       });
     }},
    {"GetDefaultVolume", T::kBool, {T::kInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         SetRef(a, 1, v.GetDefaultVolume(g));
         return true;
       });
     }},
    {"GetMute", T::kBool, {T::kInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         SetRef(a, 1, v.IsMute(g) ? 1 : 0);
         return true;
       });
     }},
    {"SetVolumeGroupName", T::kBool, {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         v.SetName(g, hll::Text(a, 1));
         return true;
       });
     }},
    {"SetVolume", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         // The value is handed on as the script gave it, with no range check here, and the answer
         // is true for any existing group.
         v.SetVolume(g, hll::Int(a, 1));
         return true;
       });
     }},
    {"SetMute", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return GroupCall(a, r, [&](IVolumeValancer& v, int32_t g) {
         v.SetMute(g, hll::Int(a, 1) != 0);
         return true;
       });
     }},
    /* ===== 8-24: game, window and screen ===== */
    {"GetGameVersion", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::GameVersion, [](IGameVersion& v) { return v.GetVersion(); });
     }},
    {"GetGameName", T::kVoid, {T::kString},
     [](intptr_t* a, intptr_t*) {
       return OnApp([&](CApp& app) {
         IHalm0Ini2* ini = app.BindMainSystem() ? app.Ini() : nullptr;
         // This function has no result to report a failure with, so an unbound service shows as an
         // empty name that replaces the string's old text.
         SetOut(a, 0, ini ? ini->GetGameName() : "");
       });
     }},
    {"IsFullScreen", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::FullScreen, [](IFullScreen& f) { return f.IsFullScreen(); });
     }},
    {"ChangeWindowMode", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       // Leave and Enter supply the answer themselves, so false can mean either a refused switch
       // or services that are not bound.
       return BoolOf(r, &CApp::FullScreen, [](IFullScreen& f) { return f.Leave(); });
     }},
    {"ChangeFullScreen", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::FullScreen, [](IFullScreen& f) { return f.Enter(); });
     }},
    {"RestoreWindow", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.RestoreWindow(); });
     }},
    {"Present", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::MainWindow, [](IMainWindow3& w) {
         w.Present();
         // Present's own outcome is not passed on: true means that the window was there and was
         // asked.
         return true;
       });
     }},
    {"GetInitialViewWidth", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.GetInitialViewWidth(); });
     }},
    {"GetInitialViewHeight", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.GetInitialViewHeight(); });
     }},
    {"GetViewWidth", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.GetViewWidth(); });
     }},
    {"GetViewHeight", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.GetViewHeight(); });
     }},
    {"CaptureScreen", T::kBool, {T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       return OnApp(
           [&](CApp& app) { hll::SetBool(r, app.CaptureScreenToArray(hll::Array(a, 0), 1)); });
     }},
    {"CaptureScreenScaled", T::kBool, {T::kArrayInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnApp([&](CApp& app) {
         // The scale is a divisor: 2 halves both sides and gives a quarter of the ints. Values
         // that are not powers of two answer false.
         hll::SetBool(r, app.CaptureScreenToArray(hll::Array(a, 0), hll::Int(a, 1)));
       });
     }},
    {"SetFreeResize", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       return DoWith(&CApp::MainWindow,
                     [&](IMainWindow3& w) { w.SetFreeResize(hll::Int(a, 0) != 0); });
     }},
    {"GetFreeResize", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::MainWindow, [](IMainWindow3& w) { return w.GetFreeResize(); });
     }},
    {"IsServiceReady", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       // More than a query: it tries to bind, and a first success also clears the message list.
       return OnApp([&](CApp& app) { hll::SetBool(r, app.BindMainSystem()); });
     }},
    {"BindServices", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return OnApp([&](CApp& app) {
         app.BindMainSystem();
         // The result is 1 whether or not binding worked; IsServiceReady is the function whose
         // answer depends on it.
         hll::SetInt(r, 1);
       });
     }},
    /* ===== 25-37: options, settings, folders, date and time ===== */
    {"StringToFloat", T::kBool, {T::kString, T::kRefFloat},
     [](intptr_t* a, intptr_t* r) {
       float value = 0;
       bool ok = ParseFloat(hll::Text(a, 0), value);
       // The reference is written only after a successful parse, so a script can preset a default
       // and keep it when the text is not a number. No component is needed for this one.
       if (ok && hll::FloatRef(a, 1)) *hll::FloatRef(a, 1) = value;
       hll::SetBool(r, ok);
       return true;
     }},
    {"SetDXOption0", T::kBool, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::DXOption, [&](IDXOption& o) { return o.Set(0, hll::Int(a, 0)); });
     }},
    {"GetDXOption0", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::DXOption, [](IDXOption& o) {
         int32_t value = 0;
         // A failed Get gives 0 even if it changed value, so an option that cannot be read looks
         // the same as one set to 0.
         return o.Get(0, &value) ? value : 0;
       });
     }},
    {"SetDXOption1", T::kBool, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::DXOption, [&](IDXOption& o) { return o.Set(1, hll::Int(a, 0)); });
     }},
    {"GetDXOption1", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       return IntOf(r, &CApp::DXOption, [](IDXOption& o) {
         int32_t value = 0;
         return o.Get(1, &value) ? value : 0;
       });
     }},
    // 30-33 and 37 answer 0 when the services cannot be bound: 1 would claim a change made, or
    // a reset asked for, that never happened.
    {"SetWindowSetting", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::WindowSetting,
                     [&](IWindowSetting& s) { return s.Set(hll::Int(a, 0), hll::Int(a, 1)); });
     }},
    {"GetWindowSetting", T::kBool, {T::kInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::WindowSetting, [&](IWindowSetting& s) {
         int32_t value = 0;
         // On failure the script's variable keeps its old value, since the service writes to a
         // local first.
         if (!s.Get(hll::Int(a, 0), &value)) return false;
         SetRef(a, 1, value);
         return true;
       });
     }},
    {"SetMouseCursorConfig", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::CursorConfig, [&](IMouseCursorConfig& c) {
         return c.Set(hll::Int(a, 0), hll::Int(a, 1) != 0);
       });
     }},
    {"GetMouseCursorConfig", T::kBool, {T::kInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return BoolOf(r, &CApp::CursorConfig, [&](IMouseCursorConfig& c) {
         // The service works with a bool and the script with an int, so the value passes through a
         // local and comes out as exactly 0 or 1.
         bool on = false;
         if (!c.Get(hll::Int(a, 0), &on)) return false;
         SetRef(a, 1, on ? 1 : 0);
         return true;
       });
     }},
    {"GetGameFolder", T::kVoid, {T::kString},
     [](intptr_t* a, intptr_t*) {
       return OnApp([&](CApp& app) {
         IHalmxPath* path = app.BindMainSystem() ? app.Path() : nullptr;
         SetOut(a, 0, path ? path->GetGameFolder() : "");
       });
     }},
    {"GetDate", T::kVoid, {T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t*) {
       struct tm now = LocalNow();
       // The C struct counts years from 1900 and months from 0: a tm_year of 124 and a tm_mon of 0
       // become 2024 and 1. The day of the month already starts at 1, and the weekday is passed on
       // with 0 for Sunday.
       SetRef(a, 0, now.tm_year + 1900);
       SetRef(a, 1, now.tm_mon + 1);
       SetRef(a, 2, now.tm_mday);
       SetRef(a, 3, now.tm_wday);
       return true;
     }},
    {"GetTime", T::kVoid, {T::kRefInt, T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t*) {
       // The clock is read afresh, so a GetDate just before midnight and a GetTime just after it
       // describe different days.
       struct tm now = LocalNow();
       SetRef(a, 0, now.tm_hour);
       SetRef(a, 1, now.tm_min);
       SetRef(a, 2, now.tm_sec);
       return true;
     }},
    {"IsResetRequested", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return BoolOf(r, &CApp::Reset, [](IReset& reset) { return reset.IsRequested(); });
     }},
    /* ===== 38-50: manual, messages, machine, screen saver, start-up constant, graph engine ===== */
    {"OpenManual", T::kVoid, {},
     [](intptr_t*, intptr_t*) {
       return OnApp([](CApp& app) {
         // OpenWeb is used without a null test because ExistManual is true only after binding, and
         // binding succeeds only with that service present. Replacing the condition would need a
         // test of its own.
         if (app.ExistManual()) app.OpenWeb()->OpenHTML(app.GetManualPath().c_str());
       });
     }},
    {"ExistManual", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return OnApp([&](CApp& app) { hll::SetBool(r, app.ExistManual()); });
     }},
    {"HasMessage", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       return OnApp([&](CApp& app) { hll::SetBool(r, app.HasMessage()); });
     }},
    {"PopMessage", T::kBool, {T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return OnApp([&](CApp& app) {
         int32_t value = 0;
         bool ok = app.PopMessage(value);
         // With nothing to pop, the reference is left alone and the result is false; the local 0
         // never reaches the script.
         if (ok) SetRef(a, 0, value);
         hll::SetBool(r, ok);
       });
     }},
    {"GetCPUInfo", T::kVoid, {T::kString, T::kRefInt, T::kRefInt, T::kString},
     [](intptr_t* a, intptr_t*) {
       // All four outputs or none: one missing argument ends the call before anything is written,
       // though the call still counts as successful.
       if (!hll::String(a, 0) || !hll::IntRef(a, 1) || !hll::IntRef(a, 2) || !hll::String(a, 3))
         return true;
       std::string vendor, brand;
       uint32_t signature = 0, features = 0;
       win32only::GetCPUDescription(&vendor, &signature, &features, &brand);
       SetOut(a, 0, vendor.c_str());
       // The unsigned words are passed as ints with their bits kept, so a word with its top bit
       // set shows as a negative number; scripts should test bits rather than compare sizes.
       SetRef(a, 1, int32_t(signature));
       SetRef(a, 2, int32_t(features));
       SetOut(a, 3, brand.c_str());
       return true;
     }},
    {"GetMemorySize", T::kVoid, {T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t*) {
       int32_t total = 0, used = 0;
       // If the figures cannot be read, both references keep their old values. With no result to
       // signal this, a script can preset them to notice it.
       if (hll::IntRef(a, 0) && hll::IntRef(a, 1) && ReadMemorySize(total, used)) {
         SetRef(a, 0, total);
         SetRef(a, 1, used);
       }
       return true;
     }},
    {"GetOSName", T::kVoid, {T::kString},
     [](intptr_t* a, intptr_t*) {
       if (!hll::String(a, 0)) return true;
       std::string text;
       win32only::GetOSDescription(&text);
       SetOut(a, 0, text.c_str());
       return true;
     }},
    {"GetDisplayMode", T::kVoid, {T::kString},
     [](intptr_t* a, intptr_t*) {
       std::string text;
       // The string is replaced only when a description was obtained; otherwise its previous text
       // stays.
       if (hll::String(a, 0) && win32only::GetDisplayModeDescription(&text))
         SetOut(a, 0, text.c_str());
       return true;
     }},
    {"DisableScreensaver", T::kVoid, {},
     [](intptr_t*, intptr_t*) {
       // This only ever passes true, and no other function in the table passes false.
       return DoWith(&CApp::Screensaver, [](IDisableScreensaver& s) { s.SetDisabled(true); });
     }},
    {"GetStartupConstant", T::kVoid, {T::kString},
     [](intptr_t* a, intptr_t*) {
       SetOut(a, 0, halm0::StartupConstant());
       return true;
     }},
    {"GetVideoMemoryUsed", T::kInt, {},
     [](intptr_t*, intptr_t* r) {
       // The default goes in first because the lambda below runs only when an engine is available;
       // without one the script reads 0.
       hll::SetInt(r, 0);
       WithGraphEngine([&](IGraphEngine& e) { hll::SetInt(r, e.GetVideoMemoryUsed()); });
       return true;
     }},
    {"SetMipmapFilter", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Despite the name used by scripts, the value switches the engine's mipmap colouring; any
       // nonzero number turns it on, and GetMipmapFilter reads the same setting back.
       WithGraphEngine([&](IGraphEngine& e) { e.SetMipmapColoring(hll::Int(a, 0) != 0); });
       return true;
     }},
    {"GetMipmapFilter", T::kBool, {},
     [](intptr_t*, intptr_t* r) {
       hll::SetBool(r, false);
       WithGraphEngine([&](IGraphEngine& e) { hll::SetBool(r, e.GetMipmapColoring()); });
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));
// Catches an entry added or dropped by accident, which would move the later function numbers. It
// does not notice two entries swapped.
static_assert(std::size(kFunctions) == 51);

constexpr hll::LibraryTable kLibrary{"SystemService", kFunctions};

}  // namespace

const hll::LibraryTable& SystemServiceLibrary() { return kLibrary; }

}  // namespace systemservice
