// Decoding of handler byte code, shared by the code check and the interpreter.

#include "modules/vm/bytecode.h"

// Fills `r_instruction` as it goes, so its contents count only when true is returned. A first byte
// of 0x23, for example, means opcode 3 with two operands.
bool ZtScriptDecodeInstruction(const uint8_t* code, uint32_t limit, uint32_t address,
                               ZtScriptInstruction& r_instruction)
{
    if (address >= limit) return false;
    uint8_t first = code[address++];
    uint32_t count = first >> 4;
    if (count == 15) {
        if (address >= limit) return false;
        count = 15u + code[address++];
    }
    // The extended form can reach 15 + 255 = 270, more than `operands` holds.
    if (count > kZtScriptMaxOperands) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        for (uint32_t group = 0;; ++group) {
            if (address >= limit || group == 5) return false;
            uint8_t byte = code[address++];
            // The fifth byte may supply only bits 28 to 31; a larger one, or one that asks for a
            // sixth, exceeds 32 bits.
            if (group == 4 && byte > 0x0F) return false;
            value |= uint32_t(byte & 0x7F) << (7 * group);
            if ((byte & 0x80) == 0) break;
        }
        r_instruction.operands[i] = value;
    }
    r_instruction.opcode = first & 0x0F;
    r_instruction.operand_count = count;
    r_instruction.next = address;
    return true;
}
