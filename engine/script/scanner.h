// The script scanner: turns the UTF-16 text of a script into tokens for every parser of the script
// language, skipping blanks and comments, joining continued lines, keeping line and column numbers
// for error reports, and scanning markup scripts whose script blocks are embedded in literal text.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtHandlerList;
class ZtHandler;
class ZtExecContext;
struct ZtKeywordEntry;
class ZtExpression;
class ZtVariableRef;

// What a scanner or parser step reports. Keyword lookups answer kZtParseStatusNormal for a keyword
// found and kZtParseStatusNotFound when the token is not one.
enum ZtParseStatus : uint32_t
{
    kZtParseStatusError = 0,
    kZtParseStatusNormal = 1,
    kZtParseStatusEndOfLine = 2,
    kZtParseStatusEndOfScript = 3,
    kZtParseStatusNotFound = 4,
};

// Character classes, and the class of the token a character starts.
enum ZtTokenClass : uint32_t
{
    kZtTokenClassOther = 0,        // not in the class table: a one-character token
    kZtTokenClassEndOfScript = 2,  // the zero unit
    kZtTokenClassEndOfLine = 3,    // line feed, carriage return
    kZtTokenClassSpace = 4,        // tab, space, no-break space
    kZtTokenClassComment = 5,      // "#"
    kZtTokenClassOperator = 6,     // runs of operator characters ("<>", "<=", "&&" ...)
    kZtTokenClassMinus = 7,        // "-", or "--" starting a comment
    kZtTokenClassNumber = 8,       // "." and the digits
    kZtTokenClassLeftParen = 9,    // "("
    kZtTokenClassRightParen = 10,  // ")"
    kZtTokenClassLeftBracket = 11, // "[" "{"
    kZtTokenClassRightBracket = 12,
    kZtTokenClassComma = 13,
    kZtTokenClassSemicolon = 14,    // ends a statement like a line end
    kZtTokenClassIdentifier = 15,   // letters and the other word characters
    kZtTokenClassContinuation = 16, // "\": the line goes on on the next line
    kZtTokenClassString = 17,       // a double-quoted string
    kZtTokenClassMarkup = 18,       // literal text of a markup script
    kZtTokenClassQuestion = 19,     // "?": a word character; "?>" ends a markup block
};

class ZtScanner
{
public:
    // A scanner over a string with no object, handler list or handler, at line 0, column 0.
    explicit ZtScanner(ZtStringRef text);
    // The same, bound to the context's object, handler list and handler.
    ZtScanner(ZtExecContext& context, ZtStringRef text);
    // A scanner over a whole script, at line 1, column 1.
    ZtScanner(ZtObject* object, ZtHandlerList* handler_list, ZtStringRef text);
    // Shares the text and copies the position; the token name starts empty and the last class is 0.
    ZtScanner(const ZtScanner& other);
    // Restores a saved scanner entirely: parsers copy the scanner before a trial parse and assign the
    // copy back to undo it.
    ZtScanner& operator=(const ZtScanner& other);
    ~ZtScanner();

    // Reads the next token: kZtParseStatusNormal with its class in `r_class`, kZtParseStatusEndOfLine
    // (also ";" and, in markup mode, "?>"), kZtParseStatusEndOfScript, or kZtParseStatusError after a
    // parse error was added (267: a "/*" without its end; 268: a string without its closing quote).
    uint32_t Next(ZtTokenClass& r_class);
    // Next, skipping every line end: never answers kZtParseStatusEndOfLine.
    uint32_t NextSkippingLineEnds(ZtTokenClass& r_class);
    // Skips to the start of the next line (or past the next ";" outside quotes): kZtParseStatusNormal,
    // or kZtParseStatusEndOfScript at the end of the text.
    uint32_t SkipEndOfLine();
    // Moves back to the start of the token read last; called again at once, to the start of the one
    // before it. The token is cleared.
    void Backup();

    // The token as a name (made on first request and cached; borrowed), or its string (borrowed).
    // Null only when memory runs out.
    ZtNameRef GetTokenName();
    ZtStringRef GetTokenString();
    // True when the token equals the native text ignoring case.
    bool TokenIs(const char* text) const;
    // The token's characters: for a quoted string its content without the quotes.
    const ZtChar* GetTokenChars() const { return m_chars + m_token_text; }
    uint32_t GetTokenLength() const { return m_token_length; }
    // The code-unit offset of the token's characters in the script.
    uint32_t GetTokenOffset() const { return m_token_text; }
    ZtTokenClass GetLastClass() const { return m_last_class; }

    // Keyword lookups (keyword_tables.cpp). Lookup finds the current token in a table: 1 and the row,
    // or 4. Skip reads the next token and keeps it when it is a word or operator of the table with the
    // type and (unless 0) the id: 1; otherwise it backs up and answers 4; a non-token result of Next
    // (0, 2, 3) is answered as it is.
    uint32_t Lookup(uint32_t table, const ZtKeywordEntry*& r_entry) const;
    uint32_t Skip(uint32_t table, uint32_t type, uint16_t id);
    // The text of the built-in constant the current token names; false when it names none. The text
    // is borrowed for the library's lifetime.
    bool LookupConstantText(ZtStringRef& r_text) const;

