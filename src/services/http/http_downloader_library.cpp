// The HTTPDownloader library: requests polled by the script, and text conversions.
#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "services/http/http_downloader.h"

namespace httpdownloader {

namespace {

using T = hll::Type;

// Runs the body on the component; the call fails without it.
template <class Body>
bool OnApp(Body body) {
  CApp* app = GetHTTPDownloader();
  // Null before creation and after destruction. The body is then skipped, so the result slot is
  // not written.
  if (!app) return false;
  body(*app);
  return true;
}

// Replaces an in-and-out text through the conversion; false leaves it.
template <class Convert>
bool Rewrite(intptr_t* a, intptr_t* r, Convert convert) {
  // The conversion works on a copy and needs no component, so the text functions below work even
  // before the downloader is created.
  IString* s = hll::String(a, 0);
  std::string text = hll::Text(a, 0);
  bool ok = convert(text);
  // Only a pointer is passed, with no length, so a converted text holding a NUL is cut there.
  if (ok && s) s->Set(text.c_str());
  hll::SetBool(r, ok);
  return true;
}

constexpr hll::Function kFunctions[] = {
    {"Get",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       // True says only that the request thread started. A transfer that fails later does not
       // change this answer.
       return OnApp([&](CApp& app) { hll::SetBool(r, app.Get(hll::Text(a, 0))); });
     }},
    {"Post",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnApp(
           [&](CApp& app) { hll::SetBool(r, app.Post(hll::Text(a, 0), hll::Text(a, 1))); });
     }},
    {"IsBusy",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnApp([&](CApp& app) { hll::SetBool(r, app.IsBusy()); });
     }},
    {"Stop",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) { return OnApp([](CApp& app) { app.Stop(); }); }},
    {"GetSize",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       // The size is read under the byte lock, so a script may poll it during a request and see it
       // grow.
       return OnApp([&](CApp& app) { hll::SetInt(r, app.GetSize()); });
     }},
    {"GetResult",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnApp([&](CApp& app) {
         const char* text = nullptr;
         bool ok = app.GetResult(text);
         // While the request runs, ok is false and the script's string keeps its old value. The
         // pointer refers to the component's own buffer, so it is used here at once, before
         // another request can clear it.
         if (ok && hll::String(a, 0)) hll::String(a, 0)->Set(text);
         hll::SetBool(r, ok);
       });
     }},
    {"ConvertUTF8ToANSI",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return Rewrite(a, r, [](std::string& text) {
         return ConvertUTF8ToCodePage(text, platform::SystemCodePageName());
       });
     }},
    {"ConvertANSIToUTF8",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return Rewrite(a, r, [](std::string& text) {
         text = platform::ToUtf8(text);
         return true;
       });
     }},
    {"EncodeLetters",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       // The text doubles in length: "A" (65) gives 65 / 26 = 2 and 65 % 26 = 13, so "CN".
       return Rewrite(a, r, [](std::string& text) {
         text = EncodeLetters(text);
         return true;
       });
     }},
    {"DecodeLetters",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return Rewrite(a, r, [](std::string& text) {
         std::string out;
         // The output needs its own string: DecodeLetters clears it first while still reading the
         // input through a view. "CN" gives 67 * 26 + 78 + 37 = 1857, and 1857 mod 256 = 65, "A"
         // again.
         if (!DecodeLetters(text, out)) return false;
         text = std::move(out);
         return true;
       });
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"HTTPDownloader", kFunctions};

}  // namespace

const hll::LibraryTable& HTTPDownloaderLibrary() { return kLibrary; }

}  // namespace httpdownloader
