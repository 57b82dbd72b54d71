// Replay of kept fuzz cases: every file under a fuzz_cases folder runs through the entry of the
// target its first sub-folder names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace omrfuzz {

struct KeptCase {
  std::string target;  // the first folder under the cases folder
  std::filesystem::path file;
};

// Every regular file in <folder>/<target>/**, sorted by path; none when the folder is missing.
// Files directly in the folder have an empty target.
std::vector<KeptCase> KeptCases(const std::filesystem::path& folder);

// Runs the case's bytes through its target; false when the target is unknown or the file cannot
// be read.
bool ReplayCase(const KeptCase& kept);

}  // namespace omrfuzz
