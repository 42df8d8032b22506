// The accessors of an object's identity and code: its id and alternate id, its name and owner in
// every form, its number and layer on a card, its script and its text encoding.

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/text/card_data.h"

namespace {

// The accessors return void, so failure travels through the context: these codes go to Throw or
// ThrowWithNumber, while failed string work only sets the error status. SetId and SetScript throw
// before they change anything, so a refused id or script leaves the old one in place.
enum : uint32_t
{
    kErrorNoSuchCard = 88,
    kErrorCantRelayer = 345,
    kErrorIdInUse = 257,
    kErrorValueOutOfRange = 453,
    kErrorScriptRunning = 360,
    kErrorEditingGroup = 710,
};

// The layer kinds of ZtCard::CountObjects.
enum : uint32_t
{
    // GetNumber chooses among the layers by the stack's addressing mode and the owner's type,
    // while GetLayer counts with kLayerBoth.
    kLayerBoth = 0,
    kLayerBackground = 44,
    kLayerCard = 45,
    // This one is passed where an object type is expected, not a layer, to search or count
    // controls whatever their type.
    kAnyControl = 48,
};

// Shared by the id, name and owner getters. On failure the pending error is caught and released so
// that later code does not find it, and the caller sees a null text and the error status.
void Format(ZtExecContext& context, ZtObject* object, uint32_t form, ZtStringRef& r_text)
{
    r_text = nullptr;
    if (object->FormatName(form, r_text)) return;
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    r_text = nullptr;
    context.SetStatus(kZtExecStatusError);
}

// An object without an owner gives a null text and no error, so the context status is what tells
// this case from a failure.
void FormatOwner(ZtExecContext& context, ZtObject* object, uint32_t form, ZtStringRef& r_text)
{
    r_text = nullptr;
    if (object->GetOwner() != nullptr) Format(context, object->GetOwner(), form, r_text);
}

} // namespace

void ZtObject::GetId(ZtExecContext&, uint32_t& r_id)
{
    r_id = m_id;
}

void ZtObject::SetId(ZtExecContext& context, uint32_t id)
{
    // An unchanged id, a zero id or an object without an owner is ignored with neither error nor
    // message. Leaving early on the same id also keeps the object from colliding with itself in
    // the search below.
    if (id == m_id || id == 0 || m_owner == nullptr) return;
    // The range is tested before the id can be stored in the stack as its new largest id.
    if (id > kZtObjectIdMaximum) {
        context.Throw(kErrorValueOutOfRange);
        return;
    }
    ZtStack* stack = GetStack();
    if (stack == nullptr) return;
    if (stack->IsEditingGroup()) {
        context.Throw(kErrorEditingGroup);
        return;
    }
    // The stack's own id is the largest id it has issued.
    if (id > stack->GetId()) {
        // With 1010 as the largest id, 1500 needs no search and becomes the new largest. Asking
        // for 1005 leaves the mark alone, but the id must be looked up among both controls and
        // cards.
        stack->StoreId(id);
    } else if (stack->FindControlById(kAnyControl, id) != nullptr || stack->FindCardById(id) != nullptr) {
        context.ThrowWithNumber(kErrorIdInUse, id);
        return;
    }
    // The fields of the stack keep a card's own text under its id.
    if (GetType() == kZtChunkTypeCard) ZtCardRenameFieldData(stack, m_id, id);
    // The owning card refers to the object by id, so its reference is renumbered in step. It is
    // found by the object's pointer and may be absent.
    if (m_owner->GetType() == kZtChunkTypeCard) {
        ZtCardObjectRef* reference = static_cast<ZtCard*>(m_owner)->FindReference(this);
        if (reference != nullptr) reference->SetId(id);
    }
    // This must come before m_id is overwritten: the stack is given only the object, and
    // afterwards the old id can no longer be read from it.
    if ((m_registration & 0x80) != 0) stack->IdCacheRemove(this);
    uint32_t old_id = m_id;
    m_id = id;
    // The message goes out last, with the old id first, when the object already answers to the new
    // one.
    MessageWithTwoNumbers(g_nameIdChanged, int32_t(old_id), int32_t(id));
}

