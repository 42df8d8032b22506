// Rectangle and point arithmetic, point lists and arc outlines.

#include "engine/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/number_reader.h"

namespace {

int16_t Coordinate(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

uint16_t Size(int64_t value)
{
    return uint16_t(std::clamp<int64_t>(value, 0, UINT16_MAX));
}

int32_t Right(ZtRectangle rect)
{
    return int32_t(rect.x) + rect.width;
}

int32_t Bottom(ZtRectangle rect)
{
    return int32_t(rect.y) + rect.height;
}

bool IsEmpty(ZtRectangle rect)
{
    return rect.width == 0 || rect.height == 0;
}

ZtRectangle FromEdges(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return ZtRectangle{Coordinate(left), Coordinate(top), Size(right - left), Size(bottom - top)};
}

} // namespace

ZtRectangle ZtUtilRectSet(int16_t x, int16_t y, uint16_t width, uint16_t height)
{
    return ZtRectangle{x, y, width, height};
}

bool ZtUtilRectContainsPoint(ZtRectangle rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < Right(rect) && y >= rect.y && y < Bottom(rect);
}

bool ZtUtilRectIsInside(ZtRectangle a, ZtRectangle b)
{
    return a.x >= b.x && a.y >= b.y && Right(a) <= Right(b) && Bottom(a) <= Bottom(b);
}

ZtRectangle ZtUtilRectFromPoints(ZtPoint p1, ZtPoint p2)
{
    return ZtRectangle{std::min(p1.x, p2.x), std::min(p1.y, p2.y), Size(std::abs(int32_t(p1.x) - p2.x) + 1),
                       Size(std::abs(int32_t(p1.y) - p2.y) + 1)};
}

ZtRectangle ZtUtilRectCenter(ZtRectangle outer, uint16_t width, uint16_t height)
{
    return ZtRectangle{Coordinate(outer.x + ((int32_t(outer.width) - width) >> 1)),
                       Coordinate(outer.y + ((int32_t(outer.height) - height) >> 1)), width, height};
}

ZtRectangle ZtUtilRectConstrain(ZtRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int64_t left = rect.x, top = rect.y;
    if (left + rect.width > int64_t(x) + width) left = int64_t(x) + width - rect.width;
    if (top + rect.height > int64_t(y) + height) top = int64_t(y) + height - rect.height;
    if (left < x) left = x;
    if (top < y) top = y;
    return ZtRectangle{Coordinate(left), Coordinate(top), rect.width, rect.height};
}

ZtRectangle ZtUtilRectClip(ZtRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int64_t left = std::max<int64_t>(rect.x, x), top = std::max<int64_t>(rect.y, y);
    int64_t right = std::min<int64_t>(Right(rect), int64_t(x) + width);
    int64_t bottom = std::min<int64_t>(Bottom(rect), int64_t(y) + height);
    return ZtRectangle{Coordinate(left), Coordinate(top), Size(right - left), Size(bottom - top)};
}

ZtRectangle ZtUtilRectIntersect(ZtRectangle a, ZtRectangle b)
{
    if (IsEmpty(a)) return a;
    if (IsEmpty(b)) return b;
    return ZtUtilRectClip(a, b.x, b.y, b.width, b.height);
}

ZtRectangle ZtUtilRectUnion(ZtRectangle a, ZtRectangle b)
{
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(Right(a), Right(b)),
                     std::max(Bottom(a), Bottom(b)));
}

ZtRectangle ZtUtilRectSubtract(ZtRectangle a, ZtRectangle b)
{
    if (b.x == a.x && b.width == a.width) {
        if (b.y <= a.y && Bottom(b) > a.y)
            return FromEdges(a.x, std::min(Bottom(b), Bottom(a)), Right(a), Bottom(a));
        if (b.y < Bottom(a) && Bottom(b) >= Bottom(a))
            return FromEdges(a.x, a.y, Right(a), std::max<int32_t>(b.y, a.y));
    } else if (b.y == a.y && b.height == a.height) {
        if (b.x <= a.x && Right(b) > a.x)
            return FromEdges(std::min(Right(b), Right(a)), a.y, Right(a), Bottom(a));
        if (b.x < Right(a) && Right(b) >= Right(a))
            return FromEdges(a.x, a.y, std::max<int32_t>(b.x, a.x), Bottom(a));
    }
    return a;
}

