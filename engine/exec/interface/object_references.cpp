// Object references of the Interface module: each operation narrows the object reached so far by
// one part of an object chunk, through the stack's lookups and the cards' and groups' own.

#include "engine/exec/interface/object_references.h"

#include <cstdio>
#include <new>
#include <string>

#include "engine/controls/audio_clip.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "engine/text/field.h"

namespace {

// These codes are compared with what GetType returns, and they also go into lookups as the kind of
// object wanted. The casts below rely on them, so a code must match the class it is cast to.
constexpr uint32_t kTypeStack = 41;
constexpr uint32_t kTypeAudioClip = 42;
constexpr uint32_t kTypeVideoClip = 43;
constexpr uint32_t kTypeCard = 45;
constexpr uint32_t kTypeGroup = 47;
constexpr uint32_t kTypeControl = 48;
// These two ordinals need handling of their own: 9 is answered from the global list of recent
// cards, and 10 depends on the background filter when a background is asked for.
constexpr uint32_t kOrdinalRecent = 9;
constexpr uint32_t kOrdinalThis = 10;
// Modes for a card's GetChild, which takes an ordinal in the same parameter. With these two values
// the search key is the text argument instead.
constexpr uint32_t kModeId = 27;
constexpr uint32_t kModeExpression = 28;

// Codes given to Throw, grouped by the kind of object that was not found. A string that names
// nothing has its own code, 69, apart from the 91 thrown for a stack file that could not be read.
enum : uint32_t
{
    kErrorGroup = 87,
    kErrorCard = 88,
    kErrorObject = 89,
    kErrorStack = 91,
    kErrorSpecial = 92,
    kErrorStackValue = 69,
    kErrorContainer = 94,
};

// The type code is checked before the static_cast, so null and an object of another kind both come
// out as null. Callers can then treat a wrong kind of starting object just like a failed lookup.
ZtStack* AsStack(ZtObject* object)
{
    return object != nullptr && object->GetType() == kTypeStack ? static_cast<ZtStack*>(object) : nullptr;
}

ZtCard* AsCard(ZtObject* object)
{
    return object != nullptr && object->GetType() == kTypeCard ? static_cast<ZtCard*>(object) : nullptr;
}

ZtGroup* AsGroup(ZtObject* object)
{
    return object != nullptr && object->GetType() == kTypeGroup ? static_cast<ZtGroup*>(object) : nullptr;
}

// Writes both halves of the reference together, so that a new object is not left with the part id
// of the previous one. A null object is allowed here, and the optional forms depend on that.
void Give(ZtObjectRef& r_object, ZtObject* object, uint32_t part)
{
    r_object.object = object;
    r_object.part_id = part;
}

// Gives the object, or throws `code` and leaves the reference untouched.
void GiveOrThrow(ZtExecContext& context, ZtObject* found, uint32_t part, uint32_t code, ZtObjectRef& r_object)
{
    // The throw leaves r_object as the caller passed it, so callers must look at the context for
    // failure and not at the reference.
    if (found == nullptr) {
        context.Throw(code);
        return;
    }
    Give(r_object, found, part);
}

// The decimal text of an id, for the lookups that take a text.
class IdText
{
public:
    explicit IdText(uint32_t id)
    {
        // The largest 32-bit id, 4294967295, has ten digits, so with its terminator it takes 11 of
        // the 16 bytes.
        char text[16];
        std::snprintf(text, sizeof text, "%u", id);
        if (!ZtStringCreateWithCString(text, m_text)) {
            // When the string cannot be made, the text stays null and the pending error is caught
            // and released here, so that it does not surface later in an unrelated call. The
            // lookup then runs with a null text.
            m_text = nullptr;
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    ~IdText() { ZtValueRelease(m_text); }
    // Copying is disabled because two copies would release the same string twice.
    IdText(const IdText&) = delete;
    IdText& operator=(const IdText&) = delete;
    // The string is borrowed: it lives as long as this object, so the IdText must stay in scope
    // until the lookup that uses the text has returned.
    ZtStringRef Get() const { return m_text; }

private:
    ZtStringRef m_text = nullptr;
};

// Gives lookups that take a text a string even for a null name. The result is borrowed from the
// name or from the shared constant, so callers do not release it.
ZtStringRef TextOf(ZtNameRef name)
{
    return name != nullptr ? ZtNameGetString(name) : kZtEmptyString;
}

// The card filters are stack states that never outlive one lookup: whatever a card lookup set is
// cleared when it ends, however it ends.
class CardFilters
{
public:
    // `background` does not set a filter. It says that an earlier step has put one on the stack,
    // and that the destructor has to take it off once the card has been looked up.
    CardFilters(ZtStack* stack, bool marked, bool background) : m_stack(stack), m_background(background)
    {
        if (m_stack != nullptr && marked) m_stack->SetMarkedOnly();
    }
    ~CardFilters()
    {
        if (m_stack == nullptr) return;
        // The marked state is cleared even when this object did not set it. The background filter
        // is cleared just on request, so a plain card lookup leaves an existing one in place.
        m_stack->ClearMarkedOnly();
        if (m_background) m_stack->ClearBackgroundFilter();
    }
    // A copy would clear the filters a second time, possibly in the middle of another lookup.
    CardFilters(const CardFilters&) = delete;
    CardFilters& operator=(const CardFilters&) = delete;

private:
    ZtStack* m_stack;
    bool m_background;
};

// The stack must not be null, because it is dereferenced for every ordinal but the recent one.
// CardOfStack and OptionalCard check this before they call a lookup.
ZtCard* CardByOrdinal(ZtStack* stack, uint32_t ordinal)
{
    // The recent card comes from the front of a global list, without regard to the given stack or
    // its filters. Without a list there is no card.
    if (ordinal == kOrdinalRecent) return g_recentCards != nullptr ? g_recentCards->Get(0) : nullptr;
    return stack->GetCard(ordinal, nullptr, kTypeCard);
}

ZtCard* CardByName(ZtStack* stack, ZtNameRef name)
{
    // The exact name "window" stands for the stack's current card and is tested first, so it wins
    // over a card that really has this name. The comparison is exact: "Window" goes on to the
    // ordinary search by name.
    if (name != nullptr &&
        ZtStringIsEqualToCString(ZtNameGetString(name), "window", kZtStringOptionCompareExact))
        return stack->GetCard(kOrdinalThis, nullptr, kTypeCard);
    return stack->GetCardByName(TextOf(name));
}

ZtStack* DefaultStack()
{
    return g_defaultStack;
}

ZtStack* HomeStack()
{
    return g_dispatcher != nullptr ? g_dispatcher->GetHomeStack() : nullptr;
}

// There is no global for the help stack: it is searched by name, starting from the default stack
// or, when there is none, from the home stack. With neither the answer is null.
ZtStack* HelpStack()
{
    ZtStack* from = DefaultStack() != nullptr ? DefaultStack() : HomeStack();
    return from != nullptr ? from->FindStackByString(ZtSTR("help")) : nullptr;
}

} // namespace

// ---- Special objects.

void ZtInterfaceEvalHomeStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, HomeStack(), 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalHelpStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, HelpStack(), 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalDefaultStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    // A missing default stack is reported with the general stack error, while the other special
    // stacks use kErrorSpecial.
    GiveOrThrow(context, DefaultStack(), 0, kErrorStack, r_object);
}

void ZtInterfaceEvalSelectedObjectAsObject(ZtExecContext& context, ZtObjectRef&)
{
    // The selection keeps no list of objects in this engine: there is no first selected object.
    context.Throw(kErrorSpecial);
}

void ZtInterfaceEvalTopStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    // The list of open stacks may not exist yet, and that case ends in the same error as a list
    // without a top stack.
    GiveOrThrow(context, g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr, 0, kErrorSpecial,
                r_object);
}

void ZtInterfaceEvalClickStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_clickStack, 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalMouseStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_mouseStack, 0, kErrorSpecial, r_object);
}

// The fields that the click, the text selection and the last find leave behind.
void ZtInterfaceEvalClickFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_clickField, 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalSelectedFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_activeField, 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalFoundFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_foundField, 0, kErrorSpecial, r_object);
}

void ZtInterfaceEvalSelectedImageAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    GiveOrThrow(context, g_editedImage, 0, kErrorSpecial, r_object);
}

// Two outcomes are kept apart: no stack under the mouse throws, while a stack without a usable
// control under the mouse gives a null object and no error. Callers must be ready for that null.
void ZtInterfaceEvalMouseControlAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    if (g_mouseStack == nullptr) {
        context.Throw(kErrorSpecial);
        return;
    }
    ZtCard* card = g_mouseStack->GetCard();
    ZtControl* control = g_mouseControl;
    // The control and the stack are separate globals, so the control is accepted just when it
    // belongs to the mouse stack. One that belongs to another stack counts as no control.
    if (card == nullptr || control == nullptr || control->GetStack() != g_mouseStack) control = nullptr;
    Give(r_object, control, 0);
}

// Focus is read from the current card of the default stack. Without such a card there is nothing
// to fall back on, and the call throws.
void ZtInterfaceEvalFocusedObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    ZtStack* stack = DefaultStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) {
        context.Throw(kErrorSpecial);
        return;
    }
    ZtObject* focused = card->GetFocusedObject();
    // When nothing on the card has the focus, the card itself is the focused object, so a
    // successful call does not give null.
    Give(r_object, focused != nullptr ? focused : card, 0);
}

void ZtInterfaceEvalMenubarAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    // The menu bar that is set takes precedence and the default one steps in when there is none.
    // The error is thrown when both are missing.
    ZtGroup* menubar = g_menubar != nullptr ? g_menubar : g_defaultMenubar;
    GiveOrThrow(context, menubar, 0, kErrorGroup, r_object);
}

// ---- Stacks.

