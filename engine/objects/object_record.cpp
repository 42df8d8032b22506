// The common part of every object record: identity, flags, colours, patterns, rectangle, the
// attributes that differ from their defaults, and the extended block of newer attributes.

#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/exec/exec_tables.h"
#include "engine/graphics/image/font_table.h"
#include "engine/graphics/render/bitmap_effects_stream.h"
#include "engine/objects/control.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/object_record.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/file_handle.h"

// Writes and reads the part of a stack-file record that objects of every type share. Save and Load
// walk the same fields in the same order, because the record holds no field names: the flags, the
// colour set and the attribute word tell the reader which optional values follow, and the file
// version picks encodings and layout. Less common attributes go into a length-prefixed extended
// block, whose tagged parts a subclass can precede with its own through SaveBaseExtendedProps and
// LoadBaseExtendedProps. Save looks fonts up in a font table that has to be built first, and it
// shifts each written position by the shared g_objectSaveOffset.
ZtPoint g_objectSaveOffset = {0, 0};
uint32_t g_objectSavePartId = 0;

namespace {

// The low four bits count the patterns. Most other bits announce a value later in the record,
// while kAttributeCantSelect and kAttributeShowFocusBorder are whole values in themselves and have
// no data behind them. The order of the data is fixed by Save and Load, not by this list.
enum : uint16_t
{
    kAttributePatternCount = 0x000f,
    kAttributeExtended = 0x0010,
    kAttributeBlendLevel = 0x0020,
    kAttributeShowFocusBorder = 0x0040,
    kAttributeScriptElsewhere = 0x0100,
    kAttributeCantSelect = 0x0200,
    kAttributeInk = 0x0400,
    kAttributeAlternateId = 0x0800,
    kAttributeTooltip = 0x1000,
    kAttributeShadowOffset = 0x2000,
    kAttributeBorderWidth = 0x4000,
    kAttributeCustomProperties = 0x8000,
};

// The parts of the extended properties, written in this order when their flag is set.
enum : uint32_t
{
    // Set only for versions below 7000; ExtendedPartFlags leaves it out of later files.
    kExtendedPartPropertySets = 0x01,
    kExtendedPartParentScript = 0x02,
    kExtendedPartBitmapEffects = 0x04,
    kExtendedPartLayerMode = 0x08,
    kExtendedPartTextAttributes = 0x10,
    kExtendedPartTheme = 0x20,
};

// The name of an enumeration value, or null when it has none.
const char* EnumName(const ZtExecEnumType* type, int32_t value)
{
    for (uint32_t i = 0; i < type->count; ++i)
        if (type->elements[i].value == value) return type->elements[i].name;
    return nullptr;
}

// The value an enumeration gives a name (caseless), 0 when the name is not in it.
int32_t EnumValue(const ZtExecEnumType* type, ZtStringRef name)
{
    // Read-only elements are passed over, so their names give 0 just like unknown ones. A caller
    // cannot tell a missing name from an element whose value is 0.
    for (uint32_t i = 0; i < type->count; ++i)
        if (!type->elements[i].read_only &&
            ZtStringIsEqualToCString(name, type->elements[i].name, kZtStringOptionCompareCaseless))
            return type->elements[i].value;
    return 0;
}

// The cast rests on the numbering of the chunk types: every type from kZtChunkTypeGroup upwards
// has to be a ZtControl. A new type that is not a control must be numbered below it.
const ZtControl* AsControl(const ZtObject* object)
{
    return object->GetType() >= kZtChunkTypeGroup ? static_cast<const ZtControl*>(object) : nullptr;
}

// Extra flag bits kept in the record.
constexpr uint8_t kExtraCantSelect = 0x01;
constexpr uint8_t kExtraShowFocusBorder = 0x04;
// A script at least this long no longer fits the 16-bit length form.
constexpr uint32_t kLongScript = 65535;

// Like the stack-file primitives, a record reader reports a failure by its status alone.
uint32_t Failed()
{
    // Takes the pending error and releases it, so that it does not linger and surface in some
    // later, unrelated call.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return kZtIOStatusError;
}

// Reads a zero-terminated native string from the block; 2 when the block ends before its zero.
uint32_t ReadNativeZeroString(ZtObjectInputStream& stream, ZtStringRef& r_string, uint32_t& x_left)
{
    std::string bytes;
    for (;;) {
        // The budget is tested before each byte, so a string without its zero cannot run into the
        // data after the block. The zero is counted too: reading "ab" with 5 bytes left takes 3
        // and leaves 2.
        if (x_left == 0) return kZtIOStatusError;
        uint8_t byte = 0;
        uint32_t status = stream.ReadUInt8(byte);
        if (status != 0) return kZtIOStatusError;
        --x_left;
        if (byte == 0) break;
        bytes.push_back(char(byte));
    }
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes.data()),
                                       uint32_t(bytes.size()), r_string))
        return Failed();
    return 0;
}

} // namespace

// Folds the id and the flags into one byte: the xor is multiplied, then the top byte is xored with
// the second lowest. For id 1 and flags 0 the product is 0x9e3779b1, and 0x9e ^ 0x79 gives 0xe7.
// Equal id and flags give 0.
uint8_t ZtObjectRecordCheckByte(uint32_t id, uint32_t flags)
{
    uint32_t mixed = (id ^ flags) * 0x9e3779b1u;
    return uint8_t((mixed >> 24) ^ (mixed >> 8));
}

