// The model-update engine, its component descriptor and the QuinthModelEngine library.
#include "services/model_update/quinth_model_engine.h"

#include <algorithm>
#include <new>

#include "iface/library_slots.h"
#include "iface/main_system.h"

namespace quinth {

namespace {

CQuinthModelEngine* g_engine = nullptr;

using T = hll::Type;

constexpr hll::Function kFunctions[] = {
    {"Update",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       // A failed update shows only in the result; the call itself succeeds.
       hll::SetInt(r, g_engine && !g_engine->UpdateAll() ? 0 : 1);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"QuinthModelEngine", kFunctions};

bool CreateStep(const ComponentContext&) { return CreateQuinthModelEngine(); }

void* AnswerEngine() { return g_engine ? static_cast<IQuinthModelEngine*>(g_engine) : nullptr; }

const GuidRow kSupplierRows[] = {{kGuidQuinthModelEngine, AnswerEngine}};

}  // namespace

bool CQuinthModelEngine::Register(IQuinthModel* model) {
  Unregister(model);
  m_models.push_back(model);
  return true;
}

bool CQuinthModelEngine::Unregister(IQuinthModel* model) {
  auto it = std::find(m_models.begin(), m_models.end(), model);
  if (it == m_models.end()) return false;
  m_models.erase(it);
  return true;
}

bool CQuinthModelEngine::UpdateAll() {
  // Indexed: a model may register or unregister models while it updates.
  for (size_t i = 0; i < m_models.size(); ++i)
    if (!m_models[i]->Update()) return false;
  return true;
}

bool CreateQuinthModelEngine() {
  DeleteQuinthModelEngine();
  // Without memory the step still succeeds: the library then answers 1 with nothing to update.
  g_engine = new (std::nothrow) CQuinthModelEngine;
  return true;
}

void DeleteQuinthModelEngine() {
  delete g_engine;
  g_engine = nullptr;
}

CQuinthModelEngine* GetQuinthModelEngine() { return g_engine; }

const hll::LibraryTable& QuinthModelEngineLibrary() { return kLibrary; }

bool QuinthModelEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  return kLibrary.Call(function, arguments, result);
}

const ComponentDescriptor& QuinthModelEngineComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&kLibrary};
  static const ComponentDescriptor s_descriptor{
      "QuinthModelEngine", CreateStep, DeleteQuinthModelEngine, {}, {}, kSupplierRows, s_libraries};
  return s_descriptor;
}

}  // namespace quinth
