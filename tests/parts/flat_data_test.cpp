// FLAT files read into the shared data model: header forms, versions, scrambling, timelines packed
// and stored, layers and keys, library entries, the information text, name lookups, the z count
// and labels; damaged, cut and oversized files fail cleanly before anything large is reserved.
#include "parts/sprites/flat/flat_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "harness/harness.h"
#include "parts/sprites/flat/flat_reader.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "support/flat_writer.h"
#include "support/largest_allocation.h"
#include "support/parts/fake_parts.h"

namespace {

using namespace omrtest;
using partsengine::CFlatData;
using partsengine::CFlatLayerData;

// The main system with the picture decoder, as the reader finds it.
struct FlatReadWorld {
  FakePartsHost m_host;
  FlatReadWorld() {
    // The surface factory is made before the decoder and released after it; the destructor runs
    // the same steps backwards.
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    m_host.m_decoder = decodecg::GetDecodeCG();  // the world's reference
  }
  ~FlatReadWorld() {
    // The reference taken in the constructor goes back while the decoder still exists, before
    // ReleaseDecodeCG.
    m_host.m_decoder->Release();
    decodecg::ReleaseDecodeCG();
    surfacefactory::ReleaseSurfaceFactory();
  }
};

// A new CFlatData with the file read; null when the read fails.
RefPtr<CFlatData> ReadFlat(const FlatBytes& bytes) {
  // Adopt takes over the reference a new object starts with, so a failed read frees the object
  // when the pointer goes out of scope.
  auto data = RefPtr<CFlatData>::Adopt(new CFlatData());
  if (!data->Read(bytes.data(), int64_t(bytes.size()))) return nullptr;
  return data;
}

// The literals in this file are UTF-8, while the data keeps its text in the form that
// platform::Sys produces, so expected Japanese text has to go through it before a comparison.
std::string Sys(const char* utf8) { return platform::Sys(utf8); }

// A layer of type 3 with one default key per frame. It covers the frames from start to start +
// frames - 1, so 3 frames from 2 end at 4.
FlatLayer Graphic(std::string library, int32_t frames, int32_t start = 0) {
  FlatLayer layer{"g", std::move(library), 3, start};
  layer.keys.resize(size_t(frames));
  return layer;
}

// A layer of type 4. The list holds the frames that carry a sound key, and it is separate from the
// layer's own frameCount, which stays 1 even for a key at frame 4.
FlatLayer Sound(std::vector<int32_t> frames) {
  FlatLayer layer{"s", "se", 4, 0};
  layer.frameCount = 1;
  layer.soundFrames = std::move(frames);
  return layer;
}

// A layer of type 5, ten frames long, with its keys at the frames they name.
FlatLayer Script(std::vector<FlatScriptKey> keys) {
  FlatLayer layer{"sc", "", 5, 0};
  layer.frameCount = 10;
  layer.scriptKeys = std::move(keys);
  return layer;
}

// Bytes zlib cannot shrink.
FlatBytes Noise(size_t size) {
  // The fixed seed gives the same bytes in every run. The top byte of the state is used because
  // the low bits of a generator modulo 2^32 repeat after short periods, which a packer could use.
  FlatBytes bytes(size);
  uint32_t state = 12345;
  for (auto& b : bytes) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  return bytes;
}

FlatEmitter Emitter(std::string picture, std::string target) {
  FlatEmitter emitter(std::move(picture));
  emitter.targetPicture = std::move(target);
  return emitter;
}

FlatScriptKey Label(int32_t frame, std::string label) { return {frame, {{3, 0, label}}}; }

// Setting root gives the file a root timeline even when the list is empty; a FlatFile whose root
// is left alone has none, and its data returns null for it.
FlatFile FileOf(int32_t version, std::vector<FlatLayer> root, bool secondForm = true) {
  FlatFile file;
  file.header.version = version;
  file.secondForm = secondForm;
  file.root = std::move(root);
  return file;
}

/* ===== header, chunks and the information text ===== */

TEST(FlatRead, AFileOfOnlyTheHeaderReadsWithTheZCountOfItsForm) {
  FlatReadWorld world;
  for (bool secondForm : {false, true}) {
    FlatFile file;
    file.secondForm = secondForm;
    file.header.zCount = 5;
    auto data = ReadFlat(file.Build());
    ASSERT_TRUE(data) << secondForm;
    // The second header form carries the z count, here 5; the first form has no place for it and
    // gives 1.
    EXPECT_EQ(data->GetZCount(), secondForm ? 5 : 1);
    EXPECT_EQ(data->GetVersion(), 10);
    EXPECT_EQ(data->GetRootTimeLine(), nullptr);
    EXPECT_EQ(data->m_viewWidth, 1024);
    // 1024 pixels at 256 pixels per metre make a view 4 metres wide.
    EXPECT_FLOAT_EQ(data->m_pixelsPerMetre, 256.0f);
    EXPECT_FLOAT_EQ(data->m_frameDuration, 1.0f / 30);
    // Without a root timeline the end frame is reported as -1, which keeps it apart from a
    // timeline that ends at frame 0.
    EXPECT_NE(data->GetInfoText().find(Sys("終了フレーム\n > -1\n\n")), std::string::npos);
  }
  // A rate or a width in metres of 0 derives 0, not an infinity.
  FlatFile zero;
  // These two header values are divisors, so each needs its own check for 0 before the derived
  // values are made.
  zero.header.fps = 0, zero.header.viewWidthMetres = 0;
  auto data = ReadFlat(zero.Build());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->m_frameDuration, 0.0f);
  EXPECT_EQ(data->m_pixelsPerMetre, 0.0f);
  EXPECT_EQ(data->m_metresPerPixel, 0.0f);
}

