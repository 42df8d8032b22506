// The Legacy module: old properties and functions answered with fixed values or kept without
// effect, the "doMenu" table, the few queries of memory and the screen, and the import of
// HyperCard stacks.

#include "engine/exec/legacy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/import_export.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"

namespace {

// The globals this module owns, with their values at start.
uint16_t s_runtime_behaviour = 0;
// The string settings start null and stay so until first written; readers get the empty string in
// that case.
ZtStringRef s_hc_import_stat = nullptr;
ZtStringRef s_script_text_font = nullptr;
uint16_t s_script_text_size = 0;
uint16_t s_user_level = 8;
bool s_user_modify = true;
bool s_long_window_titles = false;
bool s_blind_typing = true;
bool s_power_keys = true;
bool s_text_arrows = true;
bool s_low_resolution_timers = false;
bool s_vc_shared_memory = false;
ZtStringRef s_video_clip_player = nullptr;
uint16_t s_sound_channel = 0;
bool s_multiple = false;
uint16_t s_multi_space = 1;
bool s_colormap_locked = false;

// The continuation of a multi-line menu script: a line feed and 32 blanks.
#define ZT_MENU_LINE "\n                                "

// Menu item names, each with the script text that stands for it. Adjacent literals join, so a
// multi-line entry is one string whose statements are separated by line feeds. The ellipsis is
// part of the name: "open stack..." is found, "open stack" is not.
const struct
{
    const char* item;
    const char* script;
} kMenuItems[] = {
    {"new stack...", "create stack" ZT_MENU_LINE "set the mainStack of the topStack to \"Home\"" ZT_MENU_LINE
                     "modal \"Stack Properties\""},
    {"open stack...", "answer file \"Choose a stack to open...\"" ZT_MENU_LINE "if it is not empty then" ZT_MENU_LINE
                      "set the cursor to watch" ZT_MENU_LINE "topLevel it" ZT_MENU_LINE "end if"},
    {"close stack", "close this stack"},
    {"compact stack", "compact stack"},
    {"print card", "print this card"},
    {"print stack...", "print this stack"},
    {"quit hypercard", "quit"},
    {"quit", "quit"},
    {"undo", "undo"},
    {"cut", "cut"},
    {"copy", "copy"},
    {"paste", "paste"},
    {"new card", "create card"},
    {"delete card", "delete this card"},
    {"cut card", "cut this card"},
    {"copy card", "copy this card"},
    {"background", "edit background"},
    {"back", "go back"},
    {"home", "go home"},
    {"help", "help"},
    {"recent", "go recent"},
    {"first", "go to first card"},
    {"prev", "go to prev card"},
    {"next", "go to next card"},
    {"last", "go to last card"},
    {"find...", "modeless \"Find\""},
    {"message", "modeless \"Message Box\""},
    {"bring closer", "set the layer of the selobj to the layer of the selobj+1"},
    {"send farther", "set the layer of the selobj to the layer of the selobj-1"},
    {"new button", "create button"},
    {"new field", "create field"},
    {"new background", "create background"},
};

#undef ZT_MENU_LINE

// Hands the caller a reference of its own, so a later change of the setting cannot free the string
// under it. Whatever r_value held before is overwritten without a release.
void Give(ZtStringRef setting, ZtStringRef& r_value)
{
    r_value = static_cast<ZtStringRef>(ZtRetain(setting != nullptr ? setting : kZtEmptyString));
}

void Keep(ZtStringRef& x_setting, ZtStringRef value)
{
    // The new value is retained before the old one is released. When a setting is assigned the
    // string it already holds, the other order could drop the last reference and then retain a
    // freed string.
    ZtStringRef kept = static_cast<ZtStringRef>(ZtRetain(value != nullptr ? value : kZtEmptyString));
    ZtValueRelease(x_setting);
    x_setting = kept;
}

// Makes a new string that the caller releases. If it cannot be made, the caller still receives a
// valid string, the empty one, and the status is left alone.
void GiveText(const char* text, ZtStringRef& r_value)
{
    if (!ZtStringCreateWithCString(text, r_value)) r_value = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

} // namespace

// ---- Functions and commands.

void ZtLegacyEvalHasMemory(ZtExecContext&, uint32_t amount, bool& r_result)
{
    r_result = false;
    // Zero is answered without a trial, because malloc(0) may return either null or a pointer and
    // the result would vary by platform.
    if (amount == 0) return;
    // Straight from the system: the engine's allocator would count a refusal as running out.
    void* block = std::malloc(amount);
    // The answer describes this moment only: the block is given back at once and nothing is
    // reserved for the script.
    r_result = block != nullptr;
    std::free(block);
}

void ZtLegacyEvalHeapSpace(ZtExecContext&, int32_t& r_result)
{
    r_result = 1000000;
}

void ZtLegacyEvalStackSpace(ZtExecContext&, int32_t& r_result)
{
    r_result = 1000000;
}

void ZtLegacyEvalIsNumber(ZtExecContext&, ZtStringRef text, bool& r_result)
{
    double number = 0;
    // Only the success of the conversion matters; the number itself is thrown away.
    r_result = ZtTypeConvertStringToReal(text, number, false);
}

void ZtLegacyEvalMenus(ZtExecContext&, ZtStringRef& r_result)
{
    r_result = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

void ZtLegacyEvalMenuObject(ZtExecContext&, ZtStringRef& r_result)
{
    // No menu object is ever current in this system.
    r_result = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

const char* ZtLegacyVisualClassName(uint32_t visual_class)
{
    // The position in the table is the class number, so the order must not change: 0 is
    // "StaticGray" and 5 is "DirectColor".
    static const char* const kNames[] = {"StaticGray", "GrayScale", "StaticColor",
                                         "PseudoColor", "TrueColor", "DirectColor"};
    // A number outside the table gives an empty text and not null, so callers can measure the
    // result with strlen.
    return visual_class < 6 ? kNames[visual_class] : "";
}

void ZtLegacyEvalScreenType(ZtExecContext& context, ZtNameRef& r_result)
{
    r_result = nullptr;
    // Without a screen, class 4 is assumed, which the table names "TrueColor".
    const char* name = ZtLegacyVisualClassName(g_screen != nullptr ? g_screen->GetVisualClass() : 4);
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(name), uint32_t(std::strlen(name)),
                                     r_result))
        context.SetStatus(kZtExecStatusError);
}

void ZtLegacyEvalScreenVendor(ZtExecContext&, ZtNameRef& r_result)
{
    ZtNameRef vendor = g_screen != nullptr ? g_screen->GetVendorName() : nullptr;
    // The name is retained for the caller; a missing screen and a screen without a vendor name
    // both give the empty name.
    r_result = static_cast<ZtNameRef>(ZtRetain(vendor != nullptr ? vendor : kZtEmptyName));
}

// Reads the formatted height property of one object part and converts it to an integer; no adding
// up is done here. The object is used without a null test, so the caller must supply one.
void ZtLegacyEvalTextHeightSum(ZtExecContext& context, ZtObject* object, uint32_t part, int32_t& r_result)
{
    constexpr uint32_t kPropertyFormattedHeight = 557;
    r_result = 0;
    ZtExecValue value = ZtExecValueMakeNone();
    if (!object->GetProperty(context, part, kPropertyFormattedHeight, nullptr, false, value)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The conversion takes the value over and stops the script when it is no number.
    ZtExecValue height = ZtExecValueMakeNone();
    // If the conversion fails, r_result keeps the 0 set at the start.
    if (ZtExecValueConvert(context, value, kZtExecValueTypeInt, height)) r_result = height.int_value;
}

namespace {

// The first hilited button of the family among the buttons of the card's layer, walked in their
// numbering order, as "card button N" or "bkgnd button N"; empty when there is none. Family 0 is
// no family: a hilited button outside every family is not its selected button.
void FindSelectedButton(ZtExecContext& context, ZtCard* card, bool background, int32_t family,
                        ZtStringRef& r_result)
{
    r_result = nullptr;
    uint32_t layer = background ? kZtChunkTypeBackground : kZtChunkTypeCard;
    uint16_t count = 0;
    // The count stays 0 for a missing card or a family of 0 or less, so the loop is skipped and
    // the empty string is answered.
    if (card != nullptr && family > 0) card->CountObjects(kZtChunkTypeButton, layer, nullptr, count);
    // The counter is wider than count on purpose: at a count of 65535, a 16-bit n would wrap to 0
    // and the loop would never end.
    for (uint32_t n = 1; n <= count; ++n) {
        auto* button = static_cast<ZtButton*>(card->GetNthObject(n, kZtChunkTypeButton, layer));
        if (button == nullptr || button->GetFamily() != family || !button->GetHilite(card)) continue;
        // N is the button's place among all buttons of the layer, not within its family. If
        // buttons 1 and 2 belong to family 1 and button 3 is the hilited one of family 2, asking
        // for family 2 gives "card button 3".
        if (!ZtStringFormat(r_result, "%s button %u", background ? "bkgnd" : "card", n))
            context.SetStatus(kZtExecStatusError);
        // The search ends at the first match even if its text could not be made; the status
        // carries that failure.
        return;
    }
    r_result = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

} // namespace

void ZtLegacyEvalSelectedButton(ZtExecContext& context, bool background, int32_t family, ZtStringRef& r_result)
{
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    // With no open stack the card is null, which the search answers with the empty string and no
    // error.
    FindSelectedButton(context, stack != nullptr ? stack->GetCard() : nullptr, background, family, r_result);
}

// Accepts a card, or a stack, for which its current card is used. Any other object, or none,
// throws and leaves r_result null. The part number is ignored.
void ZtLegacyEvalSelectedButtonOf(ZtExecContext& context, bool background, int32_t family, ZtObject* object,
                                  uint32_t, ZtStringRef& r_result)
{
    constexpr uint32_t kErrorNoCard = 527;
    r_result = nullptr;
    ZtCard* card = nullptr;
    if (object != nullptr && object->GetType() == kZtChunkTypeCard)
        card = static_cast<ZtCard*>(object);
    else if (object != nullptr && object->GetType() == kZtChunkTypeStack)
        card = static_cast<ZtStack*>(object)->GetCard();
    else {
        context.Throw(kErrorNoCard);
        return;
    }
    FindSelectedButton(context, card, background, family, r_result);
}

void ZtLegacyExecCompactStack(ZtExecContext&, ZtObject*)
{
    // Nothing is left to compact: a stack file is written whole on every save, so it holds no free
    // space, and a field's paragraphs merge their equal runs whenever the field closes. Old scripts
    // that compact their stacks go on.
}

namespace {

// What the import could not convert, shown by the development environment's status stack beside
// the top stack, unless error dialogs are locked. The loading line alone is nothing to show.
void ShowImportStatus()
{
    constexpr uint32_t kModeModeless = 3;
    // Each early return here is silent: the report is an extra, and its absence does not make the
    // import fail.
    if (g_lockErrors || s_hc_import_stat == nullptr) return;
    ZtStringRef line_feed = ZtSTR("\n");
    uint32_t found = 0;
    // Lines are joined with a line feed only from the second one on, so finding a line feed means
    // that something was added after the loading line.
    if (!ZtStringFirstIndexOf(s_hc_import_stat, line_feed, 0, kZtStringOptionCompareExact, found)) return;
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    ZtStack* status = top != nullptr ? top->FindStackByName(ZtNAME("HyperCard Import Status")) : nullptr;
    if (status == nullptr) return;
    // The status stack keeps its own width and height; only its position is replaced.
    ZtRectangle beside = status->GetRect();
    ZtRectangle anchor = top->GetRect();
    // The sum is made in 32 bits and capped before it is narrowed to the 16-bit coordinate. A top
    // stack at x 100 with width 640 puts the status at 748; at x 32500 the sum of 33148 is cut to
    // 32767 and does not wrap negative.
    beside.x = int16_t(std::min<int32_t>(anchor.x + int32_t(anchor.width) + 8, 32767));
    beside.y = anchor.y;
    status->OpenWithMode(beside, kModeModeless);
}

} // namespace

void ZtLegacyExecImportHypercardStack(ZtExecContext& context, ZtStringRef file)
{
    constexpr uint32_t kErrorCantOpen = 262;
    constexpr uint32_t kErrorCantImport = 263;
    constexpr uint32_t kModeOwnStyle = 16;
    if (!context.EnsureDiskAccessIsAllowed()) return;
    // The stack is remembered because the busy cursor must end on the same one it began on. Each
    // return after the begin call has its own matching end call, and a new exit needs one too.
    ZtStack* busy = context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
    ZtCursorBeginBusy(busy, false);
    ZtSystemFileHandle* handle = ZtSystemOpenFile(file, kZtFileOpenRead, false, false, 0);
    if (handle == nullptr) {
        context.Throw(kErrorCantOpen);
        ZtCursorEndBusy(busy, false);
        return;
    }
    // Starts null so that the test after the conversion can tell whether a stack was made,
    // whatever the status says.
    ZtStack* stack = nullptr;
    uint32_t status = ZtHyperCardImport(file, handle, stack);
    // The conversion keeps nothing of the file.
    ZtFileClose(handle);
    if (status != 0 || stack == nullptr) {
        // Whatever a failed conversion left is not a stack to open.
        if (stack != nullptr && g_dispatcher != nullptr) g_dispatcher->DestroyStack(stack);
        context.Throw(kErrorCantImport);
        ZtCursorEndBusy(busy, false);
        return;
    }
    // A stack the dispatcher already holds is not added a second time. When adding fails, no list
    // has taken the stack, so it is destroyed here before the return.
    if (g_dispatcher != nullptr && !g_dispatcher->HoldsStack(stack) && !g_dispatcher->AddMainStack(stack)) {
        g_dispatcher->DestroyStack(stack);
        context.SetStatus(kZtExecStatusError);
        ZtCursorEndBusy(busy, false);
        return;
    }
    // Opening comes after the stack is registered, and the status is shown after opening, because
    // it is placed by the rectangle of whichever stack is on top at that time.
    stack->OpenWithMode(stack->GetRect(), kModeOwnStyle);
    ShowImportStatus();
    ZtCursorEndBusy(busy, false);
}

void ZtLegacyExecImportEps(ZtExecContext& context, ZtStringRef file)
{
    constexpr uint32_t kErrorCantOpen = 262;
    constexpr uint32_t kErrorCantImport = 263;
    constexpr uint32_t kErrorCantModify = 264;
    constexpr uint32_t kKindImported = 3;
    if (!context.EnsureDiskAccessIsAllowed()) return;
    // The control goes onto the top stack's current card, and only when that stack may change.
    ZtStack* target = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    // With no open stack on top, the default stack takes the control. It is then the one checked
    // for the modify lock, before the file is even opened.
    if (target == nullptr) target = g_defaultStack;
    if (target != nullptr && (target->GetFlags() & kZtStackFlagCantModify) != 0) {
        context.Throw(kErrorCantModify);
        return;
    }
    ZtStack* busy = context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
    ZtCursorBeginBusy(busy, false);
    ZtSystemFileHandle* handle = ZtSystemOpenFile(file, kZtFileOpenRead, false, false, 0);
    if (handle == nullptr) {
        context.Throw(kErrorCantOpen);
        ZtCursorEndBusy(busy, false);
        return;
    }
    ZtCard* card = target != nullptr ? target->GetCard() : nullptr;
    // The non-throwing form returns null when memory runs out. A missing card also leaves eps
    // null, so both cases end in the same import error as a file that cannot be read.
    auto* eps = card != nullptr ? new (std::nothrow) ZtEps : nullptr;
    bool imported = eps != nullptr && eps->Import(file, handle);
    // Closed before the result is looked at, so the success and failure paths share this one
    // close.
    ZtFileClose(handle);
    if (!imported) {
        // Deleting null does nothing, so this also covers the case where no control was made.
        delete eps;
        context.Throw(kErrorCantImport);
        ZtCursorEndBusy(busy, false);
        return;
    }
    // Reached only after a successful import, which implies that both eps and card are set.
    eps->SetOwner(card);
    eps->AttachToParent(kKindImported, false);
    ZtCursorEndBusy(busy, false);
}

void ZtLegacyExecLockColormap(ZtExecContext&)
{
    // Locking only records the flag, which ZtLegacyColormapIsLocked reports; calls do not nest, so
    // one unlock undoes several locks.
    s_colormap_locked = true;
}

void ZtLegacyExecUnlockColormap(ZtExecContext&)
{
    s_colormap_locked = false;
}

bool ZtLegacyColormapIsLocked()
{
    return s_colormap_locked;
}

const char* ZtLegacyMenuItemScript(ZtStringRef item)
{
    // Runs from the last entry to the first, so a later entry would win over an earlier one of the
    // same name. Counting i down to 1 and reading at i - 1 keeps the unsigned index from passing
    // below zero.
    for (size_t i = sizeof kMenuItems / sizeof kMenuItems[0]; i > 0; --i)
        if (ZtStringIsEqualToCString(item, kMenuItems[i - 1].item, kZtStringOptionCompareCaselessNormalized))
            return kMenuItems[i - 1].script;
    // Null means an unknown item. A script that is found points into the static table and must not
    // be freed.
    return nullptr;
}

void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef item)
{
    const char* script = ZtLegacyMenuItemScript(item);
    if (script == nullptr) {
        // An unknown item is not an error: the script goes on and finds the message in the result.
        // Item "Sort" gives: doMenu "Sort" not implemented.
        ZtStringRef message = nullptr;
        if (!ZtStringFormat(message, "doMenu \"%@\" not implemented", item)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        context.SetTheResultToValue(message);
        ZtValueRelease(message);
        return;
    }
    // The table holds C text, so a string is made for the run and released after it. When the
    // context has no object, nothing is run and the status stays unchanged.
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithCString(script, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The item's script runs as a one-off handler of the context's object.
    if (ZtObject* object = context.GetObject()) object->DoScriptText(text);
    ZtValueRelease(text);
}

// The script text is not looked at; only the answer of the mode hook decides, and 0 sets the error
// status.
void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef)
{
    // The build mode reports the form it does not support.
    if (ZtModeReportUnsupported() == 0) context.SetStatus(kZtExecStatusError);
}

// ---- Properties.

void ZtLegacyGetRuntimeBehaviour(ZtExecContext&, uint16_t& r_value)
{
    r_value = s_runtime_behaviour;
}

void ZtLegacySetRuntimeBehaviour(ZtExecContext&, uint16_t value)
{
    s_runtime_behaviour = value;
}

// The same value as the property getter, for code that has no execution context at hand.
uint16_t ZtLegacyRuntimeBehaviour()
{
    return s_runtime_behaviour;
}

void ZtLegacyGetHcImportStat(ZtExecContext&, ZtStringRef& r_value)
{
    Give(s_hc_import_stat, r_value);
}

void ZtLegacySetHcImportStat(ZtExecContext&, ZtStringRef value)
{
    Keep(s_hc_import_stat, value);
}

void ZtLegacyClearHcImportStat()
{
    // Leaves the empty string, not null; the append below treats the two alike and starts again
    // without a line feed.
    Keep(s_hc_import_stat, kZtEmptyString);
}

bool ZtLegacyAppendHcImportStat(const char* line)
{
    ZtStringRef joined = nullptr;
    // The first line goes in bare and later ones after a line feed: appending "a" and then "b"
    // gives "a", then "a\nb". Both formats take the same two arguments, so one call serves them.
    bool first = s_hc_import_stat == nullptr || ZtStringIsEmpty(s_hc_import_stat);
    if (!ZtStringFormat(joined, first ? "%@%s" : "%@\n%s", s_hc_import_stat != nullptr ? s_hc_import_stat : kZtEmptyString,
                        line))
        return false;
    // The old text is released only now, since the formatting reads it. When that fails, the
    // function has already returned false with the old text still in place.
    ZtValueRelease(s_hc_import_stat);
    s_hc_import_stat = joined;
    return true;
}

void ZtLegacyGetScriptTextFont(ZtExecContext&, ZtStringRef& r_value)
{
    Give(s_script_text_font, r_value);
}

void ZtLegacySetScriptTextFont(ZtExecContext&, ZtStringRef value)
{
    Keep(s_script_text_font, value);
}

void ZtLegacyGetScriptTextSize(ZtExecContext&, uint16_t& r_value)
{
    r_value = s_script_text_size;
}

void ZtLegacySetScriptTextSize(ZtExecContext&, uint16_t value)
{
    s_script_text_size = value;
}

void ZtLegacyGetUserLevel(ZtExecContext&, uint16_t& r_value)
{
    r_value = s_user_level;
}

void ZtLegacySetUserLevel(ZtExecContext&, uint16_t value)
{
    s_user_level = value;
}

void ZtLegacyGetUserModify(ZtExecContext&, bool& r_value)
{
    r_value = s_user_modify;
}

void ZtLegacySetUserModify(ZtExecContext&, bool)
{
    // The given value is dropped, so the property reads true whatever a script sets.
    s_user_modify = true;
}

// Each use defines a getter and setter pair that copies the variable with no side effect.
// ScreenNoPixmaps is bound to the engine global g_noPixmaps, so writing it is seen outside this
// module; the other pairs use variables of this file.
#define ZT_LEGACY_FLAG(Name, variable)                                                                           \
    void ZtLegacyGet##Name(ZtExecContext&, bool& r_value) { r_value = variable; }                                 \
    void ZtLegacySet##Name(ZtExecContext&, bool value) { variable = value; }

ZT_LEGACY_FLAG(LongWindowTitles, s_long_window_titles)
ZT_LEGACY_FLAG(BlindTyping, s_blind_typing)
ZT_LEGACY_FLAG(PowerKeys, s_power_keys)
ZT_LEGACY_FLAG(TextArrows, s_text_arrows)
ZT_LEGACY_FLAG(ScreenNoPixmaps, g_noPixmaps)
ZT_LEGACY_FLAG(LowResolutionTimers, s_low_resolution_timers)
ZT_LEGACY_FLAG(ScreenVcSharedMemory, s_vc_shared_memory)
ZT_LEGACY_FLAG(Multiple, s_multiple)

#undef ZT_LEGACY_FLAG

void ZtLegacyGetVideoClipPlayer(ZtExecContext&, ZtStringRef& r_value)
{
    Give(s_video_clip_player, r_value);
}

void ZtLegacySetVideoClipPlayer(ZtExecContext&, ZtStringRef value)
{
    Keep(s_video_clip_player, value);
}

void ZtLegacyGetSoundChannel(ZtExecContext&, uint16_t& r_value)
{
    r_value = s_sound_channel;
}

void ZtLegacySetSoundChannel(ZtExecContext&, uint16_t value)
{
    s_sound_channel = value;
}

void ZtLegacyGetMultiSpace(ZtExecContext&, uint16_t& r_value)
{
    r_value = s_multi_space;
}

void ZtLegacySetMultiSpace(ZtExecContext&, uint16_t value)
{
    s_multi_space = value;
}

void ZtLegacyGetEmptyString(ZtExecContext&, ZtStringRef& r_value)
{
    // Even a constant answer is retained, so the caller can release it like any other string
    // result.
    r_value = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

// Accepts the write and drops it, so an old script that sets such a property continues without an
// error.
void ZtLegacySetIgnoredString(ZtExecContext&, ZtStringRef) {}

void ZtLegacyGetEmptyValue(ZtExecContext&, ZtValueRef& r_value)
{
    r_value = ZtRetain(ZtValueRef(kZtEmptyString));
}

void ZtLegacySetIgnoredValue(ZtExecContext&, ZtValueRef) {}

void ZtLegacyGetEditMenus(ZtExecContext&, bool& r_value)
{
    r_value = true;
}

void ZtLegacyGetMultiEffect(ZtExecContext&, bool& r_value)
{
    r_value = false;
}

// Nothing is stored: the two flag getters above answer constants that no write could change.
void ZtLegacySetIgnoredFlag(ZtExecContext&, bool) {}

void ZtLegacyGetBufferMode(ZtExecContext&, ZtStringRef& r_value)
{
    // A fixed word, independent of the actual screen; the caller owns the string.
    GiveText("millions", r_value);
}

void ZtLegacyGetColormap(ZtExecContext&, ZtStringRef& r_value)
{
    GiveText("fixed", r_value);
}