// Mask 0x47 covers the three bits for the object's own text attributes (0x07) and the Unicode bit
// (0x40). An owner with the Unicode bit is enough by itself, even when the object sets nothing.
bool ZtObject::HasTextAttrInfo() const
{
    bool owner_unicode = m_owner != nullptr && (m_owner->m_text_attribute_set & 0x40) != 0;
    return (m_text_attribute_set & 0x47) != 0 || m_text_height != 0 || owner_unicode;
}

// Decides whether Save writes an extended block. A subclass's request counts only from version
// 2700, while a parent script or a part of the object's own forces the block at any version. The
// answer also decides where a script goes in files below 7000.
bool ZtObject::NeedsExtendedBlock(bool subclass_extended, uint32_t version) const
{
    if (version >= 2700 && subclass_extended) return true;
    if (HasParentScript()) return true;
    return ExtendedPartFlags(version) != 0;
}

// Works out which parts the object has to write. NeedsExtendedBlock and SaveExtendedProps both ask
// here, so the choice to write a block and the tag inside it agree as long as the object does not
// change between the two calls.
uint32_t ZtObject::ExtendedPartFlags(uint32_t version) const
{
    uint32_t flags = 0;
    if (version < 7000 && MeasureNestedPropertySetsLegacy() != 0) flags |= kExtendedPartPropertySets;
    if (m_behavior_use != nullptr) flags |= kExtendedPartParentScript;
    if (const ZtControl* control = AsControl(this)) {
        if (control->GetBitmapEffects() != nullptr) flags |= kExtendedPartBitmapEffects;
        if (control->GetLayerMode() != 0) flags |= kExtendedPartLayerMode;
    }
    if (m_theme != 0 || m_theme_class != 0) flags |= kExtendedPartTheme;
    // Load assumes all three attributes are set when the record carries a font, so this part is
    // needed only when some are not. A set of 0x05 is written out; 0x07 goes without saying.
    if (HasTextAttrInfo() && (m_text_attribute_set & 0x07) != 0x07) flags |= kExtendedPartTextAttributes;
    return flags;
}

// Sets a bit for each value that differs from its default: blend level 100, ink 3, shadow offset
// 4, border width 2, and no alternate id or tooltip. The literals must match the values a new
// object starts with, since Load does not touch a field whose bit is clear. The extended and
// script-elsewhere bits depend on the save as a whole and are added by Save.
uint16_t ZtObject::ComputeAttributeWord(uint32_t version) const
{
    uint16_t word = uint16_t(m_pattern_count & kAttributePatternCount);
    if (version >= 2700 && m_blend_level != 100) word |= kAttributeBlendLevel;
    if ((m_extra_flags & kExtraShowFocusBorder) != 0) word |= kAttributeShowFocusBorder;
    if ((m_extra_flags & kExtraCantSelect) != 0) word |= kAttributeCantSelect;
    if (m_ink != 3) word |= kAttributeInk;
    if (m_alternate_id != 0) word |= kAttributeAlternateId;
    if (!ZtStringIsEmpty(m_tooltip)) word |= kAttributeTooltip;
    if (m_shadow_offset != 4) word |= kAttributeShadowOffset;
    if (m_border_width != 2) word |= kAttributeBorderWidth;
    if (m_property_sets != nullptr) word |= kAttributeCustomProperties;
    return word;
}