TEST(FlatRead, InformationTextListsHeaderAndEachPicture) {
  FlatReadWorld world;
  FlatFile file;
  file.library = {{"pic.bmp", kFlatImage, FlatImageData(FlatPicture(100, 50), 1, 10)},
                  {"se", kFlatSound, {1, 2, 3}}};
  auto data = ReadFlat(file.Build());
  ASSERT_TRUE(data);
  // The 48 kb is more than the plain 100 x 50 x 4 bytes, about 19.5 kb. It equals 128 x 64 x 4
  // bytes, 32 kb, and half as much again. With one picture in the file, the total and the
  // picture's own line agree.
  const std::string expected =
      "FPS\n > 30\n\n" + Sys("ビュー尺寸 (px)\n > [1024, 768]\n\n") +
      Sys("カメラからの距離 (m)\n > 10.000000\n\n") + Sys("１ｍのピクセル数\n > 256.000000\n\n") +
      Sys("パーツとしての尺寸 (px)\n > [640, 480]\n\n") + Sys("終了フレーム\n > -1\n\n") +
      Sys("サウンド数\n > 1\n\n") + Sys("テクスチャ数\n > 1枚 48.000000 kb\n\n") +
      Sys(" >> pic.bmp [100 x 50]\n >> αマップあり ミップマップあり\n >> 48.000000 kb\n\n");
  EXPECT_EQ(data->GetInfoText(), expected);
  // Built once: clearing the data keeps it.
  data->Clear();
  EXPECT_EQ(data->GetInfoText(), expected);
}

TEST(FlatRead, ScramblingFollowsTheVersionOrTheMarkerChunkAndRestoresNamesAndRecords) {
  FlatReadWorld world;
  struct Case {
    int32_t version;
    bool secondForm, marker, scrambled;
  } cases[] = {{12, true, false, true},
               {11, true, false, false},
               {12, false, false, false},
               {3, false, true, true}};
  // Version 12 scrambles only with the second header form: 11 is too low, and 12 in the first form
  // stays plain. The marker chunk switches scrambling on by itself, even for version 3 in the
  // first form.
  for (const Case& c : cases) {
    FlatFile file;
    file.header.version = c.version, file.secondForm = c.secondForm;
    FlatBytes bytes = file.Build();
    if (c.marker) FlatPutBytes(bytes, FlatChunk("ELNA", {9, 9}));
    auto data = ReadFlat(bytes);
    ASSERT_TRUE(data) << c.version;
    EXPECT_EQ(data->IsScrambled(), c.scrambled) << c.version;
  }

  // The hook restores the entry names and the stop-motion and emitter records, nothing else.
  partsengine::SetFlatUnscramble([](uint8_t* bytes, size_t size) {
    // XOR with a fixed byte undoes itself, so the same operation serves as the hook here and as
    // the scrambler for the test's input below.
    for (size_t i = 0; i < size; ++i) bytes[i] ^= 0x5A;
  });
  auto scramble = [](FlatBytes bytes) {
    for (auto& b : bytes) b ^= 0x5A;
    return bytes;
  };
  auto scrambledName = [&](const std::string& name) {
    FlatBytes bytes = scramble(FlatBytes(name.begin(), name.end()));
    return std::string(bytes.begin(), bytes.end());
  };
  FlatFile file;
  // The version alone turns scrambling on here, with no marker chunk. The picture's bytes are
  // stored plain while its name is scrambled, so a reader that ran the hook over image data as
  // well would fail to decode it.
  file.header.version = 12;
  file.library = {
      {scrambledName("pic"), kFlatImage, FlatImageData(FlatPicture(4, 4), 0, 12)},
      {scrambledName("sm"), kFlatStopMotion, scramble(FlatStopMotionRecord({"pic", 3, 2}))},
      {scrambledName("em"), kFlatEmitter, scramble(FlatEmitterRecord(FlatEmitter("pic"), 12))}};
  auto data = ReadFlat(file.Build());
  // The hook is shared by the whole process. It is taken out before the first ASSERT, because a
  // failing ASSERT leaves the test at once and later tests would then read with the hook still in
  // place.
  partsengine::SetFlatUnscramble(nullptr);
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->HasImage("pic"));
  ASSERT_TRUE(data->FindStopMotion("sm"));
  EXPECT_EQ(data->FindStopMotion("sm")->m_framesPerPicture, 3);
  ASSERT_TRUE(data->FindEmitter("em"));
  EXPECT_EQ(data->FindEmitter("em")->m_picture, "pic");
}

TEST(FlatRead, ALibraryChunkEndsWithItsLastEntryNotWithItsLength) {
  FlatReadWorld world;
  FlatFile file;
  FlatBytes bytes = file.Build();
  // The stated length covers the next chunk too; its bytes must be read as that chunk.
  const FlatBytes library = FlatLibrary({{"se", kFlatSound, {1, 2, 3, 4}}});
  // The marker chunk is a useful follower because reading it leaves a visible trace, the scrambled
  // flag.
  const FlatBytes next = FlatChunk("ELNA", {});
  // The third argument replaces the length that the chunk states, here the library and the whole
  // next chunk together.
  FlatPutBytes(bytes, FlatChunk("LIBL", library, uint32_t(library.size() + next.size())));
  FlatPutBytes(bytes, next);
  auto data = ReadFlat(bytes);
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->HasSound("se"));
  // A reader that jumped ahead by the stated length would pass over the marker, and this would be
  // false.
  EXPECT_TRUE(data->IsScrambled());
}

/* ===== timelines, layers and keys ===== */

