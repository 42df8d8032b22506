// Stack files: the header that names the format version, in its binary form ("PLYX" and four
// version characters) or the legacy text form.

#include <cstring>
#include <unordered_set>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/replacement_file.h"
#include "engine/system/system.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"

namespace {

constexpr uint32_t kLegacyHeaderSize = 255;
constexpr char kLegacyMarker[] = "# Quorbyte ";

// '0' to '9', 'A' to 'Z' and 'a' to 'z' give 0 to 61; -1 for anything else.
int32_t VersionDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

void SetResult(const char* text)
{
    if (g_resultVariable == nullptr) return;
    ZtStringRef string = nullptr;
    if (ZtStringCreateWithCString(text, string)) {
        g_resultVariable->SetValue(string);
        ZtValueRelease(string);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
}

// An object's id is one the stack gave and no other object of its kind holds; id 0 is an object
// written without identity, which takes part in no reference.
bool Unique(uint32_t id, uint32_t most, std::unordered_set<uint32_t>& x_ids)
{
    return id == 0 || (id <= most && x_ids.insert(id).second);
}

// A field's texts are filed under ids of cards the stack gave, and a field whose text all cards
// share is written with the shared record alone (card id 0).
bool HoldsItsCardData(ZtField* field, uint32_t most)
{
    const bool shared = (field->GetFlags() & kZtFieldFlagSharedText) != 0;
    for (ZtCardData* data = field->GetCardData(); data != nullptr;) {
        if (data->GetId() > most || (shared && data->GetId() != 0)) return false;
        data = static_cast<ZtCardData*>(data->Next());
        if (data == field->GetCardData()) break;
    }
    return true;
}

// Every control of the ring and of the groups inside it, each id once and none above `most`.
bool CollectControlIds(ZtControl* ring, uint32_t most, std::unordered_set<uint32_t>& x_ids)
{
    for (ZtControl* control = ring; control != nullptr;) {
        if (!Unique(control->GetId(), most, x_ids)) return false;
        if (control->GetType() == kZtChunkTypeField &&
            !HoldsItsCardData(static_cast<ZtField*>(control), most))
            return false;
        if (control->GetType() == kZtChunkTypeGroup &&
            !CollectControlIds(static_cast<ZtGroup*>(control)->GetControls(), most, x_ids))
            return false;
        control = static_cast<ZtControl*>(control->Next());
        if (control == ring) break;
    }
    return true;
}

// What a stack file's records imply about the stack they make: the stack's id is the largest id
// it has given, no two cards and no two controls share an id, and each reference a card holds names
// a control of the stack's own ring. A file that reads through but breaks any of these was damaged
// in a way the lengths and tags did not show.
bool HoldsTogether(ZtStack* stack)
{
    const uint32_t most = stack->GetId();
    std::unordered_set<uint32_t> card_ids, control_ids;
    if (!CollectControlIds(stack->GetControls(), most, control_ids)) return false;
    std::unordered_set<uint32_t> placeable;
    for (ZtControl* control = stack->GetControls(); control != nullptr;) {
        placeable.insert(control->GetId());
        control = static_cast<ZtControl*>(control->Next());
        if (control == stack->GetControls()) break;
    }
    for (ZtCard* card = stack->GetCards(); card != nullptr;) {
        if (!Unique(card->GetId(), most, card_ids)) return false;
        for (ZtCardObjectRef* ref = card->GetObjectRefs(); ref != nullptr;) {
            if (placeable.find(ref->GetId()) == placeable.end()) return false;
            ref = ref->GetNext();
            if (ref == card->GetObjectRefs()) break;
        }
        card = static_cast<ZtCard*>(card->Next());
        if (card == stack->GetCards()) break;
    }
    for (ZtStack* sub = stack->GetSubstacks(); sub != nullptr;) {
        if (!HoldsTogether(sub)) return false;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == stack->GetSubstacks()) break;
    }
    return true;
}

} // namespace

