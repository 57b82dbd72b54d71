// The instructions of the library-call, array, struct and delegate groups, not built yet: each
// reports the undefined-opcode message, so that a program using them stops instead of running on
// with a wrong stack.
#include "vm/dorvy_vm.h"

namespace halm3vm {

// The operands are unnamed because nothing reads them; the signature only has to fit the call. The
// answer of ReportUndefinedOpcode is returned unchanged, so it alone decides what the caller sees.
// Each method passes its own opcode, the one thing that tells these reports apart.
bool CDorvyVM::OpCallHLL(int32_t, int32_t) { return ReportUndefinedOpcode(int(Opcode::CALLHLL)); }
bool CDorvyVM::OpSRRef(int32_t) { return ReportUndefinedOpcode(int(Opcode::SR_REF)); }
bool CDorvyVM::OpSRRef2(int32_t) { return ReportUndefinedOpcode(int(Opcode::SR_REF2)); }
// DG_CALL takes two operands and DG_CALLBEGIN one. Neither pushes a frame or moves m_ip here.
bool CDorvyVM::OpDGCall(int32_t, int32_t) { return ReportUndefinedOpcode(int(Opcode::DG_CALL)); }
bool CDorvyVM::OpDGCallBegin(int32_t) { return ReportUndefinedOpcode(int(Opcode::DG_CALLBEGIN)); }
// From here on the methods have no operands. No cell is popped or pushed: whatever lies on the
// value stack when A_ALLOC is reached is still there after the report. A body that takes cells
// needs the depth checked first, since CVMStack::Pop does not do it.
bool CDorvyVM::OpAAlloc() { return ReportUndefinedOpcode(int(Opcode::A_ALLOC)); }
bool CDorvyVM::OpARealloc() { return ReportUndefinedOpcode(int(Opcode::A_REALLOC)); }
bool CDorvyVM::OpAFree() { return ReportUndefinedOpcode(int(Opcode::A_FREE)); }
bool CDorvyVM::OpANumof() { return ReportUndefinedOpcode(int(Opcode::A_NUMOF)); }
bool CDorvyVM::OpACopy() { return ReportUndefinedOpcode(int(Opcode::A_COPY)); }
bool CDorvyVM::OpAFill() { return ReportUndefinedOpcode(int(Opcode::A_FILL)); }
bool CDorvyVM::OpAClone() { return ReportUndefinedOpcode(int(Opcode::A_CLONE)); }
bool CDorvyVM::OpAPushBack() { return ReportUndefinedOpcode(int(Opcode::A_PUSHBACK)); }
bool CDorvyVM::OpAPopBack() { return ReportUndefinedOpcode(int(Opcode::A_POPBACK)); }
bool CDorvyVM::OpAEmpty() { return ReportUndefinedOpcode(int(Opcode::A_EMPTY)); }
bool CDorvyVM::OpAErase() { return ReportUndefinedOpcode(int(Opcode::A_ERASE)); }
bool CDorvyVM::OpAInsert() { return ReportUndefinedOpcode(int(Opcode::A_INSERT)); }
bool CDorvyVM::OpASort() { return ReportUndefinedOpcode(int(Opcode::A_SORT)); }
bool CDorvyVM::OpAFind() { return ReportUndefinedOpcode(int(Opcode::A_FIND)); }
bool CDorvyVM::OpAReverse() { return ReportUndefinedOpcode(int(Opcode::A_REVERSE)); }
// A_SORT_MEM is an opcode of its own beside A_SORT, with its own method, so a change to OpASort
// does not reach it.
bool CDorvyVM::OpASortMem() { return ReportUndefinedOpcode(int(Opcode::A_SORT_MEM)); }
bool CDorvyVM::OpSRPop() { return ReportUndefinedOpcode(int(Opcode::SR_POP)); }
bool CDorvyVM::OpSRAssign() { return ReportUndefinedOpcode(int(Opcode::SR_ASSIGN)); }
// NEW and DELETE make and free no page here, so the page numbers in use stay as they were.
bool CDorvyVM::OpNew() { return ReportUndefinedOpcode(int(Opcode::NEW)); }
bool CDorvyVM::OpDelete() { return ReportUndefinedOpcode(int(Opcode::DELETE)); }
// The three SP opcodes leave m_pages alone: no reference count changes before the report.
bool CDorvyVM::OpSPInit() { return ReportUndefinedOpcode(int(Opcode::SP_INIT)); }
bool CDorvyVM::OpSPInc() { return ReportUndefinedOpcode(int(Opcode::SP_INC)); }
bool CDorvyVM::OpSPDec() { return ReportUndefinedOpcode(int(Opcode::SP_DEC)); }
bool CDorvyVM::OpObjSwap() { return ReportUndefinedOpcode(int(Opcode::OBJSWAP)); }
// The DG methods from here to the end follow the same rule: no page is looked up and no argument
// is checked, so the report is the same whatever the stack holds.
bool CDorvyVM::OpDGSet() { return ReportUndefinedOpcode(int(Opcode::DG_SET)); }
bool CDorvyVM::OpDGAdd() { return ReportUndefinedOpcode(int(Opcode::DG_ADD)); }
bool CDorvyVM::OpDGNumof() { return ReportUndefinedOpcode(int(Opcode::DG_NUMOF)); }
bool CDorvyVM::OpDGExist() { return ReportUndefinedOpcode(int(Opcode::DG_EXIST)); }
bool CDorvyVM::OpDGErase() { return ReportUndefinedOpcode(int(Opcode::DG_ERASE)); }
bool CDorvyVM::OpDGClear() { return ReportUndefinedOpcode(int(Opcode::DG_CLEAR)); }
bool CDorvyVM::OpDGCopy() { return ReportUndefinedOpcode(int(Opcode::DG_COPY)); }
bool CDorvyVM::OpDGAssign() { return ReportUndefinedOpcode(int(Opcode::DG_ASSIGN)); }
bool CDorvyVM::OpDGPlusA() { return ReportUndefinedOpcode(int(Opcode::DG_PLUSA)); }
bool CDorvyVM::OpDGPop() { return ReportUndefinedOpcode(int(Opcode::DG_POP)); }
bool CDorvyVM::OpDGNewFromMethod() {
  return ReportUndefinedOpcode(int(Opcode::DG_NEW_FROM_METHOD));
}
bool CDorvyVM::OpDGMinusA() { return ReportUndefinedOpcode(int(Opcode::DG_MINUSA)); }
bool CDorvyVM::OpDGNew() { return ReportUndefinedOpcode(int(Opcode::DG_NEW)); }
bool CDorvyVM::OpDGStrToMethod() { return ReportUndefinedOpcode(int(Opcode::DG_STR_TO_METHOD)); }

}  // namespace halm3vm