TEST(FlatRead, RootTimelinesArePackedFromVersion4AndGainTheRootSoundLayer) {
  FlatReadWorld world;
  // Version 3 stores the root timeline plain and 4 is the first to pack it; the result must be the
  // same for all three versions.
  for (int32_t version : {3, 4, 10}) {
    auto data = ReadFlat(FileOf(version, {Graphic("", 3, 2)}).Build());
    ASSERT_TRUE(data) << version;
    const auto& layers = data->GetRootTimeLine()->m_layers;
    // One layer from the file and the root sound layer, which is added behind the file's own
    // layers.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->m_graphicKeys.size(), 3u);
    // The graphic layer starts at 2 and has 3 frames, so its last frame is 2 + 3 - 1 = 4. The
    // added sound layer does not extend it.
    EXPECT_EQ(data->GetRootTimeLine()->m_endFrame, 4);
    const CFlatLayerData& root = *layers[1];
    EXPECT_EQ(root.m_type, 4);
    EXPECT_EQ(root.m_layerName, Sys("ルートサウンドレイヤ"));
    EXPECT_EQ(root.m_libraryName, "");
    EXPECT_TRUE(root.FindSoundKey(0));
  }
  // Without layers the root sound layer makes the end frame 0.
  auto empty = ReadFlat(FileOf(10, {}).Build());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetRootTimeLine()->m_endFrame, 0);

  // A packed body needs its four size bytes; below version 4 the same bytes are a timeline.
  for (int32_t version : {3, 4}) {
    FlatFile file;
    file.header.version = version;
    FlatBytes bytes = file.Build();
    FlatPutBytes(bytes, FlatChunk("MTLC", {0, 0, 0}));
    // Three bytes are too few in both versions: version 4 lacks its size field, version 3 its
    // layer count.
    EXPECT_FALSE(ReadFlat(bytes)) << version;
    bytes = file.Build();
    FlatPutBytes(bytes, FlatChunk("MTLC", {0, 0, 0, 0}));
    // The four zero bytes are a layer count of 0 in version 3, which is a whole, empty timeline.
    // In version 4 they are an unpacked size of 0 with no stream behind it, which fails.
    EXPECT_EQ(bool(ReadFlat(bytes)), version == 3) << version;
  }
}

TEST(FlatRead, FirstFormFilesBelowVersion7CountTheirZFromTheTimeline) {
  FlatReadWorld world;
  const std::vector<FlatLayer> layers = {Graphic("", 1), Graphic("", 1), Sound({0})};
  struct Case {
    int32_t version;
    bool secondForm;
    int32_t zCount;
  } cases[] = {{6, false, 2}, {7, false, 1}, {6, true, 2}, {8, true, 1}};
  for (const Case& c : cases) {
    // Below version 7 the count comes from the timeline in both header forms: two graphic layers
    // make 2, and the sound layer adds nothing. From version 7 the timeline is not counted, so the
    // same layers give 1.
    auto data = ReadFlat(FileOf(c.version, layers, c.secondForm).Build());
    ASSERT_TRUE(data) << c.version;
    EXPECT_EQ(data->GetZCount(), c.zCount) << c.version << c.secondForm;
  }
}

TEST(FlatRead, GraphicKeysFollowTheVersion) {
  FlatReadWorld world;
  FlatGraphicKey key;
  // The x of 2.5 shows how positions are stored: version 4 keeps whole numbers and gives back 2,
  // version 5 keeps the fraction. The other values differ from one another, so fields read in the
  // wrong order show up.
  key.x = 2.5f, key.y = -3, key.scaleX = 2, key.rotateZ = 45, key.add[1] = 7, key.multiply[2] = 9;
  key.alpha = 100, key.source[2] = 16, key.drawFilter = 2, key.textureFilter = 0;
  key.pivotX = 4, key.originMode = 5, key.flipVertical = 1, key.flipHorizontal = 2;
  struct Case {
    int32_t version;
    float x;
    int32_t textureFilter, originMode;
  } cases[] = {{4, 2, 1, 1}, {5, 2.5f, 1, 1}, {8, 2.5f, 1, 5}, {9, 2.5f, 0, 5}};
  // The texture filter is read from version 9 and is 1 before that, although the key holds 0. The
  // origin mode is already read in version 8; versions 4 and 5 give 1 instead of the key's 5.
  for (const Case& c : cases) {
    FlatLayer layer = Graphic("pic", 0);
    layer.keys = {key};
    auto data = ReadFlat(FileOf(c.version, {layer}).Build());
    ASSERT_TRUE(data) << c.version;
    const auto* k = data->GetRootTimeLine()->m_layers[0]->GetGraphicKey(0);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->GetKind(), 0);
    EXPECT_FLOAT_EQ(k->m_x, c.x) << c.version;
    EXPECT_FLOAT_EQ(k->m_y, -3);
    EXPECT_FLOAT_EQ(k->m_scaleX, 2);
    EXPECT_FLOAT_EQ(k->m_rotateZ, 45);
    EXPECT_EQ(k->m_addG, 7);
    EXPECT_EQ(k->m_multiplyB, 9);
    EXPECT_EQ(k->m_alpha, 100);
    EXPECT_EQ(k->m_sourceWidth, 16);
    EXPECT_EQ(k->m_drawFilter, 2);
    EXPECT_EQ(k->m_textureFilter, c.textureFilter) << c.version;
    EXPECT_EQ(k->m_pivotX, 4);
    EXPECT_EQ(k->m_originMode, c.originMode) << c.version;
    EXPECT_TRUE(k->m_flipVertical);
    EXPECT_FALSE(k->m_flipHorizontal);  // only 1 is on
  }
}

