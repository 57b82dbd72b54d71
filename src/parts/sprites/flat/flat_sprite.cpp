// CFlatSprite: the FLAT sprite's slots, its FLAT operations, and its record, dump and EX keys.
#include "parts/sprites/flat/flat_sprite.h"

#include <cstdio>

#include "data/ex_reader_holder.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_view.h"
#include "parts/sprites/sound_manager.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"

namespace partsengine {

// The player is given the address of this sprite's own m_proxy, so the sprite must stay where it
// is while the player lives. It is also why the replacement methods pass the views just a name.
CFlatSprite::CFlatSprite(IPartsSpriteEngine* engine, CFlatEngine* flatEngine,
                         CSoundManager* soundManager)
    : m_proxy(engine),
      m_flatEngine(flatEngine),
      m_player(new CFlatView(engine, soundManager, &m_proxy)) {}

// Released in the destructor body, while m_proxy still exists; members are destroyed after it.
CFlatSprite::~CFlatSprite() { m_player->Release(); }

int32_t CFlatSprite::GetZCount() const {
  const CFlatData* data = m_player->GetData();
  return data ? data->GetZCount() : 0;
}

// The player is brought up to date before the flag set by calls such as SetFlatName and
// SetSurfaceArea is dropped.
void CFlatSprite::ClearChanged() {
  m_player->Update();
  m_changed = false;
}

void CFlatSprite::SetTransform(const SpriteTransform& t) {
  m_player->m_x = t.x, m_player->m_y = t.y;
  m_player->SetOrigin(t.originMode);
  m_player->m_scaleX = t.scaleX, m_player->m_scaleY = t.scaleY;
  m_player->m_rotateX = t.rotationX, m_player->m_rotateY = t.rotationY;
  m_player->m_rotateZ = t.rotationZ;
}

// Numbering starts at the root view and does nothing when there is none.
void CFlatSprite::SetZ(int32_t z) {
  if (CFlatLayerView* root = m_player->GetRootView()) root->AssignZ(z);
}

void CFlatSprite::SetShow(bool show) { m_player->m_show = show; }
void CFlatSprite::SetAlpha(int32_t alpha) { m_player->m_alpha = alpha; }
void CFlatSprite::SetDrawFilter(int32_t filter) { m_player->m_drawFilter = filter; }
void CFlatSprite::SetAlphaClipper(int32_t number) { m_player->m_clipper = number; }

void CFlatSprite::SetAddColor(int32_t r, int32_t g, int32_t b) {
  m_player->m_addR = r, m_player->m_addG = g, m_player->m_addB = b;
}

void CFlatSprite::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  m_player->m_multiplyR = r, m_player->m_multiplyG = g, m_player->m_multiplyB = b;
}

// The mipmap argument is unused here; the FLAT file carries a mipmap flag for each of its
// pictures.
void CFlatSprite::SetTextureFilter(int32_t filter, bool /*mipmap*/) {
  m_player->m_textureFilter = filter;
}

bool CFlatSprite::HasSurface() const {
  const CFlatLayerView* root = m_player->GetRootView();
  return root && root->HasSurface();
}

void CFlatSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  if (const CFlatLayerView* root = m_player->GetRootView()) root->CollectSurfaceNumbers(list);
}

bool CFlatSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) {
  // The transform passed in is written to the player and stays there after the test, so a caller
  // testing another position must set the real one again.
  SetTransform(transform);
  return m_player->HitTest(x, y, pixelTest);
}

// The offset comes from the size as parts given in the file header, not from the surface area.
// Without data that size is 0.
float CFlatSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetWidth()));
}

float CFlatSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetHeight()));
}

int32_t CFlatSprite::GetWidth() const {
  const CFlatData* data = m_player->GetData();
  return data ? data->m_partsWidth : 0;
}

int32_t CFlatSprite::GetHeight() const {
  const CFlatData* data = m_player->GetData();
  return data ? data->m_partsHeight : 0;
}

// The speed comes unchecked from scripts: the product converts with saturation (NaN gives 0).
void CFlatSprite::Update(int32_t elapsedMs) {
  // m_frameRate acts as a speed factor on the elapsed milliseconds: 33 ms at 0.5 is 16.5, passed
  // on as 16.
  m_player->AddTime(TruncateToInt(float(elapsedMs) * m_proxy.m_frameRate));
}

