// CMovieSprite: creating and releasing the movie, the double-buffered update, placing, and its
// record, dump and EX keys.
#include "parts/sprites/movie_sprite.h"

#include "data/ex_reader_holder.h"
#include "iface/surface.h"
#include "movie/ivex_player.h"
#include "parts/core/geometry.h"
#include "parts/core/projection.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

// Shows a movie through a sprite by drawing its frames into two surfaces in turn. Create opens the
// player, makes both surfaces in the movie's size and fills the sprite with a colour; Update then
// draws into the surface not on show and switches to it. A failure inside Create goes through
// ReleaseMovie, so no half-built movie is left behind. Start uses the player without a test and
// may run only after Create has succeeded, which is the order both loaders keep.
void Report(const char* utf8) { DebugPrint("%s", platform::Sys(utf8)); }

}  // namespace

CMovieSprite::CMovieSprite(IPartsSpriteEngine* engine) : CHandleSpriteKind(engine) {}

// The two frame surfaces are plain pointers released by hand, so they have to be given back here.
CMovieSprite::~CMovieSprite() { ReleaseMovie(); }

/* ===== creating and releasing ===== */

bool CMovieSprite::Create(const std::string& fileName, int32_t soundChannel, int32_t soundGroup,
                          int32_t r, int32_t g, int32_t b) {
  // The same file is rewound, and its player and surfaces are kept. m_fileName is set only once
  // the player and surfaces exist, so a match really names the open movie.
  if (m_player && fileName == m_fileName) {
    m_player->Seek(0);
  } else {
    m_player.reset(new movie::CIvexPlayer());
    // A name with a NUL inside would open what its first part names.
    if (fileName.find('\0') != std::string::npos ||
        !m_player->Open(fileName.c_str(), soundChannel, soundGroup)) {
      Report("【ムービーパーツ】プレイヤーの作成に失敗しました。");
      ReleaseMovie();
      return false;
    }
    // Must follow a successful Open, because the surface size comes from the player.
    if (!CreateFrameSurfaces()) {
      Report("【ムービーパーツ】スプライトの作成に失敗しました。");
      ReleaseMovie();
      return false;
    }
    m_fileName = fileName;
  }
  // Runs for a reused movie too, so a rewound one also starts from the fill colour instead of its
  // last picture.
  if (!m_sprite.FillPixel(0, 0, GetWidth(), GetHeight(), r, g, b)) {
    Report("【ムービーパーツ】スプライトの塗りつぶしに失敗しました。");
    ReleaseMovie();
    return false;
  }
  m_sprite.SetMovie(true);
  m_soundChannel = soundChannel, m_soundGroup = soundGroup;
  m_red = r, m_green = g, m_blue = b;
  return true;
}

// Brings the object back to its empty state and may be called when nothing was created. With the
// player gone, GetWidth and GetHeight answer 0 and Update does nothing.
bool CMovieSprite::ReleaseMovie() {
  m_player.reset();
  ReleaseFrames();
  m_sprite.ReleaseSprite();
  m_fileName.clear();
  m_soundChannel = m_soundGroup = 0;
  m_red = m_green = m_blue = 0;
  return true;
}

void CMovieSprite::ReleaseFrames() {
  // The loop variable is a reference to the array's own pointer, so setting it to null clears the
  // slot. A second call then releases nothing twice, and Update can test the first slot.
  for (ISurface*& frame : m_frames) {
    if (frame) frame->Release();
    frame = nullptr;
  }
}

bool CMovieSprite::CreateFrameSurfaces() {
  // Gives back the surfaces of the previous movie before the slots are overwritten.
  ReleaseFrames();
  ISurfaceFactory* factory = m_factory.Get();
  const int32_t w = GetWidth(), h = GetHeight();
  if (!factory || w < 1 || h < 1) return false;
  for (ISurface*& frame : m_frames) {
    frame = factory->CreatePixelSurface(w, h, 32);
    // Both surfaces or neither: if the second cannot be made, the first is released as well.
    if (!frame) {
      ReleaseFrames();
      return false;
    }
  }
  // The sprite starts on the first surface, so the first Update draws into the second.
  return m_sprite.SetSurface(m_frames[0]);
}

/* ===== playing ===== */

int32_t CMovieSprite::GetWidth() const { return m_player ? m_player->GetWidth() : 0; }

int32_t CMovieSprite::GetHeight() const { return m_player ? m_player->GetHeight() : 0; }

// The two frames alternate, so the picture being written is never the one the engine shows.
void CMovieSprite::Update(int32_t) {
  if (!m_player || !m_frames[0]) return;
  // Picks the first surface whenever the sprite shows anything else, so the choice needs no
  // counter of its own.
  ISurface* next = m_sprite.GetSurface() != m_frames[0] ? m_frames[0] : m_frames[1];
  // The picture is finished before the sprite is switched to it; the other order would put a
  // surface on show while it is still being written.
  m_player->DrawFrame(next);
  m_sprite.ShowSurface(next);
}

/* ===== placing ===== */

