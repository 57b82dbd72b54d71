// libFuzzer target for EX text: tokenizing, #define expansion, definitions, values and
// expressions, then a few queries over whatever was read.
#include <cstddef>
#include <cstdint>

#include "data/ex_reader.h"
#include "platform/string_wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exfile::CEXReader* reader = new exfile::CEXReader();
  reader->LoadText(reinterpret_cast<const char*>(data), size);
  common::CStringWrapper out;
  for (const char* name : {"a", "t", "t.a", "t.a.b", "x"}) {
    reader->GetInt(name);
    reader->GetString(name, &out);
    reader->FindRow(name, 1);
    reader->GetTableIntByKey(name, "k", "c");
    reader->GetNumofTreeNode(name);
    reader->GetTreeDataName(name, 0, &out);
  }
  reader->Release();
  return 0;
}
