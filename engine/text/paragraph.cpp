// Paragraphs: their text, their blocks and their length in field-wide indexes.

#include "engine/text/paragraph.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/controls/image.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"

// Reads one character in UTF-16 units. An index on the first half of a surrogate pair gives the
// combined codepoint. An index on its second half gives that half as it stands, so a caller
// stepping through the text has to move two units past a pair. An index at or past the end gives
// 0.
ZtCodepoint ZtParagraph::GetCodepointAtIndex(uint32_t index)
{
    ZtStringRef text = GetText();
    if (index >= ZtStringGetLength(text)) return 0;
    if (ZtStringIsValidSurrogatePair(text, index))
        return ZtStringSurrogatesToCodepoint(ZtStringGetCharAtIndex(text, index),
                                             ZtStringGetCharAtIndex(text, index + 1));
    return ZtStringGetCharAtIndex(text, index);
}

// Allocates through the engine's own allocator, so a run has to be freed by the operator delete
// below. Because this is noexcept, a null result makes the whole new expression yield null without
// running the constructor, which is what the null tests after each `new (std::nothrow) ZtBlock`
// rely on.
void* ZtBlock::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* block;
    if (!ZtMemoryNew(size, block)) return nullptr;
    return block;
}

void ZtBlock::operator delete(void* block) noexcept
{
    ZtMemoryDelete(block);
}

// The lines go before the runs they point at, and the runs go while the paragraph is still intact,
// since a run's destructor may call back into ClearLines.
ZtParagraph::~ZtParagraph()
{
    ClearLines();
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    ZtValueRelease(m_metadata);
    DeleteBlocks();
    if (m_text != nullptr) ZtValueRelease(m_text);
}

void ZtParagraph::DeleteBlocks()
{
    ClearLines();
    m_cursor = nullptr;
    // Remove takes the head by reference and moves it on, so the loop ends when the last run has
    // left the ring and the head is null.
    while (m_blocks != nullptr)
        delete m_blocks->Remove(m_blocks);
}

// Gives the block's units to the run before it and deletes the block. The block must not be the
// head: the ring would then give the last run as its predecessor. Callers check that both runs
// have the same attributes, since those of the deleted one are lost.
void ZtParagraph::MergeIntoPrevious(ZtBlock* block)
{
    ZtBlock* previous = static_cast<ZtBlock*>(block->Previous());
    previous->MoveRange(0, int32_t(block->GetSize()));
    // The cursor is a bare pointer into the ring, so it has to leave the block before the delete.
    if (m_cursor == block) m_cursor = previous;
    delete block->Remove(m_blocks);
}

// The copy is made before the old text is released, so a failure leaves the old text in place. The
// runs are not touched here and still describe the previous text until ResetBlocks or an edit
// brings them in line.
bool ZtParagraph::SetText(ZtStringRef text)
{
    ZtStringRef copy;
    if (!ZtStringMutableCopy(text, copy)) return false;
    if (m_text != nullptr) ZtValueRelease(m_text);
    m_text = copy;
    return true;
}

// The result is borrowed and not null: a paragraph without a text of its own reads as the shared
// empty string. Code that changes the text goes through MutableText instead.
ZtStringRef ZtParagraph::GetText()
{
    return m_text != nullptr ? m_text : kZtEmptyString;
}

// Replaces all runs by one plain run over the whole text. An empty text gets a run of size 0, so
// on success the ring has at least one run, which the other methods count on after calling this
// for a null m_blocks.
bool ZtParagraph::ResetBlocks()
{
    DeleteBlocks();
    m_needs_layout = true;
    ZtBlock* block = new (std::nothrow) ZtBlock(this, 0, ZtStringGetLength(GetText()));
    if (block == nullptr) return false;
    block->AppendTo(m_blocks);
    return true;
}

// Adds 1 for the paragraph break. The text "a", a surrogate pair and "b" is 4 units and 3
// characters, so it counts as 5 in units and as 4 with as_characters.
uint32_t ZtParagraph::GetTextLengthWithBreak(bool as_characters)
{
    // The length does not depend on the blocks: a paragraph that cannot make its block still counts.
    if (m_blocks == nullptr && !ResetBlocks()) {
        // The error of the failed attempt is taken and released here, so that it does not stay
        // pending for a call that still returns a valid length.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (!as_characters) return length + 1;
    ZtRange characters = {0, length};
    // When the units cannot be mapped to characters, the count falls back to units.
    if (!ZtStringUnmapIndices(text, kZtStringUnitCharacter, ZtRange{0, length}, characters))
        characters.length = length;
    return characters.length + 1;
}

// Finds the run holding the index, starting from the last run found because lookups tend to be
// close together. An empty run at the index is passed over in favour of the run after it, and an
// index at or past the end of the text gives the last run. Null means that the first run could not
// be made.
ZtBlock* ZtParagraph::FindBlockForIndex(uint32_t index)
{
    if (m_blocks == nullptr && !ResetBlocks()) return nullptr;
    // Runs are in index order from the first, which begins at 0: walk back from the cursor while
    // the run begins after the index, then on while it ends at or before it.
    ZtBlock* block = m_cursor != nullptr ? m_cursor : m_blocks;
    // Starting again from the head is shorter when the index lies in the first half of the way to
    // the cursor: with the cursor's run at 100, index 30 starts from the head and index 60 walks
    // back.
    if (index < block->GetIndex() / 2) block = m_blocks;
    while (block != m_blocks && index < block->GetIndex())
        block = static_cast<ZtBlock*>(block->Previous());
    while (index >= block->GetIndex() + block->GetSize()) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        // The ring closes on itself, so reaching the head again means that the last run was
        // already in hand.
        if (next == m_blocks) break;
        block = next;
    }
    m_cursor = block;
    return block;
}

