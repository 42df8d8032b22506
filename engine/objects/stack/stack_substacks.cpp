// The substacks of a main stack, the stacks its "stackfiles" list names, paths relative to the
// stack's file and new stacks made from a template stack.

#include <new>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"

namespace {

// The engine's cascade offset: a new stack lands this far right of and below the one it follows.
constexpr int32_t kCascadeOffset = 32;

// Rectangle positions are int16_t, so sums are worked out in int32_t and pinned here: 40000
// becomes 32767, where a plain cast would wrap to a negative position.
int16_t ClampToInt16(int32_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// Takes the pending error, if there is one, and drops it, for callers that treat a failure as "not
// found" and go on.
void DiscardError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// True for a leading "/" or for a ":" as the second character, as in "C:/x". An empty path counts
// as relative.
bool IsAbsolutePath(ZtStringRef path)
{
    uint32_t length = ZtStringGetLength(path);
    if (length == 0) return false;
    return ZtStringGetCharAtIndex(path, 0) == '/' || (length >= 2 && ZtStringGetCharAtIndex(path, 1) == ':');
}

// The length of a leading "./" or ".\" (0 or 2).
uint32_t CurrentFolderPrefixLength(ZtStringRef path)
{
    if (ZtStringGetLength(path) < 2 || ZtStringGetCharAtIndex(path, 0) != '.') return 0;
    ZtChar second = ZtStringGetCharAtIndex(path, 1);
    return second == '/' || second == '\\' ? 2 : 0;
}

// The folder part of `base` (up to and including its last "/") followed by `path` from `start`.
bool JoinFolderOf(ZtStringRef base, ZtStringRef path, uint32_t start, ZtStringRef& r_path)
{
    // Without a "/" in `base` there is no folder to join to: the answer is false and `r_path` is
    // left as it was.
    uint32_t slash = 0;
    if (!ZtStringLastIndexOfChar(base, '/', ZtStringGetLength(base), kZtStringOptionCompareExact, slash))
        return false;
    ZtStringRef folder = nullptr, rest = nullptr;
    // `slash` is an index, so `slash + 1` characters keep the slash itself. With base "/a/b.x",
    // path "./c.y" and start 2, "/a/" and "c.y" give "/a/c.y". The caller owns the result.
    bool ok = ZtStringCopySubstring(base, ZtRangeMake(0, slash + 1), folder) &&
              ZtStringCopySubstring(path, ZtRangeMake(start, ZtStringGetLength(path) - start), rest) &&
              ZtStringFormat(r_path, "%@%@", folder, rest);
    ZtValueRelease(folder);
    ZtValueRelease(rest);
    return ok;
}

// The substacks of a ring as a list, so that the ring can be rebuilt while they are looked up.
bool TakeRing(ZtStack*& x_ring, std::vector<ZtStack*>& r_stacks)
{
    try {
        for (ZtStack* sub = x_ring; sub != nullptr;) {
            r_stacks.push_back(sub);
            // The ring is circular, so the walk ends on coming back to the head, not on a null. A
            // null head gives an empty list.
            sub = static_cast<ZtStack*>(sub->Next());
            if (sub == x_ring) break;
        }
    } catch (const std::bad_alloc&) {
        // `r_stacks` may hold part of the ring here, but the ring itself has not been touched.
        return false;
    }
    return true;
}

// Detaches and frees a substack that the new list leaves out. It may be open, or running the very
// handler that changed the list: it closes with messages locked and is freed at the next safe point.
void DiscardSubstack(ZtStack* stack)
{
    bool locked = g_lockMessages;
    g_lockMessages = true;
    // One call may not be enough: Close() on a stack that is already closing only clears the
    // closing flag and returns. The loop stops at the prepared count, because that base open is
    // given back by ReleaseSubstackResources.
    while (stack->GetOpenCount() > stack->GetPreparedOpenCount())
        stack->Close();
    g_lockMessages = locked;
    // Forced, since the unforced call returns early for a stack without substacks of its own.
    stack->ReleaseSubstackResources(true);
    if (g_openStacks != nullptr) g_openStacks->RemoveStack(stack);
    // Comes after the removal from the open stacks, so the new default cannot be the stack being
    // discarded.
    if (g_defaultStack == stack)
        g_defaultStack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    stack->ZtObject::Delete();
    stack->SetOwner(nullptr);
    // A stack is deleted on the spot only when it has no deletion pool and none of its handlers is
    // running; a running handler would return into freed memory.
    if (stack->GetDeletionPool() != nullptr)
        stack->ScheduleDeletion(false);
    else if (stack->GetRunningHandlers() == 0)
        delete stack;
}

} // namespace

// The part of the open count that comes from HoldSubstackResources and not from a window. IsOpen()
// compares against it: a prepared stack without a window has 1 > 1, false, and with its window
// open 2 > 1, true.
uint32_t ZtStack::GetPreparedOpenCount() const
{
    return (m_stack_state & kZtStackStateWordPrepared) != 0 ? 1 : 0;
}

void ZtStack::HoldSubstackResources(bool force)
{
    // The state bit allows one base open at a time, so repeated calls do not raise the open count
    // again.
    if ((m_stack_state & kZtStackStateWordPrepared) != 0) return;
    if (!force && m_substacks == nullptr) return;
    // The base open gives the family's objects their ids and fonts without opening a window.
    m_stack_state |= kZtStackStateWordPrepared;
    ZtObject::Open();
}

// Undoes HoldSubstackResources. It does nothing unless the prepared bit is set, so the base close
// runs once for each base open.
void ZtStack::ReleaseSubstackResources(bool force)
{
    if ((m_stack_state & kZtStackStateWordPrepared) == 0) return;
    if (!force && m_substacks == nullptr) return;
    m_stack_state &= ~kZtStackStateWordPrepared;
    ZtObject::Close();
}

// Rebuilds the substack ring from `text`, one name per line, in that order. Each name first takes
// back a former substack, then a copy of a stack found elsewhere. A name that matches nothing does
// not undo the rest: the other changes stay, and the error is thrown at the end.
bool ZtStack::SetSubstacks(ZtExecContext& context, ZtStringRef text)
{
    if (IsSubstack()) {
        context.Throw(566);
        return false;
    }
    std::vector<ZtStack*> old_ring;
    // Fails before anything has been detached, so the substacks are as they were.
    if (!TakeRing(m_substacks, old_ring)) return false;
    bool had_substacks = !old_ring.empty();
    // The ring is emptied first so that AppendSubstack can build it anew in the order of the
    // lines.
    for (ZtStack* sub : old_ring)
        sub->Remove(m_substacks);

    ZtStringRef unknown = nullptr;
    bool out_of_memory = false;
    uint32_t length = ZtStringGetLength(text);
    for (uint32_t start = 0; start < length && !out_of_memory;) {
        uint32_t end = length;
        // The last line needs no newline. "A\n\nB" gives "A" from 0 to 1, an empty line at 2 that
        // is skipped, and "B" from 3 to 4.
        if (!ZtStringFirstIndexOfChar(text, '\n', start, kZtStringOptionCompareExact, end)) end = length;
        ZtStringRef line = nullptr;
        uint32_t line_start = start;
        start = end + 1;
        if (end == line_start) continue;
        if (!ZtStringCopySubstring(text, ZtRangeMake(line_start, end - line_start), line)) {
            out_of_memory = true;
            break;
        }
        ZtStack* joining = nullptr;
        ZtNameRef former = nullptr;
        for (ZtStack*& sub : old_ring) {
            if (sub != nullptr &&
                ZtStringIsEqualTo(ZtNameGetString(sub->GetName()), line, kZtStringOptionCompareCaseless)) {
                joining = sub;
                // The emptied slot marks the substack as taken: a repeated name cannot append the
                // same object twice, and the final pass does not discard it.
                sub = nullptr;
                // A stack taken back was this stack's substack already.
                former = GetName();
                break;
            }
        }
        if (joining == nullptr) {
            ZtNameRef name = nullptr;
            ZtStack* found = nullptr;
            if (!ZtNameCreate(line, name)) {
                out_of_memory = true;
            } else {
                found = g_dispatcher != nullptr ? g_dispatcher->FindStack(name) : nullptr;
                ZtValueRelease(name);
            }
            if (found != nullptr) {
                ZtStack* copy = nullptr;
                // A stack from outside the old ring is copied, and the copy joins; the found stack
                // stays where it is. `former` is then the name of the found stack's main stack, or
                // its own name if it is one.
                if (!ZtModeCreateStackCopy(found, copy) || copy == nullptr) {
                    out_of_memory = true;
                } else {
                    joining = copy;
                    former = found->IsSubstack() ? found->GetMainStack()->GetName() : found->GetName();
                }
            } else if (!out_of_memory) {
                // Only the last unknown name is kept for the error, so the one before it is
                // released.
                ZtValueRelease(unknown);
                unknown = static_cast<ZtStringRef>(ZtRetain(line));
            }
        }
        ZtValueRelease(line);
        if (joining == nullptr) continue;
        AppendSubstack(joining);
        // `former` is borrowed from a stack whose name a handler could change, so it is retained
        // for as long as the message runs.
        ZtNameRef former_name = static_cast<ZtNameRef>(ZtRetain(former));
        joining->MessageWithTwoValues(g_nameMainStackChanged, former_name, GetName());
        ZtValueRelease(former_name);
    }

    // Out of memory, the substacks not reached stay; otherwise the ones left out go.
    for (ZtStack* sub : old_ring) {
        if (sub == nullptr) continue;
        if (out_of_memory)
            AppendSubstack(sub);
        else
            DiscardSubstack(sub);
    }

    // The base open is held just while there are substacks, so it changes only when the ring goes
    // from some to none or from none to some. The release must be forced, because the ring is
    // already empty.
    if (had_substacks && m_substacks == nullptr)
        ReleaseSubstackResources(true);
    else if (!had_substacks && m_substacks != nullptr)
        HoldSubstackResources(true);
    if (g_openStacks != nullptr) g_openStacks->RedrawAll();

    if (out_of_memory) {
        ZtValueRelease(unknown);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    if (unknown != nullptr) {
        context.Throw(559, unknown);
        ZtValueRelease(unknown);
        return false;
    }
    return true;
}

// Looks up `name` in the "stackfiles" list, where the first match wins. No match is not a failure:
// the answer is true with an empty path, which callers must test for.
bool ZtStack::GetStackFilePath(ZtStringRef name, ZtStringRef& r_path) const
{
    const ZtStackFileEntry* entry = nullptr;
    for (uint32_t i = 0; i < m_stack_file_count; ++i) {
        if (ZtStringIsEqualTo(m_stack_files[i].stack_name, name, kZtStringOptionCompareCaselessNormalized)) {
            entry = &m_stack_files[i];
            break;
        }
    }
    if (entry == nullptr) {
        r_path = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtStringRef file = GetFileName();
    // A relative entry is taken from the folder of this stack's file: "lib/x" beside "/a/main"
    // gives "/a/lib/x". If the stack has no file name, or one without a "/", the entry is returned
    // as stored.
    if (ZtStringGetLength(file) != 0 && !IsAbsolutePath(entry->file_path)) {
        uint32_t slash = 0;
        if (ZtStringLastIndexOfChar(file, '/', ZtStringGetLength(file), kZtStringOptionCompareExact, slash))
            return JoinFolderOf(file, entry->file_path, 0, r_path);
    }
    r_path = ZtRetain(entry->file_path);
    return true;
}

ZtStack* ZtStack::LoadFromStackFiles(ZtNameRef name)
{
    if (m_stack_file_count == 0 || g_dispatcher == nullptr) return nullptr;
    ZtStringRef path = nullptr;
    if (!GetStackFilePath(ZtNameGetString(name), path)) {
        DiscardError();
        return nullptr;
    }
    ZtStack* answer = nullptr;
    if (ZtStringGetLength(path) != 0) {
        ZtCursorBeginBusy(this, false);
        ZtStack* loaded = nullptr;
        if (g_dispatcher->LoadStackFile(path, loaded) == 0 && loaded != nullptr) {
            // The file may hold the wanted stack as a substack; if no stack in it has the name,
            // the stack loaded from the file is the answer.
            answer = loaded->FindSubstackByName(ZtNameGetString(name));
            if (answer == nullptr) answer = loaded;
        }
        ZtCursorEndBusy(this, false);
    }
    ZtValueRelease(path);
    return answer;
}

void ZtStack::SetFileName(ZtStringRef path)
{
    // Retained before the old value is released, so that passing the string already held does not
    // free it. Null clears the name.
    if (path != nullptr) ZtValueRetain(path);
    ZtValueRelease(m_file_name);
    m_file_name = path;
}

bool ZtStack::ResolveRelativePath(ZtStringRef path, ZtStringRef& r_path) const
{
    // False can come with an empty string in `r_path` or with `r_path` untouched, so callers start
    // from null and release it either way, as ResolveFilePath does.
    if (ZtStringGetLength(path) == 0) {
        r_path = ZtRetain(kZtEmptyString);
        return false;
    }
    ZtStringRef base = GetFileName();
    ZtObject* owner = GetOwner();
    // A stack without a file name of its own uses that of its owner. The type check guards the
    // cast, as an owner need not be a stack.
    if (ZtStringGetLength(base) == 0 && owner != nullptr && owner->GetType() == 41)
        base = static_cast<ZtStack*>(owner)->GetFileName();
    uint32_t slash = 0;
    if (!ZtStringLastIndexOfChar(base, '/', ZtStringGetLength(base), kZtStringOptionCompareExact, slash))
        return false;
    return JoinFolderOf(base, path, CurrentFolderPrefixLength(path), r_path);
}

bool ZtStack::ResolveDefaultFolderPath(ZtStringRef path, ZtStringRef& r_path) const
{
    if (ZtStringGetLength(path) == 0) return false;
    ZtStringRef folder = nullptr, rest = nullptr;
    uint32_t start = CurrentFolderPrefixLength(path);
    bool ok = ZtSystemGetCurrentFolder(folder) &&
              ZtStringCopySubstring(path, ZtRangeMake(start, ZtStringGetLength(path) - start), rest) &&
              ZtStringFormat(r_path, "%@/%@", folder, rest);
    ZtValueRelease(folder);
    ZtValueRelease(rest);
    return ok;
}

// Prefers the file beside the stack, if it exists, and otherwise hands back `path` unchanged. The
// answer is true in both cases, so it does not tell that the file exists.
bool ZtStack::ResolveFilePath(ZtStringRef path, ZtStringRef& r_path) const
{
    ZtStringRef resolved = nullptr;
    if (ResolveRelativePath(path, resolved)) {
        if (ZtSystemExists(resolved, true)) {
            r_path = resolved;
            return true;
        }
        ZtValueRelease(resolved);
    } else {
        ZtValueRelease(resolved);
        DiscardError();
    }
    r_path = ZtRetain(path);
    return true;
}

// Moves the stack without resizing it. Codes 1 to 5 mean outside left, left edges aligned,
// centred, right edges aligned and outside right; 6 to 10 are the same from top to bottom. Another
// code keeps that coordinate. Around x 100 and width 200, a stack 50 wide goes to 50, 100, 175,
// 250 or 300.
void ZtStack::PositionRelative(ZtRectangle around, uint32_t horizontal, uint32_t vertical)
{
    ZtRectangle rect = GetRect();
    int32_t x = rect.x, y = rect.y;
    int32_t width = rect.width, height = rect.height;
    switch (horizontal) {
    case 1:
        x = around.x - width;
        break;
    case 2:
        x = around.x;
        break;
    case 3:
        x = around.x + (int32_t(around.width) - width) / 2;
        break;
    case 4:
        x = around.x + int32_t(around.width) - width;
        break;
    case 5:
        x = around.x + int32_t(around.width);
        break;
    default:
        break;
    }
    switch (vertical) {
    case 6:
        y = around.y - height;
        break;
    case 7:
        y = around.y;
        break;
    case 8:
        y = around.y + (int32_t(around.height) - height) / 2;
        break;
    case 9:
        y = around.y + int32_t(around.height) - height;
        break;
    case 10:
        y = around.y + int32_t(around.height);
        break;
    default:
        break;
    }
    rect.x = ClampToInt16(x);
    rect.y = ClampToInt16(y);
    ZtObject::SetRect(rect);
}

ZtStack* ZtStack::CloneTemplate(ZtParameter* parameters)
{
    StopEditingGroup();
    ZtStack* copy = nullptr;
    if (!ZtModeCreateStackCopy(this, copy) || copy == nullptr) return nullptr;
    ZtStack* home = g_dispatcher != nullptr ? g_dispatcher->GetHomeStack() : nullptr;
    // The copy gets its owner and its place among the main stacks before "newStack" handlers can
    // run on it.
    copy->SetOwner(home != nullptr ? static_cast<ZtObject*>(home) : g_dispatcher);
    if (g_dispatcher != nullptr) g_dispatcher->AddMainStack(copy);
    ZtRectangle own = GetRect();
    // A template stack moved away from 0,0 was given a place, and its copy keeps it.
    bool placed_template = this == g_templateStack && (own.x != 0 || own.y != 0);
    if (!placed_template && g_defaultStack != nullptr) {
        // Centred on the default stack, then shifted: over one at 100,100 sized 400 by 300, a 200
        // by 100 copy is centred at 200,200 and ends at 232,232.
        copy->PositionRelative(g_defaultStack->GetRect(), 3, 8);
        ZtRectangle rect = copy->GetRect();
        rect.x = ClampToInt16(rect.x + kCascadeOffset);
        rect.y = ClampToInt16(rect.y + kCascadeOffset);
        copy->ZtObject::SetRect(rect);
    }
    copy->Message(g_nameNewStack, parameters);
    return copy;
}
