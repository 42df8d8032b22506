// The button: push button, check box, radio button, tab strip, menu button and combo box. This
// holds what the stack list's keyboard accelerators need of it; the control layer completes it.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class ZtButton : public ZtControl
{
public:
    uint32_t GetType() const override { return 49; }
    const char* GetTypeName() const override { return "button"; }
    // What a keyboard press, an accelerator or a mnemonic does to the button: a menu item picked by
    // its accelerator, a radio button hilited, any other button flashed, then "mouseUp" with 1.
    void Activate(uint32_t key);
};
