// Builds resume snapshot images of any version 0 to 9 from a plain description, for old and
// damaged fixtures. Nothing is checked: a description may be as wrong as a test needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace omrtest {

// A code position. Versions 4 and up write a value of 0 or more as the function's name, the
// offset in it and its check value; below 4 (and for negative markers) only the value is written.
struct ResumeIp {
  int32_t value = 0;
  std::string function;
  int32_t offset = 0;
  uint32_t crc = 0;
};

struct ResumePage {
  int32_t kind = -1;  // -1: an empty entry
  int32_t refCount = 1;
  int32_t serial = 0;
  // Names (versions 5 and up) or numbers (below 5) of the owner function of a local page, the
  // element struct of an array and the struct of a struct page.
  std::string ownerName;
  int32_t ownerNumber = -1;
  std::vector<int32_t> slotTypes;
  int32_t thisPage = -1;
  int32_t subDims = 0;
  int32_t arrayType = 0;
  int32_t rank = 1;
  int32_t allocated = 1;
  std::vector<uint8_t> memory;
  // The size field; default: the memory's size.
  int32_t memorySize = -1;
};

struct ResumeImage {
  std::string tag = "RSM";
  int32_t version = 9;
  std::string key;
  std::vector<std::string> comments;
  ResumeIp ip;
  std::vector<int32_t> values;
  std::vector<int32_t> locals;
  std::vector<int32_t> kinds;
  std::vector<int32_t> objects;
  std::vector<ResumeIp> returns;
  int32_t globalPage = -1;
  int32_t pairCount = 0;
  int32_t nextSerial = 1;
  std::vector<ResumePage> pages;
  std::vector<std::string> functions;
};

std::vector<uint8_t> WriteResumeImage(const ResumeImage& image);

// Cells as the bytes of a page's memory.
std::vector<uint8_t> CellBytes(const std::vector<int32_t>& cells);

}  // namespace omrtest