// Writes the record field by field and stops at the first failure, since each step runs only while
// the status is still 0. The placement of the script and the presence of a font index are settled
// before the first byte, because the flags that announce them come early in the record. A step
// added or moved here needs the same change in Load.
uint32_t ZtObject::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    bool utf8 = version >= 7000;
    bool extended = NeedsExtendedBlock(subclass_extended, version);
    bool has_script = !ZtStringIsEmpty(m_script);
    // This changes the object itself, while the later adjustments touch only written_flags, the
    // copy meant for the file.
    if (has_script) m_flags |= kZtObjectFlagHasScript;
    uint32_t written_flags = m_flags;
    // Text attributes are written as an index into the font table built for the save.
    uint32_t font_index = kZtFontTableNoIndex;
    if (HasTextAttrInfo()) {
        ZtNameRef font_name = nullptr;
        uint16_t font_size = 0, font_style = 0;
        GetFontAttrs(font_name, font_size, font_style);
        font_index = ZtFontTableFind(font_name, font_style, font_size, (m_text_attribute_set & 0x40) != 0);
    }
    // A record written without a table built for it names no font rather than a wrong one.
    bool text_attributes = font_index != kZtFontTableNoIndex;
    // The flag is rebuilt from the lookup and not taken from m_flags, because Load clears it in
    // most objects once the font is applied.
    written_flags &= ~kZtObjectFlagOwnTextAttributes;
    if (text_attributes) written_flags |= kZtObjectFlagOwnTextAttributes;
    bool script_elsewhere = false;
    bool long_script = false;
    // Below version 7000 a script has three possible places. With an extended block it goes inside
    // the block; otherwise a script of 65534 characters still fits inline, and one of 65535 moves
    // behind the record's other values with a four-byte length. The has-script flag is cleared for
    // both outside places, or Load would look for an inline script.
    if (has_script && version < 7000) {
        if (extended) {
            script_elsewhere = true;
        } else if (ZtStringGetLength(m_script) >= kLongScript) {
            script_elsewhere = true;
            long_script = true;
        }
        if (script_elsewhere) written_flags &= ~kZtObjectFlagHasScript;
    }
    // The id as written, which is 0 when the caller wants none, also goes into the check byte at
    // the end.
    uint32_t id = without_id ? 0 : m_id;

    uint32_t status = ZtIOWriteUInt32(id, handle);
    if (status == 0) status = ZtIOWriteNameVersioned(m_name, handle, utf8, 2);
    if (status == 0) status = ZtIOWriteUInt32(written_flags, handle);
    if (status == 0 && text_attributes) {
        status = ZtIOWriteUInt16(uint16_t(font_index), handle);
        if (status == 0) status = ZtIOWriteUInt16(m_text_height, handle);
    }
    if (status == 0 && (written_flags & kZtObjectFlagHasScript) != 0)
        status = ZtIOWriteStringVersioned(m_script, handle, utf8, 2);
    if (status == 0) status = ZtIOWriteUInt16(m_color_set, handle);
    if (status == 0) status = ZtIOWriteUInt16(m_color_count, handle);
    for (uint32_t i = 0; status == 0 && i < m_color_count; ++i) {
        status = ZtIOWriteColor(m_colors[i], handle);
        if (status == 0)
            status = ZtIOWriteStringVersioned(m_color_names[i] != nullptr ? m_color_names[i] : kZtEmptyString,
                                              handle, utf8, 2);
    }
    uint16_t attributes = ComputeAttributeWord(version);
    if (extended) attributes |= kAttributeExtended;
    if (script_elsewhere) attributes |= kAttributeScriptElsewhere;
    if (status == 0) status = ZtIOWriteUInt16(attributes, handle);
    for (uint32_t i = 0; status == 0 && i < m_pattern_count; ++i)
        status = ZtIOWriteUInt32(m_patterns[i], handle);
    // The offset moves only the written position; m_rectangle keeps its own coordinates. Load does
    // not take it off again, so the object comes back at the shifted place.
    if (status == 0) status = ZtIOWriteInt16(int16_t(m_rectangle.x + g_objectSaveOffset.x), handle);
    if (status == 0) status = ZtIOWriteInt16(int16_t(m_rectangle.y + g_objectSaveOffset.y), handle);
    if (status == 0) status = ZtIOWriteUInt16(m_rectangle.width, handle);
    if (status == 0) status = ZtIOWriteUInt16(m_rectangle.height, handle);
    // From version 7000 the custom-properties bit is still set, but no property sets are written
    // here, and Load tests the version in the same way.
    if (status == 0 && version < 7000 && (attributes & kAttributeCustomProperties) != 0)
        status = SavePropertySets(handle, version);
    if (status == 0 && (attributes & kAttributeBorderWidth) != 0)
        status = ZtIOWriteUInt8(m_border_width, handle);
    if (status == 0 && (attributes & kAttributeShadowOffset) != 0)
        status = ZtIOWriteInt8(m_shadow_offset, handle);
    // The tooltip has three encodings: native or UTF-16 below 5500, a UTF-8 C string from 5500 up
    // to 7000, and the versioned string from there on. Load splits at the same two versions.
    if (status == 0 && (attributes & kAttributeTooltip) != 0) {
        if (version < 5500)
            status = ZtIOWriteStringNativeOrUTF16(m_tooltip, handle, false, 2);
        else if (version < 7000)
            status = ZtIOWriteUTF8CString(m_tooltip, handle, 2);
        else
            status = ZtIOWriteStringVersioned(m_tooltip, handle, true, 2);
    }
    if (status == 0 && (attributes & kAttributeAlternateId) != 0)
        status = ZtIOWriteUInt16(m_alternate_id, handle);
    // Inks from 25 to 127 are replaced by the default 3 in files below 2700. Ink 30 is written as
    // 3 there, while 24 and 128 are written unchanged.
    if (status == 0 && (attributes & kAttributeInk) != 0)
        status = ZtIOWriteUInt8(version < 2700 && m_ink >= 25 && m_ink < 0x80 ? 3 : m_ink, handle);
    // The extended block and the long script share this place in the record, but long_script is
    // set only when there is no extended block, so at most one of them is written.
    if (status == 0 && extended) status = SaveExtendedBlock(handle, without_id, version);
    if (status == 0 && long_script) status = ZtIOWriteStringVersioned(m_script, handle, false, 4);
    if (status == 0 && version >= 2700 && (attributes & kAttributeBlendLevel) != 0)
        status = ZtIOWriteUInt8(m_blend_level, handle);
    if (status == 0 && version >= 2700) status = ZtIOWriteUInt8(ZtObjectRecordCheckByte(id, m_flags), handle);
    return status;
}