uint32_t ZtInterfaceTryToEvalBinaryStack(ZtExecContext&, ZtStringRef data, ZtStack*& r_stack)
{
    // Returns 0 both when a stack was loaded and when the data is not a stack file at all; r_stack
    // tells the two apart. A return of 2 means that the data looked like a stack file but could
    // not be loaded, and r_stack is then null.
    r_stack = nullptr;
    if (data == nullptr) return 0;
    bool legacy = false;
    ZtStringRef marker = nullptr;
    if (ZtStringCreateWithCString("# Quorbyte ", marker)) {
        // The marker may stand anywhere in the data, not just at its start, so that text before it
        // does not hide the stack. If the marker string could not be made, the data is tested for
        // the binary form alone.
        legacy = ZtStringContains(data, marker, kZtStringOptionCompareExact);
        ZtValueRelease(marker);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    // The binary form needs the exact prefix and more than 8 characters. "PLYX1234" has exactly 8
    // and is treated as ordinary text, while "PLYX12345" has 9 and goes on to be loaded.
    bool binary =
        ZtStringGetLength(data) > 8 && ZtStringBeginsWithCString(data, "PLYX", kZtStringOptionCompareExact);
    if (!legacy && !binary) return 0;
    uint32_t length = ZtStringGetLength(data);
    // The loader reads bytes, so the string is copied out one native character at a time. The
    // buffer is declared before the stream and outlives its closing, so the reader has valid
    // memory for as long as it is open.
    std::string bytes(length, '\0');
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = char(ZtStringGetNativeCharAtIndex(data, i));
    ZtSystemFileHandle* stream = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    if (stream == nullptr || g_dispatcher == nullptr) {
        // The stream may have been opened although the dispatcher is missing, so it has to be
        // closed on this way out too.
        if (stream != nullptr) ZtFileClose(stream);
        return 2;
    }
    ZtStack* stack = nullptr;
    uint32_t status = g_dispatcher->LoadStackFromStream(nullptr, nullptr, stream, stack);
    // Closed before the status is examined, so that success and failure both release the stream.
    ZtFileClose(stream);
    // A load that reports success but delivers no stack counts as a failure. Callers would
    // otherwise take the 0 with a null stack to mean that the data was no stack file.
    if (status != 0 || stack == nullptr) return 2;
    r_stack = stack;
    return 0;
}

void ZtInterfaceEvalBinaryStackAsObject(ZtExecContext& context, ZtStringRef data, ZtObjectRef& r_object)
{
    ZtStack* stack = nullptr;
    // The status is not needed here: data that is no stack file and a file that failed to load
    // both leave the stack null, and both end in the same error.
    ZtInterfaceTryToEvalBinaryStack(context, data, stack);
    GiveOrThrow(context, stack, 0, kErrorStack, r_object);
}

namespace {

// How StackByValue ended: the object found, a stack file that could not be read, or nothing named.
enum class StackValueAnswer
{
    kFound,
    kDamagedStackFile,
    kNothingNamed,
};

// StackByValue's steps in their order: the stack file the string holds; the stack with the
// alternate id the whole string reads as; the stack of that name; the object the string names as a
// chunk expression.
StackValueAnswer StackByValue(ZtExecContext& context, ZtStringRef value, ZtObject*& r_found)
{
    r_found = nullptr;
    ZtStack* stack = nullptr;
    // Either a status other than 0 or a stack settles the matter. Data that starts like a stack
    // file but cannot be loaded is therefore not tried as an id, a name or an expression.
    if (ZtInterfaceTryToEvalBinaryStack(context, value, stack) != 0 || stack != nullptr) {
        r_found = stack;
        return stack != nullptr ? StackValueAnswer::kFound : StackValueAnswer::kDamagedStackFile;
    }
    // The test comes after the binary step, which accepts null and reports it as no stack file.
    // The steps below need a real string.
    if (value == nullptr) return StackValueAnswer::kNothingNamed;
    ZtStack* from = DefaultStack();
    int32_t number = 0;
    // A number does not end the search. "1002" is first looked up as an alternate id and, if no
    // stack has it, as a stack name. "70000", "0" and "-5" fail the range test and go straight to
    // the name.
    if (from != nullptr && ZtUtilStringToInt32(value, number)) {
        // Alternate ids are 16 bits: a number beyond them names no stack by alternate id.
        if (number > 0 && number <= 0xFFFF) stack = from->FindStackByAltId(uint32_t(number));
    }
    if (stack == nullptr && from != nullptr) stack = from->FindStackByString(value);
    if (stack != nullptr) {
        r_found = stack;
        return StackValueAnswer::kFound;
    }
    ZtObject* object = nullptr;
    // The expression is evaluated last, so a stack whose name reads like a chunk expression is
    // found by its name first. The object found here can be of another kind than a stack, which is
    // why r_found is a plain ZtObject.
    if (ZtInterfaceEvalObjectOfString(context, value, object)) {
        r_found = object;
        return StackValueAnswer::kFound;
    }
    return StackValueAnswer::kNothingNamed;
}

} // namespace

// Turns the three answers into a reference or one of two errors. The part id is 0 since the search
// starts from a string and not from an object on some card.
void ZtInterfaceEvalStackByValue(ZtExecContext& context, ZtStringRef value, ZtObjectRef& r_object)
{
    ZtObject* found = nullptr;
    switch (StackByValue(context, value, found)) {
    case StackValueAnswer::kFound:
        Give(r_object, found, 0);
        break;
    case StackValueAnswer::kDamagedStackFile:
        context.Throw(kErrorStack);
        break;
    case StackValueAnswer::kNothingNamed:
        context.Throw(kErrorStackValue);
        break;
    }
}

// The form for callers that can go on without a stack: failure puts a message into the result and
// gives a null object instead of throwing. On success the result is left as it was.
void ZtInterfaceEvalStackByOptionalValue(ZtExecContext& context, ZtStringRef value, ZtObjectRef& r_object)
{
    ZtObject* found = nullptr;
    switch (StackByValue(context, value, found)) {
    case StackValueAnswer::kFound:
        Give(r_object, found, 0);
        return;
    case StackValueAnswer::kDamagedStackFile:
        context.SetTheResultToCString("can't build stack from string");
        break;
    case StackValueAnswer::kNothingNamed:
        context.SetTheResultToCString("no such card");
        break;
    }
    Give(r_object, nullptr, 0);
}

void ZtInterfaceEvalStackOfObject(ZtExecContext&, ZtObjectRef from, ZtObjectRef& r_object)
{
    ZtObject* object = from.object;
    // A stack stands for itself and other objects are replaced by the stack they belong to. A null
    // object passes through as null, and the part id is kept in all three cases.
    if (object != nullptr && AsStack(object) == nullptr) object = object->GetStack();
    Give(r_object, object, from.part_id);
}

void ZtInterfaceEvalStackOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                       ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    // When the starting object is not a stack the search begins at the default stack, so a stack
    // can be named without a context. The error comes just when there is no default stack either
    // or the search finds nothing.
    if (stack == nullptr) stack = DefaultStack();
    GiveOrThrow(context, stack != nullptr ? stack->FindStackByName(name) : nullptr, from.part_id, kErrorStack,
                r_object);
}

void ZtInterfaceEvalStackOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                     ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    if (stack == nullptr) stack = DefaultStack();
    GiveOrThrow(context, stack != nullptr ? stack->FindStackByAltId(id) : nullptr, from.part_id, kErrorStack,
                r_object);
}

void ZtInterfaceEvalSubstackOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                          ZtObjectRef& r_object)
{
    // Unlike the search for a stack by name, this one does not fall back to the default stack: a
    // substack needs an actual stack to belong to, and without one the call throws.
    ZtStack* stack = AsStack(from.object);
    GiveOrThrow(context, stack != nullptr ? stack->FindSubstackByName(TextOf(name)) : nullptr, from.part_id,
                kErrorStack, r_object);
}

void ZtInterfaceEvalSubstackOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                        ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    GiveOrThrow(context, stack != nullptr ? stack->FindSubstackByAltId(id) : nullptr, from.part_id,
                kErrorStack, r_object);
}

// ---- Clips.

namespace {

void ClipByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t ordinal,
                   ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    ZtObject* clip = nullptr;
    // Ordinals outside these values are refused before the stack is asked. For example, 12 and 24
    // go through, while 9 (recent), 10 (this) and 22 leave the clip null and end in the object
    // error.
    bool ordinal_kind = (ordinal >= 11 && ordinal <= 21) || ordinal == 24 || ordinal == 25;
    if (stack != nullptr && ordinal_kind) clip = stack->FindClipByOrdinal(ordinal, nullptr, type);
    GiveOrThrow(context, clip, from.part_id, kErrorObject, r_object);
}

void ClipById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t id, ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    ZtObject* clip = nullptr;
    if (stack != nullptr) {
        // The stack's clip lookup is tried first and the more general object lookup second, with
        // the same type, so an id missed by the first can still be found.
        clip = stack->FindClipById(type, id);
        if (clip == nullptr) clip = stack->FindObjectById(type, id);
    }
    GiveOrThrow(context, clip, from.part_id, kErrorObject, r_object);
}

} // namespace

void ZtInterfaceEvalAudioClipOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                              ZtObjectRef& r_object)
{
    ClipByOrdinal(context, from, kTypeAudioClip, ordinal, r_object);
}

void ZtInterfaceEvalAudioClipOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                         ZtObjectRef& r_object)
{
    ClipById(context, from, kTypeAudioClip, id, r_object);
}

void ZtInterfaceEvalAudioClipOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                           ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    ZtObject* clip = nullptr;
    // The out parameter counts just when the call reports success, so it is set back to null
    // otherwise and the test below can rely on it.
    if (stack != nullptr && !stack->FindClipByName(kTypeAudioClip, TextOf(name), clip)) clip = nullptr;
    // The clip now playing can be named even if the stack does not hold it, or if the starting
    // object is not a stack. A clip of that name in the stack comes first.
    if (clip == nullptr && g_playingAudioClip != nullptr && name != nullptr &&
        g_playingAudioClip->HasName(name))
        clip = g_playingAudioClip;
    GiveOrThrow(context, clip, from.part_id, kErrorObject, r_object);
}

void ZtInterfaceEvalVideoClipOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                              ZtObjectRef& r_object)
{
    ClipByOrdinal(context, from, kTypeVideoClip, ordinal, r_object);
}

void ZtInterfaceEvalVideoClipOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                         ZtObjectRef& r_object)
{
    ClipById(context, from, kTypeVideoClip, id, r_object);
}

void ZtInterfaceEvalVideoClipOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                           ZtObjectRef& r_object)
{
    // This engine keeps no ring of playing video clips: only the stack's own clips are searched.
    ZtStack* stack = AsStack(from.object);
    ZtObject* clip = nullptr;
    if (stack != nullptr && !stack->FindClipByName(kTypeVideoClip, TextOf(name), clip)) clip = nullptr;
    GiveOrThrow(context, clip, from.part_id, kErrorObject, r_object);
}

// ---- Backgrounds.

namespace {

// The stack must not be null; the callers check it. While a background filter is set, "this"
// background means the filtered one, which the stack reports as an id with 0 for no filter. Other
// ordinals go straight to the stack.
ZtGroup* BackgroundByOrdinal(ZtStack* stack, uint32_t ordinal)
{
    if (ordinal == kOrdinalThis && stack->GetBackgroundFilter() != 0)
        return stack->GetBackgroundById(stack->GetBackgroundFilter());
    return stack->GetBackgroundByOrdinal(ordinal);
}

// The background as the stack's card filter, and the stack given out; nothing without a background.
void WithBackground(ZtObjectRef from, ZtGroup* group, ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    // Leaves r_object untouched and throws nothing, so the caller can see the failure just from
    // what it had put into the reference beforehand.
    if (stack == nullptr || group == nullptr) return;
    // The filter stays on the stack after this call, because the card step that follows needs it.
    // That step, or ZtInterfaceClearCardFilters, must take it off again, or later card lookups
    // would still be limited to this background.
    stack->SetBackgroundFilter(group);
    Give(r_object, stack, from.part_id);
}

} // namespace

void ZtInterfaceEvalBackgroundOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                               ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    // Gives the group itself and sets no filter. The StackWithBackground forms below are the ones
    // that prepare a card lookup.
    GiveOrThrow(context, stack != nullptr ? BackgroundByOrdinal(stack, ordinal) : nullptr, from.part_id,
                kErrorGroup, r_object);
}

void ZtInterfaceEvalBackgroundOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                          ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    GiveOrThrow(context, stack != nullptr ? stack->GetBackgroundById(id) : nullptr, from.part_id, kErrorGroup,
                r_object);
}

void ZtInterfaceEvalBackgroundOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                            ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    GiveOrThrow(context, stack != nullptr ? stack->GetBackgroundByName(TextOf(name)) : nullptr, from.part_id,
                kErrorGroup, r_object);
}

void ZtInterfaceEvalStackWithBackgroundByOrdinal(ZtExecContext&, ZtObjectRef from, uint32_t ordinal,
                                                 ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    WithBackground(from, stack != nullptr ? BackgroundByOrdinal(stack, ordinal) : nullptr, r_object);
}

void ZtInterfaceEvalStackWithBackgroundById(ZtExecContext&, ZtObjectRef from, uint32_t id,
                                            ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    WithBackground(from, stack != nullptr ? stack->GetBackgroundById(id) : nullptr, r_object);
}

void ZtInterfaceEvalStackWithBackgroundByName(ZtExecContext&, ZtObjectRef from, ZtNameRef name,
                                              ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    WithBackground(from, stack != nullptr ? stack->GetBackgroundByName(TextOf(name)) : nullptr, r_object);
}

// ---- Cards.

void ZtInterfaceClearCardFilters(ZtObjectRef stack)
{
    ZtStack* found = AsStack(stack.object);
    if (found == nullptr) return;
    found->ClearMarkedOnly();
    found->ClearBackgroundFilter();
}

// Prepares the object for a card lookup that follows. A group becomes its stack with the group as
// the filter, a card becomes its stack with part 0, and anything else passes through unchanged,
// including a group that belongs to no stack.
void ZtInterfaceEvalCardOrGroupOfObject(ZtExecContext&, ZtObjectRef from, ZtObjectRef& r_object)
{
    if (ZtGroup* group = AsGroup(from.object)) {
        ZtStack* stack = group->GetStack();
        if (stack != nullptr) {
            // Like WithBackground, this leaves the filter set for the next step, so the card
            // lookup that follows has to be one that clears it.
            stack->SetBackgroundFilter(group);
            Give(r_object, stack, from.part_id);
            return;
        }
    }
    if (ZtCard* card = AsCard(from.object)) {
        Give(r_object, card->GetStack(), 0);
        return;
    }
    r_object = from;
}

namespace {

// The shared body of the card lookups that throw. The caller chooses the lookup function and
// passes its key as an untyped pointer, so the two must match: the address of a uint32_t for
// ordinals and ids, the name reference itself for names.
void CardOfStack(ZtExecContext& context, ZtObjectRef from, bool marked, bool background,
                 ZtObjectRef& r_object, ZtCard* (*lookup)(ZtStack*, const void*), const void* key)
{
    ZtStack* stack = AsStack(from.object);
    ZtCard* card = nullptr;
    {
        // The inner scope ends the filters as soon as the lookup returns, before an error is
        // thrown or the card is given out, so no later code sees a filtered stack.
        CardFilters filters(stack, marked, background);
        if (stack != nullptr) card = lookup(stack, key);
    }
    if (card == nullptr) {
        context.Throw(kErrorCard);
        return;
    }
    // A card is its own part: its id replaces the part id of the starting object, and controls
    // looked up on this card afterwards inherit it through from.part_id.
    Give(r_object, card, card->GetId());
}

ZtCard* LookupOrdinal(ZtStack* stack, const void* key)
{
    return CardByOrdinal(stack, *static_cast<const uint32_t*>(key));
}

ZtCard* LookupId(ZtStack* stack, const void* key)
{
    return stack->GetCardById(*static_cast<const uint32_t*>(key));
}

ZtCard* LookupName(ZtStack* stack, const void* key)
{
    // The key is the name reference and not its address. The const_cast undoes the const that the
    // common signature added, and a null name arrives as a null key.
    return CardByName(stack, static_cast<ZtNameRef>(const_cast<void*>(key)));
}

} // namespace

void ZtInterfaceEvalCardOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, bool marked,
                                         uint32_t ordinal, ZtObjectRef& r_object)
{
    // The address of the parameter is enough as a key, since the lookup has finished with it
    // before this function returns. `background` is false here, so a background filter on the
    // stack is not cleared.
    CardOfStack(context, from, marked, false, r_object, LookupOrdinal, &ordinal);
}

void ZtInterfaceEvalCardOfStackById(ZtExecContext& context, ZtObjectRef from, bool marked, uint32_t id,
                                    ZtObjectRef& r_object)
{
    CardOfStack(context, from, marked, false, r_object, LookupId, &id);
}

void ZtInterfaceEvalCardOfStackByName(ZtExecContext& context, ZtObjectRef from, bool marked, ZtNameRef name,
                                      ZtObjectRef& r_object)
{
    CardOfStack(context, from, marked, false, r_object, LookupName, name);
}