void CFlatSprite::ResetTime() { m_player->Restart(); }

/* ===== FLAT operations ===== */

bool CFlatSprite::SetFlatName(const std::string& name) {
  if (!m_flatEngine) return false;
  // Naming the current file again succeeds without reloading or restarting it, and without marking
  // the sprite changed.
  if (name == m_name) return true;
  if (name.empty()) {
    m_player->Reset();
  } else {
    // Loaded before anything is altered, so a failed load keeps the current animation and name.
    CFlatData* data = m_flatEngine->Load(name);
    if (!data) return false;
    m_player->SetData(data);
    // Drops the reference obtained from Load; the player has been given the data by then.
    data->Release();
  }
  m_name = name;
  m_changed = true;
  return true;
}

void CFlatSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  // One negative value rejects the whole rectangle and keeps the previous area; zero sizes are
  // accepted.
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  // Kept here for saving and dumping, while the player's copy below is the one it works with.
  m_area = CRect(x, y, width, height);
  m_player->m_sourceX = x, m_player->m_sourceY = y;
  m_player->m_sourceWidth = width, m_player->m_sourceHeight = height;
  m_changed = true;
}

bool CFlatSprite::SetCurrentFrame(int32_t frame) { return m_player->SetCurrentFrame(frame); }

void CFlatSprite::SetCGReplacement(const std::string& flatName, const std::string& cgName) {
  // The pair must be stored before the views are told, as they receive just the FLAT name and have
  // to look the replacement up. Without a root view the pair simply stays in m_proxy. Removal and
  // the sound versions follow the same order.
  m_proxy.SetCGPair(flatName, cgName);
  if (CFlatLayerView* root = m_player->GetRootView()) root->ApplyCGProxy(flatName);
}

void CFlatSprite::RemoveCGReplacement(const std::string& flatName) {
  m_proxy.RemoveCGPair(flatName);
  if (CFlatLayerView* root = m_player->GetRootView()) root->ApplyCGProxy(flatName);
}

void CFlatSprite::ClearCGReplacements() {
  m_proxy.ClearCGPairs();
  CFlatLayerView* root = m_player->GetRootView();
  CFlatData* data = m_player->GetData();
  if (!root || !data) return;
  std::vector<std::string> names;
  // Once the pairs are cleared nothing records which names had been replaced, so all picture names
  // of the file are applied again.
  data->GetCGNames(names);
  for (const std::string& name : names) root->ApplyCGProxy(name);
}

void CFlatSprite::SetSoundReplacement(const std::string& flatName, const std::string& soundName) {
  m_proxy.SetSoundPair(flatName, soundName);
  if (CFlatLayerView* root = m_player->GetRootView()) root->ApplySoundProxy(flatName);
}

void CFlatSprite::RemoveSoundReplacement(const std::string& flatName) {
  m_proxy.RemoveSoundPair(flatName);
  if (CFlatLayerView* root = m_player->GetRootView()) root->ApplySoundProxy(flatName);
}

void CFlatSprite::ClearSoundReplacements() {
  m_proxy.ClearSoundPairs();
  CFlatLayerView* root = m_player->GetRootView();
  CFlatData* data = m_player->GetData();
  if (!root || !data) return;
  std::vector<std::string> names;
  // As for pictures: the names come from the data because the cleared list can no longer supply
  // them.
  data->GetSoundNames(names);
  for (const std::string& name : names) root->ApplySoundProxy(name);
}

std::string CFlatSprite::GetCGProxyName(const std::string& flatName) const {
  // The test comes first so that an unpaired name yields an empty string without a lookup of a
  // missing pair.
  return m_proxy.HasCGPair(flatName) ? m_proxy.FindCGPair(flatName).m_cgName : std::string();
}

std::string CFlatSprite::GetSoundProxyName(const std::string& flatName) const {
  return m_proxy.GetSoundPairName(flatName);
}

std::string CFlatSprite::GetInfoText() const { return m_player->GetInfoText(); }

/* ===== persistence ===== */

bool CFlatSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteString(m_name);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  out.WriteInt(int32_t(m_proxy.GetCGPairs().size()));
  for (const auto& [name, pair] : m_proxy.GetCGPairs()) {
    out.WriteString(name);
    out.WriteString(pair.m_cgName);
  }
  out.WriteInt(int32_t(m_proxy.GetSoundPairs().size()));
  for (const auto& [name, pair] : m_proxy.GetSoundPairs()) {
    out.WriteString(name);
    out.WriteString(pair.m_soundName);
  }
  out.WriteFloat(m_proxy.m_frameRate);
  return true;
}

