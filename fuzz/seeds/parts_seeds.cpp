// Seeds of the parts target: records written by the readers' own writers (a default and a
// busy parts model, key-frame lists of each value type with a pushed list), a GUI message list
// image holding every argument type, each under the versions its reader knows, and plain-part
// images and EX definitions.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "parts/core/gui_model.h"
#include "parts/core/motion_data_list.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "seeds/seed_folder.h"
#include "support/ex_writer.h"
#include "support/parts/plain_part_writer.h"

namespace omrfuzz {

namespace {

using fileimage::CFileImageMaker;
using partsengine::CMotionDataList;
using partsengine::CMotionKeyFrame;
using partsengine::CMotionTiming;

// Turns models, key-frame lists and hand-built images into bytes and stores each as a seed, paired
// by PartsInput with the reader that is to take it and a version number. Record serves any type
// that has a WriteBinary, and FrameList ends in it. WritePartsSeeds uses both, puts the message
// queues together value by value, and hands its folder on to AddPlainPartSeeds before it asks for
// failures.
template <typename T>
std::vector<uint8_t> Record(const T& record) {
  CFileImageMaker out;
  record.WriteBinary(out);
  return out.GetImage();
}

// The three values run in a ring: 1, 200, -3 gives frames 1 to 200, 200 to -3 and -3 to 1. Push
// stands after the first Add, so one frame precedes it and two follow; the last starts at 250,
// where the one before it ends.
template <typename T>
std::vector<uint8_t> FrameList(T a, T b, T c) {
  CMotionDataList<T> list;
  list.Add(CMotionKeyFrame<T>(a, b, CMotionTiming(0, 100, "")));
  list.Push();
  list.Add(CMotionKeyFrame<T>(b, c, CMotionTiming("p%02d", 50, 250, "ease")));
  list.Add(CMotionKeyFrame<T>(c, a, CMotionTiming(250, 300, "")));
  return Record(list);
}

void AddPlainPartSeeds(SeedFolder& seeds) {
  using omrtest::PlainPartImage;
  seeds.Add("plain-new", PartsInput(PartsReader::kPlainPart, 7,
                                    omrtest::WritePlainPartImage(omrtest::NewPlainPartImage())));
  PlainPartImage mixed;
  mixed.clip = 0;
  mixed.slots = {{11, omrtest::CGSpriteRecord("cg01", 2, {1, 2, 30, 40})},
                 {17, omrtest::HitAreaRecord(true, {0, 0, 10, 0, 0, 10, 10, 10}, {1, 1, 5, 5})},
                 {11, omrtest::CGSpriteRecord("")}};
  seeds.Add("plain-mixed",
            PartsInput(PartsReader::kPlainPart, 7, omrtest::WritePlainPartImage(mixed)));
  PlainPartImage unknownKind;
  // Slot kind 20 comes with no record bytes, while 99 is followed by a CG sprite record.
  unknownKind.slots = {{20, {}}, {99, omrtest::CGSpriteRecord("x")}};
  seeds.Add("plain-kinds",
            PartsInput(PartsReader::kPlainPart, 6, omrtest::WritePlainPartImage(unknownKind)));

  using omrtest::ExBranch;
  using omrtest::ExInt;
  using omrtest::ExLeaf;
  using platform::Sys;
  // Builds one state branch with its type, CG name and a fixed area of 1, 2, 3, 4. The branch name
  // goes through Sys but cg does not, so callers pass plain ASCII there.
  auto state = [](const char* name, int32_t type, const char* cg) {
    return ExBranch(
        Sys(name),
        {ExLeaf(Sys("パーツタイプ"), ExInt(type)), ExLeaf(Sys("ＣＧ名"), omrtest::ExString(cg)),
         ExLeaf(Sys("サーフェイスエリア"),
                omrtest::ExArray({ExInt(1), ExInt(2), ExInt(3), ExInt(4)}))});
  };
  seeds.Add(
      "plain-ex",
      PartsInput(PartsReader::kPlainPartEX, 0,
                 omrtest::WriteExBinary(
                     {{"P", omrtest::ExTree(ExBranch(
                                "P", {ExLeaf(Sys("クリップ許可"), ExInt(1)),
                                      state("通常状態", 11, "a"), state("オンカーソル状態", 17, ""),
                                      state("キーダウン状態", 11, "")}))}})));
}

}  // namespace

bool WritePartsSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts");
  partsengine::CGUIModel busy;
  busy.m_x = 1.5f;
  busy.m_children = {30, 10, 20};
  busy.m_soundNames = {"a", "b", "over", "click"};
  busy.m_positionAsRate = true;
  busy.m_timeReset = {0, 1, 0, 1};
  busy.AddMoveKeyFrame(0, 0, 1, 1, 0, 10, "ease");
  busy.AddCGAnimationKeyFrame("cg%02d", 4, 3, 0, 300, "");
  // Keep this between the key frames: the move and CG animation are added before the push, the
  // shake after it.
  busy.PushMotion(true);
  busy.AddShakeKeyFrame(3, 4, 0, 100);
  // Record takes no version, so the bytes are the same in each round and just the number given to
  // the reader changes.
  for (uint8_t version : {2, 5, 6}) {
    const std::string v = "-v" + std::to_string(version);
    seeds.Add("model-default" + v,
              PartsInput(PartsReader::kModel, version, Record(partsengine::CGUIModel())));
    seeds.Add("model-busy" + v, PartsInput(PartsReader::kModel, version, Record(busy)));
  }
  seeds.Add("frames-int", PartsInput(PartsReader::kIntFrames, 6, FrameList<int32_t>(1, 200, -3)));
  seeds.Add("frames-float",
            PartsInput(PartsReader::kFloatFrames, 6, FrameList<float>(0.5f, 2.0f, -1.0f)));
  seeds.Add("frames-text",
            PartsInput(PartsReader::kTextFrames, 6, FrameList<std::string>("a", "", "cg01")));

  // Main queue: one message with an int, a float, a text and an unknown argument type; pending
  // queue: one message without arguments.
  CFileImageMaker messages;
  // The first 1 counts the messages, 9, -1, 2 belong to the message itself, and 4 counts its
  // arguments. Each argument is a type followed by its value: 1 with the int 5, then 2 with the
  // float 1.5 written next, then 4 with "abc".
  for (int32_t v : {1, 9, -1, 2, 4, 1, 5, 2}) messages.WriteInt(v);
  messages.WriteFloat(1.5f);
  messages.WriteInt(4);
  messages.WriteString("abc");
  // 99 is the fourth argument's type, with no value after it. The pending queue starts at the 1,
  // and its closing 0 is the argument count.
  for (int32_t v : {99, 1, 3, 7, 22, 0}) messages.WriteInt(v);
  for (uint8_t version : {5, 6})
    seeds.Add("messages-v" + std::to_string(version),
              PartsInput(PartsReader::kMessages, version, messages.GetImage()));
  AddPlainPartSeeds(seeds);
  return !seeds.Failed();
}

}  // namespace omrfuzz