ZtRectangle ZtUtilRectInset(ZtRectangle rect, int32_t margin)
{
    return ZtRectangle{Coordinate(int64_t(rect.x) + margin), Coordinate(int64_t(rect.y) + margin),
                       Size(int64_t(rect.width) - 2 * int64_t(margin)),
                       Size(int64_t(rect.height) - 2 * int64_t(margin))};
}

ZtRectangle ZtUtilRectScale(ZtRectangle rect, int32_t factor)
{
    if (factor >= 0)
        return ZtRectangle{Coordinate(int64_t(rect.x) * factor), Coordinate(int64_t(rect.y) * factor),
                           Size(int64_t(rect.width) * factor), Size(int64_t(rect.height) * factor)};
    int64_t divisor = -int64_t(factor);
    return ZtRectangle{Coordinate(rect.x / divisor), Coordinate(rect.y / divisor), Size(rect.width / divisor),
                       Size(rect.height / divisor)};
}

ZtRectangle ZtUtilRectOffset(ZtRectangle rect, int32_t dx, int32_t dy)
{
    return ZtRectangle{Coordinate(int64_t(rect.x) + dx), Coordinate(int64_t(rect.y) + dy), rect.width,
                       rect.height};
}

bool ZtUtilRectIntersects(ZtRectangle a, ZtRectangle b)
{
    int32_t bx = b.x, by = b.y, bw = b.width, bh = b.height;
    if (bw == 0) {
        bw = 1;
        if (bx < a.x) bx--;
    }
    if (bh == 0) {
        bh = 1;
        if (by < a.y) by--;
    }
    return a.x < bx + bw && bx < Right(a) && a.y < by + bh && by < Bottom(a);
}

int32_t ZtUtilAlignToGrid(int32_t coordinate)
{
    if (!g_grid || g_gridSize == 0) return coordinate;
    int64_t size = g_gridSize;
    int64_t shifted = int64_t(coordinate) + size / 2;
    int64_t cells = shifted >= 0 ? shifted / size : -((-shifted + size - 1) / size);
    return int32_t(cells * size);
}

double ZtUtilSquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    double dx = double(x1) - x2, dy = double(y1) - y2;
    return dx * dx + dy * dy;
}

double ZtUtilSquaredDistanceToSegment(const ZtPoint (&segment)[2], ZtPoint point)
{
    const ZtPoint& a = segment[0];
    const ZtPoint& b = segment[1];
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double length = dx * dx + dy * dy;
    double t = length == 0 ? 0 : ((double(point.x) - a.x) * dx + (double(point.y) - a.y) * dy) / length;
    if (t <= 0) return ZtUtilSquaredDistance(point.x, point.y, a.x, a.y);
    if (t >= 1) return ZtUtilSquaredDistance(point.x, point.y, b.x, b.y);
    int32_t foot_x = int32_t(std::trunc(a.x + t * dx)), foot_y = int32_t(std::trunc(a.y + t * dy));
    return ZtUtilSquaredDistance(point.x, point.y, foot_x, foot_y);
}

bool ZtUtilPointNearPolyline(const ZtPoint* points, uint32_t count, int32_t x, int32_t y, int32_t tolerance)
{
    ZtPoint point{Coordinate(x), Coordinate(y)};
    double limit = double(tolerance) * tolerance;
    for (uint32_t i = 0; i + 1 < count; i++) {
        if (ZtPointIsBreak(points[i]) || ZtPointIsBreak(points[i + 1])) continue;
        const ZtPoint segment[2] = {points[i], points[i + 1]};
        if (ZtUtilSquaredDistanceToSegment(segment, point) <= limit) return true;
    }
    return false;
}

void ZtUtilOffsetPoints(ZtPoint* points, uint32_t count, int32_t dx, int32_t dy)
{
    for (uint32_t i = 0; i < count; i++) {
        if (ZtPointIsBreak(points[i])) continue;
        points[i].x = Coordinate(int64_t(points[i].x) + dx);
        points[i].y = Coordinate(int64_t(points[i].y) + dy);
    }
}