TEST(FlatRead, ScriptKeysSkipUnknownTagsAndEndAtTagZero) {
  FlatReadWorld world;
  // In the first key tag 9 is unknown and stands in front, so the tags after it are found only if
  // it is skipped correctly. Tag 1 sets the jump frame, 2 the stop and 3 the label. The second key
  // has only the stop.
  FlatLayer layer = Script({{2, {{9}, {1, 40}, {2}, {3, 0, "go"}}}, {5, {{2}}}});
  auto data = ReadFlat(FileOf(10, {layer}).Build());
  ASSERT_TRUE(data);
  const CFlatLayerData& script = *data->GetRootTimeLine()->m_layers[0];
  const auto* first = script.FindScriptKey(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->m_jumpFrame, 40);
  EXPECT_TRUE(first->m_stop);
  EXPECT_EQ(first->m_label, "go");
  const auto* second = script.FindScriptKey(5);
  ASSERT_TRUE(second);
  // A key without a jump tag keeps -1, so frame 0 remains usable as a jump target.
  EXPECT_EQ(second->m_jumpFrame, -1);
  EXPECT_TRUE(second->m_stop);
  EXPECT_EQ(second->m_label, "");
}

/* ===== library ===== */

TEST(FlatRead, LibraryEntriesOfEveryKind) {
  FlatReadWorld world;
  // The picture, timeline and emitter records are written for the version under test, so each pass
  // runs the library through other record layouts.
  for (int32_t version : {0, 3, 10}) {
    FlatFile file;
    file.header.version = version;
    file.library = {{"pic.bmp", kFlatImage, FlatImageData(FlatPicture(6, 4, false), 0, version)},
                    {"se", kFlatSound, {7, 7}},
                    {"nest", kFlatTimeLine, FlatStoredTimeLine({Graphic("pic.bmp", 2)}, version)},
                    {"sm.bmp", kFlatStopMotion, FlatStopMotionRecord({"pic.bmp", 2, 1})},
                    {"em", kFlatEmitter, FlatEmitterRecord(FlatEmitter("pic.bmp"), version)},
                    {"skip", 3, {1}},
                    {"skip", kFlatSound, {1}}};  // a skipped type reserves no name
    auto data = ReadFlat(file.Build());
    ASSERT_TRUE(data) << version;
    ICGSurface* pic = data->FindImage("pic.bmp");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->GetWidth(), 6);
    EXPECT_FALSE(data->IsMipmapped(pic));
    EXPECT_EQ(data->FindSound("se")->GetSize(), 2);
    // The root timeline gains an extra sound layer; a library timeline keeps just the layers that
    // were stored.
    EXPECT_EQ(data->FindTimeLine("nest")->m_layers.size(), 1u);  // no root sound layer
    EXPECT_EQ(data->FindStopMotion("sm.bmp")->m_playMode, 1);
    EXPECT_TRUE(data->HasSound("skip"));
    std::vector<std::string> names;
    data->GetCGNames(names);
    // The stop motion has a picture-like name but is not listed, as the list holds stored images
    // only.
    EXPECT_EQ(names, std::vector<std::string>{"pic.bmp"});
    // The same vector is passed again without clearing it and comes back with sounds alone, so the
    // call replaces the contents.
    data->GetSoundNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"se", "skip"}));
  }
}

TEST(FlatRead, EmitterRecordsByVersionWithZeroInverses) {
  FlatReadWorld world;
  struct Case {
    int32_t version, originMode, inheritPosition, inheritPivot;
  } cases[] = {{0, 5, 2, 2}, {1, 3, 2, 2}, {3, 3, 1, 2}, {6, 3, 1, 2}, {10, 3, 1, 0}};
  // A field that the record's version does not have takes a fixed value: 5 for the origin mode in
  // version 0, and 2 for both inherit fields. Version 1 has the origin mode, version 3 the
  // inherited position, and version 10 the inherited pivot; version 6 does not have the pivot yet.
  for (const Case& c : cases) {
    FlatEmitter emitter("p", 3);
    emitter.inheritPosition = 1, emitter.inheritPivot = 0;
    emitter.lifetime = 4, emitter.mass = 0, emitter.resistance = 0.5f, emitter.fadeIn = 0;
    emitter.targetPicture = "target";
    const FlatBytes record = FlatEmitterRecord(emitter, c.version);
    partsengine::CFlatEmitterData* data = new partsengine::CFlatEmitterData();
    fileimage::CFileImageAnalyser in(record.data(), record.size());
    ASSERT_TRUE(data->Read(c.version, in)) << c.version;
    // Nothing left over means that the reader consumed the same fields the writer put in for this
    // version. An extra or missing field would otherwise show only in the next entry of a file.
    EXPECT_EQ(in.GetRemaining(), 0u) << c.version;
    EXPECT_EQ(data->m_originMode, c.originMode) << c.version;
    EXPECT_EQ(data->m_inheritPosition, c.inheritPosition) << c.version;
    EXPECT_EQ(data->m_inheritPivot, c.inheritPivot) << c.version;
    EXPECT_EQ(data->m_seed, 7);
    EXPECT_EQ(data->m_targetPicture, "target");
    // A lifetime of 4 gives 1 / 4 = 0.25 and a resistance of 0.5 gives 2. Where the value is 0 the
    // inverse is kept at 0, so later products cannot become infinite.
    EXPECT_FLOAT_EQ(data->m_inverseLifetime, 0.25f);
    EXPECT_FLOAT_EQ(data->m_inverseResistance, 2.0f);
    EXPECT_EQ(data->m_inverseMass, 0.0f);
    EXPECT_EQ(data->m_inverseFadeIn, 0.0f);
    EXPECT_EQ(data->m_inverseFadeOut, 0.0f);
    data->Release();
  }
}

/* ===== failures ===== */

