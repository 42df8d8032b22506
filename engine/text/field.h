// Fields: controls that hold editable, styled text in paragraphs. This holds the part the engine
// core, the script layer and the field's property accessors use; the field and text engine
// completes it with paragraphs, layout, selection and styles. The text engine's operations that
// the accessors call are virtual here with the least behaviour a field without laid-out text has,
// so that the text engine and test doubles can answer them.
#pragma once

#include "engine/objects/control.h"
#include "engine/objects/undo_list.h"
#include "engine/text/text_export.h"

class ZtCard;
class ZtFontTableVisitor;
class ZtImage;
class ZtExpression;
class ZtField;
class ZtParagraph;
class ZtBlock;

// The fields that the user interface's queries report on: the field of the last click, the field
// of the last successful find and the field that holds the text selection; null when none. The
// mouse handling, find and selection record them; a field clears them when it goes.
extern ZtField* g_clickField;
extern ZtField* g_foundField;
extern ZtField* g_activeField;

// What a field answers about its text under the click or mouse position and about its found text.
enum ZtFieldAnswer : uint32_t
{
    kZtFieldAnswerChar,
    kZtFieldAnswerText,
    kZtFieldAnswerCharChunk,
    kZtFieldAnswerChunk,
    kZtFieldAnswerLine,
    kZtFieldAnswerLoc,
};

// Bits of a field's state word for drags of text: text is being dragged out of the field, and the
// field shows where a drop would go.
enum : uint32_t
{
    kZtFieldStateShowsDropPosition = kZtControlStateDropFeedback,
    kZtFieldStateDraggingText = 0x200000,
};

// The kinds of a field's last undo step that drag and drop looks at.
enum ZtFieldUndoStep : uint32_t
{
    kZtFieldUndoStepPaste = 1,
    kZtFieldUndoStepMove = 2,
};

// Bits of a field's flags word (on top of the object's own: border 0x20, opaque 0x40, shadow 0x80,
// threeD 0x100, disabled 0x1000, traversal 0x2000).
enum : uint32_t
{
    kZtFieldFlagVGrid = 0x1,
    kZtFieldFlagHGrid = 0x2,
    kZtFieldFlagShowBorder = 0x20,
    kZtFieldFlagOpaque = 0x40,
    kZtFieldFlagShadow = 0x80,
    kZtFieldFlagThreeD = 0x100,
    kZtFieldFlagAlignMask = 0x600,
    kZtFieldFlagAutoTab = 0x4000,
    kZtFieldFlagDontSearch = 0x8000,
    kZtFieldFlagDontWrap = 0x10000,
    kZtFieldFlagFixedLineHeight = 0x20000,
    kZtFieldFlagLockText = 0x40000,
    kZtFieldFlagShowLines = 0x80000,
    kZtFieldFlagSharedText = 0x100000,
    kZtFieldFlagListBehavior = 0x200000,
    kZtFieldFlagHScrollbar = 0x400000,
    kZtFieldFlagVScrollbar = 0x800000,
    kZtFieldFlagMultipleHilites = 0x1000000,
    kZtFieldFlagNonContiguousHilites = 0x2000000,
    kZtFieldFlagHasTabStops = 0x4000000,
    kZtFieldFlagNoAutoHilite = 0x10000000, // stored inverted: set means autoHilite false
    kZtFieldFlagToggleHilites = 0x20000000,
    kZtFieldFlagThreeDHilite = 0x40000000,
    kZtFieldFlagAutoArm = 0x80000000u,
};

// The start and finish that ask ZtField::SetParagraphsRange for the whole text.
constexpr uint32_t kZtFieldWholeText = 0x80000000u;

// Bits of a field's state word.
enum : uint32_t
{
    kZtFieldStateTakingStyledText = 0x2,
    // A mouse button went down in the field and has not come up.
    kZtFieldStatePressed = 0x20,
    // A selection gesture (a drag of the mouse or shift with the arrow keys) is under way.
    kZtFieldStateSelecting = 0x2000,
    // The field asked its stack for the text cursor while the mouse is over its text.
    kZtFieldStateTextCursor = 0x10000,
    // The text was edited since the field took the keyboard focus.
    kZtFieldStateTextEdited = 0x20000,
    // The field is the list of a button's menu: it takes keys without holding the text selection.
    kZtFieldStateMenuList = 0x1000000,
    // The field is taking the keyboard focus because of a press in it.
    kZtFieldStateFocusByPress = 0x2000000,
    // "textChanged" is being sent.
    kZtFieldStateSendingTextChanged = 0x4000000,
};

// The undo records of the field's text edits: a deletion, a deletion that was undone (the text is
// back in the field), typing or a paste (with the text it replaced), and a move of text inside the
// field. Indexes are field-wide code units. The record begins as every undo record does; its
// paragraphs are the field's own and never in the object ring the undo list frees.
enum ZtFieldUndoKind : uint32_t
{
    kZtFieldUndoDeletion = 4,
    kZtFieldUndoReinsertion = 5,
    kZtFieldUndoTyping = 6,
    kZtFieldUndoMove = 7,
};
struct ZtFieldUndoRecord
{
    ZtUndoRecord base;
    int32_t start;
    // A move: where the text was before.
    int32_t other;
    // A deletion of just a paragraph break (two paragraphs joined).
    uint8_t paragraph_break;
    // Typing: the characters typed; re-insertion and move: the length of the text in the field.
    int32_t length;
    // Deletion: the deleted text; typing: the text the typing replaced (or null); re-insertion and
    // move: the text to put back.
    ZtParagraph* paragraphs;
};

// The caret: the one field that shows it, whether it is shown, its two rectangles (the primary
// caret and the other visual position at a bidirectional boundary) in window coordinates, and the
// horizontal position that a run of up and down moves keeps (in the paragraph's coordinates).
extern ZtField* g_caretField;
extern bool g_caretShown;
extern ZtRectangle g_caretRects[2];
extern int32_t g_caretX;

// The flags of the selection gesture under way: shift extends it, it began with a double click
// (word) or with a repeated click, and whether a click in a list field clears the other hilites.
// Every gesture end and every caret move resets them.
struct ZtFieldGesture
{
    bool extend;
    bool word;
    bool multi_click;
    bool clear_hilites;
};
extern ZtFieldGesture g_fieldGesture;
void ZtFieldResetGesture();

// The input method's composition in the active field: its field-wide range, the caret inside it
// (characters from its start) and the converted clause.
struct ZtFieldComposition
{
    bool composing;
    uint32_t start;
    uint32_t length;
    uint32_t cursor_offset;
    uint32_t clause_start;
    uint32_t clause_end;
};
extern ZtFieldComposition g_fieldComposition;

// The key-action tables: rows of a key code and the actions for the modifier columns none,
// control, alt, control with alt; the last row's key is 0.
struct ZtFieldKeyActionRow
{
    uint32_t key;
    uint8_t actions[4];
};
extern const ZtFieldKeyActionRow ZtFieldKeyActionsDefault[];
extern const ZtFieldKeyActionRow ZtFieldKeyActionsEmacs[];
// The action of the first row with the key in the column, 0 when the key has none.
uint32_t ZtFieldLookupKeyAction(const ZtFieldKeyActionRow* table, uint32_t key, uint32_t column);

// Field styles ("Interface.FieldStyle").
enum : int32_t
{
    kZtFieldStyleScrolling = 0,
    kZtFieldStyleRectangle = 1,
    kZtFieldStyleTransparent = 2,
    kZtFieldStyleShadow = 3,
    kZtFieldStyleOpaque = 4,
};

// Margins of a field with and without "widemargins", and the default scrollbar width.
enum : int16_t
{
    kZtFieldWideMargin = 14,
    kZtFieldNarrowMargin = 8,
    kZtFieldDefaultScrollbarWidth = 20,
};

// The value of "Interface.FieldRanges": pairs (first, last), allocated with ZtMemoryNewArray.
struct ZtFieldRange
{
    int32_t first;
    int32_t last;
};
struct ZtFieldRanges
{
    uint32_t count;
    ZtFieldRange* ranges;
};

// The value of "Interface.FieldTabAlignments": alignment codes 0 left, 1 center, 2 right, 3
// justify, allocated with ZtMemoryNewArray.
struct ZtFieldTabAlignments
{
    uint32_t count;
    int32_t* alignments;
};

class ZtField : public ZtControl
{
public:
    // An empty field takes the keyboard focus in turn, lays its lines out at one height and has the
    // narrow margins on every side.
    ZtField()
    {
        ChangeFlags(uint32_t(kZtObjectFlagTraversal) | uint32_t(kZtFieldFlagFixedLineHeight), true);
        m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = kZtFieldNarrowMargin;
    }
    // A copy holds copies of the text, the label and the tab stops; its own scrollbars are made
    // afresh for the flags it has. Out of memory leaves text or tab stops out (the copy stays valid).
    ZtField(const ZtField& source);
    ZtField& operator=(const ZtField&) = delete;
    ~ZtField() override;

    uint32_t GetType() const override { return 59; }
    const char* GetTypeName() const override { return "field"; }

