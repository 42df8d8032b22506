// Object moves: the ring of objects gliding along their paths, advanced from the waits.

#include <cmath>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/control.h"
#include "engine/objects/redraw.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/system.h"

namespace {

// Positions are whole pixels; the object's centre follows the path.
ZtPoint TopLeftFor(ZtPoint centre, const ZtRectangle& rect)
{
    return {int16_t(centre.x - int32_t(rect.width >> 1)), int16_t(centre.y - int32_t(rect.height >> 1))};
}

double SegmentLength(const ZtPoint* points, uint32_t segment)
{
    double dx = double(points[segment + 1].x) - points[segment].x;
    double dy = double(points[segment + 1].y) - points[segment].y;
    return std::sqrt(dx * dx + dy * dy);
}

// A path that needs no time (no length, or a duration of 0 or less given for it) finishes each
// segment at once instead of dividing by a speed of 0.
double SegmentDuration(const ZtMovingObject& move)
{
    double length = SegmentLength(move.points, move.segment);
    return move.speed > 0 ? length / move.speed : 0.0;
}

void EnterSegment(ZtMovingObject& move)
{
    const ZtPoint* points = move.points;
    move.dx = double(points[move.segment + 1].x) - points[move.segment].x;
    move.dy = double(points[move.segment + 1].y) - points[move.segment].y;
    move.segment_duration = SegmentDuration(move);
}

// Stacks and cards take their rectangle as it is; controls redraw through their layer.
void PlaceAt(ZtObject* object, ZtPoint top_left)
{
    ZtRectangle rect = object->GetRect();
    rect.x = top_left.x;
    rect.y = top_left.y;
    if (object->GetType() < kZtChunkTypeGroup)
        object->ChangeRect(rect);
    else
        static_cast<ZtControl*>(object)->LayerSetRect(rect, false);
}

bool IsAt(ZtObject* object, ZtPoint top_left)
{
    ZtRectangle rect = object->GetRect();
    return rect.x == top_left.x && rect.y == top_left.y;
}

ZtMovingObject* FindMove(ZtMovingObject* ring, ZtObject* object)
{
    ZtMovingObject* move = ring;
    if (move == nullptr) return nullptr;
    do {
        if (move->object == object) return move;
        move = static_cast<ZtMovingObject*>(move->Next());
    } while (move != ring);
    return nullptr;
}

} // namespace

ZtMovingObject::~ZtMovingObject()
{
    ZtMemoryDeleteArray(points);
}

void* ZtMovingObject::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block;
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

void ZtMovingObject::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

double ZtScreen::GetMoveClock()
{
    return ZtSystemGetCurrentTime();
}

