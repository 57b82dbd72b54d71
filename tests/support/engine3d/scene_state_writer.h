// Writes the instance records and the instance-list level of a 3-D scene state image for tests
// and fuzz seeds, field by field and apart from the engine's own writer, with written counts
// that may differ from the elements given and a record of where each field starts, so that an
// image can be cut at any field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

// The 24 bytes of a motion playback state: int32 mode, then frame, start, end, loop start, loop
// end as float32.
struct MotionStateSpec {
  int32_t mode = 0;
  std::array<float, 5> values{};
};

// One instance record; the defaults are those of a fresh instance. A count left unset is the
// number of elements given.
struct InstanceRecordSpec {
  int32_t type = 0;                                                             // 1
  std::string name;                                                             // 2
  std::array<float, 3> position{};                                              // 3
  std::array<float, 3> auxVector{1, 0, 0};                                      // 4
  std::array<float, 3> rotation{};                                              // 5 (about Y, X, Z)
  std::array<float, 3> scale{1, 1, 1};                                          // 6
  std::optional<uint32_t> cornerCount;                                          // 7
  std::vector<std::array<float, 3>> corners{4, {0, 0, 0}};                      // 8
  std::optional<uint32_t> texCoordCount;                                        // 9
  std::vector<std::array<float, 2>> texCoords{{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // 10
  std::array<float, 4> colourMul{1, 1, 1, 1};                                   // 11
  std::array<float, 4> colourThird{0, 0, 0, 1};                                 // 12
  std::array<float, 4> colourAdd{0, 0, 0, 1};                                   // 13
  float auxValue = 0;                                                           // 14
  float alpha = 1;                                                              // 15
  float meshParam = 0;                                                          // 16
  uint8_t visible = 1;                                                          // 17
  std::array<uint8_t, 3> drawFlags{0, 0, 1};                                    // 18-20
  std::optional<uint32_t> optionCount;                                          // 21
  std::vector<int32_t> options{1, 1, 0};                                        // 22
  uint8_t followsSpeed = 1;                                                     // 23
  float reserved = 0;                                                           // 24
  MotionStateSpec motionState;                                                  // 25
  MotionStateSpec nextMotionState;                                              // 26
  std::string motionName;                                                       // 27
  std::string nextMotionName;                                                   // 28
  uint8_t blend = 0;                                                            // 29
  uint8_t userFlag = 0;                                                         // 30
  float blendRate = 0;                                                          // 31
  std::optional<uint32_t> linkCount;                                            // 32
  std::vector<int32_t> links = std::vector<int32_t>(16, -1);                    // 33
  float framesPerSecond = 30;                                                   // 34
  uint32_t billboardFrames = 0;                                                 // 35
  uint8_t lightsPresent = 0;                                                    // 36
  std::vector<uint8_t> lightBlock;  // 37, written after a 1 only
  float shadowFit = 0.1f;           // 38
  float shadowRadius = 0.5f;        // 39
  uint8_t asyncLoad = 1;            // 40
  uint8_t userFlag2 = 0;            // 41
};

inline constexpr int kInstanceRecordFields = 41;

// Appends the record. fieldStarts, when given, gets the offset in out at which each of the 41
// fields starts (field 37 starts where 38 does when no block is written).
void AppendInstanceRecord(std::vector<uint8_t>& out, const InstanceRecordSpec& record,
                          std::vector<size_t>* fieldStarts = nullptr);
std::vector<uint8_t> MakeInstanceRecord(const InstanceRecordSpec& record,
                                        std::vector<size_t>* fieldStarts = nullptr);

// The instance-list level: the slot count, per slot a marker byte and, after a 1, the record,
// then the asynchronous-load byte.
struct InstanceListSpec {
  std::optional<int32_t> slotCount;                      // the slots given when unset
  std::vector<std::optional<InstanceRecordSpec>> slots;  // empty = a free slot
  uint8_t freeMarker = 0;                                // the byte written for a free slot
  uint8_t asyncLoad = 1;
};

std::vector<uint8_t> MakeInstanceListState(const InstanceListSpec& list);

}  // namespace omrtest
