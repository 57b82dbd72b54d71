// The decoded loop's light call and return: frames of functions whose variables are all plain
// values, made and dropped inline. Included by the dispatch file only.
#pragma once

#include "vm/dorvy_vm.h"

namespace halm3vm {

// Copies or clears a frame's cells in a plain loop: frames hold few cells, for which the
// vectorised form's set-up costs more than it saves (the empty statement keeps GCC from
// vectorising the loop, and touches nothing).
[[gnu::always_inline]] inline void CopyFrameCells(int32_t* to, const int32_t* from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    to[i] = from[i];
    asm volatile("");
  }
}
[[gnu::always_inline]] inline void ClearFrameCells(int32_t* to, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    to[i] = 0;
    asm volatile("");
  }
}

/*
 * A CALLFUNC of a light function: the function's local page is made exactly as the general path
 * makes it (same number, serial, pool and free-number order), and the three frame stacks get the
 * page, call kind Function and the return offset. False, with nothing changed, when any condition
 * fails (too few cells, a full frame stack, no pooled object or free number ready, profiling):
 * the general path then runs unchanged, its reports included.
 */
[[gnu::always_inline]] inline bool CDorvyVM::LightCall(const DecodedOp& op, int32_t*& sp,
                                                       const int32_t* stackBase,
                                                       int32_t& localNumber, int32_t*& localCells,
                                                       uint32_t& localCount) {
  const int32_t function = op.a;
  const int32_t count = op.b;
  const int32_t slots = op.d;
  const int32_t depth = m_localStack.Count();
  // Counts are never negative: the three are below the capacity when their union is.
  if (m_profiling || sp - stackBase < count ||
      (depth | m_kindStack.Count() | m_returnStack.Count()) >= CIntStack::kCapacity)
    return false;
  int32_t number = -1;
  CPage* page = nullptr;
  bool writeTypes = true;
  if (!m_pages.TakeLightLocalPage(function, slots, number, page, writeTypes)) return false;
  if (writeTypes) [[unlikely]] {
    page->SetLightTypes(function, m_decoded.SlotTypes() + m_decoded.Functions()[function].slotTypes,
                        slots);
  }
  // The arguments in declaration order (the first was pushed first), then zeros.
  int32_t* cells = page->Cells();
  sp -= count;
  CopyFrameCells(cells, sp, count);
  ClearFrameCells(cells + count, slots - count);
  m_localStack.PushUnchecked(number);
  m_kindStack.PushUnchecked(int32_t(CallKind::Function));
  m_returnStack.PushUnchecked(int32_t(op.end));
  LightFrame& frame = m_lightFrames[depth];
  frame.epoch = m_frameEpoch;
  frame.back = int32_t(op.maxSlot);
  frame.page = page;
  frame.callerCells = localCells;
  frame.caller = localNumber;
  frame.callerCount = localCount;
  localNumber = number;
  localCells = cells;
  localCount = uint32_t(slots);
  return true;
}

/*
 * A RETURN from a frame of kind Function whose page has one reference and only plain slots, to a
 * caller whose page is live (or -1), at an offset where an operation starts: the three stacks
 * are popped and the page recycled exactly as a release does. False for the general Return;
 * else the operation to continue at is in back.
 */
[[gnu::always_inline]] inline bool CDorvyVM::LightReturn(int32_t& localNumber, int32_t*& localCells,
                                                         uint32_t& localCount, int32_t& back) {
  // The frame's own index; the caller's frame must exist too.
  const int32_t depth = m_localStack.Count() - 1;
  if (depth < 1) return false;
  const LightFrame& frame = m_lightFrames[depth];
  if (frame.epoch == m_frameEpoch && (frame.callerCells || frame.caller == -1)) [[likely]] {
    // This call's frame, untouched since: no checks, no lookups. The record is read whole before
    // anything is stored.
    const LightFrame f = frame;
    m_kindStack.DropTop();
    m_localStack.DropTop();
    m_returnStack.DropTop();
    m_pages.DeleteLightLocalPage(localNumber, f.page);
    localNumber = f.caller;
    localCells = f.callerCells;
    localCount = f.callerCount;
    back = f.back;
    return true;
  }

  // Anything may have happened meanwhile: every condition is checked.
  if (m_profiling || m_kindStack.Top() != int32_t(CallKind::Function) || m_returnStack.Empty())
    return false;
  CPage* page = m_pages.GetPage(localNumber);
  const int32_t caller = m_localStack.At(1);
  const int32_t address = m_returnStack.Top();
  const DecodedOp* ops = m_decoded.Ops();
  back = frame.back;
  // The end operation, which no address finds, is never taken.
  if (uint32_t(back) >= uint32_t(m_decoded.OpCount() - 1) || ops[back].start != uint32_t(address))
    back = m_decoded.Find(address);
  const CPage* local = m_pages.GetPage(caller);
  if (!page || page->m_kind != VMPAGE_LOCAL || page->m_refCount != 1 ||
      page->m_life != PageLife::Live || !page->m_plainSlots || (caller != -1 && !local) || back < 0)
    return false;
  m_kindStack.DropTop();
  m_localStack.DropTop();
  m_returnStack.DropTop();
  m_pages.DeleteLightLocalPage(localNumber, page);
  if (caller == localNumber) local = nullptr;  // the same page twice: it is gone now
  localNumber = caller;
  localCells = local ? local->Cells() : nullptr;
  localCount = local ? uint32_t(local->SlotCount()) : 0;
  return true;
}

}  // namespace halm3vm
