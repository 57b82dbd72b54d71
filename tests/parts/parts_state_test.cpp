// The saved parts state: packing into a script int array, the exact bytes of a fresh scene,
// old versions, the marked form and round trips through save and load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/heap_watch.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/core/state_packing.h"
#include "platform/compression.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/int_array.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIEngine;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kAuto = partsengine::CGUIComponentList::kFirstAutomaticNumber;

Bytes Unpacked(omrtest::IntArray& array) {
  Bytes image;
  EXPECT_TRUE(partsengine::UnpackFileImage(&array, image));
  return image;
}

Bytes Le(std::initializer_list<int32_t> values) {
  Bytes out;
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(value) >> shift));
  return out;
}

Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
  return at + count <= bytes.size()
             ? Bytes(bytes.begin() + long(at), bytes.begin() + long(at + count))
             : Bytes();
}

// Packs raw bytes as a save would.
omrtest::IntArray Packed(const Bytes& image) {
  omrtest::IntArray array;
  EXPECT_TRUE(partsengine::PackFileImage(image, &array));
  return array;
}

// Packs raw bytes as a save would at the default level whatever their ratio, as a hand-edited
// array may hold them.
omrtest::IntArray Deflated(const Bytes& image) {
  IInterface* object = CreateZlibObject(kGuidZlibCompressorDefault);
  EXPECT_NE(object, nullptr);
  if (!object) return {};
  IMemory* stream = static_cast<ICompressor*>(object)->Compress(image.data(), image.size());
  object->Release();
  EXPECT_NE(stream, nullptr);
  if (!stream) return {};
  std::vector<int> values(1 + (size_t(stream->GetSize()) + 3) / 4, 0);
  values[0] = int(image.size());
  std::memcpy(values.data() + 1, stream->GetPtr(), size_t(stream->GetSize()));
  stream->Release();
  return omrtest::IntArray(values);
}

TEST(PartsStatePacking, ArrayHoldsLengthThenPaddedStream) {
  Bytes image(1000, 0x5A);
  omrtest::IntArray array = Packed(image);
  ASSERT_GE(array.m_values.size(), 2u);
  EXPECT_EQ(array.m_values[0], 1000);
  // The stream begins with the zlib header of the default level.
  EXPECT_EQ(array.m_values[1] & 0xFFFF, 0x9C78);
  EXPECT_EQ(Unpacked(array), image);

  omrtest::IntArray untouched({9, 9});
  EXPECT_TRUE(partsengine::PackFileImage({}, &untouched));
  EXPECT_EQ(untouched.m_values, (std::vector<int>{9, 9}));
}

