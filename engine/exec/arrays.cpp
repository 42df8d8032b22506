// The Arrays module: split and combine, keys, union and intersection, the binary encodings, the
// matrix functions, and the type and membership tests.

#include "engine/exec/arrays.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "engine/core/legacy_array.h"
#include "engine/exec/exec_failure.h"
#include "engine/exec/interface/stack_file_version.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "foundation/include/zt_array_entries.h"

namespace {

// The first byte of each encoding.
constexpr uint8_t kEncodingEmpty = 2;
// Written and read through the object stream itself, as its first item, whereas the tag of the
// other encoding is written straight to the handle and stepped over when decoding.
constexpr uint8_t kEncodingObjectStream = 5;
// Also the boundary between the two readers: the decoder takes a first byte below this, other than
// kEncodingEmpty, for an object stream, and this or a higher one for a tagged value.
constexpr uint8_t kEncodingTaggedValue = 6;

// Versions from this one on take the tagged-value encoding.
constexpr ZtStackFileVersion kTaggedValueVersion = 7000;

// An array with at least one element: an empty array counts as no array here.
bool IsArray(ZtValueRef value)
{
    // The order matters: the type code is read only from a value that exists, and the cast is good
    // only once the code says array.
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeArray &&
           !ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
}

// Where the next `delimiter` starts at or after `from`; an empty delimiter never matches.
bool FindDelimiter(ZtStringRef text, ZtStringRef delimiter, uint32_t from, ZtStringOptions options,
                   uint32_t& r_offset)
{
    // Callers step forward by the delimiter's length, so a match of an empty one would leave them
    // standing still. A start at or past the end of the text finds nothing, which callers take to
    // mean that the last piece runs to the end.
    if (delimiter == nullptr || ZtStringIsEmpty(delimiter) || from >= ZtStringGetLength(text)) return false;
    return ZtStringFirstIndexOf(text, delimiter, from, options, r_offset);
}

// Ends with the array as the result, or with the status 0 when it was not made.
void Deliver(ZtExecContext& context, bool made, ZtArrayRef array, ZtArrayRef& r_array)
{
    // The reference passed in is used up either way: released on failure, when it may be null or
    // half filled, and handed to the caller otherwise. Callers must not release it afterwards.
    if (!made) {
        ZtValueRelease(array);
        ZtExecFailWithoutError(context);
        return;
    }
    r_array = array;
}

// The same contract as Deliver, for a string.
void DeliverText(ZtExecContext& context, bool made, ZtStringRef text, ZtStringRef& r_text)
{
    if (!made) {
        ZtValueRelease(text);
        ZtExecFailWithoutError(context);
        return;
    }
    r_text = text;
}

// The entries of an array sorted by key in code-unit order.
struct Entry
{
    ZtNameRef key;
    ZtValueRef value;
};

// Nothing here retains the keys and values, so the entries hold good only while the array keeps
// them. False means that memory or the iteration failed, and the list may then be partly filled.
bool SortedEntries(ZtArrayRef array, std::vector<Entry>& r_entries)
{
    try {
        // Room for the whole count is taken here, inside the handler, because the loop that
        // appends has no handler of its own.
        r_entries.reserve(ZtArrayGetCount(array));
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint32_t cursor = 0;
    Entry entry;
    while (ZtArrayIterate(array, cursor, entry.key, entry.value))
        r_entries.push_back(entry);
    // The loop ends in the same way at the last element and on a failure; only the cursor tells
    // the two apart.
    if (cursor == kZtArrayIterateFailed) return false;
    // The order is that of text, not of numbers: the key "10" comes before "2".
    std::sort(r_entries.begin(), r_entries.end(), [](const Entry& a, const Entry& b) {
        return ZtStringCompareTo(ZtNameGetString(a.key), ZtNameGetString(b.key),
                                 kZtStringOptionCompareExact) < 0;
    });
    return true;
}

// Appends the value as text to the list.
bool AppendValueText(ZtExecContext& context, ZtListRef list, ZtValueRef value)
{
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(value, text)) return false;
    bool appended = ZtListAppend(list, text);
    ZtValueRelease(text);
    return appended;
}

// Entries sorted by key, each as [key, key delimiter,] value text, joined by `delimiter`.
bool CombineSorted(ZtExecContext& context, ZtArrayRef array, ZtStringRef delimiter, ZtStringRef key_delimiter,
                   ZtStringRef& r_text)
{
    std::vector<Entry> entries;
    if (!SortedEntries(array, entries)) return false;
    ZtListRef list = nullptr;
    if (!ZtListCreateMutableWithDelimiter(delimiter, list)) return false;
    bool made = true;
    for (const Entry& entry : entries) {
        // Only a null key delimiter leaves the keys out; an empty one still writes each key
        // directly before its value.
        if (key_delimiter == nullptr) {
            made = AppendValueText(context, list, entry.value);
        } else {
            ZtStringRef value = nullptr, element = nullptr;
            made = context.ConvertToString(entry.value, value) && ZtStringCreateMutable(0, element) &&
                   ZtStringAppend(element, ZtNameGetString(entry.key)) &&
                   ZtStringAppend(element, key_delimiter) && ZtStringAppend(element, value) &&
                   ZtListAppend(list, element);
            // Both start as null and are released before the loop is left, since the chain above
            // can stop with one, both or neither made.
            ZtValueRelease(value);
            ZtValueRelease(element);
        }
        if (!made) break;
    }
    made = made && ZtListCopyAsString(list, r_text);
    ZtValueRelease(list);
    return made;
}

// ---- Union and intersection.

bool Union(ZtExecContext& context, ZtValueRef target, ZtValueRef source, bool recursive, ZtValueRef& r_result)
{
    // A source without elements adds nothing, so the target comes back as it is, array or not,
    // with null turned into kZtNull. The result carries a reference of its own in each successful
    // case.
    if (!IsArray(source)) {
        r_result = ZtRetain(target != nullptr ? target : ZtValueRef(kZtNull));
        return true;
    }
    // An array replaces a target that is not one. In a recursive union, then, a source array takes
    // the place of plain text under the same key, while plain text in the source leaves a target
    // array alone.
    if (!IsArray(target)) {
        r_result = ZtRetain(source);
        return true;
    }
    bool case_sensitive = context.GetCaseSensitive();
    ZtArrayRef result = nullptr;
    // The work is done on a copy, so the target itself is not changed. The target wins where both
    // have a key: {a:1} with {a:2, b:3} gives {a:1, b:3}.
    if (!ZtArrayMutableCopy(static_cast<ZtArrayRef>(target), result)) return false;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ZtArrayIterate(static_cast<ZtArrayRef>(source), cursor, key, element)) {
        ZtValueRef mine = nullptr;
        bool stored = true;
        if (!ZtArrayFetchValue(result, case_sensitive, key, mine)) {
            stored = ZtArrayStoreValue(result, case_sensitive, key, element);
        } else if (recursive) {
            ZtValueRef merged = nullptr;
            // The merged value may be the very one already stored under the key. Union hands back
            // its own reference, which is released below whether or not the store succeeded.
            stored = Union(context, mine, element, true, merged) &&
                     ZtArrayStoreValue(result, case_sensitive, key, merged);
            ZtValueRelease(merged);
        }
        if (!stored) {
            ZtValueRelease(result);
            return false;
        }
    }
    if (cursor == kZtArrayIterateFailed) {
        ZtValueRelease(result);
        return false;
    }
    r_result = result;
    return true;
}

