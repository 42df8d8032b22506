// Fuzzes object moves: a path of arbitrary points moved at an arbitrary speed or duration, advanced
// by arbitrary clock steps with locks, stops and restarts in between.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/control.h"
#include "engine/script/keyword_tables.h"

namespace {

volatile int32_t s_sink;

class ClockScreen : public ZtScreen
{
public:
    double GetMoveClock() override { return now; }
    double now = 0.0;
};

class Button : public ZtControl
{
public:
    uint32_t GetType() const override { return kZtChunkTypeButton; }
};

uint16_t Read16(const uint8_t* data)
{
    return uint16_t(data[0] << 8 | data[1]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtEngineCreateNames()) std::abort();
    return 0;
}

// Input: movespeed (16 bits), duration in eighths of a second (signed 16 bits), the rectangle's
// width and height (8 bits each), the number of clock steps (8 bits), the steps (16 bits each: the
// top two bits pick advance, lock toggle, stop with finish or restart; the rest are milliseconds),
// then the points as pairs of signed 16-bit coordinates.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7 || size > 65536) return 0;
    g_moveSpeed = Read16(data);
    double duration = int16_t(Read16(data + 2)) / 8.0;
    uint16_t width = data[4], height = data[5];
    size_t steps = data[6];
    size_t offset = 7;
    if (size < offset + steps * 2) return 0;
    const uint8_t* step_data = data + offset;
    offset += steps * 2;
    std::vector<ZtPoint> points;
    for (; offset + 4 <= size; offset += 4)
        points.push_back({int16_t(Read16(data + offset)), int16_t(Read16(data + offset + 2))});

    ClockScreen screen;
    g_screen = &screen;
    g_syncRate = 20;
    g_lockMessages = false;
    {
        Button button;
        button.SetRect({0, 0, width, height});
        double given = duration;
        if (!screen.AddMove(&button, points.data(), uint32_t(points.size()), given, false)) std::abort();
        for (size_t i = 0; i < steps; ++i) {
            uint16_t step = Read16(step_data + 2 * i);
            screen.now += (step & 0x3fff) / 1000.0;
            switch (step >> 14) {
            case 1:
                screen.SetMovesLocked(!screen.GetMovesLocked());
                break;
            case 2:
                screen.StopMove(&button, true);
                break;
            case 3:
                given = duration;
                g_lockMessages = !g_lockMessages;
                if (!screen.AddMove(&button, points.data(), uint32_t(points.size()), given, true))
                    std::abort();
                break;
            }
            double now = screen.now, deadline = now + 60;
            screen.ContinueMoves(now, deadline);
        }
        s_sink = button.GetRect().x + button.GetRect().y;
    }
    // The button's destruction ended its move.
    if (screen.HasMovingObjects()) std::abort();
    g_screen = nullptr;
    return 0;
}
