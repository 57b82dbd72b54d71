// The opcode list and the program writer's instruction encoding.
#include "vm/opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "support/program_writer.h"

namespace {

using namespace halm3vm;

TEST(OpcodeTableTest, NumbersNamesAndLayouts) {
  int defined = 0;
  std::set<std::string> names;
  // Numbers in this range without an opcode give a null entry and are skipped, so defined counts
  // the real ones: 156 defined plus 102 gaps make 258.
  for (int i = 0; i < kOpcodeCount; ++i) {
    const OpcodeInfo* info = GetOpcodeInfo(i);
    if (!info) continue;
    ++defined;
    // insert reports false for a name already seen. Names must be unique, or FindOpcode could not
    // lead back to the same number.
    EXPECT_TRUE(names.insert(info->name).second) << info->name;
    EXPECT_EQ(FindOpcode(info->name), i);
  }
  EXPECT_EQ(defined, 156);
  EXPECT_EQ(kOpcodeCount - defined, 102);
  // Gaps inside the range, followed by numbers outside it: -1, 258 (one past the last) and 300.
  for (int undefined : {43,  69,  71,  74,  75,  76,  80,  93,  94,  103, 107, 108, 110,
                        138, 139, 140, 145, 146, 151, 156, 174, 177, 240, -1,  258, 300})
    EXPECT_EQ(GetOpcodeInfo(undefined), nullptr) << undefined;
  EXPECT_EQ(FindOpcode("NOPE"), -1);
  // The lookup is case-sensitive: PUSH exists, push does not.
  EXPECT_EQ(FindOpcode("push"), -1);

  struct Case {
    Opcode op;
    int number;
    int operands;
  };
  for (const Case& c : {Case{Opcode::PUSH, 0, 1}, Case{Opcode::F_PUSH, 64, 1},
                        Case{Opcode::CALLHLL, 90, 2}, Case{Opcode::LOCALCREATE, 129, 2},
                        Case{Opcode::DG_CALL, 244, 2}, Case{Opcode::DG_STR_TO_METHOD, 257, 0},
                        Case{Opcode::SWITCH, 95, 1}, Case{Opcode::RETURN, 47, 0}}) {
    EXPECT_EQ(int(c.op), c.number);
    EXPECT_EQ(OperandCount(GetOpcodeInfo(c.number)->layout), c.operands) << c.number;
  }
  EXPECT_EQ(OperandKindAt(OperandLayout::DelegateTypeAddress, 1), OperandKind::Address);
  // Two bytes of opcode and two operands of four bytes each: 2 + 2 * 4 = 10.
  EXPECT_EQ(InstructionSize(GetOpcodeInfo(int(Opcode::CALLHLL))->layout), 10);
}

TEST(ProgramWriterTest, InstructionsEncodeLittleEndianWithLabels) {
  omrtest::ProgramWriter w;
  w.PlaceLabel("start");
  w.Emit("PUSH", {-2});
  // The label is not placed yet, so its address is filled in later. Three instructions of six
  // bytes come before it, which gives 18.
  w.Emit("JUMPNZ", {omrtest::Label("later")});
  w.Emit("F_PUSH", {1.0f});
  w.PlaceLabel("later");
  w.Emit(Opcode::CALLHLL, {3, 4});
  w.Emit("JUMP", {omrtest::Label("start")});
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,                          // PUSH -2
      0x2E, 0x00, 0x12, 0x00, 0x00, 0x00,                          // JUMPNZ 18
      0x40, 0x00, 0x00, 0x00, 0x80, 0x3F,                          // F_PUSH 1.0
      0x5A, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // CALLHLL 3, 4
      0x2C, 0x00, 0x00, 0x00, 0x00, 0x00,                          // JUMP 0
  };
  EXPECT_EQ(w.Code(), expected);
  EXPECT_EQ(w.LabelAddress("later"), 18);

  // An unknown name, a missing operand, a surplus operand and a label placed twice are each
  // rejected at the call.
  EXPECT_THROW(w.Emit("NOPE"), std::invalid_argument);
  EXPECT_THROW(w.Emit("PUSH"), std::invalid_argument);
  EXPECT_THROW(w.Emit("POP", {1}), std::invalid_argument);
  EXPECT_THROW(w.PlaceLabel("start"), std::invalid_argument);
  // An unplaced label cannot be rejected here, as it might still follow; the error comes when Code
  // resolves the labels.
  w.Emit("JUMP", {omrtest::Label("nowhere")});
  EXPECT_THROW(w.Code(), std::invalid_argument);
}

}  // namespace
