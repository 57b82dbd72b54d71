// CCGSprite: loading, placing and hit-testing a part state's CG, and its record, dump and EX
// keys.
#include "parts/sprites/cg_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite_dump.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

// Must agree with the tests in IsSaveFolderName: one character for "<", one for the letter in
// either case and four for "ave>". LoadSaveFolderPicture cuts this many characters off the name.
constexpr size_t kMarkerLength = 6;  // "<save>"

// The comparison is exact, without a tolerance, so the smallest change places the sprite again. A
// transform field that placing depends on has to be compared here, or a change in it alone would
// be skipped by SetTransform.
bool SameTransform(const SpriteTransform& a, const SpriteTransform& b) {
  return a.x == b.x && a.y == b.y && a.originMode == b.originMode && a.scaleX == b.scaleX &&
         a.scaleY == b.scaleY && a.rotationX == b.rotationX && a.rotationY == b.rotationY &&
         a.rotationZ == b.rotationZ && a.projection == b.projection;
}

void ReportMissing(const std::string& name) {
  DebugPrint(platform::Sys("ＣＧファイルが存在しませんでした。\n【%s】\n\n"), name.c_str());
}

}  // namespace

bool IsSaveFolderName(const std::string& name) {
  // The length is tested first, which keeps the indexing and the compare inside the name.
  // "<Save>a.png" passes, "<SAVE>a.png" does not, and the bare marker passes with nothing after
  // it.
  return name.size() >= kMarkerLength && name[0] == '<' && (name[1] == 's' || name[1] == 'S') &&
         name.compare(2, 4, "ave>") == 0;
}

/* ===== loading ===== */

bool CCGSprite::LoadCG(const std::string& name, int32_t variant) {
  if (name == m_name && variant == m_variant) return true;
  m_placed = false;
  if (name.empty()) {
    m_sprite.ReleaseSprite();
  } else {
    // Whether the engine sprite was replaced is judged by this number and not by the load result,
    // so a sprite that was replaced by a load which then answers false is hidden as well.
    const uint32_t before = m_sprite.GetGeneration();
    bool loaded = false;
    if (IsSaveFolderName(name)) {
      loaded = LoadSaveFolderPicture(name, variant);
    } else {
      // Without an engine the CG counts as missing and is reported in the same way.
      if (!m_engine || !m_engine->ExistsCG(name)) {
        ReportMissing(name);
        return false;
      }
      loaded = m_sprite.LoadCGWithVariant(name, variant);
    }
    // A new engine sprite stays hidden until its owner pushes the part's drawing state.
    if (m_sprite.GetGeneration() != before) {
      m_sprite.SetShow(false);
      m_changed = true;
    }
    if (!loaded) return false;
  }
  // The empty name arrives here too, so releasing the picture also replaces the stored name and
  // variant and sets the changed flag.
  m_name = name, m_variant = variant;
  m_changed = true;
  return true;
}

/* The rest of the name after the marker is taken below the save folder only as a plain relative
 * name: a name that climbs out (".."), names the folder itself, starts at a root or a drive is
 * refused like a missing file, so game data cannot reach pictures elsewhere on the disk. Without
 * a save folder the name would be taken from the current folder: refused as well. */
bool CCGSprite::LoadSaveFolderPicture(const std::string& name, int32_t variant) {
  // "<save>a.png" leaves "a.png"; the bare marker leaves an empty string, which goes through the
  // same name check.
  const std::string rest = name.substr(kMarkerLength);
  const std::string saveFolder = CHalmxPath().GetSaveFolder();
  if (!platform::IsPlainRelativeName(rest) || saveFolder.empty()) {
    ReportMissing(name);
    return false;
  }
  const std::string path = saveFolder + PathAddSeparator(CHalm0Ini().GetSaveFolderName()) + rest;
  // Testing for the file first gives a missing one its own debug line; a file that exists but
  // cannot be read only makes the load below answer false.
  if (!filesystem::FileExists(path)) {
    ReportMissing(name);
    return false;
  }
  return m_sprite.LoadCGFileWithVariant(path, variant);
}

void CCGSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  m_area = CRect(x, y, width, height);
  m_changed = true;
  // The area reaches the engine sprite only through SetTransform, which would skip an unchanged
  // transform if this were not cleared.
  m_placed = false;
}

void CCGSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = m_area.m_x, y = m_area.m_y, width = m_area.m_width, height = m_area.m_height;
}

/* ===== placing ===== */