uint32_t ZtDispatcher::ReadStackHeader(ZtSystemFileHandle* handle, uint32_t& r_version)
{
    char header[kLegacyHeaderSize + 1] = {};
    if (ZtIORead(header, 8, handle) != kZtIOStatusOk) return kZtIOStatusError;
    if (std::memcmp(header, "PLYX", 4) == 0) {
        uint32_t version = 0;
        for (int i = 4; i < 8; ++i) {
            int32_t digit = VersionDigit(header[i]);
            if (digit < 0) return kZtIOStatusError;
            version = version * 10 + uint32_t(digit);
        }
        r_version = version;
        return kZtIOStatusOk;
    }
    if (ZtIORead(header + 8, kLegacyHeaderSize - 8, handle) != kZtIOStatusOk) return kZtIOStatusError;
    // The text ends at the first zero byte (the buffer holds one past the header).
    size_t length = std::strlen(header);
    const char* marker = std::strstr(header, kLegacyMarker);
    if (marker == nullptr) return kZtIOStatusError;
    size_t at = size_t(marker - header);
    if (at == 0 || header[at - 1] != '\n' || (at >= 2 && header[at - 2] == '\r')) {
        SetResult("stack was corrupted by a non-binary file transfer");
        return kZtIOStatusError;
    }
    // The two digits must lie inside the text and be digits, else the header is not one.
    size_t first = at + std::strlen(kLegacyMarker);
    size_t second = first + 2;
    if (second >= length) return kZtIOStatusError;
    if (header[first] < '0' || header[first] > '9' || header[second] < '0' || header[second] > '9')
        return kZtIOStatusError;
    r_version = uint32_t(header[first] - '0') * 1000 + uint32_t(header[second] - '0') * 100;
    return kZtIOStatusOk;
}

bool ZtDispatcher::IsScriptAccessAllowed(bool allowed) const
{
    return allowed || g_noUi || (GetFlags() & 0x4000) != 0;
}

uint32_t ZtDispatcher::LoadStack(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack)
{
    r_stack = nullptr;
    uint32_t version = 0;
    if (ReadStackHeader(handle, version) != kZtIOStatusOk) {
        bool recognised = false;
        uint32_t status = LoadScriptOnlyStack(path, handle, r_stack, recognised);
        if (recognised) return status;
        // The first file the engine loads may be a plain script, which then runs without windows.
        if (m_stacks.empty()) return LoadScriptFile(handle);
        // Otherwise it may be a HyperCard stack, read from its start; the importer makes the stack.
        if (handle->Seek(0, kZtFileSeekFromStart) && IsScriptAccessAllowed(true)) {
            ZtStack* imported = nullptr;
            if (ZtHyperCardImport(path, handle, imported) == 0 && imported != nullptr) {
                r_stack = imported;
                return kZtIOStatusOk;
            }
        }
        SetResult("file is not a stack");
        return kZtIOStatusError;
    }
    if (version > 8000) {
        SetResult("stack was produced by a newer version");
        return kZtIOStatusError;
    }
    uint8_t origin = 0, kind = 0;
    uint16_t header_length = 0;
    uint32_t status = ZtIOReadUInt8(&origin, handle);
    if (status == 0) status = ZtIOReadUInt8(&kind, handle);
    if (status == 0) status = ZtIOReadUInt16(&header_length, handle);
    if (status == 0 && header_length > 0) {
        if (!ZtIOHasBytesLeft(handle, header_length))
            status = kZtIOStatusError;
        else if (!handle->Seek(header_length, kZtFileSeekFromCurrent))
            status = kZtIOStatusError;
    }
    if (status != 0) {
        SetResult("stack is corrupted, check for ~ backup file");
        return kZtIOStatusError;
    }
    bool from_mac = g_ioStackFromMac;
    g_ioStackFromMac = origin != 0;
    g_ioBehaviorReferenceRead = false;

    ZtStack* stack = nullptr;
    if (!ZtModeCreateStack(stack) || stack == nullptr) {
        g_ioStackFromMac = from_mac;
        SetResult("stack is corrupted, check for ~ backup file");
        return kZtIOStatusError;
    }
    ZtStack* home = GetHomeStack();
    stack->SetOwner(home != nullptr ? static_cast<ZtObject*>(home) : this);
    if (path != nullptr) stack->SetFileName(path);

    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
    uint8_t tag = 0;
    status = ZtIOReadUInt8(&tag, handle);
    if (status == 0) status = tag == 3 ? stack->LoadByTag(handle, version, tag) : kZtIOStatusError;
    if (status == 0) status = stack->LoadSubstacks(handle, version);
    uint8_t end = 0xff;
    if (status == 0) status = ZtIOReadUInt8(&end, handle);
    if (status == 0 && end != 0) status = kZtIOStatusError;
    // The end mark is the file's last byte. Bytes after it mean that the records said less than
    // the file holds (a damaged length or block cut the stack short), so the stack read would be
    // missing part of what was saved.
    if (status == 0) {
        uint8_t extra = 0;
        uint64_t got = 0;
        if (handle->Read(&extra, 1, got) && got != 0) status = kZtIOStatusError;
    }
    if (status == 0 && !HoldsTogether(stack)) status = kZtIOStatusError;
    g_ioStackFromMac = from_mac;
    if (status != 0) {
        bool empty = g_resultVariable == nullptr || ZtValueIsEmpty(g_resultVariable->GetValueRef());
        if (empty) SetResult("stack is corrupted, check for ~ backup file");
        stack->SetOwner(nullptr);
        delete stack;
        return kZtIOStatusError;
    }

    stack->MarkSharedGroups();
    // Behaviour references are bound once the whole file is in, so that they may name objects
    // of substacks read after them; a lookup may load other stack files meanwhile.
    bool resolve = g_ioBehaviorReferenceRead;
    g_ioBehaviorReferenceRead = false;
    status = AdoptLoadedStack(stack, path, r_stack);
    if (status == 0 && resolve && r_stack == stack) stack->ResolveParentScripts();
    return status;
}