TEST(FlatRead, DamagedFilesFail) {
  FlatReadWorld world;
  auto withLibrary = [](std::vector<FlatEntry> entries) {
    FlatFile file;
    file.library = std::move(entries);
    return file.Build();
  };
  auto withRoot = [](std::vector<FlatLayer> layers) {
    return FileOf(10, std::move(layers)).Build();
  };
  // The default file is a valid header, so a failure in these cases comes from the chunk put
  // behind it.
  auto withBody = [](const char* tag, FlatBytes body) {
    FlatBytes bytes = FlatFile().Build();
    FlatPutBytes(bytes, FlatChunk(tag, body));
    return bytes;
  };
  // The writer stores frameCount as stated, apart from the number of keys, which lets a file claim
  // -1 frames.
  FlatLayer negative = Graphic("", 0);
  negative.frameCount = -1;
  const FlatBytes picture = FlatImageData(FlatPicture(2, 2), 0, 10);
  // This stays unpacked here, because each case below packs it with its own stated size.
  const FlatBytes timeLine = FlatTimeLine({Graphic("", 1)}, 10);
  // Deflate cannot expand beyond about 1032 to 1, so a stated size of 1032 * 1000 is impossible
  // for a stream under 1000 bytes. The last case needs noise: 300000 bytes that do not shrink
  // would allow 300000 * 1032 = 309600000 bytes, so the ratio lets 268435457 pass and the 256 MiB
  // limit has to stop it. The header body is 64 bytes, so a stated 65 is one too many.
  struct Case {
    const char* name;
    FlatBytes bytes;
  } cases[] = {
      {"duplicate library name", withLibrary({{"a", kFlatImage, picture}, {"a", kFlatSound, {1}}})},
      {"duplicate across '/' and '\\'",
       withLibrary({{"d\\a", kFlatSound, {1}}, {"d/a", kFlatSound, {1}}})},
      {"entry size 0", withLibrary({{"a", kFlatSound, {}}})},
      {"entry size past the end", withLibrary({{"a", kFlatSound, {1}, 400}})},
      {"frames per picture 0",
       withLibrary({{"a", kFlatStopMotion, FlatStopMotionRecord({"p", 0})}})},
      {"undecodable picture", withLibrary({{"a", kFlatImage, {0, 0, 0, 0, 1, 2, 3}}})},
      {"picture without its mipmap flag", withLibrary({{"a", kFlatImage, {1, 2}}})},
      {"duplicate sound key frame", withRoot({Sound({3, 3})})},
      {"duplicate script key frame", withRoot({Script({Label(1, "a"), Label(1, "b")})})},
      {"negative graphic frame count", withRoot({negative})},
      {"chunk past the end", FlatChunk("FLAT", FlatHeaderV2({}), 65)},
      {"chunk header cut", FlatBytes{'F', 'L', 'A', 'T', 32}},
      {"stream not zlib", withBody("MTLC", {8, 0, 0, 0, 1, 2, 3, 4})},
      {"stream longer than its size", withBody("MTLC", FlatPack(timeLine, 8))},
      {"size above the inflate ratio", withBody("MTLC", FlatPack(timeLine, 1032 * 1000))},
      {"size above 256 MiB", withBody("MTLC", FlatPack(Noise(300000), (256u << 20) + 1))},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadFlat(c.bytes)) << c.name;
  // No buffer, and a buffer with length 0, are failures too, not empty files.
  EXPECT_FALSE(CFlatData().Read(nullptr, 4));
  const FlatBytes header = FlatFile().Build();
  EXPECT_FALSE(CFlatData().Read(header.data(), 0));
}

TEST(FlatRead, LibrariesNeedThePictureDecoder) {
  FakePartsHost host;  // no decoder
  FlatFile file;
  // The library holds a sound and no picture, and still fails: the decoder is required for the
  // library as a whole. A file with only a timeline reads without it.
  file.library = {{"se", kFlatSound, {1}}};
  EXPECT_FALSE(ReadFlat(file.Build()));
  EXPECT_TRUE(ReadFlat(FileOf(10, {Graphic("", 1)}).Build()));
}

