// Picture recognition, the dispatch to the format readers and the decoder component's global.
#include "graphics/decode_cg.h"

#include <cstring>
#include <new>

#include "graphics/cg_surface.h"
#include "graphics/decode_bmp.h"
#include "graphics/decode_png.h"
#include "graphics/decode_qnt.h"
#include "graphics/decode_tga.h"
#include "graphics/graphics_components.h"

namespace decodecg {

namespace {

// Identifies a picture by its signature and passes it to the matching reader, which fills a new
// CCGSurface. One decoder is held in this global: creating replaces it, getting adds a reference
// for the caller, and releasing drops the global's own. A decoder still referenced elsewhere
// therefore outlives its removal from here.
CDecodeCG* g_decodeCG = nullptr;

// Does not check the size: the caller must know that length bytes are there.
bool StartsWith(const uint8_t* data, const char* text, size_t length) {
  return std::memcmp(data, text, length) == 0;
}

// "TRUEVISION-TARGA" or "TRUEVISION-XFILE." as the zero-terminated text that starts 18 bytes
// before the end (the TGA 2.0 footer).
bool HasTgaFooter(const uint8_t* data, int32_t size) {
  // The zero last byte stops strcmp inside the buffer. The longer text fills all 18 bytes with its
  // terminator; the shorter one ends a byte earlier.
  if (size < 18 || data[size - 1] != 0) return false;
  const char* text = reinterpret_cast<const char*>(data + size - 18);
  return std::strcmp(text, "TRUEVISION-TARGA") == 0 || std::strcmp(text, "TRUEVISION-XFILE.") == 0;
}

}  // namespace

LSurfaceFactory::LSurfaceFactory() : m_factory(surfacefactory::GetSurfaceFactory()) {}

LSurfaceFactory::~LSurfaceFactory() {
  if (m_factory) m_factory->Release();
}

int CDecodeCG::AddRef() { return ++m_refCount; }

int CDecodeCG::Release() {
  if (--m_refCount <= 0) {
    delete this;
    // The object is gone, so its count can no longer be read.
    return 0;
  }
  return m_refCount;
}

int32_t CDecodeCG::GetFormat(const uint8_t* data, int32_t size) {
  // Three bytes cover the longest of the signatures compared below without a size test of their
  // own.
  if (!data || size < 3) return kCGFormatUnknown;
  if (StartsWith(data, "PM", 2)) return kCGFormatPM;
  if (StartsWith(data, "BM", 2)) return kCGFormatBMP;
  if (StartsWith(data, "QNT", 3)) return kCGFormatQNT;
  if (StartsWith(data, "VKR", 3)) return kCGFormatVKR;
  // Bytes 4 and 5, the segment length, are skipped. The five compared from offset 6 include JFIF's
  // terminating zero, hence at least 11 bytes.
  if (size >= 11 && StartsWith(data, "\xFF\xD8\xFF\xE0", 4) && StartsWith(data + 6, "JFIF", 5))
    return kCGFormatJPEG;
  if (size >= 9 && StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) return kCGFormatPNG;
  // Tried last, so a leading signature wins over a footer.
  if (HasTgaFooter(data, size)) return kCGFormatTGA;
  return kCGFormatUnknown;
}

ICGSurface* CDecodeCG::Decode(const uint8_t* data, int32_t size) {
  if (!data || size <= 0) return nullptr;
  ISurfaceFactory* factory = m_surfaceFactory.Get();
  if (!factory) return nullptr;
  auto* picture = new (std::nothrow) CCGSurface();
  if (!picture) return nullptr;
  bool decoded = false;
  // Each reader is a temporary, so calls share no reader state. PM, VKR and JPEG are recognised
  // but have no reader here and end in null.
  switch (GetFormat(data, size)) {
    case kCGFormatBMP:
      decoded = CDecodeBMP().Decode(data, size, factory, picture);
      break;
    case kCGFormatQNT:
      decoded = CDecodeQNT().Decode(data, size, factory, picture);
      break;
    case kCGFormatPNG:
      decoded = CDecodePNG().Decode(data, size, factory, picture);
      break;
    case kCGFormatTGA:
      decoded = CDecodeTGA().Decode(data, size, factory, picture);
      break;
    default:
      break;
  }
  if (!decoded) {
    picture->Release();  // also releases a surface already stored
    return nullptr;
  }
  return picture;
}

bool CreateDecodeCG() {
  // The old decoder goes first; if the allocation then fails, the global is null and the step
  // still answers true.
  ReleaseDecodeCG();
  g_decodeCG = new (std::nothrow) CDecodeCG();
  return true;
}

void ReleaseDecodeCG() {
  if (g_decodeCG) g_decodeCG->Release();
  g_decodeCG = nullptr;
}

IDecodeCG2* GetDecodeCG() {
  // The added reference keeps the decoder alive for the caller even if the global is replaced
  // meanwhile.
  if (g_decodeCG) g_decodeCG->AddRef();
  return g_decodeCG;
}

}  // namespace decodecg