// Keeps those elements of the target whose keys the source has too, with the target's values:
// {a:1, b:2} with {b:9, c:3} gives {b:2}. The cases without two arrays are not symmetrical: a
// target that is no array is returned itself, but an array against a source that is none gives the
// empty string.
bool Intersect(ZtExecContext& context, ZtValueRef target, ZtValueRef source, bool recursive,
               ZtValueRef& r_result)
{
    if (!IsArray(target)) {
        r_result = ZtRetain(target != nullptr ? target : ZtValueRef(kZtNull));
        return true;
    }
    if (!IsArray(source)) {
        r_result = ZtRetain(kZtEmptyString);
        return true;
    }
    bool case_sensitive = context.GetCaseSensitive();
    ZtArrayRef result = nullptr;
    if (!ZtArrayCreateMutable(result)) return false;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ZtArrayIterate(static_cast<ZtArrayRef>(target), cursor, key, element)) {
        ZtValueRef theirs = nullptr;
        // A key missing from the source is skipped; it is not a failure.
        if (!ZtArrayFetchValue(static_cast<ZtArrayRef>(source), case_sensitive, key, theirs)) continue;
        bool stored;
        if (recursive) {
            ZtValueRef common = nullptr;
            // For a shared key with a plain target value, the recursion returns that value. A
            // target array against a plain source value becomes the empty string, and the key
            // stays in the result.
            stored = Intersect(context, element, theirs, true, common) &&
                     ZtArrayStoreValue(result, case_sensitive, key, common);
            ZtValueRelease(common);
        } else {
            stored = ZtArrayStoreValue(result, case_sensitive, key, element);
        }
        if (!stored) {
            ZtValueRelease(result);
            return false;
        }
    }
    if (cursor == kZtArrayIterateFailed) {
        ZtValueRelease(result);
        return false;
    }
    r_result = result;
    return true;
}

// ---- Keys of matrices and extents.