// Every record, cut short anywhere, fails; whole, it reads to its end.
TEST(FlatRead, EveryCutRecordFails) {
  FlatReadWorld world;
  using fileimage::CFileImageAnalyser;
  FlatLayer graphic = Graphic("pic", 2, 1);
  // One layer of each known kind and one of the unknown type 9, so the cuts fall inside each kind
  // of key as well as between layers.
  const std::vector<FlatLayer> layers = {
      graphic, Sound({0, 4}), Script({{2, {{1, 5}, {2}, {3, 0, "label"}}}}), {"x", "", 9, 0}};
  struct Case {
    std::string name;
    FlatBytes record;
    std::function<bool(CFileImageAnalyser&)> read;
  };
  std::vector<Case> cases;
  // The key layout changes between these versions. The record is the unpacked timeline in each
  // case, so a cut hits the fields themselves and not a compressed stream.
  for (int32_t version : {3, 4, 5, 8, 9}) {
    // The lambda copies the version because it runs after this loop has ended. It also makes a new
    // object per call, so no cut sees what an earlier one left behind.
    cases.push_back({"timeline v" + std::to_string(version), FlatTimeLine(layers, version),
                     [version](CFileImageAnalyser& in) {
                       auto t = RefPtr<partsengine::CFlatTimeLineData>::Adopt(
                           new partsengine::CFlatTimeLineData());
                       return t->Read(in, version);
                     }});
  }
  for (int32_t version : {0, 1, 2, 3, 6, 10}) {
    cases.push_back(
        {"emitter v" + std::to_string(version), FlatEmitterRecord(Emitter("pic", "t"), version),
         [version](CFileImageAnalyser& in) {
           auto e =
               RefPtr<partsengine::CFlatEmitterData>::Adopt(new partsengine::CFlatEmitterData());
           return e->Read(version, in);
         }});
  }
  cases.push_back(
      {"stop motion", FlatStopMotionRecord({"first.bmp", 2, 1}), [](CFileImageAnalyser& in) {
         auto s = RefPtr<partsengine::CFlatStopMotionData>::Adopt(
             new partsengine::CFlatStopMotionData());
         return s->Read(in);
       }});
  for (const Case& c : cases) {
    // The cuts run from an empty record to one that lacks only its last byte. The analyser is told
    // just the cut length, so reading further must be refused by the reader's own checks.
    for (size_t cut = 0; cut < c.record.size(); ++cut) {
      CFileImageAnalyser in(c.record.data(), cut);
      EXPECT_FALSE(c.read(in)) << c.name << " cut at " << cut;
    }
    CFileImageAnalyser in(c.record.data(), c.record.size());
    // This is the control: a reader that rejected every input would also pass the cut loop.
    EXPECT_TRUE(c.read(in)) << c.name;
    EXPECT_EQ(in.GetRemaining(), 0u) << c.name;
  }

  // A whole file cut anywhere but between chunks.
  FlatFile file = FileOf(10, layers);
  file.library = {{"pic", kFlatImage, FlatImageData(FlatPicture(2, 2), 1, 10)},
                  {"sm", kFlatStopMotion, FlatStopMotionRecord({"pic", 1, 1})}};
  const FlatBytes bytes = file.Build();
  // A chunk has 8 bytes in front of its body. The header chunk therefore ends at 8 + 64 = 72, and
  // the root timeline's chunk ends 8 bytes plus its stored size later; the library follows.
  const size_t header = 8 + 64, root = header + 8 + FlatStoredTimeLine(layers, 10).size();
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    // At these two offsets the file ends with a whole chunk and is a valid, shorter file, so they
    // are left out.
    if (cut == header || cut == root) continue;
    auto data = RefPtr<CFlatData>::Adopt(new CFlatData());
    EXPECT_FALSE(data->Read(bytes.data(), int64_t(cut))) << "cut at " << cut;
  }
}