void CMovieSprite::SetTransform(const SpriteTransform& t) {
  if (!m_sprite.HasSprite()) return;
  const int32_t w = GetWidth(), h = GetHeight();
  const COriginPosMode origin(t.originMode);
  const float ox = float(origin.GetOffsetX(w)), oy = float(origin.GetOffsetY(h));
  if (IsPlainTransform(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ)) {
    m_sprite.SetPosition(t.x + ox, t.y + oy);
    return;
  }
  // Without a projection or a size no quad can be built, and the sprite keeps its earlier placing.
  if (w < 1 || h < 1 || !t.projection) return;
  const float fw = float(w), fh = float(h);
  // Corners and texels share one order: top left, top right, bottom left, bottom right. For a 640
  // x 480 movie with offsets -320 and -240 the corners run from (-320, -240) to (320, 240) and the
  // texels from (0, 0) to (640, 480).
  const float corners[8] = {ox, oy, ox + fw, oy, ox, oy + fh, ox + fw, oy + fh};
  const float texels[8] = {0, 0, fw, 0, 0, fh, fw, fh};
  m_sprite.SetQuad(t.x, t.y,
                   MakeScaleRotation(t.scaleX, t.scaleY, t.rotationX, t.rotationY, t.rotationZ),
                   corners, texels, *t.projection);
}

bool CMovieSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) {
  if (!m_sprite.HasSprite()) return false;
  // The sprite is placed first so that the test answers for this transform; it stays placed there
  // afterwards.
  SetTransform(transform);
  return m_sprite.HitTest(x, y, pixelTest);
}

// Includes the position t.x. Without a movie the width is taken as 0.
float CMovieSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetWidth()));
}

float CMovieSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetHeight()));
}

/* ===== persistence ===== */

bool CMovieSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // LoadBinary creates a movie only when this flag reads back as 1. The fields after it are
  // written in either case, so the record has the same layout with and without a movie.
  out.WriteBool(m_sprite.HasSprite());
  out.WriteString(m_fileName);
  out.WriteInt(m_soundChannel), out.WriteInt(m_soundGroup);
  out.WriteInt(m_red), out.WriteInt(m_green), out.WriteInt(m_blue);
  out.WriteInt(m_player ? m_player->GetTime() : 0);
  return true;
}

// Create, play, and seek when the time is past the start; a failing seek still plays.
bool CMovieSprite::Start(int32_t playTime) {
  if (!m_player->Play()) return false;
  if (playTime > 0) m_player->Seek(playTime);
  return true;
}

bool CMovieSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  // The old movie goes before anything is read, so a broken record leaves the sprite empty rather
  // than still playing the earlier file.
  ReleaseMovie();
  char created = 0;
  std::string name;
  int32_t channel = 0, group = 0, r = 0, g = 0, b = 0, time = 0;
  if (!in.ReadChar(created) || !in.ReadString(name) || !in.ReadInt(channel) || !in.ReadInt(group) ||
      !in.ReadInt(r) || !in.ReadInt(g) || !in.ReadInt(b) || !in.ReadInt(time))
    return false;
  // When the flag is not 1, the name, sound and colour values just read are dropped and the fields
  // keep the cleared values from ReleaseMovie.
  if (created == 1 && (!Create(name, channel, group, r, g, b) || !Start(time))) return false;
  m_changed = true;
  return true;
}

bool CMovieSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.Int(platform::Sys("作成フラグ"), m_sprite.HasSprite() ? 1 : 0);
  lines.String(platform::Sys("ファイル名"), m_fileName);
  lines.Int(platform::Sys("サウンドＩＤ"), m_soundChannel);
  lines.Int(platform::Sys("サウンドグループ"), m_soundGroup);
  // The colour is written as one array of three, which LoadEX reads back by the indexes 0, 1 and
  // 2.
  lines.Line(FormatString("%s = [%d, %d, %d]", platform::Sys("色"), m_red, m_green, m_blue));
  lines.Int(platform::Sys("再生時間"), m_player ? m_player->GetTime() : 0);
  return true;
}

bool CMovieSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                          const std::string& prefix) {
  // Takes the same path as LoadBinary: release, collect the values, then Create and Start. The
  // keys are the strings DumpText writes and must stay equal to them.
  ReleaseMovie();
  const std::string base = prefix + ".";
  auto key = [&](const char* utf8) { return base + platform::Sys(utf8); };
  const int32_t created = node.GetInt(key("作成フラグ").c_str());
  const std::string name = node.GetString(key("ファイル名").c_str());
  const int32_t channel = node.GetInt(key("サウンドＩＤ").c_str());
  const int32_t group = node.GetInt(key("サウンドグループ").c_str());
  const std::string colour = key("色");
  const int32_t r = node.GetArrayInt(colour.c_str(), 0);
  const int32_t g = node.GetArrayInt(colour.c_str(), 1);
  const int32_t b = node.GetArrayInt(colour.c_str(), 2);
  const int32_t time = node.GetInt(key("再生時間").c_str());
  if (created == 1 && (!Create(name, channel, group, r, g, b) || !Start(time))) return false;
  m_changed = true;
  return true;
}

}  // namespace partsengine
