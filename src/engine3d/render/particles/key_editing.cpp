// Key insertion, removal and moves over one template per value type, and the property codes.
#include "engine3d/render/particles/key_editing.h"

#include <algorithm>
#include <iterator>

namespace murlengine {

namespace {

/* ===== the three edits, one template for every value type ===== */

// The list's default for an empty list and before the first key is a default-made value.
template <class T>
void InsertKey(std::vector<CFrameKey<T>>& keys, int32_t frame) {
  using Key = CFrameKey<T>;
  if (keys.empty() || frame < keys.front().frame) {
    keys.insert(keys.begin(), Key(frame, kKeyLinear, T()));
    return;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& p = keys[i];
    if (frame < p.frame) continue;
    if (i + 1 == keys.size()) {
      keys.push_back(Key(frame, p.mode, p.value));
      return;
    }
    const Key& n = keys[i + 1];
    if (frame >= n.frame) continue;
    // Differences in 64 bits: frames at the ends of int32 would overflow a 32-bit one.
    const int64_t span = int64_t(n.frame) - int64_t(p.frame);
    T value = p.value;
    if (span > 0) {
      const auto s = float(double(int64_t(frame) - int64_t(p.frame)) / double(span));
      value = p.value + (n.value - p.value) * s;
    }
    const Key key(frame, p.mode, value);
    keys.insert(keys.begin() + std::ptrdiff_t(i + 1), key);
    return;
  }
  // Not reached once the first key lies at or before the frame (the walk then always inserts);
  // the rule's last step stays for completeness.
  keys.push_back(Key(frame, kKeyLinear, T()));
}

template <class Key>
bool RemoveKey(std::vector<Key>& keys, int32_t frame) {
  const auto found = std::find_if(keys.begin(), keys.end(),
                                  [frame](const Key& key) { return key.frame == frame; });
  if (found == keys.end()) return false;
  keys.erase(found);
  return true;
}

template <class Key>
bool SetKeyFrame(std::vector<Key>& keys, int32_t index, int32_t frame) {
  if (index < 0 || size_t(index) >= keys.size()) return false;
  keys[size_t(index)].frame = frame;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.frame < b.frame; });
  return true;
}

template <class Key>
void SetKeyMode(std::vector<Key>& keys, int32_t index, int32_t mode) {
  if (index >= 0 && size_t(index) < keys.size()) keys[size_t(index)].mode = mode;
}

/* ===== property codes ===== */

enum class KeyOp { kSetFrame, kSetMode, kInsert, kRemove };

template <class T>
KeyPropertyResult EditList(std::vector<CFrameKey<T>>& keys, KeyOp op, int32_t index,
                           int32_t value) {
  switch (op) {
    case KeyOp::kSetFrame:
      return {true, true, SetKeyFrame(keys, index, value)};
    case KeyOp::kSetMode:
      SetKeyMode(keys, index, value);
      break;
    case KeyOp::kInsert:
      InsertKey(keys, value);
      break;
    case KeyOp::kRemove:
      RemoveKey(keys, value);
      break;
  }
  return {true, true, true};
}

// The codes of one list's edits.
struct ListCodes {
  int32_t setFrame, setMode, insert, remove;
};

constexpr ListCodes kPositionCodes{49, 50, 56, 57};
constexpr int32_t kPositionMarkCode = 58;
constexpr ListCodes kSizeCodes{60, 61, 63, 64};
constexpr ListCodes kSizeXCodes{66, 67, 69, 70};
constexpr ListCodes kSizeYCodes{72, 73, 75, 76};
constexpr ListCodes kRotateCodes{78, 79, 83, 84};
constexpr ListCodes kAlphaCodes{86, 87, 89, 90};
constexpr ListCodes kMulColorCodes{92, 93, 97, 98};
constexpr ListCodes kAddColorCodes{100, 101, 105, 106};

bool FindOp(const ListCodes& codes, int32_t code, KeyOp& op) {
  if (code == codes.setFrame)
    op = KeyOp::kSetFrame;
  else if (code == codes.setMode)
    op = KeyOp::kSetMode;
  else if (code == codes.insert)
    op = KeyOp::kInsert;
  else if (code == codes.remove)
    op = KeyOp::kRemove;
  else
    return false;
  return true;
}

}  // namespace

void InsertPositionKey(std::vector<CEmitterPosKey>& keys, int32_t frame) { InsertKey(keys, frame); }
bool RemovePositionKey(std::vector<CEmitterPosKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetPositionKeyFrame(std::vector<CEmitterPosKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

void InsertSizeKey(std::vector<CEmitterSizeKey>& keys, int32_t frame) { InsertKey(keys, frame); }
bool RemoveSizeKey(std::vector<CEmitterSizeKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetSizeKeyFrame(std::vector<CEmitterSizeKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

void InsertRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame) {
  InsertKey(keys, frame);
}
bool RemoveRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetRotateKeyFrame(std::vector<CEmitterRotateKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

void InsertAlphaKey(std::vector<CFrameMulAlphaKey>& keys, int32_t frame) { InsertKey(keys, frame); }
bool RemoveAlphaKey(std::vector<CFrameMulAlphaKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetAlphaKeyFrame(std::vector<CFrameMulAlphaKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

void InsertMulColorKey(std::vector<CFrameMulColorKey>& keys, int32_t frame) {
  InsertKey(keys, frame);
}
bool RemoveMulColorKey(std::vector<CFrameMulColorKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetMulColorKeyFrame(std::vector<CFrameMulColorKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

void InsertAddColorKey(std::vector<CFrameAddColorKey>& keys, int32_t frame) {
  InsertKey(keys, frame);
}
bool RemoveAddColorKey(std::vector<CFrameAddColorKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetAddColorKeyFrame(std::vector<CFrameAddColorKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

KeyPropertyResult SetEmitterKeyProperty(CEmitter& emitter, int32_t code, int32_t index,
                                        int32_t value) {
  if (code == kPositionMarkCode) {
    std::vector<CEmitterPosKey>& keys = emitter.m_positionKeys;
    if (index < 0 || size_t(index) >= keys.size()) return {true, false, false};
    keys[size_t(index)].mark = value;
    return {true, false, true};
  }
  KeyOp op = KeyOp::kInsert;
  if (FindOp(kPositionCodes, code, op)) return EditList(emitter.m_positionKeys, op, index, value);
  if (FindOp(kSizeCodes, code, op)) return EditList(emitter.m_sizeKeys, op, index, value);
  if (FindOp(kSizeXCodes, code, op)) return EditList(emitter.m_sizeXKeys, op, index, value);
  if (FindOp(kSizeYCodes, code, op)) return EditList(emitter.m_sizeYKeys, op, index, value);
  if (FindOp(kRotateCodes, code, op)) return EditList(emitter.m_rotateKeys, op, index, value);
  if (FindOp(kAlphaCodes, code, op)) return EditList(emitter.m_alphaKeys, op, index, value);
  if (FindOp(kMulColorCodes, code, op)) return EditList(emitter.m_mulColorKeys, op, index, value);
  if (FindOp(kAddColorCodes, code, op)) return EditList(emitter.m_addColorKeys, op, index, value);
  return {};
}

}  // namespace murlengine
