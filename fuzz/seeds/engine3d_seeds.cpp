// Seeds of the 3-D targets. LITP: a whole default block, one with other values, and damaged
// ones (cut, wrong tag, wrong version). PRP: property texts of every value form, comments and
// faults. POL: a model of every version, the forms its counts can take, and a cut one.
#include <climits>
#include <string>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/pol_writer.h"

namespace omrfuzz {

bool WriteEngine3DSeeds(const std::filesystem::path& root) {
  using omrtest::LitpSpec;
  using omrtest::MakeLitp;
  SeedFolder litp(root, "litp");
  std::vector<float> ramp;
  for (int i = 0; i < 41; ++i) ramp.push_back(float(i) * 0.5f - 4.0f);
  litp.Add("defaults", MakeLitp());
  litp.Add("ramp", MakeLitp(LitpSpec().Values(ramp)));
  litp.Add("cut-after-20", MakeLitp(LitpSpec().Keep(8 + 4 * 20)));
  litp.Add("cut-in-value", MakeLitp(LitpSpec().Keep(8 + 4 * 30 + 2)));
  litp.Add("wrong-tag", MakeLitp(LitpSpec().Tag("LIT")));
  litp.Add("wrong-version", MakeLitp(LitpSpec().Version(1)));
  if (litp.Failed()) return false;

  SeedFolder prp(root, "prp");
  auto text = [&](const char* name, const std::string& t) {
    prp.Add(name, std::vector<uint8_t>(t.begin(), t.end()));
  };
  text("defines", omrtest::MakePrpText({{"Edge", {"1"}},
                                        {"Color", {"0.5", "-2", "Name", "\"\xBA\xBA ok\""}},
                                        {"Alpha", {"-.25"}}}));
  text("comments", "; line\n// other\nA = 5. // tail\n;last\n");
  text("faults", "a = (1 2)\n\"s\" = 1\n");
  text("open-string", "a = \"open");
  text("lead-at-end", "name = x\x81");
  if (prp.Failed()) return false;

  SeedFolder pol(root, "pol");
  for (uint32_t version = 0; version <= 5; ++version)
    pol.Add("v" + std::to_string(version), omrtest::MakePol(omrtest::SamplePol(version)));
  omrtest::PolSpec topBit = omrtest::SamplePol(4);
  topBit.materials.clear();
  topBit.materialCount = INT_MIN;
  pol.Add("top-bit-materials", omrtest::MakePol(topBit));
  omrtest::PolSpec floatColours = omrtest::SamplePol(1);
  floatColours.objects[0].vertices[0].weights.assign(6, {1, 0.2f});
  pol.Add("six-weights-v1", omrtest::MakePol(floatColours));
  omrtest::PolSpec cut = omrtest::SamplePol(5);
  cut.keepBytes = 120;
  pol.Add("cut", omrtest::MakePol(cut));
  pol.Add("grid", omrtest::MakePol(omrtest::LargePol(16)));
  return !pol.Failed();
}

}  // namespace omrfuzz
