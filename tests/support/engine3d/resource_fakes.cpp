// Fakes for the resource manager's tests.
#include "support/engine3d/resource_fakes.h"

namespace omrtest {

namespace {

// Keeps the raw bytes handed to each fake resource instead of parsing them. A load first goes
// through Note, then copies its input with Copy, and last returns the answer set in the log, so a
// load told to fail is still counted and keeps its bytes. A null pointer gives an empty copy
// whatever the size.
std::vector<uint8_t> Copy(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{};
}

// The atomic count rises before the lock is taken, so another thread can see loads ahead of
// names.size().
void Note(FakeResourceLog& log, const std::string& name) {
  ++log.loads;
  std::lock_guard<std::mutex> lock(log.mutex);
  log.names.push_back(name);
}

}  // namespace

bool FakePolyData::Load(const void* model, size_t modelSize, const void* properties,
                        size_t propertiesSize, const std::string& fileName, ISurfaceFactory*,
                        IGraph*, bool mergeMeshes) {
  Note(m_log, GetName());
  m_model = Copy(model, modelSize);
  m_properties = Copy(properties, propertiesSize);
  m_fileName = fileName;
  m_merge = mergeMeshes;
  return m_log.loadAnswer;
}

bool FakeMotionData::Load(const void* motion, size_t motionSize, const void* properties,
                          size_t propertiesSize) {
  Note(m_log, GetCacheName());
  m_motion = Copy(motion, motionSize);
  m_properties = Copy(properties, propertiesSize);
  return m_log.loadAnswer;
}

bool FakeParticleEffect::LoadText(const void* text, size_t size, murlengine::CResourceManager*) {
  Note(m_log, GetName());
  m_text = Copy(text, size);
  return m_log.loadAnswer;
}

ScopedFakeMakers::ScopedFakeMakers() {
  murlengine::CObjectMakers& makers = murlengine::GetObjectMakers();
  // The makers capture this, and the fakes they make refer to its logs until their destructors
  // lower alive, so this object must outlive them.
  makers.m_polyData = [this](const std::string& name, murlengine::CGameTextureManager*,
                             murlengine::CResourceCacheBase* cache) {
    return new FakePolyData(name, cache, models);
  };
  makers.m_motionData = [this](const std::string& key, murlengine::CResourceCacheBase* cache) {
    return new FakeMotionData(key, cache, motions);
  };
  makers.m_particleEffect = [this](const std::string& name, const std::string& path) {
    return new FakeParticleEffect(name, path, effects);
  };
}

ScopedFakeMakers::~ScopedFakeMakers() { murlengine::GetObjectMakers().SetDefaults(); }

}  // namespace omrtest
