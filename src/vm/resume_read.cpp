// Reading resume snapshots of versions 0 to 9 into a staging copy, then replacing the VM's state.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/format_string.h"
#include "vm/dorvy_vm.h"
#include "vm/image_reader.h"
#include "vm/resume.h"
#include "vm/resume_manager.h"

namespace halm3vm {

// Restores a VM from a snapshot image: the whole image is parsed into staged data and checked, and
// the VM's state is replaced after the last step that can report failure. Read gets the bytes from
// the resume manager and passes them to ReadImage, which walks them once with a single reader, so
// a field missed in one helper would shift what follows. CheckNumbers has to wait for the complete
// page table, as a page may refer to a later entry. The staged copy owns the pages until they pass
// to the VM.
struct CResume::Staged {
  int32_t ip = 0;
  std::vector<int32_t> values;
  std::vector<int32_t> locals;
  std::vector<int32_t> kinds;
  std::vector<int32_t> objects;
  std::vector<int32_t> returns;
  int32_t globalPage = -1;
  int32_t nextSerial = 1;
  std::vector<std::unique_ptr<CPage>> pages;  // null: an empty entry
};

namespace {

// The smallest page record (kind -1) and the smallest function name.
constexpr int64_t kMinPageRecord = 4;

bool ReadSlotTypes(CImageReader& reader, CPage& page) {
  int32_t count = 0;
  std::vector<int32_t> types;
  page.m_lightTypes = -1;
  if (!reader.ReadCount(count, 4) || !reader.ReadInts(types, count) ||
      !page.m_slotTypes.Resize(count))
    return false;
  std::copy(types.begin(), types.end(), page.m_slotTypes.m_buffer);
  page.NotePlainSlots();
  return true;
}

// Judges the range alone: with a table of 3 entries, -1, 0 and 2 pass, -2 and 3 fail, and the
// entry named may still be null.
bool InTable(int32_t number, size_t tableSize) {
  return number == -1 || (number >= 0 && size_t(number) < tableSize);
}

}  // namespace

// The results of an earlier call are cleared first, so after a false return they describe this
// call; ReadImage does not clear them itself.
bool CResume::Read(std::string_view folder, std::string_view name, CDorvyVM& vm,
                   std::string_view key, CResumeManager& manager) {
  m_crcMismatch = false;
  m_mismatchFunction.clear();
  m_errorText.clear();
  CMemoryFile file;
  if (!manager.Load(folder, name, file, true)) return false;
  return ReadImage(file.Data(), file.Size(), vm, key);
}

// Turns a stored code position into an offset in the running program. From version 4 on the result
// is the function's present address plus the stored offset, so the function may have moved: saved
// as 120 in a function at 100, the offset is 20, and with the function now at 300 the result is
// 320. Older images give the raw number.
bool CResume::ReadIp(CImageReader& reader, int32_t version, CDorvyVM& vm, bool returnAddress,
                     int32_t& out) {
  int32_t value = 0;
  if (!reader.ReadInt(value)) return false;
  if (value >= 0 && version >= 4) {
    std::string name;
    int32_t offset = 0;
    int32_t crc = 0;
    if (!reader.ReadText(name) || !reader.ReadInt(offset) || !reader.ReadInt(crc)) return false;
    const CFunction* function = vm.m_program.GetFunction(vm.m_program.FindFunction(name));
    if (!function) return false;
    // The offset fits the function's code only while that code is unchanged. This failure is
    // recorded for the caller; the others just return false.
    if (function->m_crc != uint32_t(crc)) {
      m_crcMismatch = true;
      m_mismatchFunction = name;
      m_errorText = FormatString("%s 元CRC %08x セーブデータCRC %08x", name.c_str(),
                                 function->m_crc, uint32_t(crc));
      return false;
    }
    // Added in 64 bits and compared again after narrowing: address 100 with offset 2147483647
    // would wrap to a negative number, and the comparison refuses it.
    value = int32_t(int64_t(function->m_address) + offset);
    if (int64_t(function->m_address) + offset != value) return false;
  }
  // Only the two frame markers of the return stack are not code offsets.
  if (value < 0) {
    out = value;
    return returnAddress && (value == kReturnFromMain || value == kReturnFromGlobalConstructor);
  }
  out = value;
  return value < int32_t(vm.m_codeEnd - vm.m_codeStart);
}

bool CResume::ReadStack(CImageReader& reader, std::vector<int32_t>& out) {
  int32_t count = 0;
  return reader.ReadCount(count, 4) && count <= ResumeFormat::kMaxFrames &&
         reader.ReadInts(out, count);
}

// An empty entry returns true and leaves out null. Otherwise the page is moved there once its
// memory fits its kind. PutPage writes the same fields in the same order for the current layout.
bool CResume::ReadPage(CImageReader& reader, int32_t version, CDorvyVM& vm,
                       std::unique_ptr<CPage>& out) {
  const CZubFile& program = vm.m_program;
  int32_t kind = 0;
  if (!reader.ReadInt(kind) || kind < -1 || kind > VMPAGE_DELEGATE) return false;
  if (kind == -1) return true;
  // No table while staging: a page made now must not take a serial of the running VM.
  auto page = std::make_unique<CPage>(kind, nullptr);
  page->m_refCount = 1;
  page->m_serial = 0;
  if (version >= 1 && !reader.ReadInt(page->m_refCount)) return false;
  if (version >= 9 && !reader.ReadInt(page->m_serial)) return false;
  int32_t unused = 0;
  std::string text;
  switch (kind) {
    case VMPAGE_GLOBAL:
      if (!reader.ReadInt(unused) || !ReadSlotTypes(reader, *page)) return false;
      page->m_owner = program.GlobalsOwner();
      break;
    case VMPAGE_LOCAL:
      // Names still hold when functions are renumbered. An empty name means no owner, -1, but a
      // name the program does not have refuses the whole image, as does an unknown number in older
      // ones.
      if (version >= 5) {
        if (!reader.ReadText(text)) return false;
        page->m_owner = -1;
        if (!text.empty() && !program.FindFunction(text, page->m_owner)) return false;
      } else if (!reader.ReadInt(page->m_owner) ||
                 (page->m_owner != -1 && !program.GetFunction(page->m_owner))) {
        return false;
      }
      if (!ReadSlotTypes(reader, *page)) return false;
      if (version >= 8 && !reader.ReadInt(page->m_thisPage)) return false;
      break;
    case VMPAGE_STRING:
      if (!reader.ReadInt(unused)) return false;
      break;
    case VMPAGE_ARRAY: {
      int32_t allocated = 0;
      if (!reader.ReadInt(page->m_subDims) || !reader.ReadInt(page->m_arrayType)) return false;
      if (version >= 5) {
        if (!reader.ReadText(text)) return false;
        page->m_elementStruct = text.empty() ? -1 : program.FindStruct(text);
      } else if (!reader.ReadInt(page->m_elementStruct)) {
        return false;
      }
      // Unlike an unknown owner, an element struct outside the program's list does not fail the
      // load. This covers raw numbers from older images too.
      if (page->m_elementStruct < -1 || page->m_elementStruct >= program.StructCount())
        page->m_elementStruct = -1;
      if (!reader.ReadInt(page->m_rank) || !reader.ReadInt(allocated)) return false;
      page->m_allocated = allocated == 1;
      break;
    }
    case VMPAGE_STRUCT: {
      if (version >= 5) {
        // The second text overwrites the first and both are dropped; the struct is found by the
        // third, read below.
        if (!reader.ReadText(text) || !reader.ReadText(text)) return false;
      } else if (!reader.ReadInt(unused) || !reader.ReadInt(unused)) {
        return false;
      }
      if (version >= 2 && !reader.ReadInt(unused)) return false;
      if (version >= 5) {
        if (!reader.ReadText(text)) return false;
        page->m_owner = program.StructOwnerIndex(text);
      } else if (!reader.ReadInt(page->m_owner)) {
        return false;
      }
      const OwnerRecord* owner = program.GetOwner(page->m_owner);
      if (!owner || owner->kind != OWNER_STRUCT || !ReadSlotTypes(reader, *page)) return false;
      break;
    }
    default:
      break;
  }
  // Zero and negative sizes both mean an empty page. A positive size is compared with the bytes
  // left before memory is allocated, so a false size cannot cause a huge allocation.
  int32_t size = 0;
  if (!reader.ReadInt(size)) return false;
  if (size < 1) {
    // A string page keeps its terminator: every text operation may rely on one.
    if (!page->m_memory.Resize(kind == VMPAGE_STRING ? 1 : 0)) return false;
    if (kind == VMPAGE_STRING) page->m_memory.m_buffer[0] = 0;
  } else if (size > reader.Remaining() || !page->AllocMemory(size) ||
             !reader.ReadBytes(page->m_memory.m_buffer, size)) {
    return false;
  }
  // The memory must be what the page's kind says it is.
  const int32_t bytes = page->m_memory.m_size;
  const bool slotted = kind == VMPAGE_GLOBAL || kind == VMPAGE_LOCAL || kind == VMPAGE_STRUCT;
  // A slot takes 4 bytes, so 3 slot types need exactly 12. Remap and CheckNumbers index the cells
  // by the number of slot types and rely on this match.
  if (slotted && bytes != page->m_slotTypes.m_count * 4) return false;
  if (kind == VMPAGE_ARRAY && bytes % 4 != 0) return false;
  if (kind == VMPAGE_DELEGATE && bytes % int32_t(sizeof(DelegateEntry)) != 0) return false;
  if (kind == VMPAGE_STRING && !std::memchr(page->m_memory.m_buffer, 0, size_t(bytes)))
    return false;
  out = std::move(page);
  return true;
}

// Function numbers by name: a number below the stored table becomes the current number of the
// function of that name, 0 when there is none; 0 stays 0.
bool CResume::Remap(Staged& staged, const std::vector<std::string>& names, CDorvyVM& vm) {
  // With the stored names "", "main", "onHit" and onHit now number 5, a stored 2 becomes 5, while
  // -1 and 3 become 0.
  const auto map = [&](int32_t number) {
    if (number == 0) return 0;
    if (number < 0 || size_t(number) >= names.size()) return 0;
    const int32_t found = vm.m_program.FindFunction(names[size_t(number)]);
    return found < 0 ? 0 : found;
  };
  for (std::unique_ptr<CPage>& page : staged.pages) {
    if (!page) continue;
    int32_t* cells = page->Cells();
    switch (page->m_kind) {
      case VMPAGE_GLOBAL:
      case VMPAGE_LOCAL:
      case VMPAGE_STRUCT:
        for (int32_t i = 0; i < page->m_slotTypes.m_count; ++i)
          if (page->m_slotTypes.m_buffer[i] == VMT_FUNCTYPE) cells[i] = map(cells[i]);
        break;
      case VMPAGE_ARRAY:
        // With m_subDims above 0 the cells hold page numbers of the inner arrays, which must not
        // be mapped as functions.
        if (page->m_arrayType == VMT_ARRAY_FUNCTYPE && page->m_subDims == 0)
          for (int32_t i = 0; i < page->SlotCount(); ++i) cells[i] = map(cells[i]);
        break;
      case VMPAGE_DELEGATE:
        for (int32_t i = 0; i < page->DelegateCount(); ++i) {
          int32_t function = 0;
          // The function number takes bytes 4 to 7 of a 12-byte entry, so that of entry 2 starts
          // at byte 28; the rest of the entry stays as stored.
          std::memcpy(&function, page->m_memory.m_buffer + i * 12 + 4, 4);
          function = map(function);
          std::memcpy(page->m_memory.m_buffer + i * 12 + 4, &function, 4);
        }
        break;
      default:
        break;
    }
  }
  return true;
}

// Every page number the image holds names an entry of its table or is -1, and the current
// frame's pages exist.
bool CResume::CheckNumbers(const Staged& staged) {
  const size_t table = staged.pages.size();
  for (const std::vector<int32_t>* stack : {&staged.locals, &staged.objects})
    for (int32_t number : *stack)
      if (!InTable(number, table)) return false;
  if (!InTable(staged.globalPage, table)) return false;
  // Stricter than InTable, as a null entry fails too. It is applied to the global page and the top
  // of both stacks; deeper frames need a valid range alone.
  const auto live = [&](int32_t number) {
    return number == -1 || (InTable(number, table) && staged.pages[size_t(number)]);
  };
  if (!live(staged.globalPage) || (!staged.locals.empty() && !live(staged.locals.back())) ||
      (!staged.objects.empty() && !live(staged.objects.back())))
    return false;
  for (const std::unique_ptr<CPage>& page : staged.pages) {
    if (!page) continue;
    const int32_t* cells = page->Cells();
    if (page->m_kind == VMPAGE_ARRAY) {
      if (page->m_subDims > 0 || page->ElementsOwnPages())
        for (int32_t i = 0; i < page->SlotCount(); ++i)
          if (!InTable(cells[i], table)) return false;
    } else if (page->m_kind != VMPAGE_STRING && page->m_kind != VMPAGE_DELEGATE) {
      if (page->m_kind == VMPAGE_LOCAL && !InTable(page->m_thisPage, table)) return false;
      for (int32_t i = 0; i < page->m_slotTypes.m_count; ++i)
        if (IsPageCellType(page->m_slotTypes.m_buffer[i]) && !InTable(cells[i], table))
          return false;
    }
  }
  return true;
}

bool CResume::ReadImage(const uint8_t* bytes, int64_t size, CDorvyVM& vm, std::string_view key) {
  CImageReader reader(bytes, size);
  char tag[4] = {};
  int32_t version = 0;
  std::string storedKey;
  // The version is bounded before the rest is read since it selects the layout, and an image
  // stored under another key is refused.
  if (!reader.ReadBytes(tag, 4) || std::memcmp(tag, ResumeFormat::kTag, 4) != 0 ||
      !reader.ReadInt(version) || version < 0 || version > ResumeFormat::kVersion ||
      !reader.ReadText(storedKey) || storedKey != key)
    return false;
  if (version >= 7) {
    int32_t count = 0;
    if (!reader.ReadCount(count, 1)) return false;
    for (int32_t i = 0; i < count; ++i)
      if (!reader.ReadText(storedKey)) return false;
  }
  Staged staged;
  int32_t reserved = 0;
  if (!ReadIp(reader, version, vm, false, staged.ip) || !reader.ReadInt(reserved)) return false;
  int32_t count = 0;
  if (!reader.ReadCount(count, 4) || !reader.ReadInts(staged.values, count)) return false;
  // A lambda because the return stack's place depends on the version: before the three other
  // stacks up to version 3, after them from version 4 on.
  const auto readReturns = [&]() {
    if (!reader.ReadCount(count, 4) || count > ResumeFormat::kMaxFrames) return false;
    staged.returns.resize(size_t(count));
    for (int32_t& address : staged.returns)
      if (!ReadIp(reader, version, vm, true, address)) return false;
    return true;
  };
  if (version < 4 && !readReturns()) return false;
  if (!ReadStack(reader, staged.locals) || !ReadStack(reader, staged.kinds) ||
      !ReadStack(reader, staged.objects))
    return false;
  if (version >= 4 && !readReturns()) return false;
  int32_t pairs = 0;
  if (!reader.ReadInt(staged.globalPage) || !reader.ReadInt(reserved) ||
      !reader.ReadCount(pairs, 8))
    return false;
  for (int32_t i = 0; i < 2 * pairs; ++i)
    if (!reader.ReadInt(reserved)) return false;
  if (version >= 9 && !reader.ReadInt(staged.nextSerial)) return false;
  if (version < 9) staged.nextSerial = 1;
  int32_t pages = 0;
  if (!reader.ReadCount(pages, kMinPageRecord) || pages > CPageManager::kMaxPages) return false;
  staged.pages.resize(size_t(pages));
  for (std::unique_ptr<CPage>& page : staged.pages)
    if (!ReadPage(reader, version, vm, page)) return false;
  if (version >= 6) {
    int32_t functions = 0;
    if (!reader.ReadCount(functions, 1)) return false;
    std::vector<std::string> names;
    names.resize(size_t(functions));
    for (std::string& name : names)
      if (!reader.ReadText(name)) return false;
    Remap(staged, names, vm);
  }
  // Ensure stands last among the steps that can report failure, so a refusal still returns before
  // the state is replaced.
  if (!CheckNumbers(staged) || !vm.m_stack.Ensure(int32_t(staged.values.size()))) return false;

  // Everything is read and sound: the VM's state is replaced.
  vm.m_ip = vm.m_codeStart + staged.ip;
  vm.m_stack.Load(staged.values.data(), int32_t(staged.values.size()));
  vm.m_localStack.Assign(staged.locals.data(), int32_t(staged.locals.size()));
  vm.m_kindStack.Assign(staged.kinds.data(), int32_t(staged.kinds.size()));
  vm.m_thisStack.Assign(staged.objects.data(), int32_t(staged.objects.size()));
  vm.m_returnStack.Assign(staged.returns.data(), int32_t(staged.returns.size()));
  std::vector<CPage*> table;
  // Reserving first keeps push_back from reallocating, which could throw after release has given a
  // page up and leak it.
  table.reserve(staged.pages.size());
  for (std::unique_ptr<CPage>& page : staged.pages) {
    // Staged pages had no table; they get the VM's now. Null entries are pushed too, which keeps
    // the pages at the index by which they are referred to.
    if (page) page->m_table = &vm.m_pages;
    table.push_back(page.release());
  }
  vm.m_pages.ReplaceAll(std::move(table), staged.globalPage, staged.nextSerial);
  return true;
}

}  // namespace halm3vm
