// Debug-information files for tests, field by field.
#include "support/debug_file_writer.h"

#include <zlib.h>

#include <cstring>

namespace omrtest {

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float v) {
  int32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  PutInt(out, bits);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Type code, dimension count, type name.
void PutType(std::vector<uint8_t>& out, int32_t type) {
  PutInt(out, type);
  PutInt(out, 0);
  PutText(out, "");
}

void PutFunction(std::vector<uint8_t>& out, const DebugFunction& f) {
  PutInt(out, 0);  // stored, never handed out
  PutText(out, f.name);
  PutInt(out, 0);  // flag
  PutType(out, f.returnType);
  PutInt(out, int32_t(f.arguments.size()));
  for (const DebugArgument& a : f.arguments) {
    PutType(out, a.type);
    PutText(out, a.name);
    PutInt(out, a.hasDefault ? 1 : 0);  // default marker
    if (a.hasDefault) {
      PutInt(out, a.defaultInt);
      PutFloat(out, a.defaultFloat);
      PutText(out, a.defaultText);
      PutText(out, "");  // two texts stored, never handed out
      PutText(out, "");
    }
  }
  PutText(out, "scene.src");  // source file of the definition
  PutInt(out, 1);             // line of the definition
}

}  // namespace

std::vector<uint8_t> WriteDebugBody(const DebugInfo& info) {
  std::vector<uint8_t> body;
  PutInt(body, int32_t(info.lineTables.size()));
  for (const auto& table : info.lineTables) {
    PutInt(body, int32_t(table.size()));
    for (uint32_t address : table) PutInt(body, int32_t(address));
  }
  PutInt(body, int32_t(info.sources.size()));
  for (const auto& [name, text] : info.sources) {
    PutText(body, name);
    PutInt(body, int32_t(text.size()));
    body.insert(body.end(), text.begin(), text.end());
  }
  PutInt(body, int32_t(info.functions.size()));
  for (const DebugFunction& f : info.functions) PutFunction(body, f);
  PutInt(body, 0);  // structs
  if (info.version >= 4) {
    PutInt(body, int32_t(info.constants.size()));
    for (const DebugConst& c : info.constants) {
      PutText(body, c.name);
      PutType(body, c.type);
      PutInt(body, c.intValue);
      PutFloat(body, c.floatValue);
      PutText(body, c.text);
      PutText(body, "");  // second text
      PutInt(body, 0);    // second int
    }
  }
  body.insert(body.end(), {'Q', 'D', 'G', '2'});
  PutInt(body, 1);  // variable-source sub-version
  PutInt(body, 0);  // groups
  return body;
}

std::vector<uint8_t> PackDebugFile(const std::vector<uint8_t>& body, int32_t version,
                                   int32_t claimedUnpacked) {
  uLongf packedSize = compressBound(uLong(body.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, body.data(), uLong(body.size()));
  packed.resize(packedSize);
  std::vector<uint8_t> file = {'Q', 'D', 'B', 'G'};
  PutInt(file, version);
  file.insert(file.end(), {'K', 'E', 'Y', 'C'});
  PutInt(file, 0);  // not interpreted
  PutInt(file, int32_t(packed.size()));
  PutInt(file, claimedUnpacked >= 0 ? claimedUnpacked : int32_t(body.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

}  // namespace omrtest
