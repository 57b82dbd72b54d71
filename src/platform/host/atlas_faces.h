// Host-internal: the faces a dialog glyph atlas is built from. Each is read into memory (so that
// no change of its file reaches a face open on it) and through FreeType as the atlas's builder
// reads it (the same library, flags and size) before the atlas is handed it: a face that does not
// open, has no Unicode character map, or fails on a glyph the atlas would ask of it is passed over
// for the next face of fontconfig's sorted list, and said once on the debug output. So no font
// file, however damaged, reaches the builder's assertions. What the check learns of a face is kept
// for the run, for the file as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/font_file_bytes.h"
#include "platform/host/font_lookup.h"

namespace platform {

/* The atlas's builder flags (ImGuiFreeTypeBuilderFlags): no hinting. The check loads each glyph as
 * the builder will, and an unhinted load costs about half a hinted one: grey glyphs at dialog
 * sizes read as well without it. */
constexpr unsigned kAtlasBuilderFlags = 1u << 0;

class AtlasFaces {
 public:
  // The face name (system code page) and the atlas's size in pixels.
  AtlasFaces(std::string sysFace, float pixels);
  ~AtlasFaces();
  AtlasFaces(const AtlasFaces&) = delete;
  AtlasFaces& operator=(const AtlasFaces&) = delete;

  // A face as the atlas takes it: the file's bytes, the face's index in it and the code points
  // (ascending) the atlas is to take from it.
  struct Source {
    const void* data = nullptr;
    size_t size = 0;
    int index = 0;
    std::vector<unsigned> codepoints;
  };
  // The faces for the code points: the main face first, then one for each face the main face's
  // missing characters come from. Empty when no face of the sorted list can be read: the
  // built-in font then stands in.
  std::vector<Source> Sources(const std::set<unsigned>& codepoints);
  // The atlas could not be built from the sources: the main face is passed over for the next.
  void PassOverMain();
  // The face the main font comes from; its file is empty while there is none.
  const FontFace& MainFace() const;
  // The glyphs of the face the check has loaded in this run, for the tests.
  static uint64_t CheckedGlyphLoads(const FontFace& face);

 private:
  struct Library;
  struct Loaded;
  struct Record;
  struct Opened;
  // A character the face has no glyph for, or an empty one where ink is due; drawn as the atlas
  // will draw it; or a glyph the atlas's builder would fail on.
  enum class Glyph { kAbsent, kDrawn, kFailed };

  static std::shared_ptr<Record>& RecordOf(const FontFace& face, unsigned pixels);
  std::shared_ptr<Loaded> Load(const FontFace& face, std::shared_ptr<const FontFileBytes> bytes,
                               const char** why);
  Opened* Open(const FontFace& face);
  Glyph Check(Opened& opened, unsigned codepoint);
  bool TakeAsMain(const FontFace& face, const std::set<unsigned>& codepoints);
  int FallbackFor(unsigned codepoint);

  std::shared_ptr<Library> m_library;
  std::string m_face;
  unsigned m_pixels = 12;
  bool m_mainLooked = false;
  int m_main = -1;  // index in m_opened, -1 for none
  std::vector<std::unique_ptr<Opened>> m_opened;
  std::map<unsigned, int> m_fallbackOf;  // code point: index in m_opened, -1 for none
};

}  // namespace platform
