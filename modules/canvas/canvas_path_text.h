// The instruction text of canvas paths: SVG path data read into a graphics-layer path command by
// command, and a path written back as absolute commands.
#pragma once

#include <cstdint>

#include "modules/canvas/canvas_private.h"

// The parser's state between commands: the path being built, the start of the current subpath, the
// current point, the last control point and the code of the last command.
struct ZtCanvasPathBuilder
{
    ZtGPathRef path;
    ZtGPoint start;
    ZtGPoint current;
    ZtGPoint control;
    uint32_t last;
};

// Executes one command (codes 0 to 18 of the command table) with its numbers on the builder's path;
// false when the path is no longer valid.
bool ZtCanvasPathBuilderExecute(ZtCanvasPathBuilder& x_builder, uint32_t code, const float* numbers);

// Parses `length` characters of zero-terminated native text into the mutable `path`. False with
// SVGPathParseError pending for malformed text; true with `r_complete` false when the path became
// invalid on the way (nothing is thrown then).
bool ZtCanvasPathParseInstructions(const char* text, uint32_t length, ZtGPathRef path, bool& r_complete);

// The path's segments as absolute commands, one letter for a run of segments of one kind, each
// number with six decimals; the empty string for an empty path.
bool ZtCanvasPathWriteInstructions(ZtGPathRef path, ZtStringRef& r_text);