    // ---- The stored form: the field record (tag 10), then the per-card text records and the
    // embedded scrollbars' records; a card id in g_objectSavePartId saves that card's text alone.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;
    // Visitors meet a field as a field (the font table also visits its runs' fonts).
    bool VisitSelf(ZtObjectVisitor* visitor) override { return visitor->OnField(this); }
    // Adds the fonts of the runs of every stored text to the font table being built.
    bool VisitTextFonts(ZtFontTableVisitor& visitor);
    // The ring of per-card texts (null without any).
    ZtCardData* GetCardData() const { return m_card_data; }
    // A copy owned by `owner` with deep copies of its paragraphs, tab stops and scrollbars (a new
    // id of its stack with `new_ids`); the text engine makes it.
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // Replaces the field's text (shown on `card`, or on the field's own card when null) with the
    // plain string `text`, one paragraph per line; with `paragraphs_at_blank_lines` a paragraph ends
    // only at a blank line. Keeps a copy of the text; false when memory runs out, leaving the old
    // text in place.
    bool SetText(ZtCard* card, ZtStringRef text, bool paragraphs_at_blank_lines);
    // Makes the field the list of a button's list menu: a locked, shared, unwrapped list of fixed
    // lines `text_height` high, with a vertical scrollbar when asked, that takes keys without the
    // text selection; the text is `text`.
    void SetupMenuList(ZtStringRef text, uint16_t text_height, bool with_scrollbar);
    // Makes the field the editable entry of a combo box: owned by the button with its id and name,
    // without a border, a single editable line showing `text`.
    void SetupComboEntry(ZtControl* button, ZtStringRef text);

    // The field's whole text, borrowed: its paragraphs joined by line feeds, the empty string
    // without paragraphs. It stays valid until the text next changes.
    ZtStringRef GetText() const;
    // The same text with a reference of the caller's; false with the out-of-memory error pending
    // when the paragraphs cannot be joined (GetText then still answers the text before the change).
    bool CopyText(ZtStringRef& r_text) const;
    // Replaces [start, finish) of the card's text (field-wide code units; a start of 0x7fffffff is
    // the end of the text) with the plain string `text`, whose line feeds and paragraph separators
    // (U+2029) end paragraphs; the runs of the text around the range keep their styles and the
    // inserted text takes the style of the run it follows. False with the out-of-memory error
    // pending when memory runs out.
    bool ReplaceRange(uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef text);

    // The answers of the user interface's queries, each a new string for the caller: the text at
    // the click (or, with `mouse`, the mouse) position as a character, word, character chunk, word
    // chunk or line chunk; the found text's chunk, text, line and location; the selection's chunk,
    // line, text and location. Without laid-out text, a found range or a selection each answer is
    // empty. False when memory runs out.
    virtual bool GetPositionAnswer(bool mouse, uint32_t answer, ZtStringRef& r_text);
    virtual bool GetFoundAnswer(uint32_t answer, ZtStringRef& r_text);
    virtual bool GetSelectedChunk(ZtStringRef& r_text);
    virtual bool GetSelectedLine(ZtStringRef& r_text);
    virtual bool GetSelectedText(ZtStringRef& r_text);
    virtual bool GetSelectedLoc(ZtStringRef& r_text);