void ZtInterfaceEvalCardOfBackgroundByOrdinal(ZtExecContext& context, ZtObjectRef from, bool marked,
                                              uint32_t ordinal, ZtObjectRef& r_object)
{
    // Meant to follow a step that set the background filter: the lookup runs under that filter,
    // and `true` makes CardFilters clear it afterwards, even when no card is found.
    CardOfStack(context, from, marked, true, r_object, LookupOrdinal, &ordinal);
}

void ZtInterfaceEvalCardOfBackgroundById(ZtExecContext& context, ZtObjectRef from, bool marked, uint32_t id,
                                         ZtObjectRef& r_object)
{
    CardOfStack(context, from, marked, true, r_object, LookupId, &id);
}

void ZtInterfaceEvalCardOfBackgroundByName(ZtExecContext& context, ZtObjectRef from, bool marked,
                                           ZtNameRef name, ZtObjectRef& r_object)
{
    CardOfStack(context, from, marked, true, r_object, LookupName, name);
}

void ZtInterfaceEvalThisCardOfStack(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object)
{
    // A reference that already stands for a card or a group is kept as it is, part id included, so
    // this step can be applied again without harm.
    if (AsCard(from.object) != nullptr || AsGroup(from.object) != nullptr) {
        r_object = from;
        return;
    }
    ZtStack* stack = AsStack(from.object);
    ZtCard* card = nullptr;
    {
        // No filter is set for this lookup, but the marked state of the stack is still cleared
        // when the scope ends.
        CardFilters filters(stack, false, false);
        if (stack != nullptr) card = stack->GetCard(kOrdinalThis, nullptr, kTypeCard);
    }
    if (card == nullptr) {
        context.Throw(kErrorCard);
        return;
    }
    Give(r_object, card, card->GetId());
}

// ---- Groups and controls.

namespace {

// One entry for three kinds of search. For an ordinal, the ordinal itself is the mode and the text
// is null; for an id the mode is kModeId with the decimal text; for a name it is kModeExpression
// with the name's text. A starting object that is not a card finds nothing.
ZtControl* OnCard(ZtObjectRef from, uint32_t mode, ZtStringRef text, uint32_t type, uint32_t layer)
{
    ZtCard* card = AsCard(from.object);
    return card != nullptr ? card->GetChild(mode, text, type, layer) : nullptr;
}

// Groups have a lookup of their own for each kind of key, so ids go in as numbers here, and no
// layer is involved. A starting object that is not a group gives null, which the callers turn into
// an error.
ZtControl* InGroupByOrdinal(ZtObjectRef from, uint32_t ordinal, uint32_t type)
{
    ZtGroup* group = AsGroup(from.object);
    return group != nullptr ? group->GetObjectByOrdinal(ordinal, type) : nullptr;
}

ZtControl* InGroupById(ZtObjectRef from, uint32_t id, uint32_t type)
{
    ZtGroup* group = AsGroup(from.object);
    return group != nullptr ? group->GetObjectById(id, type) : nullptr;
}

ZtControl* InGroupByName(ZtObjectRef from, ZtNameRef name, uint32_t type)
{
    ZtGroup* group = AsGroup(from.object);
    return group != nullptr ? group->GetObjectByName(TextOf(name), type) : nullptr;
}

// Looks on the card first and then in the whole stack, so an id resolves even if the control is
// not on this card. `code` lets groups and other controls report different errors.
void OnCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t layer, uint32_t id,
                       uint32_t code, ZtObjectRef& r_object)
{
    IdText text(id);
    ZtControl* found = OnCard(from, kModeId, text.Get(), type, layer);
    if (found != nullptr) {
        ZtCard* card = AsCard(from.object);
        // A control found on the card gets that card's id as its part, even if the reference came
        // in with another one.
        Give(r_object, found, card != nullptr ? card->GetId() : from.part_id);
        return;
    }
    // The stack is taken from the starting object, whatever its kind. The layer no longer matters
    // in this second search.
    ZtStack* stack = from.object != nullptr ? from.object->GetStack() : nullptr;
    ZtObject* any = nullptr;
    // The condition amounts to type >= 47, the group code. A type below that, such as 45 for a
    // card, is not searched in the stack and ends in the error.
    if (stack != nullptr)
        any = type == kTypeGroup || type == kTypeControl || type > kTypeControl
                  ? stack->FindControlById(type, id)
                  : nullptr;
    // A control found through the stack gets part 0, since it was not found on a particular card.
    GiveOrThrow(context, any, 0, code, r_object);
}

} // namespace

void ZtInterfaceEvalGroupOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                         uint32_t ordinal, ZtObjectRef& r_object)
{
    // The layer restricts which of the card's controls are considered, and the ordinal is passed
    // in the place of the mode. The part id of the card is handed on to the group.
    GiveOrThrow(context, OnCard(from, ordinal, nullptr, kTypeGroup, layer), from.part_id, kErrorGroup,
                r_object);
}

void ZtInterfaceEvalGroupOfCardById(ZtExecContext& context, ZtObjectRef from, uint32_t layer, uint32_t id,
                                    ZtObjectRef& r_object)
{
    // Kept in a named local so that the text is still alive while the card is being searched.
    IdText text(id);
    GiveOrThrow(context, OnCard(from, kModeId, text.Get(), kTypeGroup, layer), from.part_id, kErrorGroup,
                r_object);
}

void ZtInterfaceEvalGroupOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                      ZtNameRef name, ZtObjectRef& r_object)
{
    GiveOrThrow(context, OnCard(from, kModeExpression, TextOf(name), kTypeGroup, layer), from.part_id,
                kErrorGroup, r_object);
}

void ZtInterfaceEvalGroupOfCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                           uint32_t id, ZtObjectRef& r_object)
{
    // Same two searches as for other controls; just the type and the error code differ.
    OnCardOrStackById(context, from, kTypeGroup, layer, id, kErrorGroup, r_object);
}

void ZtInterfaceEvalGroupOfGroupByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                          ZtObjectRef& r_object)
{
    // The part id passes from the outer group to the inner one, so nested groups stay tied to the
    // card that the reference started from.
    GiveOrThrow(context, InGroupByOrdinal(from, ordinal, kTypeGroup), from.part_id, kErrorGroup, r_object);
}

void ZtInterfaceEvalGroupOfGroupById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                     ZtObjectRef& r_object)
{
    GiveOrThrow(context, InGroupById(from, id, kTypeGroup), from.part_id, kErrorGroup, r_object);
}

void ZtInterfaceEvalGroupOfGroupByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                       ZtObjectRef& r_object)
{
    GiveOrThrow(context, InGroupByName(from, name, kTypeGroup), from.part_id, kErrorGroup, r_object);
}

void ZtInterfaceEvalObjectOfGroupByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                           uint32_t ordinal, ZtObjectRef& r_object)
{
    // The type comes from the caller, so one function serves all kinds of control, and a failure
    // is reported with the object error instead of the group error.
    GiveOrThrow(context, InGroupByOrdinal(from, ordinal, type), from.part_id, kErrorObject, r_object);
}

void ZtInterfaceEvalObjectOfGroupById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t id,
                                      ZtObjectRef& r_object)
{
    GiveOrThrow(context, InGroupById(from, id, type), from.part_id, kErrorObject, r_object);
}

void ZtInterfaceEvalObjectOfGroupByName(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                        ZtNameRef name, ZtObjectRef& r_object)
{
    GiveOrThrow(context, InGroupByName(from, name, type), from.part_id, kErrorObject, r_object);
}

void ZtInterfaceEvalObjectOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                          uint32_t layer, uint32_t ordinal, ZtObjectRef& r_object)
{
    GiveOrThrow(context, OnCard(from, ordinal, nullptr, type, layer), from.part_id, kErrorObject, r_object);
}

void ZtInterfaceEvalObjectOfCardById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t layer,
                                     uint32_t id, ZtObjectRef& r_object)
{
    IdText text(id);
    GiveOrThrow(context, OnCard(from, kModeId, text.Get(), type, layer), from.part_id, kErrorObject,
                r_object);
}

void ZtInterfaceEvalObjectOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                       uint32_t layer, ZtNameRef name, ZtObjectRef& r_object)
{
    GiveOrThrow(context, OnCard(from, kModeExpression, TextOf(name), type, layer), from.part_id, kErrorObject,
                r_object);
}

void ZtInterfaceEvalObjectOfCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                            uint32_t layer, uint32_t id, ZtObjectRef& r_object)
{
    OnCardOrStackById(context, from, type, layer, id, kErrorObject, r_object);
}

// ---- Optional forms.

void ZtInterfaceEvalHomeStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    // The optional forms of the special stacks empty the result and give null for a missing stack,
    // so the caller has to test the object and not the context.
    context.SetTheResultToEmpty();
    Give(r_object, HomeStack(), 0);
}

void ZtInterfaceEvalHelpStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    context.SetTheResultToEmpty();
    Give(r_object, HelpStack(), 0);
}

void ZtInterfaceEvalDefaultStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    context.SetTheResultToEmpty();
    Give(r_object, DefaultStack(), 0);
}

void ZtInterfaceEvalStackOfOptionalStackByName(ZtExecContext&, ZtObjectRef from, ZtNameRef name,
                                               ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    // The same fallback to the default stack as in the form that throws, but a failed search gives
    // null and the part id is kept.
    if (stack == nullptr) stack = DefaultStack();
    Give(r_object, stack != nullptr ? stack->FindStackByName(name) : nullptr, from.part_id);
}

void ZtInterfaceEvalStackOfOptionalStackById(ZtExecContext&, ZtObjectRef from, uint32_t id,
                                             ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    if (stack == nullptr) stack = DefaultStack();
    Give(r_object, stack != nullptr ? stack->FindStackByAltId(id) : nullptr, from.part_id);
}

void ZtInterfaceEvalSubstackOfOptionalStackByName(ZtExecContext&, ZtObjectRef from, ZtNameRef name,
                                                  ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    // No fallback to the default stack here either: a null coming from an earlier optional step
    // stays null, so a chain of optional steps runs through to its end without an error.
    Give(r_object, stack != nullptr ? stack->FindSubstackByName(TextOf(name)) : nullptr, from.part_id);
}

void ZtInterfaceEvalSubstackOfOptionalStackById(ZtExecContext&, ZtObjectRef from, uint32_t id,
                                                ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    Give(r_object, stack != nullptr ? stack->FindSubstackByAltId(id) : nullptr, from.part_id);
}

namespace {

// The optional background step: the filter is what was found (cleared when nothing was).
void OptionalWithBackground(ZtObjectRef from, ZtGroup* group, ZtObjectRef& r_object)
{
    // Differs from WithBackground in that r_object is written in each case. Without a stack a null
    // object is passed on, and a missing background still gives the stack.
    ZtStack* stack = AsStack(from.object);
    if (stack != nullptr) stack->SetBackgroundFilter(group);
    Give(r_object, stack, from.part_id);
}

} // namespace

