// The entry of every fuzz target, shared by the libFuzzer programs and the replay tests of kept
// crash inputs, and the input forms they take so that the seed maker writes the same forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace omrfuzz {

// Each entry reads only from the given bytes (files it needs are written into a private scratch
// folder and removed at exit), never shows a message box, and answers 0.
int RunZpk(const uint8_t* data, size_t size);
int RunExBinary(const uint8_t* data, size_t size);
int RunExText(const uint8_t* data, size_t size);
int RunProgram(const uint8_t* data, size_t size);
int RunStartIni(const uint8_t* data, size_t size);
int RunStores(const uint8_t* data, size_t size);
int RunResume(const uint8_t* data, size_t size);
int RunGroupFile(const uint8_t* data, size_t size);
// Pictures: the input is a file whose signature the harness forces (TGA: the footer is
// appended); a picture that decodes must come back unchanged through the QNT encoder.
int RunQnt(const uint8_t* data, size_t size);
int RunBmp(const uint8_t* data, size_t size);
int RunPng(const uint8_t* data, size_t size);
int RunTga(const uint8_t* data, size_t size);
// SLK shader archive: opened from memory; every key its table names is read.
int RunSlk(const uint8_t* data, size_t size);
// Sound: the input is a file, read whole in odd-sized reads and sought about.
int RunWav(const uint8_t* data, size_t size);
int RunOgg(const uint8_t* data, size_t size);
// Parts records (PartsInput); a record that reads must write back to bytes that read again to
// the same bytes.
int RunParts(const uint8_t* data, size_t size);
// Movies. IVEX: the input is a movie file, opened, then every picture chunk is decoded in file
// order, then again after jumps to seek-map entries. Raw pictures: MoviePictureInput.
int RunIvex(const uint8_t* data, size_t size);
int RunMoviePicture(const uint8_t* data, size_t size);
// DCF difference pictures (DcfFileOf) over a stand-in base of the picture's size.
int RunDcf(const uint8_t* data, size_t size);
// Font packs: the input is a file, opened, then every glyph of every size of every font read.
int RunFontPack(const uint8_t* data, size_t size);
// One part's state, an activity image or a ".pact" file (PartsTreeInput, PactFileInput), then the
// walks over the tree its numbers make; a part that reads must write back to bytes that read
// again to the same bytes.
int RunPartsTree(const uint8_t* data, size_t size);
// A saved parts state (PartsStateInput) loaded into an engine and run for a frame; a state that
// loads must save to bytes that load and save again to the same bytes. CG sprites draw through
// PartsSprites.
int RunPartsState(const uint8_t* data, size_t size);
// Calls of every PartsEngine function (0-562) through the library's table on a fresh engine over
// PartsSprites of a development game (the input form is described in library_calls.cpp and
// harness_parts_calls.cpp; CallsInput builds it).
int RunPartsCalls(const uint8_t* data, size_t size);
// Calls of MurlEngine functions 0-335 through the library's table on a fresh library object over
// fakes, in the same form; every present entry must answer true.
int RunMurlCalls(const uint8_t* data, size_t size);
class CallsInput;
using PartsCallsInput = CallsInput;
using MurlCallsInput = CallsInput;
// A construction sprite's record (ConstructionImageWriter), loaded and dumped; a list within a
// size budget is built twice through one executor, the second time from its cache.
int RunPartsConstruction(const uint8_t* data, size_t size);
// Text markup (PartsMarkupInput): a text sprite's text laid out, placed, revealed and measured;
// its record must load back to the same text and runs.
int RunPartsMarkup(const uint8_t* data, size_t size);
// One text box or multi-line text box: model text, clipboard text, typed text and a run of keys,
// frames, focus changes, clicks and script changes (the form is described in
// harness_text_edit.cpp); after every frame the model keeps within its maximum and holds the
// edit text.
int RunTextEdit(const uint8_t* data, size_t size);
// The text ends at the first NUL. Options: bit 0 tags, bit 1 line-break display, bits 2-3 the
// reveal time (x 30 ms), bits 4-7 the text position. Placing: the origin mode (placing % 10) and,
// with bit 7, a surface area at (bits 0-3, bits 4-6) of 40 x 24.
std::vector<uint8_t> PartsMarkupInput(uint8_t options, uint8_t placing, const std::string& text);
// A sprite engine stand-in with the CGs "cg" (6 x 4), "v3" and "v4" (2 x 2), the main-system
// services of the low-level sprites, a game clock that stands still, a fake 3-D layer contract
// and a 1024 x 768 view, bound while the object lives.
// The game path of a generated movie (16 x 16, white then black, no sound) written once into the
// temporary folder; the movie states of the parts_state seeds name it.
std::string PartsStateMovie();
class PartsSprites {
 public:
  struct Options {
    // Also the archives, start-up ini, debug mode, CG decoder and recording sound sets of a
    // development game, whose loose files the FLAT and activity engines read.
    bool development = false;
    // Above 0: surfaces are refused (made null, as a failed allocation) once the pixels of all
    // surfaces made would pass it.
    int64_t pixelBudget = 0;
  };
  PartsSprites();
  explicit PartsSprites(const Options& options);
  ~PartsSprites();
  PartsSprites(const PartsSprites&) = delete;
  PartsSprites& operator=(const PartsSprites&) = delete;

