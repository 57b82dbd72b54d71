// CTextSpriteCreater: one character drawn four times larger into an 8-bit work image, from a
// system font (types below 510) or the font pack (510 and above), thickened and outlined by
// dilation, and reduced into an anti-aliased 32-bit surface. A character the system face lacks
// comes from the next face in fontconfig's sorted list that has it; widths stay the nominal
// ones either way.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "iface/graph.h"
#include "iface/surface.h"
#include "platform/win32only/font.h"
#include "sprite/external_font_pack.h"
#include "sprite/glyph_raster.h"
#include "sprite/surface_8bpp.h"
#include "sprite/text_bold_buf.h"
#include "sprite/text_sprite_property.h"

// Where system-font characters come from: fontconfig in a run; tests give files of their own,
// so that what a face has never depends on the fonts installed.
class ITextFontFiles {
 public:
  virtual ~ITextFontFiles() = default;
  // The face a font type draws with; an empty file for none.
  virtual win32only::FontFace FaceFile(int32_t type) = 0;
  // The next face in the type's sorted list that has the code point; an empty file for none.
  virtual win32only::FontFace FileWithChar(int32_t type, uint32_t codePoint) = 0;
};

class CTextSpriteCreater {
 public:
  // Font types from here on draw from the font pack, font index = type - 256.
  static constexpr int32_t kPackType = 510;
  static constexpr int32_t kPackFontBase = 256;
  // Sizes above this draw nothing (the work image would not fit in memory anyway).
  static constexpr int32_t kMaxSize = 4096;

  CTextSpriteCreater() = default;
  ~CTextSpriteCreater() { Clear(); }
  CTextSpriteCreater(const CTextSpriteCreater&) = delete;
  CTextSpriteCreater& operator=(const CTextSpriteCreater&) = delete;

  // The factory gets a reference of its own; the graph object is not counted.
  void SetServices(ISurfaceFactory* factory, IGraph* graph);
  // A new path closes the pack open from the old one; it opens again on first use.
  void SetFontPackPath(const std::string& path);
  // Null (the default) looks fonts up through fontconfig; the object must outlive its use.
  void SetFontFiles(ITextFontFiles* files);

  // A new surface (one reference, the caller's) or null.
  ISurface* Create(const CTextSpriteProperty& style, const std::string& text);
  // The width the character takes, margins included; false when the font pack or its glyph is
  // missing (the nominal width is written then).
  bool MeasureWidth(const CTextSpriteProperty& style, const std::string& text, int32_t* width);
  // Deletes the font, forgets the font it was made for, empties buffers and work image and
  // releases the services.
  void Clear();

  // One byte: that byte; two bytes: first × 256 + second; any other length: 0.
  static uint32_t CharCode(const std::string& text);
  // 0 for an empty text; the size for a lead byte 0x81-0xFE; else (size + 1) / 2.
  static int32_t NominalWidth(int32_t size, const std::string& text);
  // See textsprite::Reduce.
  static void Reduce(const CSurface8bpp& source, ISurface* destination, int32_t dx, int32_t dy,
                     int32_t width, int32_t height);

  const CExternalFontPack& FontPack() const { return m_pack; }

 private:
  bool DrawSystemGlyph(const CTextSpriteProperty& style, const std::string& text, int32_t& w,
                       int32_t& h);
  bool DrawPackGlyph(const CTextSpriteProperty& style, const std::string& text, int32_t& w,
                     int32_t& h);
  bool EnsureFont(int32_t type, int32_t height);
  win32only::FontFace ResolveFontFile(int32_t type);
  win32only::FontFace SystemFaceFile(int32_t type, int32_t height);
  win32only::FontFace FileWithChar(int32_t type, uint32_t codePoint);
  bool OpenPack();

  ISurfaceFactory* m_factory = nullptr;
  IGraph* m_graph = nullptr;
  CSurface8bpp m_work;
  CTextBoldBuf m_bold;
  CTextBoldBuf m_edge;
  win32only::CFont m_font;
  int32_t m_fontType = -1;  // the type and height the font was made for; -1: none
  int32_t m_fontHeight = -1;
  std::map<int32_t, win32only::FontFace> m_faceFiles;  // by type: the CJK face found
  CGlyphRaster m_raster;
  CGlyphRaster m_fallback;  // the face a character the type's face lacks came from
  ITextFontFiles* m_fontFiles = nullptr;
  CExternalFontPack m_pack;
  std::string m_fontPackPath;
  std::vector<uint8_t> m_glyphBits;
};