// Each refusal but that of an array too short to be a state says why, with the sizes, once.
TEST(PartsStatePacking, RefusedArrays) {
  const omrtest::IntArray good = Packed(Bytes(64, 1));
  const long long stream = static_cast<long long>(good.m_values.size() - 1) * 4;
  const long long bound = partsengine::kFreeImageBytes + 16 * stream;
  struct Case {
    const char* name;
    std::vector<int> values;
    std::string said;  // UTF-8; empty when nothing is said
  };
  auto withLength = [&](long long length) {
    std::vector<int> values = good.m_values;
    values[0] = int(length);
    return values;
  };
  const auto overBound = [&](long long length) {
    return "【パーツ状態】展開後の長さ " + std::to_string(length) + " バイトが上限 " +
           std::to_string(bound) + " バイト（4 MiB ＋ 圧縮データ " + std::to_string(stream) +
           " バイトの 16 倍）を超えるため、読み込みません";
  };
  const auto notInflated = [&](long long streamBytes, long long length) {
    return "【パーツ状態】圧縮データ " + std::to_string(streamBytes) + " バイトが長さ " +
           std::to_string(length) + " バイトに展開できないため、読み込みません";
  };
  std::vector<int> cut = good.m_values;
  cut.pop_back();
  const Case cases[] = {
      {"empty", {}, ""},
      {"length only", {4}, ""},
      {"negative length", withLength(-1),
       "【パーツ状態】展開後の長さ -1 バイトが負のため、読み込みません"},
      {"length past the bound", withLength(bound + 1), overBound(bound + 1)},
      {"length at the bound", withLength(bound), notInflated(stream, bound)},
      {"stream longer than the length", withLength(63), notInflated(stream, 63)},
      {"stream shorter than the length", withLength(65), notInflated(stream, 65)},
      {"cut stream", cut, notInflated(stream - 4, 64)},
      {"not zlib", {8, 0x12345678, 0x12345678}, notInflated(8, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    omrtest::IntArray array(c.values);
    Bytes image;
    omrtest::DebugCapture debug;
    EXPECT_FALSE(partsengine::UnpackFileImage(&array, image));
    EXPECT_EQ(debug.Text(), c.said.empty() ? "" : c.said + "\n");
    debug.Clear();
    CGUIEngine engine;
    EXPECT_FALSE(engine.LoadState(&array));
    EXPECT_EQ(debug.Text(), c.said.empty() ? "" : c.said + "\n");
  }
}

struct EngineTest : testing::Test {
  omrtest::FakePartsHost m_host;
  CGUIEngine m_engine;
};

TEST_F(EngineTest, FreshSceneBytesLoadBackAndSaveTheSame) {
  omrtest::IntArray saved;
  ASSERT_TRUE(m_engine.SaveState(&saved));
  const Bytes image = Unpacked(saved);

  // A plain part as it is made, for the body of each root's entry.
  partsengine::CGUIComponentList list(nullptr, &m_engine.GetFactory());
  fileimage::CFileImageMaker maker;
  ASSERT_TRUE(list.Get(5)->WriteBinary(maker));
  const Bytes body = maker.GetImage();
  partsengine::CGUIModel model;
  fileimage::CFileImageMaker modelMaker;
  ASSERT_TRUE(model.WriteBinary(modelMaker));
  ASSERT_EQ(modelMaker.GetImage().size(), 358u);
  ASSERT_EQ(Slice(body, 0, 358), modelMaker.GetImage());

  EXPECT_EQ(Slice(image, 0, 4), Le({7}));
  EXPECT_EQ(Slice(image, 4, 46), Bytes(46, 0));
  EXPECT_EQ(Slice(image, 50, 8), Le({0, 2}));
  EXPECT_EQ(Slice(image, 58, 8), Le({1, kAuto}));
  EXPECT_EQ(Slice(image, 66, body.size()), body);
  const size_t second = 66 + body.size();
  EXPECT_EQ(Slice(image, second, 8), Le({1, kAuto + 1}));
  const size_t tail = image.size() - 38;
  EXPECT_EQ(Slice(image, tail, 12), Le({0, kAuto + 1, kAuto}));
  EXPECT_EQ(Slice(image, tail + 12, 26), Bytes(26, 0));
  // The input root's look differs (its hit-area sprite), not its size class: the body is a
  // model and a plain view.
  EXPECT_EQ(Slice(image, second + 8 + 358, 4), Le({10}));

  ASSERT_TRUE(m_engine.LoadState(&saved));
  omrtest::IntArray again;
  ASSERT_TRUE(m_engine.SaveState(&again));
  EXPECT_EQ(Unpacked(again), image);
}

// A hand-made version-2 scene: no saved-playing stack, the click sound as an int, and so the
// names of timed sounds (one at 100 ms with the values 7 and 12 when asked for).
Bytes VersionTwoScene(int32_t clickSound, bool timedSound = false) {
  fileimage::CFileImageMaker out;
  out.WriteInt(2);
  out.WriteBool(false);
  for (int i = 0; i < 2 + 4; ++i) out.WriteInt(0);  // clock, end, two shake lists
  if (timedSound) {
    out.WriteInt(1);
    out.WriteString(""), out.WriteString("");
    out.WriteInt(7), out.WriteInt(12), out.WriteInt(100), out.WriteInt(100);
    out.WriteInt(0);
  } else {
    out.WriteInt(0), out.WriteInt(0);
  }
  out.WriteInt(0), out.WriteInt(0);  // two stacks
  out.WriteInt(clickSound);
  out.WriteInt(0);  // alpha clippers
  out.WriteInt(0);  // parts
  out.WriteInt(0);  // current root
  out.WriteInt(1000020001), out.WriteInt(1000020000);
  out.WriteBool(false), out.WriteBool(false), out.WriteInt(0), out.WriteInt(0);
  out.WriteInt(0);                                    // controllers
  out.WriteInt(0), out.WriteInt(0), out.WriteInt(0);  // messages, activities
  return out.GetImage();
}

TEST_F(EngineTest, VersionTwoClickSoundReadsAsFiveDigits) {
  omrtest::IntArray array = Packed(VersionTwoScene(42));
  ASSERT_TRUE(m_engine.LoadState(&array));
  auto& stack = m_engine.GetMainScene().GetStack();
  EXPECT_EQ(stack.m_clickSoundName, "00042");
  EXPECT_EQ(stack.GetDefaultController()->GetMainRoot()->GetNumber(), 1000020000);
}

TEST_F(EngineTest, VersionTwoTimedSoundNamesReadAsFiveDigits) {
  omrtest::IntArray array = Packed(VersionTwoScene(42, true));
  ASSERT_TRUE(m_engine.LoadState(&array));
  omrtest::IntArray saved;
  ASSERT_TRUE(m_engine.SaveState(&saved));
  // Written again as version 7: the sound list follows the two empty shake lists.
  Bytes expected = Le({1});
  for (const char* text : {"", "", "00007", "00012"})
    expected.insert(expected.end(), text, text + std::strlen(text) + 1);
  const Bytes times = Le({100, 100, 0});
  expected.insert(expected.end(), times.begin(), times.end());
  EXPECT_EQ(Slice(Unpacked(saved), 29, expected.size()), expected);
}

// A version-2 scene whose main queue holds `count` check messages of 21 bytes each, their
// arguments alternating true and false.
Bytes SceneWithMessages(int32_t count) {
  Bytes image = VersionTwoScene(1);
  image.resize(image.size() - 12);  // the empty queue and the activities follow
  fileimage::CFileImageMaker out;
  out.WriteInt(count);
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t v : {7, 8, 22, 1, 3}) out.WriteInt(v);  // sender, tag, kind, one bool
    out.WriteBool(i % 2 == 0);
  }
  out.WriteInt(0), out.WriteInt(0);  // activities
  image.insert(image.end(), out.GetImage().begin(), out.GetImage().end());
  return image;
}