 private:
  struct Parts;
  Parts* m_parts;
};
// Programs that run (VmRunStructuredInput, VmRunRawInput).
int RunVmRun(const uint8_t* data, size_t size);
// A light parameter block; one that reads must write back as the same bytes.
int RunLitp(const uint8_t* data, size_t size);
// The ADV stores: the input is the log's script int array (four bytes an element), or a scene
// image (AdvScenesInput); whatever loads must save to ints that load back to the same save.
int RunAdvLog(const uint8_t* data, size_t size);
int RunAdvScenes(const uint8_t* data, size_t size);
// An ADV source: tokenized, parsed, and every function listed and expanded for no outcomes, all
// true and all false; every line's text and every argument's conversions are read.
int RunAdvSource(const uint8_t* data, size_t size);
// A FLAT animation file (FlatInput): read, then asked what the players ask of it.
int RunFlat(const uint8_t* data, size_t size);
// First byte bit 0 clear: the rest is the file; set: the harness packs the body of each "MTLC"
// chunk. Bit 1 (layer repeats above 0): the u32 count comes first, and the layers of each "MTLC"
// body are repeated that many times (at most 2^17, in 16 MiB), before any packing.
std::vector<uint8_t> FlatInput(bool packedByHarness, const std::vector<uint8_t>& file,
                               uint32_t layerRepeats = 0);
// The file a FlatInput stands for.
std::vector<uint8_t> FlatFileOf(const std::vector<uint8_t>& input);
// A FlatInput played for 120 frames (seeks, a restart, replacements, hit tests) on the
// sprite-engine stand-in.
int RunFlatPlay(const uint8_t* data, size_t size);
// A VQR archive file, opened, then every key of its index looked up and read.
int RunVqr(const uint8_t* data, size_t size);
// A property text: split into tokens to the end, then parsed into defines.
int RunPrp(const uint8_t* data, size_t size);
// A model file image; one that loads must hold only indices within its tables, and the skeleton
// made from it must order every bone after its parent. A model part that begins with the
// skeleton tag is a skeleton description (below), expanded first.
int RunPol(const uint8_t* data, size_t size);
/* A model of bones only, described in a few bytes so that a short input reaches a large
   skeleton: "SKEL", the bone count (16 bits), a mode byte, then 16-bit offsets used in turn.
   Bone i's parent is bone i - offset; -32768 makes a root. A parent outside the bones names no
   bone (a root), or with bit 0 of the mode set wraps around the count. Without offsets each bone
   is the child of the one before. Numbers are little-endian. */
inline constexpr char kSkeletonTag[] = "SKEL";
std::vector<uint8_t> SkeletonDescription(uint16_t count, uint8_t mode,
                                         const std::vector<int16_t>& offsets);
