// The MOT reader: header and version, bone and frame records and their conversion, cut files,
// and counts that no file of its size can hold.
#include "engine3d/model/mot_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/mot_writer.h"

namespace {

using murlengine::CMOTData;
using omrtest::MotBone;
using omrtest::MotFrame;
using omrtest::MotSpec;

// Feeds the MOT reader byte images built from a MotSpec and checks what it stores or refuses. A
// test changes the spec, MakeMot or WriteMot turns it into bytes, and this helper passes them to a
// new CMOTData, whose tracks and reported messages are then compared. Valid files show the
// conversion of frames; cut files and false counts must make Load return false.
bool Load(CMOTData& mot, const std::vector<uint8_t>& bytes) {
  return mot.Load(bytes.data(), bytes.size());
}

// The bone has id 7 and parent id 3, with default frames. Tests set frameCount or boneCount
// afterwards to make the header disagree with the records that follow.
MotSpec OneBone(int32_t frames) {
  MotSpec spec;
  MotBone bone{"Arm", 7, 3, {}};
  for (int32_t f = 0; f < frames; ++f) bone.frames.push_back(MotFrame{});
  spec.bones.push_back(bone);
  return spec;
}

class MotFileTest : public omrtest::ErrorQueueTest {};

// The cuts follow the header layout: the tag with its end takes bytes 0 to 3, the version 4 to 7,
// the frame count 8 to 11, and then comes the bone count. Of these faults only the unsupported
// version leaves a message; the others just return false. A negative frame count fails, while a
// bone count of 0 or below loads as a file without tracks.
TEST_F(MotFileTest, HeaderFaults) {
  const struct {
    const char* what;
    MotSpec spec;
    bool ok;
    std::string message;
  } cases[] = {
      {"version 1",
       [] {
         MotSpec s = OneBone(1);
         s.version = 1;
         return s;
       }(),
       false, "MOTファイル【 1 】には対応していません\n"},
      {"other tag",
       [] {
         MotSpec s = OneBone(1);
         s.tag = "MOX";
         return s;
       }(),
       false, ""},
      {"tag without its end",
       [] {
         MotSpec s;
         s.tag = "MOT";
         s.keepBytes = 3;
         return s;
       }(),
       false, ""},
      {"no frame count",
       [] {
         MotSpec s;
         s.keepBytes = 8;
         return s;
       }(),
       false, ""},
      {"no bone count",
       [] {
         MotSpec s;
         s.keepBytes = 12;
         return s;
       }(),
       false, ""},
      {"frame count -1",
       [] {
         MotSpec s = OneBone(1);
         s.frameCount = -1;
         return s;
       }(),
       false, ""},
      {"bone count 0",
       [] {
         MotSpec s = OneBone(1);
         s.boneCount = 0;
         return s;
       }(),
       true, ""},
      {"bone count -5",
       [] {
         MotSpec s = OneBone(1);
         s.boneCount = -5;
         return s;
       }(),
       true, ""},
  };
  for (const auto& c : cases) {
    CMOTData mot;
    EXPECT_EQ(Load(mot, omrtest::MakeMot(c.spec)), c.ok) << c.what;
    if (c.ok) {
      EXPECT_TRUE(mot.m_tracks.empty()) << c.what;
    }
    EXPECT_EQ(Reported(), c.message) << c.what;
  }
}

// Positions are scaled by 0.0254, so 100 becomes 2.54 and -50 becomes -1.27. Rotations are stored
// w first and come out as x, y, z, w, without being normalised: (0.5, 0.1, 0.2, 0.3) turns into
// (0.1, 0.2, 0.3, 0.5).
TEST_F(MotFileTest, FramesConvertAndTheSkippedBytesAreNotRead) {
  MotSpec spec = OneBone(2);
  spec.bones[0].frames[0].position = {100, 0, -50};
  spec.bones[0].frames[1].rotationWxyz = {0.5f, 0.1f, 0.2f, 0.3f};
  spec.bones[0].frames[1].unread.fill(0xFF);
  // A second bone with the same frames shows that the reader steps over the 0xFF bytes by the
  // right amount; a wrong step would garble this bone's name and ids.
  spec.bones.push_back(MotBone{"Hand", 8, 7, spec.bones[0].frames});
  CMOTData mot;
  ASSERT_TRUE(Load(mot, omrtest::MakeMot(spec)));
  EXPECT_EQ(mot.m_version, 0);
  EXPECT_EQ(mot.m_frameCount, 2);
  ASSERT_EQ(mot.m_tracks.size(), 2u);
  EXPECT_EQ(mot.GetTrackName(0), "Arm");
  EXPECT_EQ(mot.GetTrackName(1), "Hand");
  EXPECT_EQ(mot.m_tracks[1].m_id, 8);
  EXPECT_EQ(mot.m_tracks[1].m_parentId, 7);
  for (const auto& track : mot.m_tracks) {
    ASSERT_EQ(track.m_frames.size(), 2u);
    const auto& first = track.m_frames[0];
    EXPECT_FLOAT_EQ(first.m_translation.x, 2.54f);
    EXPECT_FLOAT_EQ(first.m_translation.y, 0.0f);
    EXPECT_FLOAT_EQ(first.m_translation.z, -1.27f);
    EXPECT_EQ((std::vector<float>{first.m_rotation.x, first.m_rotation.y, first.m_rotation.z,
                                  first.m_rotation.w}),
              (std::vector<float>{0, 0, 0, 1}));
    const auto& r = track.m_frames[1].m_rotation;
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.z, r.w}),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f}));
  }
  // An index just outside either end answers an empty name instead of reading past the tracks.
  EXPECT_EQ(mot.GetTrackName(-1), "");
  EXPECT_EQ(mot.GetTrackName(2), "");
}