uint32_t ZtDispatcher::AdoptLoadedStack(ZtStack* stack, ZtStringRef path, ZtStack*& r_stack)
{
    r_stack = nullptr;
    // A stack of the same name already loaded is kept; the new one goes.
    for (ZtStack* existing : m_stacks) {
        if (!existing->HasName(stack->GetName())) continue;
        ZtNameRef name = ZtRetain(stack->GetName());
        delete stack;
        ZtStack* found = existing;
        bool same_file = path == nullptr ||
                         ZtStringIsEqualTo(existing->GetFileName(), path, kZtStringOptionCompareCaseless);
        if (!same_file && g_defaultStack != nullptr && g_defaultStack->GetCard() != nullptr) {
            g_defaultStack->GetCard()->MessageWithTwoValues(g_nameReloadStack, ZtNameGetString(name), path);
            found = nullptr;
            for (ZtStack* again : m_stacks)
                if (again->HasName(name)) found = again;
        }
        ZtValueRelease(name);
        r_stack = found;
        return kZtIOStatusOk;
    }
    AddMainStack(stack);
    r_stack = stack;
    return kZtIOStatusOk;
}

namespace {

constexpr char kLegacyHeaderText[] = "#!/bin/sh\n# Quorbyte 2.4 stack\n# The following is not ASCII text,\n"
                                     "# so now would be a good time to q out of more\f\nexec zt $0 \"$@\"\n";

// The header bytes for a format version: the magic with the newest format at or below the version,
// or the legacy text header padded with zeros below 2700.
uint32_t WriteHeader(ZtSystemFileHandle* file, uint32_t version)
{
    char header[kLegacyHeaderSize] = {};
    uint32_t length = 8;
    if (version >= 8000)
        std::memcpy(header, "PLYX8000", 8);
    else if (version >= 7000)
        std::memcpy(header, "PLYX7000", 8);
    else if (version >= 5500)
        std::memcpy(header, "PLYX5500", 8);
    else if (version >= 2700)
        std::memcpy(header, "PLYX2700", 8);
    else {
        std::memcpy(header, kLegacyHeaderText, sizeof kLegacyHeaderText - 1);
        length = kLegacyHeaderSize;
    }
    uint32_t status = ZtModeWriteStackBytes(header, length, file);
    if (status == 0) status = ZtIOWriteUInt8(0, file);
    if (status == 0) status = ZtIOWriteUInt8(2, file);
    if (status == 0) status = ZtIOWriteUInt16(0, file);
    return status;
}

// The permissions of a saved stack: everything the file-creation mask allows, without the execute
// bit of any class the mask denies reading.
uint32_t SavedFilePermissions()
{
    uint32_t mask = ZtSystemGetUmask();
    uint32_t permissions = ~mask & 0777;
    if ((mask & 0400) != 0) permissions &= ~0100u;
    if ((mask & 0040) != 0) permissions &= ~0010u;
    if ((mask & 0004) != 0) permissions &= ~0001u;
    return permissions;
}

} // namespace

