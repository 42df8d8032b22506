// Command paths: the builders of polylines, polygons, lines, rectangles, rounded rectangles, arcs and
// pies, each path one block holding its header, its command bytes and its fixed-point coordinates.

#include "engine/controls/path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

namespace {

// The control-point distance of a quarter ellipse as a fraction of its radius, × 65536.
constexpr int64_t kQuarterFactor = 36195;

// Rounds a byte count up so that the coordinates after the commands are aligned.
size_t AlignedCommandBytes(uint32_t command_count)
{
    return (size_t(command_count) + alignof(int32_t) - 1) / alignof(int32_t) * alignof(int32_t);
}

// A new block with room for `command_count` commands (the end included) and `point_count` points,
// one reference.
ZtPath* AllocatePath(uint32_t command_count, uint32_t point_count)
{
    if (command_count == 0) command_count = 1;
    size_t header = (sizeof(ZtPath) + alignof(int32_t) - 1) / alignof(int32_t) * alignof(int32_t);
    size_t size = header + AlignedCommandBytes(command_count) + size_t(point_count) * 2 * sizeof(int32_t);
    void* block = nullptr;
    if (!ZtMemoryAllocate(size, block)) return nullptr;
    auto* path = static_cast<ZtPath*>(block);
    path->references = 1;
    path->commands = static_cast<uint8_t*>(block) + header;
    path->coordinates = reinterpret_cast<int32_t*>(path->commands + AlignedCommandBytes(command_count));
    path->commands[0] = kZtPathCommandEnd;
    return path;
}

// Appends commands and points to a path being built; the block has room for them.
class PathWriter
{
public:
    explicit PathWriter(ZtPath* path) : m_command(path->commands), m_point(path->coordinates) {}
    // A 16-bit coordinate in fixed point, at the pixel's centre with adjust.
    static int32_t Fixed(int32_t value, bool adjust) { return (2 * value + (adjust ? 1 : 0)) * 128; }
    void Command(uint8_t command) { *m_command++ = command; }
    // A point already in half-pixel units.
    void Half(int64_t x, int64_t y)
    {
        *m_point++ = int32_t(x * 128);
        *m_point++ = int32_t(y * 128);
    }
    void Point(int32_t x, int32_t y, bool adjust)
    {
        *m_point++ = Fixed(x, adjust);
        *m_point++ = Fixed(y, adjust);
    }
    void End() { *m_command = kZtPathCommandEnd; }

private:
    uint8_t* m_command;
    int32_t* m_point;
};

ZtPath* BuildPolyline(const ZtPoint* points, uint32_t count, bool adjust, bool close, bool breaks)
{
    uint32_t commands = count + (close ? 1 : 0) + 1;
    ZtPath* path = AllocatePath(commands, count);
    if (path == nullptr) return nullptr;
    PathWriter writer(path);
    bool move = true, any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (breaks && ZtPointIsBreak(points[i])) {
            move = true;
            continue;
        }
        writer.Command(move ? kZtPathCommandMoveTo : kZtPathCommandLineTo);
        writer.Point(points[i].x, points[i].y, adjust);
        move = false;
        any = true;
    }
    // Separators alone draw nothing: there is no subpath to close.
    if (close && any) writer.Command(kZtPathCommandClose);
    writer.End();
    return path;
}

// The cache slots of the shared-instance builders.
enum CacheSlot : uint32_t
{
    kSlotLine,
    kSlotRectangle,
    kSlotRoundRectangle,
    kSlotArc,
    kSlotSegment,
    kSlotCount,
};
ZtPath* s_cache[kSlotCount] = {};
ZtPath* s_empty = nullptr;

// The slot's path when nobody else holds it, else a new block of the builder's fixed size; the
// slot keeps one reference and the caller gets one more.
ZtPath* ZtPathReserveCached(CacheSlot slot, uint32_t commands, uint32_t points)
{
    ZtPath* path = s_cache[slot];
    if (path == nullptr || path->references >= 2) {
        if (path != nullptr) ZtPathRelease(path);
        s_cache[slot] = nullptr;
        path = AllocatePath(commands, points);
        if (path == nullptr) return nullptr;
        s_cache[slot] = path;
    }
    path->references++;
    return path;
}