TEST(FlatRead, CountsAndSizesBeyondTheBytesFailBeforeAnythingIsReserved) {
  if (!omrtest::kSeesAllocations)
    GTEST_SKIP() << "allocation sizes are seen through the sanitizer's hooks";
  FlatReadWorld world;
  // The check that uses this vector proves that the probe works. If it saw no allocations, every
  // limit of 1 MiB below would hold without testing anything.
  std::vector<uint8_t> control;
  // The probe sees a reservation.
  ASSERT_GE(omrtest::LargestAllocationOf([&] { control.reserve(size_t(2) << 20); }), size_t(2)
                                                                                         << 20);
  FlatLayer frames = Graphic("", 1);
  // The layer states 2147483647 frames but carries one key. The count has to be compared with the
  // remaining bytes before room for the keys is made.
  frames.frameCount = 0x7FFFFFFF;
  FlatLayer sounds = Sound({1});
  sounds.keyCount = 0x7FFFFFFF;
  FlatLayer scripts = Script({Label(1, "a")});
  // 0x40000000 times a four-byte size is 2^32, which is 0 in 32 bits, so a size check done in 32
  // bits would let this count through.
  scripts.keyCount = 0x40000000;
  auto withBody = [](const char* tag, FlatBytes body) {
    FlatBytes bytes = FlatFile().Build();
    FlatPutBytes(bytes, FlatChunk(tag, body));
    return bytes;
  };
  FlatBytes hugeName;
  FlatPutInt(hugeName, 1);   // one entry
  // Read as unsigned this is 0xFFFFFFFC; added to a 32-bit offset it would move the position back
  // by four instead of far past the end.
  FlatPutInt(hugeName, -4);  // name length near 2^32
  FlatPutBytes(hugeName, {1, 2, 3});
  FlatBytes hugeLayerName;
  FlatPutInt(hugeLayerName, 1);   // one layer
  // Read as unsigned this is 0xFFFFFFFE. Rounded up to a multiple of four in 32 bits it becomes 0,
  // so a check made after such padding would see an empty name.
  FlatPutInt(hugeLayerName, -2);  // its name length near 2^32
  FlatPutBytes(hugeLayerName, {1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    const char* name;
    FlatBytes bytes;
  } cases[] = {
      {"layer count", withBody("MTLC", FlatPack(FlatTimeLine({Graphic("", 1)}, 10, 0x7FFFFFFF)))},
      {"frame count", FileOf(10, {frames}).Build()},
      {"sound key count", FileOf(10, {sounds}).Build()},
      {"script key count", FileOf(10, {scripts}).Build()},
      {"entry count", withBody("LIBL", FlatLibrary({{"a", kFlatSound, {1}}}, 0x7FFFFFFF))},
      {"entry name near 2^32", withBody("LIBL", hugeName)},
      {"padded name near 2^32", withBody("MTLC", FlatPack(hugeLayerName))},
      {"unpacked size", withBody("MTLC", FlatPack(FlatTimeLine({}, 10), 0xFFFFFFF0u))},
  };
  for (const Case& c : cases) {
    // Starting from true means that the check below passes only if the read really ran and failed.
    bool read = true;
    const size_t largest = omrtest::LargestAllocationOf([&] { read = bool(ReadFlat(c.bytes)); });
    EXPECT_FALSE(read) << c.name;
    // The files themselves are tiny, so an allocation of 1 MiB or more could only come from a
    // count or size that the file states.
    EXPECT_LT(largest, size_t(1) << 20) << c.name;
  }
}

// A file's timelines together unpack and hold no more than one budget: each layer count, key
// count and stated size is taken from what the timelines before it left, and one that passes it
// fails the read before anything is reserved for it.
TEST(FlatRead, AFileUnpacksAndHoldsNoMoreThanItsBudget) {
  using partsengine::CFlatReadBudget;
  FlatReadWorld world;
  // Four layers and six keys: ten records.
  const FlatBytes timeLine =
      FlatTimeLine({Graphic("", 3), Sound({0, 4}), Script({Label(1, "a")}), {"x", "", 9, 0}}, 10);
  // The record needs exactly 10: 4 for the layers, then 3, 2 and 1 for the keys.
  for (const int64_t left : {10, 9}) {
    CFlatReadBudget budget;
    // Taking everything but the wanted rest brings the budget to its edge without building a huge
    // file.
    ASSERT_TRUE(budget.TakeRecords(CFlatReadBudget::kMaxRecords - left));
    fileimage::CFileImageAnalyser in(timeLine.data(), timeLine.size());
    auto read = RefPtr<partsengine::CFlatTimeLineData>::Adopt(new partsengine::CFlatTimeLineData());
    EXPECT_EQ(read->Read(in, 10, budget), left == 10) << left;
    // Nothing is left either way. With 10 the read uses it all; with 9 the takes of 4, 3 and 2 use
    // it up and the script layer's one key is refused.
    EXPECT_FALSE(budget.TakeRecords(1)) << left;
  }
  const FlatBytes packed = FlatPack(timeLine);
  // The first limit is exactly what the stream unpacks to and must pass; one byte less must fail.
  for (const int64_t left : {int64_t(timeLine.size()), int64_t(timeLine.size()) - 1}) {
    CFlatReadBudget budget;
    ASSERT_TRUE(budget.TakeUnpacked(CFlatReadBudget::kMaxUnpacked - left));
    std::vector<uint8_t> out;
    EXPECT_EQ(partsengine::UnpackFlatBytes(packed.data(), int64_t(packed.size()), out, budget),
              left == int64_t(timeLine.size()))
        << left;
  }

  // Whole files: library timelines of 65 MiB each (a count of 0, then zeros); two pass the
  // unpacked budget, one reads.
  FlatBytes zeros(size_t(65) << 20, 0);
  // Zeros shrink to about a thousandth, so the files stay small, and the stream still keeps within
  // the ratio that the reader allows.
  const FlatBytes large = FlatPack(zeros);
  FlatFile one;
  one.library = {{"a", kFlatTimeLine, large}};
  // Both files use the same packed bytes, so only the sum, 130 MiB against 65 MiB, can make the
  // second one fail.
  FlatFile two = one;
  two.library.push_back({"b", kFlatTimeLine, large});
  EXPECT_TRUE(ReadFlat(one.Build()));
  EXPECT_FALSE(ReadFlat(two.Build()));
}

// What a file makes is bounded as well as what it unpacks: its layers of every kind over the root
// and the library timelines (each stored one counted once, however many layers name it) fit the
// layer budget, or the file fails to read. Each case splits the layers between the root and two
// library timelines, one of which the root names from every layer.
TEST(FlatRead, AFileMakesNoMoreLayersThanItsBudget) {
  using partsengine::CFlatReadBudget;
  FlatReadWorld world;
  // Cases are written relative to the limit, so they stay on its edge if the limit changes. For
  // example kAll - 200 + 100 + 100 is exactly kAll and reads; one layer more fails.
  constexpr int32_t kAll = int32_t(CFlatReadBudget::kMaxLayers);
  struct Case {
    int32_t root, nested, other;
    bool reads;
  } cases[] = {
      {kAll - 200, 100, 100, true}, {kAll - 200, 100, 101, false}, {kAll, 0, 0, true},
      {kAll + 1, 0, 0, false},      {1, kAll - 1, 0, true},        {1, 100, kAll - 101, true},
      {1, 100, kAll - 100, false},
  };
  for (const Case& c : cases) {
    // Each root layer names "nest". If its layers were counted per use, the first case would need
    // (kAll - 200) * 100 more and fail.
    FlatFile file = FileOf(10, std::vector<FlatLayer>(size_t(c.root), Graphic("nest", 1)));
    std::vector<FlatLayer> nested(size_t(c.nested), Graphic("pic", 1));
    // These are sound layers in a timeline that no layer names, so they count for being stored,
    // not for being drawn.
    std::vector<FlatLayer> other(size_t(c.other), Sound({0}));
    file.library = {{"pic", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 10)},
                    {"nest", kFlatTimeLine, FlatStoredTimeLine(nested, 10)},
                    {"other", kFlatTimeLine, FlatStoredTimeLine(other, 10)}};
    auto data = ReadFlat(file.Build());
    EXPECT_EQ(bool(data), c.reads) << c.root << " " << c.nested << " " << c.other;
    // The root sound layer comes on top and is not charged to the budget: a root of kAll layers
    // reads and then holds kAll + 1.
    if (data) EXPECT_EQ(data->GetRootTimeLine()->m_layers.size(), size_t(c.root) + 1);
  }
}

