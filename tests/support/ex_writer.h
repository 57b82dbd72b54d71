// Builds binary EX images for tests and fuzz seeds from a small in-memory description (values,
// tables, arrays, trees), with knobs that damage the header or the data block, and dumps a
// define-data set as text so that two sets can be compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exfile {
class CDefineDataFactory;
}

namespace omrtest {

struct ExColumn;
struct ExNode;

// One value; `type` says which members are meant (1 int, 2 float, 3 string, 4 table, 5 array,
// 6 tree). Any other type is written as a bare type code, for images the reader must refuse.
struct ExValue {
  int32_t type = 0;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
  std::vector<ExColumn> columns;           // table
  std::vector<std::vector<ExValue>> rows;  // table: cells per row
  std::optional<int32_t> cellsPerRow;      // table: K (default: the first row's cell count)
  std::vector<ExValue> elements;           // array
  std::vector<ExNode> root;                // tree: exactly one node
};

struct ExColumn {
  int32_t type = 1;
  std::string name;
  bool key = false;
  std::vector<ExValue> initial;  // none or one
};

struct ExNode {
  std::string name;
  std::vector<ExValue> data;  // none or one
  std::vector<ExNode> children;
};

ExValue ExInt(int32_t v);
ExValue ExFloat(float v);
ExValue ExString(std::string v);
ExValue ExArray(std::vector<ExValue> elements);
ExValue ExTable(std::vector<ExColumn> columns, std::vector<std::vector<ExValue>> rows);
ExValue ExTree(ExNode root);
ExNode ExLeaf(std::string name, ExValue data);
ExNode ExBranch(std::string name, std::vector<ExNode> children);

using ExEntries = std::vector<std::pair<std::string, ExValue>>;

// The entry area: per entry int32 type, int32 entry size (name and value bytes), counted name,
// value.
std::vector<uint8_t> EncodeExEntries(const ExEntries& entries);

// The whole image around an entry area. The optional fields replace what the writer would
// compute, so that a test can build an image the reader must refuse.
struct ExImage {
  std::string headerTag = "HEAD";
  std::string signature = "EXTF";
  int32_t version = 1;
  int32_t count = 0;
  std::optional<int32_t> headerSize;  // default 12
  std::string dataTag = "DATA";
  std::optional<int32_t> packedSize;
  std::optional<int32_t> rawSize;
  std::vector<uint8_t> entryArea;
  bool truncatePacked = false;  // write only half of the packed bytes
};

std::vector<uint8_t> BuildExImage(const ExImage& image);
// Deflates and scrambles an entry area as the data block holds it.
std::vector<uint8_t> PackExData(const std::vector<uint8_t>& raw);
// A valid image of the entries.
std::vector<uint8_t> WriteExBinary(const ExEntries& entries);

// Every definition of a set, sorted by name, one line per value (UTF-8 not applied: the bytes
// as held), for comparing the sets two readers built.
std::string DumpDefineData(const exfile::CDefineDataFactory& set);

}  // namespace omrtest