// Makes a run begin at the index and returns it. With a run of 10 units at 0, a cut at 4 leaves 4
// units there and returns a new run of 6 units at 4. An index already on a run's start, or at the
// end of the text, cuts nothing and returns the run found, which in the second case begins before
// the index.
ZtBlock* ZtParagraph::SplitAt(uint32_t index)
{
    ZtBlock* block = FindBlockForIndex(index);
    if (block == nullptr) return nullptr;
    uint32_t end = block->GetIndex() + block->GetSize();
    if (index <= block->GetIndex() || index >= end) return block;
    // The copy carries all attributes, so both halves look as the whole did. It is made before the
    // ranges change, so a failed allocation leaves the run uncut.
    ZtBlock* tail = new (std::nothrow) ZtBlock(*block);
    if (tail == nullptr) return nullptr;
    block->SetRange(block->GetIndex(), index - block->GetIndex());
    tail->SetRange(index, end - index);
    block->Append(tail);
    m_needs_layout = true;
    return tail;
}

// Merges neighbours with equal attributes. After a merge the same run is compared with its new
// neighbour, so a row of equal runs collapses into one. The last run and the head are not
// compared, although the ring links them.
void ZtParagraph::CompactBlocks()
{
    if (m_blocks == nullptr) return;
    ZtBlock* block = m_blocks;
    while (true) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        if (block->HasSameAttributes(*next))
            MergeIntoPrevious(next);
        else
            block = next;
    }
}

void ZtParagraph::RemoveEmptyBlocks(ZtBlock* from)
{
    // A lone run stays even when it is empty, since a paragraph with a ring needs at least one
    // run.
    if (m_blocks == nullptr || m_blocks->Next() == m_blocks) return;
    ZtBlock* block = from != nullptr ? from : m_blocks;
    while (true) {
        // Both the next run and whether this is the last one are read before the removal, which
        // frees the block and can move the head.
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        bool last = next == m_blocks;
        if (block->GetSize() == 0 && block->Next() != block) {
            bool was_head = block == m_blocks;
            if (m_cursor == block) m_cursor = nullptr;
            delete block->Remove(m_blocks);
            m_needs_layout = true;
            // The head went: the walk has reached the ring's start again.
            if (was_head) break;
        }
        if (last) break;
        block = next;
    }
}

// Walks back over neighbouring link runs that share the block's link text, so a link whose parts
// differ in style is still found as one. Link texts are compared by reference, not by content. The
// block itself is not tested for the link style, and the walk stops at the head.
ZtBlock* ZtParagraph::FindLinkRunStart(ZtBlock* block)
{
    ZtBlock* first = block;
    while (first != m_blocks) {
        auto* previous = static_cast<ZtBlock*>(first->Previous());
        if ((previous->GetTextStyle() & kZtTextStyleLink) == 0 || previous->GetLinkText() != block->GetLinkText())
            break;
        first = previous;
    }
    return first;
}

// The counterpart of FindLinkRunStart: it walks forward under the same test and stops at the last
// run, before the ring comes round to the head.
ZtBlock* ZtParagraph::FindLinkRunEnd(ZtBlock* block)
{
    ZtBlock* last = block;
    while (last->Next() != m_blocks) {
        auto* next = static_cast<ZtBlock*>(last->Next());
        if ((next->GetTextStyle() & kZtTextStyleLink) == 0 || next->GetLinkText() != block->GetLinkText()) break;
        last = next;
    }
    return last;
}

// Cuts the runs at both ends of the range, calls `set` on each run between, then merges what
// became equal. `set` may change attributes but not a run's range, since the walk steers by the
// run indexes. An empty or reversed range succeeds without a change, and a finish past the text is
// cut back to its length.
bool ZtParagraph::SetRunsInRange(uint32_t start, uint32_t finish, void (*set)(ZtBlock& block, void* closure),
                                 void* closure)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (finish > length) finish = length;
    if (start >= finish) return true;
    ZtBlock* block = SplitAt(start);
    // A range that reaches the end of the text needs no second cut. For any other, the cut keeps
    // the attribute from spilling onto the units after `finish`.
    if (block == nullptr || (finish < length && SplitAt(finish) == nullptr)) return false;
    // SplitAt(finish) may have split the first run of the range again: its head stays `block`.
    ZtBlock* before = block != m_blocks ? static_cast<ZtBlock*>(block->Previous()) : block;
    ZtBlock* last = block;
    while (block->GetIndex() < finish) {
        set(*block, closure);
        last = block;
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks) break;
        block = next;
    }
    // Merge from the run before the range through the run after it: only these can have become
    // equal to a neighbour.
    ZtBlock* after = static_cast<ZtBlock*>(last->Next());
    // `stop` is the run after the last one that may be merged. The head serves as the stop when
    // the range, or the run after it, reaches the end of the ring.
    ZtBlock* stop = after != m_blocks ? static_cast<ZtBlock*>(after->Next()) : m_blocks;
    for (block = before;;) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (next == m_blocks || next == stop) break;
        if (block->HasSameAttributes(*next))
            MergeIntoPrevious(next);
        else
            block = next;
    }
    m_cursor = block;
    return true;
}

