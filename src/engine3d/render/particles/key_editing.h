// Editing an emitter's key lists in place: a key added at a frame, the key of a frame removed, a
// key moved to another frame; and the property codes through which the script library reaches
// these edits.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/render/particles/emitter.h"

namespace murlengine {

/* Every list keeps ascending frame order under these edits:
   - insert at f: into an empty list, or before the first key, the list's default value (a
     default-made value) with mode 1; after the last key a copy of it; between two keys the
     linear blend of their values at f (whatever the earlier key's mode; rotations blend their
     angles) with the earlier key's mode; at a frame already held, one more key after the last
     key of that frame. New keys carry mark -1.
   - remove at f: the first key of that frame; false when there is none.
   - set frame (i, f): false for i outside the list, else the key takes f and the list is
     sorted stably, so keys of equal frames keep their order. */
void InsertPositionKey(std::vector<CEmitterPosKey>& keys, int32_t frame);
bool RemovePositionKey(std::vector<CEmitterPosKey>& keys, int32_t frame);
bool SetPositionKeyFrame(std::vector<CEmitterPosKey>& keys, int32_t index, int32_t frame);
// The three size lists share these.
void InsertSizeKey(std::vector<CEmitterSizeKey>& keys, int32_t frame);
bool RemoveSizeKey(std::vector<CEmitterSizeKey>& keys, int32_t frame);
bool SetSizeKeyFrame(std::vector<CEmitterSizeKey>& keys, int32_t index, int32_t frame);
void InsertRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame);
bool RemoveRotateKey(std::vector<CEmitterRotateKey>& keys, int32_t frame);
bool SetRotateKeyFrame(std::vector<CEmitterRotateKey>& keys, int32_t index, int32_t frame);
void InsertAlphaKey(std::vector<CFrameMulAlphaKey>& keys, int32_t frame);
bool RemoveAlphaKey(std::vector<CFrameMulAlphaKey>& keys, int32_t frame);
bool SetAlphaKeyFrame(std::vector<CFrameMulAlphaKey>& keys, int32_t index, int32_t frame);
void InsertMulColorKey(std::vector<CFrameMulColorKey>& keys, int32_t frame);
bool RemoveMulColorKey(std::vector<CFrameMulColorKey>& keys, int32_t frame);
bool SetMulColorKeyFrame(std::vector<CFrameMulColorKey>& keys, int32_t index, int32_t frame);
void InsertAddColorKey(std::vector<CFrameAddColorKey>& keys, int32_t frame);
bool RemoveAddColorKey(std::vector<CFrameAddColorKey>& keys, int32_t frame);
bool SetAddColorKeyFrame(std::vector<CFrameAddColorKey>& keys, int32_t index, int32_t frame);

// What the integer property setter learns from one code.
struct KeyPropertyResult {
  bool handled = false;  // the code is a key-list edit served here
  bool counted = false;  // the effect's revision must rise by one
  bool result = false;   // the setter's answer
};

/* The key-list edits by property code (49 to 106); every other code is not handled.
     list               set frame  set mode  insert  remove  set mark
     position               49        50       56      57      58
     size                   60        61       63      64       -
     horizontal size        66        67       69      70       -
     vertical size          72        73       75      76       -
     rotation               78        79       83      84       -
     alpha                  86        87       89      90       -
     colour multiplier      92        93       97      98       -
     colour addition       100       101      105     106       -
   Insert and remove take the frame as the value and ignore the index; set frame takes the index
   and the frame. Insert, remove and mode count a change and succeed whatever they found (a mode
   for an index outside the list changes nothing; modes outside 0 to 2 are stored as given); set
   frame counts a change and answers the edit's result; the mark is not counted and answers
   whether the index lies inside the list. */
KeyPropertyResult SetEmitterKeyProperty(CEmitter& emitter, int32_t code, int32_t index,
                                        int32_t value);

}  // namespace murlengine
