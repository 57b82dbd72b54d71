// The parts engine's component descriptor.
#include "parts/core/parts_component.h"

#include "parts/core/gui_engine.h"
#include "parts/core/parts_services.h"
#include "parts/library/parts_engine_library.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace partsengine {

namespace {

// Holds the engine and the callbacks that take it through a run: CreateStep makes it, StartStep
// initialises it, LetGoStep has it let go of its parts, and DestroyStep deletes it. LetGoStep and
// InitPartsEngine test the pointer, so both can be called without an engine.
CGUIEngine* g_engine = nullptr;

bool CreateStep(const ComponentContext& context) {
  SetPartsSupplier(context.supplier);
  return CreatePartsEngine();
}

// The parts go while every peer exists: a 3-D layer releases its plug-in through the supplier.
void LetGoStep() {
  if (g_engine) g_engine->LetGo();
}

void DestroyStep() {
  // The reverse of CreateStep: the supplier is cleared only after the engine's destructor has run,
  // so that destructor can still use it.
  DeletePartsEngine();
  SetPartsSupplier(nullptr);
}

bool StartStep(IMainSystem*) { return InitPartsEngine(); }

}  // namespace

bool CreatePartsEngine() {
  DeletePartsEngine();
  g_engine = new CGUIEngine();
  return true;
}

void DeletePartsEngine() {
  delete g_engine;
  g_engine = nullptr;
}

CGUIEngine* GetPartsEngine() { return g_engine; }

bool InitPartsEngine() {
  if (!g_engine) return false;
  g_engine->GetSoundManager().SetupChannelSets();
  // A failure here returns at once, so the activity engine's Init is not tried.
  if (!g_engine->GetFlatEngine().Init())
    return ErrorBox("%s", platform::Sys("フラットエンジンの初期化に失敗しました"));
  if (!g_engine->GetActivityEngine().Init())
    return ErrorBox("%s", platform::Sys("アクティビティエンジンの初期化に失敗しました"));
  return true;
}

const ComponentDescriptor& PartsEngineComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&PartsEngineLibrary()};
  static const ComponentDescriptor s_descriptor{
      "PartsEngine", CreateStep, DestroyStep, {StartOrder::kPartsEngine, StartStep}, {}, {},
      s_libraries,   LetGoStep};
  return s_descriptor;
}

}  // namespace partsengine
