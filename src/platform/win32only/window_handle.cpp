// The table of live windows behind window handles.
#include "platform/win32only/window_handle.h"

#include <unordered_map>
#include <vector>

#include "platform/host/window.h"

namespace win32only {

namespace {

// What a stale handle reaches: a window that never was made, so every operation fails.
class GoneWindow final : public platform::Window {
 public:
  // Operations with out-parameters return false without writing to them, so callers keep the
  // values they had set and must check the answer.
  bool Create(const platform::WindowParams&) override { return false; }
  void Destroy() override {}
  bool IsCreated() const override { return false; }
  platform::WindowRole Role() const override { return platform::WindowRole::kTool; }
  void Show(platform::WindowVisibility) override {}
  void SetTitle(std::string_view) override {}
  bool GetClientSize(int32_t*, int32_t*) override { return false; }
  bool GetClientPos(int32_t*, int32_t*) override { return false; }
  bool GetCursorPos(int32_t*, int32_t*) override { return false; }
  bool HasFocus() override { return false; }
  void PostMessage(const platform::WindowMessage&) override {}
  void PostQuitMessage(int32_t) override {}
  bool PeekMessage(platform::WindowMessage*) override { return false; }
  bool WaitMessage(uint32_t) override { return false; }
  std::string CompositionText() const override { return {}; }
  bool InjectEvent(const platform::HostEvent&) override { return false; }
  void* NativeHandle() override { return nullptr; }
  bool GetDisplayMetrics(platform::DisplayMetrics*) override { return false; }
  bool GetWindowRect(int32_t*, int32_t*, int32_t*, int32_t*) override { return false; }
  bool SetWindowRect(int32_t, int32_t, int32_t, int32_t) override { return false; }
  bool Restore() override { return false; }
};

struct Slot {
  platform::Window* window = nullptr;  // null while the slot is free
  WindowParams* params = nullptr;
  // Starts at 1 and skips 0 when it wraps, so it never equals the generation of a null handle.
  uint32_t generation = 1;
};

// Slot 0 stands for the null handle and is never handed out. Windows live on the main thread.
struct Table {
  // Begins with one default slot, number 0, so the first window added gets slot 1.
  std::vector<Slot> slots{1};
  std::vector<uint32_t> free;
  // The reverse of slots. Add and Remove change both together, so each entry here leads to a slot
  // in use.
  std::unordered_map<const platform::Window*, uint32_t> byWindow;
};

Table& TheTable() {
  static Table s_table;
  return s_table;
}

// A handle is live only if its slot is in use and the generations agree. If slot 3 is freed at
// generation 1 and reused at 2, the old handle (3, 1) fails although the slot holds a window
// again. The pointer is good only until the next Add, which may grow the vector and move the
// slots.
const Slot* LiveSlot(uint32_t slot, uint32_t generation) {
  const Table& table = TheTable();
  if (slot == 0 || slot >= table.slots.size()) return nullptr;
  const Slot& s = table.slots[slot];
  return s.window && s.generation == generation ? &s : nullptr;
}

}  // namespace

platform::Window* HWND::Get() const { return WindowTable::WindowOf(*this); }

platform::Window* HWND::operator->() const {
  static GoneWindow s_gone;
  platform::Window* window = Get();
  return window ? window : &s_gone;
}

HWND WindowTable::Add(platform::Window* window, WindowParams* params) {
  if (!window) return nullptr;
  Table& table = TheTable();
  // An address still listed, perhaps because a new window lies where an old one was, loses its old
  // entry first. The old handle dies and no two slots name the same window.
  if (HWND known = Find(window)) Remove(known);
  uint32_t slot = 0;
  if (!table.free.empty()) {
    slot = table.free.back();
    table.free.pop_back();
  } else {
    slot = uint32_t(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& s = table.slots[slot];
  s.window = window;
  s.params = params;
  table.byWindow[window] = slot;
  // For a reused slot this generation was already raised by Remove, so the new handle differs from
  // those given out before.
  return HWND(slot, s.generation);
}

void WindowTable::Remove(HWND handle) {
  // Null and dead handles are ignored, so a second removal is harmless; destroying a window
  // through its record relies on this.
  if (!LiveSlot(handle.m_slot, handle.m_generation)) return;
  Table& table = TheTable();
  Slot& s = table.slots[handle.m_slot];
  // The map's key is read from the slot, so this must come before the slot is cleared.
  table.byWindow.erase(s.window);
  s.window = nullptr;
  s.params = nullptr;
  // A generation that wrapped to 0 would let the null handle's generation match.
  if (++s.generation == 0) s.generation = 1;
  table.free.push_back(handle.m_slot);
}

HWND WindowTable::Find(const platform::Window* window) {
  const Table& table = TheTable();
  auto it = table.byWindow.find(window);
  if (it == table.byWindow.end()) return nullptr;
  // The map lists only slots in use, so the slot's present generation is that of the live handle.
  return HWND(it->second, table.slots[it->second].generation);
}

platform::Window* WindowTable::WindowOf(HWND handle) {
  const Slot* s = LiveSlot(handle.m_slot, handle.m_generation);
  return s ? s->window : nullptr;
}

// Only the record is dropped. The window, the map entry and the generation stay, so WindowOf and
// Find still work until Remove.
void WindowTable::Orphan(HWND handle) {
  if (LiveSlot(handle.m_slot, handle.m_generation))
    TheTable().slots[handle.m_slot].params = nullptr;
}

// Null has three causes: the handle is dead, the window was orphaned, or it was added without a
// record.
WindowParams* WindowTable::ParamsOf(HWND handle) {
  const Slot* s = LiveSlot(handle.m_slot, handle.m_generation);
  return s ? s->params : nullptr;
}

// An orphaned window still counts until it is removed.
size_t WindowTable::LiveCount() { return TheTable().byWindow.size(); }

}  // namespace win32only
