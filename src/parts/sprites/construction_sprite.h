// CConstructionSprite: the part-state sprite (type 18) that shows a picture drawn by a list of
// construction steps instead of a CG. Adding steps draws nothing; only Build does, through the
// engine's surface maker, and identical lists in several sprites share one surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/construction_process.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class CConstructionSurfaceMaker;
class IPartsSpriteEngine;

class CConstructionSprite : public CHandleSpriteKind {
 public:
  static constexpr int32_t kType = 18;

  // A null maker makes a sprite that never builds.
  CConstructionSprite(IPartsSpriteEngine* engine, CConstructionSurfaceMaker* maker)
      : CHandleSpriteKind(engine), m_engine(engine), m_maker(maker) {}

  int32_t GetType() const override { return kType; }
  void SetTransform(const SpriteTransform& transform) override;
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole built surface, whatever the surface area; 0 before a build.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
  /* The step count, each step's command and the fields that command uses, then the surface
   * area's x, y, width and height:
   *   0, 1                 dest width, height
   *   2                    CG name
   *   3, 10                dest x, y, width, height; c1 r, g, b
   *   4, 6                 dest x, y, width, height; c1 r, g, b, a
   *   5                    dest x, y, width, height; c1 a
   *   7, 8                 dest x, y; text; font type, size, r, g, b; weight (float);
   *                        edge r, g, b; edge width (float); character and line spacing
   *   9                    dest x, y, width, height; c1 r, g, b; c2 r, g, b
   *   11-14, 19-22         CG name; source x, y, width, height; dest x, y, width, height;
   *                        interpolation type
   *   15                   dest x, y, width, height; whole (bool)
   *   16, 17               dest x, y, width, height; c1 r, g, b; whole (bool)
   *   18                   dest x, y, end x, end y; c1 r, g, b, a
   *   any other            nothing */
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  /* A cut-short image keeps the steps read so far and neither builds nor sets the area. A
   * complete one builds and sets the area, true whatever the build gave. */
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  // Steps "手順リスト.手順1" to "手順n" (n the list node's child count), then the build and
  // "サーフェイスエリア"; true also when the build failed.
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* ===== adders: each appends one step and answers true, except where said ===== */
  // The create adders first delete every step: a new canvas starts a new picture.
  bool AddCreateSurface(int32_t width, int32_t height);
  bool AddCreatePixelSurface(int32_t width, int32_t height);
  // False, with the list left empty, when no CG of the name exists.
  bool AddCreateCGSurface(const std::string& cgName);
  bool AddFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool AddBlendFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                    int32_t a);
  bool AddAlphaFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a);
  bool AddFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                        int32_t a);
  bool AddText(int32_t x, int32_t y, const std::string& text, const CCharSpriteProperty& font,
               int32_t charSpacing, int32_t lineSpacing);
  bool AddTextCopy(int32_t x, int32_t y, const std::string& text, const CCharSpriteProperty& font,
                   int32_t charSpacing, int32_t lineSpacing);
  bool AddGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1, int32_t g1, int32_t b1,
                   int32_t r2, int32_t g2, int32_t b2);
  bool AddDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  // False, nothing added, when no CG of the name exists.
  bool AddCGPartBlend(const std::string& cgName, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t interpolation);
  bool AddCGPartCopy(const std::string& cgName, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t interpolation);
  bool AddGrayscaleFilter(int32_t x, int32_t y, int32_t w, int32_t h, bool whole);
  bool AddAddFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                    bool whole);
  bool AddMultiplyFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                         int32_t b, bool whole);
  bool AddDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b,
                   int32_t a);

  /* An empty list changes nothing (the last picture stays) and answers true. Otherwise the shown
   * picture is released first; a failed build leaves the sprite showing nothing. */
  bool Build();
  // Stored, with the changed flag set, only when all four are 0 or more.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const CRect& GetSurfaceArea() const { return m_area; }
  // A copy of the step, or a default step for an index outside the list.
  CConstructionProcess GetProcess(int32_t index) const;
  // The part of the built surface that is shown.
  CRect GetVisibleRect() const;

  // The GUI controls and the library append, count and clear steps directly.
  CConstructionProcessList m_steps;

 private:
  bool ReadStep(fileimage::CFileImageAnalyser& in);

  IPartsSpriteEngine* m_engine;
  CConstructionSurfaceMaker* m_maker;  // not owned
  CRect m_area;
};

}  // namespace partsengine