// A damaged or hostile save claims far more than it packs: what a load takes stays within about
// ten times the array beyond the messages it keeps, however many records the array packs.
TEST_F(EngineTest, AStateOfManyMessagesLoadsWithinTenTimesItsArray) {
  struct Case {
    int32_t count;
    bool loads;
  };
  const Case cases[] = {{40000, true}, {1000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    omrtest::IntArray array = Deflated(SceneWithMessages(c.count));
    const size_t arrayBytes = array.m_values.size() * 4;
    CGUIEngine engine;
    const omrtest::HeapWatch watch;
    EXPECT_EQ(engine.LoadState(&array), c.loads);
    const auto& queue = engine.GetMainScene().GetMessageList().GetMainQueue();
    if (c.loads) {
      ASSERT_EQ(queue.size(), partsengine::CGUIMessageList::kMaxMessages);
      EXPECT_EQ(queue.front()->GetSender(), 7);
      EXPECT_EQ(queue.back()->GetArgBool(0), (c.count - 1) % 2 == 0);
      // The image within its free allowance, and the kept messages within 256 bytes each.
      EXPECT_LT(watch.PeakGrowth(), size_t(partsengine::kFreeImageBytes) + 10 * arrayBytes +
                                        256 * partsengine::CGUIMessageList::kMaxMessages);
    } else {
      EXPECT_TRUE(queue.empty());
      EXPECT_LT(watch.PeakGrowth(), 10 * arrayBytes);
    }
  }
}

// An image that deflates tighter than a load accepts is saved in stored blocks and loads back;
// the same image deflated as usual is refused.
TEST(PartsStatePacking, ImagesPastTheInflateBudgetAreStoredWhenSaved) {
  const Bytes zeros(size_t(partsengine::kFreeImageBytes) * 2, 0);
  omrtest::IntArray stored = Packed(zeros);
  EXPECT_GE(stored.m_values.size() * 4, zeros.size());
  EXPECT_EQ(Unpacked(stored), zeros);

  omrtest::IntArray deflated = Deflated(zeros);
  Bytes image;
  EXPECT_FALSE(partsengine::UnpackFileImage(&deflated, image));
}

TEST_F(EngineTest, FailedLoadLeavesAUsableStack) {
  Bytes image = VersionTwoScene(1);
  image.resize(image.size() - 30);  // ends inside the default controller
  omrtest::IntArray array = Packed(image);
  EXPECT_FALSE(m_engine.LoadState(&array));
  auto& stack = m_engine.GetMainScene().GetStack();
  ASSERT_NE(stack.GetDefaultController(), nullptr);
  CGUIComponent* part = stack.GetList().Get(3);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetModel().m_parent, stack.GetCurrentRootNumber());  // attached again
  m_engine.Frame(16, false, false);
}

