// A stand-in VM for the development tools: it answers the four debug views over pages held in
// memory (kinds, owners, structs, array types and sub-dimensions, reference counts, the local-page
// stack over its -1 bottom and the stack of this pages) and over name tables of its own, and
// records the run control and the trace filter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_interface.h"

namespace omrtest {

// A variable, member or global entry of the name tables; an entry without a name answers null.
struct FakeDebugVar {
  std::optional<std::string> name;
  int32_t type = 10;
};
inline FakeDebugVar DebugVar(std::string name, int32_t type) { return {std::move(name), type}; }
// The second entry of a two-cell reference, which has no name of its own.
inline FakeDebugVar SecondCell(int32_t type) { return {std::nullopt, type}; }

class FakeVMDebug : public IVM,
                    public IVMDebug,
                    public IVMSetTraceCallback,
                    public IVMDebugPage,
                    public IVMDebugZubFile,
                    public IVMTraceFilter {
 public:
  // The bytes of one page; the fake owns it, so the count is not used.
  class PageMemory : public IMemory {
   public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    bool Alloc(int size) override;
    bool Realloc(int size) override;
    void Free() override { m_bytes.clear(); }
    int GetSize() override { return int(m_bytes.size()); }
    void* GetPtr() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::vector<uint8_t> m_bytes;
  };

  struct Page {
    int32_t kind = 0;
    int32_t owner = -1;        // a local page's function
    int32_t structIndex = -1;  // a struct page's struct
    int32_t arrayType = -1;
    int32_t subDims = -1;
    int32_t arrayStruct = -1;
    int32_t refCount = 1;
    int32_t methodThis = -1;  // a method's local page: the object it runs on
    PageMemory memory;
  };

  FakeVMDebug() = default;
  FakeVMDebug(const FakeVMDebug&) = delete;
  FakeVMDebug& operator=(const FakeVMDebug&) = delete;
  ~FakeVMDebug() override = default;

  /* ===== building the heap ===== */

  // A page of 32-bit cells; the number is the next free one.
  int32_t AddPage(int32_t kind, const std::vector<int32_t>& cells);
  // The global page, which becomes the one GetGlobalPage answers.
  int32_t AddGlobalPage(const std::vector<int32_t>& cells);
  int32_t AddLocalPage(int32_t function, const std::vector<int32_t>& cells, int32_t thisPage = -1);
  int32_t AddStructPage(int32_t structIndex, const std::vector<int32_t>& cells);
  int32_t AddArrayPage(int32_t arrayType, const std::vector<int32_t>& cells, int32_t subDims = 0);
  // The text and its zero byte.
  int32_t AddStringPage(std::string_view text);
  int32_t AddDelegatePage(int entries);
  // Raw bytes, for pages whose size or end is damaged.
  int32_t AddBytesPage(int32_t kind, std::vector<uint8_t> bytes);
  // A number without a page, as after the script freed it.
  void RemovePage(int32_t page);
  Page* GetPage(int32_t page);
  // A call's local page onto the stack (the new innermost call); a this page onto its stack.
  void PushCall(int32_t localPage) { m_callStack.push_back(localPage); }
  // The innermost call returns; the -1 bottom stays.
  void PopCall() {
    if (m_callStack.size() > 1) m_callStack.pop_back();
  }
  void PushThis(int32_t page) { m_thisStack.push_back(page); }
  // Replaces the cell of a page.
  void SetCell(int32_t page, int32_t index, int32_t value);
  static int32_t Bits(float value);

  /* ===== building the name tables ===== */

  int32_t AddFunction(std::string name, std::vector<FakeDebugVar> locals);
  int32_t AddStruct(std::string name, std::vector<FakeDebugVar> members);
  int32_t AddGlobal(FakeDebugVar global);

  /* ===== IVM ===== */

  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return true; }
  bool Run() override { return true; }
  bool RunFrame() override { return true; }
  // The four debug views, unless their GUID is withheld (as outside debug mode).
  void* GetInterface(const GUID& id) override;