    // The text selection and the edits that drag and drop of text makes, in field-wide character
    // indexes. GetSelectionRange answers the field's selection (the caret's index twice when
    // nothing is selected; the first run of hilited lines of a list field), false when the field
    // has no caret or a list field nothing hilited; SelectRange selects [start, end) and shows it.
    // LocateAtMouse gives the character index under the mouse (false when the pointer is over no
    // text; while the field shows a drop position, the drop caret's index). PasteParagraphs
    // replaces the selection with the ring of paragraphs (taken over); DropParagraphs moves the
    // selected text, dragged as the ring (taken over), to the field-wide `drop_index` (counted in
    // the text with the selection still in it), leaving one move record. GetLastUndoStep answers
    // whether the field's last undo step is of kind `step`, with the range of text it left.
    virtual bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end);
    virtual void SelectRange(uint32_t start, uint32_t end);
    // The selection as scripts read it: with `whole_lines` from the start of its first paragraph to
    // the end of its last one (its break included unless it is the last), in characters with
    // `in_characters`. A field that does not hold the selection answers false unless `any_field`.
    bool GetSelectionRange(bool whole_lines, uint32_t& r_start, uint32_t& r_end, bool any_field,
                           bool in_characters);
    // Selects [start, end) of an open field with traversalOn: the field becomes the active field
    // (with `focus` it takes the keyboard focus first) and, with `focus` or `show`, the selection is
    // drawn and the caret placed and scrolled into view.
    void SelectRange(uint32_t start, uint32_t end, bool focus, bool show);
    virtual bool LocateAtMouse(uint32_t& r_index);
    // The field-wide range of the text under the click point (`at_click`) or the mouse point: the
    // whole line with `whole_line` (with its break when `with_break`), the word with `word`, else
    // the character; with `must_hit` a point below the last line hits nothing. False when the point
    // hits no text.
    virtual bool LocateAtMouse(bool whole_line, bool word, bool at_click, bool must_hit, bool with_break,
                               uint32_t& r_start, uint32_t& r_end);
    // The link under the click point: when the character there has the link style, the run of
    // neighbouring link-styled runs with the same link text, as its field-wide range, its rectangle
    // in window coordinates (from its first character's left to its last one's right, as high as
    // the line holding its start) and its first and last runs. False, with null runs, when the
    // click is on no link.
    bool LocateLinkAtClick(uint32_t& r_start, uint32_t& r_end, ZtRectangle& r_rect, ZtBlock*& r_first,
                           ZtBlock*& r_last);
    // The range the last find marked in this field, or with `whole_line` the whole line holding its
    // start (with the break when `with_break` and the line is not the last). False when this field
    // has no found text.
    virtual bool GetFoundRange(bool whole_line, bool with_break, uint32_t& r_start, uint32_t& r_end);
    // The field-wide range of the shown text under `point` (in the field's coordinates): the
    // character there, the word with `word` (in a list field the whole line), or the whole line with
    // `whole_line` (its break included with `with_break`, except in a list field and for the last
    // line). With `must_hit` a point below the last line hits nothing. False when the range is empty
    // (never with `whole_line`) or the field has no laid-out text.
    bool LocateAtPoint(ZtPoint point, bool whole_line, bool word, bool must_hit, bool with_break,
                       uint32_t& r_start, uint32_t& r_end);
    // The chunk descriptions of the shown text that scripts get back: "char a to b of field n" for
    // [start, end) (code units, or characters with `in_characters`), "line a of field n" or "line a
    // to b of field n" for the lines the range covers, and "x,y", the window point of an index.
    // Each is a new string for the caller; false when memory runs out.
    bool GetCharChunk(uint32_t start, uint32_t end, ZtStringRef& r_text, bool in_characters);
    bool GetLineChunk(uint32_t start, uint32_t end, ZtStringRef& r_text);
    bool GetLocOfIndex(uint32_t index, ZtStringRef& r_text);
    // What lies under the click point (`at_click`) or the mouse point: the character, its chunk,
    // the word's chunk, the line's chunk and the word. Empty when the point hits no text.
    bool GetPointChar(bool at_click, ZtStringRef& r_text);
    bool GetPointCharChunk(bool at_click, ZtStringRef& r_text);
    bool GetPointChunk(bool at_click, ZtStringRef& r_text);
    bool GetPointLine(bool at_click, ZtStringRef& r_text);
    bool GetPointText(bool at_click, ZtStringRef& r_text);
    // The text the last find marked in this field, its chunk, its line and the location of its
    // start. Empty when this field has no found text.
    bool GetFoundText(ZtStringRef& r_text);
    bool GetFoundChunk(ZtStringRef& r_text);
    bool GetFoundLine(ZtStringRef& r_text);
    bool GetFoundLoc(ZtStringRef& r_text);
    // The marked found text: its field-wide start and length in the shown text (0: none).
    uint32_t GetFoundStart() const { return m_found_start; }
    uint32_t GetFoundLength() const { return m_found_length; }
    // Puts copies of the ring's paragraphs in at the caret of the open field, over the selection,
    // without an undo record (the caller keeps the ring): the caret follows the inserted text and
    // the field counts as edited. False with the out-of-memory error pending (nothing changed).
    bool InsertParagraphs(ZtParagraph* ring);
    virtual void PasteParagraphs(ZtParagraph* paragraphs);
    virtual void DropParagraphs(ZtParagraph* ring, uint32_t drop_index);
    // The source side of a move to another place: the range is deleted with a deletion record,
    // added to the undo list without emptying it.
    virtual void DeleteRangeWithUndo(uint32_t start, uint32_t end);
    // Deletes the selected text and drops the selection. False when the field has no selection, or
    // when `force` is clear and the selection is empty.
    virtual bool DeleteSelection(bool force);
    virtual bool GetLastUndoStep(uint32_t step, uint32_t& r_start, uint32_t& r_end);
    // Brings the field that holds the keyboard focus up to date after an edit.
    static void UpdateFocusedField();
    // ---- The text engine's operations that the property accessors call.
    // Lays the text out again (`force`: every paragraph), keeping the text width and height and the
    // fixed line height up to date.
    virtual void Recompute(bool force);
    // Puts the insertion point back at the start of the text and the scroll at the top; a list
    // field keeps its hilited lines and the active field its selection.
    virtual void ResetCursor();
    // Drops the text selection, keeping the caret where it is (a list field keeps its hilites).
    // `release` gives up being the active field; `clear_clipboard` clears the selection clipboard
    // when this program owns it.
    virtual void Unselect(bool release, bool clear_clipboard);
    // Clears the hilite mark of every paragraph; how many were on.
    virtual uint32_t ClearHilites();
    // Hilites the paragraphs with these 1-based numbers, the first becoming the caret line
    // (`scroll`: bring it into view).
    virtual void SetHilitedLines(const uint32_t* lines, uint32_t count, bool scroll);

    // ---- The caret and the selection (field_selection.cpp).
    // The paragraph that holds the caret and the run of paragraphs that hold the selection (the
    // run of hilites last made in a list field); null when none.
    ZtParagraph* GetFocusedParagraph();
    ZtParagraph* GetFirstHilitedParagraph();
    ZtParagraph* GetLastHilitedParagraph();
    // The offset of the paragraph's top from the text origin, the scroll included.
    int32_t GetParagraphOffset(ZtParagraph* paragraph);
    // Whether anything is selected (in a list field: a line hilited).
    bool HasTextSelection();
    // A press (`word`: the second press of a double click), a move with the button down and the
    // release of a selection gesture, in the stack window's coordinates.
    void StartMouseSelection(int32_t x, int32_t y, bool word);
    void ExtendSelectionToPoint(int32_t x, int32_t y);
    void EndMouseSelection();
    // Offers the selected text to other programs as the desktop's selection, as its programs
    // offer theirs; with nothing selected the offer is given up.
    void OfferSelectedText();
    // Moves the caret to the character under the point, extending the selection while the gesture
    // extends.
    void MoveFocusToPoint(int32_t x, int32_t y);
    // Shows the caret at the caret paragraph's caret (`scroll`: scrolled into view; `remember_x`:
    // its x becomes the column that up and down keep) and hides it.
    void PlaceCaret(bool scroll, bool remember_x);
    void HideCaret();
    // The stack's cursor over the text: the arrow over the selection (it can be dragged), else the
    // I-beam.
    void SetTextCursorShape();
    // The field asks its stack for the text cursor while the mouse is over its editable text, and
    // gives it back (when it asked) when the mouse leaves, the text locks or the field closes: the
    // stack counts the fields that asked and shows the I-beam while any does.
    void RequestTextCursor();
    void GiveBackTextCursor();
    // The caret at the character under the mouse while text is dragged over the field, and the
    // drop action that the modifiers give.
    void ShowDropCaret();
    // Gives every paragraph of the ring the field as owner and makes it the text shown; the caret
    // goes to the start.
    void AttachParagraphs(ZtParagraph* paragraphs);
    // The numbers of the hilited paragraphs of an open list field, in order, in a new array
    // (ZtMemoryNewArray) that replaces and frees the one given.
    void CollectHilitedLines(uint32_t*& x_numbers, uint32_t& x_count);
    // During a press in a list field without multiple hilites, the single hilite follows the mouse.
    void TrackListHilite(int32_t x, int32_t y);
    // The field-wide index of the start of the first paragraph whose bottom lies at or below `y`
    // (text coordinates).
    uint32_t CountCharsAbove(int32_t y);

    // ---- Editing (field_editing.cpp). Each edit locks the screen, hides the caret, leaves its undo
    // record and sends "textChanged"; an edit that runs out of memory leaves the text and the
    // selection as they were.
    // Typing at the caret, over the selection; a line feed or U+2029 ends a paragraph.
    void InsertTypedText(ZtStringRef text);
    // The "type" command's text: offered as "keyDown" and "keyUp" character by character when it is
    // shorter than 32 characters, inserted without an undo record or "textChanged".
    void TypeText(ZtStringRef text);
    // The deletions of the key actions 1 to 9 (a selection is deleted whatever the action).
    void DeleteByAction(uint32_t action);
    // Return and Tab as typed keys.
    void KeyReturn();
    void KeyTab(uint32_t key);
    // Lays the caret paragraph out again (`relayout`; forced with `redraw_all`) and redraws it, or
    // the whole field when its height or the text's width changed.
    void RelayoutFocused(bool relayout, bool redraw_all, bool redraw);
    // Joins the caret paragraph with the one after it (the break between them goes) and lays the
    // result out with a full redraw. False with the out-of-memory error pending (nothing changed);
    // true without doing anything when the caret paragraph is the last.
    bool JoinFocusedWithNext();
    // Sends "textChanged" unless it is being sent already, marking the field changed for listeners.
    void SignalTextChanged();
    // The input method's composition.
    void StartComposition();
    void StopComposition(bool remove_text, bool stop_input_method);
    void SetCompositionCursorOffset(uint32_t offset);
    void SetCompositionClause(uint32_t start, uint32_t end);
    bool GetCompositionRange(uint32_t& r_start, uint32_t& r_end);
    void DeleteCompositionText();
    // The window point of the composition's character `index` (-1: the caret inside it), or of the
    // caret without a composition; false for an index beyond the composition.
    bool GetCompositionPoint(ZtPoint& r_point, int32_t index);
    // The window rectangle of the composition's start (of the caret without a composition): one
    // pixel wide and as high as its line, for placing the input method's candidate windows below
    // it; false for a closed field.
    bool GetCompositionRect(ZtRectangle& r_rect);
    // Undoing the field's text edits (other kinds go to the control).
    void Undo(void* record) override;
    void FreeUndo(void* record) override;

    // ---- Key bindings and caret movement (field_keys.cpp).
    void MoveCaret(uint32_t action);
    void KeyScroll(uint32_t action);
    void KeyFocusMove(uint32_t action);
    void KeyCenterCaret();
    void KeyHelp();
    void KeyUndo();
    void KeyCut();
    void KeyNone();
    void KeyCopy();
    void KeyPaste();

    // ---- Input events (field_events.cpp).
    void Close() override;
    void Select() override;
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void BeginDrag() override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // The paragraph ring that holds the text of the card with this id (the current card for 0, and
    // every card with sharedText); null when the card has no text.
    virtual ZtParagraph* GetParagraphsForCard(uint32_t card_id);
    // Makes the text of the new sharedText mode the one on display: the paragraphs of the card data
    // record of the mode (created when missing) and those on screen trade places.
    virtual void SwapCardData(uint32_t card_id);
    // Creates or deletes the horizontal or vertical scrollbar (a copy of the scrollbar template,
    // traversal off, with the field's threeD and disabled bits).
    virtual void CreateScrollbar(bool vertical);
    virtual void DeleteScrollbar(bool vertical);
    // A scrollbar that goes away is forgotten.
    void DetachScrollbar(ZtScrollbar* scrollbar) override;
    // ---- Layout and scrolling (field_layout.cpp).
    // A first open lays the text out.
    void Open() override;
    // The field's font, made when it has none yet; null when none can be made.
    ZtFont* GetTextFont();
    // The area in which text is drawn: the rectangle inside the border, the shadow and the
    // scrollbars.
    ZtRectangle GetTextRect();
    // The width and height a page of text has (the rectangle less the border allowance, the shadow
    // and the scrollbars); 0 when that is not between 1 and 65534.
    uint32_t GetPageWidth();
    uint32_t GetPageHeight();
    // The width paragraphs are laid out to: the page width less the margins, at least 1.
    int32_t GetWrapWidth();
    // The text's direction: -1 auto, 0 left to right, 1 right to left.
    int32_t GetTextDirectionCode() const { return m_text_direction; }
    // "cursorMovement": 0 default, 1 visual, 2 logical.
    int32_t GetCursorMovementCode() const { return m_cursor_movement; }
    // Whether the arrow keys move the caret in visual order ("cursorMovement" is "visual"); the
    // default and logical movement both follow the text's order.
    bool IsVisualCursorMovement() const { return m_cursor_movement == 1; }
    // The paragraphs on display (the head of their ring).
    ZtParagraph* GetShownParagraphs() const { return m_paragraphs; }
    // The first paragraph shown at the top of the visible text and the position of its top (the
    // top margin less the vertical scroll for the first paragraph).
    ZtParagraph* GetTopParagraph(int32_t& r_top) const;
    // The largest ascent and descent of the laid-out lines.
    uint16_t GetTextAscent() const { return m_ascent; }
    uint16_t GetTextDescent() const { return m_descent; }
    // "formattedwidth" and "formattedheight" of the whole field; 0 while closed.
    int32_t GetFormattedWidth();
    int32_t GetFormattedHeight();
    void ResetScrollbars(bool thumb_only) override;
    void LayoutScrollbars() override;
    void ReadScrollbars() override;
    // Stores the rectangle, places the scrollbars and lays the text out again when the width
    // changed; during a resize with the pointer tool the next draw lays it out once more.
    void SetRect(ZtRectangle rect) override;

    // ---- Drawing (field_draw.cpp): the frame, the text area, the shadow, the focus border and the
    // embedded scrollbars.
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    // After an owner's font changed: when the field's own font changed, the runs of the shown
    // paragraphs resolve their fonts again; true when any run's font changed (its paragraph is then
    // laid out again).
    bool RecomputeFonts(ZtFont* owner_font, bool force) override;
    // An image control that runs of the field show has changed (or, with `forget`, is going away):
    // the shown text that shows it is laid out again and the field redrawn. False when no shown run
    // shows it, and the image then forgets the field.
    bool NotifyImageChanged(ZtImage* image, bool forget);
    // An owner's appearance changed: the text is laid out again where it needs it.
    void OnParentPropertyChanged() override;
    // The text area (background, lined paper, paragraphs, grid) and the embedded scrollbars.
    using ZtObject::DrawText;
    void DrawText(ZtDrawingContext* context, ZtRectangle dirty);
    // When the slot's fill is a pattern, moves the context's pattern origin with the scroll (and
    // down by `y_offset`) so that the pattern scrolls with the text; a plain colour stays as it is.
    void OffsetPatternOrigin(ZtDrawingContext* context, uint32_t slot, int32_t y_offset);
    // With threeDHilite, a 3-D border of the field's border width around a band of hilited text;
    // the foreground is the field's text colour again afterwards.
    void DrawHiliteBorder(ZtDrawingContext* context, ZtRectangle rect);
    // Has a rectangle of the open field redrawn; a field inside a button redraws all of itself.
    void RedrawTextRect(ZtRectangle rect);
    // The native theme's record for the field's frame: the control's, with the hilite, hover,
    // focus and locked bits.
    void GetThemeInfo(ZtThemeDrawInfo& r_info) override;
    // How far the drawn field reaches beyond its rectangle: the focus border's width while focused
    // with a border and a shown focus border (not under "Windows 95").
    int32_t GetEffectiveOutset() const override;
    // Its own theme class, else "list" for a list field, "label" for a locked transparent one and
    // "inputfield" for the others.
    int32_t GetThemeClass() const override;
    // The text forms of the card's text over [start, finish), new references for the caller; false
    // with the status left for the caller when the export fails.
    virtual bool ExportText(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtStringRef& r_text);
    virtual bool ExportPlainText(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef& r_text);
    virtual bool ExportFormattedText(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                     uint32_t finish, ZtStringRef& r_text);
    virtual bool ExportHtml(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            bool effective, ZtDataRef& r_html);
    virtual bool ExportRtf(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                           ZtStringRef& r_rtf);
    virtual bool ExportStyledText(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool formatted, bool effective, ZtArrayRef& r_array);
    // Replaces the card's text with a text in one of the styled forms (the setters of the
    // "htmltext", "rtftext" and "styledtext" rows).
    virtual void SetHtmlText(ZtExecContext& context, uint32_t card_id, ZtValueRef html);
    virtual void SetRtfText(ZtExecContext& context, uint32_t card_id, ZtStringRef rtf);
    virtual void SetStyledText(ZtExecContext& context, uint32_t card_id, ZtArrayRef styled);

    // ---- Styled text in and out.
    // Walks [start, finish) of the ring (field-wide indexes) and tells `callback` its paragraphs and
    // runs, with the styles the flags ask for; the field gives the effective defaults. False when a
    // callback stopped the walk (or memory ran out making a paragraph's first run).
    bool ExportWalk(uint32_t flags, ZtParagraph* ring, uint32_t start, uint32_t finish,
                    ZtFieldExportCallback callback, void* context);
    // The same walk over the text of the card with the id (0: the card the field shows).
    bool ExportWalkForCard(uint32_t flags, uint32_t card_id, uint32_t start, uint32_t finish,
                           ZtFieldExportCallback callback, void* context);
    // The HTML of [start, finish) of the ring (with `effective`, every paragraph and run carries
    // the values it inherits), as data of ASCII text for the caller; false with the out-of-memory
    // error pending.
    bool ExportHtmlFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, bool effective,
                                  ZtDataRef& r_html);
    // The RTF of [start, finish) of the ring, with the effective values of every paragraph and run,
    // as a new string for the caller; false with the out-of-memory error pending.
    bool ExportRtfFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, ZtStringRef& r_rtf);
    // The styled-text array of [start, finish) of the ring (an immutable array for the caller);
    // false with the out-of-memory error pending.
    bool ExportStyledTextFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, bool formatted,
                                        bool effective, ZtArrayRef& r_array);
    // The plain-text form (text with list labels) of [start, finish) of a ring that belongs to no
    // card, as a new string for the caller; false with the out-of-memory error pending.
    bool ExportPlainTextFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, ZtStringRef& r_text);
    // Plain text as a new ring of paragraphs for the caller, one per line feed (carriage returns
    // are ordinary characters); false with the out-of-memory error pending (nothing is left).
    bool ImportText(ZtStringRef text, ZtParagraph*& r_ring);
    // A styled-text array as a new ring for the caller; null when the array is not a sequence or
    // yields no paragraph. Elements of the wrong form are skipped; a bad alignment or list style
    // name (855) and a bad tab-stop text (204) go to the execution error list and the import goes
    // on. False with the out-of-memory error pending (nothing is left).
    bool ImportStyledText(ZtExecContext& context, ZtArrayRef array, ZtParagraph*& r_ring);
    // HTML text (a string, a name, or data whose bytes are native text until a "meta" tag asks for
    // UTF-8) as a new ring for the caller, never empty; false with the out-of-memory error pending.
    bool ImportHtml(ZtValueRef html, ZtParagraph*& r_ring);
    // RTF text (read as native bytes, "?" for characters without a native form) as a new ring for
    // the caller, one empty paragraph when it holds none; false with the out-of-memory error pending.
    bool ImportRtf(ZtStringRef rtf, ZtParagraph*& r_ring);
    // Replaces [start, finish) of the card's text with the ring (taken over in any case): the first
    // paragraph of the ring joins the text before the range, the last one the text after it. A
    // range that starts a paragraph leaves nothing of it before the join: that paragraph then takes
    // the attributes of the ring's first paragraph, unless `join_flag` keeps its own. A start and
    // finish of kZtFieldWholeText replace the whole text (SetParagraphs). All or nothing: false with
    // the out-of-memory error pending and the text as it was.
    bool SetParagraphsRange(ZtParagraph* ring, uint32_t card_id, uint32_t start, uint32_t finish,
                            bool join_flag);
    // The ring (taken over in any case) becomes the whole text of the card (card 0: the text
    // shown); the field's undo records go with the text shown. False when memory runs out, the old
    // text staying.
    bool SetParagraphs(ZtParagraph* ring, uint32_t card_id);

    // ---- Styled text to and from the clipboard and drag board, and sorting (field_clipboard.cpp).
    // Copies of the selected text as a new ring for the caller: the hilited paragraphs of a list
    // field, whole, else the selection's part of each paragraph it touches; null when nothing is
    // selected.
    ZtParagraph* CopySelectedParagraphs();
    // Copies of [start, finish) of the current card's text (field-wide indexes) as a new ring for
    // the caller; null when memory runs out or the field has no text.
    ZtParagraph* CopyRangeParagraphs(uint32_t start, uint32_t finish);
    // Puts the selected text on the clipboard as styled text; nothing when nothing is selected.
    void CopySelection();
    // Copies the selected text, then deletes it and tells the script ("textChanged").
    void CutSelection();
    // The same for a range of the text of the card with `card_id`, when that is the card the open
    // field shows: the range is selected, then copied or cut.
    void CopyRange(uint32_t card_id, uint32_t start, uint32_t finish);
    void CutRange(uint32_t card_id, uint32_t start, uint32_t finish);
    // The selected text as the styled-text data a drag carries; false when nothing is selected or
    // memory runs out.
    bool SerializeSelection(ZtDataRef& r_data);
    // Sorts the text of the card: by paragraphs for the chunk types field (59), line (60) and
    // paragraph (61), moving whole styled paragraphs; by other chunks as plain text (styles are
    // lost). `direction` and `sort_type` as the sort command gives them; `key` (or null) is
    // evaluated with "each" set to each item. False when the sort failed.
    bool Sort(ZtExecContext& context, uint32_t card_id, uint32_t chunk_type, uint32_t direction, uint32_t sort_type,
              ZtExpression* key);

    // Redraws the band [top, bottom) of the text (in text coordinates) when the field is open.
    virtual void RedrawBand(int32_t top, int32_t bottom);
    // The top of `paragraph` within the text: the heights of the paragraphs before it.
    int32_t GetParagraphTop(ZtParagraph* paragraph);
    // The characters (grapheme clusters, as chunk expressions count them) of the card's text
    // between the field-wide code-unit indexes [start, finish), each paragraph break counting one;
    // a range reaching past the text is counted to its end.
    uint32_t CountChars(uint32_t card_id, uint32_t start, uint32_t finish);
    // A code-unit range of the card's text as a character range: the start becomes the characters
    // before it, the end the start plus the characters of the range.
    void UnitRangeToCharRange(uint32_t card_id, uint32_t& x_start, uint32_t& x_end);
    // The reverse: counting from the code-unit index in `x_start` (0 for the whole text), the
    // code-unit indexes of the character `first_char` characters on and of the one `char_count`
    // characters after that; past the text both stop at its end. A surrogate pair or a cluster is
    // never split, and a paragraph break counts as one character.
    void CharRangeToUnitRange(uint32_t card_id, uint32_t& x_start, uint32_t& r_end, uint32_t first_char,
                              uint32_t char_count);
    // The field-wide length of a ring: each paragraph's length plus one for its break (the shown
    // ring when none is given; 0 without text).
    uint32_t GetTextLength(ZtParagraph* ring = nullptr);
    // The number (from 1) of the first hilited paragraph of the shown text; the number of
    // paragraphs when none is hilited.
    uint32_t GetFirstHilitedLine();

    // ---- Properties of a range of the text (properties/field_chunk_properties.cpp). Each takes the
    // card and the range [start, finish) of code units; a getter says whether the range holds more
    // than one value ("mixed").
    void GetTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                        ZtStringRef& r_text);
    void SetTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                        ZtStringRef text);
    // The styled forms of a range, as the text engine's exports give them.
    void GetRtfTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                           ZtStringRef& r_rtf);
    template <bool kEffective>
    void GetHtmlTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtValueRef& r_html)
    {
        GetHtmlTextOfRangeAs(context, kEffective, card_id, start, finish, r_html);
    }
    template <bool kFormatted, bool kEffective>
    void GetStyledTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                              ZtArrayRef& r_array)
    {
        GetStyledTextOfRangeAs(context, kFormatted, kEffective, card_id, start, finish, r_array);
    }
    void GetHtmlTextOfRangeAs(ZtExecContext& context, bool effective, uint32_t card_id, uint32_t start,
                              uint32_t finish, ZtValueRef& r_html);
    void GetStyledTextOfRangeAs(ZtExecContext& context, bool formatted, bool effective, uint32_t card_id,
                                uint32_t start, uint32_t finish, ZtArrayRef& r_array);
    void SetUnicodeTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               ZtDataRef text);
    // Replaces the range with styled text; the field's styled-text state bit is on meanwhile. An
    // array that is not a styled-text array replaces the range with nothing.
    void SetStyledTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                              ZtArrayRef styled);
    // The same from HTML text; while another styled set is taking in its text the result is "can't
    // set HTMLtext while images are loading" and nothing changes.
    void SetHtmlTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtValueRef html);
    void SetRtfTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                           ZtStringRef rtf);
    void GetPlainTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             ZtStringRef& r_text);
    void GetFormattedTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef& r_text);
    void GetTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                            ZtStringRef& r_font);
    void GetEffectiveTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                     bool& r_mixed, ZtStringRef& r_font);
    void SetTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtStringRef font);
    void GetTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                            uint16_t*& x_size);
    void GetEffectiveTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                     bool& r_mixed, uint16_t*& x_size);
    void SetTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            const uint16_t* size);
    void GetTextStyleOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             bool& r_mixed, void* r_style);
    void GetEffectiveTextStyleOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                      bool& r_mixed, void* r_style);
    void SetTextStyleOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, void* style);
    void GetTextShiftOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             bool& r_mixed, int16_t*& x_shift);
    void GetEffectiveTextShiftOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                      bool& r_mixed, int16_t*& x_shift);
    void SetTextShiftOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             const int16_t* shift);
    void GetLinkTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                            ZtStringRef& r_link);
    void SetLinkTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtStringRef link);
    void GetFlaggedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                           bool& r_flagged);
    void SetFlaggedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool flagged);
    void GetVisitedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                           bool& r_visited);
    void SetVisitedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish, bool visited);
    void GetTextAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool& r_mixed, int32_t*& x_align);
    void GetEffectiveTextAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                           bool& r_mixed, int32_t& r_align);
    void SetTextAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  const int32_t* align);
    // The indents and spacing, by ZtParagraph::ZtParagraphAttribute.
    template <uint32_t kWhich>
    void GetParagraphNumber(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            bool& r_mixed, int16_t*& x_value)
    {
        GetParagraphNumberOfRange(context, kWhich, false, card_id, start, finish, r_mixed, x_value);
    }
    template <uint32_t kWhich>
    void GetEffectiveParagraphNumber(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                     bool& r_mixed, int16_t*& x_value)
    {
        GetParagraphNumberOfRange(context, kWhich, true, card_id, start, finish, r_mixed, x_value);
    }
    template <uint32_t kWhich>
    void SetParagraphNumber(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            const int16_t* value)
    {
        SetParagraphNumberOfRange(context, kWhich, card_id, start, finish, value);
    }
    void GetParagraphNumberOfRange(ZtExecContext& context, uint32_t which, bool effective, uint32_t card_id,
                                   uint32_t start, uint32_t finish, bool& r_mixed, int16_t*& x_value);
    void SetParagraphNumberOfRange(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                                   uint32_t finish, const int16_t* value);
    // The tab stops of the paragraphs, as stops or as widths (each stop less the one before).
    template <bool kWidths>
    void GetTabsOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             bool& r_mixed, uint32_t& r_count, int32_t*& r_values)
    {
        GetTabsOfRange(context, kWidths, false, card_id, start, finish, r_mixed, r_count, r_values);
    }
    template <bool kWidths>
    void GetEffectiveTabsOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                      bool& r_mixed, uint32_t& r_count, int32_t*& r_values)
    {
        GetTabsOfRange(context, kWidths, true, card_id, start, finish, r_mixed, r_count, r_values);
    }
    template <bool kWidths>
    void SetTabsOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             uint32_t count, const uint32_t* values)
    {
        SetTabsOfRange(context, kWidths, card_id, start, finish, count, values);
    }
    void GetTabsOfRange(ZtExecContext& context, bool widths, bool effective, uint32_t card_id, uint32_t start,
                        uint32_t finish, bool& r_mixed, uint32_t& r_count, int32_t*& r_values);
    void SetTabsOfRange(ZtExecContext& context, bool widths, uint32_t card_id, uint32_t start, uint32_t finish,
                        uint32_t count, const uint32_t* values);
    void GetHiddenOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               bool& r_mixed, bool& r_hidden);
    void SetHiddenOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               bool hidden);
    // The text forms of a range encoded as UTF-16 in host order.
    void GetUnicodeTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               ZtDataRef& r_text);
    void GetUnicodePlainTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtDataRef& r_text);
    void GetUnicodeFormattedTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                        uint32_t finish, ZtDataRef& r_text);
    // The characters before the range plus 1, and the number of the paragraph holding its start;
    // 0 for a field that is not open.
    void GetCharIndexOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             uint32_t& r_index);
    void GetLineIndexOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             uint32_t& r_index);
    // Where the range's text lies in the open field (0 for a closed one): the top of the line
    // holding start, the left of the text the range covers and its width (rounded out), and the
    // height of its lines from the one holding start; the rectangle of those four.
    void GetFormattedTopOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                int32_t& r_top);
    void GetFormattedLeftOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 int32_t& r_left);
    void GetFormattedWidthOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  int32_t& r_width);
    void GetFormattedHeightOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   int32_t& r_height);
    void GetFormattedRectOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtRectangle& r_rect);
    // The four measures at once, in the field's coordinates.
    void MeasureRange(uint32_t card_id, uint32_t start, uint32_t finish, int32_t& r_left, int32_t& r_top,
                      int32_t& r_width, int32_t& r_height);
    // The run metadata and image source (interned strings; the empty string unsets).
    void GetMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            bool& r_mixed, ZtStringRef& r_metadata);
    void SetMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            ZtStringRef metadata);
    void GetImageSourceOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               bool& r_mixed, ZtStringRef& r_source);
    // Sets the image source of the range's first character only.
    void SetImageSourceOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                               ZtStringRef source);
    // "native", "unicode" or "mixed" by how the paragraphs the range reaches store their text.
    void GetEncodingOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            int32_t& r_encoding);
    // The flagged stretches of the range as 1-based inclusive character pairs counted from its
    // start; the setter clears the range's paragraphs from start on and flags each pair, taken
    // as 0-based offsets from start with the end excluded.
    void GetFlaggedRangesOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 void* r_ranges);
    void SetFlaggedRangesOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 void* ranges);
    // The runs' text and background colours ("Interface.NamedColor"); the effective forms count
    // runs without their own colour as the field's.
    template <uint32_t kWhich>
    void GetRunColorOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            bool& r_mixed, void* r_color)
    {
        GetRunColor(context, kWhich, false, card_id, start, finish, r_mixed, r_color);
    }
    template <uint32_t kWhich>
    void GetEffectiveRunColorOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                     uint32_t finish, bool& r_mixed, void* r_color)
    {
        GetRunColor(context, kWhich, true, card_id, start, finish, r_mixed, r_color);
    }
    template <uint32_t kWhich>
    void SetRunColorOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                            void* color)
    {
        SetRunColor(context, kWhich, card_id, start, finish, color);
    }
    void GetRunColor(ZtExecContext& context, uint32_t which, bool effective, uint32_t card_id, uint32_t start,
                     uint32_t finish, bool& r_mixed, void* r_color);
    void SetRunColor(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                     uint32_t finish, void* color);
    // One attribute of the text style (the index names it: "bold", "italic" ...).
    void GetTextStyleElementOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtNameRef index, bool effective, bool& r_mixed, bool*& x_value);
    void SetTextStyleElementOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtNameRef index, const bool* value);
    // Lists of paragraphs.
    void GetListStyleOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool& r_mixed, int32_t& r_style);
    void SetListStyleOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  int32_t style);
    void GetListDepthOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool& r_mixed, uint16_t*& x_depth);
    void SetListDepthOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  const uint16_t* depth);
    void GetListIndentOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   bool& r_mixed, int16_t*& x_indent);
    void SetListIndentOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   const int16_t* indent);
    void GetListIndexOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool& r_mixed, uint16_t*& x_index);
    void GetEffectiveListIndexOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                           uint32_t finish, bool& r_mixed, uint16_t& r_index);
    void SetListIndexOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  const uint16_t* index);
    // The tab alignments of paragraphs ("Interface.FieldTabAlignments"); the effective form gives
    // the field's for paragraphs without their own.
    template <bool kEffective>
    void GetTabAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 bool& r_mixed, void* r_alignments)
    {
        GetTabAlignOfRange(context, kEffective, card_id, start, finish, r_mixed, r_alignments);
    }
    void GetTabAlignOfRange(ZtExecContext& context, bool effective, uint32_t card_id, uint32_t start,
                            uint32_t finish, bool& r_mixed, void* r_alignments);
    void SetTabAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 void* alignments);
    // The border width and padding (8-bit) by ZtParagraph::ZtParagraphAttribute; effective: own or 0.
    template <uint32_t kWhich, bool kEffective>
    void GetParagraphByte(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                          bool& r_mixed, uint8_t*& x_value)
    {
        GetParagraphByteOfRange(context, kWhich, kEffective, card_id, start, finish, r_mixed, x_value);
    }
    template <uint32_t kWhich>
    void SetParagraphByte(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                          const uint8_t* value)
    {
        SetParagraphByteOfRange(context, kWhich, card_id, start, finish, value);
    }
    void GetParagraphByteOfRange(ZtExecContext& context, uint32_t which, bool effective, uint32_t card_id,
                                 uint32_t start, uint32_t finish, bool& r_mixed, uint8_t*& x_value);
    void SetParagraphByteOfRange(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                                 uint32_t finish, const uint8_t* value);
    // The background and border colours of paragraphs, by ZtParagraph::ZtParagraphColor.
    template <uint32_t kWhich>
    void GetParagraphColorOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  bool& r_mixed, void* r_color)
    {
        GetParagraphColor(context, kWhich, card_id, start, finish, r_mixed, r_color);
    }
    template <uint32_t kWhich>
    void SetParagraphColorOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  void* color)
    {
        SetParagraphColor(context, kWhich, card_id, start, finish, color);
    }
    void GetParagraphColor(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                           uint32_t finish, bool& r_mixed, void* r_color);
    void SetParagraphColor(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                           uint32_t finish, void* color);
    // hGrid, vGrid and dontWrap of paragraphs, by ZtParagraph::ZtParagraphSwitch.
    template <uint32_t kWhich>
    void GetParagraphSwitchOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   bool& r_mixed, bool*& x_value)
    {
        GetParagraphSwitch(context, kWhich, card_id, start, finish, r_mixed, x_value);
    }
    template <uint32_t kWhich>
    void GetEffectiveParagraphSwitchOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                            uint32_t finish, bool& r_mixed, bool& r_value)
    {
        GetEffectiveParagraphSwitch(context, kWhich, card_id, start, finish, r_mixed, r_value);
    }
    template <uint32_t kWhich>
    void SetParagraphSwitchOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   const bool* value)
    {
        SetParagraphSwitch(context, kWhich, card_id, start, finish, value);
    }
    void GetParagraphSwitch(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                            uint32_t finish, bool& r_mixed, bool*& x_value);
    void GetEffectiveParagraphSwitch(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                                     uint32_t finish, bool& r_mixed, bool& r_value);
    void SetParagraphSwitch(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                            uint32_t finish, const bool* value);
    // A paragraph's switch as it applies: its own, else the field's; vGrid is off in a list
    // paragraph, and dontWrap is on wherever vGrid applies.
    bool GetEffectiveSwitch(const ZtParagraph& paragraph, uint32_t which);
    void GetParagraphMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                     uint32_t finish, bool& r_mixed, ZtStringRef& r_metadata);
    void SetParagraphMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                     uint32_t finish, ZtStringRef metadata);

    // ---- Relayout.
    // Recompute with `reset_cursor`, the insertion point reset when asked, the scroll offsets set
    // without redraw and the scrollbars brought up to date.
    void RelayoutKeepingScroll(bool reset_cursor, int32_t hscroll, int32_t vscroll);
    // The same when the field is open, then a redraw of the whole field.
    void RelayoutIfOpen(bool reset_cursor, int32_t hscroll, int32_t vscroll);
    // The three forms setters end with, each only when the field is open: keep (the scroll stays,
    // the insertion point is reset), top (back to the start of the text) and light (the insertion
    // point stays, the scroll goes back to 0).
    void RelayoutKeep();
    void RelayoutTop();
    void RelayoutLight();
    // Copies threeD, opaque and disabled to the scrollbars.
    void SyncScrollbarFlags();

    // Scroll by `delta`, clamped to the text: true when the scroll did not change. A change redraws
    // when asked and sends "scrollbarDrag" with the new scroll.
    bool SetHScroll(int32_t delta, bool redraw) override;
    bool SetVScroll(int32_t delta, bool redraw) override;
    int32_t GetHScroll() const { return m_hscroll; }
    int32_t GetVScroll() const { return m_vscroll; }
    // The scrollbar controls the field owns, or null.
    ZtControl* GetHScrollbar() const { return m_hscrollbar; }
    ZtControl* GetVScrollbar() const { return m_vscrollbar; }
    uint16_t GetScrollbarWidth() const { return m_scrollbar_width; }
    int16_t GetFirstIndent() const { return m_first_indent; }
    // The results of layout that Recompute keeps.
    uint32_t GetTextWidth() const { return m_text_width; }
    uint32_t GetTextHeight() const { return m_text_height; }
    uint16_t GetFixedLineHeight() const { return m_fixed_line_height; }
    void SetLayoutExtent(uint32_t text_width, uint32_t text_height, uint16_t fixed_line_height)
    {
        m_text_width = text_width;
        m_text_height = text_height;
        m_fixed_line_height = fixed_line_height;
    }
    // The tab stops (absolute pixels, ascending) and tab alignments of the whole field.
    uint16_t GetTabCount() const { return m_tab_count; }
    const uint16_t* GetTabs() const { return m_tabs; }
    uint16_t GetTabAlignmentCount() const { return m_alignment_count; }
    const int32_t* GetTabAlignments() const { return m_alignments; }

    // ---- The field property table's accessors (properties/field_properties.cpp).
    const ZtPropertyTable* GetPropertyTable() const override;

    void GetAutoTab(ZtExecContext& context, bool& r_value);
    void SetAutoTab(ZtExecContext& context, bool value);
    void GetDontSearch(ZtExecContext& context, bool& r_value);
    void SetDontSearch(ZtExecContext& context, bool value);
    void GetDontWrap(ZtExecContext& context, bool& r_value);
    void SetDontWrap(ZtExecContext& context, bool value);
    void GetFixedLineHeight(ZtExecContext& context, bool& r_value);
    void SetFixedLineHeight(ZtExecContext& context, bool value);
    void GetLockText(ZtExecContext& context, bool& r_value);
    void SetLockText(ZtExecContext& context, bool value);
    void GetSharedText(ZtExecContext& context, bool& r_value);
    void SetSharedText(ZtExecContext& context, bool value);
    void GetShowLines(ZtExecContext& context, bool& r_value);
    void SetShowLines(ZtExecContext& context, bool value);
    void GetHGrid(ZtExecContext& context, bool& r_value);
    void SetHGrid(ZtExecContext& context, bool value);
    void GetVGrid(ZtExecContext& context, bool& r_value);
    void SetVGrid(ZtExecContext& context, bool value);
    void GetStyle(ZtExecContext& context, int32_t& r_style);
    void SetStyle(ZtExecContext& context, int32_t style);
    void GetAutoHilite(ZtExecContext& context, bool& r_value);
    void SetAutoHilite(ZtExecContext& context, bool value);
    void GetAutoArm(ZtExecContext& context, bool& r_value);
    void SetAutoArm(ZtExecContext& context, bool value);
    void GetFirstIndent(ZtExecContext& context, int16_t& r_indent);
    void SetFirstIndent(ZtExecContext& context, int16_t indent);
    void GetWideMargins(ZtExecContext& context, bool& r_value);
    void SetWideMargins(ZtExecContext& context, bool value);
    void GetHScroll(ZtExecContext& context, int32_t& r_offset);
    void SetHScroll(ZtExecContext& context, int32_t offset);
    void GetVScroll(ZtExecContext& context, int32_t& r_offset);
    void SetVScroll(ZtExecContext& context, int32_t offset);
    void GetHScrollbar(ZtExecContext& context, bool& r_value);
    void SetHScrollbar(ZtExecContext& context, bool value);
    void GetVScrollbar(ZtExecContext& context, bool& r_value);
    void SetVScrollbar(ZtExecContext& context, bool value);
    void GetScrollbarWidth(ZtExecContext& context, uint16_t& r_width);
    void SetScrollbarWidth(ZtExecContext& context, uint16_t width);
    void GetFormattedWidth(ZtExecContext& context, int16_t& r_width);
    void GetFormattedHeight(ZtExecContext& context, int16_t& r_height);
    void GetListBehavior(ZtExecContext& context, bool& r_value);
    void SetListBehavior(ZtExecContext& context, bool value);
    void GetMultipleHilites(ZtExecContext& context, bool& r_value);
    void SetMultipleHilites(ZtExecContext& context, bool value);
    void GetNonContiguousHilites(ZtExecContext& context, bool& r_value);
    void SetNonContiguousHilites(ZtExecContext& context, bool value);
    void GetCursorMovement(ZtExecContext& context, int32_t& r_code);
    void SetCursorMovement(ZtExecContext& context, int32_t code);
    void GetTextDirection(ZtExecContext& context, int32_t& r_code);
    void SetTextDirection(ZtExecContext& context, int32_t code);
    void GetText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text);
    void SetText(ZtExecContext& context, uint32_t part_id, ZtStringRef text);
    void GetUnicodeText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text);
    void SetUnicodeText(ZtExecContext& context, uint32_t part_id, ZtDataRef text);
    void GetHtmlText(ZtExecContext& context, uint32_t part_id, ZtValueRef& r_html);
    void GetEffectiveHtmlText(ZtExecContext& context, uint32_t part_id, ZtValueRef& r_html);
    void GetRtfText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_rtf);
    void GetStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array);
    void GetEffectiveStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array);
    void GetFormattedStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array);
    void GetEffectiveFormattedStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array);
    void GetPlainText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text);
    void GetUnicodePlainText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text);
    void GetFormattedText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text);
    void SetFormattedText(ZtExecContext& context, uint32_t part_id, ZtStringRef text);
    void GetUnicodeFormattedText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text);
    void SetUnicodeFormattedText(ZtExecContext& context, uint32_t part_id, ZtDataRef text);
    void GetLabel(ZtExecContext& context, ZtStringRef& r_label);
    void SetLabel(ZtExecContext& context, ZtStringRef label);
    void GetToggleHilites(ZtExecContext& context, bool& r_value);
    void SetToggleHilites(ZtExecContext& context, bool value);
    void GetThreeDHilite(ZtExecContext& context, bool& r_value);
    void SetThreeDHilite(ZtExecContext& context, bool value);
    void GetEncoding(ZtExecContext& context, uint32_t part_id, int32_t& r_encoding);
    void GetHilitedLines(ZtExecContext& context, uint32_t& r_count, int32_t*& r_lines);
    void SetHilitedLines(ZtExecContext& context, uint32_t count, const uint32_t* lines);
    void GetTextAlign(ZtExecContext& context, int32_t*& x_align);
    void SetTextAlign(ZtExecContext& context, const int32_t* align);
    void GetEffectiveTextAlign(ZtExecContext& context, int32_t& r_align);

    // The shared setter of lockText (551) and traversalOn (456).
    void SetFlagProperty(ZtExecContext& context, uint32_t property, bool value);
    void SetTraversalOn(ZtExecContext& context, bool on) override;

    // Tab stops, tab alignments, flagged ranges and paging (properties/field_tabs.cpp).
    void GetTabStops(ZtExecContext& context, uint32_t& r_count, int32_t*& r_stops);
    void SetTabStops(ZtExecContext& context, uint32_t count, const uint32_t* stops);
    void GetTabWidths(ZtExecContext& context, uint32_t& r_count, int32_t*& r_widths);
    void SetTabWidths(ZtExecContext& context, uint32_t count, const uint32_t* widths);
    void GetTabAlign(ZtExecContext& context, void* r_alignments);
    void SetTabAlign(ZtExecContext& context, void* alignments);
    void GetFlaggedRanges(ZtExecContext& context, uint32_t part_id, void* r_ranges);
    void SetFlaggedRanges(ZtExecContext& context, uint32_t part_id, void* ranges);
    void GetPageHeights(ZtExecContext& context, uint32_t& r_count, int32_t*& r_heights);
    void GetPageRanges(ZtExecContext& context, void* r_ranges);
    // Turns the values into stops (widths with `widths`) and stores them; error 453 for a stop
    // beyond 65535 leaves the field without stops.
    void SetTabStopsOrWidths(ZtExecContext& context, bool widths, uint32_t count, const uint32_t* values);

    // Overrides of the object's and control's setters: the inherited setter, then a relayout.
    void SetTextHeight(ZtExecContext& context, const uint16_t* height) override;
    void SetTextFont(ZtExecContext& context, ZtStringRef font) override;
    void SetTextSize(ZtExecContext& context, const uint16_t* size) override;
    void SetTextStyle(ZtExecContext& context, void* style) override;
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetBorderWidth(ZtExecContext& context, uint16_t width) override;
    void SetOpaque(ZtExecContext& context, bool opaque) override;
    void SetShadow(ZtExecContext& context, void* shadow) override;
    void SetThreeD(ZtExecContext& context, bool threed) override;
    void SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled) override;
    void SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled) override;
    void SetWidth(ZtExecContext& context, uint16_t width) override;
    void SetEffectiveWidth(ZtExecContext& context, uint16_t width) override;
    void SetHeight(ZtExecContext& context, uint16_t height) override;
    void SetEffectiveHeight(ZtExecContext& context, uint16_t height) override;
    void SetRectangle(ZtExecContext& context, ZtRectangle rect) override;
    void SetEffectiveRectangle(ZtExecContext& context, ZtRectangle rect) override;
    using ZtControl::SetBottomMargin;
    using ZtControl::SetLeftMargin;
    using ZtControl::SetMargins;
    using ZtControl::SetRightMargin;
    using ZtControl::SetTopMargin;
    void SetLeftMargin(int16_t value) override;
    void SetRightMargin(int16_t value) override;
    void SetTopMargin(int16_t value) override;
    void SetBottomMargin(int16_t value) override;
    void SetMargins(const ZtMargins& margins) override;

