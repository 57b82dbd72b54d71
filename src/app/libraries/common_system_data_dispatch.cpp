// The CommonSystemData script library: the game's installation-wide typed values by key.
#include <string>

#include "app/libraries/dispatchers.h"
#include "data/common_system_data.h"
#include "iface/library_slots.h"

namespace commonsystemdata {

// Returning true means the number named a function here and was handled; whether the operation
// itself worked goes to r, so a refused write still returns true. Numbers 2 to 5 store a typed
// value under the key in slot 0, and 6 to 9 read one back through the reference in slot 1.
bool CommonSystemDataDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  if (function < 0 || function > 9) return false;
  CCommonSystemData* store = GetCommonSystemData();
  if (!store) {
    // Without the store every function but the first answers false.
    if (function != 0) hll::SetBool(r, false);
    return true;
  }
  const char* key = hll::Text(a, 0);
  switch (function) {
    case 0:
      store->SetFileName(key);
      return true;
    case 1:
      hll::SetBool(r, LoadCommonSystemData());
      return true;
    case 2:
      hll::SetBool(r, store->SetInt(key, hll::Int(a, 1)));
      return true;
    case 3:
      hll::SetBool(r, store->SetFloat(key, hll::Float(a, 1)));
      return true;
    case 4:
      hll::SetBool(r, store->SetString(key, hll::Text(a, 1)));
      return true;
    case 5:
      // Any nonzero int counts as true, so a script that passes 5 stores true and gets 1 back from
      // function 9.
      hll::SetBool(r, store->SetBool(key, hll::Int(a, 1) != 0));
      return true;
    // The read goes into a local first and reaches the script's variable only on success, so a
    // failed read leaves that variable as it was. A null reference answers false without asking
    // the store.
    case 6: {
      int32_t* out = hll::IntRef(a, 1);
      int32_t value = 0;
      bool ok = out && store->GetInt(key, value);
      if (ok) *out = value;
      hll::SetBool(r, ok);
      return true;
    }
    case 7: {
      float* out = hll::FloatRef(a, 1);
      float value = 0;
      bool ok = out && store->GetFloat(key, value);
      if (ok) *out = value;
      hll::SetBool(r, ok);
      return true;
    }
    case 8: {
      IString* out = hll::String(a, 1);
      std::string value;
      bool ok = out && store->GetString(key, value);
      if (ok) out->Set(value.c_str());
      hll::SetBool(r, ok);
      return true;
    }
    case 9: {
      int32_t* out = hll::IntRef(a, 1);
      bool value = false;
      bool ok = out && store->GetBool(key, value);
      if (ok) *out = value ? 1 : 0;
      hll::SetBool(r, ok);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace commonsystemdata
