// ADV sources for tests, seeds and benchmarks.
#include "support/adv/qev_writer.h"

namespace omrtest {

// Bodies are copied unchecked, so a test can pass malformed statements. An empty parameter list is
// written as "void".
std::string WriteQev(const std::vector<QevFunction>& functions) {
  std::string out;
  for (const QevFunction& f : functions) {
    out += f.returnType + " " + f.name + "(";
    if (f.parameters.empty()) out += "void";
    for (size_t i = 0; i < f.parameters.size(); ++i) {
      if (i > 0) out += ", ";
      out += f.parameters[i].first + " " + f.parameters[i].second;
    }
    out += ")\n{\n" + f.body + "\n}\n";
  }
  return out;
}

namespace {

// A small deterministic generator (xorshift), so that sources repeat across runs.
struct Random {
  uint32_t state;
  // A state of 0 would stay 0 for good, so the seed must not be 0.
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

// The picks below use the literal sizes 8 here and 4 for the messages; change them together with
// the tables.
const char* const kCalls[] = {
    "Show(1, 2, 3);",
    "Wait(-25);",
    "SetBg(\"bg\\\\room.png\", 0.5f, -1.25);",
    "Voice(chara.voice, , 3);",
    "Flag(true, -false, kConst);",
    "Clear;",
    "Name(\"\xb0\xa1\xb0\xa2\", 100);",
    "Move(x, -y, 1.5, 2);",
};

const char* const kMessages[] = {
    "'Hello.'",
    "'It\\'s late.'",
    "'\xb0\xa1\xb0\xa2\xb0\xa3 \xa1\xa1 text'",
    "'Line with // no comment'",
};

// The budget is a minimum for the text this call adds, not a limit: the last statement may run
// past it. Measuring from start keeps the enclosing blocks' text out of the count.
void AppendStatements(Random& random, std::string& out, int depth, size_t budget) {
  const size_t start = out.size();
  while (out.size() - start < budget) {
    const std::string indent(size_t(depth + 1) * 2, ' ');
    // From depth 4 on only cases 0 to 5 can come up, none of which nests, and this ends the
    // recursion.
    switch (random.Below(depth < 4 ? 9 : 6)) {
      case 0:
      case 1:
        out += indent + kMessages[random.Below(4)] + "\n";
        break;
      case 2:
      case 3:
      case 4:
        out += indent + kCalls[random.Below(8)] + "\n";
        break;
      case 5:
        out += indent + (random.Below(2) ? "// a note\n" : "/* a /* nested */ note */\n");
        break;
      case 6:
        out += indent + "while (n < 3) {\n";
        AppendStatements(random, out, depth + 1, budget / 4);
        out += indent + "}\n";
        break;
      default:
        out += indent + "if (flag" + std::to_string(random.Below(9)) + " == 1) {\n";
        AppendStatements(random, out, depth + 1, budget / 4);
        out += indent + "} else if (b) {\n";
        // Dividing by 6 at each level gives 600, 100, 16, 2, 0, so the deepest block can be empty.
        AppendStatements(random, out, depth + 1, budget / 6);
        out += indent + "} else " + kMessages[random.Below(4)] + "\n";
        break;
    }
  }
}

}  // namespace

std::string GenerateQevSource(size_t bytes, uint32_t seed) {
  // Seed 0 gives the same source as seed 1.
  Random random{seed ? seed : 1};
  std::string out = "// generated scenes\n";
  // Whole functions are added until the size is reached, so the result is usually longer than
  // asked. Up to 20 bytes, the heading line alone is enough.
  for (int n = 0; out.size() < bytes; ++n) {
    QevFunction f;
    f.name = "scene" + std::to_string(n);
    // Functions 1, 4, 7 and so on take parameters; the others show the "void" form.
    if (n % 3 == 1) f.parameters = {{"int", "a"}, {"string", "s"}};
    AppendStatements(random, f.body, 0, 600);
    out += WriteQev({f});
  }
  return out;
}

std::string AllOutcomes(size_t conditions, bool truth) {
  return std::string(conditions, truth ? 'O' : 'X');
}

}  // namespace omrtest
