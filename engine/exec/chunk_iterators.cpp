// Chunk iterators for repeat loops over text, the token iterator among them.
#include "engine/exec/chunk_iterators.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"

ZtTokenChunkIterator::ZtTokenChunkIterator(ZtStringRef text) : ZtChunkIterator(text, kZtChunkUnitToken)
{
    StartScan(text, 0);
}

ZtTokenChunkIterator::ZtTokenChunkIterator(ZtStringRef text, uint32_t start, uint32_t count)
    : ZtChunkIterator(text, kZtChunkUnitToken, start, count)
{
    // The base clamps the range to the text; the scanner reads a copy of just that part so that the
    // tokens stop where the range does. A range that covers the text scans the text itself.
    if (m_chunk_start == 0 && m_end == ZtStringGetLength(text)) {
        StartScan(text, 0);
        return;
    }
    ZtStringRef part;
    ZtRange range{m_chunk_start, m_end - m_chunk_start};
    if (!ZtStringCopySubstring(text, range, part)) {
        m_done = true;
        return;
    }
    StartScan(part, m_chunk_start);
    ZtValueRelease(part);
}

ZtTokenChunkIterator::~ZtTokenChunkIterator()
{
    delete m_scanner;
}

void ZtTokenChunkIterator::StartScan(ZtStringRef scanned, uint32_t base)
{
    m_base = base;
    m_scanner = new (std::nothrow) ZtScanner(scanned);
    if (m_scanner == nullptr) m_done = true;
}

bool ZtTokenChunkIterator::Next()
{
    if (m_done) return false;
    // A broken script only ends the walk: the scanner's errors are kept out of the error list.
    g_errorSuppression++;
    ZtTokenClass token_class;
    uint32_t status = m_scanner->NextSkippingLineEnds(token_class);
    g_errorSuppression--;
    if (status != kZtParseStatusNormal) {
        m_done = true;
        m_at_last = true;
        return false;
    }
    m_chunk_start = m_base + m_scanner->GetTokenOffset();
    m_chunk_length = m_scanner->GetTokenLength();
    return true;
}

ZtChunkIterator* ZtChunkIteratorCreateForRange(ZtExecContext& context, ZtStringRef text, uint32_t start,
                                               uint32_t length, ZtChunkType type)
{
    if (type < kZtChunkTypeLine || type > kZtChunkTypeCodeunit) return nullptr;
    if (type == kZtChunkTypeToken) {
        ZtChunkIterator* iterator = new (std::nothrow) ZtTokenChunkIterator(text, start, length);
        if (iterator == nullptr) ZtErrorThrowOutOfMemory();
        return iterator;
    }
    ZtRange range{start, length};
    return ZtChunkIteratorCreate(text, &range, ZtChunkUnit(type - kZtChunkTypeLine),
                                 context.GetLineDelimiter(), context.GetItemDelimiter(),
                                 context.GetStringComparisonType());
}

ZtChunkIterator* ZtChunkIteratorCreateForContext(ZtExecContext& context, ZtStringRef text, ZtChunkType type)
{
    return ZtChunkIteratorCreateForRange(context, text, 0, UINT32_MAX, type);
}

bool ZtChunkIteratorAdvanceForContext(ZtExecContext& context, ZtChunkIterator* iterator)
{
    iterator->SetOptions(context.GetStringComparisonType());
    if (iterator->GetUnit() == kZtChunkUnitLine)
        ZtChunkIteratorSetDelimiter(iterator, context.GetLineDelimiter());
    else if (iterator->GetUnit() == kZtChunkUnitItem)
        ZtChunkIteratorSetDelimiter(iterator, context.GetItemDelimiter());
    return iterator->Next();
}
