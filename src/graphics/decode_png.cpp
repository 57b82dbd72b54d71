// The PNG reader. libpng reports errors by jumping back to its png_jmpbuf: no C++ exception may
// cross its C frames. The functions that call setjmp therefore hold only plain values, and
// every C++ object (the row table) lives in a caller's frame that the jump never skips.
//
// libpng writes the rows straight into the surface: its natural order (red, green, blue,
// alpha) is the surface's, a filler adds the alpha of RGB and 16-bit samples keep their high
// byte. Grey and palette rows land as one byte a pixel at the start of their surface row and
// are widened in place afterwards.
#include "graphics/decode_png.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

#include "graphics/picture_limits.h"
#include "graphics/surface_factory.h"

namespace decodecg {

namespace {

// Largest ancillary chunk libpng may allocate for (text, profiles and the like).
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->position) png_error(png, "read past the end of the data");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Decoding reports nothing, warnings included.
void OnWarning(png_structp, png_const_charp) {}

// Owns libpng's read structure and both info structures.
struct PngHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;

  ~PngHandles() { png_destroy_read_struct(&png, &info, &endInfo); }
};

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  int colourType;
  size_t rowBytes;  // after the transformations
};

bool IsSupported(int colourType, int bitDepth) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_RGB:
      return bitDepth == 8 || bitDepth == 16;
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return bitDepth == 8;
    default:
      return false;
  }
}

// Reads up to the transformed header; false on a libpng error or an unsupported type.
bool ReadHeader(PngHandles& h, MemoryReader* reader, Header* header) {
  if (setjmp(png_jmpbuf(h.png))) return false;
  png_set_user_limits(h.png, png_uint_32(kMaxPictureSide), png_uint_32(kMaxPictureSide));
  png_set_chunk_malloc_max(h.png, kMaxChunkBytes);
  png_set_read_fn(h.png, reader, ReadFromMemory);
  png_read_info(h.png, h.info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(h.png, h.info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (!IsSupported(colourType, bitDepth)) return false;
  png_set_strip_16(h.png);
  if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(h.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(h.png);
  png_read_update_info(h.png, h.info);
  header->width = width;
  header->height = height;
  header->colourType = colourType;
  header->rowBytes = png_get_rowbytes(h.png, h.info);
  return true;
}

bool ReadImage(PngHandles& h, png_bytepp rows) {
  if (setjmp(png_jmpbuf(h.png))) return false;
  png_read_image(h.png, rows);
  png_read_end(h.png, h.endInfo);
  return true;
}

// One byte a pixel at the row's start becomes colour 255 with that byte as alpha, right to
// left so that no byte is overwritten before it is read.
void WidenAlphaRow(uint8_t* row, int32_t width) {
  for (int32_t x = width - 1; x >= 0; --x) {
    const uint8_t value = row[x];
    uint8_t* out = row + int64_t(x) * 4;
    out[0] = out[1] = out[2] = 255;
    out[3] = value;
  }
}

}  // namespace

bool CDecodePNG::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  using surfacefactory::SurfaceKind;
  PngHandles h;
  h.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!h.png) return false;
  h.info = png_create_info_struct(h.png);
  h.endInfo = png_create_info_struct(h.png);
  if (!h.info || !h.endInfo) return false;
  MemoryReader reader{data, size_t(size), 0};
  Header header{};
  if (!ReadHeader(h, &reader, &header)) return false;
  if (!IsPictureSizeAllowed(header.width, header.height)) return false;
  m_width = int32_t(header.width);
  m_height = int32_t(header.height);
  m_colourType = header.colourType;
  const bool widen = m_colourType == PNG_COLOR_TYPE_GRAY || m_colourType == PNG_COLOR_TYPE_PALETTE;
  const SurfaceKind kind = widen                                ? SurfaceKind::kAlphaOnly
                           : m_colourType == PNG_COLOR_TYPE_RGB ? SurfaceKind::kPixelOnly
                                                                : SurfaceKind::kPixelAndAlpha;
  ISurface* surface = surfacefactory::CreateSurfaceToFill(factory, m_width, m_height, kind);
  if (!surface) return false;
  picture->SetSurface(surface);
  const int64_t pitch = surface->GetPitch();
  if (header.rowBytes != size_t(m_width) * (widen ? 1 : 4) || pitch < int64_t(m_width) * 4)
    return false;
  std::vector<png_bytep> rows;
  try {
    rows.resize(header.height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = origin + int64_t(y) * pitch;
  if (!ReadImage(h, rows.data())) return false;
  if (widen)
    for (png_uint_32 y = 0; y < header.height; ++y) WidenAlphaRow(rows[y], m_width);
  return true;
}

}  // namespace decodecg
