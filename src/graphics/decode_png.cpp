// The PNG reader. libpng reports errors by jumping back to its png_jmpbuf: no C++ exception may
// cross its C frames. The functions that call setjmp therefore hold only plain values, and
// every C++ object (the image buffer, the row table) lives in a caller's frame that the jump
// never skips.
#include "graphics/decode_png.h"

#include <png.h>

#include <new>
#include <vector>

#include "graphics/picture_limits.h"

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
  for (png_size_t i = 0; i < count; ++i) out[i] = reader->data[reader->position + i];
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
  int bitDepth;
  int colourType;
  size_t rowBytes;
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
  png_set_bgr(h.png);
  png_read_update_info(h.png, h.info);
  header->width = width;
  header->height = height;
  header->bitDepth = bitDepth;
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

}  // namespace

void CDecodePNG::CopyRows(ISurface* surface) const {
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  // Samples are big-endian: at 16 bits the high byte comes first.
  const int sample = m_bitDepth / 8;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* in = m_rows + y * m_rowBytes;
    uint8_t* out = origin + y * pitch;
    switch (m_colourType) {
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_PALETTE:
        for (int x = 0; x < m_width; ++x, out += 4, in += sample) {
          out[0] = out[1] = out[2] = 255;
          out[3] = in[0];
        }
        break;
      case PNG_COLOR_TYPE_RGB:  // blue, green, red after png_set_bgr
        for (int x = 0; x < m_width; ++x, out += 4, in += 3 * sample) {
          out[0] = in[2 * sample];
          out[1] = in[sample];
          out[2] = in[0];
          out[3] = 255;
        }
        break;
      default:  // blue, green, red, alpha
        for (int x = 0; x < m_width; ++x, out += 4, in += 4) {
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
          out[3] = in[3];
        }
        break;
    }
  }
}

bool CDecodePNG::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  std::vector<uint8_t> image;
  {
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
    // The row size comes from libpng for a checked width; it fits in 64 bits comfortably.
    const int64_t bytes = int64_t(header.rowBytes) * header.height;
    std::vector<png_bytep> rows;
    try {
      image.resize(size_t(bytes));
      rows.resize(header.height);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = image.data() + y * header.rowBytes;
    if (!ReadImage(h, rows.data())) return false;
    m_width = int32_t(header.width);
    m_height = int32_t(header.height);
    m_colourType = header.colourType;
    m_bitDepth = header.bitDepth;
    m_rowBytes = int64_t(header.rowBytes);
  }  // libpng's structures go before the surface is made
  m_rows = image.data();

  ISurface* surface = nullptr;
  if (m_colourType == PNG_COLOR_TYPE_RGB)
    surface = factory->CreatePixelSurface(m_width, m_height, 32);
  else if (m_colourType == PNG_COLOR_TYPE_RGB_ALPHA)
    surface = factory->CreateSurface(m_width, m_height, 32);
  else
    surface = factory->CreateAlphaSurface(m_width, m_height);
  if (!surface) return false;
  picture->SetSurface(surface);
  CopyRows(surface);
  return true;
}

}  // namespace decodecg
