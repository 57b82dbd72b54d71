/*
 * Turns input bytes into stack-machine code: short pieces of instructions are appended to m_out,
 * and jump and switch targets are settled after the last piece, when the item count is known. Body
 * calls Piece repeatedly, marks the items a jump must not enter, then calls Resolve, which fills
 * in the jumps and queues the switch tables. MakeSwitchTables and then Emit have to follow for the
 * same function before the next Body, since queued tables and labels refer to items by index.
 * Resolve places its targets after the jump, so the jumps it settles close no loop.
 */
#include "harness/vm_run_generator.h"

namespace omrfuzz::vmrun {

// One input byte modulo 37 picks the kind: byte 40 gives kind 3, and an exhausted input reads as
// kind 0. Further draws follow in code order, so adding, dropping or moving one changes what an
// existing input generates. A piece may leave values on the stack or add no items at all.
bool Generator::Piece(const Frame& f) {
  switch (m_in.Pick(37)) {
    case 0:
      Load(IntSlot(f));
      break;
    case 1:
      // LocalRef pushes two values, the locals page and the slot, and the constant goes above them
      // for ASSIGN. The POP drops the value that ASSIGN leaves.
      LocalRef(IntSlot(f)), Push(m_in.Constant()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 2:  // the fused shapes: slot = slot op constant, slot = slot op slot
      LocalRef(IntSlot(f)), Load(IntSlot(f));
      if (m_in.Pick(2))
        Push(m_in.Constant());
      else
        Load(IntSlot(f));
      Add(Binary()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 3:
      Load(IntSlot(f)), Push(m_in.Constant()), Add(Binary());
      break;
    case 4:
      Load(IntSlot(f));
      if (m_in.Pick(2))
        Push(m_in.Constant());
      else
        Load(IntSlot(f));
      // The operand is only a placeholder here. Jump records the item with one choice byte, and
      // Resolve turns that into a target once the body's length is known.
      Add(Compare()), Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    case 5: {
      static const Opcode kOps[] = {Opcode::PLUSA,   Opcode::MINUSA, Opcode::MULA, Opcode::DIVA,
                                    Opcode::MODA,    Opcode::ANDA,   Opcode::ORA,  Opcode::XORA,
                                    Opcode::LSHIFTA, Opcode::RSHIFTA};
      LocalRef(IntSlot(f)), Push(m_in.Constant()), Add(kOps[m_in.Pick(10)]), Add(Opcode::POP);
      break;
    }
    case 6:
      LocalRef(IntSlot(f)), Add(m_in.Pick(2) ? Opcode::INC : Opcode::DEC);
      break;
    case 7: {  // a loop's step and test
      const int32_t n = IntSlot(f);
      LocalRef(n), Load(n), Push(m_in.Constant()), Add(m_in.Pick(2) ? Opcode::PLUS : Opcode::MINUS);
      Add(Opcode::ASSIGN), Add(Opcode::POP);
      // Seven of eight draws test the slot just stepped, the rest draw a slot anew. The jump still
      // goes forward like the others, so the loop's shape is produced without its repetition.
      Load(m_in.Pick(8) ? n : IntSlot(f)), Push(m_in.Constant()), Add(Compare());
      Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    }
    case 8: {
      static const Opcode kRaw[] = {Opcode::POP,  Opcode::DUP,    Opcode::SWAP,   Opcode::OVER,
                                    Opcode::DUP2, Opcode::DUP_X2, Opcode::NEG,    Opcode::NOT,
                                    Opcode::ITOB, Opcode::REF,    Opcode::ASSIGN, Opcode::BITNOT};
      // One draw in eight pushes nothing, so the opcode meets whatever earlier pieces left, which
      // may be too little.
      if (m_in.Pick(8)) Push(m_in.Constant()), Push(m_in.Constant()), Push(m_in.Constant());
      Add(kRaw[m_in.Pick(12)]);
      break;
    }
    case 9:
      if (m_in.Pick(8)) Push(m_in.Constant()), Push(m_in.Constant());
      Add(Binary());
      break;
    case 10:
      Push(m_in.Constant());
      break;
    case 11:
      Add(m_in.Pick(2) ? Opcode::PUSH_GLOBALS : Opcode::PUSH_THIS);
      break;
    case 12:
      Push(m_in.Constant()), Jump(m_in.Pick(2) ? Opcode::JUMPNZ : Opcode::JUMPZ);
      break;
    case 13:
      Jump(Opcode::JUMP);
      break;
    case 14: {  // a landing pad: its operand reads as two quiet instructions
      const int first = QuietOpcode(), second = QuietOpcode();
      // The first opcode fills the low half: 0x12 and 0x34 give 0x00340012. A PUSH item is 6 bytes
      // long, so the halves start at bytes 2 and 4, and execution entering at byte 4 runs the
      // second one and reaches the next item in step.
      Push(int32_t(uint32_t(first) | uint32_t(second) << 16));
      m_pads.push_back(int(m_out.size()) - 1);
      break;
    }
    case 15:
    case 16:
      Call(f);
      return true;
    case 17: {  // an undefined opcode, or a quiet one with stray operand words
      if (m_in.Pick(4) == 0) {
        const uint8_t undefined[] = {43, 69, 71, 74, 75, 76, 80, 93};
        // Because bytes is not empty, Emit writes the two bytes as they are and Size counts 2; the
        // PUSH in the opcode field is not used.
        m_out.push_back(Item{Opcode::PUSH, {}, {undefined[m_in.Pick(8)], 0}, -1, 0});
      } else {
        const int op = m_in.Byte() | (m_in.Pick(4) == 0 ? 0x100 : 0);
        const OpcodeInfo* info = GetOpcodeInfo(op);
        // This leaves the whole case with no item added. Body copes with an empty piece, as it
        // marks only items that were really appended.
        if (!info || !IsQuiet(op)) break;
        switch (info->layout) {
          case OperandLayout::Address:
          case OperandLayout::Function:
          case OperandLayout::Switch:
          case OperandLayout::Message:
          case OperandLayout::DelegateTypeAddress:
          case OperandLayout::Library:
            break;  // a call or a jump with a stray operand could run backwards
          default: {
            std::vector<int32_t> operands;
            for (int i = 0; i < OperandCount(info->layout); ++i)
              operands.push_back(
                  info->layout == OperandLayout::SysCall && m_in.Pick(2) ? 13 : m_in.Constant());
            if (Opcode(op) == Opcode::CALLSYS &&
                (operands[0] == 20 || operands[0] == 9 || operands[0] == 0))
              operands[0] = 13;  // pumps are counted, loads run backwards, exits are rare
            Add(Opcode(op), operands);
          }
        }
      }
      break;
    }
    case 18: {  // floats
      if (f.real >= 0 && m_in.Pick(2)) {
        static const Opcode kOps[] = {Opcode::F_ASSIGN, Opcode::F_PLUSA, Opcode::F_MINUSA,
                                      Opcode::F_MULA, Opcode::F_DIVA};
        // The operand carries the float's bit pattern, not its converted value: 1.5f travels as
        // 0x3fc00000, where a plain conversion would give 1.
        LocalRef(f.real), Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
        Add(kOps[m_in.Pick(5)]), Add(Opcode::POP);
      } else {
        static const Opcode kOps[] = {Opcode::F_PLUS, Opcode::F_MINUS, Opcode::F_MUL, Opcode::F_DIV,
                                      Opcode::F_LT,   Opcode::F_GT,    Opcode::F_LTE, Opcode::F_GTE,
                                      Opcode::F_NE,   Opcode::F_EQ};
        GlobalLoad(kGFloat), Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
        Add(kOps[m_in.Pick(10)]);
        const Opcode kAfter[] = {Opcode::FTOI, Opcode::F_NEG, Opcode::POP, Opcode::ITOF};
        Add(kAfter[m_in.Pick(4)]);
      }
      break;
    }
    case 19:  // globals through the fused shapes' global forms
      GlobalRef(m_in.Pick(2) ? kGInt : kGBool), GlobalLoad(kGInt), Push(m_in.Constant());
      Add(Binary()), Add(Opcode::ASSIGN), Add(Opcode::POP);
      break;
    case 20:  // string variables
      switch (m_in.Pick(4)) {
        case 0:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_ASSIGN), Add(Opcode::S_POP);
          break;
        case 1:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_ADD), Add(Opcode::POP);
          break;
        case 2:
          TextPage(f), Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PLUSA2), Add(Opcode::S_POP);
          break;
        default:
          // The length opcodes here get the variable itself, page and slot, unlike the branches
          // above, where TextPage has already loaded the text's page.
          if (f.text >= 0 && m_in.Pick(2))
            LocalRef(f.text);
          else
            GlobalRef(kGString);
          Add(m_in.Pick(2) ? Opcode::S_LENGTH : Opcode::S_LENGTHBYTE);
          break;
      }
      break;
    case 21: {  // string values
      static const Opcode kTwo[] = {Opcode::S_EQ,  Opcode::S_NE,  Opcode::S_LT,  Opcode::S_GT,
                                    Opcode::S_LTE, Opcode::S_GTE, Opcode::S_FIND};
      Add(Opcode::S_PUSH, {Text()});
      switch (m_in.Pick(6)) {
        case 0:
          Add(Opcode::S_PUSH, {Text()}), Add(kTwo[m_in.Pick(7)]);
          break;
        case 1:
          Add(m_in.Pick(2) ? Opcode::S_LENGTH2 : Opcode::S_LENGTHBYTE2);
          break;
        case 2:
          Add(m_in.Pick(2) ? Opcode::STOI : Opcode::S_EMPTY);
          break;
        case 3:
          // The copy made by DUP survives C_REF, and SWAP brings it above the character so that
          // S_POP receives the text's page and not the character.
          Add(Opcode::DUP), Push(m_in.Constant()), Add(Opcode::C_REF), Add(Opcode::SWAP);
          Add(Opcode::S_POP);
          break;
        case 4:  // takes the text's page
          Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::S_GETPART), Add(Opcode::S_POP);
          break;
        default: {
          static const Opcode kEdit[] = {Opcode::S_PUSHBACK2, Opcode::S_POPBACK2, Opcode::S_ERASE2,
                                         Opcode::C_ASSIGN};
          const Opcode edit = kEdit[m_in.Pick(4)];
          // One copy of the page is used up by the edit, the other is kept for the closing S_POP.
          // The arguments must match the opcode drawn: none for S_POPBACK2, a character for
          // S_PUSHBACK2, a number and a character for the other two.
          Add(Opcode::DUP);
          if (edit == Opcode::S_PUSHBACK2) Push(Character());
          if (edit == Opcode::S_ERASE2 || edit == Opcode::C_ASSIGN)
            Push(m_in.Constant()), Push(Character());
          Add(edit);
          if (edit == Opcode::C_ASSIGN) Add(Opcode::POP);
          Add(Opcode::S_POP);
          break;
        }
      }
      break;
    }
    case 22:  // conversions to text
      switch (m_in.Pick(3)) {
        case 0:
          Push(m_in.Constant()), Add(Opcode::I_STRING);
          break;
        case 1:
          Add(Opcode::F_PUSH, {std::bit_cast<int32_t>(m_in.FloatConstant())});
          Push(m_in.Constant()), Add(Opcode::FTOS);
          break;
        default:
          Add(Opcode::S_PUSH, {Text()}), Push(m_in.Constant());
          Push(m_in.Pick(8) ? kSModInt : m_in.Constant()), Add(Opcode::S_MOD);
          break;
      }
      Add(Opcode::S_POP);
      break;
    case 23: {  // arrays: size them, grow them, read and write elements
      // ArrayVar leaves page and slot on the stack for the operation that follows. Only the
      // push-back heeds the element kind; the element write below stores an int whichever array
      // was drawn.
      const bool ints = ArrayVar(f);
      switch (m_in.Pick(5)) {
        case 0:
          Push(m_in.ArraySize()), Push(1), Add(Opcode::A_ALLOC);
          break;
        case 1:
          Push(m_in.ArraySize()), Push(1), Add(Opcode::A_REALLOC);
          break;
        case 2:
          if (ints)
            Push(m_in.Constant());
          else
            Add(Opcode::S_PUSH, {Text()});
          Add(Opcode::A_PUSHBACK);
          break;
        case 3:
          // REF replaces the variable by its array's page. Three draws in four then take an index
          // from 0 to 2, which small arrays often have; the rest may be negative or far out of
          // range.
          Add(Opcode::REF), Push(m_in.Pick(4) ? m_in.Pick(3) : m_in.Constant());
          Push(m_in.Constant()), Add(Opcode::ASSIGN);
          Add(Opcode::POP);
          break;
        default:
          Add(Opcode::REF), Push(m_in.Pick(4) ? m_in.Pick(3) : m_in.Constant()), Add(Opcode::REF);
          break;
      }
      break;
    }
    case 24: {  // arrays as a whole
      ArrayVar(f);
      switch (m_in.Pick(11)) {
        case 0:
          Push(0), Add(Opcode::A_NUMOF);
          break;
        case 1:
          Add(Opcode::A_EMPTY);
          break;
        case 2:
          Push(m_in.Constant()), Add(Opcode::A_ERASE), Add(Opcode::POP);
          break;
        case 3:
          Push(m_in.Constant()), Push(m_in.Constant()), Add(Opcode::A_INSERT);
          break;
        case 4:
          Add(Opcode::A_REVERSE);
          break;
        case 5:
          Push(m_in.Constant()), Push(m_in.Constant()), Push(m_in.Constant());
          Add(Opcode::A_FILL), Add(Opcode::POP);
          break;
        case 6:  // from the global ints into the variable
          Push(m_in.Constant()), GlobalLoad(kGArray), Push(m_in.Constant()), Push(m_in.Constant());
          Add(Opcode::A_COPY), Add(Opcode::POP);
          break;
        case 7:
          Add(Opcode::REF), Add(Opcode::A_CLONE), Add(Opcode::DELETE);
          break;
        case 8:
          Add(Opcode::A_FREE);
          break;
        case 9:
          Push(m_in.Pick(2) ? kCompare : 0), Add(Opcode::A_SORT);
          // A jump landing behind the Push would let A_SORT take its function number from whatever
          // lies on the stack, so only the start of the piece may be entered.
          return true;
        default:
          Push(0), Push(m_in.Constant()), Push(m_in.Constant());
          Push(m_in.Pick(2) ? kCompare : 0), Add(Opcode::A_FIND), Add(Opcode::POP);
          return true;
      }
      break;
    }
    case 25:  // structs
      switch (m_in.Pick(5)) {
        case 0:
          Push(m_in.Pick(16) ? kStructS : m_in.Constant()), Add(Opcode::NEW);
          Add(m_in.Pick(2) ? Opcode::DELETE : Opcode::SR_POP);
          break;
        case 1:
          StructPage(f), Push(m_in.Pick(3)), Push(m_in.Constant()), Add(Opcode::ASSIGN);
          Add(Opcode::POP);
          break;
        case 2:
          GlobalRef(kGStruct), Add(Opcode::SR_REF, {kStructS}), Add(Opcode::SR_POP);
          break;
        case 3:
          if (m_in.Pick(2))
            StructPage(f), Push(kStructS), Add(Opcode::NEW), Add(Opcode::SR_ASSIGN);
          else
            StructPage(f), Add(Opcode::SR_REF2, {kStructS});
          Add(Opcode::SR_POP);
          break;
        default:
          // A frame without a struct slot adds nothing. Creation and deletion are drawn
          // independently, so a slot can be created twice running or deleted before it was
          // created.
          if (f.object < 0) break;
          if (m_in.Pick(2))
            Add(Opcode::LOCALCREATE, {f.object, kStructS});
          else
            Add(Opcode::LOCALDELETE, {f.object});
          break;
      }
      break;
    case 26:  // delegates: fill, count, call
      switch (m_in.Pick(4)) {
        case 0:
        case 1: {
          DelegatePage(f), Push(m_in.Pick(16) ? -1 : m_in.Constant());
          // A method only when called from before it (the delegate call would run backwards).
          const int32_t fn = f.self < kDgFun ? kDgFun : 0;
          Push(fn), Add(m_in.Pick(3) ? Opcode::DG_ADD : Opcode::DG_SET);
          return true;
        }
        case 2:
          DelegatePage(f), Add(Opcode::DG_NUMOF);
          break;
        default: {
          // An earlier function may have stored kDgFun in the global delegate, so calling it from
          // kDgFun or a later function could lead back into kDgFun without end.
          if (f.self >= kDgFun) break;
          DelegatePage(f), Push(m_in.Constant());
          const int begin = int(m_out.size());
          Add(Opcode::DG_CALLBEGIN, {kDelegateD});
          Add(Opcode::DG_CALL, {kDelegateD, 0});
          Add(Opcode::JUMP, {0});
          // With begin at 10, DG_CALL is item 11 and gets the address of item 13 as its way out,
          // while the JUMP at 12 returns to 11. Emit overwrites only the last operand, so
          // kDelegateD stays. Item 13 may not exist, which is why Emit keeps one offset past the
          // end. These jumps stay out of m_jumps, or Resolve would retarget them.
          m_out[size_t(begin) + 1].jumpTo = begin + 3;
          m_out[size_t(begin) + 2].jumpTo = begin + 1;
          return true;
        }
      }
      break;
    case 27:  // delegates as values
      switch (m_in.Pick(6)) {
        case 0:
          DelegatePage(f), Push(-1), Push(kDgFun), Add(Opcode::DG_EXIST);
          return true;
        case 1:
          DelegatePage(f), Push(-1), Push(kDgFun), Add(Opcode::DG_ERASE);
          return true;
        case 2:
          DelegatePage(f), Add(Opcode::DG_CLEAR);
          break;
        case 3:
          DelegatePage(f), Add(Opcode::DG_COPY), Add(Opcode::DG_POP);
          break;
        case 4:
          DelegatePage(f), Add(Opcode::DG_NEW), Add(Opcode::DG_ASSIGN), Add(Opcode::DG_POP);
          break;
        default:
          Add(Opcode::S_PUSH, {Text()}), Push(kDelegateD), Add(Opcode::DG_STR_TO_METHOD);
          break;
      }
      break;
    case 28: {  // int switch to later items
      Load(IntSlot(f));
      Add(Opcode::SWITCH, {0});
      // The operand 0 holds the place of the table number, which MakeSwitchTables writes in later;
      // Resolve draws the cases for the items listed here.
      m_switches.push_back(int(m_out.size()) - 1);
      break;
    }
    case 29:
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::STRSWITCH, {0});
      m_switches.push_back(int(m_out.size()) - 1);
      break;
    case 30: {  // system calls that stay inside the process
      switch (m_in.Pick(9)) {
        case 0:
          Add(Opcode::CALLSYS, {13});
          break;
        case 1:
          Add(Opcode::CALLSYS, {17});
          break;
        case 2:
          Add(Opcode::CALLSYS, {14}), Add(Opcode::S_POP);
          break;
        case 3:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {27});
          break;
        case 4:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {19}), Add(Opcode::S_POP);
          break;
        case 5:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {m_in.Pick(2) ? 6 : 7});
          Add(Opcode::S_POP);
          break;
        case 6:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {21});
          break;
        case 7:
          Add(Opcode::S_PUSH, {Text()}), Add(Opcode::CALLSYS, {16});
          break;
        default:
          Push(m_in.Constant()), Add(Opcode::CALLSYS, {0});
          break;
      }
      break;
    }
    case 31:  // the library
      Push(m_in.Constant());
      // The two library calls differ in what they are given: the first gets the constant and a
      // reference to a local, the second the constant alone.
      if (m_in.Pick(16)) {
        LocalRef(IntSlot(f)), Add(Opcode::CALLHLL, {0, 0});
      } else {
        Add(Opcode::CALLHLL, {0, 1});
      }
      break;
    case 32:
      // Body does not reset m_pumps, so the limit spans the bodies made by one generator: it adds
      // at most kVmRunFrames - 1 of these calls.
      if (f.self == kMain && m_pumps + 1 < kVmRunFrames) {
        Add(Opcode::CALLSYS, {20});
        ++m_pumps;
      }
      break;
    case 33:  // a reference pair compared with itself
      GlobalRef(kGInt), Add(Opcode::DUP2), Add(Opcode::R_EQ);
      break;
    case 34: {  // a snapshot saved, then loaded once: the load resumes after the save with 0
      if (f.self != kMain) break;
      // A file of its own: a load can only go back to this piece's save (or fail with it).
      const int32_t file = m_w.AddString("snap" + std::to_string(m_snapshots++));
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PUSH, {file}), GlobalRef(kGInt);
      Add(Opcode::CALLSYS, {8});
      const int skip = int(m_out.size());
      // A zero result skips the load. Since the load resumes right here with 0, the second pass
      // takes this jump, and the save and load cannot go round for ever.
      Add(Opcode::JUMPZ, {0});
      Add(Opcode::S_PUSH, {Text()}), Add(Opcode::S_PUSH, {file});
      Add(Opcode::CALLSYS, {9});
      m_out[size_t(skip)].jumpTo = int(m_out.size());
      return true;
    }
    default:
      Push(m_in.Constant()), Add(Opcode::POP);
      break;
  }
  return false;
}

