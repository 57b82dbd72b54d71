// Writes the instance records, the instance-list level, the scene level and the engine level of a
// 3-D scene state image for tests and fuzz seeds, field by field and apart from the engine's own
// writer, with written counts that may differ from the elements given and a record of where each
// field starts, so that an image can be cut at any field.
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

// One background picture entry: the name and a NUL, int32 number, float32 opacity, position
// x, y, z, size and offset, and the visible byte.
struct BackCGEntrySpec {
  std::string name;
  int32_t number = -1;
  std::array<float, 6> values{1, 0, 0, 0, 1, 1};  // opacity, x, y, z, size, offset
  uint8_t visible = 1;
};

// A vector field: the written count (the elements given when unset), then each as float32.
struct FloatVectorSpec {
  std::optional<int32_t> count;
  std::vector<float> values;
};

/* The scene level; the defaults are those of a scene just made (before its reset, so the
   projection and the viewport are 0). The numbers are the fields' places in the image. */
struct SceneLevelSpec {
  std::vector<uint8_t> instanceList = MakeInstanceListState({});  // 1
  std::array<float, 3> cameraPosition{};                          // 2
  std::array<float, 2> yawPitch{};                                // 3
  uint8_t dofEnabled = 0;                                         // 4
  std::array<float, 3> dofValues{};                               // 5
  int32_t shadowMode = 0;                                         // 6
  int32_t value196 = 0;                                           // 7
  std::array<float, 3> vector197{};                               // 8
  std::array<float, 3> shadowLightDirection{0, -1, 0};            // 9
  std::array<float, 6> vectorPair199{0, 0, 0, 1, 1, 1};           // 10
  std::array<float, 2> values201And202{0, 0.007f};                // 11
  int32_t splitCount = 2;                                         // 12
  std::array<FloatVectorSpec, 3> splitVectors{FloatVectorSpec{{}, {0, 0, 0, 0}},
                                              FloatVectorSpec{{}, {0, 0, 0, 0}},
                                              FloatVectorSpec{{}, {0, 0.965f, 0.975f, 1}}};  // 13
  float value190 = 0.5f;                                                                     // 14
  int32_t value206 = 0;                                                                      // 15
  std::array<float, 2> values207And208{1, 10};                                               // 16
  std::array<float, 4> colour209{1, 1, 1, 1};                                                // 17
  std::array<float, 3> values214To218{1, 0.02f, 0};                                          // 18
  float value220Fourth = 0;                                                                  // 19
  std::array<float, 3> value220{};                                                           // 20
  int32_t projectionWidth = 0, projectionHeight = 0;                                         // 21
  std::array<float, 3> projectionNearFarAngle{};                                             // 21
  std::array<int32_t, 4> viewport{};                                                         // 22
  int32_t drawMode = 0;                                                                      // 23
  std::optional<int32_t> featureCount;                                                       // 24
  std::vector<std::pair<int32_t, int32_t>> features{{0, 0}, {1, 1}, {2, 0}};                 // 24
  std::array<int32_t, 10> switches{};  // 25: 233, 234, 263, 265, 235, 236, 237, 238, SSAO, 241
  int32_t textureReduction = 0;        // 26
  int32_t value257 = 1;                // 27
  std::vector<uint8_t> lightBlock;     // 28, a default LITP block when empty
  FloatVectorSpec ssaoValues{{}, std::vector<float>(9, 0.0f)};  // 29
  std::optional<uint32_t> backCGCount;                          // 30
  std::vector<BackCGEntrySpec> backCG{16};                      // 30
  FloatVectorSpec value288{{}, {0, 0, 0, 0}};                   // 31
};

inline constexpr int kSceneLevelFields = 31;

// The scene level; fieldStarts, when given, gets the offset at which each of the 31 fields
// starts.
std::vector<uint8_t> MakeSceneLevel(const SceneLevelSpec& scene,
                                    std::vector<size_t>* fieldStarts = nullptr);

// The engine level: int32 version, the scene level's bytes, the asynchronous-load byte and the
// suspended byte.
struct EngineLevelSpec {
  int32_t version = 0;
  std::vector<uint8_t> scene = MakeSceneLevel({});
  uint8_t asyncLoad = 1;
  uint8_t suspended = 0;
};

std::vector<uint8_t> MakeEngineLevel(const EngineLevelSpec& engine);

}  // namespace omrtest
