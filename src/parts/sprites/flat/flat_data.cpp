// The FLAT data model: name lookups, the root sound layer, the z count, label search and the
// information text. The reader is in flat_reader.cpp.
#include "parts/sprites/flat/flat_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/text_util.h"

namespace partsengine {

// Answers queries about an animation already held in memory, and resets it. The queries by name go
// through FindIn, which normalises the name asked for and returns a pointer borrowed from the map,
// or null. They therefore find only entries whose stored names are already in normalised form. The
// z count walks graphic layers and resolves nested timelines through the same lookup, while the
// label search visits the root timeline's layers in order. The information text is assembled once
// from the header values and the image and sound maps, so it shows the state at the first request.
std::string NormaliseFlatName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    // A lead byte that ends the name carries i past the size, which stops the loop without a read
    // beyond the end.
    if (IsLeadByte(out[i]))
      ++i;  // the second byte stays as it is
    else if (out[i] == '/')
      out[i] = '\\';
  }
  return out;
}

namespace {

template <typename Map>
auto FindIn(const Map& map, std::string_view name) -> decltype(map.begin()->second.get()) {
  auto at = map.find(NormaliseFlatName(name));
  return at != map.end() ? at->second.get() : nullptr;
}

/* The z count of a timeline at a nesting depth. A timeline may name itself, directly or through
 * others, so deep nests are cut at kMaxNesting and each (timeline, depth) is counted once: a
 * timeline whose layers all name it would otherwise take layers^32 steps. */
using ZMemo = std::map<std::pair<const CFlatTimeLineData*, int32_t>, int64_t>;

int64_t CountZAt(const CFlatTimeLineData& timeLine, const CFlatData& data, int32_t depth,
                 ZMemo& memo) {
  // Depth is part of the key because the same timeline can count differently near the nesting
  // limit, where its nested timelines shrink to 1.
  const auto key = std::make_pair(&timeLine, depth);
  if (auto at = memo.find(key); at != memo.end()) return at->second;
  int64_t sum = 0;
  for (const auto& layer : timeLine.m_layers) {
    if (layer->m_type != CFlatLayerData::kGraphic) continue;
    const CFlatTimeLineData* nested = data.FindTimeLine(layer->m_libraryName);
    // A name that is no timeline counts 1, but a nested timeline without graphic layers adds 0.
    // One picture layer plus a layer naming a timeline of three pictures gives 1 + 3 = 4.
    sum += nested && depth < CFlatTimeLineData::kMaxNesting
               ? CountZAt(*nested, data, depth + 1, memo)
               : 1;
    // Clamping after each layer keeps both addends within int32, so the 64-bit sum cannot overflow
    // and the cast in CountZ loses nothing. A timeline with two layers naming itself counts 2 at
    // depth 32, 4 at depth 31, and reaches the clamp at depth 2.
    sum = std::min<int64_t>(sum, INT32_MAX);
  }
  memo.emplace(key, sum);
  return sum;
}

// The smallest power of two not below the value: 300 gives 512, 256 stays 256, and 0 or less gives
// 1.
int64_t NextPowerOfTwo(int64_t value) {
  int64_t power = 1;
  while (power < value) power *= 2;
  return power;
}

}  // namespace

/* ===== keys and layers ===== */

CFlatKeyDataGraphic::CFlatKeyDataGraphic(const FlatGraphicState& particle)
    : FlatGraphicState(particle) {
  m_sourceX = m_sourceY = m_sourceWidth = m_sourceHeight = 0;
  m_originMode = 1;
}

void CFlatLayerData::Clear() {
  // Type 0 is none of the three layer types, so CountZAt and FindLabel pass over a cleared layer.
  m_type = 0;
  m_layerName.clear();
  m_libraryName.clear();
  m_startFrame = m_frameCount = 0;
  m_graphicKeys.clear();
  m_soundKeys.clear();
  m_scriptKeys.clear();
}

bool CFlatLayerData::InitRootSoundLayer() {
  // Supplies the start frame 0 and the empty library name, and drops keys left from earlier use.
  Clear();
  m_type = kSound;
  m_layerName = platform::Sys("ルートサウンドレイヤ");
  m_frameCount = 1;
  m_soundKeys.emplace(0, RefPtr<CFlatKeyDataSound>::Adopt(new CFlatKeyDataSound()));
  return true;
}