// Writes a four-byte length and then the block. The size is not known in advance, so a zero holds
// the place and is overwritten once the end position is known, which requires a handle that can
// seek. Below version 7000 the block is the script, the tagged parts and a closing zero; later
// versions hold only the tagged parts.
uint32_t ZtObject::SaveExtendedBlock(ZtSystemFileHandle* handle, bool without_id, uint32_t version)
{
    int64_t start = handle->Tell();
    uint32_t status = ZtIOWriteUInt32(0, handle);
    if (status != 0) return status;
    {
        std::unique_ptr<ZtObjectOutputStream> writer(ZtModeCreateObjectPropertyWriter(handle));
        if (writer == nullptr) return kZtIOStatusError;
        ZtObjectOutputStream& stream = *writer;
        if (version < 7000) {
            // An empty script still takes its single zero byte, because LoadExtendedBlock reads a
            // zero-terminated string here whatever the flags say.
            if (ZtStringIsEmpty(m_script))
                status = stream.WriteUInt8(0);
            else
                status = stream.WriteString(m_script, false);
        }
        if (status == 0) status = SaveExtendedProps(stream, without_id, version);
        if (status == 0 && version < 7000) status = stream.WriteUInt8(0);
        // The stream has to be flushed before the handle is asked for its position, or bytes still
        // held in the stream would be missing from the length.
        if (status == 0) status = stream.Flush();
    }
    if (status != 0) return status;
    int64_t end = handle->Tell();
    if (start < 0 || end < start + 4) return kZtIOStatusError;
    if (!handle->Seek(start, kZtFileSeekFromStart)) return kZtIOStatusError;
    // The length does not count its own four bytes: a block that starts at 100 and ends at 130 is
    // recorded as 26. The handle then returns to the end, where the rest of the record continues.
    status = ZtIOWriteUInt32(uint32_t(end - start - 4), handle);
    if (status == 0 && !handle->Seek(end, kZtFileSeekFromStart)) status = kZtIOStatusError;
    return status;
}

// Writes one tag, with the part flags and the total length, followed by the parts in flag order.
// The length precedes the data, so each string is prepared and measured before anything is
// written. Once the strings exist, a failure only sets the status, so that the releases at the end
// are still reached.
uint32_t ZtObject::SaveExtendedProps(ZtObjectOutputStream& stream, bool, uint32_t version)
{
    bool utf8 = version >= 7000;
    uint32_t flags = ExtendedPartFlags(version);
    const ZtControl* control = AsControl(this);
    ZtStringRef theme = nullptr, theme_class = nullptr;
    if ((flags & kExtendedPartTheme) != 0) {
        // A value that its enumeration cannot name could not be read back.
        const char* theme_name = EnumName(kZtInterfaceThemeTypeInfo, m_theme);
        const char* class_name = EnumName(kZtInterfaceControlTypeTypeInfo, m_theme_class);
        if (theme_name == nullptr || class_name == nullptr) return kZtIOStatusError;
        if (!ZtStringCreateWithCString(theme_name, theme) ||
            !ZtStringCreateWithCString(class_name, theme_class)) {
            ZtValueRelease(theme);
            return kZtIOStatusError;
        }
    }
    ZtStringRef behavior_stack = nullptr;
    if ((flags & kExtendedPartParentScript) != 0) {
        // A behaviour without a stack name is written with an empty string, so the reader finds
        // the same fields in either case.
        ZtNameRef stack_name = m_behavior_use->GetBehavior()->GetStackName();
        if (!ZtStringCopy(stack_name != nullptr ? ZtNameGetString(stack_name) : kZtEmptyString,
                          behavior_stack)) {
            ZtValueRelease(theme);
            ZtValueRelease(theme_class);
            return kZtIOStatusError;
        }
    }
    // The sums must match the writes below part for part, because the reader uses the length to
    // find the end of the parts. The 6 stands for the two leading bytes and the four-byte object
    // id. Adding in 64 bits keeps a huge total from wrapping before it is tested against the
    // limit.
    uint64_t length = 0;
    if ((flags & kExtendedPartPropertySets) != 0) length += uint64_t(MeasureNestedPropertySetsLegacy()) + 4;
    if ((flags & kExtendedPartParentScript) != 0)
        length += 6 + uint64_t(ZtObjectOutputStream::MeasureString(behavior_stack, utf8)) +
                  ZtObjectOutputStream::MeasureString(kZtEmptyString, utf8);
    if ((flags & kExtendedPartBitmapEffects) != 0)
        length += ZtBitmapEffectsGetStreamSize(control->GetBitmapEffects());
    if ((flags & kExtendedPartLayerMode) != 0) length += 1;
    if ((flags & kExtendedPartTextAttributes) != 0) length += 1;
    if ((flags & kExtendedPartTheme) != 0)
        length += uint64_t(ZtObjectOutputStream::MeasureString(theme, utf8)) +
                  ZtObjectOutputStream::MeasureString(theme_class, utf8);
    uint32_t status = length >= 0x80000000u ? kZtIOStatusError : stream.WriteTag(flags, uint32_t(length));
    if (status == 0 && (flags & kExtendedPartPropertySets) != 0)
        status = SaveNestedPropertySetsLegacy(stream);
    if (status == 0 && (flags & kExtendedPartParentScript) != 0) {
        status = stream.WriteUInt8(1);
        if (status == 0) status = stream.WriteUInt8(0x80);
        if (status == 0) status = stream.WriteUInt32(m_behavior_use->GetBehavior()->GetObjectId());
        if (status == 0) status = stream.WriteString(behavior_stack, utf8);
        if (status == 0) status = stream.WriteString(kZtEmptyString, utf8);
    }
    if (status == 0 && (flags & kExtendedPartBitmapEffects) != 0)
        status = ZtBitmapEffectsWrite(control->GetBitmapEffects(), stream);
    if (status == 0 && (flags & kExtendedPartLayerMode) != 0)
        status = stream.WriteUInt8(control->GetLayerMode());
    if (status == 0 && (flags & kExtendedPartTextAttributes) != 0)
        status = stream.WriteUInt8(uint8_t(m_text_attribute_set & 0x07));
    if (status == 0 && (flags & kExtendedPartTheme) != 0) {
        status = stream.WriteString(theme, utf8);
        if (status == 0) status = stream.WriteString(theme_class, utf8);
    }
    ZtValueRelease(theme);
    ZtValueRelease(theme_class);
    ZtValueRelease(behavior_stack);
    return status;
}

