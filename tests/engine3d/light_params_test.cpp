// Light parameter sets: the defaults, the LITP block both ways, copies, counting and the values a
// render parameter block shares.
#include <gtest/gtest.h>

#include <vector>

#include "engine3d/core/light_param_list.h"
#include "graphics/render_param_block.h"
#include "support/engine3d/litp_writer.h"

namespace {

using murlengine::CLightParamList;
using murlengine::kLightParamCount;

// Holds one reference for the test's lifetime.
class SetRef {
 public:
  // A new set already carries one reference, so there is no AddRef here and the single Release in
  // the destructor deletes it.
  SetRef() : m_set(new CLightParamList) {}
  ~SetRef() { m_set->Release(); }
  // A copy would release the same reference a second time.
  SetRef(const SetRef&) = delete;
  SetRef& operator=(const SetRef&) = delete;
  CLightParamList* operator->() const { return m_set; }
  CLightParamList& operator*() const { return *m_set; }

 private:
  CLightParamList* m_set;
};

std::vector<uint8_t> Written(const CLightParamList& set) {
  fileimage::CFileImageMaker out;
  // ASSERT_TRUE cannot be used in a function that returns a value. A failed write is recorded, and
  // the bytes written so far are still returned for comparison.
  EXPECT_TRUE(set.Write(out));
  return out.GetImage();
}

bool ReadInto(CLightParamList& set, const std::vector<uint8_t>& bytes) {
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  return set.Read(in);
}

std::vector<float> Sevens(size_t n) { return std::vector<float>(n, 7.0f); }

TEST(LightParams, FreshSetWritesTheDefaultBlock) {
  SetRef set;
  EXPECT_EQ(set->GetValues(), omrtest::LightParamDefaults());
  const std::vector<uint8_t> bytes = Written(*set);
  // 4 bytes of tag, 4 of version and 41 floats of 4 bytes: 8 + 164 = 172.
  ASSERT_EQ(bytes.size(), 172u);
  EXPECT_EQ(bytes, omrtest::MakeLitp());
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 12);
  EXPECT_EQ(head, (std::vector<uint8_t>{'L', 'I', 'T', 'P', 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}));
  // Value i starts at byte 8 + 4 * i, so value 23 takes bytes 100 to 103, lowest byte first.
  const std::vector<uint8_t> value23(bytes.begin() + 8 + 4 * 23, bytes.begin() + 8 + 4 * 24);
  EXPECT_EQ(value23, (std::vector<uint8_t>{0x00, 0x00, 0x0C, 0x43}));  // 140.0
}

TEST(LightParams, DamagedBlocksFailOverTheDefaults) {
  const std::vector<float> defaults = omrtest::LightParamDefaults();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t valuesRead;  // how many leading values come from the block
  };
  // A wrong tag or version rejects the block before any value is taken, even with 41 good values
  // behind it. A short block keeps its whole values: 8 + 4 * 20 + 3 = 91 bytes hold 20 of them,
  // and the 3 spare bytes count for nothing.
  const Case cases[] = {
      {"version 1", omrtest::MakeLitp(omrtest::LitpSpec().Version(1).Values(Sevens(41))), 0},
      {"tag with a zero", omrtest::MakeLitp(omrtest::LitpSpec().Tag("LIT").Values(Sevens(41))), 0},
      {"other tag", omrtest::MakeLitp(omrtest::LitpSpec().Tag("litp").Values(Sevens(41))), 0},
      {"empty", {}, 0},
      {"cut in the tag", omrtest::MakeLitp(omrtest::LitpSpec().Keep(3)), 0},
      {"cut in the version", omrtest::MakeLitp(omrtest::LitpSpec().Keep(6)), 0},
      {"20 values", omrtest::MakeLitp(omrtest::LitpSpec().Values(Sevens(20))), 20},
      {"cut inside value 20",
       omrtest::MakeLitp(omrtest::LitpSpec().Values(Sevens(41)).Keep(8 + 4 * 20 + 3)), 20},
      {"40 values", omrtest::MakeLitp(omrtest::LitpSpec().Values(Sevens(40))), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRef set;
    // With 99 in every slot beforehand, a default found afterwards must have been put there by the
    // failed read and cannot be left over.
    for (int32_t i = 0; i < kLightParamCount; ++i) set->SetValue(i, 99.0f);  // not the defaults
    EXPECT_FALSE(ReadInto(*set, c.bytes));
    for (size_t i = 0; i < defaults.size(); ++i)
      EXPECT_EQ(set->GetValues()[i], i < c.valuesRead ? 7.0f : defaults[i]) << "value " << i;
    EXPECT_EQ(set->GetValues().size(), size_t(kLightParamCount));
  }
}