// Steps over the marked items: with 5, 6 and 7 marked, 5 becomes 8 and 4 stays 4. The search ends
// at the latest one past the last item, an index that Body never marks.
int Generator::Landing(int item) const {
  while (m_noLand.count(item)) ++item;
  return item;
}

// Runs after the last piece, because targets depend on the final item count and on the complete
// m_noLand and m_pads. Switch draws therefore come from the input behind the bytes of the pieces.
void Generator::Resolve() {
  const int end = int(m_out.size());
  for (const auto& [i, choice] : m_jumps) {
    std::vector<int> pads;
    // Pads at or before the jump are left out, which keeps the jump forward.
    for (const int p : m_pads)
      if (p > i) pads.push_back(p);
    Item& jump = m_out[size_t(i)];
    // The one choice byte serves three decisions. With 72 and four pads ahead, 72 % 8 is 0, so a
    // pad is taken; 72 / 8 % 4 is 1, the second of them; and bit 0x40 is set, which asks for the
    // middle bytes.
    if (!pads.empty() && choice % 8 == 0) {
      const int pad = pads[size_t(choice / 8) % pads.size()];
      // +2 lands on the second quiet half; +1 reads the halves' middle bytes, which is an
      // undefined opcode only when the second half's low byte is 2 or more.
      const uint8_t secondLow = uint8_t(uint32_t(m_out[size_t(pad)].operands[0]) >> 16);
      jump.jumpTo = pad;
      // The first 2 skips the PUSH opcode and the second 2 the first half, so the offset is 4, or
      // 3 for the middle bytes.
      jump.into = 2 + 2 + ((choice & 0x40) && secondLow >= 2 ? -1 : 0);
    } else {
      // The range runs from the next item to one past the last. For i = 10, end = 14 and choice 7
      // the target is 14, the end of the body; a choice of 0 gives plain fall-through unless item
      // 11 is marked.
      jump.jumpTo = Landing(i + 1 + choice % (end - i));
    }
  }
  for (const int i : m_switches) {
    PendingSwitch s;
    s.item = i;
    // The kind also decides what a key is: a drawn number for SWITCH, a string's number for
    // STRSWITCH. Nothing stops two cases from having the same key.
    s.kind = m_out[size_t(i)].opcode == Opcode::SWITCH ? 2 : 4;
    const int cases = m_in.Pick(4);
    for (int c = 0; c < cases; ++c) {
      const int32_t key = s.kind == 2 ? m_in.Constant() : Text();
      s.cases.emplace_back(key, Landing(i + 1 + m_in.Pick(end - i)));
    }
    // About one table in three gets no default. Once the input has run out the draws give 0, so
    // such a table has neither cases nor a default.
    if (m_in.Pick(3)) s.fallback = Landing(i + 1 + m_in.Pick(end - i));
    // Only item indexes are stored, so the items must not be inserted, removed or reordered before
    // MakeSwitchTables has turned them into labels.
    m_pendingTables.push_back(std::move(s));
  }
}

}  // namespace omrfuzz::vmrun
