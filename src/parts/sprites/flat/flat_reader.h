// The FLAT file (".flat"): one 2-D key-frame animation. Read only, never written by the runtime.
// Little-endian; int32 signed, u32 unsigned, float32 IEEE single. Every field is bounded by its
// chunk, entry or (inflated) timeline; one that would pass its bound fails the whole read.
//
// Padded string: u32 n, then n bytes rounded up to a multiple of 4; the text ends at the first NUL
// among them.
//
// File: chunks to the end of the image, each {char[4] tag, u32 length L, L bytes body}; the body
// must lie inside the image. Chunks are read with the version known when they are met (0 before
// the header):
//   "FLAT", L 32  header, first form                  next chunk after the 32 bytes
//   "FLAT", L 64  header, second form                 next chunk after the 64 bytes
//   "MTLC"        root timeline (packed from v4)      next chunk at body + L
//   "LIBL"        library entries                     next chunk where the last entry ends
//   "ELNA"        ignored; turns scrambling on        next chunk at body + L
//   other         ignored                             next chunk at body + L
//
// Header, first form: int32 fps, view width, view height (px); float32 camera distance (m), view
// width (m); int32 width and height as parts (px); int32 version. Second form: int32 version, then
// the same seven fields, int32 z count, 28 reserved bytes; a version above 11 turns scrambling on.
//
// Timeline (stored): from v4 {u32 unpacked size U, zlib stream over the rest}, inflated into U
// zero-filled bytes; below v4 the timeline itself. Timeline: int32 layer count (<= 0: none), then
// the layers. A file's timelines together unpack, hold and make no more than CFlatReadBudget
// allows.
//
// Layer: padded layer name, padded library name, int32 type (3 graphic, 4 sound, 5 script, other:
// no keys), int32 start frame, int32 frame count, then by type:
//   graphic  one key per frame: x, y (int32 below v5, float32 from it); float32 scale x, y,
//            rotation X, Y, Z (degrees); int32 add r, g, b; multiply r, g, b; alpha; source
//            rectangle x, y, w, h; draw filter; [v >= 9] texture filtering; pivot x, y;
//            [v >= 8] origin mode; vertical flip; horizontal flip
//   sound    int32 count (<= 0: none), then int32 frames; a repeated frame fails
//   script   int32 count (<= 0: none), then per key int32 frame (a repeated frame fails) and
//            int32 tags up to tag 0: 1 {int32 jump frame}, 2 stop, 3 {padded label}, other
//            tags carry nothing
//
// "LIBL": int32 entry count (<= 0: none), then entries {u32 n, n name bytes (NULs kept) padded to
// 4, int32 type, int32 size S (>= 1), S data bytes padded to 4}. Scrambled files scramble the
// names and the data of types 6 and 7. Types: 2 picture ([v >= 1] int32 mipmap flag, then the
// picture file), 4 sound file, 5 timeline (stored as above), 6 stop motion {padded first picture,
// int32 frames per picture (>= 1), int32 play mode}, 7 emitter (flat_emitter_data.h), other
// ignored. A name already taken by any library entry fails the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fileimage {
class CFileImageAnalyser;
}

namespace partsengine {

// Reads a padded string; the length is checked against the remaining bytes before anything else.
bool ReadFlatPaddedString(fileimage::CFileImageAnalyser& in, std::string& out);

// Restores one scrambled run in place. The default leaves the bytes as they are; a build that
// reads scrambled files sets its own.
using FlatUnscrambleHook = void (*)(uint8_t* bytes, size_t size);
void SetFlatUnscramble(FlatUnscrambleHook hook);
void FlatUnscramble(uint8_t* bytes, size_t size);

/* What one file may unpack and hold over all its timelines (the root one and every library one):
 * each count and unpacked size is taken from what is left before anything is reserved, and one
 * that passes it fails the read. A small packed file can stand for a large body, so the file's
 * own size bounds nothing here. The figures are those of the largest real animation with room
 * to spare. */
class CFlatReadBudget {
 public:
  // Layers and keys of every kind together. A real animation keys a few dozen layers over a few
  // hundred frames (tens of thousands of keys); 1,048,576 holds 60 layers keyed on every frame
  // for nearly five minutes at 60 frames a second.
  static constexpr int64_t kMaxRecords = int64_t(1) << 20;
  // The stated sizes of every packed timeline together: as many keys as above take about 100 MiB
  // (a graphic key is at most 100 bytes).
  static constexpr int64_t kMaxUnpacked = int64_t(128) << 20;
  /* Layers of every kind over every timeline (counted as stored: a library timeline once, however
   * often it is named). The records above bound bytes, not what a file makes: each graphic layer
   * is a sprite of its own in every player, drawn and sorted each frame, and a packed file of a
   * few hundred kilobytes can hold half a million one-key layers (over a gigabyte and half a
   * second a frame). A real animation has a few dozen layers in each of at most a few hundred
   * timelines; 16,384 is as many as the particles a tree may draw in one step, so a tree shows
   * at most that many layer sprites, the nested views' bound of layers, and that many particles. */
  static constexpr int64_t kMaxLayers = int64_t(1) << 14;

  // The bounds above; kNone while the budget has refused nothing.
  enum class Bound { kNone, kRecords, kUnpacked, kLayers };

  // False, taking nothing, when the amount (negative counts as none) passes what is left; the
  // first refusal is kept so that a failed read can say which bound it met.
  bool TakeRecords(int64_t count) { return Take(m_records, count, Bound::kRecords); }
  bool TakeUnpacked(int64_t bytes) { return Take(m_unpacked, bytes, Bound::kUnpacked); }
  bool TakeLayers(int64_t count) { return Take(m_layers, count, Bound::kLayers); }
  Bound GetRefused() const { return m_refused; }

 private:
  bool Take(int64_t& left, int64_t amount, Bound bound) {
    if (amount > left) {
      if (m_refused == Bound::kNone) m_refused = bound;
      return false;
    }
    if (amount > 0) left -= amount;
    return true;
  }

  int64_t m_records = kMaxRecords;
  int64_t m_unpacked = kMaxUnpacked;
  int64_t m_layers = kMaxLayers;
  Bound m_refused = Bound::kNone;
};

// {u32 unpacked size U, zlib stream}: the stream inflated into U zero-filled bytes, within which
// it must end. U above 1032 times the stream size or above what the budget has left is refused
// before anything is reserved; so are fewer than 4 bytes.
bool UnpackFlatBytes(const uint8_t* stored, int64_t size, std::vector<uint8_t>& out,
                     CFlatReadBudget& budget);

}  // namespace partsengine
