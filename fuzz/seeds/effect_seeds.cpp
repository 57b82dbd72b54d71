// Seeds of the particle-effect text: a full object with every item form, a large effect, loop
// frames alone, comments only, faults of each kind, the same text in another code page and cut
// texts.
#include <string>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/engine3d/effect_text.h"

namespace omrfuzz {

bool WriteEffectSeeds(const std::filesystem::path& root) {
  using omrtest::EffectText;
  SeedFolder seeds(root, "effect_3de");
  const EffectText full =
      EffectText().LoopStart(5).LoopEnd(60).Object("Fire", omrtest::FullObjectEntries());
  seeds.Add("full", full.Vector());
  seeds.Add("large", omrtest::LargeEffect(4, 6).Vector());
  seeds.Add("loop-only", EffectText().LoopStart(3).Vector());
  seeds.Add("comments", EffectText().Line("// a\n; b").Line("  ").Vector());
  seeds.Add("names", EffectText()
                         .Object("\"quoted name\"", {})
                         .Object("12", {"姿勢タイプ = 0"})
                         .Object("x", {"姿勢タイプ = 1", "方向タイプ = 上"})
                         .Vector());
  const char* const faults[] = {"個数 = 1.5",
                                "速度 = 1,",
                                "回転リスト = {0, 1, 2, 3}",
                                "ブレンドタイプ = 何か",
                                "ターゲット名 = Hero",
                                "停止フレーム = a",
                                "フレーム参照 = ターゲット [ 1"};
  int n = 0;
  for (const char* fault : faults)
    seeds.Add("fault-" + std::to_string(n++), EffectText().Object("f", {fault}).Vector());
  seeds.Add("percent", EffectText().Line("\"50%s%n\"").Vector());
  // Words every code page here holds, written in CP932: none of them matches.
  seeds.Add("cp932", EffectText()
                         .LoopStart(5)
                         .Object("Fire", {"種類 = カメラ", "位置 = {0, 1, 2, 3}", "速度 = 2"})
                         .Vector("CP932"));
  EffectText cut = full;
  seeds.Add("cut", cut.Cut(full.Bytes().size() / 2).Vector());
  return !seeds.Failed();
}

}  // namespace omrfuzz
