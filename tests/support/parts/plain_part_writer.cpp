// The plain-part image writer.
#include "support/parts/plain_part_writer.h"

#include "platform/file_image.h"

namespace omrtest {

// Assembles byte images by appending fields in a fixed order. The two record builders return bytes
// that can serve as a slot's record, and the slots are then joined behind a clip byte and a count.
// Lengths and values go out as given, unchecked.
std::vector<uint8_t> WritePlainPartImage(const PlainPartImage& image) {
  fileimage::CFileImageMaker out;
  out.WriteBytes(&image.clip, 1);
  // A count that is set wins over the real number: 5 with four slots writes 5, and four slots
  // follow.
  out.WriteInt(image.count.value_or(int32_t(image.slots.size())));
  for (const PlainPartSlotImage& slot : image.slots) {
    out.WriteInt(slot.type);
    out.WriteBytes(slot.record.data(), int64_t(slot.record.size()));
  }
  return out.GetImage();
}

std::vector<uint8_t> CGSpriteRecord(const std::string& name, int32_t variant,
                                    const std::vector<int32_t>& area) {
  fileimage::CFileImageMaker out;
  out.WriteString(name);
  out.WriteInt(variant);
  for (int32_t value : area) out.WriteInt(value);
  return out.GetImage();
}

std::vector<uint8_t> HitAreaRecord(bool rectangleMode, const std::vector<float>& corners,
                                   const std::vector<int32_t>& area) {
  fileimage::CFileImageMaker out;
  out.WriteBool(rectangleMode);
  for (float value : corners) out.WriteFloat(value);
  for (int32_t value : area) out.WriteInt(value);
  return out.GetImage();
}

PlainPartImage NewPlainPartImage() {
  PlainPartImage image;
  for (int slot = 0; slot < 4; ++slot) image.slots.push_back({11, CGSpriteRecord("")});
  return image;
}

}  // namespace omrtest
