// The limits every image reader holds decoded images to: sizes fit the engine's 16-bit geometry,
// and one cap on the pixels a decode may make (one frame, or every frame of an animation).
#pragma once

#include <cstdint>

// Widths and heights above this do not fit the engine's signed 16-bit rectangles.
constexpr uint32_t kZtImageMaxDimension = 32767;

// The most pixels one decode may produce: a frame's width × height, or the sum over all the frames
// of an animated image. Fuzz targets lower it to keep their allocations small.
extern uint64_t g_imageDecodePixelLimit;

// True when a frame of `width` × `height` (sizes from a file) may be decoded: both from 1 to
// kZtImageMaxDimension, and the pixel count within the decode limit. Checked before allocating.
bool ZtImageCheckGeometry(uint64_t width, uint64_t height);
