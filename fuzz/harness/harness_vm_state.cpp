// The harnesses of the snapshot reader and the global-group loader: the input's program is
// loaded, then its image is read against it; what loads is written back out again.
#include <cstring>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "vm/dorvy_vm.h"
#include "vm/global_loader.h"
#include "vm/global_saver.h"
#include "vm/resume.h"

namespace omrfuzz {

namespace {

// Splits the input; false when it holds no program of the stated length.
bool Split(const uint8_t* data, size_t size, const uint8_t*& program, size_t& programSize,
           const uint8_t*& image, size_t& imageSize) {
  if (size < 4) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t(data[i]) << (8 * i);
  if (length > size - 4) return false;
  program = data + 4;
  programSize = length;
  image = program + length;
  imageSize = size - 4 - length;
  return true;
}

}  // namespace

std::vector<uint8_t> VMStateInput(const std::vector<uint8_t>& program,
                                  const std::vector<uint8_t>& image) {
  std::vector<uint8_t> input;
  const uint32_t length = uint32_t(program.size());
  for (int i = 0; i < 4; ++i) input.push_back(uint8_t(length >> (8 * i)));
  input.insert(input.end(), program.begin(), program.end());
  input.insert(input.end(), image.begin(), image.end());
  return input;
}

int RunResume(const uint8_t* data, size_t size) {
  const uint8_t* program = nullptr;
  const uint8_t* image = nullptr;
  size_t programSize = 0;
  size_t imageSize = 0;
  if (!Split(data, size, program, programSize, image, imageSize)) return 0;
  QuietBoxes boxes;
  halm3vm::CDorvyVM vm(nullptr);
  if (!vm.UseProgramImage(program, programSize)) return 0;
  halm3vm::CResume resume;
  if (resume.ReadImage(image, int64_t(imageSize), vm, "k")) {
    vm.Pages().RebuildFreeNumbers();
    std::vector<uint8_t> again;
    halm3vm::CResume::BuildImage(vm, "k", {}, again);
  }
  return 0;
}

int RunGroupFile(const uint8_t* data, size_t size) {
  const uint8_t* program = nullptr;
  const uint8_t* image = nullptr;
  size_t programSize = 0;
  size_t imageSize = 0;
  if (!Split(data, size, program, programSize, image, imageSize)) return 0;
  QuietBoxes boxes;
  halm3vm::CDorvyVM vm(nullptr);
  if (!vm.UseProgramImage(program, programSize)) return 0;
  // No method runner: a struct with a constructor or destructor cannot be built or dropped, so
  // no script code of the input runs.
  halm3vm::CPageManager pages(&vm.Program());
  int32_t global = -1;
  if (!pages.NewGlobalPage(global)) return 0;
  halm3vm::CMemoryFileCompress compress;
  halm3vm::CGlobalLoader loader(compress);
  int32_t count = 0;
  if (loader.LoadImage("k", "fuzz", image, int64_t(imageSize), count, vm.Program(), pages)) {
    halm3vm::CGlobalSaver saver(compress);
    std::vector<uint8_t> again;
    saver.BuildImage("k", count, vm.Program(), pages, again);
  }
  return 0;
}

}  // namespace omrfuzz
