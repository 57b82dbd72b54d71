// A plug-in module for the start-up tests: it takes the component supplier and exports script
// functions of a library named after the module ("TestPlugin").
#include <cstring>

#include "iface/main_system.h"
#include "platform/string_wrapper.h"

namespace {

IComponentSupplier* g_supplier = nullptr;
int g_suppliedCount = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SetComponentSupplier(IComponentSupplier* supplier) {
  g_supplier = supplier;
  ++g_suppliedCount;
}

// What the tests read back.
__attribute__((visibility("default"))) IComponentSupplier* TestPlugin_LastSupplier() {
  return g_supplier;
}
__attribute__((visibility("default"))) int TestPlugin_SuppliedCount() { return g_suppliedCount; }

// Script functions. AddMixed(7, 2.5, "abc") answers 7 + 25 + 3 = 35.
__attribute__((visibility("default"))) int AddMixed(int a, float b, IString* text) {
  const char* s = text ? text->Get() : nullptr;
  return a + int(b * 10.0f) + int(s ? std::strlen(s) : 0);
}
__attribute__((visibility("default"))) float Halve(float x) { return x / 2.0f; }
__attribute__((visibility("default"))) bool IsPositive(int x) { return x > 0; }
// Appends "!" to the script's string in place.
__attribute__((visibility("default"))) void Exclaim(IString* text) {
  if (!text) return;
  const char* s = text->Get();
  char buffer[256];
  std::strncpy(buffer, s ? s : "", sizeof buffer - 2);
  buffer[sizeof buffer - 2] = '\0';
  std::strcat(buffer, "!");
  text->Set(buffer);
}

}  // extern "C"