// The comma-separated parts of a key as 32-bit integers: each part a number, rounded half away from
// zero, or with `whole` one whose value is already whole. A part outside the 32-bit range, or one that
// is no number, makes the key unreadable.
bool ReadKeyParts(ZtNameRef key, bool whole, std::vector<int32_t>& r_parts)
{
    ZtStringRef text = ZtNameGetString(key);
    uint32_t length = ZtStringGetLength(text);
    r_parts.clear();
    if (length == 0) return false;
    uint32_t start = 0;
    while (true) {
        uint32_t end = start;
        while (end < length && ZtStringGetCharAtIndex(text, end) != ',')
            end++;
        ZtNumberRef number = nullptr;
        if (!ZtNumberParseOffset(text, start, end - start, number)) {
            ZtErrorRef error;
            // An unreadable key is an ordinary answer here, so an error left by the number parser
            // is taken away and released; otherwise it would still be pending when the caller goes
            // on.
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return false;
        }
        double value = ZtNumberFetchAsReal(number);
        ZtValueRelease(number);
        // Adding the half away from zero before cutting takes 2.5 to 3 and -2.5 to -3.
        double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
        // The range test is phrased as "not inside", so a value that is not a number fails it as
        // well. It has to come before the conversion to int32_t, which is undefined for values out
        // of range.
        if ((whole && rounded != value) || !(rounded >= double(INT32_MIN) && rounded <= double(INT32_MAX)))
            return false;
        try {
            r_parts.push_back(int32_t(rounded));
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (end == length) return true;
        start = end + 1;
    }
}

// The cells of a dense two-dimensional array: its bounds and, for each element in iteration order,
// its position in row order.
struct Grid
{
    int32_t first_row = 0, first_column = 0;
    // 64 bits wide because the distance between two 32-bit indices, plus one, can be as much as 2
    // to the power 32.
    int64_t rows = 0, columns = 0;
    std::vector<uint32_t> positions;
};

// Keeps an array of the wrong shape apart from a failure of memory or iteration. The matrix
// functions answer the first with an error number of their own and the second through
// ZtExecFailWithoutError.
enum GridStatus
{
    kGridOk,
    kGridNotDense,
    kGridNoMemory,
};

// Every key two comma-separated whole numbers, and one element for each cell between the smallest
// and the largest indices. The counts and their product are taken in 64 bits, so keys far apart
// cannot pass as a small grid.
GridStatus ReadGrid(ZtArrayRef array, Grid& r_grid)
{
    uint32_t count = ZtArrayGetCount(array);
    if (count == 0) return kGridNotDense;
    std::vector<int32_t> rows, columns, parts;
    try {
        rows.reserve(count);
        columns.reserve(count);
        r_grid.positions.reserve(count);
    } catch (const std::bad_alloc&) {
        return kGridNoMemory;
    }
    // The bounds start inside out, so the first key sets both ends of each. The count was checked
    // above, so there is at least one key.
    int32_t low_row = INT32_MAX, high_row = INT32_MIN, low_column = INT32_MAX, high_column = INT32_MIN;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ZtArrayIterate(array, cursor, key, element)) {
        if (!ReadKeyParts(key, true, parts) || parts.size() != 2) return kGridNotDense;
        rows.push_back(parts[0]);
        columns.push_back(parts[1]);
        low_row = std::min(low_row, parts[0]);
        high_row = std::max(high_row, parts[0]);
        low_column = std::min(low_column, parts[1]);
        high_column = std::max(high_column, parts[1]);
    }
    if (cursor == kZtArrayIterateFailed) return kGridNoMemory;
    // Widening comes before the subtraction: from INT32_MIN to INT32_MAX there are 4294967296
    // indices, which 32 bits cannot hold.
    int64_t row_count = int64_t(high_row) - low_row + 1, column_count = int64_t(high_column) - low_column + 1;
    if (row_count * column_count != int64_t(count) || row_count > INT32_MAX || column_count > INT32_MAX)
        return kGridNotDense;
    // Keys that differ only in their spelling ("1,1" and "01,1") name one cell and leave another
    // empty: the array is then not dense.
    std::vector<bool> taken;
    try {
        taken.assign(count, false);
    } catch (const std::bad_alloc&) {
        return kGridNoMemory;
    }
    // A second pass is needed because a position depends on the final bounds, known only after the
    // last key has been read.
    for (uint32_t i = 0; i < count; i++) {
        // In a 2 by 3 grid whose indices start at 1, the key "2,1" gives (2 - 1) * 3 + (1 - 1) =
        // 3, the first cell of the second row.
        uint32_t position =
            uint32_t((int64_t(rows[i]) - low_row) * column_count + (int64_t(columns[i]) - low_column));
        // There are as many elements as cells, so if no cell is taken twice, none is left empty.
        if (taken[position]) return kGridNotDense;
        taken[position] = true;
        r_grid.positions.push_back(position);
    }
    r_grid.first_row = low_row;
    r_grid.first_column = low_column;
    r_grid.rows = row_count;
    r_grid.columns = column_count;
    return kGridOk;
}

// A dense matrix of doubles in row order with the indices of its first row and column.
struct ZtMatrix
{
    int32_t rows = 0, first_row = 0, columns = 0, first_column = 0;
    std::vector<double> values;
};

