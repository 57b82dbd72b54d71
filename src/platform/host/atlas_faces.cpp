// The dialog atlas's faces, each read through FreeType before the atlas is handed it.
#include "platform/host/atlas_faces.h"

#include <ft2build.h>

#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <utility>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/font_file_bytes.h"
#include "platform/format_string.h"
#include "platform/host/zero_advance_chars.h"

namespace platform {

namespace {

/* What the atlas's FreeType builder does with a face, with the flags the dialogs give it
 * (kAtlasBuilderFlags): outlines only, unhinted, rendered in grey levels. The builder asserts that
 * a loaded glyph is an outline or a bitmap, that its bitmap is grey, one-bit or colour, and that
 * every glyph finds a place in its texture (at most 4,096 pixels wide); a glyph past this many ems
 * is no glyph a dialog can show. */
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL;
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
// environment. One serves every face of the process; each face holds it.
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

// A face opened from its file's bytes in memory, at the atlas's size.
struct AtlasFaces::Loaded {
  std::shared_ptr<Library> library;
  std::shared_ptr<const FontFileBytes> bytes;
  FT_Face ft = nullptr;
  ~Loaded() {
    if (ft) FT_Done_Face(ft);
  }
};

/* What the check learned of a face at a size, kept for the run with the face itself: every atlas
 * of the process asks the same verdicts of the same face, so each glyph is loaded for the check
 * once a run, and the file is read once (a dialog that read it again would pay for a copy of its
 * megabytes at each opening). The record holds for the file as it was read (its identity): a file
 * changed since is read and checked again, and atlases open on the old face keep it. */
struct AtlasFaces::Record {
  FileIdentity identity;
  const char* unreadable = nullptr;  // why the face cannot be read, once known
  std::map<unsigned, Glyph> glyphs;
  std::shared_ptr<Loaded> loaded;
};

// A face as one atlas uses it.
struct AtlasFaces::Opened {
  FontFace face;
  std::shared_ptr<Record> record;
  std::shared_ptr<Loaded> loaded;  // null when the face cannot be read
  bool passedAsMain = false;
};

namespace {

// The check's glyph loads by face, for the run.
std::map<FontFace, uint64_t>& GlyphLoads() {
  static std::map<FontFace, uint64_t> s_loads;
  return s_loads;
}

}  // namespace

std::shared_ptr<AtlasFaces::Record>& AtlasFaces::RecordOf(const FontFace& face, unsigned pixels) {
  static std::map<std::tuple<std::string, int, unsigned>, std::shared_ptr<Record>> s_records;
  return s_records[{face.file, face.index, pixels}];
}

AtlasFaces::AtlasFaces(std::string sysFace, float pixels) : m_face(std::move(sysFace)) {
  static const std::shared_ptr<Library> s_library = std::make_shared<Library>();
  m_library = s_library;
  // The builder sizes a face by the integer part of its pixel size.
  m_pixels = pixels >= 1.0f ? unsigned(pixels) : 1u;
}

AtlasFaces::~AtlasFaces() = default;

uint64_t AtlasFaces::CheckedGlyphLoads(const FontFace& face) {
  const auto known = GlyphLoads().find(face);
  return known == GlyphLoads().end() ? 0 : known->second;
}

std::shared_ptr<AtlasFaces::Loaded> AtlasFaces::Load(const FontFace& face,
                                                     std::shared_ptr<const FontFileBytes> bytes,
                                                     const char** why) {
  auto loaded = std::make_shared<Loaded>();
  loaded->library = m_library;
  loaded->bytes = std::move(bytes);
  if (!m_library->library ||
      FT_New_Memory_Face(m_library->library, loaded->bytes->Data(), FT_Long(loaded->bytes->Size()),
                         FT_Long(face.index), &loaded->ft) != 0) {
    loaded->ft = nullptr;
    *why = "it cannot be opened";
    return nullptr;
  }
  if (FT_Select_Charmap(loaded->ft, FT_ENCODING_UNICODE) != 0) {
    *why = "it has no Unicode character map";
    return nullptr;
  }
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(m_pixels) * 64, 0, 0};
  FT_Request_Size(loaded->ft, &request);  // the builder goes on whatever it answers
  return loaded;
}

AtlasFaces::Opened* AtlasFaces::Open(const FontFace& face) {
  for (const std::unique_ptr<Opened>& known : m_opened)
    if (known->face == face) return known->loaded ? known.get() : nullptr;
  Opened& opened = *m_opened.emplace_back(std::make_unique<Opened>());
  opened.face = face;
  std::shared_ptr<Record>& record = RecordOf(face, m_pixels);
  // A face known not to open is not read again while its file stays as it was.
  FileIdentity now;
  if (record && record->unreadable && FontFileIdentity(face.file, &now) && now == record->identity)
    return nullptr;
  std::shared_ptr<const FontFileBytes> bytes = face.index >= 0 ? ReadFontFile(face.file) : nullptr;
  if (!bytes) {
    SayOnce(face, "the file cannot be read");
    return nullptr;
  }
  if (!record || !(record->identity == bytes->Identity())) {
    record = std::make_shared<Record>();
    record->identity = bytes->Identity();
  }
  opened.record = record;
  opened.loaded = record->loaded;
  if (!opened.loaded) {
    opened.loaded = Load(face, std::move(bytes), &record->unreadable);
    if (!opened.loaded) {
      SayOnce(face, record->unreadable);
      return nullptr;
    }
    record->loaded = opened.loaded;
  }
  return &opened;
}

AtlasFaces::Glyph AtlasFaces::Check(Opened& opened, unsigned codepoint) {
  auto [known, added] = opened.record->glyphs.try_emplace(codepoint, Glyph::kAbsent);
  if (!added) return known->second;
  FT_Face ft = opened.loaded->ft;
  const FT_UInt index = FT_Get_Char_Index(ft, codepoint);
  if (index == 0) return Glyph::kAbsent;
  const unsigned most = kMostEms * m_pixels;
  ++GlyphLoads()[opened.face];
  bool drawn = FT_Load_Glyph(ft, index, kLoadFlags) == 0;
  FT_GlyphSlot slot = ft->glyph;
  // An outline with no point at all draws nothing where the character needs ink: the face has
  // no drawing of it (FreeType reads a glyph whose place lies past the glyph table as empty), and
  // the character comes from the next face.
  const bool outline = drawn && slot->format == FT_GLYPH_FORMAT_OUTLINE;
  if (outline && slot->outline.n_points == 0 && !MayBeBlank(codepoint)) return Glyph::kAbsent;
  // Ink with no advance (FreeType gives one of 0 to a glyph past the face's horizontal metrics)
  // would draw every such character over the next: it too comes from the next face. Marks and
  // format characters rightly have none; an advance past the outline's bound is no advance.
  const bool ink = outline ? slot->outline.n_points > 0 : drawn && slot->bitmap.width > 0;
  const FT_Pos advance = slot->metrics.horiAdvance;
  if (ink && (advance > FT_Pos(most) * 64 || (advance <= 0 && !HasZeroAdvance(codepoint)))) {
    SayOnce(opened.face, FormatString("its glyph for U+%04X has no usable advance", codepoint));
    return Glyph::kAbsent;
  }
  if (outline) {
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
  sources.push_back({main.loaded->bytes->Data(), main.loaded->bytes->Size(), main.face.index, {}});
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
    sources.push_back({opened.loaded->bytes->Data(), opened.loaded->bytes->Size(),
                       opened.face.index, std::move(taken)});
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
