// Packing the parts state into a script int array and back.
#include "parts/core/state_packing.h"

#include <cstring>
#include <memory>
#include <new>

#include "iface/vm_access.h"
#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/debug_output.h"

namespace partsengine {

namespace {

// Turns a saved byte image into a script int array and back. Element 0 holds the image's length in
// bytes and the others its zlib stream, four bytes each, filled up with zeros. Both directions
// share ImageFitsStream: packing uses it to choose the compression level, unpacking to refuse a
// length before a buffer of that size is made. Releaser lets unique_ptr give objects back through
// Release instead of delete.
template <typename T>
struct Releaser {
  void operator()(T* object) const {
    if (object) object->Release();
  }
};

// The deflated stream of an image, at the given level; null when zlib cannot start.
IMemory* Deflate(const std::vector<uint8_t>& image, const GUID& level) {
  // The compressor is released on return; the stream it made passes to the caller, who has to
  // release it.
  std::unique_ptr<IInterface, Releaser<IInterface>> object(CreateZlibObject(level));
  auto* compressor = static_cast<ICompressor*>(object.get());
  return compressor ? compressor->Compress(image.data(), image.size()) : nullptr;
}

void TellRefusal(int64_t length, int64_t streamSize) {
  if (length < 0) {
    DebugPrintLine(
        platform::Sys("【パーツ状態】展開後の長さ %lld バイトが負のため、読み込みません"),
        static_cast<long long>(length));
    return;
  }
  DebugPrintLine(
      platform::Sys("【パーツ状態】展開後の長さ %lld バイトが上限 %lld バイト（%lld MiB ＋ "
                    "圧縮データ %lld バイトの %lld 倍）を超えるため、読み込みません"),
      static_cast<long long>(length),
      static_cast<long long>(kFreeImageBytes + kMaxImageRatio * streamSize),
      static_cast<long long>(kFreeImageBytes >> 20), static_cast<long long>(streamSize),
      static_cast<long long>(kMaxImageRatio));
}

}  // namespace

bool PackFileImage(const std::vector<uint8_t>& image, IVMArray* array) {
  // An empty image succeeds without touching the array, which may then even be null.
  if (image.empty()) return true;
  if (!array) return false;
  std::unique_ptr<IMemory, Releaser<IMemory>> stream(Deflate(image, kGuidZlibCompressorDefault));
  if (!stream) return false;
  // An image that packs tighter than a load accepts is stored as it is, so that every save loads.
  if (!ImageFitsStream(int64_t(image.size()), int64_t(stream->GetSize())))
    stream.reset(Deflate(image, kGuidZlibCompressorStored));
  // Checked again because the stored attempt may have replaced the stream with null.
  if (!stream) return false;
  const size_t size = static_cast<size_t>(stream->GetSize());
  // Rounded up: a stream of 10 bytes takes 3 elements, and the array 4 with the length cell.
  const size_t elements = (size + 3) / 4;
  // Array sizes and the length cell are ints, so anything larger is refused while the array is
  // still unchanged.
  if (elements + 1 > static_cast<size_t>(INT32_MAX) || image.size() > INT32_MAX) return false;
  // The zero-filled copy lets the last element be read as four whole bytes without running past
  // the stream.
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

bool ImageFitsStream(int64_t imageBytes, int64_t streamBytes) {
  return imageBytes >= 0 && streamBytes >= 0 &&
         imageBytes <= kFreeImageBytes + kMaxImageRatio * streamBytes;
}

bool UnpackFileImage(IVMArray* array, std::vector<uint8_t>& image) {
  image.clear();
  if (!array) return false;
  const int count = array->GetNumof();
  // A single element could only be the length, with no stream behind it.
  if (count <= 1) return false;
  const int* lengthCell = array->GetIntPointer(0);
  if (!lengthCell) return false;
  const int64_t length = *lengthCell;
  // This includes the padding, so a 10-byte stream counts as 12 and the limit here is no tighter
  // than the one applied when packing.
  const int64_t streamSize = int64_t(count - 1) * 4;
  if (!ImageFitsStream(length, streamSize)) {
    TellRefusal(length, streamSize);
    return false;
  }
  std::vector<uint8_t> stream(static_cast<size_t>(streamSize));
  for (int i = 1; i < count; ++i) {
    const int* cell = array->GetIntPointer(i);
    // The image is still empty at this point, so a cell that cannot be read leaves no partial
    // result.
    if (!cell) return false;
    std::memcpy(stream.data() + size_t(i - 1) * 4, cell, 4);
  }
  std::unique_ptr<pembry::CZlibDecompressor, Releaser<pembry::CZlibDecompressor>> inflater(
      new (std::nothrow) pembry::CZlibDecompressor());
  if (!inflater) return false;
  image.resize(static_cast<size_t>(length));
  // The stream must hold exactly that many bytes: one byte less would leave the end unwritten.
  if (!inflater->DecompressExact(image.data(), image.size(), stream.data(), stream.size())) {
    DebugPrintLine(platform::Sys("【パーツ状態】圧縮データ %lld バイトが長さ %lld バイトに展開"
                                 "できないため、読み込みません"),
                   static_cast<long long>(streamSize), static_cast<long long>(length));
    // The buffer already has its full size and may be partly written, so it is emptied before the
    // failure is reported.
    image.clear();
    return false;
  }
  return true;
}

}  // namespace partsengine