// Adds text at the end in a plain run of its own and returns that run for the caller to style. It
// is not merged with the run before it, even when both are alike.
ZtBlock* ZtParagraph::AppendRun(ZtStringRef text)
{
    if (m_blocks == nullptr && !ResetBlocks()) return nullptr;
    uint32_t length = ZtStringGetLength(GetText());
    // The run is made before the text grows, so either failure can be undone by deleting it and
    // the runs still cover exactly the text.
    ZtBlock* run = new (std::nothrow) ZtBlock(this, length, ZtStringGetLength(text));
    if (run == nullptr) return nullptr;
    ZtStringRef own = MutableText();
    if (own == nullptr || !ZtStringAppend(own, text)) {
        delete run;
        return nullptr;
    }
    // Empty runs at the end go, so that none is left between the old text and the new run. In an
    // empty paragraph this removes the run ResetBlocks made, the head becomes null, and the new
    // run becomes the head.
    while (m_blocks != nullptr && static_cast<ZtBlock*>(m_blocks->Previous())->GetSize() == 0)
        delete static_cast<ZtBlock*>(m_blocks->Previous())->Remove(m_blocks);
    run->AppendTo(m_blocks);
    // The cursor may have pointed at one of the runs just deleted.
    m_cursor = nullptr;
    m_needs_layout = true;
    return run;
}

bool ZtParagraph::SetFlaggedInRange(uint32_t start, uint32_t finish, bool flagged)
{
    return SetRunAttributeInRange(start, finish, [flagged](ZtBlock& block) { block.SetFlagged(flagged); });
}

namespace {

template <typename T> T* RetainOrNull(T* value)
{
    return value != nullptr ? ZtRetain(value) : nullptr;
}

} // namespace

// Copies range and attributes and takes a reference of its own to each value, since both
// destructors release them. The list links start fresh, so the copy is in no ring until the caller
// adds it, and the source's lines and layout font are not carried over. The copy still names the
// source's paragraph; a caller moving it elsewhere sets m_paragraph itself.
ZtBlock::ZtBlock(const ZtBlock& source)
    : ZtDLList(), m_paragraph(source.m_paragraph), m_index(source.m_index), m_size(source.m_size),
      m_flags(source.m_flags), m_font(RetainOrNull(source.m_font)),
      m_link_text(RetainOrNull(source.m_link_text)), m_metadata(RetainOrNull(source.m_metadata)),
      m_image_source(RetainOrNull(source.m_image_source)),
      m_color_names{RetainOrNull(source.m_color_names[0]), RetainOrNull(source.m_color_names[1])},
      m_colors{source.m_colors[0], source.m_colors[1]}, m_has_color{source.m_has_color[0],
                                                                    source.m_has_color[1]},
      m_text_size(source.m_text_size), m_text_style(source.m_text_style), m_text_shift(source.m_text_shift),
      m_has_shift(source.m_has_shift)
{
    m_bidi_level = source.m_bidi_level;
}

void ZtBlock::SetRange(uint32_t index, uint32_t size)
{
    m_index = index;
    m_size = size;
    // A width of -1 marks the measured width as out of date.
    m_width = -1;
    // An image does not outlive its text: an image run that becomes empty loses its picture and
    // all its other attributes. Code that wants to keep the others has to clear the image source
    // before setting an empty range, as InsertText does.
    if (size == 0 && m_image_source != nullptr) ClearAttributes();
}

void ZtBlock::MoveRange(int32_t delta_index, int32_t delta_size)
{
    // The sums are made in 64 bits with sign, so a negative delta works on the unsigned fields:
    // index 7 with delta -3 gives 4. The caller sees to it that neither result falls below 0.
    SetRange(uint32_t(int64_t(m_index) + delta_index), uint32_t(int64_t(m_size) + delta_size));
}

// The offset counts from the run's start but is not checked against its size, so an offset past
// the run reads on into the text of the next one.
ZtCodepoint ZtBlock::GetCodepointAt(uint32_t offset) const
{
    return m_paragraph->GetCodepointAtIndex(m_index + offset);
}

void ZtBlock::ClearAttributes()
{
    SetFont(nullptr);
    SetLinkText(nullptr);
    SetImageSource(nullptr);
    SetMetadata(nullptr);
    SetColor(kForeColor, nullptr, nullptr);
    SetColor(kBackColor, nullptr, nullptr);
    m_text_size = 0;
    m_text_style = 0;
    SetTextShift(nullptr);
    m_width = -1;
}

ZtBlock::~ZtBlock()
{
    // The paragraph's lines point at the run.
    if (m_segment != nullptr && m_paragraph != nullptr) m_paragraph->ClearLines();
    ReleaseLayoutFont();
    ZtValueRelease(m_font);
    ZtValueRelease(m_link_text);
    ZtValueRelease(m_metadata);
    ZtValueRelease(m_image_source);
    ZtValueRelease(m_color_names[0]);
    ZtValueRelease(m_color_names[1]);
}

