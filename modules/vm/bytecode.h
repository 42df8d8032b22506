// The byte code of module handlers: an opcode in the low four bits of an instruction's first byte,
// its operand count in the high four (15: the next byte plus 15), then each operand as a varint.
#pragma once

#include <cstdint>

enum ZtScriptOpcode : uint32_t
{
    kZtOpGoto = 0,
    kZtOpGotoIfFalse = 1,
    kZtOpGotoIfTrue = 2,
    kZtOpLoadConstant = 3,
    kZtOpMove = 4,
    kZtOpReturn = 5,
    kZtOpCall = 6,
    kZtOpCallValue = 7,
    kZtOpReadDefinition = 8,
    kZtOpWriteDefinition = 9,
    kZtOpMakeList = 10,
    kZtOpMakeArray = 11,
};

// The most operands an instruction may carry.
constexpr uint32_t kZtScriptMaxOperands = 256;

struct ZtScriptInstruction
{
    uint32_t opcode;
    uint32_t operand_count;
    // The address after the instruction.
    uint32_t next;
    uint32_t operands[kZtScriptMaxOperands];
};

// Decodes the instruction at `address` of `code`, which must end before `limit`. False when it runs
// past the limit, an operand is not a 32-bit varint, or it has more than kZtScriptMaxOperands operands.
bool ZtScriptDecodeInstruction(const uint8_t* code, uint32_t limit, uint32_t address,
                               ZtScriptInstruction& r_instruction);

// The target of a jump operand counted from the jump's own address: even values go forward by half,
// odd ones back by half of one less. May lie outside the code; the caller checks.
inline int64_t ZtScriptJumpTarget(uint32_t address, uint32_t offset)
{
    return (offset & 1) == 0 ? int64_t(address) + (offset >> 1) : int64_t(address) - ((offset - 1) >> 1);
}
