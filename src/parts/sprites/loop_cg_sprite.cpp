// CLoopCGSprite: loading the numbered frames, the loop's timing, placing every frame, and the
// record, dump and EX keys.
#include "parts/sprites/loop_cg_sprite.h"

#include "data/ex_reader_holder.h"
#include "parts/core/cg_name_format.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

// Plays a run of numbered pictures as a loop by holding one sprite per picture and showing only
// the one m_index names. SetCG loads the frames and rewinds, and Update turns elapsed time into a
// new index without touching a sprite, so SetShow has to run afterwards for the new frame to
// appear. Drawing state and placing go to the frames, not just the current one, so a frame is
// ready when its turn comes. The binary record and the EX keys hold the arguments but not the
// index, and both load through SetCG, so a restored loop begins at its first frame.
template <typename Apply>
void CLoopCGSprite::ForEachFrame(Apply apply) {
  for (CLLSprite* frame : m_frames.Get()) apply(*frame);
}

// The index can outlive its frames: a failed SetCG clears the list but leaves m_index alone, so
// the bounds are tested at each use.
const CLLSprite* CLoopCGSprite::Current() const {
  const auto& frames = m_frames.Get();
  return m_index >= 0 && size_t(m_index) < frames.size() ? frames[size_t(m_index)] : nullptr;
}

/* ===== frames ===== */

bool CLoopCGSprite::SetCG(const std::string& pattern, int32_t start, int32_t count, int32_t ms) {
  if (!IsValidCGNamePattern(pattern)) return false;
  if (pattern != m_pattern || start != m_start || count != m_count || ms != m_ms) {
    // Refused before the list is cleared, so a count that is too large leaves the running loop
    // intact.
    if (count > kMaxCount) {
      DebugPrint(platform::Sys("ループＣＧの枚数が多すぎます。\n【%s】%d\n\n"), pattern.c_str(),
                 count);
      return false;
    }
    m_frames.Clear();
    // Counting in 64 bits lets a start near the int32 limit run without wrapping. A count of zero
    // or less loads nothing and still succeeds.
    for (int64_t n = start; n < int64_t(start) + count; ++n) {
      auto frame = std::make_unique<CLLSprite>(m_engine);
      if (!frame->LoadCG(FormatCGName(pattern, n))) return false;
      // The unique_ptr frees a frame whose picture fails to load; once loaded, the frame is handed
      // over to the list.
      m_frames.Add(frame.release());
    }
    // Stored only after the last picture has loaded, so a request that failed does not match on a
    // retry and is loaded again.
    m_pattern = pattern, m_start = start, m_count = count, m_ms = ms;
  }
  m_index = 0, m_remainder = 0;
  m_restart = true;
  m_changed = true;
  return true;
}

void CLoopCGSprite::GetCGNames(std::vector<std::string>& names) const {
  if (!IsValidCGNamePattern(m_pattern)) return;
  for (int64_t n = m_start; n < int64_t(m_start) + m_count; ++n)
    names.push_back(FormatCGName(m_pattern, n));
}

void CLoopCGSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  const CRect area(x, y, width, height);
  if (area == m_area) return;
  // The frames learn of the new area only at the next SetTransform.
  m_area = area;
  m_changed = true;
}

void CLoopCGSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = m_area.m_x, y = m_area.m_y, width = m_area.m_width, height = m_area.m_height;
}

/* ===== timing ===== */

void CLoopCGSprite::Update(int32_t elapsedMs) {
  const auto frames = int64_t(m_frames.Get().size());
  // A display time of zero or less holds the loop still and keeps zero out of the divisions below.
  // The restart flag stays pending in that case.
  if (m_ms <= 0 || frames == 0) return;
  if (m_restart) {
    m_restart = false;
    return;
  }
  // Time left over from the last update counts toward this one. With 100 ms per frame, 30 left
  // over and 250 elapsed, t is 280: the loop moves two frames and keeps 80.
  const int64_t t = int64_t(elapsedMs) + m_remainder;
  m_remainder = int32_t(t % m_ms);
  // Wraps in both directions: with five frames, index 4 plus 2 gives 1, and a negative time that
  // steps back one from 0 gives 4, because frames is added before the second remainder.
  m_index = int32_t(((int64_t(m_index) + t / m_ms) % frames + frames) % frames);
  m_changed = true;
}

void CLoopCGSprite::ResetTime() {
  m_restart = true;
  m_remainder = 0;
  m_changed = true;
}

/* ===== drawing state ===== */

void CLoopCGSprite::SetZ(int32_t z) {
  ForEachFrame([z](CLLSprite& frame) { frame.SetZ(z); });
}

void CLoopCGSprite::SetShow(bool show) {
  int32_t i = 0;
  // The counter advances only while show is true; with show false the comparison is skipped and
  // each frame is hidden.
  ForEachFrame([&](CLLSprite& frame) { frame.SetShow(show && i++ == m_index); });
}

void CLoopCGSprite::SetAlpha(int32_t alpha) {
  ForEachFrame([alpha](CLLSprite& frame) { frame.SetAlpha(alpha); });
}

void CLoopCGSprite::SetDrawFilter(int32_t filter) {
  ForEachFrame([filter](CLLSprite& frame) { frame.SetDrawFilter(filter); });
}

void CLoopCGSprite::SetAlphaClipper(int32_t number) {
  ForEachFrame([number](CLLSprite& frame) { frame.SetAlphaClipper(number); });
}

void CLoopCGSprite::SetTextureFilter(int32_t filter, bool mipmap) {
  ForEachFrame([=](CLLSprite& frame) { frame.SetTextureFilter(filter, mipmap); });
}