namespace {

// Two set colors are equal when their channels match and they are named alike. The same red given
// once by name and once by number counts as different, since merging those runs would lose the
// name. The name comparison respects case.
bool SameColor(bool has_left, const ZtColor& left, ZtStringRef left_name, bool has_right,
               const ZtColor& right, ZtStringRef right_name)
{
    if (has_left != has_right) return false;
    if (!has_left) return true;
    if ((left_name == nullptr) != (right_name == nullptr)) return false;
    if (left_name != nullptr && !ZtStringIsEqualTo(left_name, right_name, kZtStringOptionCompareExact))
        return false;
    return left.red == right.red && left.green == right.green && left.blue == right.blue;
}

} // namespace

// Decides whether two runs may be merged, so an attribute that a run can carry has to be compared
// here, or a merge would silently drop it. Range and layout play no part.
bool ZtBlock::HasSameAttributes(const ZtBlock& other) const
{
    // References are interned or shared: the same attribute is the same reference.
    // Each image run shows its own picture.
    if (m_image_source != nullptr || other.m_image_source != nullptr) return false;
    return m_flags == other.m_flags && m_bidi_level == other.m_bidi_level && m_font == other.m_font && m_link_text == other.m_link_text &&
           m_metadata == other.m_metadata && m_image_source == other.m_image_source &&
           m_text_size == other.m_text_size && m_text_style == other.m_text_style &&
           m_has_shift == other.m_has_shift && m_text_shift == other.m_text_shift &&
           SameColor(m_has_color[0], m_colors[0], m_color_names[0], other.m_has_color[0], other.m_colors[0],
                     other.m_color_names[0]) &&
           SameColor(m_has_color[1], m_colors[1], m_color_names[1], other.m_has_color[1], other.m_colors[1],
                     other.m_color_names[1]);
}

// A source of 1 to 10 digits that fits 32 bits is looked up as an id, and anything else as the
// name of an image in the field's stack. "4294967295" is still an id, while "4294967296" is looked
// up as a name. Null comes back for a run without a source and for one whose paragraph has no
// field.
ZtImage* ZtBlock::ResolveImage() const
{
    ZtField* field = m_paragraph != nullptr ? m_paragraph->GetOwner() : nullptr;
    if (m_image_source == nullptr || field == nullptr) return nullptr;
    uint32_t length = ZtStringGetLength(m_image_source);
    uint64_t id = 0;
    // Ten digits are enough for the largest 32-bit id and cannot overflow the 64-bit sum.
    bool number = length != 0 && length <= 10;
    for (uint32_t i = 0; number && i < length; i++) {
        ZtChar unit = ZtStringGetCharAtIndex(m_image_source, i);
        number = unit >= '0' && unit <= '9';
        id = id * 10 + (unit - '0');
    }
    ZtObject* image = nullptr;
    if (number && id <= 0xffffffffu) {
        image = field->ResolveImageById(uint32_t(id));
    } else if (ZtStack* stack = field->GetStack(); stack != nullptr) {
        image = stack->GetObjectByName(kZtChunkTypeImage, m_image_source);
    }
    return static_cast<ZtImage*>(image);
}

// Tells whether the run shows this image and, if so, drops its measured width, since the picture's
// size may differ now. The source is resolved anew on each call, because the run keeps no pointer
// to the image.
bool ZtBlock::ImageChanged(ZtImage* image, bool)
{
    if (image == nullptr || ResolveImage() != image) return false;
    m_width = -1;
    return true;
}

bool ZtParagraph::NotifyImageChanged(ZtImage* image, bool forget)
{
    bool used = false;
    for (ZtBlock* block = m_blocks; block != nullptr;) {
        // The call stands before `|| used` so that it is made for each run; the other way round,
        // the runs after the first match would keep their old widths.
        used = block->ImageChanged(image, forget) || used;
        block = static_cast<ZtBlock*>(block->Next());
        if (block == m_blocks) break;
    }
    if (used) m_needs_layout = true;
    return used;
}

// Takes the new reference before releasing the old one, so setting the value already held cannot
// free it in between. The other reference setters keep the same order.
void ZtBlock::SetImageSource(ZtStringRef source)
{
    ZtStringRef old = m_image_source;
    m_image_source = RetainOrNull(source);
    ZtValueRelease(old);
}

// r_color is written even when the run has no color of its own, so the return value and not the
// color tells whether one is set.
bool ZtBlock::GetColor(ZtBlockColor which, ZtColor& r_color, ZtStringRef* r_name) const
{
    if (r_name != nullptr) *r_name = m_has_color[which] ? m_color_names[which] : nullptr;
    r_color = m_colors[which];
    return m_has_color[which];
}

// A null color unsets it, and a name passed along with it is ignored, so a name is not kept
// without its color.
void ZtBlock::SetColor(ZtBlockColor which, const ZtColor* color, ZtStringRef name)
{
    ZtStringRef old = m_color_names[which];
    m_has_color[which] = color != nullptr;
    m_colors[which] = color != nullptr ? *color : ZtColor{0, 0, 0};
    m_color_names[which] = color != nullptr ? RetainOrNull(name) : nullptr;
    ZtValueRelease(old);
}

void ZtBlock::SetFont(ZtNameRef font)
{
    ZtNameRef old = m_font;
    m_font = RetainOrNull(font);
    ZtValueRelease(old);
}