// Walks the array twice, in ReadGrid for the keys and here for the values. The n-th element met
// here belongs to the n-th position, so both walks must see the elements in the same order and the
// array must not change between them. The sizes and first indices are set only on success.
GridStatus ReadMatrix(ZtExecContext& context, ZtArrayRef array, ZtMatrix& r_matrix)
{
    Grid grid;
    GridStatus status = ReadGrid(array, grid);
    if (status != kGridOk) return status;
    try {
        r_matrix.values.assign(grid.positions.size(), 0);
    } catch (const std::bad_alloc&) {
        return kGridNoMemory;
    }
    uint32_t cursor = 0, index = 0;
    ZtArrayEntry entry;
    // Remembered because a failed conversion can change the status, while the caller is to report
    // the failure in its own way.
    uint32_t status_before = context.GetStatus();
    while (ZtArrayIterateEntries(array, cursor, entry)) {
        double value;
        if (!context.ConvertToReal(entry.value, value)) {
            context.SetStatus(status_before);
            ZtErrorRef error;
            // A failed conversion that left an error pending counts as a lack of memory; one that
            // left none means that the element is no number, and the array is then no matrix.
            if (ZtErrorCatch(error)) {
                ZtValueRelease(error);
                return kGridNoMemory;
            }
            return kGridNotDense;
        }
        r_matrix.values[grid.positions[index++]] = value;
    }
    r_matrix.rows = int32_t(grid.rows);
    r_matrix.columns = int32_t(grid.columns);
    r_matrix.first_row = grid.first_row;
    r_matrix.first_column = grid.first_column;
    return kGridOk;
}

// Stores `value` under the key "row,column".
bool StoreAtCell(ZtArrayRef array, int32_t row, int32_t column, ZtValueRef value)
{
    ZtStringRef text = nullptr;
    ZtNameRef key = nullptr;
    // The key is made of digits, a comma and perhaps minus signs, so comparing with or without
    // case would find the same element.
    bool stored = ZtStringFormat(text, "%d,%d", row, column) && ZtNameCreate(text, key) &&
                  ZtArrayStoreValue(array, true, key, value);
    ZtValueRelease(key);
    ZtValueRelease(text);
    return stored;
}

// ---- The encodings over memory handles.

bool TakeData(ZtSystemFileHandle* handle, ZtDataRef& r_data)
{
    void* block = nullptr;
    uint32_t length = 0;
    if (ZtFileTakeMemoryBuffer32(handle, block, length) != kZtFileStatusOk) return false;
    // On success the data object has taken over the block; on failure the block still belongs to
    // this function and is freed here.
    if (!ZtDataCreateWithBytesAndRelease(block, length, r_data)) {
        ZtMemoryDeallocate(block);
        return false;
    }
    return true;
}

// Writes the tag byte and then the array as one value. A failed write closes the handle here;
// after a good one TakeData draws the bytes from it.
bool EncodeTagged(ZtArrayRef array, ZtDataRef& r_data)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    if (handle == nullptr) return false;
    uint8_t tag = kEncodingTaggedValue;
    if (ZtIOWrite(&tag, 1, 1, handle) != kZtIOStatusOk || ZtIOWriteValue(array, handle) != kZtIOStatusOk) {
        ZtFileClose(handle);
        return false;
    }
    return TakeData(handle, r_data);
}

bool EncodeObjectStream(ZtArrayRef array, ZtDataRef& r_data)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    if (handle == nullptr) return false;
    bool written;
    {
        // The inner block ends the stream's life before the handle under it is closed or has its
        // buffer taken.
        ZtObjectOutputStream stream(handle);
        // The flush is part of the success test, since bytes still held by the stream would be
        // missing from the buffer taken below.
        written = stream.IsValid() && stream.WriteUInt8(kEncodingObjectStream) == kZtIOStatusOk &&
                  ZtArraySaveToObjectStream(array, false, stream) == kZtIOStatusOk &&
                  stream.Flush() == kZtIOStatusOk;
    }
    if (!written) {
        ZtFileClose(handle);
        return false;
    }
    return TakeData(handle, r_data);
}

bool DecodeObjectStream(const uint8_t* bytes, uint32_t length, ZtArrayRef& r_array)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes, length);
    if (handle == nullptr) return false;
    ZtArrayRef array = nullptr;
    bool read = ZtArrayCreateMutable(array);
    if (read) {
        // The stream covers the whole input including the tag, which it reads first, so the length
        // passed is the full one. It is gone again before the handle is closed.
        ZtObjectInputStream stream(handle, length);
        uint8_t tag = 0;
        read = stream.ReadUInt8(tag) == kZtIOStatusOk &&
               ZtArrayLoadFromObjectStream(array, stream) == kZtIOStatusOk;
    }
    ZtFileClose(handle);
    if (!read) {
        ZtValueRelease(array);
        return false;
    }
    r_array = array;
    return true;
}

bool DecodeTagged(const uint8_t* bytes, uint32_t length, ZtArrayRef& r_array)
{
    // Steps over the tag byte. The input must hold at least one byte, or length - 1 would wrap
    // round; ZtArraysEvalArrayDecode turns empty data away before calling.
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes + 1, length - 1);
    if (handle == nullptr) return false;
    ZtValueRef value = nullptr;
    bool read = ZtIOReadValue(value, handle) == kZtIOStatusOk;
    ZtFileClose(handle);
    // Only arrays are written this way; any other value is no array encoding.
    if (!read || ZtValueGetTypeCode(value) != kZtValueTypeCodeArray) {
        ZtValueRelease(value);
        return false;
    }
    r_array = static_cast<ZtArrayRef>(value);
    return true;
}

} // namespace