// One piece of an arc of at most 90 degrees in half-pixel units: a cubic from the start angle to
// the end angle (degrees), with a move to its start when it is the first.
void ZtPathAddArcPiece(PathWriter& writer, int64_t cx, int64_t cy, int64_t rx, int64_t ry, int32_t a,
                       int32_t b, bool first)
{
    int64_t dx, dy;
    if (b - a == 90) {
        dx = rx * kQuarterFactor / 65536;
        dy = ry * kQuarterFactor / 65536;
    } else {
        double t = std::tan(double(b - a) * std::numbers::pi / 720.0);
        dx = int64_t(4.0 * t * double(rx) / 3.0);
        dy = int64_t(4.0 * t * double(ry) / 3.0);
    }
    double ra = double(a) * std::numbers::pi / 180.0, rb = double(b) * std::numbers::pi / 180.0;
    double sin_a = std::sin(ra), cos_a = std::cos(ra), sin_b = std::sin(rb), cos_b = std::cos(rb);
    int64_t sx = cx + int64_t(double(rx) * cos_a), sy = cy - int64_t(double(ry) * sin_a);
    int64_t ex = cx + int64_t(double(rx) * cos_b), ey = cy - int64_t(double(ry) * sin_b);
    if (first) {
        writer.Command(kZtPathCommandMoveTo);
        writer.Half(sx, sy);
    }
    writer.Command(kZtPathCommandCubicTo);
    writer.Half(sx - int64_t(double(dx) * sin_a), sy - int64_t(double(dy) * cos_a));
    writer.Half(ex + int64_t(double(dx) * sin_b), ey + int64_t(double(dy) * cos_b));
    writer.Half(ex, ey);
}

// The arc or pie: pieces that end on multiples of 90 degrees, then (pie) a line to the centre.
ZtPath* BuildArc(CacheSlot slot, const ZtRectangle& rect, int32_t start, int32_t arc, bool adjust, bool pie)
{
    if (rect.width == 0 || rect.height == 0 || arc == 0) return ZtPathGetEmpty();
    arc = std::min(std::abs(arc), 360);
    start %= 360;
    if (start < 0) start += 360;
    // At most five pieces (a full turn that does not start on a quarter): a move, five cubics, the
    // pie's line, a close and the end.
    ZtPath* path = ZtPathReserveCached(slot, pie ? 9 : 8, pie ? 17 : 16);
    if (path == nullptr) return nullptr;
    int64_t cx = 2 * int64_t(rect.x) + rect.width, cy = 2 * int64_t(rect.y) + rect.height;
    int64_t rx = int64_t(rect.width) - (adjust ? 1 : 0), ry = int64_t(rect.height) - (adjust ? 1 : 0);
    PathWriter writer(path);
    int32_t angle = start, remaining = arc;
    bool first = true;
    while (remaining > 0) {
        int32_t piece = std::min(remaining, 90 - angle % 90);
        ZtPathAddArcPiece(writer, cx, cy, rx, ry, angle, angle + piece, first);
        first = false;
        angle += piece;
        remaining -= piece;
    }
    if (pie) {
        writer.Command(kZtPathCommandLineTo);
        writer.Half(cx, cy);
        writer.Command(kZtPathCommandClose);
    } else if (arc == 360) {
        writer.Command(kZtPathCommandClose);
    }
    writer.End();
    return path;
}

} // namespace

ZtPath* ZtPathCreatePolyline(const ZtPoint* points, uint32_t count, bool adjust)
{
    return BuildPolyline(points, count, adjust, false, false);
}

ZtPath* ZtPathCreatePolygon(const ZtPoint* points, uint32_t count, bool adjust)
{
    return BuildPolyline(points, count, adjust, true, false);
}

ZtPath* ZtPathCreatePolygonWithBreaks(const ZtPoint* points, uint32_t count, bool adjust)
{
    return BuildPolyline(points, count, adjust, true, true);
}

ZtPath* ZtPathCreateFromData(const uint8_t* commands, uint32_t command_count, const int32_t* coordinates,
                             uint32_t point_count)
{
    ZtPath* path = AllocatePath(command_count + 1, point_count);
    if (path == nullptr) return nullptr;
    if (command_count != 0) std::memcpy(path->commands, commands, command_count);
    path->commands[command_count] = kZtPathCommandEnd;
    if (point_count != 0)
        std::memcpy(path->coordinates, coordinates, size_t(point_count) * 2 * sizeof(int32_t));
    return path;
}

void ZtPathRelease(ZtPath* path)
{
    if (path == nullptr) return;
    if (--path->references == 0) ZtMemoryDeallocate(path);
}

ZtPath* ZtPathRetain(ZtPath* path)
{
    if (path != nullptr) path->references++;
    return path;
}

void ZtPath::CountPoints(const ZtPath* path, uint32_t& r_command_count, uint32_t& r_point_count)
{
    uint32_t commands = 0, points = 0;
    for (const uint8_t* command = path->commands;; ++command) {
        commands++;
        if (*command == kZtPathCommandEnd) break;
        switch (*command) {
        case kZtPathCommandMoveTo:
        case kZtPathCommandLineTo:
            points += 1;
            break;
        case kZtPathCommandCubicTo:
            points += 3;
            break;
        case kZtPathCommandQuadTo:
            points += 2;
            break;
        default:
            break;
        }
    }
    r_command_count = commands;
    r_point_count = points;
}

