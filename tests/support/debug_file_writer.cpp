// Debug-information files for tests.
#include "support/debug_file_writer.h"

#include <zlib.h>

#include <string>

namespace omrtest {

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

}  // namespace

// A body: one line table of two lines, one source file "a.src" with 3 bytes, then the
// function count.
std::vector<uint8_t> DebugFileBody(int32_t functions) {
  std::vector<uint8_t> body;
  PutInt(body, 1);   // line tables
  PutInt(body, 2);   //   lines in table 0
  PutInt(body, 0);   //   line 0 address
  PutInt(body, -1);  //   line 1: no code
  PutInt(body, 1);   // source files
  for (char c : std::string("a.src")) body.push_back(uint8_t(c));
  body.push_back(0);  //   name NUL
  PutInt(body, 3);    //   text size
  body.insert(body.end(), {'x', 'y', 'z'});
  PutInt(body, functions);  // function count
  return body;
}

std::vector<uint8_t> DebugFileImage(const std::vector<uint8_t>& body, int32_t version,
                                    int32_t claimedUnpacked) {
  uLongf packedSize = compressBound(body.size());
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, body.data(), body.size());
  packed.resize(packedSize);
  std::vector<uint8_t> file = {'Q', 'D', 'B', 'G'};
  PutInt(file, version);
  file.insert(file.end(), {'K', 'E', 'Y', 'C'});
  PutInt(file, 0);                       // not interpreted
  PutInt(file, int32_t(packed.size()));  // packed size
  PutInt(file, claimedUnpacked >= 0 ? claimedUnpacked : int32_t(body.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

}  // namespace omrtest
