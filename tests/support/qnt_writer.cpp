// QNT fixtures: planes computed the plain way (a residual buffer, then the block gather).
#include "support/qnt_writer.h"

#include "platform/file_image.h"
#include "support/zpk_writer.h"

namespace omrtest {

namespace {

// Turns RGBA pixels into QNT residual planes, compresses them and assembles a picture file around
// them. Residuals predicts each byte from its neighbours on a grid that Even pads (5 becomes 6, 4
// stays 4). QntColourPlanes then regroups three such grids into 2 × 2 blocks, while QntAlphaPlane
// keeps row order. SetPixels stores both results as streams, and Build writes the header from the
// current fields and appends those streams, so SetPixels has to come first for the file to carry
// pixels.
int Even(int v) { return (v + 1) & ~1; }

// Residuals of one byte channel over the padded W2 × H2 grid (padding zero).
std::vector<uint8_t> Residuals(int width, int height, std::span<const uint8_t> rgba, int channel) {
  const int w2 = Even(width), h2 = Even(height);
  std::vector<uint8_t> out(size_t(w2) * h2, 0);
  auto at = [&](int x, int y) { return unsigned(rgba[(size_t(y) * width + x) * 4 + channel]); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned predicted = 0;
      if (x == 0 && y == 0) {
        out[0] = uint8_t(at(0, 0));  // stored as is
        continue;
      }
      // The first row has just a left neighbour and the first column just an upper one. Elsewhere
      // the mean is rounded down: left 10 and above 13 predict 11.
      if (y == 0)
        predicted = at(x - 1, y);
      else if (x == 0)
        predicted = at(x, y - 1);
      else
        predicted = (at(x - 1, y) + at(x, y - 1)) >> 1;
      // The residual is prediction minus pixel, wrapped to a byte: predicted 10 and actual 12
      // store 254, and 10 - 254 gives 12 again modulo 256.
      out[size_t(y) * w2 + x] = uint8_t(predicted - at(x, y));
    }
  return out;
}

}  // namespace

std::vector<uint8_t> QntColourPlanes(int width, int height, std::span<const uint8_t> rgba) {
  const int w2 = Even(width), h2 = Even(height);
  std::vector<uint8_t> planes;
  for (int channel : {2, 1, 0}) {  // blue, green, red
    const std::vector<uint8_t> r = Residuals(width, height, rgba, channel);
    // Both sides are even, so by + 1 and bx + 1 stay inside the grid; a 1 × 1 picture still yields
    // one block per channel, 12 bytes in all.
    for (int by = 0; by < h2; by += 2)
      for (int bx = 0; bx < w2; bx += 2) {
        planes.push_back(r[size_t(by) * w2 + bx]);          // top-left
        planes.push_back(r[size_t(by + 1) * w2 + bx]);      // bottom-left
        planes.push_back(r[size_t(by) * w2 + bx + 1]);      // top-right
        planes.push_back(r[size_t(by + 1) * w2 + bx + 1]);  // bottom-right
      }
  }
  return planes;
}

std::vector<uint8_t> QntAlphaPlane(int width, int height, std::span<const uint8_t> rgba) {
  return Residuals(width, height, rgba, 3);
}

void QntWriter::SetPixels(int w, int h, std::span<const uint8_t> rgba, bool colour, bool alpha) {
  width = w;
  height = h;
  // A stream that is switched off becomes empty, which drops what an earlier call left there.
  colourStream = colour ? ZlibPack(QntColourPlanes(w, h, rgba)) : std::vector<uint8_t>{};
  alphaStream = alpha ? ZlibPack(QntAlphaPlane(w, h, rgba)) : std::vector<uint8_t>{};
}

std::vector<uint8_t> QntWriter::Build() const {
  const int32_t bytes = headerBytes.value_or(version == 0 ? 48 : 68);
  fileimage::CFileImageMaker out;
  out.WriteBytes("QNT", 4);                                    // signature and its zero byte
  out.WriteInt(version);                                       // version
  if (version != 0) out.WriteInt(headerSize.value_or(bytes));  // header size
  out.WriteInt(x);                                             // origin
  out.WriteInt(y);
  out.WriteInt(width);  // size
  out.WriteInt(height);
  out.WriteInt(bitsPerPixel);
  out.WriteInt(reserved);
  out.WriteInt(colourSize.value_or(int32_t(colourStream.size())));
  out.WriteInt(alphaSize.value_or(int32_t(alphaStream.size())));
  std::vector<uint8_t> file = out.GetImage();
  // A headerBytes smaller than the fields already written cuts them off instead of padding.
  file.resize(size_t(bytes), 0);  // zero padding up to the streams
  file.insert(file.end(), colourStream.begin(), colourStream.end());
  file.insert(file.end(), alphaStream.begin(), alphaStream.end());
  return file;
}

}  // namespace omrtest
