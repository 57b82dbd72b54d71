// Background pictures.
#include "engine3d/render/back_cg.h"

#include <algorithm>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"
#include "platform/file_image.h"

namespace murlengine {

namespace {

// Name NUL, number, opacity, position, size, offset, visible.
constexpr size_t kSmallestEntryBytes = 1 + 4 + 4 + 12 + 4 + 4 + 1;

// The order must match Save field for field. Reading stops at the first field that fails, leaving
// the earlier ones already stored in e.
bool ReadEntry(fileimage::CFileImageAnalyser& in, CBackCGEntry& e) {
  return in.ReadString(e.m_name) && in.ReadInt(e.m_number) && in.ReadFloat(e.m_opacity) &&
         in.ReadFloat(e.m_position.x) && in.ReadFloat(e.m_position.y) &&
         in.ReadFloat(e.m_position.z) && in.ReadFloat(e.m_size) && in.ReadFloat(e.m_offset) &&
         in.ReadBool(e.m_visible);
}

}  // namespace

/* ===== model ===== */

std::string CBackCGModel::GetName(int32_t n) const {
  return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].m_name : std::string();
}

math::Vector3 CBackCGModel::GetPosition(int32_t n) const {
  return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].m_position : math::Vector3{};
}

// The pointer goes into the entry list, so it must not be kept across a Load, which can resize
// that list. An index out of range gives null, which the setters turn into false.
CBackCGEntry* CBackCGModel::GetEntry(int32_t n) {
  return n >= 0 && size_t(n) < m_entries.size() ? &m_entries[size_t(n)] : nullptr;
}

// An entry names its picture either by file name or by number. Setting the name puts the number to
// -1, the value LoadTextures takes as "no number".
bool CBackCGModel::SetName(int32_t n, const std::string& name) {
  CBackCGEntry* entry = GetEntry(n);
  if (!entry) return false;
  entry->m_name = name;
  entry->m_number = -1;
  return true;
}

// The name is cleared so the number alone selects the picture. Passing -1 leaves the entry with
// neither, and it then has no picture.
bool CBackCGModel::SetNumber(int32_t n, int32_t number) {
  CBackCGEntry* entry = GetEntry(n);
  if (!entry) return false;
  entry->m_number = number;
  entry->m_name.clear();
  return true;
}

bool CBackCGModel::SetPosition(int32_t n, const math::Vector3& position) {
  CBackCGEntry* entry = GetEntry(n);
  if (!entry) return false;
  entry->m_position = position;
  return true;
}

// Writes the count and then the fields of each entry in the order ReadEntry expects; changing one
// side means changing the other.
void CBackCGModel::Save(fileimage::CFileImageMaker& out) const {
  out.WriteUInt(uint32_t(m_entries.size()));
  for (const CBackCGEntry& e : m_entries) {
    out.WriteString(e.m_name);
    out.WriteInt(e.m_number);
    out.WriteFloat(e.m_opacity);
    out.WriteFloat(e.m_position.x);
    out.WriteFloat(e.m_position.y);
    out.WriteFloat(e.m_position.z);
    out.WriteFloat(e.m_size);
    out.WriteFloat(e.m_offset);
    out.WriteBool(e.m_visible);
  }
}

bool CBackCGModel::Load(fileimage::CFileImageAnalyser& in) {
  uint32_t count = 0;
  if (!in.ReadUInt(count)) return false;
  // A count with the top bit set, negative as a signed number, is read as an empty list and not as
  // an error.
  if (count == 0 || (count & 0x80000000u) != 0) {
    m_entries.clear();
    return true;
  }
  // The list is sized before the entries are read: a count the image cannot hold would only
  // allocate, so it fails here with the list as it was.
  if (count > in.GetRemaining() / kSmallestEntryBytes) return false;
  // From here on a failed read leaves the list at its new size, with the entries read so far
  // already replaced.
  m_entries.resize(count);
  for (CBackCGEntry& entry : m_entries)
    if (!ReadEntry(in, entry)) return false;
  return true;
}

