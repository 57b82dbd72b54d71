// The model-update engine: the ordered models the script advances once a frame through the
// QuinthModelEngine library (the 3-D library registers with it). One global object, made by the
// component step; this folder holds it with its library and component.
#pragma once

#include <cstdint>
#include <vector>

#include "iface/component.h"
#include "iface/library_table.h"
#include "iface/model_engine.h"

namespace quinth {

// Holds no references; used on the main thread only.
class CQuinthModelEngine : public IQuinthModelEngine {
 public:
  bool Register(IQuinthModel* model) override;
  bool Unregister(IQuinthModel* model) override;
  // Every model's Update in list order; false at the first false.
  bool UpdateAll();
  const std::vector<IQuinthModel*>& Models() const { return m_models; }

 private:
  std::vector<IQuinthModel*> m_models;
};

// The creation step: deletes the previous engine and makes a new, empty one. Always true.
bool CreateQuinthModelEngine();
void DeleteQuinthModelEngine();
// Null before the step and after the deletion.
CQuinthModelEngine* GetQuinthModelEngine();

// Function 0 "Update" (no arguments, int): 1 when every model updated, 0 at the first failure.
const hll::LibraryTable& QuinthModelEngineLibrary();
bool QuinthModelEngineDispatch(int function, intptr_t* arguments, intptr_t* result);

// The component: the engine, its supplier row and the library.
const ComponentDescriptor& QuinthModelEngineComponent();

}  // namespace quinth
