// CFlatSprite: the FLAT animation sprite (type 20) of a part state. It shows a FLAT by name,
// loaded through the FLAT engine and played by its own player, and owns the part's replacement
// lists (pictures by CG, sounds by other sounds) and speed factor, which survive a new name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class CFlatEngine;
class CFlatView;
class CSoundManager;
class IPartsSpriteEngine;

class CFlatSprite : public CSpriteKind {
 public:
  static constexpr int32_t kType = 20;

  CFlatSprite(IPartsSpriteEngine* engine, CFlatEngine* flatEngine, CSoundManager* soundManager);
  ~CFlatSprite() override;

  int32_t GetType() const override { return kType; }
  int32_t GetZCount() const override;
  // The player's frame step and draw, then the flag is cleared.
  void ClearChanged() override;
  void SetTransform(const SpriteTransform& transform) override;
  // Every image of the tree from the z on.
  void SetZ(int32_t z) override;
  void SetShow(bool show) override;
  void SetAlpha(int32_t alpha) override;
  void SetDrawFilter(int32_t filter) override;
  void SetAlphaClipper(int32_t number) override;
  void SetAddColor(int32_t r, int32_t g, int32_t b) override;
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override;
  void SetTextureFilter(int32_t filter, bool mipmap) override;
  bool HasSurface() const override;
  int32_t GetSurfaceNumber() const override { return -1; }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The FLAT's size as parts; 0 without one.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // The player's time += ms x the speed factor, truncated on each call.
  void Update(int32_t elapsedMs) override;
  void ResetTime() override;
  // Name, surface area, the CG pairs and the sound pairs (each a count, then name pairs in
  // ascending order of the FLAT name), then the speed factor as a float.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // Below version 3 a sound pair holds an int, which becomes its "%05d" text. The FLAT is then
  // loaded by name and run silently to its first stop; false on a short record or a failed load.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  // "FPS", "フラット名" and "サーフェイスエリア" under the prefix; no replacement pairs are read.
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* ===== FLAT operations ===== */
  // The same name succeeds at once; an empty one unloads. False without an engine or when the
  // FLAT cannot be loaded; the current FLAT then keeps playing.
  bool SetFlatName(const std::string& name);
  const std::string& GetFlatName() const { return m_name; }
  // Refused when any value is negative.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const CRect& GetSurfaceArea() const { return m_area; }
  bool SetCurrentFrame(int32_t frame);
  // Each change of a replacement makes the playing layers resolve the name again.
  void SetCGReplacement(const std::string& flatName, const std::string& cgName);
  void RemoveCGReplacement(const std::string& flatName);
  void ClearCGReplacements();
  void SetSoundReplacement(const std::string& flatName, const std::string& soundName);
  void RemoveSoundReplacement(const std::string& flatName);
  void ClearSoundReplacements();
  std::string GetCGProxyName(const std::string& flatName) const;
  std::string GetSoundProxyName(const std::string& flatName) const;
  std::string GetInfoText() const;
  float GetSpeed() const { return m_proxy.m_frameRate; }
  void SetSpeed(float speed) { m_proxy.m_frameRate = speed; }

  CFlatView& GetPlayer() { return *m_player; }
  const CFlatView& GetPlayer() const { return *m_player; }
  CFlatProxyData& GetProxy() { return m_proxy; }

 private:
  bool ReadPairs(int32_t version, fileimage::CFileImageAnalyser& in);

  std::string m_name;
  CRect m_area;
  CFlatProxyData m_proxy;
  CFlatEngine* m_flatEngine;
  CFlatView* m_player;  // one reference
};

}  // namespace partsengine
