// CTextSpriteCreater: the glyph from a system font or the font pack, the radii, the bold and
// edge buffers and the composite; the width measure and the character code.
#include "sprite/text_sprite_creater.h"

#include <algorithm>
#include <span>

#include "platform/codepage.h"
#include "platform/text_util.h"
#include "sprite/text_composite.h"

namespace {

// Has to agree with CTextBoldBuf::kFactor, a separate constant: Create gives Dilate work sizes
// multiplied by K, while the buffers scale by their own factor.
constexpr int32_t K = textsprite::kFactor;

// A character every CJK face has: a face without it is no CJK face.
constexpr uint32_t kCJKProbe = 0x4E00;

// The faces tried, in order, when the face the type names finds no CJK face: sans or serif
// first by the type, the other kind after; dual-width faces before proportional ones.
constexpr const char* kSansFaces[] = {"Noto Sans Mono CJK SC",
                                      "Noto Sans CJK SC",
                                      "Source Han Sans SC",
                                      "WenQuanYi Zen Hei",
                                      "Droid Sans Fallback",
                                      "IPAGothic",
                                      "IPAPGothic",
                                      "VL Gothic",
                                      "TakaoGothic"};
constexpr const char* kSerifFaces[] = {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN",
                                       "IPAMincho",         "IPAPMincho",          "TakaoMincho"};

}  // namespace

void CTextSpriteCreater::SetServices(ISurfaceFactory* factory, IGraph* graph) {
  // The new reference is taken before the old one is dropped, so setting the same factory again
  // cannot destroy it in between.
  if (factory) factory->AddRef();
  if (m_factory) m_factory->Release();
  m_factory = factory;
  m_graph = graph;
}

void CTextSpriteCreater::SetFontPackPath(const std::string& path) {
  if (path == m_fontPackPath) return;
  m_pack.Close();
  m_fontPackPath = path;
}

void CTextSpriteCreater::SetFontFiles(ITextFontFiles* files) {
  m_fontFiles = files;
  m_raster.Close();
  m_fallback.Close();
  // With the type and height unset, the next EnsureFont cannot take its early return and loads a
  // face from the new source.
  m_fontType = m_fontHeight = -1;
  m_faceFiles.clear();
}

// The pack path, the font files object and the resolved faces are kept, so the object can draw
// again once SetServices is called. The destructor runs this too, which gives back the factory
// reference.
void CTextSpriteCreater::Clear() {
  m_raster.Close();
  m_fallback.Close();
  m_font = win32only::CFont();
  m_fontType = m_fontHeight = -1;
  m_bold.Clear();
  m_edge.Clear();
  m_work.Destroy();
  m_pack.Close();
  SetServices(nullptr, nullptr);
}

uint32_t CTextSpriteCreater::CharCode(const std::string& text) {
  if (text.size() == 1) return uint8_t(text[0]);
  // The casts keep bytes from 0x80 up from turning negative where char is signed: 0xB0 0xA1 gives
  // 176 × 256 + 161 = 45217.
  if (text.size() == 2) return uint32_t(uint8_t(text[0])) * 256 + uint8_t(text[1]);
  return 0;
}

int32_t CTextSpriteCreater::NominalWidth(int32_t size, const std::string& text) {
  if (text.empty()) return 0;
  const uint8_t first = uint8_t(text[0]);
  if (first >= 0x81 && first <= 0xFE) return size;
  // Odd sizes round up: size 25 gives 13.
  return (size + 1) / 2;
}

void CTextSpriteCreater::Reduce(const CSurface8bpp& source, ISurface* destination, int32_t dx,
                                int32_t dy, int32_t width, int32_t height) {
  textsprite::Reduce(source, destination, dx, dy, width, height);
}

