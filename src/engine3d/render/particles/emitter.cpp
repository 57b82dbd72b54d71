// An emitter's frame range and its texture frames.
#include "engine3d/render/particles/emitter.h"

#include <algorithm>

#include "engine3d/core/resource_manager.h"
#include "platform/check.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

// a + b as 32-bit arithmetic gives it on the machines the files come from, without the
// undefined overflow of a plain int32 sum.
int32_t WrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

}  // namespace

// Takes the back of the list without searching for the highest frame, so it relies on the keys
// being in frame order.
int32_t CEmitter::LastPositionKeyFrame() const {
  const std::vector<CEmitterPosKey>& keys = Keys().m_positionKeys;
  return keys.empty() ? 0 : keys.back().frame;
}

void CEmitter::GetFrameRange(int32_t& first, int32_t& last) const {
  const std::vector<CEmitterPosKey>& keys = Keys().m_positionKeys;
  first = keys.empty() ? 0 : keys.front().frame;
  const int32_t lastKey = LastPositionKeyFrame();
  // With keys at 10 and 50 and 30 child frames, first is 10. Count 0 gives last 50, count 1 gives
  // max(10 + 30, 50) = 50, and count 5 gives 50 + 30 = 80.
  if (m_count <= 0)
    last = std::max(first, lastKey);
  else if (m_count == 1)
    last = std::max(WrappingAdd(first, m_childFrames), lastKey);
  else
    last = WrappingAdd(lastKey, m_childFrames);
}

void CEmitter::SetTexture(const std::string& name, const std::string& folder,
                          CResourceManager* resources) {
  // Clears first so that frames of an earlier, longer animation do not remain after the new ones.
  m_textureFrames.Clear();
  m_textureFrames[0] = name;
  if (!resources) return;
  const std::string base = PathAddSeparator(folder);
  static const char* const kExtensions[] = {"png", "bmp", "tga"};
  for (int32_t i = 1; i < kEmitterTextureFrames; ++i) {
    // Pads to two digits: "fire" is followed by "fire_01" and, at ten, "fire_10".
    const std::string numbered = name + "_" + (i < 10 ? "0" : "") + std::to_string(i);
    bool found = false;
    for (const char* extension : kExtensions)
      found = resources->Exists(base + numbered + "." + extension) || found;
    // The first missing number ends the animation; later ones are not looked for. Stored names
    // carry no extension.
    if (!found) return;
    m_textureFrames[size_t(i)] = numbered;
  }
}

const std::string& CEmitterTextureFrames::operator[](size_t n) const {
  static const std::string s_empty;
  return n < m_names.size() ? m_names[n] : s_empty;
}

std::string& CEmitterTextureFrames::operator[](size_t n) {
  OMR_CHECK(n < size_t(kEmitterTextureFrames));
  // Writing past the end grows the list, with empty names in any gap; the const overload returns
  // an empty name instead.
  if (n >= m_names.size()) m_names.resize(n + 1);
  return m_names[n];
}

std::string CEmitter::GetTextureName(int32_t n) const {
  // Must precede the cast, which would turn a negative index into a huge one.
  if (n < 0 || n >= kEmitterTextureFrames) return {};
  return m_textureFrames[size_t(n)];
}

}  // namespace murlengine
