// Seeds of the parts_calls target: call runs over each group of functions 0-192 (controllers,
// parts and properties, the tree, key frames with scene motion, activities, input and messages)
// and one run through all of them.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/library_calls.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

namespace {

PartsCallsInput Controllers() {
  PartsCallsInput in;
  in.Call(4).Int(0).Call(4).Int(1000010003).Call(4).Int(-1);
  in.Call(6).Int(1000010003).Call(7).Call(8).Int(1000010005).Call(9).Int(-1);
  in.Call(9).Int(100000).Call(10).Call(11).Call(73).Int(30).Int(3);
  in.Call(5).Int(1000010003).Call(5).Int(-9).Call(2).Call(0).Int(1000010004);
  in.Call(1).Call(3).Int(30).Call(12).Int(16).Int(0).Int(1);
  return in;
}

PartsCallsInput Properties() {
  PartsCallsInput in;
  in.Call(73).Int(10).Int(7).Call(80).Int(10).Float(1.5f).Float(2.5f);
  in.Call(106).Int(10).Int(300).Call(108).Int(10).Int(-1).Int(128).Int(999);
  in.Call(96).Int(10).Int(5).Call(78).Int(10).Int(11).Int(1).Call(79).Int(10).Int(1);
  in.Call(89).Int(10).Int(1).Call(98).Int(10).Call(118).Int(10).Float(2.0f);
  in.Call(124).Int(10).Float(45.0f).Call(89).Int(10).Int(1);
  in.Call(133).Int(10).Int(11).Call(135).Int(10).Int(11).Call(137).Int(10).Int(12);
  in.Call(188).Int(10).Int(1).Call(85).Int(10).Call(88).Int(10).Call(74).Int(10);
  in.Call(78).Int(11).Int(0).Int(0).Call(191).Int(11).Int(17).Call(192).Int(11);
  in.Call(12).Int(16).Int(0).Int(0);
  return in;
}

PartsCallsInput Tree() {
  PartsCallsInput in;
  in.Call(155).Int(1).Int(2).Call(155).Int(1).Int(3).Call(156).Int(1).Int(-3).Int(4);
  in.Call(155).Int(2).Int(1).Call(155).Int(1).Int(0).Call(151).Int(2).Int(0);
  in.Call(151).Int(1000010000).Int(0).Call(157).Int(1).Int(3).Call(154).Int(1);
  in.Call(159).Int(1).Int(4).Call(160).Int(1).Int(0).Call(153).Int(1).Int(4);
  in.Call(0).Int(1).Call(12).Int(16).Int(0).Int(0);
  return in;
}

PartsCallsInput KeyFrames() {
  PartsCallsInput in;
  in.Call(161).Int(10).Float(0).Float(0).Float(100).Float(50).Int(0).Int(100).Text("");
  in.Call(162).Int(10).Int(0).Int(255).Int(0).Int(100).Text("");
  in.Call(163).Int(10).Int(0).Int(0).Int(0).Int(100).Int(100).Int(100).Int(0).Int(100).Text("");
  in.Call(165).Int(10).Text("cg%d").Int(3).Int(2).Int(0).Int(100).Text("");
  in.Call(165).Int(10).Text("cg").Int(0).Int(1000).Int(0).Int(100).Text("");
  in.Call(166).Int(10).Int(50).Call(167).Int(10).Float(1).Float(2).Float(2).Float(2);
  in.Int(0).Int(100).Text("").Call(175).Int(10).Int(8).Int(0).Int(0).Int(100);
  in.Call(27).Int(8).Int(4).Int(0).Int(200).Call(28).Text("se").Int(50);
  in.Call(16).Call(20).Int(50).Int(0).Call(12).Int(16).Int(0).Int(0).Call(18);
  in.Call(21).Int(1).Call(12).Int(16).Int(0).Int(0).Call(21).Int(0).Call(19);
  in.Call(12).Int(16).Int(1).Int(0).Call(17).Call(26);
  return in;
}

PartsCallsInput Activities() {
  PartsCallsInput in;
  in.Call(30).Text("a").Call(37).Text("a").Text("x").Int(10);
  in.Call(37).Text("a").Text("y").Int(11).Call(73).Int(10).Int(5);
  in.Call(46).Text("a").Text("n").Call(50).Text("a").Text("l").Text("i").Int(3);
  in.Call(51).Text("a").Text("l").Text("j").Call(56).Text("a").Int(27);
  in.Call(41).Int(1).Text("a").Call(54).Int(0).Text("a").Text("l");
  in.Call(32).Text("a").Call(33).Text("b").Text("");
  in.Call(60).Text("a").Int(0).Call(31).Text("a").Call(29).Text("a");
  return in;
}

PartsCallsInput InputAndMessages() {
  PartsCallsInput in;
  in.Call(13).Call(73).Int(10).Int(7).Call(178).Int(10).Int(1).Call(182).Int(10).Int(1);
  in.Call(23).Text("click").Call(184).Int(10).Text("on").Int(2);
  in.Call(12).Int(16).Int(0).Int(0).Call(25).Call(15);
  in.Call(63).Call(64).Call(66).Call(67).Call(68).Int(0).Call(69).Int(0);
  in.Call(70).Int(0).Call(71).Int(0).Call(72).Int(0).Call(62).Call(61);
  in.Call(14).Call(14).Call(65).Int(10);
  return in;
}

}  // namespace

bool WritePartsCallsSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_calls");
  const struct {
    const char* name;
    PartsCallsInput input;
  } runs[] = {{"controllers", Controllers()},
              {"properties", Properties()},
              {"tree", Tree()},
              {"key-frames", KeyFrames()},
              {"activities", Activities()},
              {"input-messages", InputAndMessages()}};
  std::vector<uint8_t> all;
  for (const auto& run : runs) {
    seeds.Add(run.name, run.input.Bytes());
    all.insert(all.end(), run.input.Bytes().begin(), run.input.Bytes().end());
  }
  seeds.Add("all", all);
  PartsCallsInput every;
  for (int32_t number = 0; number < 193; ++number) every.Call(number);
  seeds.Add("every-function", every.Bytes());
  return !seeds.Failed();
}

}  // namespace omrfuzz