bool ZtUtilPointInPolygon(const ZtPoint* points, uint32_t count, int32_t x, int32_t y)
{
    if (count < 2) return false;
    // Relative to the point, count the edges that cross the positive x axis.
    uint32_t crossings = 0;
    for (uint32_t i = 0; i < count; i++) {
        const ZtPoint& p = points[i];
        const ZtPoint& q = points[(i + 1) % count];
        double px = double(p.x) - x, py = double(p.y) - y, qx = double(q.x) - x, qy = double(q.y) - y;
        if ((py > 0) == (qy > 0)) continue;
        double crossing = px + (0 - py) * (qx - px) / (qy - py);
        if (crossing >= 1) crossings++;
    }
    return (crossings & 1) != 0;
}

bool ZtUtilParsePoints(ZtStringRef text, ZtPoint*& r_points, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(text);
    std::vector<char> chars;
    std::vector<ZtPoint> points;
    try {
        chars.resize(length);
        ZtStringGetNativeChars(text, ZtRangeMake(0, length), reinterpret_cast<ZtNativeChar*>(chars.data()));
        uint32_t start = 0;
        while (start < length) {
            uint32_t end = start;
            while (end < length && chars[end] != '\n')
                end++;
            ZtCharSpan line = ZtCharSpanMake(chars.data() + start, end - start);
            ZtUtilSkipSpace(line);
            ZtPoint point;
            if (line.length == 0)
                points.push_back(ZtPoint{kZtPointBreakCoordinate, kZtPointBreakCoordinate});
            else if (ZtUtilCharSpanToPoint(line, point))
                points.push_back(point);
            else
                break;
            start = end + 1;
        }
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    ZtPoint* result = nullptr;
    if (!points.empty()) {
        if (!ZtMemoryNewArray(uint32_t(points.size()), result)) return false;
        std::copy(points.begin(), points.end(), result);
    }
    r_points = result;
    r_count = uint32_t(points.size());
    return true;
}

const ZtPoint* ZtUtilQuarterCircle()
{
    static const struct Table
    {
        ZtPoint points[91];
        Table()
        {
            double angle = 0;
            for (ZtPoint& point : points) {
                point.x = int16_t(std::trunc(std::sin(angle) * 32767));
                point.y = int16_t(32767 - int32_t(std::trunc(std::cos(angle) * 32767)));
                angle += 0.017453292519943295;
            }
        }
    } s_table;
    return s_table.points;
}

uint32_t ZtUtilBuildArcPoints(ZtPoint*& x_points, uint32_t& x_count, ZtRectangle rect, int32_t radius,
                              int32_t start, int32_t arc, uint32_t flags)
{
    constexpr uint32_t kCapacity = 361;
    if (x_points == nullptr || x_count != kCapacity) {
        delete[] x_points;
        x_points = new (std::nothrow) ZtPoint[kCapacity];
        x_count = x_points != nullptr ? kCapacity : 0;
        if (x_points == nullptr) return 0;
    }

    const ZtPoint* table = ZtUtilQuarterCircle();
    const int32_t w = int32_t(rect.width) - 1, h = int32_t(rect.height) - 1;
    const int32_t rx = std::min(radius, w >> 1), ry = std::min(radius, h >> 1);
    auto scale = [](int32_t t, int32_t r) { return int32_t(int64_t(t) * r / 32767); };
    const int32_t x = rect.x, y = rect.y;
    const int16_t o = arc != 0 ? int16_t(start + arc - 360) : 0;

    uint32_t stored = 0;
    for (int32_t i = 0; i < 360; i++) {
        bool outside = (o > 0 && start > i && i > o) || (o < 0 && (i < start || i > start + arc));
        int32_t px, py;
        if (outside) {
            if ((flags & kZtArcFlagWedge) == 0) continue;
            px = x + rx;
            py = y + ry;
        } else if (i < 90) {
            const ZtPoint& t = table[90 - i];
            px = x + w - rx + scale(t.x, rx);
            py = y + scale(t.y, ry);
        } else if (i < 180) {
            const ZtPoint& t = table[i - 89];
            px = x + rx - scale(t.x, rx);
            py = y + scale(t.y, ry);
        } else if (i < 270) {
            const ZtPoint& t = table[270 - i];
            px = x + rx - scale(t.x, rx);
            py = y + h - scale(t.y, ry);
        } else {
            const ZtPoint& t = table[i - 269];
            px = x + w - rx + scale(t.x, rx);
            py = y + h - scale(t.y, ry);
        }
        ZtPoint point{Coordinate(px), Coordinate(py)};
        if (stored > 0 && x_points[stored - 1].x == point.x && x_points[stored - 1].y == point.y) continue;
        x_points[stored++] = point;
    }
    return stored;
}