protected:
    // Tells the field that its paragraphs changed other than through its own edits.
    void ParagraphsChanged() { m_text_stale = true; }
    // A flag setter: sets or clears the bits, true when they changed.
    bool ChangeFieldFlag(uint32_t mask, bool on) { return ChangeFlags(mask, on); }
    void StoreTabs(uint16_t count, uint16_t* tabs);

    ZtControl* m_hscrollbar = nullptr;
    ZtControl* m_vscrollbar = nullptr;
    ZtParagraph* m_paragraphs = nullptr;
    // The per-card texts as stored; the text on display is m_paragraphs when the field has one.
    ZtCardData* m_card_data = nullptr;

public:
    // The find command's share of the field: finds `word` by the find form in the field's text on the
    // card with the id (0: the current card); with `mark` it goes on after the found text and marks
    // what it finds, the field becoming g_foundField. True when found.
    virtual bool Find(ZtExecContext& context, uint32_t card_id, uint32_t form, ZtStringRef word, bool mark);
    // The per-card text kept for the card with id `from_id` is kept for the card `to_id` from now
    // on (the record's top flag bit stays); nothing when the field keeps none for `from_id`.
    virtual void RenameCardData(uint32_t from_id, uint32_t to_id);
    // ---- The per-card texts. The first entry of the ring is the one the field shows (the field
    // shows the text of the card it was last opened on); a text set before the field was first
    // opened on a card stands for every card until then.
    // The entry of a card being deleted, for undo to give back: taken out of the ring, or with
    // `copy` a deep copy of it; an empty entry when the card has no text of its own and for the
    // shared text (which stays). Null when memory runs out.
    ZtCardData* DetachCardData(uint32_t card_id, bool copy) override;
    // Gives the card the first entry of `saved` (taken over) in place of its own text, which is
    // deleted; an open field shows it at once. A shared-text field takes it as its shared text,
    // except an entry that was itself the shared text, which is deleted.
    void AttachCardData(ZtCardData* saved, uint32_t card_id) override;
    // Deletes the texts of cards that no longer place the field (or the outermost group holding
    // it); with sharedText every text but the shared one.
    void PruneCardData() override;
    // Keeps only the text shown, as the current card's (or the shared) text.
    void CollapseCardData(bool flag) override;
    // Drops the found-text marking; the field stops being g_foundField.
    virtual void ClearFound();
    // Scrolls the found text into view and places the caret at it.
    virtual void ShowFound();

