// Reading and writing the compressed store layout.
#include "data/packed_store_file.h"

#include "platform/compression.h"
#include "platform/file_image.h"

namespace storefile {

namespace {

constexpr int32_t kVersion = 0;
// Deflate cannot expand one byte into more than 1,032, so a larger raw size is damage.
constexpr int64_t kMaxInflateRatio = 1032;

}  // namespace

PackedBody ReadPackedImage(const std::vector<uint8_t>& image, std::string_view tag,
                           std::vector<uint8_t>& body) {
  // Adopt takes over the reference that came with the new object, so every return below releases
  // it.
  RefPtr<IDecompressor> inflater = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  if (!inflater) return PackedBody::kBroken;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  std::string readTag;
  int32_t version = 0;
  int32_t rawSize = 0;
  int32_t packedSize = 0;
  if (!in.ReadString(readTag) || readTag != tag || !in.ReadInt(version) || version != kVersion ||
      !in.ReadInt(rawSize) || !in.ReadInt(packedSize))
    return PackedBody::kBroken;
  // Tested before the negative sizes, so a raw size of 0 counts as nothing to load whatever the
  // packed size says.
  if (rawSize == 0 || packedSize == 0) return PackedBody::kNone;
  // The constant is 64-bit, so the product can't overflow: 10 packed bytes allow at most 10,320
  // raw ones. Bytes left over after the packed body are accepted.
  if (rawSize < 0 || packedSize < 0 || static_cast<size_t>(packedSize) > in.GetRemaining() ||
      rawSize > packedSize * kMaxInflateRatio)
    return PackedBody::kBroken;
  std::vector<uint8_t> raw(static_cast<size_t>(rawSize));
  if (!inflater->Decompress(raw.data(), raw.size(), in.GetPosition(),
                            static_cast<size_t>(packedSize)))
    return PackedBody::kBroken;
  // The caller's vector is replaced only here; on kNone and kBroken it keeps its old content.
  body = std::move(raw);
  return PackedBody::kBody;
}

bool MakePackedImage(std::string_view tag, const std::vector<uint8_t>& body,
                     std::vector<uint8_t>& image) {
  RefPtr<ICompressor> deflater = RefPtr<ICompressor>::Adopt(
      static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorBest)));
  if (!deflater) return false;
  RefPtr<IMemory> packed = RefPtr<IMemory>::Adopt(deflater->Compress(body.data(), body.size()));
  // The image is assigned only after compression has worked, so a failure leaves the caller's
  // vector as it was.
  if (!packed) return false;
  fileimage::CFileImageMaker out;
  out.WriteString(tag);
  out.WriteInt(kVersion);
  out.WriteInt(static_cast<int32_t>(body.size()));
  // Header order matters: ReadPackedImage expects the raw size first, then the packed size.
  out.WriteInt(packed->GetSize());
  out.WriteBytes(packed->GetPtr(), packed->GetSize());
  image = out.GetImage();
  return true;
}

}  // namespace storefile
