// The widget layer's event record: the bounds of the widget under the pointer and the engine's
// double-click interval and distance, which the widgets' click counting reads. Made when the engine
// opens, freed when it closes.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"

class ZtControl;

class ZtWidgetEventManager
{
public:
    ZtWidgetEventManager(uint32_t double_click_interval, uint32_t double_click_distance)
        : m_double_click_interval(double_click_interval), m_double_click_distance(double_click_distance)
    {}

    uint32_t GetDoubleClickInterval() const { return m_double_click_interval; }
    uint32_t GetDoubleClickDistance() const { return m_double_click_distance; }
    ZtRectangle GetBounds() const { return m_bounds; }

    // The pointer left the widget control: its widget under the pointer leaves (a drag and drop
    // starts from it, or the pointer went elsewhere).
    void MouseLeave(ZtControl* control);

private:
    ZtRectangle m_bounds = {0, 0, 0, 0};
    uint32_t m_double_click_interval;
    uint32_t m_double_click_distance;
};
