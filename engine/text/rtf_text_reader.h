// The RTF text reader: a tokenizer and a state machine over groups and destinations that reads the
// RTF the field writes and the common forms of other writers (font, colour and list tables,
// character and paragraph formatting, both list schemes, link and metadata fields, code pages and
// Unicode characters), and hands a sink a stream of paragraph and run records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

// A run of equally formatted text. Colours are 0x00BBGGRR, -1 for none.
struct ZtRtfRun
{
    int32_t text_color;
    int32_t background_color;
    const char* font_name; // zero-terminated, null for none
    uint16_t text_size;
    uint16_t text_style;
    int16_t text_shift;
    ZtStringRef link_text; // null for none
    ZtStringRef metadata;  // null for none
    const ZtChar* text;
    uint32_t length;
};

// The formatting of a paragraph that begins; measures in pixels (twips / 20).
struct ZtRtfParagraph
{
    uint32_t alignment;
    uint32_t list_style;
    uint32_t list_depth;
    int32_t border_width;
    int32_t padding;
    int32_t first_indent;
    int32_t left_indent;
    int32_t right_indent;
    int32_t space_above;
    int32_t space_below;
    int32_t background_color;
    int32_t border_color;
    ZtStringRef metadata; // null for none
};

// Told of each paragraph that begins (`run` null) and each run (`paragraph` null); false stops the
// reading.
using ZtRtfSink = bool (*)(void* context, const ZtRtfParagraph* paragraph, const ZtRtfRun* run);

// Reads the bytes; true when the whole input was read without a tokenizer or group error (what was
// handed to the sink before an error stays, the text still pending is dropped). A sink that
// answers false stops the reading with false.
bool ZtRtfRead(const uint8_t* bytes, size_t count, ZtRtfSink sink, void* context);