/* ===== view ===== */

CBackCGView::~CBackCGView() { Clear(); }

void CBackCGView::Clear() {
  m_sprites.clear();
  m_quads.clear();
  m_records.clear();
  ReleaseDeviceTextures();
  ReleaseTextures();
}

// Each non-null picture holds one reference. Names and numbers are emptied along with the pictures
// because SameTextures uses them as the record of what is loaded.
void CBackCGView::ReleaseTextures() {
  for (CGameTexture* texture : m_textures)
    if (texture) texture->Release();
  m_textures.clear();
  m_names.clear();
  m_numbers.clear();
}

void CBackCGView::ReleaseDeviceTextures() {
  for (ITexture* texture : m_deviceTextures)
    if (texture) texture->Release();
  m_deviceTextures.clear();
}

// Only name and number decide whether pictures are loaded again; moving, resizing or hiding an
// entry keeps them.
bool CBackCGView::SameTextures(const CBackCGModel& model) const {
  const auto& entries = model.GetEntries();
  if (m_names.size() != entries.size() || m_numbers.size() != entries.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i)
    if (m_names[i] != entries[i].m_name || m_numbers[i] != entries[i].m_number) return false;
  return true;
}

// Appends to three lists that share one index with the model's entries. Stopping early leaves them
// shorter than the model, so SameTextures fails at the next Build and the look-up is tried again.
bool CBackCGView::LoadTextures(const CBackCGModel& model) {
  for (const CBackCGEntry& entry : model.GetEntries()) {
    CGameTexture* texture = nullptr;
    // A number other than -1 wins even if a name is present.
    if (entry.m_number == -1 && !entry.m_name.empty()) {
      if (m_textureManager)
        texture = m_textureManager->GetTexture(entry.m_name + ".bmp", "", SizeWarning::kOff);
      if (!texture)
        return ReportError(platform::Sys("【 %s 】\n背景ＣＧの生成に失敗しました"),
                           entry.m_name.c_str());
    } else if (entry.m_number != -1) {
      if (m_textureManager) texture = m_textureManager->GetCGTexture(entry.m_number);
      if (!texture)
        return ReportError(platform::Sys("%d番\n背景ＣＧの生成に失敗しました"), entry.m_number);
    }
    // An entry with neither name nor number stores a null here, which keeps the indices of the
    // lists in step.
    m_textures.push_back(texture);
    m_names.push_back(entry.m_name);
    m_numbers.push_back(entry.m_number);
  }
  return true;
}

bool CBackCGView::CreateDeviceTextures(IGraphEngine* engine) {
  ReleaseDeviceTextures();
  // Slots start as null, so an entry without a picture keeps an empty slot, and releasing after a
  // failure part way through meets only valid pointers or nulls.
  m_deviceTextures.resize(m_textures.size(), nullptr);
  for (size_t i = 0; i < m_textures.size(); ++i) {
    if (!m_textures[i]) continue;
    const RefPtr<ISurface> surface = m_textures[i]->GetSurface();
    if (!surface || !engine) return false;
    ITexture* texture = engine->CreateTexture();
    // Stored before Create is tried, so that ReleaseDeviceTextures also frees a texture whose
    // creation failed.
    m_deviceTextures[i] = texture;
    if (!texture || !texture->Create(surface.get(), false))
      return ReportError(
          platform::Sys("テクスチャの生成に失敗しました\nピクセル尺寸 = (%d x %d)\n"
                        "ビデオカードメモリが足りないか、ビデオカードがこの尺寸のテクスチャに\n"
                        "対応していない可能性があります"),
          surface->GetWidth(), surface->GetHeight());
  }
  return true;
}

