// A scene's instance slots, their motion advance and their state image.
#include "engine3d/core/instance_list.h"

#include <algorithm>
#include <limits>

#include "engine3d/core/instance.h"

namespace murlengine {

namespace {

void ReleaseSlot(CInstance*& slot) {
  if (slot) slot->Release();
  slot = nullptr;
}

}  // namespace

CInstanceList::~CInstanceList() {
  for (CInstance*& slot : m_slots) ReleaseSlot(slot);
}

bool CInstanceList::Update(int32_t deltaMs, int32_t speedFactor) {
  for (CInstance* instance : m_slots) {
    // The effect job writes the motion state's frame range on the worker: the instance waits
    // for it rather than advance a state that is being written.
    if (!instance || instance->IsEffectLoading()) continue;
    // A script's speed factor may be anything: the product is taken in 64 bits and clamped.
    int64_t elapsed = deltaMs;
    if (instance->m_followsSpeed) elapsed *= speedFactor;
    elapsed = std::clamp<int64_t>(elapsed, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
    const float fps = instance->m_framesPerSecond;
    instance->m_motionState.Advance(int32_t(elapsed), fps);
    instance->m_nextMotionState.Advance(int32_t(elapsed), fps);
    instance->UpdateMotion(int32_t(elapsed));
  }
  return true;
}

CInstance* CInstanceList::NewInstance(C2DDetection* detection) {
  auto* instance = new CInstance(detection, m_worker);
  instance->m_asyncLoad = m_asyncLoad ? 1 : 0;
  instance->m_owner = this;
  instance->m_resources = m_resources;
  instance->m_gameTextures = m_gameTextures;
  return instance;
}

int32_t CInstanceList::CreateInstance(C2DDetection* detection) {
  auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
  CInstance* instance = NewInstance(detection);
  if (free != m_slots.end()) {
    *free = instance;
    return int32_t(free - m_slots.begin());
  }
  m_slots.push_back(instance);
  return int32_t(m_slots.size() - 1);
}

CInstance* CInstanceList::GetInstance(int32_t n) const {
  if (n < 0 || size_t(n) >= m_slots.size()) return nullptr;
  return m_slots[size_t(n)];
}

bool CInstanceList::IsLoading() const {
  return std::any_of(m_slots.begin(), m_slots.end(),
                     [](CInstance* instance) { return instance && instance->IsLoading(); });
}

bool CInstanceList::SaveState(fileimage::CFileImageMaker& out) const {
  out.WriteInt(int32_t(m_slots.size()));
  for (CInstance* instance : m_slots) {
    out.WriteBool(instance != nullptr);
    if (instance && !instance->SaveState(out)) return false;
  }
  out.WriteBool(m_asyncLoad);
  return true;
}

bool CInstanceList::LoadState(fileimage::CFileImageAnalyser& in, C2DDetection* detection) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Every slot takes at least its marker byte.
  if (count < 0 || uint64_t(count) > in.GetRemaining()) return false;
  for (size_t n = size_t(count); n < m_slots.size(); ++n) ReleaseSlot(m_slots[n]);
  m_slots.resize(size_t(count), nullptr);
  for (CInstance*& slot : m_slots) {
    char marker = 0;
    if (!in.ReadChar(marker)) return false;
    if (marker != 1) {
      ReleaseSlot(slot);
      continue;
    }
    if (!slot) slot = NewInstance(detection);
    if (!slot->LoadState(in)) return false;
  }
  bool async = false;
  if (!in.ReadBool(async)) return false;
  m_asyncLoad = async;
  return true;
}

}  // namespace murlengine