void ZtArraysEvalKeys(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_keys)
{
    ZtStringRef keys = nullptr;
    bool made = ZtArrayListKeys(array, '\n', keys);
    DeliverText(context, made, keys, r_keys);
}

void ZtArraysExecSplit(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter,
                       ZtStringRef key_delimiter, ZtArrayRef& r_array)
{
    ZtArrayRef array = nullptr;
    bool made = ZtStringSplit(text, delimiter, key_delimiter, context.GetStringComparisonType(), array);
    Deliver(context, made, array, r_array);
}

// Cuts the text into rows and each row into cells, and collects the n-th cells as the text of
// column n. With newline and comma as delimiters, "a,b" followed by "c,d,e" gives three columns: a
// and c, b and d, and an empty cell and e, each pair joined by the row delimiter.
void ZtArraysExecSplitByColumn(ZtExecContext& context, ZtStringRef text, ZtArrayRef& r_array)
{
    ZtStringOptions options = context.GetStringComparisonType();
    ZtStringRef row_delimiter = context.GetRowDelimiter(), column_delimiter = context.GetColumnDelimiter();
    uint32_t row_length = row_delimiter != nullptr ? ZtStringGetLength(row_delimiter) : 0;
    uint32_t column_length = column_delimiter != nullptr ? ZtStringGetLength(column_delimiter) : 0;
    uint32_t length = ZtStringGetLength(text);
    std::vector<ZtStringRef> columns;
    bool made = true;
    uint32_t row_start = 0, row_number = 0;
    try {
        // A row delimiter at the very end leaves row_start at the length, so it adds no empty last
        // row. An empty text never enters the loop and gives an empty array.
        while (made && row_start < length) {
            uint32_t row_end = length, found;
            if (FindDelimiter(text, row_delimiter, row_start, options, found)) row_end = found;
            ZtStringRef row = nullptr;
            if (!ZtStringCopySubstring(text, ZtRangeMake(row_start, row_end - row_start), row)) {
                made = false;
                break;
            }
            uint32_t row_size = ZtStringGetLength(row), cell_start = 0, cell = 0;
            while (made) {
                uint32_t cell_end = row_size;
                // A row ending in the column delimiter goes round once more from its end, where
                // nothing is found, and gets an empty last cell: "a," has two cells.
                bool more = FindDelimiter(row, column_delimiter, cell_start, options, found);
                if (more) cell_end = found;
                ZtRange range = ZtRangeMake(cell_start, cell_end - cell_start);
                // Columns already begun get the row delimiter ahead of the new cell, even an empty
                // one, so each column has the same number of cells after each row.
                if (cell < columns.size()) {
                    made = ZtStringAppend(columns[cell], row_delimiter) &&
                           ZtStringAppendSubstring(columns[cell], row, range);
                } else {
                    // A column first reached in a later row starts with an empty cell for each row
                    // before it.
                    ZtStringRef column = nullptr;
                    made = ZtStringCreateMutable(0, column);
                    // Put into the list before it is filled, so that the release loop at the end
                    // reaches it if a later append fails.
                    if (made) columns.push_back(column);
                    for (uint32_t i = 0; made && i < row_number; i++)
                        made = ZtStringAppend(column, row_delimiter);
                    made = made && ZtStringAppendSubstring(column, row, range);
                }
                cell++;
                if (!more) break;
                cell_start = cell_end + column_length;
            }
            // Columns this row did not reach get an empty cell.
            for (uint32_t i = cell; made && i < columns.size(); i++)
                made = ZtStringAppend(columns[i], row_delimiter);
            ZtValueRelease(row);
            row_number++;
            // The last row has no delimiter to step over, and adding its length would carry
            // row_start past the end.
            row_start = row_end == length ? length : row_end + row_length;
        }
    } catch (const std::bad_alloc&) {
        made = false;
    }
    ZtArrayRef array = nullptr;
    made = made && ZtArrayCreateMutable(array);
    // The keys count from 1, in the order of the columns.
    for (uint32_t i = 0; made && i < columns.size(); i++)
        made = ZtArrayStoreValueAtIndex(array, i + 1, columns[i]);
    for (ZtStringRef column : columns)
        ZtValueRelease(column);
    Deliver(context, made, array, r_array);
}