bool CBackCGView::CreateSprites(const CBackCGModel& model, int32_t originX, int32_t originY,
                                const math::Vector3& offset, IGraphEngine* engine) {
  const auto& entries = model.GetEntries();
  const size_t count = std::min(m_textures.size(), entries.size());
  while (m_sprites.size() < count) m_sprites.push_back(std::make_unique<CSprite>());
  // The loop above has already grown the list, so this can only trim sprites left over from a
  // longer one.
  m_sprites.resize(count);
  m_quads.resize(count);
  for (size_t i = 0; i < count; ++i) {
    CSprite& sprite = *m_sprites[i];
    const RefPtr<ISurface> surface = m_textures[i] ? m_textures[i]->GetSurface() : nullptr;
    if (!surface) {
      // Dropping the sprite keeps an earlier picture's quad from lingering in this slot.
      sprite.Release();
      continue;
    }
    const CBackCGEntry& e = entries[i];
    // The entry's offset factor sets how far it follows the view offset. With origin 100, position
    // 20, scale 1, view offset 10 and factor 0.5, x is 100 + 20 + 5 = 125; a factor of 0 keeps it
    // still. A picture 64 wide at size 2 becomes 128 wide.
    const Quad quad = {float(originX) + e.m_position.x + m_offsetScale * offset.x * e.m_offset,
                       float(originY) + e.m_position.y + m_offsetScale * offset.y * e.m_offset,
                       float(surface->GetWidth()) * e.m_size,
                       float(surface->GetHeight()) * e.m_size};
    // The quads are placed every frame; one that did not move keeps its vertex buffer.
    if (sprite.IsCreated() && m_quads[i] == quad) continue;
    m_quads[i] = quad;
    if (!sprite.Create(engine, quad[0], quad[1], quad[2], quad[3], true, 1.0f, 1.0f)) return false;
  }
  return true;
}

// Pictures are loaded only when names or numbers changed, while sprites are checked on every call.
// The offset and the records are replaced last, so a failed Build leaves those two as they were.
bool CBackCGView::Build(const CBackCGModel& model, int32_t originX, int32_t originY,
                        const math::Vector3& offset, IGraphEngine* engine) {
  if (!SameTextures(model)) {
    // Device textures go with the pictures they were made from, so that a failed look-up never
    // leaves an old picture drawn for a new entry.
    ReleaseDeviceTextures();
    ReleaseTextures();
    if (!LoadTextures(model) || !CreateDeviceTextures(engine)) return false;
  }
  if (!CreateSprites(model, originX, originY, offset, engine)) return false;
  m_offset = offset;
  // Draw works from these copies and so needs no model.
  m_records.clear();
  for (const CBackCGEntry& e : model.GetEntries())
    m_records.push_back({e.m_position, e.m_size, e.m_offset, e.m_opacity, e.m_visible});
  return true;
}

// Entries are drawn in list order with depth testing off, so a later one covers an earlier one
// where they overlap. Hidden entries and those without a device texture are skipped without
// failing the draw.
bool CBackCGView::Draw(IGraphEngine* engine) {
  if (!engine) return false;
  for (size_t i = 0; i < m_deviceTextures.size(); ++i) {
    ITexture* texture = m_deviceTextures[i];
    if (!texture || i >= m_records.size() || !m_records[i].visible) continue;
    engine->SetDepthTest(false);
    engine->SetDepthWrite(false);
    const RefPtr<ISurface> surface = m_textures[i] ? m_textures[i]->GetSurface() : nullptr;
    // Blending is left off only for a picture at full opacity whose surface has no alpha.
    const bool blend = m_records[i].opacity != 1.0f || (surface && surface->HasAlpha());
    engine->SetBlendMode(blend ? 1 : 0);
    if (!texture->SetToStage(0, 1, 0, true)) return false;
    CSprite* sprite = i < m_sprites.size() ? m_sprites[i].get() : nullptr;
    // A visible entry with a device texture must also have a finished sprite; lacking one ends the
    // draw with false, and the entries after it are not drawn.
    if (!sprite || !sprite->IsCreated() || !sprite->Draw()) return false;
  }
  return true;
}

}  // namespace murlengine