uint32_t ZtDispatcher::WriteStack(ZtStack* stack, ZtSystemFileHandle* handle, uint32_t version)
{
    if (WriteHeader(handle, version) != 0) {
        SetResult("Error writing stack (disk full?)");
        return kZtIOStatusError;
    }
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
    uint32_t status = stack->Save(handle, false, false, version);
    if (status == 0) status = ZtIOWriteUInt8(0, handle);
    return status;
}

uint32_t ZtDispatcher::SaveStack(ZtStack* stack, ZtStringRef path, uint32_t version)
{
    uint32_t refused = ZtModeCanSaveStack(stack);
    if (refused != 0) return refused;
    if (path == nullptr || ZtStringGetLength(path) == 0) path = stack->GetFileName();
    if (ZtStringGetLength(path) == 0) {
        SetResult("stack does not have a filename");
        return kZtIOStatusError;
    }
    ZtStringRef target = ZtRetain(path);
    if (ZtSystemIsFolderOrReadOnly(target)) {
        ZtValueRelease(target);
        SetResult("can't open stack file, no permission");
        return kZtIOStatusError;
    }

    ZtStringRef backup = nullptr;
    if (!ZtStringFormat(backup, "%@~", target)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtValueRelease(target);
        SetResult("can't open stack backup file");
        return kZtIOStatusError;
    }

    // The new stack is written to a file beside the old one and renamed over it only when it is
    // whole and synced, so that the file at the path is always the old stack or the new one, even
    // when the process is killed or the disk fills. For the length of the save the old stack also
    // has the backup name (a second link to the same file, so nothing is copied); a file system
    // that cannot link saves without it, the old file being safe all the same.
    ZtSystemDeleteFile(backup);
    ZtReplacementFile file;
    if (!file.Open(target)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtValueRelease(backup);
        ZtValueRelease(target);
        SetResult("can't open stack file");
        return kZtIOStatusError;
    }
    bool backed_up = ZtSystemExists(target, true) && file.LinkTarget(backup);

    uint32_t status = WriteStack(stack, file.GetStream(), version);
    if (status == 0 && !file.Commit()) status = kZtIOStatusError;
    if (status != 0) {
        bool empty = g_resultVariable == nullptr || ZtValueIsEmpty(g_resultVariable->GetValueRef());
        file.Abandon();
        if (backed_up) ZtSystemDeleteFile(backup);
        ZtValueRelease(backup);
        ZtValueRelease(target);
        if (empty) SetResult("Error writing stack (disk full?)");
        return kZtIOStatusError;
    }
    ZtSystemChangePermissions(target, SavedFilePermissions());

    stack->SetFileName(target);
    ZtSystemDeleteFile(backup);
    ZtValueRelease(backup);
    ZtValueRelease(target);
    return kZtIOStatusOk;
}

uint32_t ZtDispatcher::SaveStackInFormat(ZtStack* stack, ZtStringRef path, int32_t version)
{
    if (stack->IsScriptOnly()) return SaveScriptOnlyStack(stack, path);
    // Without a version, and for 8000, the newest format only when something in the stack needs it.
    uint32_t format = uint32_t(version);
    if (version < 0 || version == 8000) format = stack->NeedsFileFormat8000() ? 8000 : 7000;
    uint32_t status = SaveStack(stack, path, format);
    ZtFontTableClear();
    return status;
}
