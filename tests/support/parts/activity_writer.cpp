// Binary activity images for tests and fuzz seeds.
#include "support/parts/activity_writer.h"

#include <zlib.h>

#include <cstring>

#include "platform/file_image.h"

namespace omrtest {

namespace {

// The count goes first, so an empty list is still written, as a lone 0.
void WriteList(fileimage::CFileImageMaker& out, const std::vector<std::string>& list) {
  out.WriteUInt(uint32_t(list.size()));
  for (const std::string& text : list) out.WriteString(text);
}

}  // namespace

std::vector<uint8_t> WriteActivityImage(const ActivityImage& image) {
  fileimage::CFileImageMaker out;
  out.WriteInt(image.version);                                      // activity version
  // An explicit count changes this number only; the loop below still writes the parts it has. With
  // count 5 and two parts, the image promises five and carries two.
  out.WriteInt(image.count.value_or(int32_t(image.parts.size())));  // named parts
  for (const ActivityPartImage& part : image.parts) {
    out.WriteString(part.name);
    WriteList(out, part.children);
    for (const auto& link : part.links) {  // optional: 1 and the text, else 0
      out.WriteBool(link.has_value());
      if (link) out.WriteString(*link);
    }
    // No length precedes the state, so a reader must find its end from the content itself.
    out.WriteBytes(part.state.data(), int64_t(part.state.size()));
    // An absent value writes nothing, while a present but empty list writes a count of 0.
    if (part.checkBoxes) WriteList(out, *part.checkBoxes);
  }
  WriteList(out, image.closed);
  out.WriteUInt(uint32_t(image.intents.size()));
  for (const ActivityIntentImage& intent : image.intents) {
    out.WriteString(intent.name);
    WriteList(out, intent.targets);
    out.WriteInt(intent.method);
  }
  // Raw bytes without a length of their own; when empty, the intents are followed directly by the
  // end key count.
  out.WriteBytes(image.oldLinks.data(), int64_t(image.oldLinks.size()));
  out.WriteUInt(uint32_t(image.endKeys.size()));
  for (int32_t key : image.endKeys) out.WriteInt(key);
  return out.GetImage();
}

// The version and the image are joined first and compressed as one stream, so the length in front
// covers both.
std::vector<uint8_t> WritePackedActivity(int32_t partsVersion, const ActivityImage& image,
                                         std::optional<uint32_t> statedLength) {
  fileimage::CFileImageMaker body;
  body.WriteInt(partsVersion);
  const std::vector<uint8_t> activity = WriteActivityImage(image);
  body.WriteBytes(activity.data(), int64_t(activity.size()));
  const std::vector<uint8_t>& raw = body.GetImage();
  // The worst-case size for this input. compress2 takes it as the room available and overwrites it
  // with the bytes really used, which is why the file is resized afterwards.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> file(4 + packedSize);
  compress2(file.data() + 4, &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
  file.resize(4 + packedSize);
  // A stated length replaces only this header and leaves the stream intact, so the two can be made
  // to disagree.
  const uint32_t length = statedLength.value_or(uint32_t(raw.size()));  // little-endian
  std::memcpy(file.data(), &length, 4);
  return file;
}

// The sizes are the group count and the pair count. An entry {"a", {2, 1}} gives "a", 2, 0, 1,
// then 1, "from0", "to0". A negative size becomes a huge unsigned count with nothing after it: -1
// is written as 4294967295.
std::vector<uint8_t> WriteOldLinkBlock(
    const std::vector<std::pair<std::string, std::pair<int, int>>>& entries) {
  fileimage::CFileImageMaker out;
  out.WriteUInt(uint32_t(entries.size()));
  for (const auto& [text, sizes] : entries) {
    out.WriteString(text);
    out.WriteUInt(uint32_t(sizes.first));
    for (int g = 0; g < sizes.first; ++g) out.WriteInt(g);
    out.WriteUInt(uint32_t(sizes.second));
    for (int p = 0; p < sizes.second; ++p) {
      out.WriteString("from" + std::to_string(p));
      out.WriteString("to" + std::to_string(p));
    }
  }
  return out.GetImage();
}

ActivityImage ActivityChainImage(int32_t length, const std::vector<uint8_t>& state) {
  ActivityImage image;
  for (int32_t i = 0; i < length; ++i) {
    ActivityPartImage part;
    part.name = "p" + std::to_string(i);
    // The last part gets no child, which ends the chain: length 3 gives p0 > p1 > p2. A length of
    // 0 or less gives no parts at all.
    if (i + 1 < length) part.children = {"p" + std::to_string(i + 1)};
    part.state = state;
    image.parts.push_back(std::move(part));
  }
  return image;
}

}  // namespace omrtest
