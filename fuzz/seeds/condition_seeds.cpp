// Seeds of the condition target: texts of every token kind, literal form and grouping, names of
// the harness heap, and texts that fail or stop at the nesting bound.
#include <string>
#include <vector>

#include "seeds/seed_folder.h"

namespace omrfuzz {

bool WriteConditionSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "condition");
  const std::vector<std::string> texts = {
      "a+b*c",
      "a-b-c",
      "(a+b)*c",
      "x.y[2].z",
      "-a.b",
      "!a[1]",
      "-a * b",
      "- -a",
      "int float x",
      "a ? b : c ? d : e",
      "a ? b ? c : d : e",
      "a!=b",
      "a != b",
      "a?b:c",
      "a + )",
      "0b101",
      "0b + 1",
      "0B1",
      "007",
      "0x1F",
      "0xg",
      "12ab",
      "1.",
      "2.25",
      "1.2.3",
      "'A'",
      "'\\n'",
      "'\x82\xa0'",
      "\"a\\\"b\"",
      "\"\\q\"",
      "\"abc",
      "()",
      "a[]",
      "(a + b",
      "int (x)",
      "int",
      "i == 7 && f > 1.0 || s == \"hi\"",
      "n.next.next.v + ns[1].v",
      "a[0] << 2 >> 1 & 3 | 4 ^ 5",
      "r === a !== NULL",
      "s % 3",
      "\"%d\" % i",
      "k + x + t",
      "bool i ? string f : ~b",
      std::string(200, '(') + "i" + std::string(200, ')'),
      std::string(300, '('),
      std::string(1000, '-') + "i",
  };
  for (size_t n = 0; n < texts.size(); ++n)
    seeds.Add(std::to_string(n), std::vector<uint8_t>(texts[n].begin(), texts[n].end()));
  return !seeds.Failed();
}

}  // namespace omrfuzz
