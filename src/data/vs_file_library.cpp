// The VSFile library's table: one sequential file of typed values, written then read back.
#include <string>

#include "data/libraries.h"
#include "data/vs_file.h"
#include "iface/library_slots.h"

namespace vsfile {

namespace {

using T = hll::Type;

// A read into a local first: a failed read leaves the script's variable untouched.
template <class Value, class Read>
bool ReadInto(Value* out, intptr_t* r, Read read) {
  Value value{};
  // With a null out the read is not made at all, so the stream does not move and the value can
  // still be read.
  bool ok = out && read(value);
  if (ok) *out = value;
  // The outcome of the read goes out through r; the function itself returns true even when the
  // read failed.
  hll::SetBool(r, ok);
  return true;
}

// Returns true in every case: the VSFile functions answer false themselves when no object exists,
// so a missing object reaches the script as a false result and not as a failed call.
bool Answer(intptr_t* r, bool value) {
  hll::SetBool(r, value);
  return true;
}

constexpr hll::Function kFunctions[] = {
    {"OpenWrite",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileOpenWrite(hll::Text(a, 0))); }},
    {"OpenRead",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileOpenRead(hll::Text(a, 0))); }},
    {"Close", T::kBool, {}, [](intptr_t*, intptr_t* r) { return Answer(r, ::VSFileClose()); }},
    {"WriteByte",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileWriteByte(hll::Int(a, 0))); }},
    {"WriteInt",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileWriteInt(hll::Int(a, 0))); }},
    {"WriteFloat",
     T::kBool,
     {T::kFloat},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileWriteFloat(hll::Float(a, 0))); }},
    {"WriteString",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) { return Answer(r, ::VSFileWriteString(hll::Text(a, 0))); }},
    {"ReadByte",
     T::kBool,
     {T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       // The byte arrives in a full int, as 0 to 255, which is why the entry takes an int
       // reference.
       return ReadInto(hll::IntRef(a, 0), r, [](int32_t& v) { return ::VSFileReadByte(v); });
     }},
    {"ReadInt",
     T::kBool,
     {T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return ReadInto(hll::IntRef(a, 0), r, [](int32_t& v) { return ::VSFileReadInt(v); });
     }},
    {"ReadFloat",
     T::kBool,
     {T::kRefFloat},
     [](intptr_t* a, intptr_t* r) {
       return ReadInto(hll::FloatRef(a, 0), r, [](float& v) { return ::VSFileReadFloat(v); });
     }},
    {"ReadString",
     T::kBool,
     {T::kRefString},
     [](intptr_t* a, intptr_t* r) {
       // ReadInto assigns its value through a plain pointer, while an IString is filled through
       // Set, so the same steps are written out here.
       IString* out = hll::String(a, 0);
       std::string text;
       bool ok = out && ::VSFileReadString(text);
       // Only a pointer is passed, without a length, so a text that holds a null byte reaches the
       // script cut off at that byte.
       if (ok) out->Set(text.c_str());
       return Answer(r, ok);
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"VSFile", kFunctions};

}  // namespace

// kLibrary has static storage, so the reference stays valid for the whole run of the program.
const hll::LibraryTable& VSFileLibrary() { return kLibrary; }

}  // namespace vsfile
