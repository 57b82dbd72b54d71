// Bitmap, TGA and PNG fixtures.
#include "support/picture_writers.h"

#include <png.h>

#include <cstdlib>

#include "platform/file_image.h"

namespace omrtest {

// Builds small picture files in memory, each call returning its own byte vector and sharing no
// state with the others. The bitmap builder writes its header and then copies pixel rows into
// place, the TGA builder puts header and footer around data it takes as given, and the packet
// helpers make such data for run-length pictures. PNG goes through libpng, whose output a callback
// gathers into the vector.
std::vector<uint8_t> BmpWriter::Build() const {
  const int step = bitCount / 8;
  const size_t rowBytes = size_t(width) * step;
  // Rounds up to a multiple of 4: three 24-bit pixels take 9 bytes, so the stride is 12.
  const size_t stride = (rowBytes + 3) & ~size_t(3);
  const size_t palette = bitCount == 8 ? 4 * size_t(coloursUsed == 0 ? 256 : coloursUsed) : 0;
  const size_t offset = 54 + palette;
  fileimage::CFileImageMaker out;
  out.WriteBytes("BM", 2);
  // The header describes the whole picture even when truncateTo cuts the file.
  out.WriteInt(int32_t(offset + stride * height));  // file size
  out.WriteInt(0);                                  // reserved
  out.WriteInt(int32_t(offset));                    // data offset
  out.WriteInt(40);                                 // info header size
  out.WriteInt(width);
  out.WriteInt(height);
  out.WriteBytes("\x01\x00", 2);  // planes
  const uint8_t bits[2] = {uint8_t(bitCount), uint8_t(bitCount >> 8)};
  out.WriteBytes(bits, 2);
  out.WriteInt(0);                         // compression
  out.WriteInt(int32_t(stride * height));  // image size
  out.WriteInt(2835);                      // resolution
  out.WriteInt(2835);
  out.WriteUInt(coloursUsed);
  out.WriteInt(0);  // important colours
  std::vector<uint8_t> file = out.GetImage();
  // Cut before filling, so that a header claiming a huge picture stays a small file.
  size_t size = height > 0 ? offset + stride * size_t(height) : offset;
  // A cut below offset shortens the palette or the header as well.
  if (truncateTo && *truncateTo < size) size = *truncateTo;
  file.resize(size, 0);
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < rowBytes && (size_t(y) * rowBytes + i) < pixels.size(); ++i) {
      // Flips the rows: with width 1, height 2 and 24 bits, the stride is 4, so the top row lands
      // at 58 and the bottom one at 54.
      const size_t at = offset + size_t(height - 1 - y) * stride + i;
      // Pixels past the cut are dropped; places that pixels does not reach stay zero.
      if (at < size) file[at] = pixels[size_t(y) * rowBytes + i];
    }
  return file;
}

std::vector<uint8_t> TgaWriter::Build() const {
  std::vector<uint8_t> file(18, 0);
  file[2] = imageType;
  file[12] = uint8_t(width);
  file[13] = uint8_t(width >> 8);
  file[14] = uint8_t(height);
  file[15] = uint8_t(height >> 8);
  file[16] = depth;
  file.insert(file.end(), data.begin(), data.end());
  if (footer) {
    file.insert(file.end(), 8, 0);  // extension and developer area offsets
    const char text[] = "TRUEVISION-XFILE.";
    // sizeof counts the terminator, so 18 bytes follow the 8 zeros and the footer is 26 long.
    file.insert(file.end(), text, text + sizeof text);  // with its zero byte
  }
  return file;
}

std::vector<uint8_t> TgaRunPacket(int count, const std::vector<uint8_t>& pixel) {
  // The high bit marks a run and the low seven hold count - 1, so 3 pixels give 0x82.
  std::vector<uint8_t> packet{uint8_t(0x80 | (count - 1))};
  packet.insert(packet.end(), pixel.begin(), pixel.end());
  return packet;
}

std::vector<uint8_t> TgaRawPacket(const std::vector<uint8_t>& pixels, int bytes) {
  // Six bytes at 3 per pixel give 1, meaning two pixels; up to 128 the high bit stays clear.
  std::vector<uint8_t> packet{uint8_t(pixels.size() / bytes - 1)};
  packet.insert(packet.end(), pixels.begin(), pixels.end());
  return packet;
}

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

}  // namespace

std::vector<uint8_t> BuildPng(int width, int height, int colourType, int bitDepth,
                              const std::vector<uint8_t>& samples, PngInterlace interlace) {
  std::vector<uint8_t> file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, so any later failure also aborts.
  if (!png || !info || setjmp(png_jmpbuf(png))) std::abort();  // a bad fixture, not a test
  png_set_write_fn(png, &file, Append, nullptr);
  png_set_IHDR(png, info, width, height, bitDepth, colourType,
               interlace == PngInterlace::kAdam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256] = {};
    // A palette picture needs its PLTE set before png_write_info; 4 bits give 16 entries, all
    // black.
    png_set_PLTE(png, info, palette, bitDepth >= 8 ? 256 : 1 << bitDepth);
  }
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Adam7 gives 7 passes, no interlace 1; libpng picks each pass's pixels from the full rows.
  const int passes = png_set_interlace_handling(png);  // every row once per pass
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(samples.data() + size_t(y) * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

}  // namespace omrtest