bool CLoopCGSprite::HasSurface() const {
  for (const CLLSprite* frame : m_frames.Get())
    if (frame->HasSprite()) return true;
  return false;
}

int32_t CLoopCGSprite::GetSurfaceNumber() const {
  const CLLSprite* frame = Current();
  return frame ? frame->GetNumber() : -1;
}

// Lists the frames that are hidden at the moment as well as the current one.
void CLoopCGSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CLLSprite* frame : m_frames.Get()) list.push_back(frame->GetNumber());
}

int32_t CLoopCGSprite::GetWidth() const {
  const CLLSprite* frame = Current();
  return frame ? frame->GetWidth() : 0;
}

int32_t CLoopCGSprite::GetHeight() const {
  const CLLSprite* frame = Current();
  return frame ? frame->GetHeight() : 0;
}

/* ===== placing ===== */

CRect CLoopCGSprite::VisibleRect(const CLLSprite& frame) const {
  // Uses the size of the frame passed in, since the pictures of one loop may differ in size.
  return CRect::MakeVisible(frame.GetWidth(), frame.GetHeight(), m_area);
}

void CLoopCGSprite::SetTransform(const SpriteTransform& t) {
  // Decided once for the whole loop, as is the matrix; only the visible size and the origin offset
  // vary by frame.
  const bool plain = IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ);
  const math::Matrix4 matrix =
      plain ? math::Matrix4()
            : MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ);
  const COriginPosMode origin(t.originMode);
  for (CLLSprite* frame : m_frames.Get()) {
    if (!frame->HasSprite()) break;
    frame->SetSurfaceArea(m_area);
    const CRect v = VisibleRect(*frame);
    const float ox = float(origin.GetOffsetX(v.m_width));
    const float oy = float(origin.GetOffsetY(v.m_height));
    if (plain) {
      frame->SetPosition(t.x + ox, t.y + oy);
      continue;
    }
    // An empty visible rectangle or a missing projection skips this frame's quad, and the loop
    // goes on to the next frame.
    if (v.m_width < 1 || v.m_height < 1 || !t.projection) continue;
    const float w = float(v.m_width), h = float(v.m_height);
    // Corners run top left, top right, bottom left, bottom right, and the texels below must keep
    // that order. An area of 100 x 50 at (10, 20) that lies inside the picture gives texels from
    // (10, 20) to (110, 70).
    const float corners[8] = {ox, oy, ox + w, oy, ox, oy + h, ox + w, oy + h};
    const float vx = float(v.m_x), vy = float(v.m_y);
    const float texels[8] = {vx, vy, vx + w, vy, vx, vy + h, vx + w, vy + h};
    frame->SetQuad(t.x, t.y, matrix, corners, texels, *t.projection);
  }
}

bool CLoopCGSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform,
                            bool pixelTest) {
  if (!Current()) return false;
  // Places the frames first, so the answer belongs to the transform passed in and not to an
  // earlier one; the frames keep that placing afterwards.
  SetTransform(transform);
  return Current()->HitTest(x, y, pixelTest);
}

float CLoopCGSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  const CLLSprite* frame = Current();
  if (!frame) return 0;
  // The result includes the position t.x, so it is the left edge before scaling or rotation rather
  // than the bare offset.
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(VisibleRect(*frame).m_width));
}

float CLoopCGSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  const CLLSprite* frame = Current();
  if (!frame) return 0;
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(VisibleRect(*frame).m_height));
}

/* ===== persistence ===== */

bool CLoopCGSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // LoadBinary reads these fields in exactly this order, so a change here must be made there too.
  out.WriteString(m_pattern);
  out.WriteInt(m_start), out.WriteInt(m_count), out.WriteInt(m_ms);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  return true;
}

bool CLoopCGSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string pattern;
  int32_t start = 0, count = 0, ms = 0, x = 0, y = 0, width = 0, height = 0;
  // Everything is read into locals first, so a short record changes nothing. The area is then set
  // before SetCG and stays set even if that fails.
  if (!in.ReadString(pattern) || !in.ReadInt(start) || !in.ReadInt(count) || !in.ReadInt(ms) ||
      !in.ReadInt(x) || !in.ReadInt(y) || !in.ReadInt(width) || !in.ReadInt(height))
    return false;
  SetSurfaceArea(x, y, width, height);
  return SetCG(pattern, start, count, ms);
}

bool CLoopCGSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.String(platform::Sys("ＣＧ名"), m_pattern);
  lines.Int(platform::Sys("開始番号"), m_start);
  lines.Int(platform::Sys("枚数"), m_count);
  lines.Int(platform::Sys("表示ミリ秒"), m_ms);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  return true;
}

// The key names are the same strings DumpText writes, so renaming one means renaming both.
bool CLoopCGSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                           const std::string& prefix) {
  const std::string base = prefix + ".";
  const std::string area = base + platform::Sys("サーフェイスエリア");
  SetSurfaceArea(node.GetArrayInt(area.c_str(), 0), node.GetArrayInt(area.c_str(), 1),
                 node.GetArrayInt(area.c_str(), 2), node.GetArrayInt(area.c_str(), 3));
  auto key = [&](const char* name) { return base + platform::Sys(name); };
  return SetCG(node.GetString(key("ＣＧ名").c_str()), node.GetInt(key("開始番号").c_str()),
               node.GetInt(key("枚数").c_str()), node.GetInt(key("表示ミリ秒").c_str()));
}

}  // namespace partsengine
