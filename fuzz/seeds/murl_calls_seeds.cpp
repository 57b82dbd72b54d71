// Seeds of the murl_calls target: call runs over the plug-in numbers and their checks, drawing,
// loading and suspending, the constants with numbers that name nothing, text to float, and one
// run through every function 0-335.
#include <vector>

#include "harness/harness.h"
#include "harness/library_calls.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

namespace {

MurlCallsInput Plugins() {
  MurlCallsInput in;
  in.Call(2).Call(0).Call(0).Call(0).Call(1).Int(1).Call(2).Call(3).Int(1).Call(0);
  in.Call(3).Int(-1).Call(3).Int(3).Call(1).Int(1).Call(1).Int(3).Call(1).Int(-1);
  in.Call(4).Int(0).Int(5).Call(5).Int(0).Call(4).Int(-1).Int(5).Call(5).Int(9);
  in.Call(7).Int(3).Call(0).Call(7).Int(-2).Call(316).Int(0).Call(316).Int(7);
  return in;
}

MurlCallsInput Drawing() {
  MurlCallsInput in;
  in.Call(0).Call(229).Int(0).Call(228).Int(0).Int(1).Call(229).Int(0);
  in.Call(4).Int(0).Int(3).Call(228).Int(0).Int(0).Call(228).Int(0).Int(2);
  in.Call(308).Int(0).Int(0).Call(309).Int(0).Call(308).Int(0).Int(1).Call(308).Int(0).Int(1);
  in.Call(1).Int(0).Call(228).Int(0).Int(1).Call(229).Int(0);
  return in;
}

MurlCallsInput States() {
  MurlCallsInput in;
  in.Call(0).Call(299).Int(0).Call(311).Int(0).Call(312).Int(0).Call(311).Int(0);
  in.Call(228).Int(0).Int(1).Call(313).Int(0).Call(313).Int(0).Call(312).Int(0);
  in.Call(310).Int(0).Call(310).Int(4).Call(311).Int(-1).Call(313).Int(2000000000);
  return in;
}

MurlCallsInput Constants() {
  MurlCallsInput in;
  for (int32_t number : {6,   30,  31,  44,  53,  83,  86,  91,  98,  151, 222, 226,
                         227, 240, 250, 258, 266, 269, 271, 300, 302, 303, 315})
    in.Call(number).Int(99).Int(-7);
  in.Call(0);
  for (int32_t number : {80, 81, 82}) in.Call(number).Int(0).Int(0).Call(number).Int(0).Int(-1);
  return in;
}

MurlCallsInput Texts() {
  MurlCallsInput in;
  for (const char* text : {"12.5abc", "abc", "", " 3", "1e999", "-1e999", "1e-999", "0x1p3", "nan",
                           "-inf", "  +.5e+2z", "1.5.5"})
    in.Call(304).Text(text);
  return in;
}

}  // namespace

bool WriteMurlCallsSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "murl_calls");
  const struct {
    const char* name;
    MurlCallsInput input;
  } runs[] = {{"plugins", Plugins()},
              {"drawing", Drawing()},
              {"states", States()},
              {"constants", Constants()},
              {"texts", Texts()}};
  std::vector<uint8_t> all;
  for (const auto& run : runs) {
    seeds.Add(run.name, run.input.Bytes());
    all.insert(all.end(), run.input.Bytes().begin(), run.input.Bytes().end());
  }
  seeds.Add("all", all);
  MurlCallsInput every;
  every.Call(0);
  for (int32_t number = 0; number < 336; ++number) every.Call(number);
  seeds.Add("every-function", every.Bytes());
  return !seeds.Failed();
}

}  // namespace omrfuzz
