// The fibre context switch for x86-64 (System V): saves what the ABI says a call preserves on the
// running stack, stores the stack pointer, loads the other fibre's stack pointer and restores the
// same from there. It is a plain function call with no system call, unlike swapcontext, which also
// saves and restores the signal mask.
//
// Frame left on a suspended fibre's stack, from the saved stack pointer up:
//   +0   x87 control word (16 bits)
//   +8   MXCSR (32 bits)
//   +16  r15, r14, r13, r12, rbx, rbp
//   +64  return address
// fiber.cpp lays the same frame by hand on a new stack, so that the first switch "returns" into the
// fibre's entry function.

#include "fiber_switch.h"

#if !defined(__x86_64__)
#error "the fibre switch is written for x86-64"
#endif

asm(R"(
    .text
    .p2align 4
    .globl ZtWin32FiberSwitch
    .hidden ZtWin32FiberSwitch
    .type ZtWin32FiberSwitch, @function
ZtWin32FiberSwitch:
    .cfi_startproc
    pushq %rbp
    .cfi_adjust_cfa_offset 8
    pushq %rbx
    .cfi_adjust_cfa_offset 8
    pushq %r12
    .cfi_adjust_cfa_offset 8
    pushq %r13
    .cfi_adjust_cfa_offset 8
    pushq %r14
    .cfi_adjust_cfa_offset 8
    pushq %r15
    .cfi_adjust_cfa_offset 8
    subq $16, %rsp
    .cfi_adjust_cfa_offset 16
    fnstcw (%rsp)
    stmxcsr 8(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    fldcw (%rsp)
    ldmxcsr 8(%rsp)
    addq $16, %rsp
    .cfi_adjust_cfa_offset -16
    popq %r15
    .cfi_adjust_cfa_offset -8
    popq %r14
    .cfi_adjust_cfa_offset -8
    popq %r13
    .cfi_adjust_cfa_offset -8
    popq %r12
    .cfi_adjust_cfa_offset -8
    popq %rbx
    .cfi_adjust_cfa_offset -8
    popq %rbp
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size ZtWin32FiberSwitch, .-ZtWin32FiberSwitch
)");