// Labels are compared byte for byte, without the slash conversion that library names get.
int32_t CFlatLayerData::FindLabel(std::string_view label) const {
  if (m_type != kScript) return -1;
  for (const auto& [frame, key] : m_scriptKeys)
    if (!key->m_label.empty() && key->m_label == label) return frame;
  return -1;
}

// The index counts from m_startFrame: in a layer starting at frame 10, frame 12 is index 2.
const CFlatKeyDataGraphic* CFlatLayerData::GetGraphicKey(int32_t index) const {
  return index >= 0 && size_t(index) < m_graphicKeys.size() ? m_graphicKeys[size_t(index)].get()
                                                            : nullptr;
}

// Matches the exact frame only; a frame between two keys gives null, not the earlier key.
const CFlatKeyDataSound* CFlatLayerData::FindSoundKey(int32_t frame) const {
  auto at = m_soundKeys.find(frame);
  return at != m_soundKeys.end() ? at->second.get() : nullptr;
}

const CFlatKeyDataScript* CFlatLayerData::FindScriptKey(int32_t frame) const {
  auto at = m_scriptKeys.find(frame);
  return at != m_scriptKeys.end() ? at->second.get() : nullptr;
}

bool CFlatTimeLineData::AddRootSoundLayer() {
  auto layer = RefPtr<CFlatLayerData>::Adopt(new CFlatLayerData());
  if (!layer->InitRootSoundLayer()) return false;
  m_layers.push_back(std::move(layer));
  // Raises the -1 of a timeline without layers to 0, so that frame 0 exists for the sound; a
  // longer timeline keeps its end.
  m_endFrame = std::max(m_endFrame, 0);
  return true;
}

int32_t CFlatTimeLineData::CountZ(const CFlatData& data) const {
  // The memo lasts for one call, because it is keyed by timeline addresses and its counts depend
  // on the library passed in.
  ZMemo memo;
  return int32_t(CountZAt(*this, data, 0, memo));
}

/* ===== the animation ===== */

void CFlatData::Clear() {
  m_framesPerSecond = 0;
  m_frameDuration = 0;
  m_viewWidth = m_viewHeight = 0;
  m_cameraDistance = m_viewWidthMetres = m_pixelsPerMetre = m_metresPerPixel = 0;
  m_partsWidth = m_partsHeight = 0;
  m_version = 0;
  m_zCount = 1;
  m_scrambled = false;
  m_root = nullptr;
  m_images.clear();
  // Keyed by bare surface addresses, so it must go together with the images: a later surface at a
  // reused address would otherwise inherit an old flag.
  m_mipmaps.clear();
  m_sounds.clear();
  m_timeLines.clear();
  m_stopMotions.clear();
  m_emitters.clear();
}

ICGSurface* CFlatData::FindImage(std::string_view name) const { return FindIn(m_images, name); }
IMemory* CFlatData::FindSound(std::string_view name) const { return FindIn(m_sounds, name); }
CFlatTimeLineData* CFlatData::FindTimeLine(std::string_view name) const {
  return FindIn(m_timeLines, name);
}
CFlatStopMotionData* CFlatData::FindStopMotion(std::string_view name) const {
  return FindIn(m_stopMotions, name);
}
CFlatEmitterData* CFlatData::FindEmitter(std::string_view name) const {
  return FindIn(m_emitters, name);
}

// The five kinds share one set of names, compared after normalising, so a picture a/b also blocks
// a sound a\b.
bool CFlatData::NameIsTaken(std::string_view name) const {
  return HasImage(name) || HasSound(name) || HasTimeLine(name) || HasStopMotion(name) ||
         HasEmitter(name);
}

bool CFlatData::IsMipmapped(ISurface* surface) const {
  auto at = m_mipmaps.find(surface);
  return at != m_mipmaps.end() && at->second == 1;
}

