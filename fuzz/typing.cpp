// Fuzzes simulated typing: the input's bytes as UTF-16 code units typed into a stack that records
// each key, with no pause between keys. Every press has its release, every key code comes from the
// code points of the text, and the modifier state comes back.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/simulated_input.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

namespace {

class KeyCountingStack : public ZtStack
{
public:
    bool KeyDown(ZtStringRef text, uint32_t key) override
    {
        Check(text, key);
        ++m_downs;
        return true;
    }
    bool KeyUp(ZtStringRef text, uint32_t key) override
    {
        Check(text, key);
        if (key != m_last_key) std::abort();
        ++m_ups;
        return true;
    }
    void KeyboardFocus() override {}

    uint32_t m_downs = 0, m_ups = 0;

private:
    void Check(ZtStringRef text, uint32_t key)
    {
        // Only ASCII code points arrive with text, and then as themselves.
        uint32_t length = ZtStringGetLength(text);
        if (length > 1) std::abort();
        if (length == 1 && (key >= 128 || ZtStringGetCharAtIndex(text, 0) != key)) std::abort();
        if (key > 0x1000000 + 0x10FFFF) std::abort();
        m_last_key = key;
    }
    uint32_t m_last_key = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    uint32_t count = uint32_t(size / 2);
    ZtChar* units = new ZtChar[count + 1];
    if (count > 0) std::memcpy(units, data, size_t(count) * 2);
    ZtStringRef text = nullptr;
    bool made = ZtStringCreateWithChars(units, count, text);
    delete[] units;
    if (!made) return 0;

    KeyCountingStack stack;
    ZtStack* saved_default = g_defaultStack;
    ZtScreen* saved_screen = g_screen;
    g_defaultStack = &stack;
    g_screen = nullptr;
    g_typeRate = 0;
    g_modifierState = 0x21;
    ZtExecContext context;
    ZtInterfaceExecType(context, text, uint16_t(count));
    if (g_modifierState != 0x21) std::abort();
    if (stack.m_downs != stack.m_ups || stack.m_downs > count) std::abort();
    g_defaultStack = saved_default;
    g_screen = saved_screen;
    ZtValueRelease(text);
    return 0;
}
