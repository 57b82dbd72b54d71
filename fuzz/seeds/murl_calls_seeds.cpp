// Seeds of the murl_calls target: call runs over the plug-in numbers and their checks, drawing,
// loading and suspending, the constants with numbers that name nothing, text to float, an
// instance of every type set, loaded, moved, coloured and played, and one run through every
// function 0-335.
#include <string>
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

// Instance 0 of plug-in 0 of the type: its name loaded (nothing there to find), every value set
// and read, its lists indexed inside and outside, motions loaded, played, swapped and cleared.
MurlCallsInput Instance(int32_t type) {
  MurlCallsInput in;
  in.Call(0);
  constexpr int32_t k = 0;  // the instance
  in.Call(8).Int(0).Call(14).Int(0).Int(k).Int(type);
  in.Call(12).Int(0).Int(k).Text("obj").Call(10).Int(0).Int(k).Text("obj");
  in.Call(13).Int(0).Int(k).Text("");
  in.Call(15).Int(0).Int(k).Float(1.5f).Float(2).Float(-3).Call(16).Int(0).Int(k);
  in.Call(17).Int(0).Int(k).Float(1).Float(0).Float(0);
  for (int32_t n = 18; n <= 29; ++n) {
    in.Call(n).Int(0).Int(k);
    if (n <= 20 || n >= 27) in.Float(400.0f);
  }
  for (int32_t index : {0, 3, 4, -1}) {
    in.Call(32).Int(0).Int(k).Int(index).Float(1).Float(2).Float(3);
    in.Call(33).Int(0).Int(k).Int(index).Float(0.5f).Float(0.5f);
    in.Call(56).Int(0).Int(k).Int(index).Int(7).Call(57).Int(0).Int(k).Int(index);
    in.Call(79).Int(0).Int(k).Int(index).Text("");
  }
  for (int32_t n : {34, 36, 38}) in.Call(n).Int(0).Int(k).Float(2).Float(-1).Float(0.5f);
  for (int32_t n : {35, 37, 41, 43, 51, 52, 54, 55, 60, 61, 73, 74, 78, 101, 103})
    in.Call(n).Int(0).Int(k);
  for (int32_t n : {39, 40, 42, 71, 102}) in.Call(n).Int(0).Int(k).Float(0.25f);
  for (int32_t n : {46, 47, 49, 50, 72, 75}) in.Call(n).Int(0).Int(k).Int(1);
  in.Call(58).Int(0).Int(k).Text("walk").Call(66).Int(0).Int(k).Text("run");
  in.Call(59).Int(0).Int(k).Text("walk");
  in.Call(62).Int(0).Int(k).Int(1).Call(63).Int(0).Int(k).Float(40);
  in.Call(64).Int(0).Int(k).Float(0).Float(30).Call(65).Int(0).Int(k).Float(5).Float(25);
  in.Call(67).Int(0).Int(k).Int(2).Call(68).Int(0).Int(k).Float(3);
  in.Call(69).Int(0).Int(k).Float(1).Float(9).Call(70).Int(0).Int(k).Float(2).Float(8);
  in.Call(76).Int(0).Int(k).Call(76).Int(0).Int(k).Call(77).Int(0).Int(k);
  for (int32_t slot : {0, 15, 16, -1})
    in.Call(99).Int(0).Int(k).Int(slot).Int(k).Call(100).Int(0).Int(k).Int(slot);
  in.Call(11).Int(0).Int(k).Text("light.litp");
  in.Call(8).Int(0).Call(9).Int(0).Int(-5).Call(9).Int(0).Int(99).Call(9).Int(0).Int(0);
  in.Call(8).Int(0).Call(14).Int(0).Int(0).Int(type == 3 ? 4 : 3).Call(1).Int(0);
  return in;
}

// Instance 0 of plug-in 0 of the type with a second one to draw into: its bones, skeleton values
// and collision shapes at indices inside and outside, the drawings, model facts, boxes, heights,
// lines, shadow values, light sets and flags, effect saves and frame ranges, and the scene's
// light values.
MurlCallsInput BonesAndModel(int32_t type) {
  MurlCallsInput in;
  in.Call(0);
  constexpr int32_t k = 0;
  in.Call(8).Int(0).Call(14).Int(0).Int(k).Int(type).Call(10).Int(0).Int(k).Text("obj");
  in.Call(8).Int(0).Call(14).Int(0).Int(1).Int(9);
  for (int32_t index : {0, 1, -1, 99}) {
    in.Call(104).Int(0).Int(k).Int(index).Text("").Call(105).Int(0).Int(k).Int(index);
    in.Call(107).Int(0).Int(k).Int(index).Float(1).Float(2).Float(3);
    for (int32_t n :
         {109, 111, 112, 113, 119, 120, 121, 123, 124, 125, 126, 127, 134, 140, 141, 142, 143})
      in.Call(n).Int(0).Int(k).Int(index);
    in.Call(110).Int(0).Int(k).Int(index).Int(1);
    for (int32_t n : {114, 115, 129, 130})
      in.Call(n).Int(0).Int(k).Int(index).Float(1).Float(-2).Float(3);
    for (int32_t n : {116, 117, 118, 131}) in.Call(n).Int(0).Int(k).Int(index).Float(0.5f);
    for (int32_t n : {128, 132}) in.Call(n).Int(0).Int(k).Int(index).Int(index);
    in.Call(133).Int(0).Int(k).Call(139).Int(0).Int(k).Int(index).Text("");
    in.Call(164).Int(0).Int(1).Int(k).Int(index).Int(0);
    in.Call(165).Int(0).Int(1).Int(k).Int(index).Int(1);
    in.Call(306).Int(0).Int(index * 20).Float(3).Call(307).Int(0).Int(index * 41);
  }
  for (int32_t n : {106}) in.Call(n).Int(0).Int(k).Text("b0");
  for (int32_t n :
       {108, 122, 135, 136, 137, 138, 144, 147, 149, 153, 156, 158, 159, 161, 162, 166, 168})
    in.Call(n).Int(0).Int(k);
  in.Call(145).Int(0).Int(k).Text("").Call(146).Int(0).Int(k).Text("");
  in.Call(148).Int(0).Int(k).Float(0.5f).Float(0.5f);
  in.Call(150).Int(0).Int(k).Float(1).Float(2).Float(3).Int(0xFF).Float(4).Float(5).Float(6).Int(
      -1);
  for (int32_t n : {154, 155}) in.Call(n).Int(0).Int(k).Float(0.3f);
  for (int32_t n : {160, 163}) in.Call(n).Int(0).Int(k).Int(1);
  in.Call(167).Int(0).Int(k).Text("fx.3de").Call(167).Int(0).Int(k).Text("");
  in.Call(305).Int(0).Call(1).Int(0);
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
  for (int32_t type : {0, 1, 2, 3, 4, 8, 9, 10, 11})
    seeds.Add("instance-type-" + std::to_string(type), Instance(type).Bytes());
  for (int32_t type : {1, 2, 4, 8, 9})
    seeds.Add("bones-model-type-" + std::to_string(type), BonesAndModel(type).Bytes());
  MurlCallsInput every;
  every.Call(0);
  for (int32_t number = 0; number < 336; ++number) every.Call(number);
  seeds.Add("every-function", every.Bytes());
  return !seeds.Failed();
}

}  // namespace omrfuzz