// The FLAT harnesses' compact form: a repeat count before a file whose timeline the harness
// repeats and packs stands for a timeline of that many layers, within the layer budget or not.
TEST(FlatRead, AHarnessRepeatCountStandsForATimelineOfManyLayers) {
  FlatReadWorld world;
  FlatHeader header;
  header.version = 8;
  FlatBytes bytes = FlatChunk("FLAT", FlatHeaderV2(header));
  // The timeline goes in unpacked although version 8 expects it packed, because FlatFileOf repeats
  // its layer and packs the result.
  FlatPutBytes(bytes, FlatChunk("MTLC", FlatTimeLine({Graphic("p", 1)}, 8)));
  FlatPutBytes(
      bytes,
      FlatChunk("LIBL", FlatLibrary({{"p", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 8)}})));
  const auto budget = uint32_t(partsengine::CFlatReadBudget::kMaxLayers);
  // One and five show that the count is taken literally; the last two lie on either side of the
  // layer budget.
  for (const uint32_t repeats : {1u, 5u, budget, budget + 1}) {
    auto data = ReadFlat(omrfuzz::FlatFileOf(omrfuzz::FlatInput(true, bytes, repeats)));
    ASSERT_EQ(bool(data), repeats <= budget) << repeats;
    if (data) EXPECT_EQ(data->GetRootTimeLine()->m_layers.size(), repeats + 1) << repeats;
  }
}

/* ===== the model ===== */

TEST(FlatModel, NamesMatchWithSlashesAsBackslashesOutsideTwoByteCharacters) {
  FlatReadWorld world;
  FlatFile file;
  // Stored names are kept as written, while a name that is looked up has its slashes turned into
  // backslashes first. That is why "dir/b" cannot be reached by either spelling. In the third name
  // 0x81 starts a two-byte character, so the slash after it belongs to that character.
  file.library = {
      {"dir\\a", kFlatSound, {1}}, {"dir/b", kFlatSound, {1}}, {"\x81/c", kFlatSound, {1}}};
  auto data = ReadFlat(file.Build());
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->HasSound("dir/a"));
  EXPECT_TRUE(data->HasSound("dir\\a"));
  EXPECT_FALSE(data->HasSound("dir/b"));  // a stored '/' is never found
  EXPECT_FALSE(data->HasSound("dir\\b"));
  EXPECT_TRUE(data->HasSound("\x81/c"));  // the second byte of a character stays
  // The slashes after a and at the end change; the one behind 0x81 does not.
  EXPECT_EQ(partsengine::NormaliseFlatName("a/b\x81/c/"), "a\\b\x81/c\\");
}

TEST(FlatModel, SizesZCountsAndLabels) {
  FlatReadWorld world;
  // "x" also stands in the later layer at frame 2, before this layer's frame 3, which tells layer
  // order apart from frame order.
  FlatLayer labels = Script({Label(1, ""), Label(3, "x"), Label(6, "y")});
  FlatLayer later = Script({Label(2, "x")});
  FlatLayer nestedSelf = Graphic("self", 1);
  // Version 6 takes its z count from the timeline, which the sum below relies on.
  FlatFile file =
      FileOf(6, {Graphic("nest", 1), Graphic("sm", 1), Sound({0}), labels, later}, false);
  file.library = {
      {"pic", kFlatImage, FlatImageData(FlatPicture(8, 6), 0, 6)},
      {"sm", kFlatStopMotion, FlatStopMotionRecord({"pic", 2, 0})},
      {"nest", kFlatTimeLine,
       FlatStoredTimeLine({Graphic("", 1), Graphic("", 1), Graphic("", 1), Sound({0})}, 6)},
      {"self", kFlatTimeLine, FlatStoredTimeLine({nestedSelf, nestedSelf, nestedSelf}, 6)}};
  auto data = ReadFlat(file.Build());
  ASSERT_TRUE(data);
  // The sound and script layers add nothing, and "self" does not count because no root layer names
  // it.
  EXPECT_EQ(data->GetZCount(), 3 + 1);  // the nest's three graphic layers, the stop motion

  int32_t width = -1, height = -1;
  // A stop motion has no size of its own and answers with that of its picture.
  data->GetImageSize("sm", width, height);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 6);
  // For an unknown name the call leaves both outputs alone, so a caller has to set them beforehand
  // to notice it.
  data->GetImageSize("none", width, height);
  EXPECT_EQ(width, 8);  // unchanged

  EXPECT_EQ(data->FindLabelFrame("x"), 3);  // the first layer that has it
  EXPECT_EQ(data->FindLabelFrame("y"), 6);
  EXPECT_EQ(data->FindLabelFrame(""), -1);  // empty labels never match
  EXPECT_EQ(data->FindLabelFrame("z"), -1);

  // A timeline whose layers all name itself is counted to the nesting limit, quickly, and the
  // sum saturates rather than wrapping.
  const auto* self = data->FindTimeLine("self");
  // Each level multiplies by three: 3^19 is 1162261467, still under the ceiling of 2147483647, and
  // 3^20 is 3486784401, over it. A plain 32-bit sum would wrap there.
  EXPECT_EQ(self->CountZ(*data), 0x7FFFFFFF);
}

TEST(FlatModel, SoundEntriesAreCopiesAndNeedBytes) {
  CFlatData* data = new CFlatData();
  const uint8_t bytes[] = {1, 2, 3};
  // An empty or null sound is refused and makes no entry; the empty name, by contrast, is allowed.
  EXPECT_FALSE(data->AddSoundEntry("", bytes, 0));
  EXPECT_FALSE(data->AddSoundEntry("", nullptr, 3));
  ASSERT_TRUE(data->AddSoundEntry("", bytes, 3));
  // Adding under a name in use replaces the sound, unlike a duplicate name in a file's library,
  // which fails the read.
  ASSERT_TRUE(data->AddSoundEntry("", bytes, 2));  // replaces
  EXPECT_EQ(data->FindSound("")->GetSize(), 2);
  // The entry has its own buffer, so the caller's bytes may go away after the call.
  EXPECT_NE(data->FindSound("")->GetPtr(), static_cast<const void*>(bytes));
  data->Release();
}

}  // namespace