TEST(PartsStateRecords, MarkedFormCarriesOnlyFlaggedParts) {
  omrtest::PartsWorld world;
  world.Get(5);
  world.Get(6)->GetModel().m_saveFlag = false;
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(world.m_list->WriteBinary(out, true));
  const Bytes image = out.GetImage();
  fileimage::CFileImageMaker five;
  ASSERT_TRUE(world.Get(5)->WriteBinary(five));
  const size_t body = five.GetImage().size();
  EXPECT_EQ(Slice(image, 0, 16), Le({0, 2, 1, 5}));
  EXPECT_EQ(Slice(image, 16, body), five.GetImage());
  EXPECT_EQ(Slice(image, 16 + body, 4), Le({0}));
  EXPECT_EQ(image.size(), 20 + body);

  partsengine::CGUIComponentList loaded(nullptr, &world.m_factory);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(loaded.ReadBinary(7, in));
  EXPECT_TRUE(loaded.Exists(5));
  EXPECT_FALSE(loaded.Exists(6));
}

// The whole scene in marked form: the unflagged part is named in its root's child list, and
// relinking the tree after the load must not bring it back.
TEST_F(EngineTest, MarkedSceneLoadsWithoutTheUnflaggedParts) {
  auto& list = m_engine.GetMainScene().GetStack().GetList();
  list.Get(5);
  list.Get(6)->GetModel().m_saveFlag = false;
  omrtest::IntArray array;
  ASSERT_TRUE(m_engine.SaveMarkedState(&array));
  CGUIEngine other;
  ASSERT_TRUE(other.LoadState(&array));
  auto& loaded = other.GetMainScene().GetStack();
  ASSERT_NE(loaded.GetList().Find(5), nullptr);
  EXPECT_EQ(loaded.GetList().Find(5)->GetModel().m_parent, loaded.GetCurrentRootNumber());
  EXPECT_EQ(loaded.GetList().Find(6), nullptr);
  omrtest::IntArray again;
  ASSERT_TRUE(other.SaveMarkedState(&again));
  // Neither the entry flag of 6 nor 6 in the root's child list is written again.
  EXPECT_EQ(Unpacked(again).size() + 8, Unpacked(array).size());
}

TEST_F(EngineTest, FullSceneRoundTripsByteForByte) {
  auto& scene = m_engine.GetMainScene();
  auto& stack = scene.GetStack();
  stack.m_clickSoundName = "se01";
  CGUIComponent* a = stack.GetList().Get(10);
  a->GetModel().m_tag = 4;
  a->GetModel().AddMoveKeyFrame(0, 0, 100, 50, 0, 500, "");
  stack.PushController(1000030001, 1000030000, -1);
  CGUIComponent* b = stack.GetList().Get(11);
  b->SetAlphaClipper(10);
  stack.PushController(1000040001, 1000040000, 0);
  stack.GetList().Get(12);
  scene.GetMessageList().OnButton(a, 1, 2, 1);
  scene.GetMessageList().Flush();
  scene.GetMessageList().OnCursorEnter(b, 3, 4);
  scene.SetInputEnabled(true);

  omrtest::IntArray first;
  ASSERT_TRUE(m_engine.SaveState(&first));
  CGUIEngine other;
  ASSERT_TRUE(other.LoadState(&first));
  omrtest::IntArray second;
  ASSERT_TRUE(other.SaveState(&second));
  EXPECT_EQ(Unpacked(second), Unpacked(first));
  auto& loaded = other.GetMainScene().GetStack();
  EXPECT_EQ(loaded.GetCount(), 3u);
  EXPECT_EQ(loaded.GetCurrentRootNumber(), 1000040000);
  EXPECT_EQ(loaded.GetList().Find(11)->GetModel().m_parent, 1000030000);
  EXPECT_EQ(other.GetMessageArgInt(0), scene.GetMessageList().GetFirst()->GetArgInt(0));
}

TEST_F(EngineTest, OnePartRoundTripsWithItsStoredLinks) {
  auto& list = m_engine.GetMainScene().GetStack().GetList();
  list.Get(7)->GetModel().m_x = 12.5f;
  omrtest::IntArray array;
  ASSERT_TRUE(m_engine.SavePartsState(7, &array));
  ASSERT_TRUE(m_engine.LoadPartsState(8, &array));
  EXPECT_EQ(list.Find(8)->GetModel().m_x, 12.5f);
  omrtest::IntArray one({5});
  EXPECT_FALSE(m_engine.LoadPartsState(8, &one));
}