void ZtBlock::SetLinkText(ZtStringRef link)
{
    ZtStringRef old = m_link_text;
    m_link_text = RetainOrNull(link);
    ZtValueRelease(old);
}

void ZtBlock::SetMetadata(ZtValueRef metadata)
{
    ZtValueRef old = m_metadata;
    m_metadata = RetainOrNull(metadata);
    ZtValueRelease(old);
}

// Takes ownership of the array, which must come from the engine's array allocator, and frees the
// one before it. With a count of 0 the passed array is freed at once, so the caller does not touch
// it after the call in either case.
void ZtParagraph::SetTabs(uint16_t* tabs, uint16_t count)
{
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    if (count == 0 && tabs != nullptr) ZtMemoryDeleteArray(tabs);
    m_tabs = count != 0 ? tabs : nullptr;
    m_tab_count = count != 0 ? count : 0;
}

void ZtParagraph::SetMetadata(ZtValueRef metadata)
{
    ZtValueRef old = m_metadata;
    m_metadata = RetainOrNull(metadata);
    ZtValueRelease(old);
}

// Ownership passes as in SetTabs, including the freeing of an array that comes with a count of 0.
void ZtParagraph::SetTabAlignments(int32_t* alignments, uint16_t count)
{
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    if (count == 0 && alignments != nullptr) ZtMemoryDeleteArray(alignments);
    m_alignments = count != 0 ? alignments : nullptr;
    m_alignment_count = count;
}

// ---- Editing.

ZtStringRef ZtParagraph::MutableText()
{
    // A paragraph gets a string of its own on the first edit. Null means that it could not be
    // made, which callers test before they write.
    if (m_text == nullptr && !ZtStringCreateMutable(0, m_text)) m_text = nullptr;
    return m_text;
}

// Removes the units from start up to finish, shrinks and shifts the runs to match, and can leave
// an empty run at `start` for text typed next. A finish past the text is cut back, and an empty
// range succeeds without leaving a run, whatever the mode.
bool ZtParagraph::DeleteText(uint32_t start, uint32_t finish, ZtDeleteMode mode)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (finish > length) finish = length;
    if (start >= finish) return true;
    if (m_blocks == nullptr && !ResetBlocks()) return false;
    // The empty run the deletion leaves at `start` for the next typed text: a plain one, or one
    // with the attributes of the run the range began with when it began with that run.
    ZtBlock* left = nullptr;
    if (mode == kZtDeleteLeavingPlainRun) {
        left = new (std::nothrow) ZtBlock(this, start, 0);
        if (left == nullptr) return false;
    } else if (mode == kZtDeleteLeavingStyledRun) {
        ZtBlock* first = FindBlockForIndex(start);
        // A range beginning inside a run needs no run left: the run's front part survives and ends
        // at `start`, where InsertText picks it up.
        if (first->GetIndex() == start) {
            left = new (std::nothrow) ZtBlock(*first);
            if (left == nullptr) return false;
            // For a run that showed an image, setting the empty range clears the copy, so the run
            // left behind is a plain one.
            left->SetRange(start, 0);
        }
    }
    if (!ZtStringRemove(MutableText(), ZtRange{start, finish - start})) {
        delete left;
        return false;
    }
    uint32_t removed = finish - start;
    m_cursor = nullptr;
    uint32_t count = 0;
    ZtBlock* block = m_blocks;
    do {
        uint32_t index = block->GetIndex(), end = index + block->GetSize();
        uint32_t low = index > start ? index : start, high = end < finish ? end : finish;
        uint32_t overlap = high > low ? high - low : 0;
        // A run before the range keeps its index, one after it moves back by the removed length,
        // and one beginning inside it lands on `start`. With runs of 5 units at 0 and 4 units at
        // 5, deleting 3 to 7 takes 2 units from each: the first keeps 3 units at 0, the second 2
        // units at 3.
        block->SetRange(index < start ? index : (index >= finish ? index - removed : start),
                       block->GetSize() - overlap);
        count++;
        block = static_cast<ZtBlock*>(block->Next());
    } while (block != m_blocks);
    // Emptied runs go; at least one run stays.
    block = m_blocks;
    // The count was taken beforehand because the head can change while runs are removed, so it
    // cannot mark the end of this walk.
    for (uint32_t i = 0; i < count; i++) {
        ZtBlock* next = static_cast<ZtBlock*>(block->Next());
        if (block->GetSize() == 0 && block->Next() != block) delete block->Remove(m_blocks);
        block = next;
    }
    // Runs on either side of the removed text are neighbours now and may be equal. This comes
    // before `left` is linked in, so a left run equal to its neighbour is not merged away.
    CompactBlocks();
    m_needs_layout = true;
    if (left == nullptr) return true;
    m_cursor = nullptr;
    if (ZtStringGetLength(GetText()) == 0) {
        // Nothing is left but the run that stayed empty: the run left in its place replaces it.
        DeleteBlocks();
        left->AppendTo(m_blocks);
    } else if (start == 0) {
        left->InsertTo(m_blocks);
    } else if (start < length - (finish - start)) {
        // The run after the range now begins at `start` (cut there when the range lay inside one).
        ZtBlock* after = SplitAt(start);
        if (after == nullptr) {
            delete left;
            return false;
        }
        after->InsertBefore(left);
    } else {
        left->AppendTo(m_blocks);
    }
    return true;
}