// Serves a subclass that has no parts of its own to write but still needs its place in the block.
// LoadBaseExtendedProps is the counterpart and skips exactly one tag before it reads the object's
// parts.
uint32_t ZtObject::SaveBaseExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    // The object's own parts follow the subclass's empty tag; the subclass's override is what
    // called this, so the call must not go back through it.
    uint32_t status = stream.WriteTag(0, 0);
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

// Reads what Save writes, in the same order, and returns at the first failure with the fields read
// so far already stored in the object. It expects a fresh object that still holds its defaults,
// because a value left out of the record is not reset here.
uint32_t ZtObject::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    bool utf8 = version >= 7000;
    ZtNameRef name = nullptr;
    uint32_t status = ZtIOReadUInt32(&m_id, handle);
    if (status == 0) status = ZtIOReadNameVersioned(name, handle, utf8, 2);
    if (status != 0) return status;
    StoreName(name);
    ZtValueRelease(name);
    if ((status = ZtIOReadUInt32(&m_flags, handle)) != 0) return status;

    bool font_index_kept = false;
    uint16_t font_index = 0;
    if ((m_flags & kZtObjectFlagOwnTextAttributes) != 0) {
        // All three attributes count for now; the extended block may say which the object sets.
        m_text_attribute_set |= 0x07;
        // Files below version 1301 spell out the font name, size and style in each record, so the
        // font can be applied at once. Later files hold only an index, which is kept until the end
        // of the record.
        if (version < 1301) {
            char* font_name = nullptr;
            uint16_t font_size = 0, font_style = 0;
            status = ZtIOReadCString(font_name, handle, 2);
            if (status == 0) status = ZtIOReadUInt16(&m_text_height, handle);
            if (status == 0) status = ZtIOReadUInt16(&font_size, handle);
            if (status == 0) status = ZtIOReadUInt16(&font_style, handle);
            ZtNameRef name = nullptr;
            if (status == 0 &&
                !ZtNameCreateWithNativeChars(
                    reinterpret_cast<const ZtNativeChar*>(font_name != nullptr ? font_name : ""),
                    font_name != nullptr ? uint32_t(strlen(font_name)) : 0, name))
                status = Failed();
            ZtMemoryDeallocate(font_name);
            if (status == 0 && !SetFontAttrs(name, font_size, font_style)) status = Failed();
            ZtValueRelease(name);
            if (status != 0) return status;
        } else {
            if ((status = ZtIOReadUInt16(&font_index, handle)) != 0) return status;
            if ((status = ZtIOReadUInt16(&m_text_height, handle)) != 0) return status;
            font_index_kept = true;
        }
    } else if (m_owner != nullptr && (m_owner->m_text_attribute_set & 0x40) != 0) {
        // An object without a font of its own takes over only the owner's Unicode bit. The owner
        // must therefore be attached, with its own attributes loaded, before this runs.
        m_text_attribute_set |= 0x40;
    }
    if ((m_flags & kZtObjectFlagHasScript) != 0) {
        ZtStringRef script = nullptr;
        if ((status = ZtIOReadStringVersioned(script, handle, utf8, 2)) != 0) return status;
        SetScriptText(script);
        ZtValueRelease(script);
        // An inline script may turn out empty; clearing the flag keeps it in step with the text.
        if (ZtStringIsEmpty(m_script)) m_flags &= ~kZtObjectFlagHasScript;
    }

    uint16_t color_set = 0, color_count = 0;
    if ((status = ZtIOReadUInt16(&color_set, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&color_count, handle)) != 0) return status;
    // Slots filled before the load would otherwise survive next to those from the record. Images
    // are left out because LoadPalette replaces their whole list.
    for (uint32_t i = 0; i < kZtColorSlotCount && GetType() != kZtChunkTypeImage; ++i) {
        RemoveColor(i);
        RemovePattern(i);
    }
    if (GetType() == kZtChunkTypeImage) {
        // An image's record carries its palette in the colour list: the count is the palette's and
        // the slot bits only summarise it.
        if ((status = LoadPalette(handle, color_count, utf8)) != 0) return status;
        // Dropping the high byte means an image has no pattern slots, so the check below accepts
        // its record only with a pattern count of 0.
        color_set = uint16_t(color_set & 0xff);
    } else if (color_count != std::popcount(uint32_t(color_set & 0xff))) {
        // The count must be what the slot bits say, or the colours land in the wrong slots.
        return kZtIOStatusError;
    }
    for (uint32_t slot = 0; slot < kZtColorSlotCount && GetType() != kZtChunkTypeImage; ++slot) {
        // The low byte of the set marks colour slots and the high byte pattern slots. With 0x0205,
        // two colours follow for slots 0 and 2, and later one pattern for slot 1; the stored
        // counts must then be 2 and 1.
        if ((color_set & (1u << slot)) == 0) continue;
        ZtColor color = {};
        ZtStringRef color_name = nullptr;
        if ((status = ZtIOReadColor(&color, handle)) != 0) return status;
        if ((status = ZtIOReadStringVersioned(color_name, handle, utf8, 2)) != 0) return status;
        // An empty name is handed on as null, which means the colour has no name. Save does the
        // reverse and writes an empty string for a null name.
        bool stored = SetColor(slot, color, ZtStringIsEmpty(color_name) ? nullptr : color_name);
        ZtValueRelease(color_name);
        if (!stored) return Failed();
    }
    uint16_t attributes = 0;
    if ((status = ZtIOReadUInt16(&attributes, handle)) != 0) return status;
    // As with the colours, a count that disagrees with the slot bits would shift every later
    // field, so the record is refused.
    if ((attributes & kAttributePatternCount) != std::popcount(uint32_t(color_set >> 8)))
        return kZtIOStatusError;
    for (uint32_t slot = 0; slot < kZtColorSlotCount; ++slot) {
        if ((color_set & (0x100u << slot)) == 0) continue;
        uint32_t pattern = 0;
        if ((status = ZtIOReadUInt32(&pattern, handle)) != 0) return status;
        if (!SetPattern(slot, pattern)) return Failed();
    }
    if ((status = ZtIOReadInt16(&m_rectangle.x, handle)) != 0) return status;
    if ((status = ZtIOReadInt16(&m_rectangle.y, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&m_rectangle.width, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&m_rectangle.height, handle)) != 0) return status;
    if (version < 7000 && (attributes & kAttributeCustomProperties) != 0) {
        if ((status = LoadPropertySets(handle, version)) != 0) return status;
    }
    // From here on a clear bit means the field keeps the value it already has. That gives the
    // right result only while the object's defaults equal those ComputeAttributeWord tests.
    if ((attributes & kAttributeBorderWidth) != 0 && (status = ZtIOReadUInt8(&m_border_width, handle)) != 0)
        return status;
    if ((attributes & kAttributeShadowOffset) != 0 && (status = ZtIOReadInt8(&m_shadow_offset, handle)) != 0)
        return status;
    if ((attributes & kAttributeTooltip) != 0) {
        ZtStringRef tooltip = nullptr;
        if (version < 5500)
            status = ZtIOReadStringNativeOrUTF16(tooltip, handle, false, 2);
        else if (version < 7000)
            status = ZtIOReadUTF8CString(tooltip, handle, 2);
        else
            status = ZtIOReadStringVersioned(tooltip, handle, true, 2);
        if (status != 0) return status;
        ZtValueRelease(m_tooltip);
        // The string just read passes to the object without a further retain. A null result
        // becomes the shared empty string, retained so that a later release is balanced.
        m_tooltip = tooltip != nullptr ? tooltip : ZtRetain(kZtEmptyString);
    }
    if ((attributes & kAttributeAlternateId) != 0 && (status = ZtIOReadUInt16(&m_alternate_id, handle)) != 0)
        return status;
    if ((attributes & kAttributeInk) != 0 && (status = ZtIOReadUInt8(&m_ink, handle)) != 0) return status;
    // Both flags are set or cleared from the word, unlike the values above, which change only when
    // their bit is set.
    SetExtraFlagQuiet(kExtraCantSelect, (attributes & kAttributeCantSelect) != 0);
    SetExtraFlagQuiet(kExtraShowFocusBorder, (attributes & kAttributeShowFocusBorder) != 0);

    // With an extended block the script comes from inside it, even though the script-elsewhere bit
    // may be set as well. That bit is consulted only when there is no block, and then it means a
    // script with a four-byte length.
    if ((attributes & kAttributeExtended) != 0) {
        if ((status = LoadExtendedBlock(handle, version)) != 0) return status;
    } else if (version < 7000 && (attributes & kAttributeScriptElsewhere) != 0) {
        ZtStringRef script = nullptr;
        if ((status = ZtIOReadStringVersioned(script, handle, false, 4)) != 0) return status;
        SetScriptText(script);
        ZtValueRelease(script);
        if (!ZtStringIsEmpty(m_script)) m_flags |= kZtObjectFlagHasScript;
    }
    if (version >= 2700) {
        if ((attributes & kAttributeBlendLevel) != 0 && (status = ZtIOReadUInt8(&m_blend_level, handle)) != 0)
            return status;
        // The check byte is read and not tested: every writer mixes it in a way of its own.
        uint8_t check = 0;
        if ((status = ZtIOReadUInt8(&check, handle)) != 0) return status;
    }
    // The stack's own index waits for the font table that follows its record; every other object
    // reads after the table.
    if (!font_index_kept) {
        m_flags &= ~kZtObjectFlagOwnTextAttributes;
    } else if (GetType() == kZtChunkTypeStack) {
        static_cast<ZtStack*>(this)->KeepFontIndex(font_index);
    } else {
        // The flag has done its work once the index is read, and Save works it out afresh. A stack
        // keeps it set along with its index, since its font is not applied yet.
        m_flags &= ~kZtObjectFlagOwnTextAttributes;
        if (!SetFontAttrsFromTable(font_index)) return Failed();
    }
    return 0;
}

