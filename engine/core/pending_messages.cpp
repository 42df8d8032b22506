// The screen's queue of timed messages: messages an object is to receive at a given time, sorted
// by time (equal times in queuing order), delivered one per pass of a wait through the object's
// Timer. Script sends carry an id that scripts list and cancel; internal timers carry 0.

#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"

namespace {

// More entries than this are refused to scripts.
constexpr uint32_t kMaximumScriptMessages = 65535;

bool IsIdle(ZtNameRef name)
{
    return ZtStringIsEqualToCString(ZtNameGetString(name), "idle", kZtStringOptionCompareCaseless);
}

} // namespace

// Gives up what an entry owns: its parameters and the name reference taken by
// InsertPendingMessage. Both pointers are cleared, so a second call on the same entry does
// nothing.
void ZtScreen::FreePendingMessage(ZtPendingMessage& message)
{
    delete message.parameters;
    message.parameters = nullptr;
    if (message.name != nullptr) ZtValueRelease(message.name);
    message.name = nullptr;
}

// Takes over `parameters` whatever happens, and keeps its own reference to `name`. `object` is
// stored as a bare pointer, so entries for an object must be cancelled before it goes away.
void ZtScreen::InsertPendingMessage(ZtObject* object, ZtNameRef name, double time, uint32_t id,
                                    ZtParameter* parameters)
{
    if (m_message_count == m_message_capacity) {
        // The queue grows by one entry at a time: it rarely holds more than a handful.
        ZtPendingMessage* grown = m_messages;
        uint32_t capacity = m_message_capacity;
        if (!ZtMemoryResizeArray(m_message_count + 1, grown, capacity)) {
            // Nothing can be queued without memory; the message is dropped rather than lost halfway.
            ZtErrorRef error;
            // This method returns nothing, so the allocation error is taken and released here
            // instead of staying pending for unrelated code.
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            delete parameters;
            return;
        }
        m_messages = grown;
        m_message_capacity = capacity;
    }
    // The search runs from the back and stops at the first entry that is not later. With times 1,
    // 2, 2, 5, a new 2 gets index 3, behind its equals, which keeps queuing order.
    uint32_t index = m_message_count;
    while (index > 0 && m_messages[index - 1].time > time)
        --index;
    // Entries are moved as raw bytes, here and in the other methods that shift them, so
    // ZtPendingMessage must stay a plain structure without a destructor of its own.
    std::memmove(&m_messages[index + 1], &m_messages[index],
                 (m_message_count - index) * sizeof(ZtPendingMessage));
    m_messages[index] = ZtPendingMessage{object, ZtRetain(name), time, parameters, id};
    ++m_message_count;
}

void ZtScreen::AddMessage(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters)
{
    InsertPendingMessage(object, name, time, ++m_last_message_id, parameters);
}

bool ZtScreen::AddMessageAndReturnId(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters)
{
    // The count includes internal timers as well as script sends. A refusal still deletes the
    // parameters, so the caller never has to.
    if (m_message_count > kMaximumScriptMessages) {
        delete parameters;
        return false;
    }
    AddMessage(object, name, time, parameters);
    ZtStringRef id;
    // AddMessage has just raised the counter, so it still holds the id given to this message.
    if (ZtStringFormat(id, "%u", m_last_message_id)) {
        if (g_resultVariable != nullptr) g_resultVariable->SetValue(id);
        ZtValueRelease(id);
    }
    return true;
}

void ZtScreen::QueueMessageNow(ZtObject* object, ZtNameRef name, ZtValueRef first, ZtValueRef second)
{
    ZtValueRef values[2] = {first, second};
    // A null `first` means no parameters, even if `second` is given.
    uint32_t count = first == nullptr ? 0 : second == nullptr ? 1 : 2;
    bool ok;
    ZtParameter* parameters = ZtParameter::CreateChain(values, count, ok);
    if (!ok) return;
    InsertPendingMessage(object, name, ZtSystemGetCurrentTime(), ++m_last_message_id, parameters);
}

void ZtScreen::DelayMessage(ZtObject* object, ZtNameRef name, double milliseconds)
{
    // Earlier entries of this name for the object go first, whatever their parameters, so repeated
    // calls restart the timer instead of piling up.
    CancelMessages(object, name, nullptr);
    InsertPendingMessage(object, name, ZtSystemGetCurrentTime() + milliseconds / 1000.0, 0, nullptr);
}

void ZtScreen::DelayMessageWithValue(ZtObject* object, ZtNameRef name, ZtValueRef value, double milliseconds)
{
    // Only a timer with this same value is replaced; timers of the same name with other values
    // keep running.
    CancelMessages(object, name, value);
    bool ok;
    ZtParameter* parameters = ZtParameter::CreateChain(&value, 1, ok);
    if (!ok) return;
    InsertPendingMessage(object, name, ZtSystemGetCurrentTime() + milliseconds / 1000.0, 0, parameters);
}

