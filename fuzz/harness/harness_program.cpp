// The program-file harness: the input (or a chunk body packed behind a valid "KV2" header) is
// loaded by the program-file loader.
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/file_image.h"
#include "vm/library_binder.h"
#include "vm/zub_file.h"

namespace omrfuzz {

namespace {

bool NeverRuns(intptr_t*, intptr_t*) { return false; }

// A small built-in table, so that the declarations' slot kinds are compared with it.
const hll::Function kMathFunctions[] = {
    {"Add", hll::Type::kInt, {hll::Type::kInt, hll::Type::kRefInt}, NeverRuns},
    {"Name", hll::Type::kString, {hll::Type::kString, hll::Type::kArrayInt}, NeverRuns},
};
const hll::LibraryTable kMath{"Math", kMathFunctions};

// Binds every library, so that a program's declarations never stop the load before the chunks
// that follow them: "Math" as a built-in, any other name as a loaded plug-in exporting every
// name. Nothing is ever called.
class AnyBinder : public halm3vm::ILibraryBinder {
 public:
  static bool Dispatch(int32_t, intptr_t*, intptr_t*) { return false; }
  bool IsBuiltInLibrary(const std::string& name) override { return name == "Math"; }
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    return name == "Math" ? &kMath : nullptr;
  }
  void* FindModule(const std::string&) override { return this; }
  void* FindProcedure(void*, const std::string&) override {
    return reinterpret_cast<void*>(&Dispatch);
  }
};

std::vector<uint8_t> WrapBody(const uint8_t* body, size_t size) {
  fileimage::CFileImageMaker out;
  out.WriteString("KV2");  // the signature and the unread fourth byte
  out.WriteInt(0);
  out.WriteInt(static_cast<int32_t>(size));
  const std::vector<uint8_t> bytes = Pack(body, size);
  out.WriteInt(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return out.GetImage();
}

}  // namespace

int RunProgram(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QuietBoxes boxes;  // a bad file shows one box per input
  std::vector<uint8_t> image =
      (data[0] & 1) ? WrapBody(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  AnyBinder binder;
  halm3vm::CZubFile program;
  program.SetLibraryBinder(&binder);
  program.LoadImage(image.data(), image.size(), "fuzz.zub");
  return 0;
}

std::vector<uint8_t> ProgramBodyInput(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> input = {1};
  input.insert(input.end(), body.begin(), body.end());
  return input;
}

std::vector<uint8_t> ProgramWholeInput(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace omrfuzz
