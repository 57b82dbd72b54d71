// The ZPKFactory script library: archive sets by number, their entry names and name searches.
#include "app/libraries/dispatchers.h"
#include "data/zpk_factory.h"
#include "iface/library_slots.h"

namespace zpkfactory {

namespace {

// out := text; a null text empties the script's string.
void SetOut(IString* out, const char* text) {
  if (out) out->Set(text ? text : "");
}

}  // namespace

bool ZPKFactoryDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  CZPKFactory* factory = GetZPKFactory();
  if (!factory || function < 0 || function > 8) return false;
  if (function == 0) {
    hll::SetBool(r, factory->IsExist(hll::Text(a, 0)));
    return true;
  }
  const int32_t set = hll::Int(a, 0);
  if (function == 1) {
    hll::SetBool(r, factory->Load(set, hll::Text(a, 1)));
    return true;
  }
  // Every other function works on the set, which is created when missing.
  IZPKFile* file = factory->GetFile(set);
  if (!file) return false;
  switch (function) {
    case 2:
      hll::SetInt(r, file->GetNumof());
      return true;
    case 3:
      SetOut(hll::String(a, 2), file->GetName(hll::Int(a, 1)));
      return true;
    case 4:
      hll::SetInt(r, file->FindContains(hll::Text(a, 1)));
      return true;
    case 5:
      hll::SetInt(r, file->FindPrefix(hll::Text(a, 1)));
      return true;
    case 6:
      hll::SetInt(r, file->FindSuffix(hll::Text(a, 1)));
      return true;
    case 7:
      hll::SetInt(r, file->GetNumofFound());
      return true;
    case 8:
      SetOut(hll::String(a, 2), file->GetFoundName(hll::Int(a, 1)));
      return true;
    default:
      return false;
  }
}

}  // namespace zpkfactory