void ZtObject::GetAbbreviatedId(ZtExecContext& context, ZtStringRef& r_id)
{
    Format(context, this, kZtPropertyAbbreviatedId, r_id);
}

void ZtObject::GetLongId(ZtExecContext& context, uint32_t, ZtStringRef& r_id)
{
    Format(context, this, kZtPropertyLongId, r_id);
}

void ZtObject::GetName(ZtExecContext& context, ZtStringRef& r_name)
{
    Format(context, this, kZtPropertyName, r_name);
}

void ZtObject::GetAbbreviatedName(ZtExecContext& context, ZtStringRef& r_name)
{
    Format(context, this, kZtPropertyAbbreviatedName, r_name);
}

void ZtObject::GetShortName(ZtExecContext& context, ZtStringRef& r_name)
{
    Format(context, this, kZtPropertyShortName, r_name);
}

void ZtObject::GetLongName(ZtExecContext& context, uint32_t, ZtStringRef& r_name)
{
    Format(context, this, kZtPropertyLongName, r_name);
}

// The work is done on a mutable copy, so the caller's string is never altered. A null name is
// treated as an empty one.
void ZtObject::SetName(ZtExecContext& context, ZtStringRef name)
{
    // A name is one line: line feeds become underscores.
    ZtStringRef text = nullptr;
    ZtNameRef new_name = nullptr;
    bool made = ZtStringMutableCopy(name != nullptr ? name : kZtEmptyString, text);
    if (made && (!ZtStringFindAndReplaceChar(text, '\n', '_', kZtStringOptionCompareExact) ||
                 !ZtNameCreateAndRelease(text, new_name))) {
        // The copy is still ours when the name could not be made of it.
        ZtValueRelease(text);
        made = false;
    }
    if (!made) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Names are unique per exact text: a change of case is a change.
    if (new_name != m_name) {
        // The old name is retained because the message needs its text after StoreName has replaced
        // it. An object that had no name reports an empty one.
        ZtNameRef old_name = ZtRetain(m_name != nullptr ? m_name : kZtEmptyName);
        StoreName(new_name);
        MessageWithTwoValues(g_nameNameChanged, ZtNameGetString(old_name), ZtNameGetString(new_name));
        ZtValueRelease(old_name);
    }
    // The reference from the creation is given up whether or not the name changed.
    ZtValueRelease(new_name);
}

void ZtObject::GetOwner(ZtExecContext& context, ZtStringRef& r_owner)
{
    FormatOwner(context, this, kZtPropertyName, r_owner);
}

void ZtObject::GetShortOwner(ZtExecContext& context, ZtStringRef& r_owner)
{
    FormatOwner(context, this, kZtPropertyShortName, r_owner);
}

void ZtObject::GetAbbreviatedOwner(ZtExecContext& context, ZtStringRef& r_owner)
{
    FormatOwner(context, this, kZtPropertyAbbreviatedName, r_owner);
}

void ZtObject::GetLongOwner(ZtExecContext& context, uint32_t, ZtStringRef& r_owner)
{
    FormatOwner(context, this, kZtPropertyLongName, r_owner);
}

void ZtObject::GetAltId(ZtExecContext&, uint32_t& r_id)
{
    r_id = m_alternate_id;
}

void ZtObject::SetAltId(ZtExecContext&, uint32_t id)
{
    // Sixteen bits are kept, so 65537 reads back as 1.
    m_alternate_id = uint16_t(id);
}

void ZtObject::GetNumber(ZtExecContext& context, uint32_t part_id, uint32_t& r_number)
{
    r_number = 0;
    // Both layers count together unless the stack uses the other addressing. Then an object owned
    // by a card counts in the card layer and everything else, an ownerless object included, in the
    // background layer.
    uint32_t layer = kLayerBoth;
    ZtStack* stack = GetStack();
    if (stack != nullptr && stack->GetHcAddressing())
        layer = m_owner != nullptr && m_owner->GetType() == kZtChunkTypeCard ? kLayerCard : kLayerBackground;
    ZtCard* card = GetCard(part_id);
    // With a part id of 0 no particular card was asked for, so finding none is not an error and
    // the number stays 0.
    if (card == nullptr) {
        // A card that does not exist has no objects to count.
        if (part_id != 0) context.Throw(kErrorNoSuchCard);
        return;
    }
    uint16_t count = 0;
    card->CountObjects(GetType(), layer, this, count);
    r_number = count;
}

