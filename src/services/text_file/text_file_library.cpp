// The TextFile library: one writer kept between calls, and whole-file reads.
#include "iface/library_slots.h"
#include "services/text_file/text_file.h"

namespace textfile {

namespace {

using T = hll::Type;

// Each entry gives the script-side name, the result type, the argument types and a captureless
// lambda that unpacks the arguments from a and stores the result through r. A failed file
// operation is reported in r; the lambda itself returns true either way.
constexpr hll::Function kFunctions[] = {
    {"OpenWrite",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, OpenWrite(hll::Text(a, 0)));
       return true;
     }},
    {"Close",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetBool(r, Close());
       return true;
     }},
    {"Write",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Write(hll::Text(a, 0)));
       return true;
     }},
    {"ReadAll",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       std::string text;
       CTextFileReader reader;
       bool ok = reader.ReadAll(hll::Text(a, 0), text);
       // The script's string is set only after a successful read, so a failed one leaves its old
       // content.
       if (ok && hll::String(a, 1)) hll::String(a, 1)->Set(text.c_str());
       hll::SetBool(r, ok);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"TextFile", kFunctions};

}  // namespace

const hll::LibraryTable& TextFileLibrary() { return kLibrary; }

}  // namespace textfile