TEST(LightParams, ChangedValuesRoundTripInsideAnImage) {
  SetRef written, read;
  // Gives each index its own value, from -9.5 upwards in steps of 0.75, so swapped or shifted
  // values would show. Indices 3 and 40 are then replaced by a negative zero and a number near the
  // float limit.
  for (int32_t i = 0; i < kLightParamCount; ++i) written->SetValue(i, float(i) * 0.75f - 9.5f);
  written->SetValue(3, -0.0f);
  written->SetValue(40, 3.0e38f);
  // Embedded: the next field follows the block directly.
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(written->Write(out));
  out.WriteInt(1234);
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(read->Read(in));
  int32_t next = 0;
  // Reads 1234 only if Read consumed exactly the 172 bytes of the block; one byte more or less
  // would shift this field.
  ASSERT_TRUE(in.ReadInt(next));
  EXPECT_EQ(next, 1234);
  EXPECT_EQ(Written(*read), Written(*written));  // bit for bit, the sign of -0 too
}

TEST(LightParams, CopyFromTakesAllValues) {
  SetRef scene, instance;
  for (int32_t i = 0; i < kLightParamCount; ++i) instance->SetValue(i, float(i + 1));
  ASSERT_TRUE(scene->CopyFrom(*instance));
  EXPECT_EQ(scene->GetValues(), instance->GetValues());
  scene->SetDefaults();
  EXPECT_EQ(scene->GetValues(), omrtest::LightParamDefaults());
  EXPECT_EQ(instance->GetValue(40), 41.0f);  // the copy is the scene's own
}

TEST(LightParams, ValueAccessStaysInsideTheSet) {
  SetRef set;
  // The valid indices are 0 to 40, so kLightParamCount is the first one past the end. A refused
  // read answers 0, which a stored value can also be; only SetValue reports the refusal.
  for (int32_t index : {-1, kLightParamCount, 1000}) {
    EXPECT_FALSE(set->SetValue(index, 5.0f));
    EXPECT_EQ(set->GetValue(index), 0.0f);
  }
  EXPECT_TRUE(set->SetValue(40, 5.0f));
  EXPECT_EQ(set->GetValue(40), 5.0f);
}

TEST(LightParams, RenderBlockSeesChangesAndOutlivesTheSet) {
  // A plain pointer instead of SetRef, because the test lets go of the last reference itself while
  // the block is still in use.
  auto* set = new CLightParamList;
  EXPECT_EQ(set->AddRef(), 2);
  EXPECT_EQ(set->Release(), 1);
  CRenderParam block;
  // The block shares the values and not the set, so it adds nothing to the set's count and the
  // last Release below still returns 0.
  block.m_lightParams = set->GetSharedValues();
  EXPECT_EQ(block.GetLightParam(23), 140.0f);
  // A script's change, a reset and a read reach the block without it taking the set again.
  set->SetValue(23, 5.0f);
  EXPECT_EQ(block.GetLightParam(23), 5.0f);
  // The reset and the read must write into the storage already shared. Swapping in a new one would
  // leave the block with the old values.
  set->SetDefaults();
  EXPECT_EQ(block.GetLightParam(23), 140.0f);
  ASSERT_TRUE(ReadInto(*set, omrtest::MakeLitp(omrtest::LitpSpec().Values(Sevens(41)))));
  EXPECT_EQ(block.GetLightParam(0), 7.0f);
  EXPECT_EQ(set->Release(), 0);  // deleted; the block still holds the values it shares
  EXPECT_EQ(block.GetLightParam(23), 7.0f);
  // Index 41 is past the end, and the block answers 0 just as the set does.
  EXPECT_EQ(block.GetLightParam(kLightParamCount), 0.0f);
}

}  // namespace