// Releases the colours, their names and the patterns together and sets all counts to 0, so the
// object is left with a valid empty list. The pattern images go first, while the pattern list and
// its count are still in place.
void ZtObject::FreeColorList()
{
    FreePatternImages();
    for (uint32_t i = 0; i < m_color_count; ++i)
        ZtValueRelease(m_color_names[i]);
    ZtMemoryDeallocate(m_colors);
    ZtMemoryDeallocate(m_color_names);
    ZtMemoryDeallocate(m_patterns);
    m_colors = nullptr;
    m_color_names = nullptr;
    m_patterns = nullptr;
    m_color_set = m_color_count = m_pattern_count = 0;
}

// Replaces the colour list with the palette of an image. The size test comes before the old list
// is freed, so a refused count leaves the object as it was; after that a failure leaves it with an
// empty or partly read palette.
uint32_t ZtObject::LoadPalette(ZtSystemFileHandle* handle, uint16_t count, bool utf8)
{
    // A palette holds at most 256 colours of at least 6 bytes each.
    if (count > 256 || !ZtIOHasBytesLeft(handle, uint32_t(count) * 6)) return kZtIOStatusError;
    FreeColorList();
    if (count == 0) return 0;
    void* colors = nullptr;
    void* names = nullptr;
    if (!ZtMemoryNew(sizeof(ZtColor) * count, colors)) return Failed();
    if (!ZtMemoryNew(sizeof(ZtStringRef) * count, names)) {
        ZtMemoryDeallocate(colors);
        return Failed();
    }
    m_colors = static_cast<ZtColor*>(colors);
    m_color_names = static_cast<ZtStringRef*>(names);
    // The slots say nothing of a palette: none is set, so that no slot lookup reaches into it.
    m_color_count = count;
    for (uint32_t i = 0; i < count; ++i) {
        ZtStringRef name = nullptr;
        uint32_t status = ZtIOReadColor(&m_colors[i], handle);
        if (status == 0) status = ZtIOReadStringVersioned(name, handle, utf8, 2);
        if (status != 0) return status;
        // An unnamed colour keeps the entry as ZtMemoryNew made it, and the empty string is
        // released here because nothing else holds it.
        if (ZtStringIsEmpty(name))
            ZtValueRelease(name);
        else
            m_color_names[i] = name;
    }
    return 0;
}

