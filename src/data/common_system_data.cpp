// The common system data store and its "CSD" file.
#include "data/common_system_data.h"

#include <memory>
#include <vector>

#include "data/packed_store_file.h"
#include "data/store_name.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/message_box.h"

namespace commonsystemdata {

namespace {

// Keeps typed values by key and stores them in a packed file tagged "CSD". Setters go through
// Prepare and getters through Find, which both insist on the property's type. Load unpacks the
// file for ParseBody, and Save writes the same layout back: a count, then key, type and value for
// each property. A failed Load sets m_damaged, which makes the next Save put the old file aside
// first. The functions at the end work on the one store in g_store, which must be created before
// loading or saving.
constexpr std::string_view kTag = "CSD";

std::unique_ptr<CCommonSystemData> g_store;

}  // namespace

/* ===== values ===== */

CProperty* CCommonSystemData::Prepare(std::string_view key, int32_t type) {
  // The first set fixes a key's type. After SetInt on a key, SetFloat on it gets null here,
  // returns false and leaves the integer as it was.
  auto it = m_properties.find(key);
  if (it == m_properties.end())
    it = m_properties.emplace(std::string(key), CProperty{}).first;
  else if (it->second.type != type)
    return nullptr;
  it->second.type = type;
  return &it->second;
}

// A key held with another type counts as not found.
const CProperty* CCommonSystemData::Find(std::string_view key, int32_t type) const {
  auto it = m_properties.find(key);
  return it != m_properties.end() && it->second.type == type ? &it->second : nullptr;
}

bool CCommonSystemData::SetInt(std::string_view key, int32_t value) {
  CProperty* p = Prepare(key, kTypeInt);
  if (p) p->intValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetFloat(std::string_view key, float value) {
  CProperty* p = Prepare(key, kTypeFloat);
  if (p) p->floatValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetString(std::string_view key, std::string_view value) {
  CProperty* p = Prepare(key, kTypeString);
  if (p) p->stringValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetBool(std::string_view key, bool value) {
  CProperty* p = Prepare(key, kTypeBool);
  if (p) p->boolValue = value;
  return p != nullptr;
}

// Like the other getters, leaves out untouched on false, so a caller can put a default there
// beforehand.
bool CCommonSystemData::GetInt(std::string_view key, int32_t& out) const {
  const CProperty* p = Find(key, kTypeInt);
  if (p) out = p->intValue;
  return p != nullptr;
}

bool CCommonSystemData::GetFloat(std::string_view key, float& out) const {
  const CProperty* p = Find(key, kTypeFloat);
  if (p) out = p->floatValue;
  return p != nullptr;
}

bool CCommonSystemData::GetString(std::string_view key, std::string& out) const {
  const CProperty* p = Find(key, kTypeString);
  if (p) out = p->stringValue;
  return p != nullptr;
}

bool CCommonSystemData::GetBool(std::string_view key, bool& out) const {
  const CProperty* p = Find(key, kTypeBool);
  if (p) out = p->boolValue;
  return p != nullptr;
}

/* ===== the file ===== */

bool CCommonSystemData::Load() {
  // Cleared first so that damage found by an earlier load does not carry over to this one.
  m_damaged = false;
  if (m_fileName.empty()) return true;
  if (!storefile::AcceptStoreName("CommonSystemData.Load", m_fileName)) return true;
  // No name, a refused name and a missing file all count as success, and the values in memory stay
  // as they are.
  if (!filesystem::FileExists(m_fileName)) return true;
  std::vector<uint8_t> image;
  // An existing file of zero bytes is treated as unreadable, not as an empty store.
  if (!filesystem::LoadFileToVector(m_fileName, image) || image.empty()) {
    m_damaged = true;
    return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの読み込みに失敗しました"),
                    m_fileName.c_str());
  }
  std::vector<uint8_t> body;
  switch (storefile::ReadPackedImage(image, kTag, body)) {
    case storefile::PackedBody::kNone:
      // Leaves the current values alone; only a body that reaches ParseBody replaces them.
      return true;
    case storefile::PackedBody::kBroken:
      m_damaged = true;
      return false;
    case storefile::PackedBody::kBody:
      break;
  }
  m_damaged = !ParseBody(body);
  return !m_damaged;
}

// Properties read before a damaged one stay in the map.
bool CCommonSystemData::ParseBody(const std::vector<uint8_t>& body) {
  m_properties.clear();
  // An empty body is valid and leaves a store without properties.
  if (body.empty()) return true;
  fileimage::CFileImageAnalyser in(body.data(), body.size());
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string key;
    // Filled locally and put into the map only after its value was read, so a half-read property
    // never gets in.
    CProperty p;
    if (!in.ReadString(key) || !in.ReadInt(p.type)) return false;
    bool read = false;
    switch (p.type) {
      case kTypeInt:
        read = in.ReadInt(p.intValue);
        break;
      case kTypeFloat:
        read = in.ReadFloat(p.floatValue);
        break;
      case kTypeString:
        read = in.ReadString(p.stringValue);
        break;
      case kTypeBool: {
        int32_t v = 0;
        read = in.ReadInt(v);
        p.boolValue = v != 0;
        break;
      }
      // An unknown type leaves read false. The length of its value is not known, so nothing after
      // it could be found either.
      default:
        break;
    }
    if (!read) return false;
    // When a key occurs twice the later entry wins, even with another type, because Prepare's
    // check is not involved here.
    m_properties.insert_or_assign(std::move(key), std::move(p));
  }
  return true;
}

bool CCommonSystemData::Save() {
  if (m_fileName.empty()) return true;
  // A refused name fails here although Load accepts it as success: values would go unsaved.
  if (!storefile::AcceptStoreName("CommonSystemData.Save", m_fileName)) return false;
  fileimage::CFileImageMaker body;
  // ParseBody reads the fields in exactly this order, so a change of layout has to be made in
  // both.
  body.WriteInt(static_cast<int32_t>(m_properties.size()));
  for (const auto& [key, p] : m_properties) {
    body.WriteString(key);
    body.WriteInt(p.type);
    switch (p.type) {
      case kTypeInt:
        body.WriteInt(p.intValue);
        break;
      case kTypeFloat:
        body.WriteFloat(p.floatValue);
        break;
      case kTypeString:
        body.WriteString(p.stringValue);
        break;
      case kTypeBool:
        body.WriteInt(p.boolValue ? 1 : 0);
        break;
      default:
        // Gives up before anything on disk has been touched.
        return false;
    }
  }
  std::vector<uint8_t> image;
  // The image is complete before the old file is moved or written over, so a packing failure
  // leaves the disk as it was.
  if (!storefile::MakePackedImage(kTag, body.GetImage(), image))
    return storefile::StoreSaveFailed(m_fileName, 0);
  int error = 0;
  // The player's damaged file is kept aside, never silently replaced.
  if (m_damaged && !storefile::KeepDamagedFile(m_fileName, &error))
    return storefile::StoreSaveFailed(m_fileName, error);
  // Cleared as soon as the damaged file is put aside; if the write below fails, the next Save does
  // not try to keep it a second time.
  m_damaged = false;
  if (!filesystem::SaveVectorToFile(m_fileName, image, &error))
    return storefile::StoreSaveFailed(m_fileName, error);
  return true;
}

/* ===== component ===== */

CCommonSystemData* GetCommonSystemData() { return g_store.get(); }

// Without a store this does nothing. Afterwards loading and saving return false until a store is
// created again.
void DestroyCommonSystemData() { g_store.reset(); }

}  // namespace commonsystemdata

bool CreateCommonSystemData() {
  // Replaces and destroys a store that already exists, so pointers from GetCommonSystemData must
  // not be kept across this call. The new store is not loaded here.
  commonsystemdata::g_store = std::make_unique<commonsystemdata::CCommonSystemData>();
  return true;
}

bool LoadCommonSystemData() {
  commonsystemdata::CCommonSystemData* store = commonsystemdata::GetCommonSystemData();
  return store && store->Load();
}

bool SaveCommonSystemData() {
  commonsystemdata::CCommonSystemData* store = commonsystemdata::GetCommonSystemData();
  return store && store->Save();
}
