// The export walker: a range of a paragraph ring told to a callback as a stream of events (a
// paragraph begins, a run of equally styled text, a line ends, a paragraph ends), with the
// paragraph and character styles the flags ask for. Every text form of a field is written from it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/text_styles.h"

// The walker's flags.
enum ZtFieldExportFlags : uint32_t
{
    kZtFieldExportParagraphs = 1,
    kZtFieldExportFormatted = 2,
    kZtFieldExportRuns = 4,
    kZtFieldExportNumbering = 8,
    kZtFieldExportParagraphStyles = 16,
    kZtFieldExportCharacterStyles = 32,
    kZtFieldExportEffective = 64,
};

// The events of a walk.
enum ZtFieldExportEvent : uint32_t
{
    kZtFieldExportBeginParagraph = 0,
    kZtFieldExportEndParagraph = 1,
    kZtFieldExportLineBreak = 2,
    kZtFieldExportNativeRun = 3,
    kZtFieldExportUnicodeRun = 4,
};

// One record for the whole walk, updated in place before each event.
struct ZtFieldExportData
{
    bool has_paragraph_style;
    ZtFieldParagraphStyle paragraph_style;
    bool has_character_style;
    ZtFieldCharacterStyle character_style;
    ZtStringRef text; // the paragraph's whole text, borrowed
    int32_t start;
    int32_t length;
    bool is_first_paragraph;
    bool is_last_paragraph;
    int32_t list_number;
};

// A callback answers false to stop the walk.
using ZtFieldExportCallback = bool (*)(void* context, ZtFieldExportEvent event, ZtFieldExportData& data);

// The label of a numbered list style (4 decimal, 5 and 6 lower and upper latin, 7 and 8 lower and
// upper roman) for `number`, ending in a full stop, in native characters; false for other styles.
bool ZtListFormatLabel(uint32_t style, int32_t number, std::string& r_label);
// The bullet of a bullet list style (1 disc, 2 circle, 3 square) as a UTF-16 unit, or the native
// bullet 0x95 for each of them when not `unicode`; 0 for other styles.
ZtChar ZtListBulletChar(uint32_t style, bool unicode);