  /* ===== IVMDebug, IVMSetTraceCallback and IVMTraceFilter: recorded only ===== */

  int32_t GetIP() override { return m_ip; }
  void Break() override { m_running = false; }
  void Continue() override { m_running = true, m_step = false; }
  void Step() override { m_running = true, m_step = true; }
  void SetTraceCallback(IVMTraceCallback* callback) override {
    m_trace = callback;
    m_traceEvery = true;  // as the VM does for a new callback
  }
  void SetTraceEveryInstruction(bool every) override { m_traceEvery = every; }
  void SetTraceOffsets(const uint32_t* offsets, int32_t count) override {
    m_traceOffsets.assign(offsets, offsets + (count > 0 ? count : 0));
  }

  /* ===== IVMDebugPage ===== */

  int32_t GetNumofPage() override { return int32_t(m_pages.size()); }
  IMemory* GetPageMemory(int32_t page) override;
  int32_t GetLocalPage() override { return GetCallPage(0); }
  int32_t GetCurrentLocalPage() override { return GetLocalPage(); }
  int32_t GetThisPage() override { return GetThisStackPage(0); }
  int32_t GetPageKind(int32_t page) override;
  int32_t GetPageOwner(int32_t page) override;
  int32_t GetPageStruct(int32_t page) override;
  int32_t GetGlobalPage() override { return m_globalPage; }
  int32_t GetArrayDimension(int32_t page) override;
  int32_t GetArrayType(int32_t page) override;
  int32_t GetCallDepth() override { return int32_t(m_callStack.size()); }
  int32_t GetCallPage(int32_t depth) override { return FromTop(m_callStack, depth); }
  int32_t GetArrayStruct(int32_t page) override;
  int32_t GetReferenceCount(int32_t page) override;
  int32_t GetMethodThis(int32_t page) override;
  int32_t GetNumofThisPage() override { return int32_t(m_thisStack.size()); }
  int32_t GetThisStackPage(int32_t depth) override { return FromTop(m_thisStack, depth); }

  /* ===== IVMDebugZubFile ===== */

  const char* GetFunctionName(int32_t function) override;
  const char* GetStructName(int32_t structIndex) override;
  int32_t GetNumofLocal(int32_t function) override;
  int32_t GetLocalType(int32_t function, int32_t variable) override;
  const char* GetLocalName(int32_t function, int32_t variable) override;
  int32_t GetNumofGlobal() override { return int32_t(m_globals.size()); }
  int32_t GetGlobalType(int32_t global) override;
  const char* GetGlobalName(int32_t global) override;
  int32_t GetNumofMember(int32_t structIndex) override;
  int32_t GetMemberType(int32_t structIndex, int32_t member) override;
  const char* GetMemberName(int32_t structIndex, int32_t member) override;

  /* ===== state ===== */

  std::vector<GUID> m_withheld;  // GUIDs answered with null
  IVMTraceCallback* m_trace = nullptr;
  bool m_traceEvery = true;
  std::vector<uint32_t> m_traceOffsets;
  bool m_running = true;
  bool m_step = false;
  int32_t m_ip = 0;
  int m_refCount = 1;

 private:
  struct Named {
    std::string name;
    std::vector<FakeDebugVar> entries;
  };
  static int32_t FromTop(const std::vector<int32_t>& stack, int32_t depth);
  static const FakeDebugVar* Entry(const std::vector<Named>& table, int32_t index, int32_t entry);

  std::vector<std::unique_ptr<Page>> m_pages;  // null: a free number
  int32_t m_globalPage = -1;
  std::vector<int32_t> m_callStack{-1};  // the bottom entry of a VM's local-page stack
  std::vector<int32_t> m_thisStack;
  std::vector<Named> m_functions;
  std::vector<Named> m_structs;
  std::vector<FakeDebugVar> m_globals;
};

}  // namespace omrtest