CRect CCGSprite::GetVisibleRect() const {
  const int32_t w = GetWidth(), h = GetHeight();
  // One side of 0 is enough to show everything: a 200 x 100 CG with the area (10, 10, 0, 50) gives
  // (0, 0, 200, 100).
  if (m_area.m_width <= 0 || m_area.m_height <= 0) return CRect(0, 0, w, h);
  return CRect::MakeVisible(w, h, m_area);
}

void CCGSprite::SetTransform(const SpriteTransform& t) {
  // Without a sprite nothing is remembered as placed, so the same transform is still written once
  // a picture has been loaded.
  if (!m_sprite.HasSprite() || (m_placed && SameTransform(t, m_placedAt))) return;
  m_placed = true, m_placedAt = t;
  // The stored area is handed over as it is; the clipped rectangle below is only used to work out
  // the placement.
  m_sprite.SetSurfaceArea(m_area);
  const CRect visible = GetVisibleRect();
  const COriginPosMode origin(t.originMode);
  const float ox = float(origin.GetOffsetX(visible.m_width));
  const float oy = float(origin.GetOffsetY(visible.m_height));
  // Without scaling or turning, a position is enough. Otherwise the picture is placed as a quad,
  // which needs a projection and a visible part of at least one pixel each way.
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    m_sprite.SetPosition(t.x + ox, t.y + oy);
    return;
  }
  if (visible.m_width < 1 || visible.m_height < 1 || !t.projection) return;
  const float w = float(visible.m_width), h = float(visible.m_height);
  // x, y pairs for top-left, top-right, bottom-left and bottom-right, relative to the part's
  // position. t.x and t.y go to SetQuad separately, so the matrix acts on coordinates around that
  // position.
  const float corners[8] = {ox, oy, ox + w, oy, ox, oy + h, ox + w, oy + h};
  const float vx = float(visible.m_x), vy = float(visible.m_y);
  // The same corner order in CG coordinates, so that the area's own offset selects the picture
  // part. With a visible part of 40 x 20 at (10, 5), the corners span 40 x 20 from (ox, oy), while
  // the texels run from (10, 5) to (50, 25).
  const float texels[8] = {vx, vy, vx + w, vy, vx, vy + h, vx + w, vy + h};
  m_sprite.SetQuad(t.x, t.y,
                   MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ),
                   corners, texels, *t.projection);
}

bool CCGSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) {
  if (!m_sprite.HasSprite()) return false;
  // The engine sprite answers for where it was last placed, so the given transform has to be
  // written before the test.
  SetTransform(transform);
  return m_sprite.HitTest(x, y, pixelTest);
}

float CCGSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  // The same sum as the plain placement in SetTransform, so for an unscaled, unturned part this is
  // the x at which the picture is put.
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetVisibleRect().m_width));
}

float CCGSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetVisibleRect().m_height));
}

/* ===== persistence ===== */

bool CCGSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteString(m_name);
  out.WriteInt(m_variant);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  return true;
}

bool CCGSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string name;
  int32_t variant = 0, x = 0, y = 0, width = 0, height = 0;
  // All six fields are read before anything is applied, so a short record changes nothing.
  if (!in.ReadString(name) || !in.ReadInt(variant) || !in.ReadInt(x) || !in.ReadInt(y) ||
      !in.ReadInt(width) || !in.ReadInt(height))
    return false;
  if (!LoadCG(name, variant)) return false;
  // The CG goes first, so a failed load leaves the old area in place. A record with a negative
  // value keeps the old area too, because the setter ignores it.
  SetSurfaceArea(x, y, width, height);
  // Set here because LoadCG answers at once for an unchanged CG and SetSurfaceArea may refuse the
  // values, and neither then sets the flag.
  m_changed = true;
  return true;
}

bool CCGSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.String(platform::Sys("ＣＧ名"), m_name);
  lines.Int(platform::Sys("変形"), m_variant);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  return true;
}

bool CCGSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                       const std::string& prefix) {
  const std::string base = prefix + ".";
  const std::string name = node.GetString((base + platform::Sys("ＣＧ名")).c_str());
  const int32_t variant = node.GetInt((base + platform::Sys("変形")).c_str());
  // Returning here leaves the old area untouched, since the area is read and applied only after
  // the CG is in place.
  if (!LoadCG(name, variant)) return false;
  const std::string area = base + platform::Sys("サーフェイスエリア");
  int32_t values[4];
  for (int32_t i = 3; i >= 0; --i) values[i] = node.GetArrayInt(area.c_str(), i);
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  m_changed = true;
  return true;
}

}  // namespace partsengine
