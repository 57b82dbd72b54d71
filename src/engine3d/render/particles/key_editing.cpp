// Key insertion, removal and moves over one template per value type, and the property codes.
#include "engine3d/render/particles/key_editing.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace murlengine {

namespace {

/* ===== the three edits, one template for every value type ===== */

// The list's default for an empty list and before the first key is a default-made value.
template <class T>
void InsertKey(std::vector<CFrameKey<T>>& keys, int32_t frame) {
  using Key = CFrameKey<T>;
  // The new key is linear, so it changes the frames before the old first key. With a first size
  // key of 4 at frame 10, an insert at frame 5 adds the value 1, and the size then climbs from 1
  // to 4 where it used to hold 4.
  if (keys.empty() || frame < keys.front().frame) {
    keys.insert(keys.begin(), Key(frame, kKeyLinear, T()));
    return;
  }
  // Finds the last key at or before the frame, as FindKeySegment does, but in whole frames.
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& p = keys[i];
    if (frame < p.frame) continue;
    if (i + 1 == keys.size()) {
      // Copying the last key's value and mode leaves the held value as it was.
      keys.push_back(Key(frame, p.mode, p.value));
      return;
    }
    const Key& n = keys[i + 1];
    // Equal frames are passed over, so an insert at an occupied frame lands after the last key
    // there, with s = 0 and that key's value.
    if (frame >= n.frame) continue;
    // Differences in 64 bits: frames at the ends of int32 would overflow a 32-bit one.
    const int64_t span = int64_t(n.frame) - int64_t(p.frame);
    T value = p.value;
    if (span > 0) {
      const auto s = float(double(int64_t(frame) - int64_t(p.frame)) / double(span));
      // The blend is linear whatever p's mode. Between 2 at frame 10 and 6 at frame 20, an insert
      // at 15 gets 4; if p holds, the value now steps to 4 at frame 15.
      value = p.value + (n.value - p.value) * s;
    }
    // Built in full before the insert, which may move the elements p and n refer to.
    const Key key(frame, p.mode, value);
    keys.insert(keys.begin() + std::ptrdiff_t(i + 1), key);
    return;
  }
  // Not reached once the first key lies at or before the frame (the walk then always inserts);
  // the rule's last step stays for completeness.
  keys.push_back(Key(frame, kKeyLinear, T()));
}

// Removes one key per call, the first at that frame. Where several keys share the frame, the last
// one, which governs, stays until the others are gone.
template <class Key>
bool RemoveKey(std::vector<Key>& keys, int32_t frame) {
  const auto found = std::find_if(keys.begin(), keys.end(),
                                  [frame](const Key& key) { return key.frame == frame; });
  if (found == keys.end()) return false;
  keys.erase(found);
  return true;
}

// The sort may move the key, so the index can name another key afterwards: with frames 0, 10 and
// 20, setting index 0 to 15 leaves that key at index 1. Being stable, the sort keeps the former
// order among equal frames, so a key moved from earlier in the list onto an occupied frame comes
// first and does not govern there.
template <class Key>
bool SetKeyFrame(std::vector<Key>& keys, int32_t index, int32_t frame) {
  if (index < 0 || size_t(index) >= keys.size()) return false;
  keys[size_t(index)].frame = frame;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.frame < b.frame; });
  return true;
}

// An index outside the list is ignored, and the mode is stored without a range check.
template <class Key>
void SetKeyMode(std::vector<Key>& keys, int32_t index, int32_t mode) {
  if (index >= 0 && size_t(index) < keys.size()) keys[size_t(index)].mode = mode;
}

/* ===== property codes ===== */

enum class KeyOp { kSetFrame, kSetMode, kInsert, kRemove };

// The meaning of value depends on the edit: a mode for kSetMode, a frame for the others. Only the
// first two edits use index. Only a frame change reports a bad index, through the third result; a
// mode change or removal that finds no key still reports true.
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

/* An edit other than an insert changes nothing in an empty list, so it runs on an empty list of
   its own and leaves an emitter without keys without them. */
template <auto List>
KeyPropertyResult EditEmitterList(CEmitter& emitter, KeyOp op, int32_t index, int32_t value) {
  if (op != KeyOp::kInsert && (emitter.Keys().*List).empty()) {
    // Keys() gives a const list, so the type is stripped to get one EditList can take. The result
    // matches that of an edit on the real empty list.
    std::remove_cvref_t<decltype(emitter.Keys().*List)> none;
    return EditList(none, op, index, value);
  }
  return EditList(emitter.EditKeys().*List, op, index, value);
}

// The codes of one list's edits and the list they reach.
struct ListCodes {
  // Each edit pointer is an EditEmitterList made for one list member, which lets lists of
  // different value types share one table.
  int32_t setFrame, setMode, insert, remove;
  KeyPropertyResult (*edit)(CEmitter&, KeyOp, int32_t index, int32_t value);
};

using L = CEmitterKeyLists;

constexpr int32_t kPositionMarkCode = 58;
// The first row with a matching code wins, so a code must appear only once in the table and must
// not be 58, which is handled before it. Code 63, for example, inserts into m_sizeKeys at the
// frame given as value.
constexpr ListCodes kListCodes[] = {
    {49, 50, 56, 57, EditEmitterList<&L::m_positionKeys>},
    {60, 61, 63, 64, EditEmitterList<&L::m_sizeKeys>},
    {66, 67, 69, 70, EditEmitterList<&L::m_sizeXKeys>},
    {72, 73, 75, 76, EditEmitterList<&L::m_sizeYKeys>},
    {78, 79, 83, 84, EditEmitterList<&L::m_rotateKeys>},
    {86, 87, 89, 90, EditEmitterList<&L::m_alphaKeys>},
    {92, 93, 97, 98, EditEmitterList<&L::m_mulColorKeys>},
    {100, 101, 105, 106, EditEmitterList<&L::m_addColorKeys>},
};

// Writes op only on a match.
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

// The functions from here on give each value type a named entry to the templates above, which are
// local to this file.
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

// The new angles are blended one by one even where the key before is spherical, so an insert can
// alter the path of a slerped segment.
void InsertRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame) {
  InsertKey(keys, frame);
}
bool RemoveRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame) {
  return RemoveKey(keys, frame);
}
bool SetRotateKeyFrame(std::vector<CEmitterRotateKey>& keys, int32_t index, int32_t frame) {
  return SetKeyFrame(keys, index, frame);
}

// In an empty list or before the first key, the new alpha is 1, the value an empty list reads as.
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

// Here the default-made value is 0 in all four channels, unlike the 1 of the multiplying colour.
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
    // Tested through Keys(), so a bad index does not make the key block.
    if (index < 0 || size_t(index) >= emitter.Keys().m_positionKeys.size())
      return {true, false, false};
    emitter.EditKeys().m_positionKeys[size_t(index)].mark = value;
    // The second result is false for a mark and true for the list edits.
    return {true, false, true};
  }
  KeyOp op = KeyOp::kInsert;
  for (const ListCodes& list : kListCodes)
    if (FindOp(list, code, op)) return list.edit(emitter, op, index, value);
  // A code in no row, such as 51, leaves the emitter untouched and gives a default-made result.
  return {};
}

}  // namespace murlengine
