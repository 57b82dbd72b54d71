// The CGManager library's table (entry i serves the function declared at position i) and the
// CG manager's component descriptor.
#include <cstdint>

#include "graphics/cg_manager.h"
#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace cgmanager {

namespace {

using T = hll::Type;

// Exposes the CG manager to callers of the library table: the lambdas unpack argument slots, call
// the manager and store 1 or 0 in the result slot. The component descriptor then ties that table
// to the steps that create, start and delete the manager.
constexpr hll::Function kFunctions[] = {
    {"ExistsCG",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       // Fetched anew on each call; with no manager the answer is 0.
       CCGManager* manager = GetCGManager();
       hll::SetInt(r, manager && manager->ExistsCG(hll::Text(a, 0)) ? 1 : 0);
       return true;
     }},
    {"GetCGInfo",
     T::kInt,
     {T::kString, T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, GetCGInfo(hll::Text(a, 0), hll::IntRef(a, 1), hll::IntRef(a, 2),
                                hll::IntRef(a, 3), hll::IntRef(a, 4), hll::IntRef(a, 5))
                          ? 1
                          : 0);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

bool CreateStep(const ComponentContext& context) { return CreateCGManager(context.supplier); }

bool StartStep(IMainSystem*) {
  if (InitCGManager()) return true;
  // The message is passed as an argument, not as the format, so a percent sign in it would be
  // printed literally.
  return ErrorBox("%s", platform::Sys("ＣＧマネージャの初期化に失敗しました。"));
}

}  // namespace

const hll::LibraryTable& CGManagerLibrary() {
  static const hll::LibraryTable s_table{"CGManager", kFunctions};
  return s_table;
}

const ComponentDescriptor& CGManagerComponent() {
  // Calling CGManagerLibrary() here builds its table first, whatever the initialisation order of
  // other globals. The array is static so that it lives as long as the descriptor.
  static const hll::LibraryTable* const s_libraries[] = {&CGManagerLibrary()};
  static const ComponentDescriptor s_descriptor{
      "CGManager", CreateStep, DeleteCGManager, {StartOrder::kCGManager, StartStep},
      {},          {},         s_libraries};
  return s_descriptor;
}

}  // namespace cgmanager