bool ZtParagraph::InsertText(uint32_t index, ZtStringRef text)
{
    uint32_t count = ZtStringGetLength(text);
    if (count == 0) return true;
    uint32_t length = ZtStringGetLength(GetText());
    if (index > length) index = length;
    if (m_blocks == nullptr && !ResetBlocks()) return false;
    // The run that ends at the index takes the text (so typing after a styled word goes on in its
    // style), unless an empty run sits at the index (a deletion left it for the next typed text);
    // at the start of the text the first run does.
    ZtBlock* target = FindBlockForIndex(index);
    // With runs at 0 and 3, the lookup for index 3 gives the second run and the step back gives
    // the first. If an empty run sits at 3, the lookup passes over it and this step lands on it.
    if (target != m_blocks && target->GetIndex() == index && target->GetSize() != 0)
        target = static_cast<ZtBlock*>(target->Previous());
    ZtBlock* own_run = nullptr;
    if (target->GetImageSource() != nullptr) {
        // An image run shows its image in place of its text: text typed beside it goes into the
        // run after it, or into a run of its own with the image's other attributes.
        const bool at_start = index == target->GetIndex();
        ZtBlock* next = static_cast<ZtBlock*>(target->Next());
        if (!at_start && next != m_blocks && next->GetImageSource() == nullptr) {
            target = next;
        } else {
            own_run = new (std::nothrow) ZtBlock(*target);
            if (own_run == nullptr) return false;
            // The image goes before the range is set to empty; in the other order SetRange would
            // clear all the attributes this run is meant to keep.
            own_run->SetImageSource(nullptr);
            own_run->SetRange(index, 0);
        }
    }
    ZtStringRef own = MutableText();
    // The new run exists but is not linked yet, so a failure here leaves both the text and the
    // ring as they were.
    if (own == nullptr || !ZtStringInsert(own, index, text)) {
        delete own_run;
        return false;
    }
    if (own_run != nullptr) {
        if (index == target->GetIndex())
            own_run->InsertTo(m_blocks);
        else
            target->Append(own_run);
        target = own_run;
    }
    target->MoveRange(0, int32_t(count));
    // The runs after the target keep their sizes and move up by the inserted length, so that each
    // still begins where the one before it ends.
    for (ZtBlock* block = static_cast<ZtBlock*>(target->Next()); block != m_blocks;
         block = static_cast<ZtBlock*>(block->Next()))
        block->MoveRange(int32_t(count), 0);
    m_needs_layout = true;
    return true;
}

// Puts the paragraph's own attributes back to their unset values. The text and the attributes of
// the runs stay.
void ZtParagraph::FreeAttributes()
{
    SetTabs(nullptr, 0);
    SetTabAlignments(nullptr, 0);
    SetMetadata(nullptr);
    m_text_align = -1;
    m_hidden = false;
    m_attribute_set = 0;
    for (int16_t& value : m_attributes)
        value = 0;
    m_list_style = 0;
    m_list_depth = 0;
    m_switch_set = 0;
    for (bool& on : m_switches)
        on = false;
    m_color_set = 0;
    m_colors[0] = m_colors[1] = 0;
    m_needs_layout = true;
}

// Both arrays are allocated before anything is changed, so a failure leaves this paragraph's
// attributes untouched. The layout is not marked here; callers do that themselves.
bool ZtParagraph::CopyAttributesFrom(const ZtParagraph& source)
{
    uint16_t* tabs = nullptr;
    if (source.m_tab_count != 0 && !ZtMemoryNewArray(source.m_tab_count, tabs)) return false;
    int32_t* alignments = nullptr;
    if (source.m_alignment_count != 0 && !ZtMemoryNewArray(source.m_alignment_count, alignments)) {
        if (tabs != nullptr) ZtMemoryDeleteArray(tabs);
        return false;
    }
    for (uint32_t i = 0; i < source.m_tab_count; i++)
        tabs[i] = source.m_tabs[i];
    for (uint32_t i = 0; i < source.m_alignment_count; i++)
        alignments[i] = source.m_alignments[i];
    SetTabs(tabs, source.m_tab_count);
    SetTabAlignments(alignments, source.m_alignment_count);
    m_text_align = source.m_text_align;
    m_hidden = source.m_hidden;
    m_attribute_set = source.m_attribute_set;
    for (uint32_t i = 0; i < kAttributeCount; i++)
        m_attributes[i] = source.m_attributes[i];
    m_list_style = source.m_list_style;
    m_list_depth = source.m_list_depth;
    m_switch_set = source.m_switch_set;
    for (uint32_t i = 0; i < 3; i++)
        m_switches[i] = source.m_switches[i];
    m_color_set = source.m_color_set;
    m_colors[0] = source.m_colors[0];
    m_colors[1] = source.m_colors[1];
    SetMetadata(source.m_metadata);
    return true;
}

