// The text attributes of objects: font, size, style, line height and alignment, each set by the
// object or inherited from its owners.

#include "engine/graphics/image/text_style.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// Text attributes are kept as a record of values plus a set of bits saying which of them the
// object sets itself; plain getters report only those, while the effective ones also look to the
// owners or to a computed value. The font, size and style setters each open a FontChange before
// touching the record, and its destructor recomputes fonts, notifies dependants and redraws after
// the change. Line height and alignment live outside the record, in m_text_height and in two bits
// of m_flags, and their setters redraw directly.
enum : uint8_t
{
    // These bits index m_text_attribute_set. A value in m_text_attributes counts as the object's
    // own only while its bit is set, so readers test both the bit and the record pointer.
    kOwnFont = 0x01,
    kOwnStyle = 0x02,
    kOwnSize = 0x04,
};

// Two bits of m_flags hold the alignment, and the property's value is those bits unshifted: 0,
// 0x200, 0x400 or 0x600.
constexpr uint32_t kAlignMask = 0x600;

} // namespace

namespace {

// The frame of the font setters: a closed substack computes its font for the change, and an open
// object (or a substack) recomputes its font afterwards, redrawn when it changed.
class FontChange
{
public:
    explicit FontChange(ZtObject* object) : m_object(object)
    {
        // A substack is a stack that has an owner; a stack without one is treated like any other
        // object.
        m_substack = object->GetType() == kZtChunkTypeStack && object->GetOwner() != nullptr;
        if (m_substack && (object->GetOpenCount() == 0 || object->GetFont() == nullptr)) {
            // Stays false when the object already had a font, so the destructor releases only a
            // font that was computed here.
            m_temporary = object->GetFont() == nullptr && object->ComputeFont(false);
        }
    }
    // Runs on every return path of a setter, including the failing ones. A closed object that is
    // not a substack skips the recomputation altogether.
    ~FontChange()
    {
        if (m_substack || m_object->GetOpenCount() != 0) {
            ZtObject* owner = m_object->GetOwner();
            // A true result means the font really changed; otherwise neither the dependants nor
            // the screen are touched.
            if (m_object->RecomputeFonts(owner != nullptr ? owner->GetFont() : nullptr, false)) {
                // Objects that inherit the font follow it.
                m_object->OnParentPropertyChanged();
                m_object->RedrawStep();
            }
        }
        // Comes last so that the temporary font is still held while the recomputation and the
        // notification run.
        if (m_temporary) m_object->ReleaseFont();
    }

private:
    ZtObject* m_object;
    bool m_substack = false;
    bool m_temporary = false;
};

} // namespace

// Null means the object sets no font of its own. Otherwise the string is retained, so the caller
// gets a reference it must release.
void ZtObject::GetTextFont(ZtExecContext&, ZtStringRef& r_font)
{
    r_font = nullptr;
    if ((m_text_attribute_set & kOwnFont) != 0 && m_text_attributes != nullptr)
        r_font = ZtRetain(ZtNameGetString(m_text_attributes->font_name));
}

void ZtObject::GetEffectiveTextFont(ZtExecContext&, ZtStringRef& r_font)
{
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    GetFontAttrs(name, size, style);
    r_font = ZtRetain(ZtNameGetString(name));
}

void ZtObject::SetTextFont(ZtExecContext& context, ZtStringRef font)
{
    // Declared before anything else so that it is destroyed last, after the new attribute has been
    // stored.
    FontChange change(this);
    ZtNameRef name = nullptr;
    // A null or empty font leaves the name null, and that null is still passed on under the font
    // bit below.
    if (font != nullptr && !ZtStringIsEmpty(font)) {
        uint32_t length = ZtStringGetLength(font);
        // Finds the first comma, since only the first entry of a font list is used: "Serif,Sans"
        // gives end 5 and the name "Serif". Without a comma the whole string is taken.
        uint32_t end = 0;
        while (end < length && ZtStringGetCharAtIndex(font, end) != ',') end++;
        ZtStringRef part = nullptr;
        if (!ZtStringCopySubstring(font, ZtRange{0, end}, part) || !ZtNameCreate(part, name)) {
            ZtValueRelease(part);
            context.SetStatus(kZtExecStatusError);
            return;
        }
        ZtValueRelease(part);
    }
    // The mask says which attribute is being set; the zero size and style only fill the other
    // arguments.
    if (!SetFontAttrsMasked(kOwnFont, name, 0, 0)) context.SetStatus(kZtExecStatusError);
    ZtValueRelease(name);
}

// The caller passes a pointer to its own storage. A size is written through it, and setting the
// pointer itself to null reports that the object has none of its own.
void ZtObject::GetTextSize(ZtExecContext&, uint16_t*& x_size)
{
    if ((m_text_attribute_set & kOwnSize) != 0 && m_text_attributes != nullptr)
        *x_size = m_text_attributes->text_size;
    else
        x_size = nullptr;
}