// Tries the faces in order until one can be created, loads and has the probe character, and
// remembers the answer by type. The search borrows m_raster at height 16, so the caller has to set
// the real face and height on it afterwards, as EnsureFont does.
win32only::FontFace CTextSpriteCreater::ResolveFontFile(int32_t type) {
  auto found = m_faceFiles.find(type);
  if (found != m_faceFiles.end()) return found->second;
  const bool serif = type == 1;
  std::vector<std::string> faces = {platform::Sys(serif ? "宋体" : "黑体")};
  const std::span<const char*const> sans = kSansFaces, serifs = kSerifFaces;
  for (const char* face : serif ? serifs : sans) faces.emplace_back(face);
  for (const char* face : serif ? sans : serifs) faces.emplace_back(face);
  win32only::FontFace fallback;
  for (const std::string& face : faces) {
    win32only::CFont font;
    font.SetFaceName(face);
    font.SetWeight(0);
    if (!font.Create()) continue;
    // Keeps the first face that could be created, for the case where none passes the probe.
    if (fallback.file.empty()) fallback = font.Face();
    if (m_raster.SetFont(font.File(), 16, font.Face().index) && m_raster.HasGlyph(kCJKProbe)) {
      m_faceFiles[type] = font.Face();
      return font.Face();
    }
  }
  // No CJK face at all: whatever the face name found draws what it has.
  m_faceFiles[type] = fallback;
  // The fallback is remembered even when it is empty, so a failed search is not repeated for this
  // type until SetFontFiles clears the map.
  return fallback;
}

win32only::FontFace CTextSpriteCreater::SystemFaceFile(int32_t type, int32_t height) {
  m_font.SetFaceName(platform::Sys(type == 1 ? "宋体" : "黑体"));
  m_font.SetHeight(height);
  m_font.SetWeight(0);
  if (!m_font.Create()) return {};
  return ResolveFontFile(type);
}

win32only::FontFace CTextSpriteCreater::FileWithChar(int32_t type, uint32_t codePoint) {
  if (m_fontFiles) return m_fontFiles->FileWithChar(type, codePoint);
  win32only::FontFace face;
  // A failed lookup returns an empty face, since DrawSystemGlyph tells a miss by the empty file
  // name.
  if (!win32only::FindFontFileWithChar(platform::Sys(type == 1 ? "宋体" : "黑体"), 0, codePoint,
                                       &face))
    face = {};
  return face;
}

bool CTextSpriteCreater::EnsureFont(int32_t type, int32_t height) {
  if (m_fontType == type && m_fontHeight == height) return true;
  // Unset until the load succeeds: the face search may already have changed m_raster, so the old
  // type and height no longer describe it. After a failure the next call tries again.
  m_fontType = m_fontHeight = -1;
  const win32only::FontFace face =
      m_fontFiles ? m_fontFiles->FaceFile(type) : SystemFaceFile(type, height);
  if (face.file.empty() || !m_raster.SetFont(face.file, height, face.index)) return false;
  m_fontType = type;
  m_fontHeight = height;
  return true;
}

bool CTextSpriteCreater::DrawSystemGlyph(const CTextSpriteProperty& style, const std::string& text,
                                         int32_t& w, int32_t& h) {
  w = NominalWidth(style.m_size, text);
  h = text.empty() ? 0 : style.m_size;
  // An empty text ends here, as its width and height are 0. From here on w and h are output
  // pixels, and the work image is K times larger each way.
  if (w < 1 || h < 1 || !m_work.Create(K * w, K * h)) return false;
  if (!EnsureFont(style.m_type, K * style.m_size)) return false;
  const uint32_t codePoint = CGlyphRaster::CodePointOf(text);
  // Code point 0 skips the search for another face and goes straight to the type's own face, as
  // does a character for which no other face can be loaded.
  if (codePoint != 0 && !m_raster.HasGlyph(codePoint)) {
    const win32only::FontFace face = FileWithChar(style.m_type, codePoint);
    if (!face.file.empty() && m_fallback.SetFont(face.file, K * style.m_size, face.index))
      return m_fallback.Draw(codePoint, m_work, K * w, K * h);
  }
  return m_raster.Draw(codePoint, m_work, K * w, K * h);
}

bool CTextSpriteCreater::OpenPack() {
  // A failed open is not remembered, so each later call tries the path again.
  return m_pack.IsOpen() || (!m_fontPackPath.empty() && m_pack.Open(m_fontPackPath));
}

