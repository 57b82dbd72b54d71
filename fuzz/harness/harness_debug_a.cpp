// The debug-information harness: the file is parsed, then every lookup runs over what was read
// (records read before a fault stay, so a failed parse is walked too). A record found by index
// must be found again by its name, and every source text must end in its zero byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/debug_file.h"
#include "harness/harness.h"
#include "platform/compression.h"
#include "platform/file_image.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "debug file: %s\n", what);
  std::abort();
}

// Indexes run one past each end. With two arguments, -1, 0, 1 and 2 are asked, and only 0 and 1
// may give a name.
void WalkFunction(IDebugFileFunction* f) {
  (void)f->GetFlag();
  (void)f->GetReturnType();
  (void)f->GetReturnDimensions();
  if (!f->GetReturnTypeName() || !f->GetFileName()) Broken("a function text is missing");
  (void)f->GetLine();
  const int count = f->GetArgCount();
  for (int i = -1; i <= count; ++i) {
    const bool inside = i >= 0 && i < count;
    if ((f->GetArgName(i) != nullptr) != inside) Broken("an argument name outside or missing");
    (void)f->GetArgType(i);
    // Checked in one direction only, since an argument may lack a default. The getters below are
    // called regardless, so they must also answer for an argument without a default and for an
    // index outside the list.
    if (f->HasDefault(i) && !inside) Broken("a default outside the arguments");
    (void)f->GetDefaultInt(i);
    (void)f->GetDefaultBool(i);
    (void)f->GetDefaultFloat(i);
    (void)f->GetDefaultString(i);
    (void)f->GetArgDimensions(i);
    (void)f->GetArgTypeName(i);
  }
}

void WalkLines(debugfile::CDebugFile& file) {
  // Tables are not counted by the interface; well-formed files hold one per source.
  for (int k = -1; k <= file.GetSourceCount() + 1; ++k) {
    // Only lines -1 to 63 are tried, which bounds the work for each table; addresses of later
    // lines are not probed from here.
    for (int line = -1; line < 64; ++line) {
      uint32_t address = 0;
      if (!file.GetAddress(k, line, &address)) continue;
      // The neighbours test the edges of an address range. The arithmetic is unsigned, so address
      // 0 also probes 0xFFFFFFFF.
      for (uint32_t probe : {address - 1, address, address + 1}) {
        int source = 0, found = 0;
        file.FindLine(&source, &found, probe);
        // Both results are negative for no match, or neither is. A source of 2 with a line of -1
        // would be a failure.
        if ((source < 0) != (found < 0)) Broken("FindLine answered half a position");
      }
    }
  }
}

