// Seeds of the murl_calls target: call runs over the plug-in numbers and their checks, drawing,
// loading and suspending, the constants with numbers that name nothing, text to float, an
// instance of every type set, loaded, moved, coloured and played, the camera and scene settings,
// background pictures, picks and paths, effect emitters, model objects, and one run through
// every function 0-335.
#include <cmath>
#include <limits>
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

// The camera and scene settings of plug-in 0: every setter with plain, wrapping and non-finite
// values, indices inside and outside the split lists and switches, the projection with sizes
// beyond the int range, then every getter; the histogram without and with a view.
MurlCallsInput SceneSettings() {
  MurlCallsInput in;
  in.Call(0);
  const float inf = std::numeric_limits<float>::infinity();
  in.Call(169).Int(0).Float(0).Float(0).Float(-20);
  for (float angle : {-30.0f, 720.0f, 359.5f, std::nanf(""), inf, -1e30f})
    in.Call(170).Int(0).Float(angle).Call(171).Int(0).Float(angle);
  for (int32_t n :
       {180, 196, 204, 206, 232, 233, 234, 235, 236, 237, 238, 239, 241, 256, 257, 263, 265})
    in.Call(n).Int(0).Int(3);
  for (int32_t n : {181, 182, 183, 190, 201, 202, 207, 208, 214, 216, 218})
    in.Call(n).Int(0).Float(0.5f);
  for (int32_t n : {188, 197, 198, 209, 220}) in.Call(n).Int(0).Float(1).Float(-2).Float(3);
  in.Call(199).Int(0).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
  for (int32_t index : {-1, 0, 3, 4, 9}) {
    for (int32_t n : {200, 203, 205}) in.Call(n).Int(0).Int(index).Float(0.25f);
    for (int32_t n : {192, 193, 195, 231, 253}) in.Call(n).Int(0).Int(index);
    in.Call(230).Int(0).Int(index).Int(1).Call(252).Int(0).Int(index).Int(2);
  }
  in.Call(224).Int(0).Int(0).Int(0).Int(64).Int(48);
  in.Call(225).Int(0).Float(800.9f).Float(600.2f).Float(10).Float(70).Float(45);
  in.Call(225).Int(0).Float(std::nanf("")).Float(1e20f).Float(10).Float(70).Float(-1);
  in.Call(225).Int(0).Float(0).Float(0).Float(10).Float(10).Float(0);
  in.Call(224).Int(0).Int(-5).Int(7).Int(0).Int(-600);
  for (int32_t n = 169; n <= 271; ++n) in.Call(n).Int(0);
  in.Call(314).Int(0).Call(228).Int(0).Int(1).Call(314).Int(0).Call(314).Int(3);
  return in;
}

// The background pictures of plug-in 0 inside and outside the entries, and the scene vectors.
MurlCallsInput BackPictures() {
  MurlCallsInput in;
  in.Call(0);
  for (int32_t n : {0, 15, 16, -1}) {
    in.Call(280).Int(0).Int(n).Text("sky").Call(272).Int(0).Int(n).Call(273).Int(0).Int(n);
    in.Call(281).Int(0).Int(n).Int(7).Call(272).Int(0).Int(n);
    for (int32_t set : {282, 284, 285}) in.Call(set).Int(0).Int(n).Float(0.5f);
    in.Call(283).Int(0).Int(n).Float(3).Float(4).Call(286).Int(0).Int(n).Int(0);
    for (int32_t get = 274; get <= 279; ++get) in.Call(get).Int(0).Int(n);
  }
  for (int32_t index : {-1, 0, 3, 4, 8, 9}) {
    in.Call(288).Int(0).Int(index).Float(1).Call(287).Int(0).Int(index);
    in.Call(290).Int(0).Int(index).Float(1).Call(289).Int(0).Int(index);
  }
  return in;
}

// Picks, floor heights, moves and paths of plug-in 0 over an empty floor and an instance
// without a model, with pixels inside and outside the viewport.
MurlCallsInput Picking() {
  MurlCallsInput in;
  in.Call(0).Call(8).Int(0).Call(14).Int(0).Int(0).Int(1);
  for (int32_t x : {-1, 0, 400, 799, 800}) {
    in.Call(291).Int(0).Int(0).Int(x).Int(300).Call(291).Int(0).Int(5).Int(x).Int(300);
    in.Call(294).Int(0).Int(x).Int(300);
  }
  in.Call(292).Int(0).Float(1).Float(1);
  in.Call(293).Int(0).Float(1).Float(2).Float(3).Float(5).Float(5).Float(5).Float(0.5f);
  in.Call(295).Int(0).Float(0).Float(0).Float(0).Float(1).Float(0).Float(1);
  in.Call(296).Int(0).Call(297).Int(0);
  for (float z : {0.0f, -40.0f, std::nanf("")}) in.Call(298).Int(0).Float(0).Float(0).Float(z);
  in.Call(171).Int(0).Float(90).Call(169).Int(0).Float(0).Float(10).Float(0);
  in.Call(294).Int(0).Int(400).Int(300).Call(298).Int(0).Float(0).Float(0).Float(0);
  return in;
}