// Moves the text from the index on, with its runs, into a new paragraph linked in right after this
// one, and returns it. Whatever can fail by running out of memory comes before the text is cut,
// and a failure deletes the new paragraph. An index past the end is taken as the end.
ZtParagraph* ZtParagraph::SplitParagraphAt(uint32_t index)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (index > length) index = length;
    if (m_blocks == nullptr && !ResetBlocks()) return nullptr;
    // Lines point at runs, and some of those runs are about to belong to another paragraph.
    ClearLines();
    ZtParagraph* tail = new (std::nothrow) ZtParagraph;
    if (tail == nullptr) return nullptr;
    ZtStringRef text = nullptr;
    bool ok = ZtStringMutableCopySubstring(GetText(), ZtRange{index, length - index}, text);
    if (ok) {
        tail->m_text = text;
        ok = tail->CopyAttributesFrom(*this);
        // The new paragraph counts on in the list rather than repeat this one's number.
        tail->SetAttribute(kListIndex, nullptr);
    }
    // The run holding the index is cut there, so that the runs from it on move whole.
    ZtBlock* first_moved = nullptr;
    if (ok && index < length) {
        first_moved = SplitAt(index);
        ok = first_moved != nullptr;
    }
    if (!ok) {
        delete tail;
        return nullptr;
    }
    if (first_moved != nullptr && first_moved != m_blocks) {
        // Runs are taken from the end and put at the front of the tail, which keeps their order.
        // With runs at 0, 3 and 7 and a cut at 3, the last arrives first with index 4, then the
        // middle one goes before it with index 0.
        while (true) {
            ZtBlock* block = static_cast<ZtBlock*>(m_blocks->Previous());
            bool last = block == first_moved;
            block->Remove(m_blocks);
            block->MoveRange(-int32_t(index), 0);
            block->m_paragraph = tail;
            block->InsertTo(tail->m_blocks);
            if (last) break;
        }
    } else if (first_moved == m_blocks) {
        // Everything moves but an empty run stays.
        ZtBlock* blocks = m_blocks;
        // The first run moves too, so the cut is at 0 and the indexes need no shift; the ring
        // changes hands whole and its runs get their new paragraph.
        m_blocks = nullptr;
        for (ZtBlock* block = blocks;;) {
            block->m_paragraph = tail;
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        tail->m_blocks = blocks;
        ZtBlock* empty = new (std::nothrow) ZtBlock(*blocks);
        if (empty == nullptr) {
            // Give the runs back; the paragraph stays as it was.
            for (ZtBlock* block = blocks;;) {
                block->m_paragraph = this;
                block = static_cast<ZtBlock*>(block->Next());
                if (block == blocks) break;
            }
            m_blocks = blocks;
            tail->m_blocks = nullptr;
            delete tail;
            return nullptr;
        }
        empty->m_paragraph = this;
        empty->SetRange(0, 0);
        empty->AppendTo(m_blocks);
    }
    if (tail->m_blocks == nullptr) {
        // A cut at the end: the tail gets one empty run like the last.
        ZtBlock* empty = new (std::nothrow) ZtBlock(*static_cast<ZtBlock*>(m_blocks->Previous()));
        if (empty == nullptr) {
            delete tail;
            return nullptr;
        }
        empty->m_paragraph = tail;
        empty->SetRange(0, 0);
        empty->AppendTo(tail->m_blocks);
    }
    if (index < length) ZtStringRemove(m_text, ZtRange{index, length - index});
    // A caret in the part that moves goes with its text.
    if (m_caret >= index) {
        tail->m_caret = std::min(m_caret, length) - index;
        m_caret = 0;
    }
    m_cursor = nullptr;
    m_needs_layout = tail->m_needs_layout = true;
    Append(tail);
    return tail;
}

ZtParagraph* ZtParagraph::SplitAtCaret()
{
    return SplitParagraphAt(m_caret);
}

// Inserts at the caret and starts a new paragraph at each separator. A separator at the end, or
// two in a row, gives an empty piece, for which the split is made but no text inserted. A failure
// can come after earlier pieces went in, and r_split then tells whether paragraphs were added.
bool ZtParagraph::InsertTextWithBreaks(ZtStringRef text, bool& r_split)
{
    r_split = false;
    uint32_t count = ZtStringGetLength(text);
    uint32_t first_caret = m_caret;
    ZtParagraph* current = this;
    // The loop runs one step past the last unit so that the piece after the final separator is
    // inserted by the same code.
    for (uint32_t piece_start = 0, i = 0; i <= count; i++) {
        ZtChar unit = i < count ? ZtStringGetCharAtIndex(text, i) : 0;
        bool separator = i < count && ZtTextIsParagraphSeparator(unit);
        if (i < count && !separator) continue;
        if (i > piece_start) {
            ZtStringRef piece = nullptr;
            bool ok = ZtStringCopySubstring(text, ZtRange{piece_start, i - piece_start}, piece) &&
                      current->InsertText(current->m_caret, piece);
            ZtValueRelease(piece);
            if (!ok) return false;
            current->m_caret += i - piece_start;
        }
        piece_start = i + 1;
        if (separator) {
            // The caret stands right after the piece, so the split carries the rest of the old
            // text into the tail and sets the tail's caret to 0. The next piece therefore goes in
            // before that rest.
            ZtParagraph* tail = current->SplitAtCaret();
            if (tail == nullptr) return false;
            current = tail;
            r_split = true;
        }
    }
    // The lines the text went into are measured again.
    if (!r_split) MarkLinesForRedraw(first_caret, m_caret + count);
    current->m_selection_start = current->m_selection_end = current->m_selection_origin = current->m_caret;
    // After a split the caret and the selection belong to the last paragraph, so this one gives up
    // both.
    if (r_split) {
        m_selection_start = m_selection_end = m_selection_origin = kNoSelection;
        m_caret = 0;
    }
    return true;
}