// The elements become keys, each with the value true. An element that occurs again stores to the
// same key, so "a,b,a" split at commas gives two keys; whether "A" and "a" are one depends on the
// context's case setting.
void ZtArraysExecSplitAsSet(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter,
                            ZtArrayRef& r_array)
{
    bool case_sensitive = context.GetCaseSensitive();
    ZtProperListRef elements = nullptr;
    ZtArrayRef array = nullptr;
    bool made = ZtStringSplitByDelimiter(text, delimiter, context.GetStringComparisonType(), elements) &&
                ZtArrayCreateMutable(array);
    uint32_t index = 0;
    ZtValueRef element;
    while (made && ZtProperListIterate(elements, index, element)) {
        ZtNameRef key = nullptr;
        made = ZtNameCreate(static_cast<ZtStringRef>(element), key) &&
               ZtArrayStoreValue(array, case_sensitive, key, kZtTrue);
        ZtValueRelease(key);
    }
    ZtValueRelease(elements);
    Deliver(context, made, array, r_array);
}

void ZtArraysExecCombine(ZtExecContext& context, ZtArrayRef array, ZtStringRef delimiter,
                         ZtStringRef key_delimiter, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = CombineSorted(context, array, delimiter, key_delimiter, text);
    DeliverText(context, made, text, r_text);
}

void ZtArraysExecCombineByRow(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    // The null key delimiter leaves only the values, in the text order of their keys.
    bool made = CombineSorted(context, array, context.GetRowDelimiter(), nullptr, text);
    DeliverText(context, made, text, r_text);
}

// Reads each element as a column of cells and writes the cells row by row. With newline and comma
// as delimiters, column 1 holding a and b and column 2 holding only c give the rows "a,c" and
// "b,".
void ZtArraysExecCombineByColumn(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_text)
{
    struct Column
    {
        int64_t index;
        ZtStringRef text;
        // The offset of the first character not yet read, moved on by one cell for each row
        // written.
        uint32_t position;
    };
    std::vector<Column> columns;
    // Two separate outcomes: made turns false when a step fails, and the function then fails;
    // shaped turns false when the keys are no run of column numbers, and the result is then the
    // empty string.
    bool made = true, shaped = true;
    try {
        columns.reserve(ZtArrayGetCount(array));
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (made && shaped && ZtArrayIterate(array, cursor, key, element)) {
            ZtNumberRef number = nullptr;
            if (!ZtNumberParse(ZtNameGetString(key), number)) {
                // A pending error means memory ran out; otherwise the key is no number.
                if (ZtErrorIsPending())
                    made = false;
                else
                    shaped = false;
                break;
            }
            double index = ZtNumberFetchAsReal(number);
            ZtValueRelease(number);
            // Takes whole numbers from 1 to INT32_MAX. Written as "not inside", the test also
            // turns away a value that is not a number.
            if (!(index >= 1 && index <= double(INT32_MAX)) || index != std::floor(index)) {
                shaped = false;
                break;
            }
            ZtStringRef text = nullptr;
            made = context.ConvertToString(element, text);
            // From here the list owns the text, and the loop after the rows releases it on success
            // and failure alike.
            if (made) columns.push_back(Column{int64_t(index), text, 0});
        }
        if (cursor == kZtArrayIterateFailed) made = false;
    } catch (const std::bad_alloc&) {
        made = false;
    }
    // By number, not by text as in CombineSorted, so column 10 follows column 9.
    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.index < b.index; });
    // The run may start at any column: 3, 4, 5 will do. A gap ends it, and so do two spellings of
    // one number, since the second of the pair would have to be one higher.
    for (size_t i = 0; shaped && i < columns.size(); i++)
        shaped = columns[i].index == columns[0].index + int64_t(i);

    ZtStringOptions options = context.GetStringComparisonType();
    ZtStringRef row_delimiter = context.GetRowDelimiter(), column_delimiter = context.GetColumnDelimiter();
    uint32_t row_length = row_delimiter != nullptr ? ZtStringGetLength(row_delimiter) : 0;
    ZtListRef rows = nullptr;
    made = made && ZtListCreateMutableWithDelimiter(row_delimiter, rows);
    // One pass for each row of the result, taking the next cell of each column.
    while (made && shaped && !columns.empty()) {
        ZtListRef cells = nullptr;
        if (!ZtListCreateMutableWithDelimiter(column_delimiter, cells)) {
            made = false;
            break;
        }
        bool any = false;
        for (Column& column : columns) {
            uint32_t length = ZtStringGetLength(column.text), start = column.position;
            // A column that has run out keeps this empty range, so the cells after it stay in
            // their places.
            ZtRange cell = ZtRangeMake(0, 0);
            if (start < length) {
                uint32_t end = length, found;
                if (FindDelimiter(column.text, row_delimiter, start, options, found)) end = found;
                cell = ZtRangeMake(start, end - start);
                // A row delimiter at the end of a column moves the position to the length, so it
                // does not count as the start of another cell.
                column.position = end == length ? length : end + row_length;
                any = true;
            }
            if (!(made = ZtListAppendSubstring(cells, column.text, cell))) break;
        }
        ZtStringRef row = nullptr;
        if (made && any) made = ZtListCopyAsString(cells, row) && ZtListAppend(rows, row);
        ZtValueRelease(row);
        ZtValueRelease(cells);
        // No column had text left: the cells of this pass are all empty and have not been added to
        // the rows.
        if (!any) break;
    }
    for (Column& column : columns)
        ZtValueRelease(column.text);
    ZtStringRef text = nullptr;
    // Without columns the list of rows is empty and is copied as it stands; keys of the wrong
    // shape give the empty string instead of a failure.
    if (made) made = shaped ? ZtListCopyAsString(rows, text) : (text = ZtRetain(kZtEmptyString)) != nullptr;
    ZtValueRelease(rows);
    DeliverText(context, made, text, r_text);
}

