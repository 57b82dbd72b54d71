// The FLAT reader: one function per structure of flat_reader.h, all over bounded analysers. Counts
// are checked against the bytes left divided by the smallest record before anything is reserved.
#include "parts/sprites/flat/flat_reader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "iface/decode_cg.h"
#include "iface/main_system.h"
#include "parts/core/parts_services.h"
#include "parts/sprites/flat/flat_data.h"
#include "platform/compression.h"
#include "platform/file_image.h"

namespace partsengine {

using fileimage::CFileImageAnalyser;

namespace {

// zlib cannot expand data by more than about 1032 to 1.
constexpr int64_t kMaxInflateRatio = 1032;

// The smallest records: a layer of two empty names and three ints; a library entry with an
// empty name and one data byte padded to four; a script key of its frame and the end tag.
constexpr int64_t kMinLayerSize = 4 + 4 + 12;
constexpr int64_t kMinEntrySize = 4 + 4 + 4 + 4;
constexpr int64_t kMinScriptKeySize = 8;

// Library entry types that AddLibraryEntry stores. An entry of another type is accepted and
// dropped, though its name and size are still checked.
constexpr int32_t kEntryImage = 2, kEntrySound = 4, kEntryTimeLine = 5, kEntryStopMotion = 6,
                  kEntryEmitter = 7;

// One hook shared by all reads, with no locking around it, so it has to be set before a read that
// depends on it begins.
FlatUnscrambleHook s_unscramble = nullptr;

// Bytes needed to reach the next multiple of 4. For n = 5, 5 & 3 is 1 and the result is 3; for n =
// 8 the inner part gives 4, which the outer mask turns into 0.
int64_t Padding(int64_t n) { return (4 - (n & 3)) & 3; }

// A count read as int32 whose records cannot fit in what is left fails.
bool CountFits(int32_t count, const CFileImageAnalyser& in, int64_t recordSize) {
  // The division rounds down: 50 bytes left at 20 bytes a record admit 2 records. A negative count
  // passes, which callers use to mean an empty list; ReadGraphicKeys has to refuse it separately.
  return int64_t(count) <= int64_t(in.GetRemaining()) / recordSize;
}

// The order of the list is the order in the file, so moving a pointer in a call changes the format
// being read. On failure the fields before the short read keep their new values.
bool ReadInts(CFileImageAnalyser& in, std::initializer_list<int32_t*> fields) {
  for (int32_t* field : fields)
    if (!in.ReadInt(*field)) return false;
  return true;
}

bool ReadFloats(CFileImageAnalyser& in, std::initializer_list<float*> fields) {
  for (float* field : fields)
    if (!in.ReadFloat(*field)) return false;
  return true;
}

bool ReadFlag(CFileImageAnalyser& in, bool& flag) {
  int32_t value = 0;
  if (!in.ReadInt(value)) return false;
  // Just the value 1 means true; 2 or -1 reads as false and is not an error.
  flag = value == 1;
  return true;
}

float Inverse(float value) { return value != 0 ? 1.0f / value : 0.0f; }

// Used for frame sums that may leave the int32 range: 2147483647 + 10 - 1 is held at 2147483647
// instead of wrapping to a negative frame.
int32_t ClampToInt32(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

/* ===== shared pieces ===== */

bool ReadFlatPaddedString(CFileImageAnalyser& in, std::string& out) {
  uint32_t length = 0;
  if (!in.ReadUInt(length)) return false;
  // Summed in 64 bits because a length of 4294967295 plus its 1 byte of padding would wrap to 0 in
  // 32 bits and pass the check below.
  const int64_t padded = int64_t(length) + Padding(length);
  if (padded > int64_t(in.GetRemaining())) return false;
  // Given the padded size, not the text length, so that the analyser ends up on the next field.
  return in.ReadFixedString(out, padded);
}

void SetFlatUnscramble(FlatUnscrambleHook hook) { s_unscramble = hook; }

// Called once per run (a name, or the data of one entry), so a hook sees each run from its first
// byte. With no hook set the reader carries on with the bytes as stored.
void FlatUnscramble(uint8_t* bytes, size_t size) {
  if (s_unscramble) s_unscramble(bytes, size);
}

bool UnpackFlatBytes(const uint8_t* stored, int64_t size, std::vector<uint8_t>& out,
                     CFlatReadBudget& budget) {
  if (!stored || size < 4) return false;
  uint32_t unpacked = 0;
  std::memcpy(&unpacked, stored, 4);  // little-endian hosts only, as every reader here
  const int64_t streamSize = size - 4;
  // The stated size is tested before memory is committed to it: 100 stream bytes may claim at most
  // 103,200. The ratio comes first so that an impossible claim is refused without charging the
  // budget. An amount taken here is not given back if inflation fails later.
  if (int64_t(unpacked) > kMaxInflateRatio * streamSize || !budget.TakeUnpacked(unpacked))
    return false;
  // The buffer gets its full size first because the decompressor writes straight into it and is
  // told that size as its limit.
  out.assign(unpacked, 0);
  IDecompressor* zlib = CreateZlibDecompressor();
  if (!zlib) return false;
  const bool inflated = zlib->Decompress(out.data(), out.size(), stored + 4, size_t(streamSize));
  zlib->Release();
  return inflated;
}

/* ===== keys ===== */

int64_t CFlatKeyDataGraphic::GetRecordSize(int32_t version) {
  // Must agree with what Read consumes: 25 four-byte fields from version 9 (100 bytes), 96 bytes
  // in version 8 without the texture filter, 92 below that without the origin mode as well.
  // ReadGraphicKeys uses it to bound the key count.
  return 100 - (version < 9 ? 4 : 0) - (version < 8 ? 4 : 0);
}

bool CFlatKeyDataGraphic::Read(CFileImageAnalyser& in, int32_t version) {
  // Old files store whole pixels. Both forms take 8 bytes, which is why GetRecordSize has no case
  // for version 5.
  if (version < 5) {
    int32_t x = 0, y = 0;
    if (!ReadInts(in, {&x, &y})) return false;
    m_x = float(x), m_y = float(y);
  } else if (!ReadFloats(in, {&m_x, &m_y})) {
    return false;
  }
  if (!ReadFloats(in, {&m_scaleX, &m_scaleY, &m_rotateX, &m_rotateY, &m_rotateZ})) return false;
  if (!ReadInts(in, {&m_addR, &m_addG, &m_addB, &m_multiplyR, &m_multiplyG, &m_multiplyB, &m_alpha,
                     &m_sourceX, &m_sourceY, &m_sourceWidth, &m_sourceHeight, &m_drawFilter}))
    return false;
  // Fields absent from an older version are skipped without moving the analyser, so they keep the
  // values the key was constructed with.
  if (version >= 9 && !in.ReadInt(m_textureFilter)) return false;
  if (!ReadInts(in, {&m_pivotX, &m_pivotY})) return false;
  if (version >= 8 && !in.ReadInt(m_originMode)) return false;
  return ReadFlag(in, m_flipVertical) && ReadFlag(in, m_flipHorizontal);
}

bool CFlatKeyDataScript::Read(CFileImageAnalyser& in) {
  // Ends at tag 0 or at a failed read. Each pass consumes at least 4 bytes, so the input bounds
  // the loop. A repeated jump or label tag replaces the earlier value.
  for (;;) {
    int32_t tag = 0;
    if (!in.ReadInt(tag)) return false;
    switch (tag) {
      case 0:
        return true;
      case 1:
        if (!in.ReadInt(m_jumpFrame)) return false;
        break;
      case 2:
        m_stop = true;
        break;
      case 3:
        if (!ReadFlatPaddedString(in, m_label)) return false;
        break;
      default:  // no payload
        break;
    }
  }
}

/* ===== layers and timelines ===== */

bool CFlatLayerData::Read(CFileImageAnalyser& in, int32_t version) {
  // This form starts a fresh budget for a single layer. Code reading several layers or timelines
  // of one file must pass the shared budget instead, or the limits would apply to each separately.
  CFlatReadBudget budget;
  return Read(in, version, budget);
}

bool CFlatLayerData::Read(CFileImageAnalyser& in, int32_t version, CFlatReadBudget& budget) {
  // Clearing first lets the object be read again without old keys colliding with new ones. A
  // failed read can leave it partly filled.
  Clear();
  if (!ReadFlatPaddedString(in, m_layerName) || !ReadFlatPaddedString(in, m_libraryName) ||
      !ReadInts(in, {&m_type, &m_startFrame, &m_frameCount}))
    return false;
  switch (m_type) {
    case kGraphic:
      return ReadGraphicKeys(in, version, budget);
    case kSound:
      return ReadSoundKeys(in, budget);
    case kScript:
      return ReadScriptKeys(in, budget);
    // A layer without keys is still valid: its names and frame range are kept and count towards
    // the timeline's end frame.
    default:
      return true;
  }
}

// One key per frame; a negative frame count is refused.
bool CFlatLayerData::ReadGraphicKeys(CFileImageAnalyser& in, int32_t version,
                                     CFlatReadBudget& budget) {
  // The sign test is needed because CountFits and TakeRecords both let a negative count through,
  // and reserve would then be asked for a huge size_t. The budget comes last, so it is charged
  // just for counts that fit: with 1000 bytes left in version 9, at most 10 keys.
  if (m_frameCount < 0 ||
      !CountFits(m_frameCount, in, CFlatKeyDataGraphic::GetRecordSize(version)) ||
      !budget.TakeRecords(m_frameCount))
    return false;
  m_graphicKeys.reserve(size_t(m_frameCount));
  for (int32_t i = 0; i < m_frameCount; ++i) {
    auto key = RefPtr<CFlatKeyDataGraphic>::Adopt(new CFlatKeyDataGraphic());
    if (!key->Read(in, version)) return false;
    m_graphicKeys.push_back(std::move(key));
  }
  return true;
}

// A sound key is stored as its frame number alone, hence 4 bytes a record and a key object that
// receives no data here.
bool CFlatLayerData::ReadSoundKeys(CFileImageAnalyser& in, CFlatReadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  if (!CountFits(count, in, 4) || !budget.TakeRecords(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t frame = 0;
    // A repeated frame is refused rather than letting one key silently hide the other.
    if (!in.ReadInt(frame) || m_soundKeys.count(frame)) return false;
    m_soundKeys.emplace(frame, RefPtr<CFlatKeyDataSound>::Adopt(new CFlatKeyDataSound()));
  }
  return true;
}

bool CFlatLayerData::ReadScriptKeys(CFileImageAnalyser& in, CFlatReadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // The 8 bytes are a lower bound, since a key with tags is longer. Passing this check does not
  // promise that the keys are complete, so each key's own read may still fail.
  if (!CountFits(count, in, kMinScriptKeySize) || !budget.TakeRecords(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t frame = 0;
    if (!in.ReadInt(frame) || m_scriptKeys.count(frame)) return false;
    auto key = RefPtr<CFlatKeyDataScript>::Adopt(new CFlatKeyDataScript());
    if (!key->Read(in)) return false;
    m_scriptKeys.emplace(frame, std::move(key));
  }
  return true;
}

bool CFlatTimeLineData::Read(CFileImageAnalyser& in, int32_t version) {
  CFlatReadBudget budget;
  return Read(in, version, budget);
}

bool CFlatTimeLineData::Read(CFileImageAnalyser& in, int32_t version, CFlatReadBudget& budget) {
  m_layers.clear();
  // With no layers the end frame stays -1, the frame before the first.
  m_endFrame = -1;
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Layers are charged twice, as records and as layers, because the layer bound is far tighter:
  // 20,000 layers would pass the 1,048,576 records but not the 16,384 layers.
  if (!CountFits(count, in, kMinLayerSize) || !budget.TakeRecords(count) ||
      !budget.TakeLayers(count))
    return false;
  if (count > 0) m_layers.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    auto layer = RefPtr<CFlatLayerData>::Adopt(new CFlatLayerData());
    if (!layer->Read(in, version, budget)) return false;
    // Last frame the layer covers: start 10 with 5 frames gives 14. The sum is made in 64 bits and
    // clamped, as both values come straight from the file.
    const int64_t last = int64_t(layer->m_startFrame) + layer->m_frameCount - 1;
    m_endFrame = std::max(m_endFrame, ClampToInt32(last));
    m_layers.push_back(std::move(layer));
  }
  return true;
}

/* ===== library records ===== */

bool CFlatStopMotionData::Read(CFileImageAnalyser& in) {
  // The && chain keeps the file order. A successful read guarantees at least one frame per
  // picture.
  return ReadFlatPaddedString(in, m_firstName) &&
         ReadInts(in, {&m_framesPerPicture, &m_playMode}) && m_framesPerPicture > 0;
}

/* ===== the file ===== */

bool CFlatData::Read(const void* image, int64_t size) {
  Clear();
  // Renewed per file and then shared by the root and library timelines, so many small timelines
  // cannot together pass the limits.
  m_budget = CFlatReadBudget();
  if (!image || size <= 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(image);
  CFileImageAnalyser in(bytes, size_t(size));
  // The chunks must fill the image exactly: 1 to 7 bytes left over cannot hold a tag and length,
  // and fail the read. Failure does not undo chunks already stored, so callers must go by the
  // result.
  while (in.GetRemaining() > 0)
    if (!ReadChunk(in)) return false;
  // For these versions the z count is computed, replacing a stored one. It waits until all chunks
  // are in because CountZ is given the whole file, and library timelines may come after the root.
  if (m_version < 7 && m_root) m_zCount = m_root->CountZ(*this);
  return true;
}

bool CFlatData::ReadChunk(CFileImageAnalyser& in) {
  char tagBytes[4];
  uint32_t length = 0;
  if (!in.ReadBytes(tagBytes, 4) || !in.ReadUInt(length) || length > in.GetRemaining())
    return false;
  const std::string_view tag(tagBytes, 4);
  // ReadTimeLine works from this pointer with an analyser of its own, so the main one is still at
  // the start of the body when Skip runs at the end.
  const uint8_t* body = in.GetPosition();
  // Headers and the library list return directly because reading them has already advanced the
  // analyser. A FLAT chunk of another length falls through and is skipped.
  if (tag == "FLAT" && length == 32) return ReadHeaderV1(in);
  if (tag == "FLAT" && length == 64) return ReadHeaderV2(in);
  if (tag == "LIBL") return ReadLibraryList(in);
  if (tag == "MTLC") {
    // Reads with the version known so far, so the header has to come first: with version 0 a
    // packed timeline would be taken as plain. A later MTLC chunk replaces the root.
    m_root = ReadTimeLine(body, length);
    if (!m_root || !m_root->AddRootSoundLayer()) return false;
  } else if (tag == "ELNA") {
    // Affects just the library entries read after it, since the flag is tested as each entry is
    // met.
    m_scrambled = true;
  }
  return in.Skip(length);
}

// Eight fields of 4 bytes, the 32 that select this form. The version comes last here but first in
// the second form.
bool CFlatData::ReadHeaderV1(CFileImageAnalyser& in) {
  if (!ReadInts(in, {&m_framesPerSecond, &m_viewWidth, &m_viewHeight}) ||
      !ReadFloats(in, {&m_cameraDistance, &m_viewWidthMetres}) ||
      !ReadInts(in, {&m_partsWidth, &m_partsHeight, &m_version}))
    return false;
  DeriveHeader();
  return true;
}

bool CFlatData::ReadHeaderV2(CFileImageAnalyser& in) {
  // Nine fields make 36 bytes and the 28 skipped complete the 64, so the next chunk starts in the
  // right place.
  if (!ReadInts(in, {&m_version, &m_framesPerSecond, &m_viewWidth, &m_viewHeight}) ||
      !ReadFloats(in, {&m_cameraDistance, &m_viewWidthMetres}) ||
      !ReadInts(in, {&m_partsWidth, &m_partsHeight, &m_zCount}) || !in.Skip(28))
    return false;
  DeriveHeader();
  // Sets the flag but never clears it, so an earlier ELNA chunk still counts. Version 12 turns it
  // on, version 11 does not.
  if (m_version > 11) m_scrambled = true;
  return true;
}

// A zero rate or width gives 0 rather than an infinity that later arithmetic would spread.
void CFlatData::DeriveHeader() {
  // Example: 800 pixels over 4 metres give 200 pixels per metre and 0.005 metres per pixel; 50
  // frames a second give 0.02.
  m_frameDuration = Inverse(float(m_framesPerSecond));
  m_pixelsPerMetre = m_viewWidthMetres != 0 ? float(m_viewWidth) / m_viewWidthMetres : 0.0f;
  m_metresPerPixel = Inverse(m_pixelsPerMetre);
}

bool CFlatData::ReadLibraryList(CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Looked up once for the whole list and held until it is read. It is required even when the list
  // has no pictures.
  RefPtr<IDecodeCG> decoder = FindSupplied<IDecodeCG>();
  if (!decoder || !CountFits(count, in, kMinEntrySize)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadLibraryEntry(in, decoder.get())) return false;
  return true;
}

bool CFlatData::ReadLibraryEntry(CFileImageAnalyser& in, IDecodeCG* decoder) {
  uint32_t nameLength = 0;
  if (!in.ReadUInt(nameLength) || nameLength > in.GetRemaining()) return false;
  // Built from pointer and length so that NULs inside the name survive, unlike in
  // ReadFlatPaddedString. It is a copy, so unscrambling leaves the file image untouched, and the
  // padding is not part of the run.
  std::string name(reinterpret_cast<const char*>(in.GetPosition()), nameLength);
  if (m_scrambled) FlatUnscramble(reinterpret_cast<uint8_t*>(name.data()), name.size());
  int32_t type = 0, size = 0;
  // The name is stepped over with its padding (5 bytes advance 8) before type and size are read.
  // The data must fit with its padding too, even for the last entry.
  if (!in.Skip(int64_t(nameLength) + Padding(nameLength)) || !ReadInts(in, {&type, &size}) ||
      size < 1 || int64_t(size) + Padding(size) > int64_t(in.GetRemaining()))
    return false;
  const uint8_t* data = in.GetPosition();
  // The result can be ignored: the check above has shown that this many bytes remain.
  in.Skip(int64_t(size) + Padding(size));
  // Declared outside the branch because data may point into it until AddLibraryEntry returns.
  std::vector<uint8_t> restored;
  if (m_scrambled && (type == kEntryStopMotion || type == kEntryEmitter)) {
    restored.assign(data, data + size);
    FlatUnscramble(restored.data(), restored.size());
    data = restored.data();
  }
  return AddLibraryEntry(type, name, data, size, decoder);
}

bool CFlatData::AddLibraryEntry(int32_t type, const std::string& name, const uint8_t* data,
                                int64_t size, IDecodeCG* decoder) {
  if (!decoder || NameIsTaken(name) || !data || size <= 0) return false;
  // Bounded to this entry, so a stop motion or emitter cannot read into the next one. Bytes it
  // leaves unread are ignored.
  CFileImageAnalyser in(data, size_t(size));
  switch (type) {
    case kEntryImage:
      return AddImage(name, data, size, decoder);
    case kEntrySound:
      return AddSoundEntry(name, data, size);
    case kEntryTimeLine: {
      RefPtr<CFlatTimeLineData> timeLine = ReadTimeLine(data, size);
      if (!timeLine) return false;
      m_timeLines.insert_or_assign(name, std::move(timeLine));
      return true;
    }
    case kEntryStopMotion: {
      auto stopMotion = RefPtr<CFlatStopMotionData>::Adopt(new CFlatStopMotionData());
      if (!stopMotion->Read(in)) return false;
      m_stopMotions.insert_or_assign(name, std::move(stopMotion));
      return true;
    }
    case kEntryEmitter: {
      auto emitter = RefPtr<CFlatEmitterData>::Adopt(new CFlatEmitterData());
      if (!emitter->Read(m_version, in)) return false;
      m_emitters.insert_or_assign(name, std::move(emitter));
      return true;
    }
    default:
      return true;
  }
}

bool CFlatData::AddImage(const std::string& name, const uint8_t* data, int64_t size,
                         IDecodeCG* decoder) {
  int32_t mipmap = 0;
  // From version 1 a 4-byte mipmap flag precedes the picture and must be stripped before decoding;
  // version 0 data is the picture itself and gets flag 0.
  if (m_version >= 1) {
    if (size < 4) return false;
    std::memcpy(&mipmap, data, 4);
    data += 4, size -= 4;
  }
  if (size > INT32_MAX) return false;
  auto surface = RefPtr<ICGSurface>::Adopt(decoder->Decode(data, int32_t(size)));
  if (!surface) return false;
  // The flags are keyed by surface address, so the old entry goes before its surface is replaced;
  // a later surface at the same address could otherwise inherit it.
  if (auto old = m_images.find(name); old != m_images.end()) m_mipmaps.erase(old->second.get());
  // Has to come before the move below, which empties the pointer used as the key.
  m_mipmaps[surface.get()] = mipmap;
  m_images.insert_or_assign(name, std::move(surface));
  return true;
}

RefPtr<CFlatTimeLineData> CFlatData::ReadTimeLine(const uint8_t* data, int64_t size) {
  // Must outlive the read below, because data points into it once the timeline has been inflated.
  std::vector<uint8_t> unpacked;
  if (m_version >= 4) {
    if (!UnpackFlatBytes(data, size, unpacked, m_budget)) return nullptr;
    data = unpacked.data(), size = int64_t(unpacked.size());
  }
  auto timeLine = RefPtr<CFlatTimeLineData>::Adopt(new CFlatTimeLineData());
  CFileImageAnalyser in(data, size_t(size));
  if (!timeLine->Read(in, m_version, m_budget)) return nullptr;
  return timeLine;
}

/* ===== emitters ===== */

namespace {

// The long list (v >= 1) of birth range, death, death range, or the short one (v = 0) of death
// only, for the values of one group after the first value's birth.
bool ReadRandomGroup(CFileImageAnalyser& in, int32_t version, FlatRandomPair& first,
                     FlatRandomPair& second, FlatRandomPair& third) {
  // Eleven floats, which with the birth read by the caller make four for each of three values.
  // Version 0 has five and leaves the ranges as constructed. The caller reads the first birth
  // because both forms begin with it.
  if (version >= 1)
    return ReadFloats(in,
                      {&first.m_birthRange, &first.m_death, &first.m_deathRange, &second.m_birth,
                       &second.m_birthRange, &second.m_death, &second.m_deathRange, &third.m_birth,
                       &third.m_birthRange, &third.m_death, &third.m_deathRange});
  return ReadFloats(
      in, {&first.m_death, &second.m_birth, &second.m_death, &third.m_birth, &third.m_death});
}

}  // namespace

// The layout is one fixed sequence with fields added in versions 1, 2, 3, 6 and 10. Each version
// test must stay at its place, as a field read too early or too late shifts all that follow.
// Skipped fields keep their constructed values.
bool CFlatEmitterData::Read(int32_t version, CFileImageAnalyser& in) {
  if (!ReadFlatPaddedString(in, m_picture)) return false;
  if (version >= 1 && !in.ReadInt(m_originMode)) return false;
  if (!in.ReadInt(m_shape) || !ReadFloats(in, {&m_shapeA, &m_shapeB}) ||
      !ReadInts(in, {&m_particleCount, &m_lifetime}) || !in.ReadFloat(m_scale.m_birth) ||
      !ReadRandomGroup(in, version, m_scale, m_scaleX, m_scaleY))
    return false;
  if (version >= 6 && !ReadFlag(in, m_scaleReusesBirthOffset)) return false;
  if (!in.ReadInt(m_directionMode) ||
      !ReadFloats(in, {&m_directionX, &m_directionY, &m_directionZ, &m_coneAngle}) ||
      !in.ReadInt(m_historyMode))
    return false;
  if (version >= 3 && !in.ReadInt(m_inheritPosition)) return false;
  if (version >= 10 && !in.ReadInt(m_inheritPivot)) return false;
  if (version >= 2 &&
      !ReadInts(in, {&m_inheritAlpha, &m_inheritRotation, &m_inheritScale, &m_inheritAddColor,
                     &m_inheritMultiplyColor, &m_inheritDrawFilter, &m_inheritFlipHorizontal,
                     &m_inheritFlipVertical}))
    return false;
  if (!ReadFloats(in, {&m_speed, &m_acceleration, &m_extraTravel, &m_extraTravelExponent}))
    return false;
  if (version >= 2 && !in.ReadFloat(m_speedRange)) return false;
  if (!ReadFlag(in, m_gravity) || !ReadFloats(in, {&m_mass, &m_resistance})) return false;
  if (version >= 2 && !ReadFlag(in, m_turnAlongDirection)) return false;
  if (!in.ReadFloat(m_rotateX.m_birth) ||
      !ReadRandomGroup(in, version, m_rotateX, m_rotateY, m_rotateZ))
    return false;
  if (version >= 6 && !ReadFlag(in, m_rotationReusesBirthOffset)) return false;
  if (!ReadInts(in, {&m_fadeIn, &m_fadeOut, &m_drawFilter, &m_seed, &m_targetMode}) ||
      !ReadFloats(in, {&m_targetX, &m_targetY, &m_targetZ}) ||
      !ReadFlatPaddedString(in, m_targetPicture))
    return false;
  // Derived after the last read, not stored in the file. A lifetime of 50 gives 0.02, and a zero
  // gives 0 rather than infinity, so users of these values must treat 0 as its own case.
  m_inverseLifetime = Inverse(float(m_lifetime));
  m_inverseFadeIn = Inverse(float(m_fadeIn));
  m_inverseFadeOut = Inverse(float(m_fadeOut));
  m_inverseMass = Inverse(m_mass);
  m_inverseResistance = Inverse(m_resistance);
  return true;
}

}  // namespace partsengine
