// The model-update engine: models that the script advances once a frame through the
// QuinthModelEngine library, and the engine that lists them (its GUID: kGuidQuinthModelEngine).
#pragma once

#include "iface/lookup.h"
#include "iface/main_system.h"

// A model updated once a frame; false stops that frame's update.
class IQuinthModel {
 public:
  virtual bool Update() = 0;
  virtual ~IQuinthModel() = default;
};

// The ordered list of models. It holds no references: a model unregisters itself before it goes.
// The engine is owned by its component and not reference counted.
class IQuinthModelEngine {
 public:
  // Lists the model once, at the end (a listed model moves there). Always true.
  virtual bool Register(IQuinthModel* model) = 0;
  // False when the model is not listed; the others keep their order.
  virtual bool Unregister(IQuinthModel* model) = 0;
  virtual ~IQuinthModelEngine() = default;
};

// The model engine's component owns it.
template <>
struct LookupRow<IQuinthModelEngine> : BorrowedRow<kGuidQuinthModelEngine> {};
