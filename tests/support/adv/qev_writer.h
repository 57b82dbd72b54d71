// Writes ADV sources (".qev") for tests, fuzz seeds and benchmarks: functions from their parts,
// and generated scene files of a given size using every form the syntax knows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace omrtest {

struct QevFunction {
  std::string returnType = "void";
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;  // type, name
  std::string body;                                             // between the braces
};

// "<type> <name>(<type> <name>, ...)\n{\n<body>\n}\n" for each function, in order; a function
// without parameters is written with "void" between its parentheses.
std::string WriteQev(const std::vector<QevFunction>& functions);

// Scene functions until the text reaches at least `bytes` bytes: messages (some with two-byte
// characters and escapes), calls with literal, negative, named, dotted and omitted arguments,
// comments, loops and nested if / else if / else chains. The same seed gives the same text.
std::string GenerateQevSource(size_t bytes, uint32_t seed = 1);

// The result string that makes every listed condition of a function true ("OOO...") or false.
std::string AllOutcomes(size_t conditions, bool truth);

}  // namespace omrtest