void ZtObject::GetLayer(ZtExecContext& context, uint32_t part_id, void* r_layer)
{
    // The untyped pointer must refer to a ZtInterfaceLayerValue, as nothing here can check it.
    ZtInterfaceLayerValue& layer = *static_cast<ZtInterfaceLayerValue*>(r_layer);
    layer = 0;
    if (m_owner == nullptr) return;
    ZtCard* card = GetCard(part_id);
    // Unlike GetNumber, this throws for a part id of 0 as well.
    if (card == nullptr) {
        context.Throw(kErrorNoSuchCard);
        return;
    }
    uint16_t count = 0;
    card->CountObjects(kAnyControl, kLayerBoth, this, count);
    layer = count;
}

void ZtObject::SetLayer(ZtExecContext& context, uint32_t part_id, void* layer)
{
    // Type values are ordered and those up to the card are not controls, so this test is what
    // makes the cast to ZtControl below valid.
    if (m_owner == nullptr || GetType() <= kZtChunkTypeCard) {
        context.Throw(kErrorCantRelayer);
        return;
    }
    ZtCard* card = GetCard(part_id);
    if (card == nullptr) {
        // Without a card id in the request, the complaint is about the object rather than about
        // the card.
        context.Throw(part_id != 0 ? kErrorNoSuchCard : kErrorCantRelayer);
        return;
    }
    if (!card->Relayer(static_cast<ZtControl*>(this), *static_cast<const ZtInterfaceLayerValue*>(layer)))
        context.Throw(kErrorCantRelayer);
}

void ZtObject::GetScript(ZtExecContext&, ZtStringRef& r_script)
{
    // The caller receives its own reference and must release it. An unset script reads as empty,
    // never as null.
    r_script = ZtRetain(m_script != nullptr ? m_script : kZtEmptyString);
}

void ZtObject::SetScript(ZtExecContext& context, ZtStringRef script)
{
    // Setting a script drops the compiled handlers, which must not happen while one of them is
    // running.
    if (m_running_handlers != 0) {
        context.Throw(kErrorScriptRunning);
        return;
    }
    if (script == nullptr || ZtStringIsEmpty(script)) {
        // Emptying drops the compiled handlers and their presence bits; the result is untouched.
        SetScriptText(kZtEmptyString);
        return;
    }
    ZtStringRef text = nullptr;
    uint32_t length = ZtStringGetLength(script);
    // The script is not empty here, so length - 1 is a valid index. A last line without a line
    // feed gets one, and a script that already ends in one is stored as it is.
    if (ZtStringGetCharAtIndex(script, length - 1) != u'\n') {
        if (!ZtStringFormat(text, "%@\n", script)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    } else {
        // Retained so that both branches own a reference and the single release below suits
        // either.
        text = ZtRetain(script);
    }
    SetScriptText(text);
    ZtValueRelease(text);
    // The text has to be stored first, because ParseScript is given none and works on the object's
    // own.
    ParseScript(false);
    // A script that does not compile is kept: its errors are the statement's result, not its failure.
    if (!ZtParseErrors.IsEmpty()) {
        ZtStringRef errors = nullptr;
        if (ZtParseErrors.Copy(errors))
            context.SetTheResultToValue(errors);
        else {
            ZtErrorRef error;
            // When the errors cannot be copied, the result keeps its earlier value and the copy's
            // own error is dropped.
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        ZtValueRelease(errors);
        // The list is shared by the whole engine, and entries left in it could be reported again
        // by PostErrorDialog for another object.
        ZtParseErrors.Clear();
    } else {
        context.SetTheResultToEmpty();
    }
}

void ZtObject::GetEncoding(ZtExecContext&, int32_t& r_encoding)
{
    r_encoding = (m_text_attribute_set & 0x40) != 0 ? 1 : 0;
}