// Reads the length, checks that the file still has that many bytes, and reads the block through a
// stream limited to it. Below version 7000 it also brings in the script, which replaces any text
// the object had.
uint32_t ZtObject::LoadExtendedBlock(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t length = 0;
    uint32_t status = ZtIOReadUInt32(&length, handle);
    if (status != 0) return status;
    if (!ZtIOHasBytesLeft(handle, length)) return kZtIOStatusError;
    std::unique_ptr<ZtObjectInputStream> reader(ZtModeCreateObjectPropertyReader(handle, length));
    if (reader == nullptr) return kZtIOStatusError;
    ZtObjectInputStream& stream = *reader;
    uint32_t left = length;
    if (version < 7000) {
        // The block holds at least its trailing zero and the script's own zero.
        if (left < 2) return kZtIOStatusError;
        // The closing zero is set aside first, so neither the script nor the parts can use it up.
        // In a block of 12 bytes with the script "abc", 11 remain, the script takes 4, and 7 are
        // left for the parts.
        --left;
        ZtStringRef script = nullptr;
        if ((status = ReadNativeZeroString(stream, script, left)) != 0) return status;
        SetScriptText(script);
        ZtValueRelease(script);
        if (!ZtStringIsEmpty(m_script)) m_flags |= kZtObjectFlagHasScript;
        if (left > 0) {
            uint64_t before = stream.GetBytesLeft();
            if ((status = LoadExtendedProps(stream, version, left)) != 0) return status;
            // What the parts really used is measured from the stream, because a reader may stop
            // early. If 5 of 7 bytes were used, the other 2 are skipped so that the next byte read
            // is the closing zero.
            uint64_t consumed = before - stream.GetBytesLeft();
            if (consumed > left) return kZtIOStatusError;
            left -= uint32_t(consumed);
            if (left > 0 && stream.Read(nullptr, left) != 0) return kZtIOStatusError;
        }
        uint8_t trailing = 0;
        if (stream.ReadUInt8(trailing) != 0 || trailing != 0) return kZtIOStatusError;
    } else if (left != 0) {
        if ((status = LoadExtendedProps(stream, version, left)) != 0) return status;
    }
    // Moves past whatever was not read, so the handle stands behind the block and Load can go on
    // with the blend level.
    return stream.SkipRemaining();
}

