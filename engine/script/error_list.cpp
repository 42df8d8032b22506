// Script error lists.

#include "engine/script/error_list.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"

// Collects script errors as text, one line for each entry, in two lists that live as long as the
// process. The Add methods turn a hint into a string and hand it to AppendEntry, which notes the
// first position, applies the entry limit and formats the line, unless the list is locked or
// errors are suppressed. SetText bypasses that path: it replaces the whole text and sets or lifts
// the lock.
ZtErrorList ZtParseErrors;
ZtErrorList ZtExecErrors;

bool ZtErrorList::Accepts() const
{
    return m_locked == 0 && g_errorSuppression <= 0;
}

void ZtErrorList::Add(uint32_t code, uint16_t line, uint16_t column, ZtValueRef hint)
{
    // AppendEntry checks this again; testing here saves building a hint that would be dropped.
    if (!Accepts()) return;
    ZtStringRef text = nullptr;
    if (hint != nullptr) {
        ZtExecContext context;
        if (!context.ConvertToString(hint, text)) {
            // A hint without a string form is left out; the entry itself is still recorded.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            text = nullptr;
        }
    }
    AppendEntry(code, line, column, text);
    ZtValueRelease(text);
}

void ZtErrorList::AddAtScanner(uint32_t code, ZtScanner& scanner)
{
    if (!Accepts()) return;
    ZtStringRef hint = nullptr;
    ZtStringCreateWithChars(scanner.GetTokenChars(), scanner.GetTokenLength(), hint);
    AppendEntry(code, scanner.GetLine(), scanner.GetRecordColumn(), hint);
    ZtValueRelease(hint);
}

void ZtErrorList::AddAtPosition(uint32_t code, uint16_t line, uint16_t column)
{
    AppendEntry(code, line, column, nullptr);
}

void ZtErrorList::AddWithCString(uint32_t code, uint16_t line, uint16_t column, const char* hint)
{
    if (!Accepts()) return;
    ZtStringRef text = nullptr;
    if (hint != nullptr) ZtStringCreateWithCString(hint, text);
    AppendEntry(code, line, column, text);
    ZtValueRelease(text);
}

void ZtErrorList::AddWithNumber(uint32_t code, uint16_t line, uint16_t column, uint32_t number)
{
    if (!Accepts()) return;
    ZtStringRef text = nullptr;
    ZtStringFormat(text, "%u", number);
    AppendEntry(code, line, column, text);
    ZtValueRelease(text);
}

void ZtErrorList::AppendEntry(uint32_t code, uint16_t line, uint16_t column, ZtStringRef hint)
{
    if (!Accepts()) return;
    if (line != 0 && m_first_line == 0) {
        m_first_line = line;
        m_first_column = column;
    }
    if (m_count >= kMaximumEntries) return;
    if (m_text == nullptr && !ZtStringCreateMutable(0, m_text)) {
        m_text = nullptr;
        return;
    }
    // Taken from the text and not from m_count, so that an entry following a text put in by
    // SetText also starts on its own line.
    bool first = ZtStringIsEmpty(m_text);
    const char* separator = first ? "" : "\n";
    bool appended;
    if (hint == nullptr || ZtStringIsEmpty(hint)) {
        appended = ZtStringAppendFormat(m_text, "%s%d,%d,%d", separator, int32_t(code), int32_t(line),
                                        int32_t(column));
    } else {
        // Only the hint's first line is kept.
        uint32_t line_feed;
        ZtRange range = ZtRangeMake(0, ZtStringGetLength(hint));
        // In the hint "ab", line feed, "cd" the line feed is at index 2, so the range covers "ab".
        // A second line would read as another entry.
        if (ZtStringFirstIndexOfChar(hint, '\n', 0, kZtStringOptionCompareExact, line_feed))
            range.length = line_feed;
        appended = ZtStringAppendFormat(m_text, "%s%d,%d,%d,%*@", separator, int32_t(code), int32_t(line),
                                        int32_t(column), &range, hint);
    }
    if (appended) m_count++;
}

void ZtErrorList::Clear()
{
    ZtValueRelease(m_text);
    m_text = nullptr;
    m_first_line = 0;
    m_first_column = 0;
    m_count = 0;
    m_locked = 0;
    // The object recorded as the place of the last execution error goes with the errors.
    if (this == &ZtExecErrors) g_errorDialogObject = nullptr;
}

void ZtErrorList::SetText(ZtStringRef text, bool locked)
{
    // A thrown text is an error like any other: while errors are suppressed nothing is recorded.
    if (g_errorSuppression > 0) return;
    ZtStringRef copy;
    // Copied before the old text goes, so a failed copy leaves the old text in place. The copy is
    // mutable because AppendEntry extends it.
    if (ZtStringMutableCopy(text != nullptr ? text : kZtEmptyString, copy)) {
        ZtValueRelease(m_text);
        m_text = copy;
    }
    m_locked = locked ? 1 : 0;
}

bool ZtErrorList::Copy(ZtStringRef& r_text) const
{
    // The constant is retained so that the caller can release the result on either path.
    if (m_text == nullptr) {
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    return ZtStringCopy(m_text, r_text);
}

// Gives 0, 0 until an entry with a nonzero line has been accepted.
void ZtErrorList::GetFirstPosition(uint16_t& r_line, uint16_t& r_column) const
{
    r_line = m_first_line;
    r_column = m_first_column;
}