private:
    // The id of the stack's current card, 0 without one.
    uint32_t CurrentCardId();
    // The entry of the card's text, or null.
    ZtCardData* FindCardData(uint32_t card_id);
    // Puts the text shown back into the first entry (nothing when it has none).
    void StoreShownText();
    // Makes the card's text (its entry made when missing) the one shown; true when the text shown
    // changed. A text not yet kept for any card becomes this card's.
    bool ShowCardText(uint32_t card_id);
    // The paragraphs the last edits left pointing at text that is no longer shown start over.
    void ForgetShownText();
    // Scrolls one way by `delta` within the text's limits; true when nothing changed.
    bool Scroll(int32_t delta, bool vertical, bool redraw);
    // The rectangle the scroll limits compare with.
    ZtRectangle GetVisibleTextRect(bool vertical);
    void UpdateTopParagraph();
    // Brings the cached text in line with the paragraphs; false with the error pending.
    bool JoinText() const;
    // The window point of field-wide index `index` of the shown text: the top of its line and its
    // x. False without laid-out text.
    bool GetPointOfIndex(uint32_t index, int32_t& r_x, int32_t& r_y);
    // Replaces [start, finish) with the plain text or, when `ring` is given, with its paragraphs
    // (taken over; `join_flag` as SetParagraphsRange takes it); the edit is made on copies, so a
    // failure leaves the text as it was.
    bool EditRange(uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef text, ZtParagraph* ring,
                   bool join_flag);

    // The card whose text the field last showed (0 before it was first opened on one).
    uint32_t m_shown_card = 0;
    // The vertical scroll of each card's text while the field has a vertical scrollbar: entries
    // whose data word is the scroll in pixels (cleared before an entry is deleted).
    ZtCardData* m_scroll_ring = nullptr;
    // Keeps the vertical scroll of the text shown for its card; scrolls the text shown to the
    // scroll kept for its card.
    void StoreCardScroll();
    void RestoreCardScroll();
    // The joined text GetText lends, made again when the paragraphs changed.
    mutable ZtStringRef m_text = nullptr;
    mutable bool m_text_stale = false;
    ZtStringRef m_label = nullptr;
    int32_t m_hscroll = 0;
    int32_t m_vscroll = 0;
    int32_t m_cursor_movement = 0;
    int32_t m_text_direction = -1;
    uint32_t m_text_width = 0;
    uint32_t m_text_height = 0;
    uint16_t m_fixed_line_height = 0;
    // Where the drop caret stands while text is dragged over the field.
    uint32_t m_drop_index = 0;
    uint16_t m_ascent = 0;
    uint16_t m_descent = 0;
    ZtParagraph* m_top_paragraph = nullptr;
    int32_t m_top_paragraph_top = 0;
    bool m_recompute_at_draw = false;
    // The caret paragraph and the run of paragraphs that hold the selection (see GetFocusedParagraph).
    ZtParagraph* m_focused_paragraph = nullptr;
    ZtParagraph* m_first_hilited = nullptr;
    ZtParagraph* m_last_hilited = nullptr;
    // Makes the three paragraph pointers name paragraphs of the text shown (a caret paragraph always
    // when there is text), after edits that replaced paragraphs.
    void CheckSelectionParagraphs();
    // The field-wide index of the start of `paragraph` in the text shown.
    uint32_t GetParagraphStart(ZtParagraph* paragraph);
    // Puts the selection on [start, end) of the text shown without redrawing or placing the caret.
    void StoreSelection(uint32_t start, uint32_t end);
    // Removes the selection marks of every paragraph.
    void ClearParagraphSelections();
    // Shows one caret rectangle (paragraph coordinates of `paragraph`) as the primary or secondary
    // caret, scrolled into view with `scroll`.
    void ShowCaretRect(ZtParagraph* paragraph, ZtRectangle rect, bool secondary, bool scroll, bool remember_x);
    // Replaces [start, end) with `text` (or the ring, taken over) as one edit with its undo record;
    // false when memory ran out (nothing changed).
    bool EditWithUndo(uint32_t start, uint32_t end, ZtStringRef text, ZtParagraph* ring, bool typing);
    // Deletes the selection leaving a deletion record; false when nothing is selected or memory ran out.
    bool DeleteSelectionWithRecord();
    // Deletes the break after the caret paragraph at field-wide `start` through JoinFocusedWithNext,
    // leaving a deletion record of the break; false when memory ran out (nothing changed).
    bool JoinFocusedWithRecord(uint32_t start);
    // A new undo record of the kind, or null with the error pending.
    ZtFieldUndoRecord* NewUndoRecord(uint32_t kind, uint32_t start);
    // Draws the caret when this field shows it.
    void DrawCaret(ZtDrawingContext* context);
    // How far a field inside a button moves its text down to centre it in the page height.
    int32_t ButtonCentring(ZtParagraph* first);
    // The range the last find marked (Find, ClearFound).
    uint32_t m_found_start = 0;
    uint32_t m_found_length = 0;
    uint16_t m_scrollbar_width = kZtFieldDefaultScrollbarWidth;
    int16_t m_first_indent = 0;
    uint16_t m_tab_count = 0;
    uint16_t* m_tabs = nullptr;
    uint16_t m_alignment_count = 0;
    int32_t* m_alignments = nullptr;
};

