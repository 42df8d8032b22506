// Test doubles for fields, standing in for the text engine's layout:
//   ZtTestField      a field that records the text engine's operations the property accessors
//                    call (layout, cursor, selection, scrollbars, redraws) and holds paragraphs a
//                    test builds.
//   ZtTestParagraph  a paragraph with lines of given heights and character counts, for paging.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"

class ZtTestParagraph : public ZtParagraph
{
public:
    struct Line
    {
        uint32_t height;
        uint32_t characters;
    };
    std::vector<Line> lines;

    // Each character of a line is kCharacterWidth pixels wide, from the line's left.
    static constexpr int32_t kCharacterWidth = 7;
    uint32_t GetHeight() override;
    int32_t GetLineTopAt(uint32_t index) override;
    bool MeasureRange(uint32_t start, uint32_t finish, double& x_left, double& x_right,
                      int32_t& x_height) override;
    bool FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                        uint32_t& x_characters) override;
    // The lines are the ones given: layout leaves them as they are.
    bool Layout(bool, bool) override { return false; }
};

class ZtTestField : public ZtField
{
public:
    ZtTestField() = default;
    ~ZtTestField() override = default;

    // Appends a paragraph with `text` and one run over it; the paragraph stays the field's.
    ZtTestParagraph* AddParagraph(const char* text);
    // The paragraphs' text with their flagged runs in brackets, paragraphs joined by "|".
    std::string FlaggedText();
    // The runs of paragraph `number` (1-based) as "index+size" joined by ",".
    std::string Runs(uint32_t number);

    void Recompute(bool force) override;
    void ResetCursor() override { cursor_resets++; }
    void Unselect(bool, bool) override { unselects++; }
    void CreateScrollbar(bool vertical) override { created[vertical]++; }
    void DeleteScrollbar(bool vertical) override { deleted[vertical]++; }
    void LayerRedrawAll() override { redraws++; }
    void RedrawBand(int32_t top, int32_t bottom) override { bands.push_back({top, bottom}); }

    // What the text engine was asked: Recompute calls (and how many forced every paragraph),
    // cursor resets, unselects, scrollbars created and deleted (horizontal, vertical) and redraws.
    uint32_t recomputes = 0;
    uint32_t forced_recomputes = 0;
    uint32_t cursor_resets = 0;
    uint32_t unselects = 0;
    uint32_t created[2] = {0, 0};
    uint32_t deleted[2] = {0, 0};
    uint32_t redraws = 0;
    struct Band
    {
        int32_t top, bottom;
    };
    std::vector<Band> bands;
    // What Recompute leaves as the text's width and height.
    uint32_t laid_out_width = 0;
    uint32_t laid_out_height = 0;
};

// A ring of paragraphs as text for expectations: paragraphs joined by "|", each run's text followed
// by its own attributes in brackets, a paragraph's own attributes in parentheses before its text.
std::string ZtTestDescribeParagraphs(ZtParagraph* ring);
