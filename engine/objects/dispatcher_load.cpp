// The dispatcher's readers of whole stack files from streams. Stack records cannot be read yet, so
// both readers refuse every stream; the stack-file reader takes their place.

#include "engine/objects/dispatcher.h"

uint32_t ZtDispatcher::LoadHomeStack(ZtSystemFileHandle*, ZtStack*& r_stack)
{
    r_stack = nullptr;
    return 2;
}

uint32_t ZtDispatcher::LoadStackFromStream(ZtStringRef, ZtStringRef, ZtSystemFileHandle*, ZtStack*& r_stack)
{
    r_stack = nullptr;
    return 2;
}
