// Scene state image fixtures: instance records and the instance-list level.
#include "support/engine3d/scene_state_writer.h"

#include "platform/file_image.h"

namespace omrtest {

namespace {

template <size_t N>
void Floats(fileimage::CFileImageMaker& out, const std::array<float, N>& values) {
  for (float value : values) out.WriteFloat(value);
}

void State(fileimage::CFileImageMaker& out, const MotionStateSpec& state) {
  out.WriteInt(state.mode);
  Floats(out, state.values);
}

uint32_t CountOf(const std::optional<uint32_t>& count, size_t given) {
  return count ? *count : uint32_t(given);
}

}  // namespace

void AppendInstanceRecord(std::vector<uint8_t>& image, const InstanceRecordSpec& r,
                          std::vector<size_t>* fieldStarts) {
  fileimage::CFileImageMaker out;
  std::vector<size_t> starts;
  auto field = [&] { starts.push_back(image.size() + out.GetImage().size()); };
  field(), out.WriteInt(r.type);
  field(), out.WriteString(r.name);
  field(), Floats(out, r.position);
  field(), Floats(out, r.auxVector);
  field(), Floats(out, r.rotation);
  field(), Floats(out, r.scale);
  field(), out.WriteUInt(CountOf(r.cornerCount, r.corners.size()));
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
  field();
  if (r.lightsPresent == 1) out.WriteBytes(r.lightBlock.data(), int64_t(r.lightBlock.size()));
  field(), out.WriteFloat(r.shadowFit);
  field(), out.WriteFloat(r.shadowRadius);
  field(), out.WriteBytes(&r.asyncLoad, 1);
  field(), out.WriteBytes(&r.userFlag2, 1);
  image.insert(image.end(), out.GetImage().begin(), out.GetImage().end());
  if (fieldStarts) *fieldStarts = std::move(starts);
}

std::vector<uint8_t> MakeInstanceRecord(const InstanceRecordSpec& record,
                                        std::vector<size_t>* fieldStarts) {
  std::vector<uint8_t> image;
  AppendInstanceRecord(image, record, fieldStarts);
  return image;
}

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

}  // namespace omrtest