// Zero frames is a valid count, unlike -1, and the bone record is still read in full.
TEST_F(MotFileTest, BoneWithoutFramesKeepsItsNames) {
  CMOTData mot;
  ASSERT_TRUE(Load(mot, omrtest::MakeMot(OneBone(0))));
  ASSERT_EQ(mot.m_tracks.size(), 1u);
  EXPECT_EQ(mot.m_tracks[0].m_name, "Arm");
  EXPECT_EQ(mot.m_tracks[0].m_id, 7);
  EXPECT_EQ(mot.m_tracks[0].m_parentId, 3);
  EXPECT_TRUE(mot.m_tracks[0].m_frames.empty());
}

TEST_F(MotFileTest, EveryCutFails) {
  MotSpec spec = OneBone(2);
  spec.bones.push_back(MotBone{"Hand", 8, 7, spec.bones[0].frames});
  const omrtest::MotImage whole = omrtest::WriteMot(spec);
  // Any cut, in the header, a name, the ids or a frame block (its last skipped bytes included).
  for (size_t keep = 0; keep < whole.bytes.size(); ++keep) {
    const std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + ptrdiff_t(keep));
    CMOTData mot;
    EXPECT_FALSE(Load(mot, cut)) << "cut after " << keep << " of " << whole.bytes.size();
  }
  // Proves that the file ends with a frame block, so the last cuts above really fall inside one.
  EXPECT_EQ(whole.frameBlockEnds.back(), whole.bytes.size());
}

// A count has to be checked against the bytes left before any array is sized from it. With the
// largest int32_t, a byte size worked out in 32 bits would overflow, so the check must not rely on
// such a product.
TEST_F(MotFileTest, CountsBeyondTheBytesFailBeforeSizing) {
  // Were the arrays sized from these counts, the sanitiser's allocator would stop the test.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  const struct {
    const char* what;
    MotSpec spec;
  } cases[] = {
      {"bones in 100 bytes",
       [] {
         MotSpec s = OneBone(1);
         s.boneCount = 1000000;
         return s;
       }()},
      {"every bone",
       [=] {
         MotSpec s = OneBone(1);
         s.boneCount = huge;
         return s;
       }()},
      {"every frame",
       [=] {
         MotSpec s = OneBone(1);
         s.frameCount = huge;
         return s;
       }()},
      {"both",
       [=] {
         MotSpec s = OneBone(1);
         s.frameCount = s.boneCount = huge;
         return s;
       }()},
  };
  for (const auto& c : cases) {
    CMOTData mot;
    const auto bytes = omrtest::MakeMot(c.spec);
    // Keeps the premise true: a file this small cannot hold even the million bones of the first
    // case.
    ASSERT_LE(bytes.size(), 100u);
    EXPECT_FALSE(Load(mot, bytes)) << c.what;
    // A refused count must leave no tracks behind, not even empty ones.
    EXPECT_TRUE(mot.m_tracks.empty()) << c.what;
  }
}

}  // namespace
