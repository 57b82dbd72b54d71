// Light parameter block fixtures.
#include "support/engine3d/litp_writer.h"

#include "platform/file_image.h"

namespace omrtest {

// The order is the order in the file, as MakeLitp writes the values with no index or count. The
// last row holds eleven values, which makes 41.
std::vector<float> LightParamDefaults() {
  return {
      1.0f,  1.0f,  0.22f, 0.3f,   0.1f,  0.2f,  0.01f, 0.3f, -1.0f, -1.0f,        // 0-9
      1.0f,  1.2f,  1.2f,  1.2f,   0.5f,  0.5f,  0.5f,  0.3f, 0.3f,  0.3f,         // 10-19
      0.25f, 1.25f, 0.05f, 140.0f, -1.0f, -1.0f, 1.0f,  1.0f, 1.0f,  1.0f,         // 20-29
      0.5f,  0.5f,  0.5f,  0.0f,   0.0f,  0.0f,  0.0f,  0.0f, 0.0f,  0.0f,  0.0f,  // 30-40
  };
}

std::vector<uint8_t> MakeLitp(const LitpSpec& spec) {
  fileimage::CFileImageMaker out;
  std::string tag = spec.tag;
  // Forces exactly four bytes, so "AB" gains two zeros and the version still starts at offset 4.
  tag.resize(4, '\0');
  out.WriteStringBytes(tag);
  out.WriteInt(spec.version);
  for (float value : spec.values) out.WriteFloat(value);
  std::vector<uint8_t> bytes = out.GetImage();
  // A limit past the end leaves the block whole, while Keep(6) stops inside the version.
  if (bytes.size() > spec.keepBytes) bytes.resize(spec.keepBytes);
  return bytes;
}

}  // namespace omrtest
