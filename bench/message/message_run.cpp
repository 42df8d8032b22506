// Sends COUNT messages "ping" to a button on a card that places one background; the only handler is
// an empty one in the stack's script, so each message travels the button, the card, the background
// and the stack. Prints COUNT once every message was handled. The engine side of
// bench/message/run; never part of the test run.

#include <cstdio>
#include <cstdlib>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_foundation.h"

namespace {

ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithCString(text, string)) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(2);
    }
    return string;
}

} // namespace

int main(int argc, char** argv)
{
    long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    if (count <= 0 || !ZtValueInitialize() || !ZtEngineCreateNames()) {
        std::fprintf(stderr, "usage: %s [COUNT]\n", argv[0]);
        return 2;
    }
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    long handled = 0;
    {
        ZtDispatcher dispatcher;
        g_dispatcher = &dispatcher;
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME("Messages"));
        dispatcher.AddMainStack(stack);
        ZtStringRef script = Text("on ping\nend ping\n");
        stack->SetScriptText(script);
        ZtValueRelease(script);
        auto* card = new ZtCard;
        stack->AppendCard(card);
        card->StoreId(stack->NewId());
        auto* background = new ZtGroup;
        background->StoreId(stack->NewId());
        background->SetOwner(card);
        // A group shared by cards: on the message path of the card's objects.
        background->SetFlag(kZtGroupFlagGroupOnly, false);
        stack->AppendControl(background);
        auto* button = new ZtButton;
        button->StoreId(stack->NewId());
        button->SetOwner(card);
        stack->AppendControl(button);
        if (!card->AddObject(background) || !card->AddObject(button)) return 2;
        if (!background->IsBackground()) {
            std::fprintf(stderr, "the group is no background\n");
            return 2;
        }
        ZtNameRef ping = ZtNAME("ping");
        for (long i = 0; i < count; ++i)
            if (button->Message(ping, nullptr) == kZtExecStatusNormal) ++handled;
        g_defaultStack = nullptr;
        dispatcher.Close();
        g_dispatcher = nullptr;
    }
    delete g_resultVariable;
    g_resultVariable = nullptr;
    ZtEngineReleaseNames();
    ZtValueFinalize();
    if (handled != count) {
        std::fprintf(stderr, "%ld of %ld messages were handled\n", handled, count);
        return 1;
    }
    std::printf("%ld\n", handled);
    return 0;
}
