// The dialog atlas's faces, each read through FreeType before the atlas is handed it.
#include "platform/host/atlas_faces.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"

namespace platform {

namespace {

/* What the atlas's FreeType builder does with a face, with the flags the dialogs give it (none):
 * outlines only, normal hinting, rendered in grey levels. The builder asserts that a loaded glyph
 * is an outline or a bitmap, that its bitmap is grey, one-bit or colour, and that every glyph
 * finds a place in its texture (at most 4,096 pixels wide); a glyph past this many ems is no
 * glyph a dialog can show. */
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
constexpr unsigned kMostEms = 16;

// Characters a face may rightly give an empty outline: spaces, joiners, marks of direction and
// other format characters.
bool MayBeBlank(unsigned c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F ||
         (c >= 0x115F && c <= 0x1160) || (c >= 0x180B && c <= 0x180E) ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB);
}

// The font file mapped read-only; null when it cannot be (an empty file included). The atlas
// reads only the tables and glyphs it builds from the mapping, where reading the file in (or
// letting the atlas keep a copy of its own) would copy a CJK face's megabytes at each build.
void* MapFontFile(const std::string& file, size_t* size) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  void* data = nullptr;
  if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
    data = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) data = nullptr;
    *size = size_t(info.st_size);
  }
  close(fd);
  return data;
}

// A face passed over, or failing on a glyph, is said once a process.
void SayOnce(const FontFace& face, const std::string& why) {
  static std::set<FontFace> s_said;
  if (!s_said.insert(face).second) return;
  DebugPrintLine("dialog font: %s (face %d) passed over: %s", FromUtf8(face.file).c_str(),
                 int(face.index), why.c_str());
}

// FreeType's allocations through the C heap, as the builder's own library makes them.
void* FreeTypeAllocate(FT_Memory, long size) { return std::malloc(size_t(size)); }
void FreeTypeFree(FT_Memory, void* block) { std::free(block); }
void* FreeTypeReallocate(FT_Memory, long, long size, void* block) {
  return std::realloc(block, size_t(size));
}

}  // namespace

// The builder makes its library the same way: the default modules, no properties from the
// environment.
struct AtlasFaces::Library {
  FT_MemoryRec_ memory{nullptr, FreeTypeAllocate, FreeTypeFree, FreeTypeReallocate};
  FT_Library library = nullptr;
  Library() {
    if (FT_New_Library(&memory, &library) != 0) library = nullptr;
    if (library) FT_Add_Default_Modules(library);
  }
  ~Library() {
    if (library) FT_Done_Library(library);
  }
};

// A face's file mapped, with the face opened (null when it cannot be read) and what is known of
// its glyphs at the atlas's size.
struct AtlasFaces::Opened {
  FontFace face;
  void* data = nullptr;
  size_t size = 0;
  FT_Face ft = nullptr;
  bool passedAsMain = false;
  std::map<unsigned, Glyph> glyphs;
  ~Opened() {
    if (ft) FT_Done_Face(ft);
    if (data) munmap(data, size);
  }
};

AtlasFaces::AtlasFaces(std::string sysFace, float pixels)
    : m_library(std::make_unique<Library>()), m_face(std::move(sysFace)) {
  // The builder sizes a face by the integer part of its pixel size.
  m_pixels = pixels >= 1.0f ? unsigned(pixels) : 1u;
}

AtlasFaces::~AtlasFaces() = default;

AtlasFaces::Opened* AtlasFaces::Open(const FontFace& face) {
  for (const std::unique_ptr<Opened>& known : m_opened)
    if (known->face == face) return known->ft ? known.get() : nullptr;
  Opened& opened = *m_opened.emplace_back(std::make_unique<Opened>());
  opened.face = face;
  opened.data = MapFontFile(face.file, &opened.size);
  const char* why = nullptr;
  if (!opened.data) {
    why = "the file cannot be read";
  } else if (!m_library->library || face.index < 0 ||
             FT_New_Memory_Face(m_library->library, static_cast<const FT_Byte*>(opened.data),
                                FT_Long(opened.size), FT_Long(face.index), &opened.ft) != 0) {
    opened.ft = nullptr;
    why = "it cannot be opened";
  } else if (FT_Select_Charmap(opened.ft, FT_ENCODING_UNICODE) != 0) {
    why = "it has no Unicode character map";
  }
  if (why) {
    if (opened.ft) FT_Done_Face(opened.ft);
    opened.ft = nullptr;
    SayOnce(face, why);
    return nullptr;
  }
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(m_pixels) * 64, 0, 0};
  FT_Request_Size(opened.ft, &request);  // the builder goes on whatever it answers
  return &opened;
}