// Joins the keys and ignores the values, even a false one. Unlike the other ways of combining, it
// does not sort: the keys come in iteration order.
void ZtArraysExecCombineAsSet(ZtExecContext& context, ZtArrayRef array, ZtStringRef delimiter,
                              ZtStringRef& r_text)
{
    ZtListRef list = nullptr;
    bool made = ZtListCreateMutableWithDelimiter(delimiter, list);
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (made && ZtArrayIterate(array, cursor, key, element))
        made = ZtListAppend(list, key);
    made = made && cursor != kZtArrayIterateFailed;
    ZtStringRef text = nullptr;
    made = made && ZtListCopyAsString(list, text);
    ZtValueRelease(list);
    DeliverText(context, made, text, r_text);
}

void ZtArraysExecUnion(ZtExecContext& context, ZtValueRef target, ZtValueRef source, ZtValueRef& r_result)
{
    if (!Union(context, target, source, false, r_result)) ZtExecFailWithoutError(context);
}

void ZtArraysExecUnionRecursive(ZtExecContext& context, ZtValueRef target, ZtValueRef source,
                                ZtValueRef& r_result)
{
    if (!Union(context, target, source, true, r_result)) ZtExecFailWithoutError(context);
}

void ZtArraysExecIntersect(ZtExecContext& context, ZtValueRef target, ZtValueRef source, ZtValueRef& r_result)
{
    if (!Intersect(context, target, source, false, r_result)) ZtExecFailWithoutError(context);
}

void ZtArraysExecIntersectRecursive(ZtExecContext& context, ZtValueRef target, ZtValueRef source,
                                    ZtValueRef& r_result)
{
    if (!Intersect(context, target, source, true, r_result)) ZtExecFailWithoutError(context);
}

void ZtArraysEvalArrayEncode(ZtExecContext& context, ZtArrayRef array, ZtStringRef version, ZtDataRef& r_data)
{
    // Without a version argument the newest branch applies, that of the tagged value.
    ZtStackFileVersion number = kTaggedValueVersion;
    if (version != nullptr) {
        ZtInterfaceStackFileVersionParse(context, version, &number);
        // A version that cannot be used has already put its error into the context, so nothing is
        // encoded and r_data stays unset.
        if (context.GetStatus() == kZtExecStatusError) return;
    }
    ZtDataRef data = nullptr;
    bool made = number >= kTaggedValueVersion ? EncodeTagged(array, data) : EncodeObjectStream(array, data);
    if (!made) {
        ZtExecFailWithoutError(context);
        return;
    }
    r_data = data;
}

void ZtArraysEvalArrayDecode(ZtExecContext& context, ZtDataRef data, ZtArrayRef& r_array)
{
    uint32_t length = ZtDataGetLength(data);
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    // Must come before the first byte is looked at, as empty data has none.
    if (length == 0) {
        ZtExecFailWithoutError(context);
        return;
    }
    ZtArrayRef array = nullptr;
    bool read;
    // The first byte alone is enough for an empty array; anything after it is not read.
    if (bytes[0] == kEncodingEmpty)
        read = ZtArrayCreateMutable(array);
    else if (bytes[0] < kEncodingTaggedValue)
        read = DecodeObjectStream(bytes, length, array);
    else
        read = DecodeTagged(bytes, length, array);
    Deliver(context, read, array, r_array);
}

// Gives one line for each dimension with its lowest and highest index: the keys "1,5" and "3,2"
// give "1,3" and "2,5". An empty array, an unreadable key, or keys with differing numbers of parts
// give an empty text, not an error.
void ZtArraysEvalExtents(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_extents)
{
    std::vector<int32_t> low, high, parts;
    bool readable = !ZtArrayIsEmpty(array), made = true;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    try {
        while (readable && ZtArrayIterate(array, cursor, key, element)) {
            // Fractions are allowed here and rounded, unlike in the matrix functions, so an index
            // of 1.5 counts as 2. The first key settles how many parts the others must have.
            if (!ReadKeyParts(key, false, parts) || (!low.empty() && parts.size() != low.size())) {
                readable = false;
                break;
            }
            // The first key is both the lowest and the highest so far.
            if (low.empty()) {
                low = parts;
                high = parts;
            }
            for (size_t i = 0; i < parts.size(); i++) {
                low[i] = std::min(low[i], parts[i]);
                high[i] = std::max(high[i], parts[i]);
            }
        }
        if (cursor == kZtArrayIterateFailed) made = false;
    } catch (const std::bad_alloc&) {
        made = false;
    }
    ZtListRef lines = nullptr;
    made = made && ZtListCreateMutable('\n', lines);
    for (size_t i = 0; made && readable && i < low.size(); i++)
        made = ZtListAppendFormat(lines, "%d,%d", low[i], high[i]);
    ZtStringRef text = nullptr;
    made = made && ZtListCopyAsString(lines, text);
    ZtValueRelease(lines);
    DeliverText(context, made, text, r_extents);
}