// The paragraph of `paragraphs` that holds field-wide index `x_start`, with `x_start` and
// `x_finish` made relative to it and its 1-based number; beyond the text the last paragraph with
// both at its end. Null without paragraphs.
ZtParagraph* ZtFieldFindParagraphAtIndex(ZtParagraph* paragraphs, int64_t& x_start, int64_t& x_finish,
                                         uint32_t& r_number);

// Closes every paragraph of the ring (ZtParagraph::Close): text the field stops showing keeps no
// lines, fonts or text selection of its showing.
void ZtFieldCloseParagraphs(ZtParagraph* ring);

// Completes the mark of a chunk of the card's text for a property of the range. Marking a chunk
// beyond the text's lines or items added the `added` missing delimiters just before the chunk's
// start in `marked_text`; they go into the field's text at the same place, so that [start, finish)
// of the marked text is the same range of the field's text, which `r_start` and `r_finish` answer.
// False with the status 0 when the marked text does not convert to a string or memory runs out; the
// field's text is then unchanged.
bool ZtFieldChunkFinishMark(ZtExecContext& context, ZtField* field, uint32_t card_id, ZtValueRef marked_text,
                            uint32_t start, uint32_t finish, uint32_t added, uint32_t& r_start,
                            uint32_t& r_finish);