// The model image a description stands for; empty when the bytes are no description.
std::vector<uint8_t> SkeletonModelOf(const uint8_t* data, size_t size);
// A bone file image read over skeletons of 0, 3 and 40 bones; one that reads must save and read
// back to the same image.
int RunBone(const uint8_t* data, size_t size);
// A motion file, up to the first "\n#MPR\n", and the rest its MPR text: loaded as motion data,
// whose tracks, poses, blends, bone names and key order must hold together.
int RunMot(const uint8_t* data, size_t size);
// A motion-state image: a whole one saves back to its 24 bytes, a cut one keeps the fields
// before the cut; a whole one is then advanced by the steps after it (elapsed ms and frames per
// second, eight bytes each), keeping its frame within its bounds.
int RunMotionState(const uint8_t* data, size_t size);
// A particle-effect text, loaded without texture files; every emitter read must keep its list
// sizes and answer its queries, and an effect that loads must save to a text that loads and
// saves again to the same bytes.
int RunEffect3de(const uint8_t* data, size_t size);
// A background-picture list image; one that loads must save and load back to the same entries.
int RunBackCg(const uint8_t* data, size_t size);
// A 3-D plug-in's scene state image loaded into a new plug-in over fakes; it must save and release.
int RunSceneState(const uint8_t* data, size_t size);
// A debug-information file, parsed, then every lookup run over what was read (DebugAFileOf).
int RunDebugA(const uint8_t* data, size_t size);
// A breakpoint condition text: parsed, evaluated against a fixed stand-in heap and deleted, then
// decided as a breakpoint's condition.
int RunCondition(const uint8_t* data, size_t size);
// A variable-group file (".DebugV"): read from memory, then by a variable document over a
// stand-in VM, whose shown list must keep its rules under every group flag and a filter.
int RunDebugV(const uint8_t* data, size_t size);
// A settings store's text: every key rewritten into a new store reads back the same, and one
// value set in place changes nothing else.
int RunRegistryStore(const uint8_t* data, size_t size);
// A source-file record handed to the IDE: the name before its zero byte.
int RunIdeOpenSource(const uint8_t* data, size_t size);
// The log window's position file: read from the bytes and from a file, written back, clamped.
int RunLogViewerPosition(const uint8_t* data, size_t size);

// The targets by name (the fuzz_<name> programs and the fuzz_cases/<name> folders).
struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};
std::vector<Target> Targets();

/* ===== input forms =====
   Readers whose structures sit behind a zlib stream get a second form in which the harness packs
   the structure itself: a mutated stream almost never inflates (its checksum breaks), so
   without it the fuzzer never reaches what follows. The first byte picks the form. */

// ZPK: first byte even, the rest is a whole archive file. Odd: the entry count is the first byte
// / 2, then a 16-bit little-endian table length, the inflated file table, and the entry data;
// the harness writes the header and packs the table in front of the data.
std::vector<uint8_t> ZpkTableInput(uint8_t entryCount, const std::vector<uint8_t>& table,
                                   const std::vector<uint8_t>& entryData);
std::vector<uint8_t> ZpkWholeInput(const std::vector<uint8_t>& archive);
// The archive file the ZPK harness writes for an input; empty for an input too short to hold one.
std::vector<uint8_t> ZpkArchiveOf(const uint8_t* data, size_t size);

// Binary EX: first byte even, the rest is a whole image. Odd: the entry count is the first byte
// / 2 and the rest an entry area that the harness packs and scrambles behind a valid header.
std::vector<uint8_t> ExBinaryEntriesInput(uint8_t entryCount, const std::vector<uint8_t>& area);
std::vector<uint8_t> ExBinaryWholeInput(const std::vector<uint8_t>& image);

// Program files: first byte even, the rest is a whole file. Odd: the rest is a chunk body that
// the harness packs behind a valid container header.
std::vector<uint8_t> ProgramBodyInput(const std::vector<uint8_t>& body);
std::vector<uint8_t> ProgramWholeInput(const std::vector<uint8_t>& file);

// Debug-information files: first byte even, the rest is a whole file. Odd: the rest is a body,
// packed by the harness behind a valid header of version 4 (bit 1 set) or 3, whose unpacked size
// is 16 bytes larger than the body when bit 2 is set (the tail then reads as zeros).
std::vector<uint8_t> DebugABodyInput(int32_t version, bool zeroTail,
                                     const std::vector<uint8_t>& body);
std::vector<uint8_t> DebugAWholeInput(const std::vector<uint8_t>& file);
// The file the harness parses for an input; empty for an empty input.
std::vector<uint8_t> DebugAFileOf(const uint8_t* data, size_t size);

// Text inputs (EX text, the start-up ini) may hold several files separated by a NUL byte; up to
// kMaxTextFiles are split off, the rest stays in the last one. EX text: without a NUL the text
// is read from memory; with one, file i is "<i>.txt" and "0.txt" is loaded. Ini: file 0 is
// "OmrelStart.ini" and file i (from 1) is "f<i>.inc" for odd i and "f<i>.inn" for even i.
inline constexpr size_t kMaxTextFiles = 8;
std::vector<uint8_t> TextFilesInput(const std::vector<std::string_view>& files);
// The name an ini file part is written under (0: "OmrelStart.ini").
std::string IniPartName(size_t index);

