// zt_make_stack: writes a binary stack file from a name and script texts, with the engine's own
// stack writer, so that projects keep their stacks as text and the packer gets real stack files.
//
//   zt_make_stack OUTPUT NAME STACK_SCRIPT [CARD_SCRIPT]
//
// The stack has one card; the scripts are read as UTF-8 text.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_foundation.h"
#include "foundation/include/zt_string_encoding.h"

namespace {

// Builds a stack with a single card in memory from script texts and saves it through the
// dispatcher. The value layer is started before any string or object is made, and finalized only
// after the inner block has released them all. Failures before that start return at once; later
// ones set `result` and run on, so that the cleanup is reached.
bool ReadText(const char* path, std::string& r_text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    r_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool MakeString(const std::string& utf8, ZtStringRef& r_string)
{
    return ZtStringCreateWithBytes(utf8.data(), uint32_t(utf8.size()), kZtStringEncodingUTF8, false,
                                   r_string);
}

int Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "zt_make_stack: %s%s\n", what, detail);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: zt_make_stack OUTPUT NAME STACK_SCRIPT [CARD_SCRIPT]\n");
        return 2;
    }
    std::string stack_script, card_script;
    if (!ReadText(argv[3], stack_script)) return Fail("can't read ", argv[3]);
    if (argc == 5 && !ReadText(argv[4], card_script)) return Fail("can't read ", argv[4]);
    if (!ZtValueInitialize()) return Fail("out of memory", "");
    // Stack files are big-endian.
    g_ioByteSwap = true;
    int result = 0;
    {
        // The inner block makes the dispatcher's destructor run before ZtValueFinalize.
        ZtDispatcher dispatcher;
        // When SaveStack fails, its reason is read from this variable, so it has to exist before
        // the save.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtStack* stack = new (std::nothrow) ZtStack();
        ZtCard* card = new (std::nothrow) ZtCard();
        ZtStringRef text = nullptr, path = nullptr;
        // The tests stop at the first failure, so the stack is not used when its allocation gave
        // null, and `path` stays null unless its turn came.
        if (stack == nullptr || card == nullptr || !stack->StoreNameFromCString(argv[2]) ||
            !ZtStringCreateWithCString(argv[1], path)) {
            result = Fail("out of memory", "");
        } else {
            stack->AppendCard(card);
            // The stack holds the card from here on; clearing the pointer keeps the `delete card`
            // below from destroying it a second time.
            card = nullptr;
            if (MakeString(stack_script, text)) stack->SetScriptText(text);
            ZtValueRelease(text);
            // With no card script, the next release would otherwise drop the same string twice.
            text = nullptr;
            if (!card_script.empty() && MakeString(card_script, text))
                stack->GetCard()->SetScriptText(text);
            ZtValueRelease(text);
            if (dispatcher.SaveStack(stack, path, 8000) != 0) {
                ZtStringRef reason = static_cast<ZtStringRef>(g_resultVariable->GetValueRef());
                char* reason_text = nullptr;
                // The text stays null when there is no reason to convert, and an empty detail is
                // printed instead.
                if (reason != nullptr) ZtStringConvertToCString(reason, reason_text);
                result = Fail("can't write the stack: ", reason_text != nullptr ? reason_text : "");
                ZtMemoryDelete(reason_text);
            }
        }
        ZtValueRelease(path);
        // This is non-null only when the setup failed before the card was appended.
        delete card;
        delete stack;
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    ZtValueFinalize();
    return result;
}
