// The global engine of the VartiselADVEngine library.
#include "adv/vartisel_adv_engine.h"

#include <new>

namespace vartisel {

namespace {

CVartiselADVEngine* g_engine = nullptr;

}  // namespace

bool CreateVartiselADVEngine() {
  DeleteVartiselADVEngine();
  // Without memory the global stays empty and every function answers its neutral value.
  g_engine = new (std::nothrow) CVartiselADVEngine;
  return true;
}

void DeleteVartiselADVEngine() {
  delete g_engine;
  g_engine = nullptr;
}

CVartiselADVEngine* GetVartiselADVEngine() { return g_engine; }

}  // namespace vartisel