bool CTextSpriteCreater::DrawPackGlyph(const CTextSpriteProperty& style, const std::string& text,
                                       int32_t& w, int32_t& h) {
  int32_t glyphWidth = 0;
  // The font index counts from 256, not from the first pack type: type 510 asks for index 254.
  if (OpenPack() && m_pack.GetGlyph(style.m_type - kPackFontBase, K * style.m_size, CharCode(text),
                                    &glyphWidth, &m_glyphBits)) {
    // Rounds up to whole output pixels: a glyph 45 work pixels wide gives w = 12, or 48 work
    // columns. The loop below writes only set bits, so the three spare columns rely on Create
    // clearing the image.
    w = (glyphWidth + K - 1) / K;
    h = style.m_size;
    if (w < 1 || !m_work.Create(K * w, K * h)) return false;
    const int64_t rowBytes = CExternalFontPack::RowBytes(glyphWidth);
    for (int32_t y = 0; y < K * h; ++y) {
      const uint8_t* bits = m_glyphBits.data() + y * rowBytes;
      uint8_t* row = m_work.Row(y);
      // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 with mask 0x20.
      for (int32_t x = 0; x < glyphWidth; ++x)
        if (bits[x >> 3] & (0x80 >> (x & 7))) row[x] = 255;
    }
    return true;
  }
  // No pack or no glyph: a blank character of the nominal width.
  w = NominalWidth(style.m_size, text);
  h = text.empty() ? 0 : style.m_size;
  return w >= 1 && h >= 1 && m_work.Create(K * w, K * h);
}

ISurface* CTextSpriteCreater::Create(const CTextSpriteProperty& style, const std::string& text) {
  if (!m_factory || !m_graph || style.m_size < 1 || style.m_size > kMaxSize) return nullptr;
  int32_t w = 0, h = 0;
  const bool drawn = style.m_type < kPackType ? DrawSystemGlyph(style, text, w, h)
                                              : DrawPackGlyph(style, text, w, h);
  if (!drawn) return nullptr;
  const int32_t b = textsprite::WholeRadius(style.m_bold, style.m_size);
  const int32_t e = textsprite::WholeRadius(style.m_edge, style.m_size);
  if (b > 0) {
    if (!m_bold.Size(w + 2 * b, h + 2 * b)) return nullptr;
    // The radius is capped along with b. With size 24 and bold 30, b is 24, and an uncapped radius
    // would need more margin than the buffer has, so Dilate would return without drawing. A bold
    // of 1.5 stays 1.5, with b = 2.
    m_bold.Dilate(m_work, K * w, K * h, std::min(style.m_bold, float(b)));
  }
  if (e > 0) {
    if (!m_edge.Size(w + 2 * e, h + 2 * e)) return nullptr;
    // Grown from the plain glyph, not from the bold one, so the edge radius includes the bold:
    // bold 1 and edge 3 leave about 2 pixels of outline showing.
    m_edge.Dilate(m_work, K * w, K * h, std::min(style.m_edge, float(e)));
  }
  // Compose reads the bold buffer only for b > 0 and the edge buffer only for e > b, so what an
  // earlier character left in an unused buffer does no harm.
  return textsprite::Compose(m_factory, m_graph, {&m_work, &m_bold, &m_edge, w, h, b, e}, style);
}

bool CTextSpriteCreater::MeasureWidth(const CTextSpriteProperty& style, const std::string& text,
                                      int32_t* width) {
  // Clamped where Create would refuse, so a width is still given and K * size cannot overflow.
  const int32_t size = std::clamp(style.m_size, 0, kMaxSize);
  // The same margin Compose adds: at size 24, bold 1.5 and edge 2.2 round up to 2 and 3, which
  // makes 6.
  const int32_t margin = 2 * std::max(textsprite::WholeRadius(style.m_bold, size),
                                      textsprite::WholeRadius(style.m_edge, size));
  const int32_t nominal = NominalWidth(size, text) + margin;
  bool found = true;
  int32_t result = nominal;
  if (style.m_type >= kPackType) {
    int32_t glyphWidth = 0;
    found = OpenPack() && m_pack.GetGlyphWidth(style.m_type - kPackFontBase, K * size,
                                               CharCode(text), &glyphWidth);
    // Rounded as in DrawPackGlyph, so the measured width matches the surface Create makes.
    if (found) result = (glyphWidth + K - 1) / K + margin;
  }
  if (width) *width = result;
  return found;
}