void ZtInterfaceEvalOptionalStackWithBackgroundByOrdinal(ZtExecContext&, ZtObjectRef from, uint32_t ordinal,
                                                         ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    OptionalWithBackground(from, stack != nullptr ? BackgroundByOrdinal(stack, ordinal) : nullptr, r_object);
}

void ZtInterfaceEvalOptionalStackWithBackgroundById(ZtExecContext&, ZtObjectRef from, uint32_t id,
                                                    ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    OptionalWithBackground(from, stack != nullptr ? stack->GetBackgroundById(id) : nullptr, r_object);
}

void ZtInterfaceEvalOptionalStackWithBackgroundByName(ZtExecContext&, ZtObjectRef from, ZtNameRef name,
                                                      ZtObjectRef& r_object)
{
    ZtStack* stack = AsStack(from.object);
    OptionalWithBackground(from, stack != nullptr ? stack->GetBackgroundByName(TextOf(name)) : nullptr,
                           r_object);
}

namespace {

// The counterpart of CardOfStack for the optional forms, with the same lookup functions and the
// same rules for the key, but a missing card gives a null object.
void OptionalCard(ZtObjectRef from, bool marked, ZtObjectRef& r_object,
                  ZtCard* (*lookup)(ZtStack*, const void*), const void* key)
{
    ZtStack* stack = AsStack(from.object);
    ZtCard* card = nullptr;
    {
        // One function serves plain stacks and stacks with a background, so the background filter
        // is cleared in both cases. It still applies during the lookup, because the destructor
        // runs after it.
        CardFilters filters(stack, marked, true);
        if (stack != nullptr) card = lookup(stack, key);
    }
    // Without a card the part id of the starting object is kept; with one, the card's own id takes
    // its place.
    if (card == nullptr)
        Give(r_object, nullptr, from.part_id);
    else
        Give(r_object, card, card->GetId());
}

} // namespace

void ZtInterfaceEvalCardOfOptionalStackByOrdinal(ZtExecContext&, ZtObjectRef from, bool marked,
                                                 uint32_t ordinal, ZtObjectRef& r_object)
{
    OptionalCard(from, marked, r_object, LookupOrdinal, &ordinal);
}

void ZtInterfaceEvalCardOfOptionalStackById(ZtExecContext&, ZtObjectRef from, bool marked, uint32_t id,
                                            ZtObjectRef& r_object)
{
    OptionalCard(from, marked, r_object, LookupId, &id);
}

void ZtInterfaceEvalCardOfOptionalStackByName(ZtExecContext&, ZtObjectRef from, bool marked, ZtNameRef name,
                                              ZtObjectRef& r_object)
{
    OptionalCard(from, marked, r_object, LookupName, name);
}

void ZtInterfaceEvalThisCardOfOptionalStack(ZtExecContext&, ZtObjectRef from, ZtObjectRef& r_object)
{
    if (AsCard(from.object) != nullptr || AsGroup(from.object) != nullptr) {
        r_object = from;
        return;
    }
    // The ordinal is put into a local because LookupOrdinal expects the address of one. With the
    // value 10, CardByOrdinal passes it on to the stack's GetCard.
    uint32_t ordinal = kOrdinalThis;
    OptionalCard(from, false, r_object, LookupOrdinal, &ordinal);
}

// ---- The text of a container object.

void ZtInterfaceEvalTextOfContainer(ZtExecContext& context, ZtObjectRef object, ZtValueRef& r_text)
{
    // Cleared first, so the returns that report an error leave a null text and not an old value.
    r_text = nullptr;
    constexpr uint32_t kErrorNotAContainer = 94;
    constexpr uint32_t kPropertyText = 567;
    constexpr uint32_t kTypeButton = 49, kTypeImage = 53;
    if (object.object == nullptr) {
        // A null object sets the error status without throwing a code, in contrast to an object of
        // the wrong kind, which throws.
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t type = object.object->GetType();
    // A field's text is the one it holds for the card on display.
    if (type == kZtChunkTypeField) {
        // The field's text is retained before it is handed out, so the caller holds a reference
        // that does not depend on the field keeping this text. The part id is not used on this
        // path.
        r_text = ZtRetain(ZtValueRef(static_cast<ZtField*>(object.object)->GetText()));
        return;
    }
    // Fields have been dealt with above, so these four types are the remaining containers.
    // Anything else, such as a card or a group, is refused before a property is read.
    if (type != kTypeAudioClip && type != kTypeVideoClip && type != kTypeButton && type != kTypeImage) {
        context.Throw(kErrorNotAContainer);
        return;
    }
    ZtExecValue value = ZtExecValueMakeNone();
    if (!object.object->GetProperty(context, object.part_id, kPropertyText, nullptr, false, value)) {
        // The container error is thrown just when the property getter has not reported an error of
        // its own, so the more exact message is not replaced.
        if (!context.HasError()) context.Throw(kErrorNotAContainer);
        return;
    }
    // A property without a value counts as empty text and not as a failure. This must come before
    // the conversion, which is meant for actual values.
    if (value.type == kZtExecValueTypeNone) {
        r_text = ZtRetain(ZtValueRef(kZtEmptyString));
        return;
    }
    ZtExecValue text = ZtExecValueMakeNone();
    // Property values can have other types than a string, so the value is converted. If that fails
    // the function returns with r_text still null.
    if (!ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) return;
    r_text = text.stringref_value;
}