void ZtObject::GetEffectiveTextSize(ZtExecContext&, uint16_t& r_size)
{
    r_size = GetEffectiveTextSize();
}

void ZtObject::SetTextSize(ZtExecContext& context, const uint16_t* size)
{
    FontChange change(this);
    if (!SetFontAttrsMasked(kOwnSize, nullptr, size != nullptr ? *size : 0, 0)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Zero marks the line height as unset, so a new size drops a fixed height set earlier. This
    // happens before the FontChange destructor redraws, and is skipped when storing the size
    // failed.
    m_text_height = 0;
}

void ZtObject::GetTextStyle(ZtExecContext&, void* r_style)
{
    uint16_t& style = *static_cast<uint16_t*>(r_style);
    style = (m_text_attribute_set & kOwnStyle) != 0 && m_text_attributes != nullptr ? m_text_attributes->text_style
                                                                                   : 0;
}

void ZtObject::GetEffectiveTextStyle(ZtExecContext&, void* r_style)
{
    uint16_t& style = *static_cast<uint16_t*>(r_style);
    // The nearest object that sets a style of its own gives it; plain when none does.
    style = kZtTextStylePlain;
    // The climb starts at the object itself and goes on to the outermost owner. An owner with the
    // bit but no record is passed over.
    for (const ZtObject* object = this; object != nullptr; object = object->m_owner) {
        if ((object->m_text_attribute_set & kOwnStyle) != 0 && object->m_text_attributes != nullptr) {
            style = object->m_text_attributes->text_style;
            return;
        }
    }
}

void ZtObject::SetTextStyle(ZtExecContext& context, void* style)
{
    FontChange change(this);
    if (!SetFontAttrsMasked(kOwnStyle, nullptr, 0, *static_cast<const uint16_t*>(style)))
        context.SetStatus(kZtExecStatusError);
}

namespace {

// Base for reading or editing single style elements. Inherited styles are deliberately absent from
// it: under a bold group, an object without its own style counts as plain here.
uint16_t OwnStyleOrPlain(const ZtObject* object)
{
    const ZtObjectTextAttributes* attributes = object->GetTextAttributes();
    return (object->GetTextAttributeSet() & kOwnStyle) != 0 && attributes != nullptr ? attributes->text_style
                                                                                    : kZtTextStylePlain;
}

} // namespace

void ZtObject::GetTextStyleElement(ZtExecContext& context, ZtNameRef key, bool& r_on)
{
    uint32_t index;
    // An unknown style name sets the error status and leaves r_on unwritten.
    if (!ZtTextStyleParseName(ZtNameGetString(key), index)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_on = ZtTextStyleHasAttribute(OwnStyleOrPlain(this), index);
}

void ZtObject::SetTextStyleElement(ZtExecContext& context, ZtNameRef key, bool on)
{
    uint32_t index;
    if (!ZtTextStyleParseName(ZtNameGetString(key), index)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Edits a copy and stores it through SetTextStyle, which supplies the font recomputation.
    // Turning on one element of an object with no style of its own therefore gives it plain plus
    // that element, not the inherited style plus it.
    uint16_t style = OwnStyleOrPlain(this);
    ZtTextStyleSetAttribute(style, index, on);
    SetTextStyle(context, &style);
}

void ZtObject::GetTextHeight(ZtExecContext&, uint16_t*& x_height)
{
    // Zero stands for unset and is reported by nulling the pointer, as GetTextSize does.
    if (m_text_height != 0)
        *x_height = m_text_height;
    else
        x_height = nullptr;
}

void ZtObject::GetEffectiveTextHeight(ZtExecContext&, uint16_t& r_height)
{
    r_height = GetEffectiveTextHeight();
}

void ZtObject::SetTextHeight(ZtExecContext&, const uint16_t* height)
{
    // Null and a height of 0 both clear the setting.
    m_text_height = height != nullptr ? *height : 0;
    // Objects that inherit the height are told before this one is redrawn, on every call and not
    // only when the value differs.
    OnParentPropertyChanged();
    RedrawStep();
}

// The pointer is never nulled here, so an object with neither bit set reports 0 and not unset.
void ZtObject::GetTextAlign(ZtExecContext&, int32_t*& x_align)
{
    *x_align = int32_t(m_flags & kAlignMask);
}

void ZtObject::GetEffectiveTextAlign(ZtExecContext&, int32_t& r_align)
{
    r_align = int32_t(m_flags & kAlignMask);
}

void ZtObject::SetTextAlign(ZtExecContext&, const int32_t* align)
{
    // Masking keeps a stray value from reaching the other bits of m_flags; null clears both
    // alignment bits.
    uint32_t bits = align != nullptr ? uint32_t(*align) & kAlignMask : 0;
    m_flags = (m_flags & ~kAlignMask) | bits;
    RedrawStep();
}