// Reads one tag and the parts its flags name, in the order SaveExtendedProps writes them. The mark
// taken after the tag lets the last call skip to the tagged end, so data from flags this code does
// not know is passed over without an error.
uint32_t ZtObject::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining == 0) return 0;
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    // Added in 64 bits because a 32-bit sum could wrap: a length of 0xfffffffc and a tag of 8
    // bytes would come to 4 and pass the test.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    stream.Mark();
    bool utf8 = version >= 7000;
    if ((flags & kExtendedPartPropertySets) != 0 && (status = LoadNestedPropertySetsLegacy(stream)) != 0)
        return status;
    if ((flags & kExtendedPartParentScript) != 0) {
        // The behaviour reference: two bytes, the object's id, its stack's name and a string that
        // is not used. The use stays unresolved until its object is looked up.
        uint8_t kind = 0, form = 0;
        uint32_t object_id = 0;
        ZtStringRef stack_name = nullptr, unused = nullptr;
        status = stream.ReadUInt8(kind);
        if (status == 0) status = stream.ReadUInt8(form);
        if (status == 0) status = stream.ReadUInt32(object_id);
        if (status == 0) status = stream.ReadString(stack_name, utf8);
        if (status == 0) status = stream.ReadString(unused, utf8);
        ZtValueRelease(unused);
        ZtNameRef name = nullptr;
        if (status == 0 && !ZtNameCreate(stack_name, name)) status = kZtIOStatusError;
        ZtValueRelease(stack_name);
        if (status == 0) {
            ZtBehaviorUse* use = ZtBehaviorAcquire(this, object_id, name);
            if (use == nullptr)
                status = kZtIOStatusError;
            else {
                StoreBehaviorUse(use);
                // Only raised here, never lowered, so it tells that at least one reference has
                // been read since it was last cleared.
                g_ioBehaviorReferenceRead = true;
            }
        }
        ZtValueRelease(name);
        if (status != 0) return status;
    }
    // Null for an object that is not a control. The control parts below are read even then, to
    // keep the stream in step, and their values are dropped.
    ZtControl* control = GetType() >= kZtChunkTypeGroup ? static_cast<ZtControl*>(this) : nullptr;
    if ((flags & kExtendedPartBitmapEffects) != 0) {
        ZtBitmapEffectsRef effects = nullptr;
        if ((status = ZtBitmapEffectsRead(effects, stream)) != 0) {
            // A failed read may already have built some of the effects, so they are freed on this
            // path too.
            ZtBitmapEffectsFree(effects);
            return status;
        }
        if (control != nullptr)
            control->SetBitmapEffects(effects);
        else
            ZtBitmapEffectsFree(effects);
    }
    if ((flags & kExtendedPartLayerMode) != 0) {
        uint8_t mode = 0;
        if ((status = stream.ReadUInt8(mode)) != 0) return status;
        if (control != nullptr) control->LoadLayerMode(mode);
    }
    if ((flags & kExtendedPartTextAttributes) != 0) {
        uint8_t set = 0;
        if ((status = stream.ReadUInt8(set)) != 0) return status;
        // Only the three attribute bits are replaced. A set of 0x47 with a stored 0x02 becomes
        // 0x42, which keeps the Unicode bit.
        m_text_attribute_set = uint8_t((m_text_attribute_set & ~0x07) | (set & 0x07));
    }
    if ((flags & kExtendedPartTheme) != 0) {
        ZtStringRef theme = nullptr, theme_class = nullptr;
        status = stream.ReadString(theme, utf8);
        if (status == 0) status = stream.ReadString(theme_class, utf8);
        if (status == 0) {
            // A theme name that is not in the enumeration becomes 0 and the load goes on, whereas
            // saving a value without a name fails.
            m_theme = uint8_t(EnumValue(kZtInterfaceThemeTypeInfo, theme));
            m_theme_class = EnumValue(kZtInterfaceControlTypeTypeInfo, theme_class);
        }
        ZtValueRelease(theme);
        ZtValueRelease(theme_class);
        if (status != 0) return status;
    }
    return stream.SkipPastMark(length);
}

// Skips the subclass's tag with all its data and then reads the object's own parts. The qualified
// call keeps a subclass override from being entered again.
uint32_t ZtObject::LoadBaseExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    // The check above keeps this from going below zero. With 20 bytes left, a tag of 4 and a
    // length of 6, the object's parts may use 10.
    remaining -= tag_size + length;
    if (length != 0 && (status = stream.Read(nullptr, length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining);
}

namespace {

// Stops at the first widget it meets.
class WidgetFinder : public ZtObjectVisitor
{
public:
    bool OnWidget(ZtObject*) override
    {
        found = true;
        // Returning false ends the visit, since one widget settles the question.
        return false;
    }
    bool found = false;
};

} // namespace

// Walks the object and what it contains, and reports whether a widget turned up. The cost is a
// full walk when there is none.
bool ZtObject::NeedsFileFormat8000()
{
    WidgetFinder finder;
    Visit(kZtVisitRecurse | kZtVisitChildrenFirst, 0, &finder);
    return finder.found;
}