AtlasFaces::Glyph AtlasFaces::Check(Opened& opened, unsigned codepoint) {
  auto [known, added] = opened.glyphs.try_emplace(codepoint, Glyph::kAbsent);
  if (!added) return known->second;
  const FT_UInt index = FT_Get_Char_Index(opened.ft, codepoint);
  if (index == 0) return Glyph::kAbsent;
  const unsigned most = kMostEms * m_pixels;
  bool drawn = FT_Load_Glyph(opened.ft, index, kLoadFlags) == 0;
  FT_GlyphSlot slot = opened.ft->glyph;
  // An outline with no point at all draws nothing where the character needs ink: the face has
  // no drawing of it (FreeType reads a glyph whose place lies past the glyph table as empty), and
  // the character comes from the next face. A thin stroke hinted away still has its points.
  if (drawn && slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0 &&
      !MayBeBlank(codepoint))
    return Glyph::kAbsent;
  if (drawn && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The grey renderer fails on an outline only when its bitmap would be too large (or memory
    // runs out): the outline's box, on whole pixels as the renderer rounds it, is bound instead
    // of rendering each glyph twice.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const auto floor = [](FT_Pos v) { return v & ~FT_Pos(63); };  // 26.6 to whole pixels
    const auto ceil = [](FT_Pos v) { return (v + 63) & ~FT_Pos(63); };
    const FT_Pos width = (ceil(box.xMax) - floor(box.xMin)) >> 6;
    const FT_Pos height = (ceil(box.yMax) - floor(box.yMin)) >> 6;
    drawn = width >= 0 && height >= 0 && FT_Pos(most) >= width && FT_Pos(most) >= height;
  } else if (drawn) {
    const FT_Bitmap& bitmap = slot->bitmap;
    drawn = slot->format == FT_GLYPH_FORMAT_BITMAP &&
            (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO ||
             bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) &&
            bitmap.width <= most && bitmap.rows <= most;
  }
  known->second = drawn ? Glyph::kDrawn : Glyph::kFailed;
  if (!drawn) SayOnce(opened.face, FormatString("its glyph for U+%04X cannot be drawn", codepoint));
  return known->second;
}

bool AtlasFaces::TakeAsMain(const FontFace& face, const std::set<unsigned>& codepoints) {
  Opened* opened = Open(face);
  if (!opened || opened->passedAsMain) return false;
  bool draws = false;
  for (unsigned c : codepoints) {
    const Glyph glyph = Check(*opened, c);
    if (glyph == Glyph::kFailed) {
      opened->passedAsMain = true;
      return false;
    }
    draws |= glyph == Glyph::kDrawn && !MayBeBlank(c);
  }
  // A face that draws none of the characters but blanks (what fontconfig's listing of it says is
  // no longer so) would only lend the font its size.
  if (!draws) {
    opened->passedAsMain = true;
    SayOnce(face, "it has none of the characters asked of it");
  }
  return draws;
}

int AtlasFaces::FallbackFor(unsigned codepoint) {
  auto [known, added] = m_fallbackOf.try_emplace(codepoint, -1);
  if (!added) return known->second;
  const Opened* main = m_opened[size_t(m_main)].get();
  FontFace face;
  const FaceFilter draws = [&](const FontFace& candidate) {
    if (candidate == main->face) return false;
    Opened* opened = Open(candidate);
    if (!opened) return false;
    const Glyph glyph = Check(*opened, codepoint);
    // fontconfig's listing of the face (a cache older than the file) may name a character the
    // face does not have, or draws as nothing.
    if (glyph == Glyph::kAbsent)
      SayOnce(candidate, FormatString("it has no glyph for U+%04X", codepoint));
    return glyph == Glyph::kDrawn;
  };
  if (FindFontFileWithChar(m_face, 400, codepoint, &face, draws))
    for (size_t i = 0; i < m_opened.size(); ++i)
      if (m_opened[i]->face == face) known->second = int(i);
  return known->second;
}

std::vector<AtlasFaces::Source> AtlasFaces::Sources(const std::set<unsigned>& codepoints) {
  if (!m_mainLooked) {
    m_mainLooked = true;
    FontFace face;
    std::string family;
    const FaceFilter readable = [&](const FontFace& f) { return TakeAsMain(f, codepoints); };
    if (FindFontFile(m_face, 400, &face, &family, readable))
      for (size_t i = 0; i < m_opened.size(); ++i)
        if (m_opened[i]->face == face) m_main = int(i);
  }
  std::vector<Source> sources;
  if (m_main < 0) return sources;
  Opened& main = *m_opened[size_t(m_main)];
  sources.push_back({main.data, main.size, main.face.index, {}});
  // The characters the main face does not draw come from the faces fontconfig lists after it
  // that do, merged into the font.
  std::map<int, std::vector<unsigned>> fallbacks;
  for (unsigned c : codepoints) {
    if (Check(main, c) == Glyph::kDrawn) {
      sources.front().codepoints.push_back(c);
    } else if (const int from = FallbackFor(c); from >= 0) {
      fallbacks[from].push_back(c);
    }
  }
  for (auto& [index, taken] : fallbacks) {
    const Opened& opened = *m_opened[size_t(index)];
    sources.push_back({opened.data, opened.size, opened.face.index, std::move(taken)});
  }
  return sources;
}

void AtlasFaces::PassOverMain() {
  if (m_main < 0) return;
  Opened& main = *m_opened[size_t(m_main)];
  main.passedAsMain = true;
  SayOnce(main.face, "the atlas cannot be built from it");
  m_main = -1;
  m_mainLooked = false;
  m_fallbackOf.clear();
}

const FontFace& AtlasFaces::MainFace() const {
  static const FontFace s_none;
  return m_main < 0 ? s_none : m_opened[size_t(m_main)]->face;
}

}  // namespace platform
