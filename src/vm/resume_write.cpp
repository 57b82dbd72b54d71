// Writing resume snapshots, and the comments at the head of a snapshot.
#include <string>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "vm/dorvy_vm.h"
#include "vm/image_reader.h"
#include "vm/resume.h"
#include "vm/resume_manager.h"

namespace halm3vm {

namespace {

// Lays a snapshot out as one byte vector and hands it to the resume manager to save. BuildImage
// appends the head, the code position, the stacks, the page table and the function names in the
// order ReadImage takes them, with a count before each list. Code positions and the owners of
// local and struct pages go out by name, so they can be found again in a program numbered
// otherwise. Write carries the comments of an existing snapshot into the new image, while
// WriteResumeComments puts a new head before the existing body.
void PutStack(std::vector<uint8_t>& out, const int32_t* values, int32_t count) {
  PutInt(out, count);
  for (int32_t i = 0; i < count; ++i) PutInt(out, values[i]);
}

// A code offset as function name, offset in it and the function's check value; the frame
// markers stand alone.
bool PutIp(std::vector<uint8_t>& out, const CZubFile& program, int32_t offset) {
  // ReadIp recomputes a position from the name and offset below; of this number it needs the sign,
  // which tells whether they follow. Offset 120 in a function at 100 goes out as 120, the name, 20
  // and the check value.
  PutInt(out, offset);
  if (offset < 0) return true;
  const CFunction* function = program.GetFunctionAt(offset);
  if (!function) {
    ErrorBox("%s", platform::Sys("ＩＰ変換に失敗しました"));
    return false;
  }
  PutText(out, function->m_name);
  PutInt(out, offset - function->m_address);
  PutInt(out, int32_t(function->m_crc));
  return true;
}

// An unknown number gives an empty name, which ReadPage turns back into owner -1 for a local page.
std::string FunctionName(const CZubFile& program, int32_t number) {
  const CFunction* function = number >= 0 ? program.GetFunction(number) : nullptr;
  return function ? function->m_name : std::string();
}

void PutSlotTypes(std::vector<uint8_t>& out, const CPage& page) {
  PutInt(out, page.m_slotTypes.m_count);
  for (int i = 0; i < page.m_slotTypes.m_count; ++i) PutInt(out, page.m_slotTypes.m_buffer[i]);
}

void PutPage(std::vector<uint8_t>& out, const CZubFile& program, const CPage* page) {
  if (!page) {
    PutInt(out, -1);
    return;
  }
  PutInt(out, page->m_kind);
  PutInt(out, page->m_refCount);
  PutInt(out, page->m_serial);
  switch (page->m_kind) {
    case VMPAGE_GLOBAL:
      PutInt(out, -1);
      PutSlotTypes(out, *page);
      break;
    case VMPAGE_LOCAL:
      PutText(out, FunctionName(program, page->m_owner));
      PutSlotTypes(out, *page);
      PutInt(out, page->m_thisPage);
      break;
    case VMPAGE_STRING:
      PutInt(out, 0);
      break;
    case VMPAGE_ARRAY: {
      PutInt(out, page->m_subDims);
      PutInt(out, page->m_arrayType);
      const bool named =
          page->m_elementStruct >= 0 && page->m_elementStruct < program.StructCount();
      PutText(out, named ? program.Structs()[size_t(page->m_elementStruct)].name : std::string());
      PutInt(out, page->m_rank);
      PutInt(out, page->m_allocated ? 1 : 0);
      break;
    }
    case VMPAGE_STRUCT: {
      const StructRecord* definition = page->StructDefinition();
      // ReadPage drops the constructor's and destructor's names and finds the struct by the
      // definition's own name.
      PutText(out, definition ? FunctionName(program, definition->constructor) : std::string());
      PutText(out, definition ? FunctionName(program, definition->destructor) : std::string());
      PutInt(out, 0);
      PutText(out, definition ? definition->name : std::string());
      PutSlotTypes(out, *page);
      break;
    }
    default:  // delegates: the entries are the memory
      break;
  }
  const int32_t size = page->m_memory.m_size;
  PutInt(out, size);
  if (size > 0) out.insert(out.end(), page->m_memory.m_buffer, page->m_memory.m_buffer + size);
}

// The image after its comments; false when it does not qualify for comments.
bool SplitComments(const CMemoryFile& file, std::string_view key, int32_t& version,
                   std::vector<std::string>& comments, int64_t& body) {
  // On a false return version and comments may already have changed, so the callers reset what
  // they go on to use. Versions up to 6 are refused because their layout has no comments.
  CImageReader reader(file.Data(), file.Size());
  char tag[4] = {};
  std::string storedKey;
  int32_t count = 0;
  if (!reader.ReadBytes(tag, 4) || std::memcmp(tag, ResumeFormat::kTag, 4) != 0 ||
      !reader.ReadInt(version) || version <= 6 || version > ResumeFormat::kVersion ||
      !reader.ReadText(storedKey) || storedKey != key || !reader.ReadCount(count, 1))
    return false;
  comments.resize(size_t(count));
  for (std::string& comment : comments)
    if (!reader.ReadText(comment)) return false;
  body = reader.Position();
  return true;
}

}  // namespace

// On false, out holds an incomplete image that must not be saved; Write returns before Save in
// that case.
bool CResume::BuildImage(CDorvyVM& vm, std::string_view key,
                         const std::vector<std::string>& comments, std::vector<uint8_t>& out) {
  const CZubFile& program = vm.m_program;
  out.clear();
  out.insert(out.end(), ResumeFormat::kTag, ResumeFormat::kTag + 4);
  PutInt(out, ResumeFormat::kVersion);
  PutText(out, std::string(key));
  PutInt(out, int32_t(comments.size()));
  for (const std::string& comment : comments) PutText(out, comment);
  if (!PutIp(out, program, vm.CodeOffset())) return false;
  PutInt(out, 0);
  const std::vector<int32_t> values = vm.m_stack.Save();
  PutStack(out, values.data(), int32_t(values.size()));
  for (const CIntStack* stack : {&vm.m_localStack, &vm.m_kindStack, &vm.m_thisStack})
    PutStack(out, stack->Values(), stack->Count());
  PutInt(out, vm.m_returnStack.Count());
  for (int32_t i = 0; i < vm.m_returnStack.Count(); ++i)
    if (!PutIp(out, program, vm.m_returnStack.Values()[i])) return false;
  const CPageManager& pages = vm.m_pages;
  PutInt(out, pages.GlobalPage());
  PutInt(out, 0);
  PutInt(out, 0);
  PutInt(out, pages.NextSerial());
  PutInt(out, pages.TableSize());
  // Empty entries are written too, so a page's number stays its position in the table.
  for (int32_t i = 0; i < pages.TableSize(); ++i) PutPage(out, program, pages.GetPage(i));
  // The position in this list is the function number. Pages hold raw function numbers in their
  // memory, and Remap looks them up here.
  PutInt(out, program.FunctionCount());
  for (int32_t i = 0; i < program.FunctionCount(); ++i) PutText(out, FunctionName(program, i));
  return true;
}

bool CResume::Write(std::string_view folder, std::string_view name, CDorvyVM& vm,
                    std::string_view key, CResumeManager& manager) {
  std::vector<std::string> comments;
  // Has to come before Save, which puts the new image under the same name.
  if (!ReadResumeComments(folder, name, key, manager, comments)) comments.clear();
  std::vector<uint8_t> image;
  if (!BuildImage(vm, key, comments, image)) return false;
  return manager.Save(folder, name, image.data(), int64_t(image.size()), true);
}

bool ReadResumeComments(std::string_view folder, std::string_view name, std::string_view key,
                        CResumeManager& manager, std::vector<std::string>& out) {
  out.clear();
  CMemoryFile file;
  int32_t version = 0;
  int64_t body = 0;
  if (!manager.Load(folder, name, file, true) || !SplitComments(file, key, version, out, body)) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteResumeComments(std::string_view folder, std::string_view name, std::string_view key,
                         const std::vector<std::string>& comments, CResumeManager& manager) {
  CMemoryFile file;
  int32_t version = ResumeFormat::kVersion;
  int64_t body = 0;
  std::vector<std::string> old;
  const bool reuse =
      manager.Load(folder, name, file, true) && SplitComments(file, key, version, old, body);
  // SplitComments may have read a version from a file it then refused.
  if (!reuse) version = ResumeFormat::kVersion;
  std::vector<uint8_t> image(ResumeFormat::kTag, ResumeFormat::kTag + 4);
  // A reused body keeps its own version: a version 7 body under a head of version 9 would be read
  // as if it held serials.
  PutInt(image, version);
  PutText(image, std::string(key));
  PutInt(image, int32_t(comments.size()));
  for (const std::string& comment : comments) PutText(image, comment);
  // Without a usable file the image ends after the comments and holds no state, but
  // ReadResumeComments can still read it.
  if (reuse) image.insert(image.end(), file.Data() + body, file.Data() + file.Size());
  return manager.Save(folder, name, image.data(), int64_t(image.size()), true);
}

}  // namespace halm3vm
