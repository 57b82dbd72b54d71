// Light parameter defaults and the LITP block's reader and writer.
#include "engine3d/core/light_param_list.h"

#include <algorithm>
#include <string>

namespace murlengine {

namespace {

// Keeps the light values in one shared vector, filled from the table below, and moves them to and
// from a tagged, versioned block. The constructor gives the vector its length through SetDefaults;
// after that the methods overwrite it in place. Write and Read must handle tag, version and values
// in the same order.
constexpr float kDefaults[kLightParamCount] = {
    1.0f,  1.0f,  0.22f, 0.3f,   0.1f,  0.2f,  0.01f, 0.3f, -1.0f, -1.0f,        // 0-9
    1.0f,  1.2f,  1.2f,  1.2f,   0.5f,  0.5f,  0.5f,  0.3f, 0.3f,  0.3f,         // 10-19
    0.25f, 1.25f, 0.05f, 140.0f, -1.0f, -1.0f, 1.0f,  1.0f, 1.0f,  1.0f,         // 20-29
    0.5f,  0.5f,  0.5f,  0.0f,   0.0f,  0.0f,  0.0f,  0.0f, 0.0f,  0.0f,  0.0f,  // 30-40
};

}  // namespace

CLightParamList::CLightParamList() : m_values(std::make_shared<std::vector<float>>()) {
  SetDefaults();
}

int CLightParamList::Release() {
  // The count goes into a local because no member may be touched once the object has deleted
  // itself.
  const int count = m_counter.DecrementRef();
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

void CLightParamList::SetDefaults() {
  // Refills the same vector object. Pointing m_values at a new one would leave holders from
  // GetSharedValues on the old values.
  m_values->assign(std::begin(kDefaults), std::end(kDefaults));
}

bool CLightParamList::CopyFrom(const CLightParamList& other) {
  if (other.m_values->size() != m_values->size()) return false;
  std::copy(other.m_values->begin(), other.m_values->end(), m_values->begin());
  return true;
}

bool CLightParamList::Write(fileimage::CFileImageMaker& out) const {
  out.WriteStringBytes(kLightParamTag);
  out.WriteInt(kLightParamVersion);
  if (m_values->size() != size_t(kLightParamCount)) return false;
  for (float value : *m_values) out.WriteFloat(value);
  return true;
}

bool CLightParamList::Read(fileimage::CFileImageAnalyser& in) {
  SetDefaults();
  std::string tag;
  if (!in.ReadFixedString(tag, 4) || tag != kLightParamTag) return false;
  int32_t version = 0;
  if (!in.ReadInt(version) || version != kLightParamVersion) return false;
  // SetDefaults has just fixed the length at 41, so a full read takes 8 + 4 × 41 = 172 bytes and
  // stops exactly at the next field.
  for (float& value : *m_values)
    if (!in.ReadFloat(value)) return false;
  return true;
}

float CLightParamList::GetValue(int32_t index) const {
  if (index < 0 || size_t(index) >= m_values->size()) return 0.0f;
  return (*m_values)[size_t(index)];
}

bool CLightParamList::SetValue(int32_t index, float value) {
  if (index < 0 || size_t(index) >= m_values->size()) return false;
  (*m_values)[size_t(index)] = value;
  return true;
}

}  // namespace murlengine