// Instance 0 of plug-in 0 loads the effect "fx" (two emitters): every key through every key
// function at emitters and key indices inside and outside, key-list moves and marks, loop
// frames, the frame count of a motion, emitters inserted, copied and erased, and the picks.
MurlCallsInput Emitters() {
  MurlCallsInput in;
  in.Call(0);
  constexpr int32_t k = 0;
  in.Call(8).Int(0).Call(14).Int(0).Int(k).Int(8).Call(10).Int(0).Int(k).Text("fx");
  for (int32_t what : {0, 1, 2, 3, 4}) in.Call(317).Int(what).Int(0).Int(k);
  in.Call(318).Int(2).Int(0).Int(k).Int(5).Call(318).Int(3).Int(0).Int(k).Int(25);
  in.Call(318).Int(1).Int(0).Int(k).Int(5).Call(317).Int(3).Int(0).Int(k);
  for (int32_t index : {-1, 0, 3, 99}) {
    in.Call(320).Int(49).Int(0).Int(k).Int(0).Int(index).Int(30);
    in.Call(320).Int(58).Int(0).Int(k).Int(0).Int(index).Int(1);
    in.Call(321).Int(51).Int(0).Int(k).Int(0).Int(index);
  }
  in.Call(320).Int(11).Int(0).Int(k).Int(0).Int(0).Int(2147483647);
  in.Call(320).Int(12).Int(0).Int(k).Int(0).Int(0).Int(-2147483647 - 1);
  in.Call(320).Int(111).Int(0).Int(k).Int(1).Int(0).Int(1);
  in.Call(331).Int(0).Int(k).Int(400).Int(300).Call(331).Int(0).Int(k).Int(-1).Int(300);
  in.Call(330).Int(0).Int(400).Int(300).Float(0).Float(0).Float(5).Float(0).Float(0).Float(1);
  in.Call(330).Int(0).Int(400).Int(300).Float(0).Float(0).Float(5).Float(0).Float(0).Float(0);
  for (int32_t index : {-1, 0, 2, 3}) {
    in.Call(327).Int(0).Int(k).Int(index).Call(328).Int(0).Int(k).Int(index).Int(0);
    in.Call(328).Int(0).Int(k).Int(0).Int(index).Call(329).Int(0).Int(k).Int(index);
  }
  in.Call(58).Int(0).Int(k).Text("walk").Call(317).Int(0).Int(0).Int(k);
  in.Call(228).Int(0).Int(1).Call(1).Int(0).Call(299).Int(0);
  in.Call(329).Int(0).Int(k).Int(0).Call(329).Int(0).Int(k).Int(0).Call(317).Int(1).Int(0).Int(k);
  return in;
}

// Instance 0 of plug-in 0 loads the effect "fx"; every key 3-112 is read by the getter and set
// by the setter after it (keys 48-106 at key index 1, adds at frame 15).
MurlCallsInput EmitterKeys(int32_t getter) {
  MurlCallsInput in;
  in.Call(0);
  constexpr int32_t k = 0;
  in.Call(8).Int(0).Call(14).Int(0).Int(k).Int(8).Call(10).Int(0).Int(k).Text("fx");
  for (int32_t key = 3; key <= 112; ++key) {
    in.Call(getter).Int(key).Int(0).Int(k).Int(0).Int(1);
    in.Call(getter + 1).Int(key).Int(0).Int(k).Int(0).Int(1);
    if (getter == 319) in.Int(15);
    if (getter == 321 || getter == 325) in.Float(0.5f);
    if (getter == 323) in.Text("spark");
  }
  in.Call(1).Int(0);
  return in;
}

// Instance 0 of plug-in 0 of the type loads the model "box" (one object): every object key
// through the four functions at objects inside and outside.
MurlCallsInput ModelObjects(int32_t type) {
  MurlCallsInput in;
  in.Call(0);
  constexpr int32_t k = 0;
  in.Call(8).Int(0).Call(14).Int(0).Int(k).Int(type).Call(10).Int(0).Int(k).Text("box");
  for (int32_t object : {-1, 0, 1}) {
    for (int32_t key = 111; key <= 126; ++key) {
      in.Call(333).Int(key).Int(0).Int(k).Int(object).Int(3);
      in.Call(335).Int(key).Int(0).Int(k).Int(object).Float(0.5f);
      in.Call(332).Int(key).Int(0).Int(k).Int(object).Call(334).Int(key).Int(0).Int(k).Int(object);
    }
  }
  in.Call(1).Int(0);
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
              {"texts", Texts()},
              {"scene-settings", SceneSettings()},
              {"back-pictures", BackPictures()},
              {"picking", Picking()}};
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
  seeds.Add("emitters", Emitters().Bytes());
  for (int32_t getter : {319, 321, 323, 325})
    seeds.Add("emitter-keys-" + std::to_string(getter), EmitterKeys(getter).Bytes());
  for (int32_t type : {1, 10, 11})
    seeds.Add("model-objects-type-" + std::to_string(type), ModelObjects(type).Bytes());
  MurlCallsInput every;
  every.Call(0);
  for (int32_t number = 0; number < 336; ++number) every.Call(number);
  seeds.Add("every-function", every.Bytes());
  return !seeds.Failed();
}

}  // namespace omrfuzz
