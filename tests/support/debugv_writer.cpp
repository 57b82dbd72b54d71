// The ".DebugV" writer.
#include "support/debugv_writer.h"

#include <fstream>

#include "platform/file_image.h"

namespace omrtest {

std::vector<uint8_t> WriteDebugV(const DebugVFile& file) {
  fileimage::CFileImageMaker out;
  char tag[4] = {};
  // Copies at most four characters and adds no terminator; a shorter tag leaves the array's zeros
  // in place, so "QD" gives 51 44 00 00.
  file.tag.copy(tag, 4);
  out.WriteBytes(tag, 4);
  out.WriteInt(file.version);
  out.WriteInt(file.count.value_or(int32_t(file.entries.size())));
  for (const DebugVEntry& entry : file.entries) {
    out.WriteString(entry.name);
    out.WriteString(entry.path);
    for (int i = 0; i < 16; ++i) out.WriteBytes("\xA5", 1);  // not read: any bytes will do
  }
  std::vector<uint8_t> image = out.GetImage();
  // Cutting can only shorten: a limit at or beyond the image's size leaves it as it is.
  if (file.cutTo && *file.cutTo < image.size()) image.resize(*file.cutTo);
  return image;
}

bool SaveDebugV(const std::string& hostPath, const DebugVFile& file) {
  const std::vector<uint8_t> image = WriteDebugV(file);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  // Flushing before the stream is tested brings errors in writing buffered bytes into the result.
  return bool(out.flush());
}

}  // namespace omrtest