// The bracket around every set of a range's property: it remembers the scroll and, for a change
// on display, what must be laid out and redrawn when it ends. A global change (fonts, sizes,
// alignment: what moves lines) lays the whole text out again; a local one redraws the band of the
// paragraphs it touched, or the whole field when a paragraph's lines changed.
struct ZtFieldChunkChange
{
    ZtField* field;
    bool live;
    bool global;
    bool whole;
    int32_t hscroll;
    int32_t vscroll;
    int32_t band_top;
    int32_t band_bottom;
};
void ZtFieldChunkBeginChange(bool global, ZtField* field, uint32_t card_id, uint32_t start, uint32_t finish,
                             ZtFieldChunkChange& r_change);
// Lays out one changed paragraph for a live local change and adds it to the band.
void ZtFieldChunkChangeParagraph(ZtFieldChunkChange& x_change, ZtParagraph* paragraph);
void ZtFieldChunkEndChange(ZtFieldChunkChange& x_change);

// The tab-stop conversion shared by the field and its paragraphs: each value above 65535, and each
// stop the values sum to beyond 65535, is error 453 and ends the conversion with no stops. With
// `widths` each value is the distance from the previous stop; without, a value below the previous
// stop is such a distance and any other an absolute stop. The stops (from ZtMemoryNewArray, null
// for none) go to the caller.
void ZtInterfaceTabStopsFromList(ZtExecContext& context, bool widths, const uint32_t* values, uint32_t count,
                                 uint16_t*& r_stops, uint16_t& r_count);
// Reads the tab stops of a comma-separated list of integers, as styled-text arrays and HTML give
// them, converted as above. A text that is empty gives no stops. An item that is not an integer or
// is negative, or stops that do not fit, add error 204 with the text as hint to the context's error
// list (its status is left as it was) and give no stops; false then and when memory runs out.
bool ZtFieldParseTabList(ZtExecContext& context, bool widths, ZtStringRef text, uint16_t*& r_stops,
                         uint16_t& r_count);
// The reverse: the stops, or with `widths` the distances between consecutive stops (the first from
// 0), joined by commas. The caller releases `r_text`.
bool ZtFieldFormatTabList(bool widths, const uint16_t* stops, uint16_t count, ZtStringRef& r_text);

// The callbacks of "Interface.FieldRanges" and "Interface.FieldTabAlignments".
void ZtFieldRangesParse(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtFieldRangesFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtFieldRangesFree(ZtExecContext& context, void* value);
void ZtFieldTabAlignmentsParse(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtFieldTabAlignmentsFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtFieldTabAlignmentsFree(ZtExecContext& context, void* value);
