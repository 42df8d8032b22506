// Fuzzes extents, transpose and matrix multiplication over arrays made from the input: split by
// column, each column's rows become the cells "row,column"; and the input's lines read as
// "key=value" pairs, so that keys of any spelling reach the key readers.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/arrays.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

// Builds two arrays from one text and runs the same matrix operations on each. The first comes
// from splitting by column and then by row, which gives regular "row,column" keys; the second
// takes its keys straight from the input, so they need not be cell indices at all. Exercise aborts
// when the extents are missing or when transposing twice changes the number of elements; the
// products are only counted into s_sink.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

// The cells of the columns: row r of column k under "r,k".
static ZtArrayRef Cells(ZtExecContext& context, ZtArrayRef columns)
{
    ZtArrayRef cells = nullptr;
    if (!ZtArrayCreateMutable(cells)) return nullptr;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef column;
    while (ZtArrayIterate(columns, cursor, key, column)) {
        ZtArrayRef rows = nullptr;
        ZtArraysExecSplit(context, static_cast<ZtStringRef>(column), context.GetRowDelimiter(), nullptr,
                          rows);
        // The cells gathered so far are kept and still returned.
        if (rows == nullptr) break;
        uint32_t row_cursor = 0;
        ZtNameRef row;
        ZtValueRef cell;
        while (ZtArrayIterate(rows, row_cursor, row, cell)) {
            ZtStringRef text = nullptr;
            ZtNameRef name = nullptr;
            // Row 3 of column 2 is stored under "3,2". A cell whose key cannot be made is left
            // out.
            if (ZtStringFormat(text, "%@,%@", ZtNameGetString(row), ZtNameGetString(key)) &&
                ZtNameCreate(text, name))
                ZtArrayStoreValue(cells, true, name, cell);
            ZtValueRelease(name);
            ZtValueRelease(text);
        }
        ZtValueRelease(rows);
    }
    return cells;
}

static void Exercise(ZtExecContext& context, ZtArrayRef array)
{
    ZtStringRef extents = nullptr;
    ZtArraysEvalExtents(context, array, extents);
    if (extents == nullptr) std::abort();
    ZtValueRelease(extents);
    ZtArrayRef transposed = nullptr, product = nullptr, square = nullptr;
    ZtArraysEvalTransposeMatrix(context, array, transposed);
    // Set again after each evaluation that may fail, so that its status does not carry into the
    // next.
    context.SetStatus(1);
    if (transposed != nullptr) {
        // A transposed matrix transposes back to as many elements.
        ZtArrayRef back = nullptr;
        ZtArraysEvalTransposeMatrix(context, transposed, back);
        if (back == nullptr || ZtArrayGetCount(back) != ZtArrayGetCount(array)) std::abort();
        ZtValueRelease(back);
        // An array times its transpose has fitting sizes, 2 by 3 with 3 by 2 giving 2 by 2, while
        // the array times itself fits only when it is square. A product left null counts as 0
        // below.
        ZtArraysEvalMatrixMultiply(context, array, transposed, product);
        context.SetStatus(1);
    }
    ZtArraysEvalMatrixMultiply(context, array, array, square);
    context.SetStatus(1);
    s_sink = (product != nullptr ? ZtArrayGetCount(product) : 0) +
             (square != nullptr ? ZtArrayGetCount(square) : 0);
    ZtValueRelease(transposed);
    ZtValueRelease(product);
    ZtValueRelease(square);
    // The error list outlives this call, so it is emptied before the next array or input can add
    // to it.
    ZtExecErrors.Clear();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) return 0;
    ZtExecContext context;
    ZtArrayRef columns = nullptr;
    ZtArraysExecSplitByColumn(context, text, columns);
    if (columns == nullptr) std::abort();
    ZtArrayRef cells = Cells(context, columns);
    if (cells != nullptr) Exercise(context, cells);
    ZtStringRef equals = nullptr;
    ZtArrayRef pairs = nullptr;
    if (ZtStringCreateWithCString("=", equals)) {
        // With the second delimiter, the part before the equals sign becomes the key: the line
        // "1,2=x" stores x under "1,2".
        ZtArraysExecSplit(context, text, context.GetRowDelimiter(), equals, pairs);
        if (pairs != nullptr) Exercise(context, pairs);
    }
    ZtValueRelease(equals);
    ZtValueRelease(pairs);
    ZtValueRelease(cells);
    ZtValueRelease(columns);
    ZtValueRelease(text);
    return 0;
}