// Stores: first byte picks the store and its form (StoreKind), the second is a parameter of the
// store (a key or a message number), the rest is the file. For the packed stores (common system
// data, pass register) the Body forms hold the inflated body, packed by the harness.
enum class StoreKind : uint8_t {
  kCommonSystemData = 0,
  kPassRegister = 1,
  kMsgSkip = 2,
  kValueFile = 3,
  kCommonSystemDataBody = 4,
  kPassRegisterBody = 5,
};
inline constexpr uint8_t kStoreKinds = 6;
std::vector<uint8_t> StoreInput(StoreKind kind, uint8_t parameter,
                                const std::vector<uint8_t>& file);
// The file the store harness writes for an input: the rest, or the body forms' rest packed under
// the store's tag; empty for an input too short to hold one.
std::vector<uint8_t> StoreFileOf(const uint8_t* data, size_t size);

// Resume snapshots and global-group files: a 32-bit little-endian length, a whole program file
// of that length, then the unpacked image, which is read against that program (key "k").
std::vector<uint8_t> VMStateInput(const std::vector<uint8_t>& program,
                                  const std::vector<uint8_t>& image);
// Parts: the low three bits of the first byte pick the reader (PartsReader; 7 is the GUI message
// list too), the rest of it is the image version given to the readers that take one; the rest of
// the input is the record: for the plain part's EX reader, a define-data image (text or binary)
// whose tree "P" is read.
enum class PartsReader : uint8_t {
  kModel = 0,
  kIntFrames = 1,
  kFloatFrames = 2,
  kTextFrames = 3,
  kMessages = 4,
  kPlainPart = 5,
  kPlainPartEX = 6,
};
std::vector<uint8_t> PartsInput(PartsReader reader, uint8_t version,
                                const std::vector<uint8_t>& record);
// A raw picture chunk: the first byte's bit 0 decodes the chunk as a predicted picture (against
// a reference made by a flat intra picture; else as an intra picture), bits 1-7 seed the two
// quantiser matrices; the second byte's low and high nibbles are the width and height in
// macroblocks less one; the rest is the chunk's data, time stamp included.
std::vector<uint8_t> MoviePictureInput(bool predicted, uint8_t matrixSeed, int widthBlocks,
                                       int heightBlocks, const std::vector<uint8_t>& chunk);

// DCF: first byte even, the rest is a whole file. Odd: a name length byte, the base name (plain),
// a 16-bit little-endian length, the inflated flag data (flag count and flags) and the picture
// file; the harness scrambles the name, packs the flags and writes the three chunks.
std::vector<uint8_t> DcfPartsInput(const std::string& baseName, const std::vector<uint8_t>& flags,
                                   const std::vector<uint8_t>& picture);
std::vector<uint8_t> DcfWholeInput(const std::vector<uint8_t>& file);
// The DCF file the harness reads for an input; empty for an input too short to hold one.
std::vector<uint8_t> DcfFileOf(const uint8_t* data, size_t size);
// Parts tree: the first byte is version << 2, 2 to keep a part's links, 1 for an activity image
// (else one part's state); the rest is the image. 3 (both bits): the rest is a ".pact" file of
// either form, loaded into a scene's activity list.
// Parts state: first byte 0, the script int array's bytes; 1, an unpacked image the harness packs.
std::vector<uint8_t> PartsStateInput(bool packedByHarness, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> PartsTreeInput(bool activity, bool keepLinks, uint8_t version,
                                    const std::vector<uint8_t>& image);
std::vector<uint8_t> PactFileInput(const std::vector<uint8_t>& file);
// VM run: first byte even, the rest are the choices the harness builds a program from (run on
// the decoded loop and on the byte loop alone, which must agree): bit 1 clear, frame by frame,
// compared after every frame; set, one whole run of the run loop under a budget of message
// pumps, compared at its end. Odd: the rest is the code of main in a program with valid
// declarations, run in the debug loop's single steps under a step budget.
enum class VmRunMode : uint8_t { kFrames, kWholeRun };
std::vector<uint8_t> VmRunStructuredInput(const std::vector<uint8_t>& choices,
                                          VmRunMode mode = VmRunMode::kFrames);
std::vector<uint8_t> VmRunRawInput(const std::vector<uint8_t>& code);
// The structured form's check without the abort: empty when both loops left the same state after
// every frame, else both states of the first frame that differs.
std::string VmRunLoopDifference(const uint8_t* choices, size_t size, VmRunMode mode);
// ADV scenes: first byte 0, the values four bytes each; 1, one signed byte a value (so that the
// fuzzer reaches the counts and texts of many scenes).
std::vector<uint8_t> AdvScenesInput(bool bytesAreValues, const std::vector<int>& values);

}  // namespace omrfuzz
