// The program-file harness: the input (or a chunk body packed behind a valid "KV2" header) is
// loaded by the program-file loader.
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/file_image.h"
#include "vm/zub_file.h"

namespace omrfuzz {

namespace {

std::vector<uint8_t> WrapBody(const uint8_t* body, size_t size) {
  fileimage::CFileImageMaker out;
  out.WriteString("KV2");  // the signature and the unread fourth byte
  out.WriteInt(0);
  out.WriteInt(static_cast<int32_t>(size));
  const std::vector<uint8_t> bytes = Pack(body, size);
  out.WriteInt(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return out.GetImage();
}

}  // namespace

int RunProgram(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QuietBoxes boxes;  // a bad file shows one box per input
  std::vector<uint8_t> image =
      (data[0] & 1) ? WrapBody(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  halm3vm::CZubFile program;
  program.LoadImage(image.data(), image.size(), "fuzz.zub");
  return 0;
}

std::vector<uint8_t> ProgramBodyInput(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> input = {1};
  input.insert(input.end(), body.begin(), body.end());
  return input;
}

std::vector<uint8_t> ProgramWholeInput(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace omrfuzz