// Pairs are read one at a time, so a count larger than the bytes left fails at the first short
// read instead of asking for room up front.
bool CFlatSprite::ReadPairs(int32_t version, fileimage::CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // A zero or negative count reads no pairs and is not an error.
  for (int32_t i = 0; i < count; ++i) {
    std::string flatName, cgName;
    if (!in.ReadString(flatName) || !in.ReadString(cgName)) return false;
    m_proxy.SetCGPair(flatName, cgName);
  }
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string flatName, soundName;
    if (!in.ReadString(flatName)) return false;
    // Older records hold a sound number, turned into a name of at least five digits: 7 becomes
    // "00007". The 16 bytes hold the longest int32, 11 characters with its sign.
    if (version < 3) {
      int32_t number = 0;
      if (!in.ReadInt(number)) return false;
      char text[16];
      std::snprintf(text, sizeof text, "%05d", number);
      soundName = text;
    } else if (!in.ReadString(soundName)) {
      return false;
    }
    m_proxy.SetSoundPair(flatName, soundName);
  }
  return in.ReadFloat(m_proxy.m_frameRate);
}

bool CFlatSprite::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  std::string name;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Read into locals first, so a record cut short here leaves the sprite as it was. Once the pairs
  // are cleared below, a failure can leave them partly loaded.
  if (!in.ReadString(name) || !in.ReadInt(x) || !in.ReadInt(y) || !in.ReadInt(width) ||
      !in.ReadInt(height))
    return false;
  m_proxy.ClearCGPairs();
  m_proxy.ClearSoundPairs();
  // Pairs come before the name so that they are already in m_proxy when new data reaches the
  // player.
  if (!ReadPairs(version, in) || !SetFlatName(name)) return false;
  SetSurfaceArea(x, y, width, height);
  // Runs last, with data, pairs and area in place, since the record carries no playback position
  // to restore.
  m_player->Replay();
  m_changed = true;
  return true;
}

bool CFlatSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  // The labels for name, area and FPS are also the keys LoadEX looks up, so they must be changed
  // together.
  lines.String(platform::Sys("フラット名"), m_name);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  // Writes one pair with both names escaped, so that quotes in a name cannot break the line. The
  // index starts again at 0 for the sound list.
  auto pairLine = [&](int32_t index, const std::string& a, const std::string& b) {
    lines.Line(std::string(platform::Sys("*\tペア")) + std::to_string(index) + " = [\"" +
               EscapeDumpString(a) + "\", \"" + EscapeDumpString(b) + "\"]");
  };
  lines.Line(platform::Sys("ＣＧ名ペアリスト"));
  int32_t index = 0;
  for (const auto& [name, pair] : m_proxy.GetCGPairs()) pairLine(index++, name, pair.m_cgName);
  lines.Line(platform::Sys("サウンド名ペアリスト"));
  index = 0;
  for (const auto& [name, pair] : m_proxy.GetSoundPairs())
    pairLine(index++, name, pair.m_soundName);
  lines.Float("FPS", m_proxy.m_frameRate);
  return true;
}

bool CFlatSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                         const std::string& prefix) {
  // Keys are the prefix, a dot and the label, so prefix "A" gives "A.FPS".
  const std::string base = prefix + ".";
  // Replacement pairs are emptied and not read from the node. They and the speed have already
  // changed if the name then fails to load.
  m_proxy.ClearCGPairs();
  m_proxy.ClearSoundPairs();
  m_proxy.m_frameRate = node.GetFloat((base + "FPS").c_str());
  if (!SetFlatName(node.GetString((base + platform::Sys("フラット名")).c_str()))) return false;
  const std::string area = base + platform::Sys("サーフェイスエリア");
  int32_t values[4];
  // The area is one array in the order x, y, width, height; a negative element makes
  // SetSurfaceArea keep the previous area.
  for (int32_t i = 0; i < 4; ++i) values[i] = node.GetArrayInt(area.c_str(), i);
  SetSurfaceArea(values[0], values[1], values[2], values[3]);
  m_player->Replay();
  m_changed = true;
  return true;
}

}  // namespace partsengine
