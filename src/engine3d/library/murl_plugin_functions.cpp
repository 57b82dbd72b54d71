// The MurlEngine functions that act on the library or on a whole plug-in: 0-7, the draw mode
// (228) and the plug-in state (299-316).
#include <array>
#include <cstdlib>

#include "engine3d/core/light_param_list.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/core/quarl_view.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

namespace {

using hll::Bool;
using hll::Int;
using hll::SetBool;
using hll::SetFloat;
using hll::SetInt;

// A bool query of a live plug-in's engine; false for a bad plug-in.
template <bool (*Query)(CQuarlEngine&)>
bool EngineQuery(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  SetBool(r, engine && Query(*engine));
  return true;
}

// The longest number at the start of the text after blanks, as the "%f" scan reads it; 0.0
// when none. Past the float range the answer is ±inf and below it 0, where the scan itself
// would be undefined. The process keeps the "C" numeric locale.
float ReadFloat(const char* text) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  return end == text ? 0.0f : value;
}

constexpr hll::Function kPluginRows[] = {
    {"CreatePlugin",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       SetInt(r, murlengine::CreatePlugin());
       return true;
     }},
    {"ReleasePlugin",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       SetBool(r, murlengine::ReleasePlugin(Int(a, 0)));
       return true;
     }},
    {"GetPluginSlotCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CApp* app = GetApp();
       SetInt(r, app ? int32_t(app->Plugins().size()) : 0);
       return true;
     }},
    {"ExistsPlugin",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       SetBool(r, FindPlugin(Int(a, 0)) != nullptr);
       return true;
     }},
    {"AttachPluginToSprite",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       SetBool(r, murlengine::AttachPluginToSprite(Int(a, 0), Int(a, 1)));
       return true;
     }},
    {"DetachPluginFromSprite",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CApp* app = GetApp();
       SetBool(r, app && app->DetachPluginFromSprite(Int(a, 0)));
       return true;
     }},
    {},  // 6: a constant
    {"SetSpeedFactor",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CApp* app = GetApp())
         for (CPlugin* plugin : app->Plugins())
           if (plugin) plugin->Engine().m_speedFactor = Int(a, 0);
       return true;
     }},
};
static_assert(std::size(kPluginRows) == 8);

constexpr Placed kDrawModeEntries[] = {
    {228,
     {"SetDrawMode",
      T::kBool,
      {T::kInt, T::kInt},
      [](intptr_t* a, intptr_t* r) {
        SetBool(r, murlengine::SetDrawMode(Int(a, 0), Int(a, 1)));
        return true;
      }}},
    {229,
     {"GetDrawMode",
      T::kInt,
      {T::kInt},
      [](intptr_t* a, intptr_t* r) {
        CQuarlEngine* engine = EngineArg(a);
        SetInt(r, engine ? engine->GetDrawMode() : -1);
        return true;
      }}},
};

/* ===== the scene's light parameters ===== */

bool ResetLight(CLightParamList& list, const intptr_t*) {
  list.SetDefaults();
  return true;
}
bool SetLight(CLightParamList& list, const intptr_t* a) {
  return list.SetValue(Int(a, 1), hll::Float(a, 2));
}
template <auto Body>
bool SceneLightRow(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  SetBool(r, engine && Body(*engine->Model().GetLightParams(), a));
  return true;
}

/* ===== the colour histogram ===== */

// The array becomes 256 fresh ints before anything else; without a view, or when the array
// cannot hold ints, the answer is false.
bool ColourHistogram(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  IVMArray* array = hll::Array(a, 1);
  constexpr int kSize = 256;
  bool ok = engine && array && array->Alloc(&kSize, 1) && array->GetNumof() == kSize &&
            array->GetIntPointer(0) != nullptr;
  CQuarlView* view = ok ? engine->View() : nullptr;
  std::array<int32_t, kSize> table{};
  ok = view && view->GetColourHistogram(table);
  for (int i = 0; ok && i < kSize; ++i) ok = array->SetInt(i, table[size_t(i)]);
  SetBool(r, ok);
  return true;
}

constexpr hll::Function kStateRows[] = {
    {"IsLoading", T::kBool, {T::kInt}, EngineQuery<[](CQuarlEngine& e) { return e.IsLoading(); }>},
    {},  // 300: a constant
    {},  // 301: a constant
    {},  // 302: a constant
    {},  // 303: a constant
    {"StringToFloat",
     T::kFloat,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       SetFloat(r, ReadFloat(hll::Text(a, 0)));
       return true;
     }},
    {"ResetLightParams", T::kBool, {T::kInt}, SceneLightRow<ResetLight>},
    {"SetLightParam", T::kBool, {T::kInt, T::kInt, T::kFloat}, SceneLightRow<SetLight>},
    {"GetLightParam",
     T::kFloat,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CQuarlEngine* engine = EngineArg(a);
       SetFloat(r, engine ? engine->Model().GetLightParams()->GetValue(Int(a, 1)) : 0.0f);
       return true;
     }},
    {"SetAsyncLoad",
     T::kBool,
     {T::kInt, T::kBool},
     [](intptr_t* a, intptr_t* r) {
       CQuarlEngine* engine = EngineArg(a);
       const bool on = Bool(a, 1);
       if (engine && engine->m_asyncLoad != on) {
         engine->Model().SetAsyncLoad(on);
         if (CQuarlView* view = engine->View()) view->SetAsyncLoad(on);
         engine->m_asyncLoad = on;
       }
       SetBool(r, engine != nullptr);
       return true;
     }},
    {"GetAsyncLoad",
     T::kBool,
     {T::kInt},
     EngineQuery<[](CQuarlEngine& e) { return e.m_asyncLoad; }>},
    {"ClearResourceCache", T::kBool, {T::kInt}, EngineQuery<[](CQuarlEngine& e) {
       // The manager is shared: every plug-in's caches go.
       if (e.m_resources) e.m_resources->ClearCaches();
       return true;
     }>},
    {"Suspend", T::kBool, {T::kInt}, EngineQuery<[](CQuarlEngine& e) { return e.Suspend(); }>},
    {"IsSuspended",
     T::kBool,
     {T::kInt},
     EngineQuery<[](CQuarlEngine& e) { return e.m_suspended; }>},
    {"Resume", T::kBool, {T::kInt}, EngineQuery<[](CQuarlEngine& e) { return e.Resume(); }>},
    {"GetColourHistogram", T::kBool, {T::kInt, T::kArrayInt}, ColourHistogram},
    {},  // 315: a constant
    {"GetInstanceSlotCount",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CQuarlEngine* engine = EngineArg(a);
       SetInt(r, engine ? int32_t(engine->Model().m_instances.m_slots.size()) : 0);
       return true;
     }},
};
static_assert(std::size(kStateRows) == 18);

}  // namespace

std::span<const hll::Function> PluginRows() { return kPluginRows; }
std::span<const hll::Function> PluginStateRows() { return kStateRows; }
std::span<const Placed> DrawModeEntries() { return kDrawModeEntries; }

}  // namespace murlengine::murllib
