// Seeds of the 3-D targets. LITP: a whole default block, one with other values, and damaged
// ones (cut, wrong tag, wrong version).
#include <vector>

#include "seeds/seed_folder.h"
#include "support/engine3d/litp_writer.h"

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
  return !litp.Failed();
}

}  // namespace omrfuzz