    // The current token as a constant expression (expression_parser.cpp): a constant of the
    // current handler (which asks its handler list), else a built-in constant. 1 with a new literal
    // the caller owns, or 4.
    uint32_t LookupConstant(ZtExpression*& r_expression);

    // Variable lookups of the parsers (expression_parser.cpp): the current handler's, else the
    // handler list's; without either nothing is found. 1 with a new reference the caller owns, or 4.
    uint32_t FindVariable(ZtNameRef name, ZtVariableRef*& r_reference);
    // Find, else declare a new local of the current handler (or, outside one, a script local of the
    // handler list) with `initial` (null: none). 1, or 0 when nothing can declare it.
    uint32_t FindOrCreateVariable(ZtNameRef name, ZtValueRef initial, ZtVariableRef*& r_reference);
    // The same, the new variable reading as its own name until written.
    uint32_t FindOrCreateVariableNoInit(ZtNameRef name, ZtVariableRef*& r_reference);

    // Reads one expression (expression_parser.cpp): 1 with the root the caller owns, or 0 after a
    // parse error (`r_root` may then hold a partial tree, which the caller deletes). The expression
    // ends before the first token that cannot continue it. `single_factor` stops after one operand
    // at depth 0; `allow_commas` makes a comma at depth 0 the comma operator.
    uint32_t ParseExpression(bool single_factor, bool allow_commas, ZtExpression*& r_root);

    // The class of one code point.
    static ZtTokenClass GetCharClass(ZtCodepoint codepoint);

    // Character access for parsers that read raw text. Advance moves `count` code points on (the
    // column with them); PeekNext gives the code point after the current one and PeekAhead the one
    // `count` code points on (0 at the end); Seek moves to a code-unit offset, clamped to the text.
    void Advance(uint32_t count);
    ZtCodepoint PeekNext() const;
    ZtCodepoint PeekAhead(uint32_t count) const;
    void Seek(uint32_t position);
    ZtCodepoint GetCurrentCodepoint() const { return m_codepoint; }
    uint32_t GetPosition() const { return m_current; }

    // The line of the scanner, and the column every construct records as its position: the start of
    // the token before the current one when it lies on the same line, else 1.
    uint16_t GetLine() const { return m_line; }
    uint16_t GetColumn() const { return m_column; }
    uint16_t GetRecordColumn() const;
    // Moves the line counter (text evaluated by "do" counts from the calling statement's line).
    void SetLine(uint16_t line) { m_line = line; }

    ZtObject* GetObject() const { return m_object; }
    ZtHandlerList* GetHandlerList() const { return m_handler_list; }
    ZtHandler* GetHandler() const { return m_handler; }
    // Set by the handler-list parser while it parses a handler body.
    void SetHandler(ZtHandler* handler) { m_handler = handler; }

    // Markup mode is switched on by the owner of a scanner over a markup script before the first token.
    void SetMarkupMode(bool on) { m_markup = on ? 1 : 0; }
    bool IsMarkupMode() const { return m_markup != 0; }

    // Backslash-escape mode: inside a quoted literal a backslash takes the next character with it, so
    // an escaped quote does not end the literal (both characters stay in its text). The parsers of
    // functions whose texts carry escapes switch it on for their parameter lists.
    void SetEscapeMode(bool on) { m_escapes = on ? 1 : 0; }
    bool IsEscapeMode() const { return m_escapes != 0; }

    // Nothing can be scanned when the text could not be copied (memory ran out): Next then answers
    // the end of the script.
    bool IsValid() const { return m_text != nullptr; }

private:
    void Init(ZtStringRef text, uint16_t line, uint16_t column);
    void ClearToken();
    void ReadCodepoint();
    // One code point on: the column advances by its units.
    void Step();
    ZtChar UnitAt(uint32_t position) const { return position < m_end ? m_chars[position] : 0; }
    bool IsAt(uint32_t position, ZtChar first, ZtChar second) const
    {
        return UnitAt(position) == first && UnitAt(position + 1) == second;
    }
    bool IsLineEndUnit(ZtChar unit) const { return unit == 10 || unit == 13; }
    // Skips one line end (a carriage return and a following line feed together) and counts the line.
    void SkipLineEnd();
    uint32_t SkipSpace();
    bool ScanMarkup();
    bool IsMarkupOpening(uint32_t position, uint32_t& r_length) const;

    ZtObject* m_object = nullptr;
    ZtHandlerList* m_handler_list = nullptr;
    ZtHandler* m_handler = nullptr;
    // The script as UTF-16 followed by one zero unit, shared by copies; m_chars points into it.
    ZtDataRef m_text = nullptr;
    const ZtChar* m_chars = nullptr;
    uint32_t m_current = 0;
    uint32_t m_token_start = 0;
    uint32_t m_previous_token_start = 0;
    uint32_t m_end = 0;
    uint32_t m_token_text = 0;
    uint32_t m_token_length = 0;
    ZtNameRef m_token_name = nullptr;
    uint16_t m_line = 0;
    uint16_t m_column = 0;
    ZtCodepoint m_codepoint = 0;
    uint8_t m_width = 1;
    ZtTokenClass m_last_class = kZtTokenClassOther;
    uint8_t m_markup = 0;
    uint8_t m_in_block = 0;
    uint8_t m_last_in_block = 0;
    uint8_t m_escapes = 0;
};
