// FLAT file building for tests: each record in the field order the reader takes.
#include "support/flat_writer.h"

#include <cstring>

#include "support/cg_fixtures.h"
#include "support/picture_writers.h"
#include "support/zpk_writer.h"

namespace omrtest {

void FlatPutInt(FlatBytes& out, int32_t value) {
  // Writes the low byte first on any host, shifting an unsigned value so that negative numbers
  // work too: 258 gives 02 01 00 00 and -1 gives four FF bytes.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

void FlatPutFloat(FlatBytes& out, float value) {
  int32_t bits = 0;
  // Takes the float's bits, not its rounded value, so 1.0f is written as 00 00 80 3F.
  std::memcpy(&bits, &value, 4);
  FlatPutInt(out, bits);
}

void FlatPutPadded(FlatBytes& out, std::string_view text) {
  // The stored length leaves out the padding, which then fills the whole buffer, not just the
  // text, to a multiple of four. In an empty buffer "abcde" takes 4 + 5 = 9 bytes and is padded to
  // 12.
  FlatPutInt(out, int32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  while (out.size() % 4) out.push_back(0);
}

void FlatPutBytes(FlatBytes& out, const FlatBytes& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

FlatBytes FlatChunk(std::string_view tag, const FlatBytes& body, std::optional<uint32_t> length) {
  FlatBytes out(tag.begin(), tag.end());
  // Makes the tag exactly four bytes: a shorter one gets trailing spaces, a longer one is cut.
  out.resize(4, ' ');
  // A given length replaces the true one while the body is still written whole, which lets a test
  // build a chunk whose header disagrees with its contents.
  FlatPutInt(out, int32_t(length.value_or(uint32_t(body.size()))));
  FlatPutBytes(out, body);
  return out;
}

FlatBytes FlatHeaderV1(const FlatHeader& h) {
  FlatBytes out;
  // Eight fields of four bytes make 32 bytes; zCount has no place in this form.
  FlatPutInt(out, h.fps);                // frames per second
  FlatPutInt(out, h.viewWidth);          // view size in pixels
  FlatPutInt(out, h.viewHeight);         //
  FlatPutFloat(out, h.cameraDistance);   // metres
  FlatPutFloat(out, h.viewWidthMetres);  // metres
  FlatPutInt(out, h.partsWidth);         // size as a part
  FlatPutInt(out, h.partsHeight);        //
  FlatPutInt(out, h.version);            // last in this form
  return out;
}

FlatBytes FlatHeaderV2(const FlatHeader& h) {
  FlatBytes out;
  FlatPutInt(out, h.version);  // first in this form
  FlatPutInt(out, h.fps);
  FlatPutInt(out, h.viewWidth);
  FlatPutInt(out, h.viewHeight);
  FlatPutFloat(out, h.cameraDistance);
  FlatPutFloat(out, h.viewWidthMetres);
  FlatPutInt(out, h.partsWidth);
  FlatPutInt(out, h.partsHeight);
  FlatPutInt(out, h.zCount);
  // The nine fields above take 36 bytes, so 28 zero bytes follow.
  out.resize(64, 0);  // reserved
  return out;
}

FlatBytes FlatGraphicKeyRecord(const FlatGraphicKey& k, int32_t version) {
  FlatBytes out;
  // Older versions hold whole-number positions, and the cast cuts toward zero: 1.75 becomes 1 and
  // -1.75 becomes -1. Both forms take four bytes a value, so later offsets do not depend on this
  // choice.
  if (version < 5) {
    FlatPutInt(out, int32_t(k.x)), FlatPutInt(out, int32_t(k.y));
  } else {
    FlatPutFloat(out, k.x), FlatPutFloat(out, k.y);
  }
  for (float f : {k.scaleX, k.scaleY, k.rotateX, k.rotateY, k.rotateZ}) FlatPutFloat(out, f);
  for (int32_t v : k.add) FlatPutInt(out, v);
  for (int32_t v : k.multiply) FlatPutInt(out, v);
  FlatPutInt(out, k.alpha);
  for (int32_t v : k.source) FlatPutInt(out, v);
  FlatPutInt(out, k.drawFilter);
  // The two version tests sit where their fields fall in the record, so a version 8 key is 4 bytes
  // longer than a version 7 one, and a version 9 key 8 bytes longer.
  if (version >= 9) FlatPutInt(out, k.textureFilter);
  FlatPutInt(out, k.pivotX), FlatPutInt(out, k.pivotY);
  if (version >= 8) FlatPutInt(out, k.originMode);
  FlatPutInt(out, k.flipVertical), FlatPutInt(out, k.flipHorizontal);
  return out;
}

FlatBytes FlatLayerRecord(const FlatLayer& layer, int32_t version) {
  FlatBytes out;
  // The record is built in a buffer of its own and comes out a multiple of four long, so the
  // padding stays right when FlatTimeLine joins records.
  FlatPutPadded(out, layer.name);
  FlatPutPadded(out, layer.library);
  FlatPutInt(out, layer.type);
  FlatPutInt(out, layer.start);
  // Without an explicit value this counts the graphic keys, so a type 4 or 5 layer that has none
  // writes 0 unless frameCount is set.
  FlatPutInt(out, layer.frameCount.value_or(int32_t(layer.keys.size())));
  // Graphic keys get no count of their own; the frame count above is the only number that says how
  // many records follow. A type other than 3, 4 or 5 ends after that count.
  if (layer.type == 3) {
    for (const auto& key : layer.keys) FlatPutBytes(out, FlatGraphicKeyRecord(key, version));
  } else if (layer.type == 4) {
    FlatPutInt(out, layer.keyCount.value_or(int32_t(layer.soundFrames.size())));
    for (int32_t frame : layer.soundFrames) FlatPutInt(out, frame);
  } else if (layer.type == 5) {
    FlatPutInt(out, layer.keyCount.value_or(int32_t(layer.scriptKeys.size())));
    for (const auto& key : layer.scriptKeys) {
      FlatPutInt(out, key.frame);
      // What follows a tag depends on its number: 1 carries an integer, 3 a padded label, others
      // nothing. A key at frame 5 with tag 1 and value 9 is written as 5, 1, 9, 0.
      for (const auto& tag : key.tags) {
        FlatPutInt(out, tag.tag);
        if (tag.tag == 1) FlatPutInt(out, tag.value);
        if (tag.tag == 3) FlatPutPadded(out, tag.label);
      }
      // Tags are not counted, so this zero is what closes the list; a tag numbered 0 among them
      // would look like the end.
      FlatPutInt(out, 0);  // end of the key
    }
  }
  return out;
}

FlatBytes FlatTimeLine(const std::vector<FlatLayer>& layers, int32_t version,
                       std::optional<int32_t> count) {
  FlatBytes out;
  // An explicit count can differ from the number of layers, which are all written regardless.
  FlatPutInt(out, count.value_or(int32_t(layers.size())));
  for (const auto& layer : layers) FlatPutBytes(out, FlatLayerRecord(layer, version));
  return out;
}

FlatBytes FlatPack(const FlatBytes& bytes, std::optional<uint32_t> unpackedSize) {
  FlatBytes out;
  // The size before packing stands uncompressed ahead of the packed bytes; an explicit value
  // replaces it without changing the data.
  FlatPutInt(out, int32_t(unpackedSize.value_or(uint32_t(bytes.size()))));
  FlatPutBytes(out, ZlibPack(bytes));
  return out;
}

FlatBytes FlatStoredTimeLine(const std::vector<FlatLayer>& layers, int32_t version) {
  FlatBytes timeLine = FlatTimeLine(layers, version);
  // Time lines are packed from version 4 on and stored plain before that. The version also shapes
  // the records inside, so both steps must get the same one.
  return version >= 4 ? FlatPack(timeLine) : timeLine;
}

FlatBytes FlatStopMotionRecord(const FlatStopMotion& s) {
  FlatBytes out;
  FlatPutPadded(out, s.first);
  FlatPutInt(out, s.framesPerPicture);
  FlatPutInt(out, s.playMode);
  return out;
}

FlatBytes FlatEmitterRecord(const FlatEmitter& e, int32_t v) {
  FlatBytes out;
  // These two helpers write zeros for fields the tests do not set, which keeps the later fields at
  // their proper offsets.
  auto floats = [&out](int n) {
    for (int i = 0; i < n; ++i) FlatPutFloat(out, 0);
  };
  auto ints = [&out](int n) {
    for (int i = 0; i < n; ++i) FlatPutInt(out, 0);
  };
  FlatPutPadded(out, e.picture);
  if (v >= 1) FlatPutInt(out, e.originMode);
  FlatPutInt(out, e.shape);
  FlatPutFloat(out, e.shapeA);
  FlatPutFloat(out, e.shapeB);
  FlatPutInt(out, e.particleCount);
  FlatPutInt(out, e.lifetime);
  FlatPutFloat(out, e.scaleBirth);
  // Version 0 has five floats here, written as zeros, so e.scales has no effect on such a record.
  if (v >= 1)
    for (float f : e.scales) FlatPutFloat(out, f);
  else
    floats(5);          // the short list
  if (v >= 6) ints(1);  // death scales reuse the birth offset
  FlatPutInt(out, e.directionMode);
  for (float f : e.direction) FlatPutFloat(out, f);
  FlatPutInt(out, e.historyMode);
  // The tests follow the order of fields in the record, not of versions: the fields of versions 3
  // and 10 come before the eight of version 2.
  if (v >= 3) FlatPutInt(out, e.inheritPosition);
  if (v >= 10) FlatPutInt(out, e.inheritPivot);
  if (v >= 2) ints(8);  // the other inheritances
  FlatPutFloat(out, e.speed);
  FlatPutFloat(out, e.acceleration);
  FlatPutFloat(out, e.extraTravel);
  FlatPutFloat(out, e.extraTravelExponent);
  if (v >= 2) FlatPutFloat(out, e.speedRange);
  FlatPutInt(out, e.gravity);
  FlatPutFloat(out, e.mass);
  FlatPutFloat(out, e.resistance);
  if (v >= 2) FlatPutInt(out, e.turnAlongDirection);
  // As with the scales, version 0 gets a fixed run of zeros, here six, and e.rotations is not
  // used.
  if (v >= 1)
    for (float f : e.rotations) FlatPutFloat(out, f);
  else
    floats(6);          // the short list
  if (v >= 6) ints(1);  // death rotations reuse the birth offset
  FlatPutInt(out, e.fadeIn);
  FlatPutInt(out, e.fadeOut);
  ints(1);  // draw filter
  FlatPutInt(out, e.seed);
  FlatPutInt(out, e.targetMode);
  FlatPutFloat(out, e.targetX);
  FlatPutFloat(out, e.targetY);
  floats(1);  // target z
  FlatPutPadded(out, e.targetPicture);
  return out;
}

FlatBytes FlatImageData(const FlatBytes& picture, int32_t mipmap, int32_t version) {
  FlatBytes out;
  // Version 0 data is the bare picture. No picture length is written in either case, so it has to
  // come from whatever encloses the data.
  if (version >= 1) FlatPutInt(out, mipmap);
  FlatPutBytes(out, picture);
  return out;
}

FlatBytes FlatLibrary(const std::vector<FlatEntry>& entries, std::optional<int32_t> count) {
  FlatBytes out;
  FlatPutInt(out, count.value_or(int32_t(entries.size())));
  for (const auto& entry : entries) {
    FlatPutInt(out, int32_t(entry.name.size()));
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    while (out.size() % 4) out.push_back(0);
    FlatPutInt(out, entry.type);
    // The size leaves out the padding added after the data: 5 bytes are recorded as 5 and followed
    // by 3 zeros, so that the next entry starts on a multiple of four.
    FlatPutInt(out, entry.size.value_or(int32_t(entry.data.size())));
    FlatPutBytes(out, entry.data);
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

FlatBytes FlatFile::Build() const {
  // Only secondForm picks the header layout; header.version is not consulted, so a test must set
  // the two to match.
  FlatBytes out = secondForm ? FlatChunk("FLAT", FlatHeaderV2(header))
                             : FlatChunk("FLAT", FlatHeaderV1(header));
  // A missing root leaves the chunk out, while a root without layers still writes one with a count
  // of 0. An empty library, by contrast, writes no chunk.
  if (root) FlatPutBytes(out, FlatChunk("MTLC", FlatStoredTimeLine(*root, header.version)));
  if (!library.empty()) FlatPutBytes(out, FlatChunk("LIBL", FlatLibrary(library)));
  return out;
}

FlatBytes FlatPicture(int32_t width, int32_t height, bool alpha) {
  if (alpha) return Bmp32(width, height, SolidRgba(width, height, 200, 100, 50, 255));
  BmpWriter bmp;
  bmp.width = width, bmp.height = height, bmp.bitCount = 24;
  // Three bytes a pixel, so 2 by 2 takes 12. As all bytes are equal, the picture is a uniform grey
  // whatever the order of channels or rows.
  bmp.pixels.assign(size_t(width) * size_t(height) * 3, 0x80);
  return bmp.Build();
}

}  // namespace omrtest
