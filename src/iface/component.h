// What every component of a run exports: one descriptor that tells the component list how to
// create it, let go of its peers and destroy it, when it starts, which GUIDs it answers and which
// script libraries it serves. The list itself (src/app/components.cpp) is the only place that
// names components.
#pragma once

#include <cstdint>
#include <span>

#include "iface/library_table.h"
#include "iface/main_system.h"

// What a creation step receives.
struct ComponentContext {
  void* instance = nullptr;
  IMainSystem* mainSystem = nullptr;
  IComponentSupplier* supplier = nullptr;
};

// One lookup row: the GUID and the function that answers it (null when the object does not
// exist). Whether the answer adds a reference is the interface's own rule (its LookupRow).
struct GuidRow {
  GUID guid;
  void* (*answer)();
};

// The engine starts after the program is loaded, in this order whatever the creation order.
enum class StartOrder : int32_t {
  kMainEXFile,
  kSoundEngine,
  kCGManager,
  kSpriteEngine,
  kReadMessageFlags,
  kRandom,
  kPartsEngine,
};

// A start-up step: false ends the start-up; the step has shown its own message (if any).
struct StartStep {
  StartOrder order = StartOrder::kMainEXFile;
  bool (*start)(IMainSystem* mainSystem) = nullptr;
};

struct ComponentDescriptor {
  const char* name = "";
  // False ends the creation of the run; null: nothing to create.
  bool (*create)(const ComponentContext& context) = nullptr;
  // Releases what create made, when it exists; null: nothing to destroy.
  void (*destroy)() = nullptr;
  StartStep start;
  // Rows of the main system's lookup and of the component supplier's.
  std::span<const GuidRow> mainSystemRows;
  std::span<const GuidRow> supplierRows;
  // The script libraries the component serves.
  std::span<const hll::LibraryTable* const> libraries;
  // Lets go of everything the component holds from other components (their objects, plug-ins,
  // channels and registrations), while every component still exists; its own objects stay for
  // destroy. Null: it holds nothing of others at teardown.
  void (*letGo)() = nullptr;
};