bool ZtScreen::AddMove(ZtObject* object, const ZtPoint* points, uint32_t count, double& x_duration,
                       bool without_messages)
{
    // A path needs a segment: a single point (or none) starts nothing.
    if (object == nullptr || points == nullptr || count < 2) return true;

    // The new move is made whole before the old one goes, so that a failure leaves that one running.
    ZtMovingObject* move = new (std::nothrow) ZtMovingObject;
    if (move == nullptr) return false;
    if (!ZtMemoryNewArray(count, move->points)) {
        delete move;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        move->points[i] = points[i];

    StopMove(object, false);

    move->object = object;
    move->last_segment = count - 1;
    move->segment = 0;
    move->without_messages = without_messages;
    // A move started during a pass of ContinueMoves waits for the next pass.
    move->pass = m_move_pass;
    ZtRectangle rect = object->GetRect();
    move->target = TopLeftFor(move->points[1], rect);

    double length = 0.0;
    for (uint32_t i = 0; i + 1 < count; ++i)
        length += SegmentLength(move->points, i);
    if (x_duration != 0.0) {
        move->speed = length / x_duration;
    } else {
        move->speed = g_moveSpeed != 0 ? double(g_moveSpeed) : 1.0;
        x_duration = g_moveSpeed != 0 ? length / g_moveSpeed : length;
    }
    EnterSegment(*move);
    move->AppendTo(m_moving_objects);

    ZtPoint start = TopLeftFor(move->points[0], rect);
    if (!IsAt(object, start)) PlaceAt(object, start);
    move->segment_start = m_moves_locked ? m_moves_locked_time : GetMoveClock();
    return true;
}

void ZtScreen::ContinueMoves(double& x_now, double& x_deadline)
{
    if (m_moves_locked) return;
    double now = x_now;
    double next_step = now + g_syncRate / 1000.0;
    if (next_step < x_deadline) x_deadline = next_step;

    bool moved = false;
    uint32_t pass = ++m_move_pass;
    // Each move is visited once. The ring is searched afresh for the next unvisited move, because a
    // "moveStopped" handler may start, stop or end any move, or destroy any object.
    for (;;) {
        ZtMovingObject* move = m_moving_objects;
        if (move == nullptr) break;
        while (move->pass == pass) {
            move = static_cast<ZtMovingObject*>(move->Next());
            if (move == m_moving_objects) break;
        }
        if (move->pass == pass) break;
        move->pass = pass;

        // An object that enters a new segment is examined again at once.
        for (;;) {
            ZtObject* object = move->object;
            ZtRectangle rect = object->GetRect();
            double end = move->segment_start + move->segment_duration;
            // A segment that takes no time (or less) is finished whenever it is looked at: dividing
            // by its duration would make an infinite or undefined step. Written so that a NaN
            // duration finishes it too.
            bool finished = !(move->segment_duration > 0) || now >= end || IsAt(object, move->target);
            ZtPoint position;
            if (finished) {
                position = move->target;
            } else {
                // The part of the segment done, held to the segment: a clock read before the
                // segment began gives its start, never a point outside it.
                double part = (now - move->segment_start) / move->segment_duration;
                part = part > 0 ? (part < 1 ? part : 1) : 0;
                ZtPoint from = move->points[move->segment];
                ZtPoint centre = {int16_t(from.x + std::trunc(part * move->dx)),
                                  int16_t(from.y + std::trunc(part * move->dy))};
                position = TopLeftFor(centre, rect);
            }
            if (!IsAt(object, position)) {
                PlaceAt(object, position);
                moved = true;
            }
            if (!finished) break;

            if (move->segment >= move->last_segment - 1) {
                move->Remove(m_moving_objects);
                bool notify = !move->without_messages;
                delete move;
                if (notify) {
                    if (g_lockMessages)
                        QueueMessageNow(object, g_nameMoveStopped, nullptr, nullptr);
                    else
                        object->Message(g_nameMoveStopped, nullptr);
                }
                break;
            }

            // Time left over from the finished segment is spent on the next ones; a segment that
            // fits entirely in it is skipped.
            // A segment finished early (it needed no time, or the object stood at its end already)
            // leaves no time over, rather than a debt.
            double overtime = now > end ? now - end : 0;
            do {
                ++move->segment;
                EnterSegment(*move);
                overtime -= move->segment_duration;
            } while (overtime > 0 && move->segment < move->last_segment - 1);
            move->segment_duration = -overtime;
            move->segment_start = now;
            move->target = TopLeftFor(move->points[move->segment + 1], rect);
        }
    }

    if (moved && (g_pendingActions & kZtPendingActionUpdateScreen) != 0)
        ZtEngineRunPendingActions(kZtPendingActionUpdateScreen);
}

void ZtScreen::StopMove(ZtObject* object, bool finish)
{
    ZtMovingObject* move = FindMove(m_moving_objects, object);
    if (move == nullptr) return;
    move->Remove(m_moving_objects);
    if (finish) {
        ZtPoint end = TopLeftFor(move->points[move->last_segment], object->GetRect());
        if (!IsAt(object, end)) PlaceAt(object, end);
    }
    delete move;
}

void ZtScreen::SetMovesLocked(bool locked)
{
    if (locked == m_moves_locked) return;
    double now = GetMoveClock();
    if (locked) {
        m_moves_locked_time = now;
    } else if (ZtMovingObject* move = m_moving_objects) {
        double locked_for = now - m_moves_locked_time;
        do {
            move->segment_start += locked_for;
            move = static_cast<ZtMovingObject*>(move->Next());
        } while (move != m_moving_objects);
    }
    m_moves_locked = locked;
}

bool ZtScreen::ListMovingControls(ZtStringRef& r_text)
{
    ZtListRef list;
    if (!ZtListCreateMutable('\n', list)) return false;
    if (ZtMovingObject* move = m_moving_objects) {
        do {
            ZtStringRef id;
            bool ok = move->object->GetLongId(id);
            if (ok) {
                ok = ZtListAppend(list, id);
                ZtValueRelease(id);
            }
            if (!ok) {
                ZtValueRelease(list);
                return false;
            }
            move = static_cast<ZtMovingObject*>(move->Next());
        } while (move != m_moving_objects);
    }
    return ZtListCopyAsStringAndRelease(list, r_text);
}
