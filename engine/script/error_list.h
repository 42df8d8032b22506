// Script error lists: the parse errors of the last script parse and the execution errors of the
// running message, one line per error ("code,line,column" or "code,line,column,hint"), kept as plain
// text so that the script that shows errors can word them itself.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtScanner;

class ZtErrorList
{
public:
    // At most this many lines are kept: an entry is still added while the count is one less.
    static constexpr uint16_t kMaximumEntries = 1025;

    // Appends an entry whose hint is the value's string form (null or an empty text: no hint).
    // Ignored while the error-suppression counter is above 0 or the list is locked.
    void Add(uint32_t code, uint16_t line, uint16_t column, ZtValueRef hint);
    // At the scanner's line and the column of the token before the current one (1 when that is on
    // an earlier line), with the current token's text as the hint.
    void AddAtScanner(uint32_t code, ZtScanner& scanner);
    void AddAtPosition(uint32_t code, uint16_t line, uint16_t column);
    void AddWithCString(uint32_t code, uint16_t line, uint16_t column, const char* hint);
    // The hint is the number formatted "%u".
    void AddWithNumber(uint32_t code, uint16_t line, uint16_t column, uint32_t number);
    // The common step of every Add: records the first position, enforces the limit, formats the line.
    void AppendEntry(uint32_t code, uint16_t line, uint16_t column, ZtStringRef hint);

    // Empties the list and unlocks it; the text is released. Clearing the execution error list also
    // forgets the object recorded as the place of the last error (g_errorDialogObject).
    void Clear();
    // Replaces the text by a copy of `text` and sets the lock (the script's "throw" and "try"); does
    // nothing while errors are suppressed.
    void SetText(ZtStringRef text, bool locked);
    // The text as a new string; the caller releases it. False only when memory runs out.
    bool Copy(ZtStringRef& r_text) const;
    void GetFirstPosition(uint16_t& r_line, uint16_t& r_column) const;

    uint16_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_text == nullptr || ZtStringIsEmpty(m_text); }
    bool IsLocked() const { return m_locked != 0; }

private:
    bool Accepts() const;

    // Mutable; null until the first entry.
    ZtStringRef m_text = nullptr;
    uint16_t m_first_line = 0;
    uint16_t m_first_column = 0;
    uint16_t m_count = 0;
    uint8_t m_locked = 0;
};

// The two lists of the engine; they live for the whole process. The engine's open and close clear
// them, which also releases their text.
extern ZtErrorList ZtParseErrors;
extern ZtErrorList ZtExecErrors;
