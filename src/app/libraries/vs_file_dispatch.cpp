// The VSFile script library: one sequential file of typed values, written then read back.
#include <string>

#include "app/libraries/dispatchers.h"
#include "data/vs_file.h"
#include "iface/library_slots.h"

namespace vsfile {

namespace {

// A read into a local first: a failed read leaves the script's variable untouched.
template <class T, class Read>
bool ReadInto(T* out, intptr_t* r, Read read) {
  T value{};
  // A null variable stops here before the read runs, so the file is not read at all and the script
  // gets false.
  bool ok = out && read(value);
  if (ok) *out = value;
  hll::SetBool(r, ok);
  // True means that the function number was served; whether the read worked is told only through
  // r.
  return true;
}

}  // namespace

// Maps a library function number to its VSFile call, with arguments taken from a and the result
// put in r. The return value is false only for an unknown number, and r is then left alone.
bool VSFileDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  switch (function) {
    case 0:
      hll::SetBool(r, ::VSFileOpenWrite(hll::Text(a, 0)));
      return true;
    case 1:
      hll::SetBool(r, ::VSFileOpenRead(hll::Text(a, 0)));
      return true;
    case 2:
      hll::SetBool(r, ::VSFileClose());
      return true;
    case 3:
      hll::SetBool(r, ::VSFileWriteByte(hll::Int(a, 0)));
      return true;
    case 4:
      hll::SetBool(r, ::VSFileWriteInt(hll::Int(a, 0)));
      return true;
    case 5:
      hll::SetBool(r, ::VSFileWriteFloat(hll::Float(a, 0)));
      return true;
    case 6:
      hll::SetBool(r, ::VSFileWriteString(hll::Text(a, 0)));
      return true;
    case 7:
      // A byte is widened into a full int variable, as the lambda's parameter must fit the type
      // ReadInto takes from the pointer.
      return ReadInto(hll::IntRef(a, 0), r, [](int32_t& v) { return ::VSFileReadByte(v); });
    case 8:
      return ReadInto(hll::IntRef(a, 0), r, [](int32_t& v) { return ::VSFileReadInt(v); });
    case 9:
      return ReadInto(hll::FloatRef(a, 0), r, [](float& v) { return ::VSFileReadFloat(v); });
    // Strings are set through IString, not assigned, so ReadInto's rule is repeated by hand: read
    // into a local, then hand over on success.
    case 10: {
      IString* out = hll::String(a, 0);
      std::string text;
      bool ok = out && ::VSFileReadString(text);
      if (ok) out->Set(text.c_str());
      hll::SetBool(r, ok);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vsfile
