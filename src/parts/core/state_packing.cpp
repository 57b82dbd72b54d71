// Packing the parts state into a script int array and back.
#include "parts/core/state_packing.h"

#include <cstring>
#include <memory>

#include "iface/vm_access.h"
#include "platform/compression.h"

namespace partsengine {

namespace {

// No deflate stream inflates to more than about 1032 times its own size.
constexpr int64_t kMaxInflateRatio = 1032;

template <typename T>
struct Releaser {
  void operator()(T* object) const {
    if (object) object->Release();
  }
};

}  // namespace

bool PackFileImage(const std::vector<uint8_t>& image, IVMArray* array) {
  if (image.empty()) return true;
  if (!array) return false;
  std::unique_ptr<IInterface, Releaser<IInterface>> object(
      CreateZlibObject(kGuidZlibCompressorDefault));
  auto* compressor = static_cast<ICompressor*>(object.get());
  if (!compressor) return false;
  std::unique_ptr<IMemory, Releaser<IMemory>> stream(
      compressor->Compress(image.data(), image.size()));
  if (!stream) return false;
  const size_t size = static_cast<size_t>(stream->GetSize());
  const size_t elements = (size + 3) / 4;
  if (elements + 1 > static_cast<size_t>(INT32_MAX) || image.size() > INT32_MAX) return false;
  std::vector<uint8_t> padded(elements * 4, 0);
  if (size) std::memcpy(padded.data(), stream->GetPtr(), size);
  const int sizes[1] = {static_cast<int>(elements + 1)};
  if (!array->Alloc(sizes, 1)) return false;
  if (!array->SetInt(0, static_cast<int>(image.size()))) return false;
  for (size_t i = 0; i < elements; ++i) {
    int32_t value = 0;
    std::memcpy(&value, padded.data() + i * 4, 4);
    if (!array->SetInt(static_cast<int>(i + 1), value)) return false;
  }
  return true;
}

bool UnpackFileImage(IVMArray* array, std::vector<uint8_t>& image) {
  image.clear();
  if (!array) return false;
  const int count = array->GetNumof();
  if (count <= 1) return false;
  const int* lengthCell = array->GetIntPointer(0);
  if (!lengthCell) return false;
  const int64_t length = *lengthCell;
  const int64_t streamSize = int64_t(count - 1) * 4;
  if (length < 0 || length > kMaxInflateRatio * streamSize) return false;
  std::vector<uint8_t> stream(static_cast<size_t>(streamSize));
  for (int i = 1; i < count; ++i) {
    const int* cell = array->GetIntPointer(i);
    if (!cell) return false;
    std::memcpy(stream.data() + size_t(i - 1) * 4, cell, 4);
  }
  std::unique_ptr<IDecompressor, Releaser<IDecompressor>> inflater(CreateZlibDecompressor());
  if (!inflater) return false;
  image.resize(static_cast<size_t>(length));
  if (!inflater->Decompress(image.data(), image.size(), stream.data(), stream.size())) {
    image.clear();
    return false;
  }
  // The stream must hold exactly that many bytes: one byte less may not be enough.
  if (length > 0) {
    std::vector<uint8_t> shorter(static_cast<size_t>(length - 1));
    if (inflater->Decompress(shorter.data(), shorter.size(), stream.data(), stream.size())) {
      image.clear();
      return false;
    }
  }
  return true;
}

}  // namespace partsengine
