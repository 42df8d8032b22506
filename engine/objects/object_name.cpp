// The name and id forms of an object as scripts and error reports write them.

#include <cctype>
#include <string>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"

namespace {

// The type word: the type name, with "bkgnd " or "card " in front for a control of a stack that
// uses HyperCard addressing.
std::string TypeWord(const ZtObject* object)
{
    std::string word = object->GetTypeName();
    if (object->GetType() > 48) {
        ZtStack* stack = object->GetStack();
        if (stack != nullptr && stack->GetHcAddressing()) {
            ZtObject* owner = object->GetOwner();
            bool in_group = owner != nullptr && owner->GetType() == kZtChunkTypeGroup;
            word.insert(0, in_group ? "bkgnd " : "card ");
        }
    }
    return word;
}

bool IsMainStack(const ZtObject* object)
{
    if (object->GetType() != kZtChunkTypeStack) return false;
    // Main stacks other than the home stack are owned by the home stack, so the owner does not tell
    // a main stack from a substack: the dispatcher's rings do.
    if (object->GetOwner() != nullptr && object->GetOwner() == g_dispatcher) return true;
    return g_dispatcher != nullptr &&
           g_dispatcher->HoldsStack(static_cast<ZtStack*>(const_cast<ZtObject*>(object)));
}

} // namespace

bool ZtObject::FormatName(uint32_t form, ZtStringRef& r_name)
{
    return FormatNameProperty(form, false, r_name);
}

bool ZtObject::FormatNameProperty(uint32_t form, bool flag, ZtStringRef& r_name)
{
    bool nameless = ZtStringIsEmpty(ZtNameGetString(m_name));
    std::string word = TypeWord(this);
    switch (form) {
    case kZtPropertyName:
    case kZtPropertyAbbreviatedName:
        if (nameless) return FormatNameProperty(kZtPropertyAbbreviatedId, flag, r_name);
        return ZtStringFormat(r_name, "%s \"%@\"", word.c_str(), ZtNameGetString(m_name));
    case kZtPropertyShortName:
        if (nameless) return FormatNameProperty(kZtPropertyAbbreviatedId, flag, r_name);
        return ZtStringCopy(ZtNameGetString(m_name), r_name);
    case kZtPropertyId:
    case kZtPropertyShortId:
        return ZtStringFormat(r_name, "%u", m_id);
    case kZtPropertyAbbreviatedId:
        return ZtStringFormat(r_name, "%s id %d", word.c_str(), int(m_id));
    case kZtPropertyLongName:
    case kZtPropertyLongId:
        break;
    default:
        return false;
    }

    if (GetType() == kZtChunkTypeStack) {
        ZtStringRef file_name = static_cast<ZtStack*>(this)->GetFileName();
        if (!ZtStringIsEmpty(file_name)) return ZtStringFormat(r_name, "stack \"%@\"", file_name);
        if (IsMainStack(this)) {
            if (nameless) return ZtStringCopy(kZtEmptyString, r_name);
            return ZtStringFormat(r_name, "stack \"%@\"", ZtNameGetString(m_name));
        }
        if (nameless) return ZtStringCopy(kZtEmptyString, r_name);
        // A substack is named by its name, even in its long id.
        form = kZtPropertyLongName;
    }
    if (m_owner == nullptr) {
        std::string rest = word;
        if (!rest.empty()) rest[0] = char(std::toupper(static_cast<unsigned char>(rest[0])));
        return ZtStringFormat(r_name, "the template%s", rest.c_str());
    }
    ZtStringRef owner_text = nullptr;
    if (!m_owner->FormatNameProperty(form, flag, owner_text)) return false;
    if (GetType() == kZtChunkTypeGroup && m_owner->GetType() == kZtChunkTypeStack) word = "bkgnd";
    bool made;
    if (form == kZtPropertyLongId || nameless)
        made = ZtStringFormat(r_name, "%s id %d of %@", word.c_str(), int(m_id), owner_text);
    else
        made = ZtStringFormat(r_name, "%s \"%@\" of %@", word.c_str(), ZtNameGetString(m_name), owner_text);
    ZtValueRelease(owner_text);
    return made;
}
