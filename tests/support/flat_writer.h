// Builds FLAT animation files for tests, benchmarks, fuzz seeds and sample data: both header
// forms, root timelines packed or stored by version, graphic, sound and script layers, and the
// library entries (pictures, sounds, timelines, stop motions, emitters); every record can be had
// alone so that a test can cut or damage it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace omrtest {

using FlatBytes = std::vector<uint8_t>;

// Little-endian appends.
void FlatPutInt(FlatBytes& out, int32_t value);
void FlatPutFloat(FlatBytes& out, float value);
// u32 n, the bytes, NULs to the next multiple of 4.
void FlatPutPadded(FlatBytes& out, std::string_view text);
void FlatPutBytes(FlatBytes& out, const FlatBytes& bytes);

struct FlatHeader {
  int32_t version = 10;
  int32_t fps = 30;
  int32_t viewWidth = 1024, viewHeight = 768;
  float cameraDistance = 10, viewWidthMetres = 4;
  int32_t partsWidth = 640, partsHeight = 480;
  int32_t zCount = 1;  // second form only
};

// The chunk {tag, length, body}; the length may be forced.
FlatBytes FlatChunk(std::string_view tag, const FlatBytes& body,
                    std::optional<uint32_t> length = std::nullopt);
// 32-byte header (version last) or 64-byte header (version first, z count, reserved).
FlatBytes FlatHeaderV1(const FlatHeader& header);
FlatBytes FlatHeaderV2(const FlatHeader& header);

struct FlatGraphicKey {
  float x = 0, y = 0;  // written as int32 below version 5
  float scaleX = 1, scaleY = 1, rotateX = 0, rotateY = 0, rotateZ = 0;
  int32_t add[3] = {0, 0, 0}, multiply[3] = {255, 255, 255}, alpha = 255;
  int32_t source[4] = {0, 0, 0, 0};
  int32_t drawFilter = 0, textureFilter = 1;  // filter from version 9
  int32_t pivotX = 0, pivotY = 0;
  int32_t originMode = 1;  // from version 8
  int32_t flipVertical = 0, flipHorizontal = 0;
};

// One tag of a script key: tag 1 takes the int, tag 3 the label, others nothing.
struct FlatScriptTag {
  FlatScriptTag(int32_t tag, int32_t value = 0, std::string label = "")
      : tag(tag), value(value), label(std::move(label)) {}
  int32_t tag = 0;
  int32_t value = 0;
  std::string label;
};
struct FlatScriptKey {
  int32_t frame = 0;
  std::vector<FlatScriptTag> tags;  // the end tag 0 is appended
};

struct FlatLayer {
  FlatLayer(std::string name = "", std::string library = "", int32_t type = 3, int32_t start = 0)
      : name(std::move(name)), library(std::move(library)), type(type), start(start) {}
  std::string name, library;
  int32_t type = 3;
  int32_t start = 0;
  std::optional<int32_t> frameCount;      // default: the graphic key count
  std::vector<FlatGraphicKey> keys;       // graphic
  std::vector<int32_t> soundFrames;       // sound
  std::vector<FlatScriptKey> scriptKeys;  // script
  std::optional<int32_t> keyCount;        // forces the sound or script key count
};
FlatBytes FlatGraphicKeyRecord(const FlatGraphicKey& key, int32_t version);
FlatBytes FlatLayerRecord(const FlatLayer& layer, int32_t version);
// The timeline itself: the count (forced when given), then the layers.
FlatBytes FlatTimeLine(const std::vector<FlatLayer>& layers, int32_t version,
                       std::optional<int32_t> count = std::nullopt);
// {u32 unpacked size (forced when given), zlib stream}.
FlatBytes FlatPack(const FlatBytes& bytes, std::optional<uint32_t> unpackedSize = std::nullopt);
// As a "MTLC" body or a timeline entry holds it: packed from version 4.
FlatBytes FlatStoredTimeLine(const std::vector<FlatLayer>& layers, int32_t version);

struct FlatStopMotion {
  std::string first;
  int32_t framesPerPicture = 1, playMode = 1;
};
FlatBytes FlatStopMotionRecord(const FlatStopMotion& stopMotion);

// Emitter fields the tests look at; the rest are written as 0 (defaults where the reader has
// them). Optional fields follow the version.
struct FlatEmitter {
  explicit FlatEmitter(std::string picture = "", int32_t originMode = 5)
      : picture(std::move(picture)), originMode(originMode) {}
  std::string picture;
  int32_t originMode = 5;
  int32_t shape = 1, particleCount = 10, lifetime = 30;
  float scaleBirth = 1;
  int32_t inheritPosition = 2, inheritPivot = 2;
  float mass = 0, resistance = 0;
  int32_t fadeIn = 0, fadeOut = 0, seed = 7, targetMode = 0;
  std::string targetPicture;
  float shapeA = 0, shapeB = 0;
  int32_t directionMode = 0, historyMode = 0;
  float speed = 0, speedRange = 0;
  float targetX = 0, targetY = 0;
  // The long lists from version 1: the scales after the overall birth value (overall birth range,
  // death, death range, then x and y: birth, birth range, death, death range), and the rotations
  // (X birth, then as the scales: X birth range, death, death range; Y; Z).
  std::array<float, 11> scales{};
  std::array<float, 12> rotations{};
  std::array<float, 4> direction{};  // vector, cone angle in degrees
  float acceleration = 0, extraTravel = 0, extraTravelExponent = 0;
  int32_t gravity = 0, turnAlongDirection = 0;
};
FlatBytes FlatEmitterRecord(const FlatEmitter& emitter, int32_t version);

enum FlatEntryType : int32_t {
  kFlatImage = 2,
  kFlatSound = 4,
  kFlatTimeLine = 5,
  kFlatStopMotion = 6,
  kFlatEmitter = 7,
};
struct FlatEntry {
  FlatEntry(std::string name, int32_t type, FlatBytes data,
            std::optional<int32_t> size = std::nullopt)
      : name(std::move(name)), type(type), data(std::move(data)), size(size) {}
  std::string name;
  int32_t type = kFlatImage;
  FlatBytes data;
  std::optional<int32_t> size;  // forces the stored size
};
// Picture entry data: the mipmap flag from version 1, then the picture file.
FlatBytes FlatImageData(const FlatBytes& picture, int32_t mipmap, int32_t version);
// The "LIBL" body: the count (forced when given), then the entries.
FlatBytes FlatLibrary(const std::vector<FlatEntry>& entries,
                      std::optional<int32_t> count = std::nullopt);

// A whole file: the header chunk, the root timeline when given, the library when not empty.
struct FlatFile {
  FlatHeader header;
  bool secondForm = true;
  std::optional<std::vector<FlatLayer>> root;
  std::vector<FlatEntry> library;
  FlatBytes Build() const;
};

// A small picture file (32-bit BMP, solid colour) for picture entries.
FlatBytes FlatPicture(int32_t width, int32_t height, bool alpha = true);

}  // namespace omrtest