void ZtScreen::CancelMessages(ZtObject* object, ZtNameRef name, ZtValueRef value)
{
    // Runs from the end because a removal shifts the later entries down by one; counting upwards
    // would skip the entry that moves into the gap. A null `name` or `value` matches everything.
    for (uint32_t i = m_message_count; i-- > 0;) {
        const ZtPendingMessage& message = m_messages[i];
        if (message.object != object) continue;
        if (name != nullptr && !ZtNameIsEqualToCaseless(message.name, name)) continue;
        // Values are compared by reference, not by content: an equal string held in another object
        // does not match.
        if (value != nullptr && (message.parameters == nullptr || message.parameters->GetValue() != value))
            continue;
        RemovePendingMessageAt(i, true);
    }
}

void ZtScreen::CancelMessageById(uint32_t id)
{
    for (uint32_t i = 0; i < m_message_count; ++i) {
        if (m_messages[i].id == id) {
            RemovePendingMessageAt(i, true);
            return;
        }
    }
}

void ZtScreen::RemovePendingMessageAt(uint32_t index, bool free)
{
    if (index >= m_message_count) return;
    // With `free` false the caller must already hold a copy of the entry and release its contents
    // later, as HandlePendingMessages does.
    if (free) FreePendingMessage(m_messages[index]);
    // Lowered first, so the difference below is the number of entries behind the gap: removing
    // index 1 of 5 moves 4 - 1 = 3.
    --m_message_count;
    std::memmove(&m_messages[index], &m_messages[index + 1],
                 (m_message_count - index) * sizeof(ZtPendingMessage));
}

bool ZtScreen::ListPendingMessages(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtStringRef text;
    if (!ZtStringCreateMutable(0, text)) return false;
    bool first = true;
    for (uint32_t i = 0; i < m_message_count; ++i) {
        const ZtPendingMessage& message = m_messages[i];
        if (message.id == 0) continue;
        ZtStringRef time = nullptr, long_id = nullptr;
        bool ok = context.FormatReal(message.time, time) && message.object->GetLongId(long_id) &&
                  ZtStringAppendFormat(text, first ? "%u,%@,%@,%@" : "\n%u,%@,%@,%@", message.id, time,
                                       ZtNameGetString(message.name), long_id);
        // Either string may exist when a later step of the chain failed, so each is released on
        // its own before the result is checked.
        if (time != nullptr) ZtValueRelease(time);
        if (long_id != nullptr) ZtValueRelease(long_id);
        if (!ok) {
            ZtValueRelease(text);
            return false;
        }
        first = false;
    }
    return ZtStringCopyAndRelease(text, r_text) || (ZtValueRelease(text), false);
}

void ZtScreen::RepositionPendingMessage(uint32_t index, double time)
{
    if (index >= m_message_count) return;
    ZtPendingMessage message = m_messages[index];
    message.time = time;
    uint32_t target = index;
    // Looks only towards the end, so `time` must not be earlier than the entry's old time. With
    // times 1, 2, 5, moving index 0 to 3 gives 2, 3, 5; entries of equal time stay ahead.
    while (target + 1 < m_message_count && m_messages[target + 1].time <= time)
        ++target;
    std::memmove(&m_messages[index], &m_messages[index + 1], (target - index) * sizeof(ZtPendingMessage));
    m_messages[target] = message;
}

bool ZtScreen::HandlePendingMessages(double& x_now, double& x_deadline, bool dispatch)
{
    bool delivered = false;
    uint32_t i = 0;
    // With an idle rate of 0 a rescheduled "idle" stays due; each entry moves on at most once.
    uint32_t reschedules = 0;
    while (i < m_message_count && m_messages[i].time <= x_now) {
        ZtPendingMessage& candidate = m_messages[i];
        if (!dispatch) {
            if (candidate.id == 0 && IsIdle(candidate.name)) {
                // "idle" is a script message: outside a dispatching wait it only moves on. The entry
                // now at this position is looked at next.
                if (++reschedules > m_message_count) break;
                RepositionPendingMessage(i, x_now + g_idleRate / 1000.0);
                continue;
            }
            // A script send that is due stays queued when not dispatching. It is stepped over so
            // that internal timers behind it can still be delivered.
            if (candidate.id != 0) {
                ++i;
                continue;
            }
        }

        // The entry is copied out and removed before Timer runs, because a handler that changes
        // the queue could move or reallocate the array under `candidate`.
        ZtPendingMessage message = candidate;
        RemovePendingMessageAt(i, false);

        ZtTransientSettings saved;
        ZtEngineSaveTransientSettings(saved);
        ZtEngineResetTransientSettings(false);
        message.object->Timer(message.name, message.parameters);
        ZtEngineRestoreTransientSettings(saved);

        // Timer uses the name and parameters, so they are released only after it returns.
        FreePendingMessage(message);
        // The handler may have taken time, so the clock is read again for the moves, the sockets
        // and the caller.
        x_now = ZtSystemGetCurrentTime();
        delivered = true;
        break;
    }

    if (HasMovingObjects()) ContinueMoves(x_now, x_deadline);

    double sockets = ZtIOCheckSockets(x_now);
    if (sockets < x_deadline) x_deadline = sockets;

    // Outside a dispatching wait, a script message at the front must not set the deadline: it
    // stays queued, and its time may already be past.
    if (m_message_count > 0 && (dispatch || m_messages[0].id == 0) && x_deadline > m_messages[0].time)
        x_deadline = m_messages[0].time;

    return delivered;
}