void Walk(debugfile::CDebugFile& file) {
  WalkLines(file);
  for (int i = -1; i <= file.GetFunctionCount(); ++i) {
    IDebugFileFunction* f = file.GetFunction(i);
    if (!f) continue;
    WalkFunction(f);
    IDebugFileFunction* byName = file.FindFunction(f->GetName());
    // Names are compared, not pointers, because with duplicate names the lookup may return a
    // different record from the one at this index.
    if (!byName || std::strcmp(byName->GetName(), f->GetName()) != 0)
      Broken("a function is not found by its name");
  }
  for (int i = -1; i <= file.GetStructCount(); ++i) {
    IDebugFileStruct* s = file.GetStruct(i);
    if (!s) continue;
    if (!file.FindStruct(s->GetName())) Broken("a struct is not found by its name");
    (void)s->GetFileName();
    (void)s->GetLine();
    for (int m = -1; m <= s->GetMethodCount(); ++m) {
      IDebugFileFunction* method = s->GetMethod(m);
      if (!method) continue;
      WalkFunction(method);
      if (!s->FindMethod(method->GetName())) Broken("a method is not found by its name");
    }
  }
  for (int i = -1; i <= file.GetConstCount(); ++i) {
    IDebugFileConstVariable* c = file.GetConst(i);
    if (!c) continue;
    if (!file.FindConst(c->GetName())) Broken("a const is not found by its name");
    (void)c->GetBool();
    (void)c->GetFloat();
    if (!c->GetString() || !c->GetText2() || !c->GetTypeName()) Broken("a const text is missing");
  }
  for (int i = -1; i <= file.GetSourceCount(); ++i) {
    const char* name = file.GetSourceName(i);
    IMemory* text = file.GetSourceText(i);
    // A source name without a text is accepted; only the reverse is an error.
    if (!name && text) Broken("a text without a source");
    if (!text) continue;
    const int size = text->GetSize();
    // The size is tested first so that the last byte can be read. A one-byte buffer holding just
    // the zero fails too, so a source with no text must give null instead.
    if (size < 2 || static_cast<const uint8_t*>(text->GetPtr())[size - 1] != 0)
      Broken("a source text without its zero byte");
  }
  // The group index also runs past both ends, so GetVarSourceCount must answer for a group that
  // does not exist.
  for (int g = -1; g <= file.GetVarSourceGroupCount(); ++g)
    for (int i = -1; i <= file.GetVarSourceCount(g); ++i) {
      IDebugFileVarSource* v = file.GetVarSource(g, i);
      if (!v) continue;
      if (!v->GetName() || !v->GetTypeName() || !v->GetExtraString())
        Broken("a variable-source text is missing");
      (void)v->GetValue6();
      (void)v->GetExtraFloat();
    }
}

}  // namespace

// Bit 0 of the first byte chooses between a whole file, copied as it stands, and a body to be
// packed here. For a body, bit 1 selects version 4 over 3 and bit 2 overstates the unpacked size.
// Packing lets changed input bytes reach the parser behind the compression.
std::vector<uint8_t> DebugAFileOf(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  if ((data[0] & 1) == 0) return std::vector<uint8_t>(data + 1, data + size);
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast));
  if (!compressor) return {};
  IMemory* packed = compressor->Compress(data + 1, size - 1);
  // The packed memory is an object of its own, released separately once its bytes have been copied
  // into the image.
  compressor->Release();
  if (!packed) return {};
  fileimage::CFileImageMaker out;
  out.WriteStringBytes("QDBG");
  out.WriteInt((data[0] & 2) ? 4 : 3);
  out.WriteStringBytes("KEYC");
  out.WriteInt(0);
  out.WriteInt(packed->GetSize());
  // The packed size comes first, then the unpacked one. With bit 2 set, a body of 100 bytes is
  // declared as 116, so the reader meets a stream that ends 16 bytes early.
  out.WriteInt(int32_t(size - 1) + ((data[0] & 4) ? 16 : 0));
  out.WriteBytes(packed->GetPtr(), packed->GetSize());
  packed->Release();
  return out.GetImage();
}

std::vector<uint8_t> DebugABodyInput(int32_t version, bool zeroTail,
                                     const std::vector<uint8_t>& body) {
  // Builds the selector byte that DebugAFileOf takes apart, so the two must change together.
  // Version 4 with a zero tail gives 1 + 2 + 4 = 7; any version below 4 is written as 3.
  std::vector<uint8_t> input = {uint8_t(1 | (version >= 4 ? 2 : 0) | (zeroTail ? 4 : 0))};
  input.insert(input.end(), body.begin(), body.end());
  return input;
}

std::vector<uint8_t> DebugAWholeInput(const std::vector<uint8_t>& file) {
  // The leading zero has bit 0 clear, so DebugAFileOf drops it and passes the file on unchanged.
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

int RunDebugA(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image = DebugAFileOf(data, size);
  debugfile::CDebugFile file;
  // An empty image, from an empty input or failed packing, is parsed as well. The result is only
  // compared with the debug mode, and the walk follows either way.
  const bool loaded = file.Parse(image);
  if (loaded != file.IsDebugMode()) Broken("debug mode does not follow the load");
  Walk(file);
  return 0;
}

}  // namespace omrfuzz