// Makes a separate paragraph with its own text, attributes and runs. It is linked into no ring,
// and the caller owns it.
ZtParagraph* ZtParagraph::Clone()
{
    if (m_blocks == nullptr && !ResetBlocks()) return nullptr;
    ZtParagraph* copy = new (std::nothrow) ZtParagraph;
    if (copy == nullptr) return nullptr;
    bool ok = ZtStringMutableCopy(GetText(), copy->m_text) && copy->CopyAttributesFrom(*this);
    for (ZtBlock* block = m_blocks; ok;) {
        ZtBlock* run = new (std::nothrow) ZtBlock(*block);
        ok = run != nullptr;
        if (!ok) break;
        run->m_paragraph = copy;
        run->AppendTo(copy->m_blocks);
        block = static_cast<ZtBlock*>(block->Next());
        if (block == m_blocks) break;
    }
    if (!ok) {
        delete copy;
        return nullptr;
    }
    // A list line's hilite goes with the copy; a selection inside the text does not.
    if ((m_selection_edges & 3) == 3) copy->SetSelectAll(true);
    copy->m_needs_layout = true;
    return copy;
}

// Trades text, runs, selection and attributes while both paragraphs keep their places in their
// ring and their own carets, so pointers to the paragraphs stay valid. An attribute field added to
// the class has to be traded here as well.
void ZtParagraph::SwapContent(ZtParagraph& other)
{
    using std::swap;
    // Lines point at the runs: neither layout survives the trade.
    ClearLines();
    other.ClearLines();
    swap(m_text, other.m_text);
    swap(m_blocks, other.m_blocks);
    m_cursor = other.m_cursor = nullptr;
    swap(m_needs_layout, other.m_needs_layout);
    swap(m_selection_edges, other.m_selection_edges);
    swap(m_selection_start, other.m_selection_start);
    swap(m_selection_end, other.m_selection_end);
    swap(m_selection_origin, other.m_selection_origin);
    swap(m_hidden, other.m_hidden);
    swap(m_text_align, other.m_text_align);
    swap(m_tab_count, other.m_tab_count);
    swap(m_tabs, other.m_tabs);
    swap(m_attribute_set, other.m_attribute_set);
    swap(m_attributes, other.m_attributes);
    swap(m_list_style, other.m_list_style);
    swap(m_list_depth, other.m_list_depth);
    swap(m_switch_set, other.m_switch_set);
    swap(m_switches, other.m_switches);
    swap(m_color_set, other.m_color_set);
    swap(m_colors, other.m_colors);
    swap(m_metadata, other.m_metadata);
    swap(m_alignment_count, other.m_alignment_count);
    swap(m_alignments, other.m_alignments);
    for (ZtParagraph* owner : {this, &other}) {
        // The runs changed hands with the ring but still name their former paragraph, through
        // which they read their text and reach their field.
        for (ZtBlock* block = owner->m_blocks; block != nullptr;) {
            block->m_paragraph = owner;
            block = static_cast<ZtBlock*>(block->Next());
            if (block == owner->m_blocks) break;
        }
    }
}

// Appends the next paragraph's text and runs to this one and deletes that paragraph, so pointers
// to it end here. For the last paragraph of the ring it does nothing and succeeds.
bool ZtParagraph::JoinNext(ZtParagraph*& x_head, bool keep_attributes)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(Next());
    if (next == x_head || next == this) return true;
    if (m_blocks == nullptr && !ResetBlocks()) return false;
    if (next->m_blocks == nullptr && !next->ResetBlocks()) return false;
    ClearLines();
    next->ClearLines();
    uint32_t length = ZtStringGetLength(GetText());
    // An empty paragraph takes over the attributes of the one joined to it, unless the caller asks
    // to keep its own.
    if (length == 0 && !keep_attributes && !CopyAttributesFrom(*next)) return false;
    ZtStringRef own = MutableText();
    if (own == nullptr || !ZtStringAppend(own, next->GetText())) return false;
    // An empty run left where a paragraph was emptied does not survive the join.
    if (length == 0 && m_blocks->Next() == m_blocks) {
        delete m_blocks->Remove(m_blocks);
        m_blocks = nullptr;
    }
    ZtBlock* moved = next->m_blocks;
    // The ring is taken away first, or deleting the next paragraph below would delete the runs
    // that moved.
    next->m_blocks = nullptr;
    for (ZtBlock* block = moved;;) {
        block->m_paragraph = this;
        // Joining "de" to "abc" turns the run of 2 units at 0 into one of 2 units at 3.
        block->MoveRange(int32_t(length), 0);
        block = static_cast<ZtBlock*>(block->Next());
        if (block == moved) break;
    }
    // When both paragraphs were empty, m_blocks is already null here, so the other branch keeps
    // the next one's run and the paragraph does not end up without any.
    if (ZtStringGetLength(next->GetText()) == 0 && m_blocks != nullptr) {
        // Nothing of the next paragraph's text comes along: its empty run is not needed.
        while (moved != nullptr)
            delete moved->Remove(moved);
    } else {
        moved->AppendTo(m_blocks);
    }
    m_cursor = nullptr;
    delete next->Remove(x_head);
    // The last old run and the first moved one are neighbours now and may be equal.
    CompactBlocks();
    m_needs_layout = true;
    return true;
}
