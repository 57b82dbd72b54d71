// Scene state image fixtures: instance records, the instance-list level and the scene level.
#include "support/engine3d/scene_state_writer.h"

#include "platform/file_image.h"
#include "support/engine3d/litp_writer.h"

namespace omrtest {

namespace {

// Builds binary state images in nested levels: instance records go into a list, the list's bytes
// into a scene, and the scene's bytes into an engine image. The small helpers write arrays and
// counted lists, where a count set by the test replaces the real one while the elements given are
// still all written. That lets a test make images whose counts lie. Records and scenes also note
// the offset of each field as they write, so the order of the writes is the format itself.
template <size_t N>
void Floats(fileimage::CFileImageMaker& out, const std::array<float, N>& values) {
  for (float value : values) out.WriteFloat(value);
}

void State(fileimage::CFileImageMaker& out, const MotionStateSpec& state) {
  out.WriteInt(state.mode);
  Floats(out, state.values);
}

// With a count of 9 and four corners given, the image holds 9 followed by just the four corners. A
// count of 0 is also written as set, since only an unset one falls back to the size.
uint32_t CountOf(const std::optional<uint32_t>& count, size_t given) {
  return count ? *count : uint32_t(given);
}

// The count is signed here, unlike in CountOf, so a test can write a negative one.
void Vector(fileimage::CFileImageMaker& out, const FloatVectorSpec& vector) {
  out.WriteInt(vector.count ? *vector.count : int32_t(vector.values.size()));
  for (float value : vector.values) out.WriteFloat(value);
}

void BackCG(fileimage::CFileImageMaker& out, const SceneLevelSpec& s) {
  out.WriteUInt(CountOf(s.backCGCount, s.backCG.size()));
  for (const BackCGEntrySpec& entry : s.backCG) {
    out.WriteString(entry.name);
    out.WriteInt(entry.number);
    Floats(out, entry.values);
    out.WriteBytes(&entry.visible, 1);
  }
}

}  // namespace

void AppendInstanceRecord(std::vector<uint8_t>& image, const InstanceRecordSpec& r,
                          std::vector<size_t>* fieldStarts) {
  fileimage::CFileImageMaker out;
  std::vector<size_t> starts;
  // Offsets are absolute in image: the bytes already there plus those written to out so far. This
  // holds because image does not grow until the end. With 5 bytes in image, the type starts at 5
  // and the name, after an int32, at 9.
  auto field = [&] { starts.push_back(image.size() + out.GetImage().size()); };
  // The comma operator runs field() before the write, so the offset noted is the start of the
  // field and not its end.
  field(), out.WriteInt(r.type);
  field(), out.WriteString(r.name);
  field(), Floats(out, r.position);
  field(), Floats(out, r.auxVector);
  field(), Floats(out, r.rotation);
  field(), Floats(out, r.scale);
  field(), out.WriteUInt(CountOf(r.cornerCount, r.corners.size()));
  // Noted outside the loop, so the list is one field however many corners it has, and an empty
  // list still gets a start, equal to that of the next field.
  field();
  for (const auto& corner : r.corners) Floats(out, corner);
  field(), out.WriteUInt(CountOf(r.texCoordCount, r.texCoords.size()));
  field();
  for (const auto& pair : r.texCoords) Floats(out, pair);
  field(), Floats(out, r.colourMul);
  field(), Floats(out, r.colourThird);
  field(), Floats(out, r.colourAdd);
  field(), out.WriteFloat(r.auxValue);
  field(), out.WriteFloat(r.alpha);
  field(), out.WriteFloat(r.meshParam);
  field(), out.WriteBytes(&r.visible, 1);
  // The comma keeps both calls in the loop body, so the three flags count as three fields, 18 to
  // 20.
  for (const uint8_t& flag : r.drawFlags) field(), out.WriteBytes(&flag, 1);
  field(), out.WriteUInt(CountOf(r.optionCount, r.options.size()));
  field();
  for (int32_t option : r.options) out.WriteInt(option);
  field(), out.WriteBytes(&r.followsSpeed, 1);
  field(), out.WriteFloat(r.reserved);
  field(), State(out, r.motionState);
  field(), State(out, r.nextMotionState);
  field(), out.WriteString(r.motionName);
  field(), out.WriteString(r.nextMotionName);
  field(), out.WriteBytes(&r.blend, 1);
  field(), out.WriteBytes(&r.userFlag, 1);
  field(), out.WriteFloat(r.blendRate);
  field(), out.WriteUInt(CountOf(r.linkCount, r.links.size()));
  field();
  for (int32_t link : r.links) out.WriteInt(link);
  field(), out.WriteFloat(r.framesPerSecond);
  field(), out.WriteUInt(r.billboardFrames);
  field(), out.WriteBytes(&r.lightsPresent, 1);
  // The start is noted even when no block follows, which keeps the later field numbers in step. A
  // lightsPresent of 2 is written as it is but brings no block.
  field();
  if (r.lightsPresent == 1) out.WriteBytes(r.lightBlock.data(), int64_t(r.lightBlock.size()));
  field(), out.WriteFloat(r.shadowFit);
  field(), out.WriteFloat(r.shadowRadius);
  field(), out.WriteBytes(&r.asyncLoad, 1);
  field(), out.WriteBytes(&r.userFlag2, 1);
  image.insert(image.end(), out.GetImage().begin(), out.GetImage().end());
  // Replaces what the caller's vector held, so starts from several appended records do not pile
  // up.
  if (fieldStarts) *fieldStarts = std::move(starts);
}

std::vector<uint8_t> MakeInstanceRecord(const InstanceRecordSpec& record,
                                        std::vector<size_t>* fieldStarts) {
  std::vector<uint8_t> image;
  AppendInstanceRecord(image, record, fieldStarts);
  return image;
}

// An empty list comes to 5 bytes, a zero count and the asynchronous-load byte. Setting freeMarker
// to 1 makes a free slot claim a record that is not there.
std::vector<uint8_t> MakeInstanceListState(const InstanceListSpec& list) {
  fileimage::CFileImageMaker head;
  head.WriteInt(list.slotCount ? *list.slotCount : int32_t(list.slots.size()));
  std::vector<uint8_t> image = head.GetImage();
  for (const auto& slot : list.slots) {
    image.push_back(slot ? 1 : list.freeMarker);
    if (slot) AppendInstanceRecord(image, *slot);
  }
  image.push_back(list.asyncLoad);
  return image;
}

std::vector<uint8_t> MakeSceneLevel(const SceneLevelSpec& s, std::vector<size_t>* fieldStarts) {
  fileimage::CFileImageMaker out;
  std::vector<size_t> starts;
  auto field = [&] { starts.push_back(out.GetImage().size()); };
  field();  // 1
  // The list goes in as ready bytes, so its size moves every later start: with the default 5
  // bytes, field 2 starts at 5 and field 3 at 17.
  out.WriteBytes(s.instanceList.data(), int64_t(s.instanceList.size()));
  field();  // 2
  Floats(out, s.cameraPosition);
  field();  // 3
  Floats(out, s.yawPitch);
  field();  // 4
  out.WriteBytes(&s.dofEnabled, 1);
  field();  // 5
  Floats(out, s.dofValues);
  field();  // 6
  out.WriteInt(s.shadowMode);
  field();  // 7
  out.WriteInt(s.value196);
  field();  // 8
  Floats(out, s.vector197);
  field();  // 9
  Floats(out, s.shadowLightDirection);
  field();  // 10
  Floats(out, s.vectorPair199);
  field();  // 11
  Floats(out, s.values201And202);
  field();  // 12
  out.WriteInt(s.splitCount);
  field();  // 13
  // All three vectors, each with its own count, share field 13, so a cut at a field start cannot
  // fall between them.
  for (const FloatVectorSpec& vector : s.splitVectors) Vector(out, vector);
  field();  // 14
  out.WriteFloat(s.value190);
  field();  // 15
  out.WriteInt(s.value206);
  field();  // 16
  Floats(out, s.values207And208);
  field();  // 17
  Floats(out, s.colour209);
  field();  // 18
  Floats(out, s.values214To218);
  field();  // 19
  out.WriteFloat(s.value220Fourth);
  field();  // 20
  Floats(out, s.value220);
  field();  // 21
  out.WriteInt(s.projectionWidth);
  out.WriteInt(s.projectionHeight);
  Floats(out, s.projectionNearFarAngle);
  field();  // 22
  for (int32_t value : s.viewport) out.WriteInt(value);
  field();  // 23
  out.WriteInt(s.drawMode);
  field();  // 24
  out.WriteInt(s.featureCount ? *s.featureCount : int32_t(s.features.size()));
  for (const auto& [key, value] : s.features) {
    out.WriteInt(key);
    out.WriteInt(value);
  }
  field();  // 25
  for (int32_t value : s.switches) out.WriteInt(value);
  field();  // 26
  out.WriteInt(s.textureReduction);
  field();  // 27
  out.WriteInt(s.value257);
  field();  // 28
  // An empty block stands for the default one, so a scene without light bytes cannot be made this
  // way.
  const std::vector<uint8_t> light = s.lightBlock.empty() ? MakeLitp() : s.lightBlock;
  out.WriteBytes(light.data(), int64_t(light.size()));
  field();  // 29
  Vector(out, s.ssaoValues);
  field();  // 30
  BackCG(out, s);
  field();  // 31
  Vector(out, s.value288);
  if (fieldStarts) *fieldStarts = std::move(starts);
  return out.GetImage();
}

// The version comes first, so offsets noted by MakeSceneLevel must be moved on by 4 to be used in
// this image.
std::vector<uint8_t> MakeEngineLevel(const EngineLevelSpec& engine) {
  fileimage::CFileImageMaker out;
  out.WriteInt(engine.version);
  out.WriteBytes(engine.scene.data(), int64_t(engine.scene.size()));
  out.WriteBytes(&engine.asyncLoad, 1);
  out.WriteBytes(&engine.suspended, 1);
  return out.GetImage();
}

}  // namespace omrtest