// Swaps the row and the column in each key and keeps the values untouched, so they need not be
// numbers. ReadGrid does the checking; an array that is not dense ends with error 601.
void ZtArraysEvalTransposeMatrix(ZtExecContext& context, ZtArrayRef array, ZtArrayRef& r_array)
{
    Grid grid;
    GridStatus status = ReadGrid(array, grid);
    if (status != kGridOk) {
        if (status == kGridNoMemory)
            ZtExecFailWithoutError(context);
        else
            ZtExecFailWithError(context, 601);
        return;
    }
    ZtArrayRef result = nullptr;
    bool made = ZtArrayCreateMutable(result);
    uint32_t cursor = 0, index = 0;
    ZtArrayEntry entry;
    while (made && ZtArrayIterateEntries(array, cursor, entry)) {
        // The n-th element goes with the n-th position, as ReadGrid recorded them in the same
        // iteration order.
        uint32_t position = grid.positions[index++];
        // Turns the position back into indices: with three columns and indices from 1, position 5
        // is row 1 + 5 / 3 = 2 and column 1 + 5 % 3 = 3, and the value is stored under "3,2".
        // Going by the position rather than the old key also gives the new key a uniform spelling.
        int32_t row = int32_t(grid.first_row + position / grid.columns);
        int32_t column = int32_t(grid.first_column + position % grid.columns);
        made = StoreAtCell(result, column, row, entry.value);
    }
    Deliver(context, made, result, r_array);
}

void ZtArraysEvalMatrixMultiply(ZtExecContext& context, ZtArrayRef left, ZtArrayRef right,
                                ZtArrayRef& r_array)
{
    // Two empty arrays have an empty product; a single empty one is an error, as the next step
    // treats it as not dense.
    if (ZtArrayIsEmpty(left) && ZtArrayIsEmpty(right)) {
        ZtArrayRef empty = nullptr;
        bool made = ZtArrayCreateMutable(empty);
        Deliver(context, made, empty, r_array);
        return;
    }
    ZtMatrix a, b;
    GridStatus status =
        ZtArrayIsEmpty(left) || ZtArrayIsEmpty(right) ? kGridNotDense : ReadMatrix(context, left, a);
    if (status == kGridOk) status = ReadMatrix(context, right, b);
    // Besides the usual rule that the left has as many columns as the right has rows, both must
    // start at the same row and column index. The keys of the product can then be numbered from
    // the left matrix alone.
    if (status == kGridOk &&
        (a.columns != b.rows || a.first_row != b.first_row || a.first_column != b.first_column))
        status = kGridNotDense;
    if (status != kGridOk) {
        if (status == kGridNoMemory)
            ZtExecFailWithoutError(context);
        else
            ZtExecFailWithError(context, 305);
        return;
    }
    ZtArrayRef result = nullptr;
    bool made = ZtArrayCreateMutable(result);
    for (int32_t i = 0; made && i < a.rows; i++) {
        for (int32_t j = 0; made && j < b.columns; j++) {
            // The sum is kept in long double and rounded to double once, at the end, which can
            // save precision where that type is wider.
            long double sum = 0;
            // Row i of the left times column j of the right: for rows (1, 2) and (3, 4) times (5,
            // 6) and (7, 8), the first cell is 1 * 5 + 2 * 7 = 19.
            for (int32_t k = 0; k < a.columns; k++)
                sum += (long double)a.values[size_t(i) * a.columns + k] * b.values[size_t(k) * b.columns + j];
            ZtNumberRef number = nullptr;
            made = ZtNumberCreateWithReal(double(sum), number) &&
                   StoreAtCell(result, a.first_row + i, a.first_column + j, number);
            // Released whether or not it was stored, and also when making it failed.
            ZtValueRelease(number);
        }
    }
    Deliver(context, made, result, r_array);
}

void ZtArraysEvalIsAnArray(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    // An empty array answers false, the same rule by which union and intersection choose their
    // cases.
    r_result = IsArray(value);
}

void ZtArraysEvalIsNotAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtArraysEvalIsAnArray(context, value, r_result);
    r_result = !r_result;
}

void ZtArraysEvalIsAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result)
{
    ZtValueRef element = nullptr;
    // Only the presence of the key counts, so the fetched element goes unused and a key with an
    // empty value is still found. No array means no keys.
    r_result = array != nullptr && ZtArrayFetchValue(array, context.GetCaseSensitive(), key, element);
}

void ZtArraysEvalIsNotAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result)
{
    // As the exact opposite of the test above, this is true for a null array.
    ZtArraysEvalIsAmongTheKeysOf(context, key, array, r_result);
    r_result = !r_result;
}