void CFlatData::GetImageSize(std::string_view name, int32_t& width, int32_t& height) const {
  // A stop motion takes precedence over a picture of the same name. The view then points into the
  // stop motion's own string, which the library keeps alive during the call.
  if (const CFlatStopMotionData* stopMotion = FindStopMotion(name)) name = stopMotion->m_firstName;
  ICGSurface* surface = FindImage(name);
  // Callers must set both outputs beforehand, as the emitter's Draw does with 0.
  if (!surface) return;
  width = surface->GetWidth();
  height = surface->GetHeight();
}

void CFlatData::GetCGNames(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& [name, surface] : m_images) names.push_back(name);
}

void CFlatData::GetSoundNames(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& [name, bytes] : m_sounds) names.push_back(name);
}

int32_t CFlatData::FindLabelFrame(std::string_view label) const {
  if (!m_root) return -1;
  // Layer order outranks frame order: a match at frame 50 of the first layer wins over one at
  // frame 5 of the second.
  for (const auto& layer : m_root->m_layers)
    if (int32_t frame = layer->FindLabel(label); frame != -1) return frame;
  return -1;
}

bool CFlatData::AddSoundEntry(const std::string& name, const void* bytes, int64_t size) {
  // The upper bound keeps the int cast for Alloc exact.
  if (!bytes || size <= 0 || size > INT32_MAX) return false;
  auto memory = RefPtr<IMemory>::Adopt(new common::CIMemory());
  if (!memory->Alloc(int(size))) return false;
  std::memcpy(memory->GetPtr(), bytes, size_t(size));
  // Reached only once the copy is complete, so a failed call leaves an existing entry in place.
  // The name is stored as given, so it must already be normalised for FindSound to find it.
  m_sounds.insert_or_assign(name, std::move(memory));
  return true;
}

const std::string& CFlatData::GetInfoText() {
  // Clear does not reset this flag, so the first text outlives the records it describes.
  if (!m_infoBuilt) {
    m_infoText = MakeInfoText();
    m_infoBuilt = true;
  }
  return m_infoText;
}

std::string CFlatData::MakeInfoText() const {
  using platform::Sys;
  std::string text = FormatString("FPS\n > %d\n\n", m_framesPerSecond);
  text += FormatString(Sys("ビュー尺寸 (px)\n > [%d, %d]\n\n"), m_viewWidth, m_viewHeight);
  text += FormatString(Sys("カメラからの距離 (m)\n > %f\n\n"), double(m_cameraDistance));
  text += FormatString(Sys("１ｍのピクセル数\n > %f\n\n"), double(m_pixelsPerMetre));
  text +=
      FormatString(Sys("パーツとしての尺寸 (px)\n > [%d, %d]\n\n"), m_partsWidth, m_partsHeight);
  text += FormatString(Sys("終了フレーム\n > %d\n\n"), m_root ? m_root->m_endFrame : -1);
  text += FormatString(Sys("サウンド数\n > %d\n\n"), int(m_sounds.size()));
  // The picture list is gathered apart because the total printed ahead of it is known only after
  // the loop.
  std::string images;
  double total = 0;
  for (const auto& [name, surface] : m_images) {
    const int32_t width = surface->GetWidth(), height = surface->GetHeight();
    const bool mipmapped = IsMipmapped(surface.get());
    // An estimate with each side rounded up to a power of two, four bytes a pixel, and half as
    // much again for mipmaps. A mipmapped 300 x 200 picture counts as 512 x 256, giving 512 kb x
    // 1.5 = 768 kb.
    const double kb = double(NextPowerOfTwo(width)) * double(NextPowerOfTwo(height)) * 4 *
                      (mipmapped ? 1.5 : 1.0) / 1024;
    total += kb;
    images += FormatString(Sys(" >> %s [%d x %d]\n >> αマップ%s ミップマップ%s\n >> %f kb\n\n"),
                           name.c_str(), width, height, Sys(surface->HasAlpha() ? "あり" : "没有"),
                           Sys(mipmapped ? "あり" : "没有"), kb);
  }
  text += FormatString(Sys("テクスチャ数\n > %d枚 %f kb\n\n"), int(m_images.size()), total);
  return text + images;
}

}  // namespace partsengine