ZtPath* ZtPathGetEmpty()
{
    if (s_empty == nullptr && (s_empty = AllocatePath(1, 0)) == nullptr) return nullptr;
    return ZtPathRetain(s_empty);
}

ZtPath* ZtPathGetLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool adjust)
{
    ZtPath* path = ZtPathReserveCached(kSlotLine, 3, 2);
    if (path == nullptr) return nullptr;
    PathWriter writer(path);
    writer.Command(kZtPathCommandMoveTo);
    writer.Point(x1, y1, adjust);
    writer.Command(kZtPathCommandLineTo);
    writer.Point(x2, y2, adjust);
    writer.End();
    return path;
}

ZtPath* ZtPathGetRectangle(const ZtRectangle& rect, bool adjust)
{
    if (rect.width == 0 || rect.height == 0) return ZtPathGetEmpty();
    ZtPath* path = ZtPathReserveCached(kSlotRectangle, 6, 4);
    if (path == nullptr) return nullptr;
    int32_t w = int32_t(rect.width) - (adjust ? 1 : 0), h = int32_t(rect.height) - (adjust ? 1 : 0);
    PathWriter writer(path);
    writer.Command(kZtPathCommandMoveTo);
    writer.Point(rect.x, rect.y, adjust);
    writer.Command(kZtPathCommandLineTo);
    writer.Point(rect.x + w, rect.y, adjust);
    writer.Command(kZtPathCommandLineTo);
    writer.Point(rect.x + w, rect.y + h, adjust);
    writer.Command(kZtPathCommandLineTo);
    writer.Point(rect.x, rect.y + h, adjust);
    writer.Command(kZtPathCommandClose);
    writer.End();
    return path;
}

ZtPath* ZtPathGetRoundRectangle(const ZtRectangle& rect, uint32_t radius, bool adjust)
{
    if (rect.width == 0 || rect.height == 0 || (adjust && (rect.width <= 1 || rect.height <= 1)))
        return ZtPathGetEmpty();
    if (radius == 0) return ZtPathGetRectangle(rect, adjust);
    int64_t a = adjust ? 1 : 0;
    int64_t W = 2 * (int64_t(rect.width) - a), H = 2 * (int64_t(rect.height) - a);
    int64_t rx = std::min<int64_t>(2 * int64_t(radius), W / 2),
            ry = std::min<int64_t>(2 * int64_t(radius), H / 2);
    int64_t kx = rx * kQuarterFactor / 65536, ky = ry * kQuarterFactor / 65536;
    if (kx == 0 && ky == 0) return ZtPathGetRectangle(rect, adjust);
    ZtPath* path = ZtPathReserveCached(kSlotRoundRectangle, 10, 16);
    if (path == nullptr) return nullptr;
    int64_t L = 2 * int64_t(rect.x) + a, T = 2 * int64_t(rect.y) + a, R = L + W, B = T + H;
    PathWriter writer(path);
    writer.Command(kZtPathCommandMoveTo);
    writer.Half(R - rx, T);
    writer.Command(kZtPathCommandCubicTo);
    writer.Half(R - rx + kx, T);
    writer.Half(R, T + ry - ky);
    writer.Half(R, T + ry);
    writer.Command(kZtPathCommandLineTo);
    writer.Half(R, B - ry);
    writer.Command(kZtPathCommandCubicTo);
    writer.Half(R, B - ry + ky);
    writer.Half(R - rx + kx, B);
    writer.Half(R - rx, B);
    writer.Command(kZtPathCommandLineTo);
    writer.Half(L + rx, B);
    writer.Command(kZtPathCommandCubicTo);
    writer.Half(L + rx - kx, B);
    writer.Half(L, B - ry + ky);
    writer.Half(L, B - ry);
    writer.Command(kZtPathCommandLineTo);
    writer.Half(L, T + ry);
    writer.Command(kZtPathCommandCubicTo);
    writer.Half(L, T + ry - ky);
    writer.Half(L + rx - kx, T);
    writer.Half(L + rx, T);
    writer.Command(kZtPathCommandClose);
    writer.End();
    return path;
}

ZtPath* ZtPathGetArc(const ZtRectangle& rect, int32_t start, int32_t arc, bool adjust)
{
    return BuildArc(kSlotArc, rect, start, arc, adjust, false);
}

ZtPath* ZtPathGetSegment(const ZtRectangle& rect, int32_t start, int32_t arc, bool adjust)
{
    return BuildArc(kSlotSegment, rect, start, arc, adjust, true);
}

void ZtPathFreeCaches()
{
    for (ZtPath*& path : s_cache) {
        ZtPathRelease(path);
        path = nullptr;
    }
    ZtPathRelease(s_empty);
    s_empty = nullptr;
}