// A state whose parts name each other (or themselves) as parents, which a damaged or hostile
// array may hold, is refused, the loop said once; parts that only chain load.
TEST(PartsStateRecords, ParentLoopsAreRefusedAtLoad) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> parents;  // part, the parent its record names
    const char* loop;                                  // what is said; empty when it loads
  };
  const Case cases[] = {
      {"a chain", {{5, 6}, {6, 7}}, ""},
      {"its own parent", {{5, 5}}, "5 -> 5"},
      {"each other's", {{5, 6}, {6, 5}}, "5 -> 6 -> 5"},
      {"a loop above a part", {{5, 6}, {6, 7}, {7, 6}}, "6 -> 7 -> 6"},
  };
  omrtest::FakePartsHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGUIEngine source;
    auto& list = source.GetMainScene().GetStack().GetList();
    for (const auto& [part, parent] : c.parents) list.Get(part), list.Get(parent);
    for (const auto& [part, parent] : c.parents) {
      partsengine::CGUIModel& model = list.Find(part)->GetModel();
      list.GetParentLinks().Move(model.m_parent, parent);
      model.m_parent = parent;
    }
    omrtest::IntArray array;
    ASSERT_TRUE(source.SaveState(&array));

    CGUIEngine engine;
    omrtest::DebugCapture debug;
    const bool refused = c.loop[0] != 0;
    EXPECT_EQ(engine.LoadState(&array), !refused);
    EXPECT_EQ(debug.Text(), refused
                                ? "【パーツ状態】パーツの親が循環しているため、読み込みません：" +
                                      std::string(c.loop) + "\n"
                                : "");
    auto& loaded = engine.GetMainScene().GetStack();
    EXPECT_EQ(loaded.GetList().Exists(5), !refused);
    ASSERT_NE(loaded.GetDefaultController(), nullptr);
    engine.Frame(16, false, false);
  }
}

// A part loaded from its own child's state would be its own parent: the load is refused and the
// part keeps its parent; the same state loads into another part.
TEST_F(EngineTest, OnePartStateThatWouldCloseALoopIsRefused) {
  auto& stack = m_engine.GetMainScene().GetStack();
  auto& list = stack.GetList();
  CGUIComponent* parent = list.Get(5);
  ASSERT_TRUE(parent->GetTreeUnit().AddChild(6));
  parent->GetModel().AppendChild(6);
  omrtest::IntArray array;
  ASSERT_TRUE(m_engine.SavePartsState(6, &array));
  omrtest::DebugCapture debug;
  EXPECT_FALSE(m_engine.LoadPartsState(5, &array));
  EXPECT_EQ(debug.Text(), "【パーツ状態】パーツの親が循環しているため、読み込みません：5 -> 5\n");
  EXPECT_EQ(parent->GetModel().m_parent, stack.GetCurrentRootNumber());
  EXPECT_EQ(parent->GetAbsoluteZ(), 0);
  debug.Clear();
  ASSERT_TRUE(m_engine.LoadPartsState(7, &array));
  EXPECT_EQ(list.Find(7)->GetModel().m_parent, 5);
  EXPECT_EQ(debug.Text(), "");
  m_engine.Frame(16, false, false);
}

TEST_F(EngineTest, LockAndScriptPartOperations) {
  auto& stack = m_engine.GetMainScene().GetStack();
  stack.GetList().Get(10)->GetModel().m_tag = 77;
  omrtest::IntArray tags({1, 2, 3});
  m_engine.DeleteParts(kAuto + 2);
  EXPECT_TRUE(stack.GetList().Exists(kAuto + 2));
  m_engine.DeleteScriptParts(&tags);
  EXPECT_EQ(tags.m_values, (std::vector<int>{77}));
  m_engine.DeleteScriptParts(&tags);  // no script parts: the array stays
  EXPECT_EQ(tags.m_values, (std::vector<int>{77}));
  EXPECT_EQ(m_engine.GetMessageArgInt(-1), 0);
  EXPECT_EQ(m_engine.GetMessageArgInt(0), 0);
}

}  // namespace

namespace {

TEST(PartsEngineComponent, DescriptorMakesStartsAndDeletesTheEngine) {
  omrtest::FakePartsHost host;
  omrtest::CountingArchiveFactory archives;
  omrtest::FakeMainSystem::Ini ini;
  host.m_archives = &archives, host.m_ini = &ini;
  const ComponentDescriptor& descriptor = partsengine::PartsEngineComponent();
  EXPECT_STREQ(descriptor.name, "PartsEngine");
  EXPECT_EQ(descriptor.start.order, StartOrder::kPartsEngine);
  ASSERT_TRUE(descriptor.create(ComponentContext{}));
  partsengine::CGUIEngine* first = partsengine::GetPartsEngine();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(descriptor.start.start(nullptr));
  first->Frame(16, false, false);
  ASSERT_TRUE(descriptor.create(ComponentContext{}));  // an earlier engine goes first
  descriptor.destroy();
  EXPECT_EQ(partsengine::GetPartsEngine(), nullptr);
  EXPECT_FALSE(partsengine::InitPartsEngine());
}

}  // namespace
