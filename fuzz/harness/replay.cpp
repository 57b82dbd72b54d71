// Finding and replaying kept fuzz cases.
#include "harness/replay.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "harness/harness.h"

namespace omrfuzz {

// Collects kept cases from a folder tree and runs a single one through the harness entry its
// target name selects. The listing records only names and paths; a case's bytes are read at
// replay, so an unknown target or a file gone since then shows up there as false.
std::vector<KeptCase> KeptCases(const std::filesystem::path& folder) {
  std::vector<KeptCase> cases;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return cases;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path relative = entry.path().lexically_relative(folder);
    KeptCase kept;
    // The relative path zpk/a/x has three parts and gives the target zpk; a lone x has one part
    // and leaves it empty.
    if (std::distance(relative.begin(), relative.end()) > 1)
      kept.target = relative.begin()->string();
    kept.file = entry.path();
    cases.push_back(std::move(kept));
  }
  // Directory iteration has no specified order, so sorting keeps the sequence of cases repeatable.
  std::sort(cases.begin(), cases.end(),
            [](const KeptCase& a, const KeptCase& b) { return a.file < b.file; });
  return cases;
}

bool ReplayCase(const KeptCase& kept) {
  const std::vector<Target> targets = Targets();
  auto target = std::find_if(targets.begin(), targets.end(),
                             [&](const Target& t) { return kept.target == t.name; });
  if (target == targets.end()) return false;
  std::ifstream in(kept.file, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  target->run(bytes.data(), bytes.size());
  return true;
}

}  // namespace omrfuzz
