// MurlEngine 272-290: the scene's background pictures (the entry's alpha, scale x and scale y
// are its opacity, size and offset factors) and the scene vectors value 288 and SSAO values.
#include <vector>

#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/render/back_cg.h"

namespace murlengine::murllib {

namespace {

using hll::Float;
using hll::Int;

using Args = const intptr_t*;

// The entry of argument 1; null outside the entries.
CBackCGEntry* EntryArg(CQuarlModel& m, Args a) { return m.m_backCG.GetEntry(Int(a, 1)); }

// An n outside the entries writes an empty name and still answers true.
bool GetName(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  IString* out = hll::String(a, 2);
  if (out) out->Set(entry ? entry->m_name.c_str() : "");
  return true;
}
int32_t GetNumber(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  return entry ? entry->m_number : -1;
}

// A float field of the entry; Outside (a whole number) for an n outside the entries.
template <auto Field, int32_t Outside>
float GetField(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  return entry ? entry->*Field : float(Outside);
}
float GetX(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  return entry ? entry->m_position.x : 0.0f;
}
float GetY(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  return entry ? entry->m_position.y : 0.0f;
}
bool GetVisible(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  return entry && entry->m_visible;
}

bool SetName(CQuarlModel& m, Args a) { return m.m_backCG.SetName(Int(a, 1), hll::Text(a, 2)); }
bool SetNumber(CQuarlModel& m, Args a) { return m.m_backCG.SetNumber(Int(a, 1), Int(a, 2)); }
// The z coordinate becomes 0, whatever a loaded state held.
bool SetPos(CQuarlModel& m, Args a) {
  return m.m_backCG.SetPosition(Int(a, 1), {Float(a, 2), Float(a, 3), 0.0f});
}
template <auto Field>
bool SetField(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  if (!entry) return false;
  entry->*Field = Float(a, 2);
  return true;
}
bool SetVisible(CQuarlModel& m, Args a) {
  CBackCGEntry* entry = EntryArg(m, a);
  if (!entry) return false;
  entry->m_visible = hll::Bool(a, 2);
  return true;
}

/* ===== scene vectors ===== */

using FloatList = std::vector<float> CQuarlModel::*;

template <FloatList List>
float GetElement(CQuarlModel& m, Args a) {
  const std::vector<float>& list = m.*List;
  const int32_t index = Int(a, 1);
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : 0.0f;
}
// Whether the index was inside the vector (and its element replaced).
template <FloatList List>
bool SetElement(CQuarlModel& m, Args a) {
  std::vector<float>& list = m.*List;
  const int32_t index = Int(a, 1);
  if (index < 0 || size_t(index) >= list.size()) return false;
  list[size_t(index)] = Float(a, 2);
  return true;
}
// An index outside the SSAO values changes nothing and still answers true.
bool SetSsaoValue(CQuarlModel& m, Args a) {
  (void)SetElement<&CQuarlModel::m_ssaoValues>(m, a);
  return true;
}

constexpr T kI = T::kInt;
constexpr T kF = T::kFloat;
constexpr T kB = T::kBool;
constexpr T kS = T::kString;

using E = CBackCGEntry;
using M = CQuarlModel;

constexpr hll::Function kRows[] = {
    {"GetBackCGName", kB, {kI, kI, kS}, SceneBool<GetName>},  // 272
    {"GetBackCGNumber", kI, {kI, kI}, SceneInt<GetNumber, -1>},
    {"GetBackCGAlpha", kF, {kI, kI}, SceneFloat<GetField<&E::m_opacity, 1>, 0>},
    {"GetBackCGX", kF, {kI, kI}, SceneFloat<GetX, 0>},
    {"GetBackCGY", kF, {kI, kI}, SceneFloat<GetY, 0>},
    {"GetBackCGScaleX", kF, {kI, kI}, SceneFloat<GetField<&E::m_size, 1>, 0>},
    {"GetBackCGScaleY", kF, {kI, kI}, SceneFloat<GetField<&E::m_offset, 1>, 0>},
    {"GetBackCGVisible", kB, {kI, kI}, SceneBool<GetVisible>},
    {"SetBackCGName", kB, {kI, kI, kS}, SceneBool<SetName>},  // 280
    {"SetBackCGNumber", kB, {kI, kI, kI}, SceneBool<SetNumber>},
    {"SetBackCGAlpha", kB, {kI, kI, kF}, SceneBool<SetField<&E::m_opacity>>},
    {"SetBackCGPos", kB, {kI, kI, kF, kF}, SceneBool<SetPos>},
    {"SetBackCGScaleX", kB, {kI, kI, kF}, SceneBool<SetField<&E::m_size>>},
    {"SetBackCGScaleY", kB, {kI, kI, kF}, SceneBool<SetField<&E::m_offset>>},
    {"SetBackCGVisible", kB, {kI, kI, kB}, SceneBool<SetVisible>},
    {"GetSceneValue288", kF, {kI, kI}, SceneFloat<GetElement<&M::m_value288>, 0>},
    {"SetSceneValue288", kB, {kI, kI, kF}, SceneBool<SetElement<&M::m_value288>>},
    {"GetSSAOValue", kF, {kI, kI}, SceneFloat<GetElement<&M::m_ssaoValues>, 0>},
    {"SetSSAOValue", kB, {kI, kI, kF}, SceneBool<SetSsaoValue>},  // 290
};
static_assert(std::size(kRows) == 19);

}  // namespace

std::span<const hll::Function> BackCgRows() { return kRows; }

}  // namespace murlengine::murllib
