// CMovieSprite: the movie sprite (type 22) of a part state: an IVEX movie played by a movie
// player, whose due picture each update copies into one of two frame surfaces in turn and shows
// through one CLLSprite handle flagged as a movie (its samples are Y'CbCr). The sprite keeps no
// clock: the player's time base is the movie's sound track or the game clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/sprites/sprite_kind.h"
#include "parts/sprites/sprite_services.h"

class ISurface;

namespace movie {
class CIvexPlayer;
}

namespace partsengine {

class IPartsSpriteEngine;

class CMovieSprite : public CHandleSpriteKind {
 public:
  static constexpr int32_t kType = 22;

  explicit CMovieSprite(IPartsSpriteEngine* engine);
  ~CMovieSprite() override;

  int32_t GetType() const override { return kType; }
  void SetTransform(const SpriteTransform& transform) override;
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The movie's size from its header; 0 without a player.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // Copies the picture due now into the frame surface the sprite does not show, and shows it;
  // nothing without a player. The elapsed time is not used.
  void Update(int32_t elapsedMs) override;
  // Created flag (byte), file name, channel, group, red, green, blue, play time in ms.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // Releases, reads the record and, with the created flag, creates, plays and seeks to the
  // saved time; a missing field or a failing create or play fails the load.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* The same file name with a player rewinds it to 0 ms and keeps player and surfaces; another
   * name opens a new player and makes the frame surfaces. Then the shown surface is filled with
   * the colour and the sprite is flagged as a movie. Each failing step writes its line to the
   * debug output and leaves the sprite released. Playback does not start. */
  bool Create(const std::string& fileName, int32_t soundChannel, int32_t soundGroup, int32_t r,
              int32_t g, int32_t b);
  // Deletes the player, gives up both frame surfaces and the sprite-engine sprite, empties the
  // name and zeroes the five numbers.
  bool ReleaseMovie();
  // Two colour-only surfaces of the movie's size; the first becomes the sprite's.
  bool CreateFrameSurfaces();

  // Null until a movie is created.
  movie::CIvexPlayer* GetPlayer() const { return m_player.get(); }
  const std::string& GetFileName() const { return m_fileName; }
  // The frame surface at index 0 or 1; null before a movie is created.
  ISurface* GetFrameSurface(size_t index) const { return m_frames[index]; }
  // The surface the sprite shows now; null without a sprite.
  ISurface* GetShownSurface() const { return m_sprite.GetSurface(); }

 private:
  void ReleaseFrames();
  bool Start(int32_t playTime);

  CSurfaceFactory m_factory;
  std::array<ISurface*, 2> m_frames = {};  // one reference each
  std::string m_fileName;
  std::unique_ptr<movie::CIvexPlayer> m_player;
  int32_t m_soundChannel = 0, m_soundGroup = 0;
  int32_t m_red = 0, m_green = 0, m_blue = 0;
};

}  // namespace partsengine
