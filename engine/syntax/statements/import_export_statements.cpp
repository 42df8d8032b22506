// The import, export, filter, encrypt and decrypt statements.

#include "engine/syntax/statements/import_export_statements.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/exec/interface/import_export.h"
#include "engine/exec/security.h"
#include "engine/exec/strings/regex.h"
#include "engine/objects/object.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace {

// Parses and runs the import, export, filter, encrypt and decrypt statements. Parsing tests
// keyword table rows one after another, records an error code at the scanner's position on
// failure, and leaves operands, kinds and flags in the statement's members. Exec then evaluates
// those operands, stops at the first one that fails, and calls the interface, strings or security
// function that the stored kind selects. An operand absent from the script stays null, and Exec
// reads that null as a choice, such as screen instead of stack or container instead of file.
// Import and export snapshots share one source grammar, which writes through pointers into either
// statement's members.
constexpr uint32_t kStatus = kZtParseStatusNormal;

// Keyword rows the grammars test ([table/type/id]).
bool Skip(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    // The grammars try several rows in a row at one position, so they depend on a failed test
    // leaving the scanner where it was. Callers that ignore the result are treating the word as
    // optional.
    return scanner.Skip(table, type, id) == kZtParseStatusNormal;
}
bool SkipFactor(ZtScanner& scanner, uint32_t type, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableFactors, type, id);
}
bool SkipWith(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7);
}
bool SkipOption(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, id);
}
bool SkipCipherWord(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableCipherOptions, kZtKeywordTypeOption, id);
}
bool SkipWithout(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypePreposition, 12);
}
bool SkipPalette(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, 71);
}

// Records the code where the scanner stands now and hands back the error status, so a grammar can
// report and leave in a single return. Call it before moving the scanner, or the error lands on
// the wrong token.
uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// One operand; `commas` lets a list such as a rectangle's four numbers through.
bool Operand(ZtScanner& scanner, bool single, bool commas, uint32_t code, ZtExpression*& r_expression)
{
    // The grammars pass `single` as true where the operand is followed by a joining operator or a
    // word of the statement, so that the expression does not read on into the rest of the clause.
    if (scanner.ParseExpression(single, commas, r_expression) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}
bool Operand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    return Operand(scanner, false, false, code, r_expression);
}

// An object or container reference from the current position.
bool ObjectChunk(ZtScanner& scanner, bool destination, uint32_t code, ZtChunk*& r_chunk)
{
    // The new chunk goes straight into the caller's slot, usually a statement member, and stays
    // there even when parsing fails; the statement's destructor then frees it. The slot is
    // overwritten without a delete, so it must not already own a chunk. A failed allocation is
    // reported with the same code as a failed parse.
    r_chunk = new (std::nothrow) ZtChunk(destination);
    if (r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// The next token's row in the table, consumed; any other token is given back.
bool NextIn(ZtScanner& scanner, uint32_t table, const ZtKeywordEntry*& r_entry)
{
    // `r_entry` is meaningful only after a true result. After a match the token is already
    // consumed, so a caller that then rejects the row has to call Backup itself, as the byte order
    // test in ParseFormat does.
    ZtTokenClass t_class;
    if (scanner.Next(t_class) != kZtParseStatusNormal) return false;
    if (scanner.Lookup(table, r_entry) == kZtParseStatusNormal) return true;
    scanner.Backup();
    return false;
}

// A snapshot's source after "from": a rectangle of the screen ("rect" RECT, ending the clause unless
// "of" follows), a stack window ("stack" STACK ["of"] ["display" DISPLAY]) or an object with or
// without its effects. `with_metadata_follows` lets a "with" that begins a metadata clause pass.
struct SnapshotSource
{
    // Each field is the address of a member of the statement being parsed, so whatever the grammar
    // creates belongs to that statement at once and is freed by its destructor, even if a later
    // word is wrong.
    ZtExpression** rectangle;
    ZtExpression** stack;
    ZtExpression** display;
    ZtChunk** object;
    uint8_t* flags;
};

uint32_t ParseSnapshotSource(ZtScanner& scanner, const SnapshotSource& source, uint32_t object_code,
                             bool leave_metadata)
{
    // A missing "from" is not an error: every source slot stays as it was, and Exec takes an
    // absent stack and object to mean the screen.
    if (!SkipFactor(scanner, kZtKeywordTypeFrom, 0)) return kStatus;
    if (SkipFactor(scanner, kZtKeywordTypeProperty, 262)) {
        if (!Operand(scanner, false, true, object_code, *source.rectangle)) return kZtParseStatusError;
        // Without "of" the rectangle is the whole source, a part of the screen. With "of" it is
        // kept, and the stack or object read next is captured through it.
        if (!SkipFactor(scanner, kZtKeywordTypeOf, 0)) return kStatus;
    }
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeStack)) {
        if (!Operand(scanner, 191, *source.stack)) return kZtParseStatusError;
        // The result is dropped because the word is optional here; the display test that follows
        // works the same with or without it.
        SkipFactor(scanner, kZtKeywordTypeOf, 0);
        if (Skip(scanner, kZtKeywordTableImportExportFormats, kZtKeywordTypeOption, 2) &&
            !Operand(scanner, 191, *source.display))
            return kZtParseStatusError;
        return kStatus;
    }
    if (!ObjectChunk(scanner, false, object_code, *source.object)) return kZtParseStatusError;
    // This copy marks the place before "with", because one token is not enough to tell an effects
    // clause from a metadata clause and both words may have to be given back.
    ZtScanner t_before(scanner);
    if (SkipWith(scanner)) {
        if (SkipOption(scanner, 12)) {
            *source.flags |= 1;
        } else if (leave_metadata && SkipFactor(scanner, kZtKeywordTypeProperty, 590)) {
            // Takes back both "with" and the metadata word. For example, after an object followed
            // by "with" and the metadata word, this function succeeds with the scanner again on
            // "with", and ZtExportStatement::Parse reads the clause from there.
            scanner = t_before;
        } else {
            // Import passes `leave_metadata` as false, so there a metadata clause ends up here as
            // an error as well.
            return Fail(scanner, 191);
        }
    } else if (SkipWithout(scanner)) {
        // Bit 0 of the flags is the effects choice. This form clears it explicitly, while a source
        // with neither clause keeps the value the member already had.
        if (!SkipOption(scanner, 12)) return Fail(scanner, 191);
        *source.flags &= uint8_t(~1);
    }
    return kStatus;
}

// "at" "size" SIZE.
uint32_t ParseSize(ZtScanner& scanner, ZtExpression*& r_size)
{
    // The whole clause is optional, but once its first word is consumed the property and the
    // operand must follow. Commas are allowed in the operand because a size is a pair of numbers.
    if (!SkipFactor(scanner, kZtKeywordTypePreposition, 3)) return kStatus;
    if (!SkipFactor(scanner, kZtKeywordTypeProperty, 353)) return Fail(scanner, 191);
    return Operand(scanner, false, true, 191, r_size) ? kStatus : kZtParseStatusError;
}

// Optional operands evaluated into a value and a pointer to it (null when absent).
bool EvalOptionalRectangle(ZtExecContext& context, ZtExpression* expression, uint32_t code,
                           ZtRectangle& r_rectangle, const ZtRectangle*& r_pointer)
{
    // The pointer is either null or the address of the caller's own rectangle, so that variable
    // must live as long as the pointer is used. A true result with a null pointer means the
    // operand was not given; false means evaluation failed.
    r_pointer = nullptr;
    if (expression == nullptr) return true;
    if (!context.EvalExprAsRectangle(expression, code, r_rectangle)) return false;
    r_pointer = &r_rectangle;
    return true;
}
bool EvalOptionalPoint(ZtExecContext& context, ZtExpression* expression, uint32_t code, ZtPoint& r_point,
                       const ZtPoint*& r_pointer)
{
    // Follows the same contract as the rectangle version: null for an absent point, otherwise the
    // address of the caller's variable.
    r_pointer = nullptr;
    if (expression == nullptr) return true;
    if (!context.EvalExprAsPoint(expression, code, r_point)) return false;
    r_pointer = &r_point;
    return true;
}

// The chunk's object; `code` is thrown when it names none.
bool ResolveObject(ZtExecContext& context, ZtChunk* chunk, uint32_t code, ZtObject*& r_object)
{
    // The part number is required by the call but not used, since these statements act on whole
    // objects. A call that succeeds yet yields no object counts as a failure too.
    uint32_t t_part = 0;
    if (chunk->GetObjectAndPart(context, r_object, t_part, false) && r_object != nullptr) return true;
    context.Throw(code);
    return false;
}

// Puts a value into a container; 190 when that fails.
void PutInto(ZtExecContext& context, ZtChunk* destination, ZtValueRef value)
{
    // Both outcomes are tested because SetText can return false without an error set, or leave an
    // error behind; either way 190 is thrown, so a failed put does not pass unnoticed.
    if (!destination->SetText(context, value, 1, false) || context.HasError()) context.Throw(190);
}

} // namespace

// ---- import

ZtImportStatement::~ZtImportStatement()
{
    // A statement fills only the operands its form uses. Deleting a null pointer does nothing, so
    // the absent ones need no test here.
    delete m_source;
    delete m_mask_or_stack;
    delete m_display;
    delete m_object;
    delete m_size;
}

uint32_t ZtImportStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass t_class;
    if (scanner.Next(t_class) != kZtParseStatusNormal) return Fail(scanner, 197);
    const ZtKeywordEntry* t_entry = nullptr;
    // The format table is tried first, and only a word it lacks is looked up among the factors.
    // There just the widget chunk type is accepted, and it selects the array kind, which Exec
    // handles apart from the file formats.
    if (scanner.Lookup(kZtKeywordTableImportExportFormats, t_entry) == kZtParseStatusNormal)
        m_kind = t_entry->id;
    else if (scanner.Lookup(kZtKeywordTableFactors, t_entry) == kZtParseStatusNormal &&
             t_entry->type == kZtKeywordTypeChunk && t_entry->id == kZtChunkTypeWidget)
        m_kind = kZtImportExportArray;
    else
        return Fail(scanner, 193);

    // Snapshots leave before the "from" test because their source may be missing altogether, while
    // every other kind requires one.
    if (m_kind == kZtImportExportSnapshot) return ParseSnapshot(scanner);

    if (!SkipFactor(scanner, kZtKeywordTypeFrom, 0)) return Fail(scanner, 195);
    // The word after "from" decides what `m_source` will hold: an array expression here, or a file
    // name below. Only the file form can carry a mask.
    if (Skip(scanner, kZtKeywordTableTypeNames, kZtKeywordTypeOption, 9)) {
        if (!Operand(scanner, 565, m_source)) return kZtParseStatusError;
    } else {
        if (!Skip(scanner, kZtKeywordTableOpenTargets, kZtKeywordTypeOption, 0)) return Fail(scanner, 194);
        if (!Operand(scanner, 191, m_source)) return kZtParseStatusError;
        if (SkipWith(scanner)) {
            if (!Skip(scanner, kZtKeywordTableImportExportFormats, kZtKeywordTypeOption, 0))
                return Fail(scanner, 196);
            if (!Operand(scanner, 192, m_mask_or_stack)) return kZtParseStatusError;
        }
    }
    // The container clause is optional and either preposition opens it. What kind of object it
    // names is not checked until Exec, because the reference can only be resolved then.
    if ((SkipFactor(scanner, kZtKeywordTypeIn, 0) || SkipFactor(scanner, kZtKeywordTypePreposition, 0)) &&
        !ObjectChunk(scanner, false, 65, m_object))
        return kZtParseStatusError;
    return kStatus;
}

uint32_t ZtImportStatement::ParseSnapshot(ZtScanner& scanner)
{
    // The members are shared between forms. For a snapshot `m_source` holds the rectangle, not a
    // file or array, and `m_mask_or_stack` holds the stack, not a mask, so they must be read only
    // after looking at `m_kind`.
    SnapshotSource t_source = {&m_source, &m_mask_or_stack, &m_display, &m_object, &m_flags};
    if (ParseSnapshotSource(scanner, t_source, 191, false) != kStatus) return Fail(scanner, 191);
    if (ParseSize(scanner, m_size) != kStatus) return Fail(scanner, 191);
    return kStatus;
}

void ZtImportStatement::ExecSnapshot(ZtExecContext& context)
{
    ZtRectangle t_rectangle;
    ZtPoint t_size;
    const ZtRectangle* t_rectangle_at;
    const ZtPoint* t_size_at;
    // Rectangle and size are evaluated before the source is looked at, so a bad value in either
    // stops the statement before any capture starts.
    if (!EvalOptionalRectangle(context, m_source, 261, t_rectangle, t_rectangle_at) ||
        !EvalOptionalPoint(context, m_size, 812, t_size, t_size_at))
        return;
    // The sources are tried in the order object, stack, screen. The grammar stores either an
    // object or a stack, and with neither of them the capture falls through to the screen.
    if (m_object != nullptr) {
        ZtObject* t_object;
        if (!ResolveObject(context, m_object, 261, t_object)) return;
        ZtInterfaceExecImportSnapshotOfObject(context, t_object, t_rectangle_at, (m_flags & 1) != 0,
                                              t_size_at);
        return;
    }
    if (m_mask_or_stack == nullptr) {
        ZtInterfaceExecImportSnapshotOfScreen(context, t_rectangle_at, t_size_at);
        return;
    }
    ZtStringRef t_stack = nullptr, t_display = nullptr;
    // The display is evaluated only if the stack succeeded. Both strings start as null because the
    // releases below are reached whichever step stopped the chain.
    if (context.EvalExprAsString(m_mask_or_stack, 261, t_stack) &&
        context.EvalOptionalExprAsNullableString(m_display, 261, t_display))
        ZtInterfaceExecImportSnapshotOfStack(context, t_stack, t_display, t_rectangle_at, t_size_at);
    ZtValueRelease(t_stack);
    ZtValueRelease(t_display);
}

void ZtImportStatement::Exec(ZtExecContext& context)
{
    if (m_kind == kZtImportExportSnapshot) {
        ExecSnapshot(context);
        return;
    }
    // Imported objects go into a group or a card.
    auto t_target = [&](ZtObject*& r_target) {
        // No container clause is a success with a null target, which is passed on to the import
        // call. A clause that names anything other than a group or card, or nothing at all, throws
        // 131 and returns false, and the callers then skip the import.
        r_target = nullptr;
        if (m_object == nullptr) return true;
        uint32_t t_part = 0;
        if (m_object->GetObjectAndPart(context, r_target, t_part, false) && r_target != nullptr &&
            (r_target->GetType() == kZtChunkTypeGroup || r_target->GetType() == kZtChunkTypeCard))
            return true;
        context.Throw(131);
        return false;
    };
    if (m_kind == kZtImportExportArray) {
        ZtArrayRef t_array = nullptr;
        ZtObject* t_object;
        // The array is evaluated before the target is resolved, so when both are wrong only the
        // array's error 872 is raised. The release follows in either case.
        if (context.EvalExprAsArray(m_source, 872, t_array) && t_target(t_object))
            ZtInterfaceExecImportObjectFromArray(context, t_array, t_object);
        ZtValueRelease(t_array);
        return;
    }
    ZtStringRef t_file = nullptr;
    if (!context.EvalOptionalExprAsNullableString(m_source, 261, t_file)) return;
    switch (m_kind) {
    case kZtImportExportAudioClip:
        ZtInterfaceExecImportAudioClip(context, t_file);
        break;
    case kZtImportExportEps:
        ZtLegacyExecImportEps(context, t_file);
        break;
    case kZtImportExportStack:
        ZtLegacyExecImportHypercardStack(context, t_file);
        break;
    case kZtImportExportVideoClip:
        ZtInterfaceExecImportVideoClip(context, t_file);
        break;
    // Each kind not listed above is imported as an image. This is the only file form that uses the
    // target and the mask, and the mask is evaluated only after the target has been accepted.
    default: {
        ZtObject* t_object;
        ZtStringRef t_mask = nullptr;
        if (t_target(t_object) && context.EvalOptionalExprAsNullableString(m_mask_or_stack, 261, t_mask))
            ZtInterfaceExecImportImage(context, t_file, t_mask, t_object);
        ZtValueRelease(t_mask);
        break;
    }
    }
    ZtValueRelease(t_file);
}

// ---- export

ZtExportStatement::~ZtExportStatement()
{
    delete m_rectangle;
    delete m_stack;
    delete m_display;
    delete m_file;
    delete m_mask;
    delete m_palette;
    delete m_colour_count;
    delete m_object;
    delete m_destination;
    delete m_size;
    delete m_metadata;
}

uint32_t ZtExportStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass t_class;
    if (scanner.Next(t_class) != kZtParseStatusNormal) return Fail(scanner, 108);
    const ZtKeywordEntry* t_entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableImportExportFormats, t_entry) == kZtParseStatusNormal) {
        // Kind and format start out equal but part ways later. In a snapshot exported with an
        // explicit format, `m_kind` stays on the snapshot, choosing the branch in Exec, while
        // ParseFormat replaces `m_format` with the image format.
        m_format = m_kind = t_entry->id;
    } else {
        // The word is not a format, so it must be the first word of an object reference; it has to
        // be given back for the chunk parser to see it.
        scanner.Backup();
        if (!ObjectChunk(scanner, false, 104, m_object)) return kZtParseStatusError;
    }
    if (m_kind == kZtImportExportSnapshot && ParseSnapshot(scanner) != kStatus) return kZtParseStatusError;

    // Two openings are accepted because the snapshot grammar may already have used up "with". A
    // source with effects is followed by the joining operator and metadata, whereas a source
    // without an effects clause leaves "with" unread for this test.
    if (SkipWith(scanner) || SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) {
        if (!SkipFactor(scanner, kZtKeywordTypeProperty, 590)) return Fail(scanner, 191);
        if (!Operand(scanner, 191, m_metadata)) return kZtParseStatusError;
    }
    if (!SkipFactor(scanner, kZtKeywordTypeTo, 0)) return Fail(scanner, 107);
    // An array destination is considered only without metadata. It overrides the kind set from the
    // first word and returns at once, so no mask, format or palette clause is read after it.
    if (m_metadata == nullptr && Skip(scanner, kZtKeywordTableTypeNames, kZtKeywordTypeOption, 9)) {
        m_kind = kZtImportExportArray;
        return ObjectChunk(scanner, true, 566, m_destination) ? kStatus : kZtParseStatusError;
    }
    if (ParseDestination(scanner) != kStatus || ParseFormat(scanner) != kStatus) return kZtParseStatusError;
    return kStatus;
}

uint32_t ZtExportStatement::ParseSnapshot(ZtScanner& scanner)
{
    SnapshotSource t_source = {&m_rectangle, &m_stack, &m_display, &m_object, &m_flags};
    // Passing true lets a metadata clause after the object go back to Parse, which reads it once
    // the optional size has been dealt with.
    if (ParseSnapshotSource(scanner, t_source, 104, true) != kStatus) return kZtParseStatusError;
    return ParseSize(scanner, m_size);
}

uint32_t ZtExportStatement::ParseDestination(ZtScanner& scanner)
{
    // Exactly one of `m_file` and `m_destination` is filled by a successful parse. Exec relies on
    // this: a null file string there means the image data is produced in memory and put into the
    // container.
    if (Skip(scanner, kZtKeywordTableOpenTargets, kZtKeywordTypeOption, 0)) {
        if (!Operand(scanner, 102, m_file)) return kZtParseStatusError;
    } else if (!ObjectChunk(scanner, true, 105, m_destination)) {
        return kZtParseStatusError;
    }
    // A "with" at this point is committed to the mask clause, and any other word after it fails
    // with 106. A palette clause therefore has to come after the format or after a mask.
    if (SkipWith(scanner)) {
        if (!Skip(scanner, kZtKeywordTableImportExportFormats, kZtKeywordTypeOption, 0))
            return Fail(scanner, 106);
        if (!Operand(scanner, 103, m_mask)) return kZtParseStatusError;
    }
    return kStatus;
}

uint32_t ZtExportStatement::ParseFormat(ZtScanner& scanner)
{
    // Without this clause `m_format` keeps the value taken from the statement's first word, or its
    // initial value if the statement began with an object.
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 2)) {
        const ZtKeywordEntry* t_entry = nullptr;
        if (!NextIn(scanner, kZtKeywordTableImportExportFormats, t_entry)) return Fail(scanner, 104);
        m_format = t_entry->id;
        // "raw" may name its byte order.
        if (m_format == kZtImportExportRaw && NextIn(scanner, kZtKeywordTableImportExportFormats, t_entry)) {
            // The range test needs the byte order ids to stay contiguous from Argb to Bgra. NextIn
            // has already consumed a word that is in the table but outside the range, so the other
            // branch gives it back.
            if (t_entry->id >= kZtImageExportArgb && t_entry->id <= kZtImageExportBgra)
                m_format = t_entry->id;
            else
                scanner.Backup();
        }
    }
    // A palette is read only for GIF, PNG and the raw formats. For other formats the "with" is
    // left unread instead of being rejected here.
    if ((m_format == kZtImageExportGif || m_format == kZtImageExportPng ||
         ZtImageExportIsRawFormat(m_format)) &&
        SkipWith(scanner)) {
        if (SkipPalette(scanner)) {
            if (!Operand(scanner, 482, m_palette)) return kZtParseStatusError;
            m_palette_kind = kZtPaletteKindCustom;
            // Only plain "raw" turns into the indexed format. If a byte order was named,
            // `m_format` already holds that order and does not change, though the palette is still
            // recorded.
            if (m_format == kZtImportExportRaw) m_format = kZtImportExportRawIndexed;
        } else if (SkipOption(scanner, 3)) {
            if (!SkipPalette(scanner)) return Fail(scanner, 482);
            m_palette_kind = kZtPaletteKindWebSafe;
        } else if (SkipOption(scanner, 4)) {
            if (!SkipPalette(scanner)) return Fail(scanner, 482);
            m_palette_kind = kZtPaletteKindOptimal;
        } else {
            // The form with a colour count: a number, a required word, an optional one, then the
            // palette word. It selects the same optimal kind as the form without a number; the
            // difference is that `m_colour_count` is set, which replaces the default count in
            // Exec.
            if (!Operand(scanner, 482, m_colour_count)) return kZtParseStatusError;
            if (!Skip(scanner, kZtKeywordTableTypeNames, kZtKeywordTypeOption, 2)) return Fail(scanner, 482);
            SkipOption(scanner, 4);
            if (!SkipPalette(scanner)) return Fail(scanner, 482);
            m_palette_kind = kZtPaletteKindOptimal;
        }
    }
    // Plain "raw" is a placeholder that must not reach Exec. With a custom palette it has already
    // become the indexed format, so what is left here, such as "raw" with no palette, becomes
    // Argb. This has to stay after the palette clause, which tests for the placeholder.
    if (m_format == kZtImportExportRaw) m_format = kZtImageExportArgb;
    return kStatus;
}

void ZtExportStatement::ExecArray(ZtExecContext& context)
{
    // An array can only be made from an object. A statement that began with a format word and
    // named no object still parses, and is turned away here with 192.
    if (m_object == nullptr) {
        context.Throw(192);
        return;
    }
    ZtObject* t_object;
    if (!ResolveObject(context, m_object, 191, t_object)) return;
    ZtArrayRef t_array = nullptr;
    ZtInterfaceEvalObjectAsArray(context, t_object, t_array);
    // The container is written only if the conversion raised no error and gave an array, so a
    // failed export leaves the destination's old content alone.
    if (!context.HasError() && t_array != nullptr) PutInto(context, m_destination, t_array);
    ZtValueRelease(t_array);
}

void ZtExportStatement::Exec(ZtExecContext& context)
{
    if (m_kind == kZtImportExportArray) {
        ExecArray(context);
        return;
    }
    // All references start as null, since the releases at the end run on every path past this
    // point, including those where an early operand failed.
    ZtStringRef t_file = nullptr, t_mask = nullptr, t_stack = nullptr, t_display = nullptr;
    ZtArrayRef t_metadata_array = nullptr;
    ZtDataRef t_data = nullptr;
    ZtImagePaletteSettings t_palette = {0, 0, nullptr, 0};
    ZtImageMetadata t_metadata = {0, 0.0};
    ZtObject* t_object = nullptr;
    ZtRectangle t_rectangle;
    ZtPoint t_size;
    const ZtRectangle* t_rectangle_at = nullptr;
    const ZtPoint* t_size_at = nullptr;

    // `t_ok` carries the outcome from stage to stage. A failure does not return; it skips the
    // remaining work and falls through to the shared cleanup.
    bool t_ok = context.EvalOptionalExprAsNullableString(m_file, 188, t_file) &&
                context.EvalOptionalExprAsNullableString(m_mask, 188, t_mask);
    if (t_ok) {
        // Without a metadata clause the shared empty array stands in, so the reader below gets an
        // array either way. It is retained because the cleanup releases `t_metadata_array` without
        // asking where it came from.
        if (m_metadata != nullptr)
            t_ok = context.EvalExprAsArray(m_metadata, 191, t_metadata_array);
        else
            t_metadata_array = ZtRetain(kZtEmptyArray);
    }
    if (t_ok) ZtImageExportReadMetadata(context, t_metadata_array, t_metadata);
    if (t_ok && m_object != nullptr) t_ok = ResolveObject(context, m_object, 191, t_object);
    if (t_ok) {
        switch (m_palette_kind) {
        case kZtPaletteKindWebSafe:
            ZtInterfaceEvalWebSafeImagePaletteSettings(context, t_palette);
            break;
        case kZtPaletteKindOptimal: {
            // 256 colours apply when the script gave no count. If the count cannot be evaluated,
            // the break leaves only the switch, and the error check after it stops the export.
            int32_t t_count = 256;
            if (m_colour_count != nullptr && !context.EvalExprAsInt(m_colour_count, 706, t_count)) break;
            // Negative counts are raised to zero before the unsigned conversion: 16 stays 16,
            // while -5 becomes 0 and not a number above four billion.
            uint32_t t_requested = t_count < 0 ? 0 : uint32_t(t_count);
            ZtInterfaceEvalOptimalImagePaletteSettings(context, &t_requested, t_palette);
            break;
        }
        case kZtPaletteKindCustom: {
            ZtStringRef t_text = nullptr;
            if (!context.EvalExprAsString(m_palette, 705, t_text)) break;
            uint32_t t_count = 0;
            ZtColor* t_colours = nullptr;
            // Text that is not a valid colour list throws 705. The colour array is deleted on both
            // paths, right after the settings call that receives it.
            if (ZtPaletteParseText(t_text, t_count, t_colours))
                ZtInterfaceEvalCustomImagePaletteSettings(context, t_colours, t_count, t_palette);
            else
                context.Throw(705);
            ZtMemoryDeleteArray(t_colours);
            ZtValueRelease(t_text);
            break;
        }
        default:
            break;
        }
        // The palette cases report trouble only through the context, so success is worked out
        // again here. This also catches an error raised while the metadata was read, and nothing
        // is exported in either case.
        t_ok = !context.HasError();
    }
    // Kind 0 is the zeroed starting state, meaning that no palette was asked for or made. The
    // export calls are then given null instead of an empty settings struct.
    const ZtImagePaletteSettings* t_palette_at = t_palette.kind != 0 ? &t_palette : nullptr;

    if (t_ok && m_kind == kZtImportExportSnapshot) {
        t_ok = EvalOptionalRectangle(context, m_rectangle, 261, t_rectangle, t_rectangle_at) &&
               EvalOptionalPoint(context, m_size, 191, t_size, t_size_at);
        // A stack is tested before an object, and the screen is what remains. Within each source
        // the file string decides between writing a file, which also takes the mask, and filling
        // `t_data`, which does not.
        if (t_ok && m_stack != nullptr) {
            t_ok = context.EvalExprAsString(m_stack, 191, t_stack) &&
                   context.EvalOptionalExprAsNullableString(m_display, 191, t_display);
            if (t_ok && t_file != nullptr)
                ZtInterfaceExecExportSnapshotOfStackToFile(context, t_stack, t_display, t_rectangle_at,
                                                           t_size_at, m_format, t_palette_at, t_metadata,
                                                           t_file, t_mask);
            else if (t_ok)
                ZtInterfaceExecExportSnapshotOfStack(context, t_stack, t_display, t_rectangle_at, t_size_at,
                                                     m_format, t_palette_at, t_metadata, t_data);
        } else if (t_ok && t_object != nullptr) {
            bool t_effects = (m_flags & 1) != 0;
            if (t_file != nullptr)
                ZtInterfaceExecExportSnapshotOfObjectToFile(context, t_object, t_rectangle_at, t_effects,
                                                            t_size_at, m_format, t_palette_at, t_metadata,
                                                            t_file, t_mask);
            else
                ZtInterfaceExecExportSnapshotOfObject(context, t_object, t_rectangle_at, t_effects, t_size_at,
                                                      m_format, t_palette_at, t_metadata, t_data);
        } else if (t_ok) {
            if (t_file != nullptr)
                ZtInterfaceExecExportSnapshotOfScreenToFile(context, t_rectangle_at, t_size_at, m_format,
                                                            t_palette_at, t_metadata, t_file, t_mask);
            else
                ZtInterfaceExecExportSnapshotOfScreen(context, t_rectangle_at, t_size_at, m_format,
                                                      t_palette_at, t_metadata, t_data);
        }
    } else if (t_ok) {
        // `t_object` is null here when the statement began with a format word, because only the
        // object form and the snapshot form store a reference.
        if (t_file != nullptr)
            ZtInterfaceExecExportImageToFile(context, t_object, m_format, t_palette_at, t_metadata, t_file,
                                             t_mask);
        else
            ZtInterfaceExecExportImage(context, t_object, m_format, t_palette_at, t_metadata, t_data);
    }

    // Runs on every path, including those where an operand failed and the struct still holds its
    // zeros. It has to come after the export calls, which read the palette through `t_palette_at`.
    ZtExportPaletteFree(context, t_palette);
    // Data is put into the container only after an export without errors and only when no file was
    // named, so a failure does not overwrite what the container held.
    if (!context.HasError() && t_file == nullptr && t_data != nullptr && m_destination != nullptr)
        PutInto(context, m_destination, t_data);
    ZtValueRelease(t_data);
    ZtValueRelease(t_file);
    ZtValueRelease(t_mask);
    ZtValueRelease(t_stack);
    ZtValueRelease(t_display);
    ZtValueRelease(t_metadata_array);
}

// ---- filter

ZtFilterStatement::~ZtFilterStatement()
{
    delete m_source_container;
    delete m_destination;
    delete m_source;
    delete m_pattern;
}

uint32_t ZtFilterStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypePlural, kZtChunkTypeLine))
        m_chunk_type = kZtChunkTypeLine;
    else if (SkipFactor(scanner, kZtKeywordTypePlural, kZtChunkTypeItem))
        m_chunk_type = kZtChunkTypeItem;
    // Type 0 stands for "not stated". If lines or items were named, "of" is required; otherwise
    // the statement filters lines. The default is set after this test, or "of" would be demanded
    // every time.
    if (m_chunk_type != 0 && !SkipFactor(scanner, kZtKeywordTypeOf, 0)) return Fail(scanner, 127);
    if (m_chunk_type == 0) m_chunk_type = kZtChunkTypeLine;

    // A container first, quietly; else a plain value.
    ZtScanner t_before(scanner);
    // The suppression counter is global, so each increment needs its decrement: do not add a
    // return between the two. It keeps the failed container attempt from leaving errors behind
    // when the text turns out to be a plain value.
    g_errorSuppression++;
    m_source_container = new (std::nothrow) ZtChunk(true);
    bool t_container =
        m_source_container != nullptr && m_source_container->Parse(scanner, false) == kZtParseStatusNormal;
    g_errorSuppression--;
    if (!t_container) {
        // A failed attempt has to be undone completely. The chunk is freed, the scanner goes back
        // to the start of the source, and the pointer is cleared because Exec takes a non-null
        // container as the source and possibly as the place to write to.
        delete m_source_container;
        m_source_container = nullptr;
        scanner = t_before;
        if (!Operand(scanner, true, false, 127, m_source)) return kZtParseStatusError;
    }

    // Three wordings set one flag: 0 keeps the elements that match, 1 keeps those that do not. The
    // negating operator counts only together with the matching word, so finding it alone is an
    // error.
    if (SkipWith(scanner) || SkipOption(scanner, 23)) {
        m_without = 0;
    } else if (SkipWithout(scanner)) {
        m_without = 1;
    } else if (SkipFactor(scanner, kZtKeywordTypeUnaryOperator, 2)) {
        if (!SkipOption(scanner, 23)) return Fail(scanner, 129);
        m_without = 1;
    } else {
        return Fail(scanner, 129);
    }
    // Kind 2 is the regular expression form. Exec tests for that value alone, so both kind 1 and a
    // statement that names no kind are run as wildcard filters.
    if (SkipOption(scanner, 21))
        m_pattern_kind = 2;
    else if (SkipOption(scanner, 22))
        m_pattern_kind = 1;
    SkipOption(scanner, 20);
    if (!Operand(scanner, 128, m_pattern)) return kZtParseStatusError;
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 7) && !ObjectChunk(scanner, true, 127, m_destination))
        return kZtParseStatusError;
    return kStatus;
}

void ZtFilterStatement::Exec(ZtExecContext& context)
{
    ZtStringRef t_text = nullptr, t_pattern = nullptr, t_result = nullptr;
    // The container, when there is one, is read for its text here and may be written again below.
    // Both source forms report 206, so the script sees the same error for either.
    bool t_ok = m_source_container != nullptr ? context.EvalExprAsString(m_source_container, 206, t_text)
                                              : context.EvalExprAsString(m_source, 206, t_text);
    if (t_ok) t_ok = context.EvalExprAsString(m_pattern, 207, t_pattern);
    if (t_ok) {
        bool t_without = m_without != 0, t_items = m_chunk_type == kZtChunkTypeItem;
        // An explicit destination wins; otherwise a source container is filtered in place and its
        // text replaced by the result. Filtering a plain value with no destination leaves no
        // target, and the result goes into "it".
        ZtChunk* t_target = m_destination != nullptr ? m_destination : m_source_container;
        if (t_target != nullptr) {
            if (m_pattern_kind == 2)
                ZtStringsEvalFilterRegex(context, t_text, t_pattern, t_without, t_items, t_result);
            else
                ZtStringsEvalFilterWildcard(context, t_text, t_pattern, t_without, t_items, t_result);
            // A put that fails without an error of its own still fails: 208 is added once, below.
            if (!context.HasError() && t_result != nullptr &&
                !t_target->SetText(context, t_result, 1, false) && !context.HasError())
                context.SetStatus(kZtExecStatusError);
        } else if (m_pattern_kind == 2) {
            ZtStringsEvalFilterRegexIntoIt(context, t_text, t_pattern, t_without, t_items);
        } else {
            ZtStringsEvalFilterWildcardIntoIt(context, t_text, t_pattern, t_without, t_items);
        }
        // 208 is thrown on top of whatever the filter or the put raised. A source or pattern that
        // failed to evaluate does not get here, so those cases carry only 206 or 207.
        if (context.HasError()) context.Throw(208);
    }
    ZtValueRelease(t_text);
    ZtValueRelease(t_pattern);
    ZtValueRelease(t_result);
}

// ---- encrypt, decrypt

ZtEncryptStatement::~ZtEncryptStatement()
{
    delete m_cipher;
    delete m_source;
    delete m_key;
    delete m_bits;
    delete m_salt;
    delete m_iv;
    delete m_rsa_key;
    delete m_passphrase;
}

uint32_t ZtEncryptStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // Parsing is the same for both directions: `m_decrypt` plays no part until Exec, where it
    // picks the matching security call.
    if (!Operand(scanner, 463, m_source)) return kZtParseStatusError;
    if (!SkipCipherWord(scanner, 5)) return Fail(scanner, 460);
    if (SkipCipherWord(scanner, 9))
        m_rsa = true;
    else if (!Operand(scanner, 464, m_cipher))
        return kZtParseStatusError;
    if (!SkipWith(scanner)) return Fail(scanner, 461);

    if (m_rsa) {
        // One of the two key kinds must be named; there is no default. Exec passes on only whether
        // the kind is 0, so the other value just has to differ from it.
        if (SkipCipherWord(scanner, 10))
            m_rsa_key_kind = 0;
        else if (SkipCipherWord(scanner, 11))
            m_rsa_key_kind = 2;
        else
            return Fail(scanner, 469);
        if (!SkipCipherWord(scanner, 2)) return Fail(scanner, 469);
        if (!Operand(scanner, true, false, 465, m_rsa_key)) return kZtParseStatusError;
        // The passphrase is optional, but the joining operator commits to it. The RSA form returns
        // from this block, so salt, IV and key length are not accepted with it.
        if (SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) {
            if (!SkipCipherWord(scanner, 12)) return Fail(scanner, 469);
            if (!Operand(scanner, true, false, 465, m_passphrase)) return kZtParseStatusError;
        }
        return kStatus;
    }
    // Without the key word the operand is a password, whether or not the optional password word is
    // present. So "with" followed directly by an expression gives a password, and only the
    // explicit key word makes the value a raw key.
    if (!SkipCipherWord(scanner, 2)) {
        SkipCipherWord(scanner, 3);
        m_password = true;
    }
    if (!Operand(scanner, true, false, 465, m_key)) return kZtParseStatusError;
    return ParseCipherOptions(scanner);
}

uint32_t ZtEncryptStatement::ParseCipherOptions(ZtScanner& scanner)
{
    // The order is fixed: salt, then IV, each introduced by the joining operator. The IV may also
    // stand alone, but a salt after an IV is not read. A salt goes only with a password, so it is
    // rejected after a raw key.
    if (SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) {
        if (SkipCipherWord(scanner, 4)) {
            if (!m_password) return Fail(scanner, 469);
            if (!Operand(scanner, true, false, 466, m_salt)) return kZtParseStatusError;
            if (SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) {
                if (!SkipCipherWord(scanner, 1)) return Fail(scanner, 469);
                if (!Operand(scanner, true, false, 467, m_iv)) return kZtParseStatusError;
            }
        } else if (SkipCipherWord(scanner, 1)) {
            if (!Operand(scanner, true, false, 467, m_iv)) return kZtParseStatusError;
        } else {
            return Fail(scanner, 469);
        }
    }
    // The length clause needs its unit word after the number. If the clause is absent, `m_bits`
    // stays null and Exec uses 0.
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 3)) {
        if (!Operand(scanner, true, false, 468, m_bits)) return kZtParseStatusError;
        if (!Skip(scanner, kZtKeywordTableCipherOptions, kZtKeywordTypeOption, 0)) return Fail(scanner, 462);
    }
    return kStatus;
}

void ZtEncryptStatement::Exec(ZtExecContext& context)
{
    // Clears the result before anything is evaluated, so what an earlier statement left there
    // cannot be taken for the outcome of this one.
    context.SetTheResultToEmpty();
    ZtStringRef t_source = nullptr, t_key = nullptr, t_passphrase = nullptr, t_salt = nullptr, t_iv = nullptr;
    ZtNameRef t_cipher = nullptr;
    if (m_rsa) {
        // The key and passphrase are evaluated before the source. Evaluation can run script code,
        // so changing this order could change what a script observes.
        if (context.EvalExprAsString(m_rsa_key, 368, t_key) &&
            context.EvalOptionalExprAsString(m_passphrase, kZtEmptyString, 368, t_passphrase) &&
            context.EvalExprAsString(m_source, 368, t_source)) {
            if (m_decrypt)
                ZtSecurityExecRsaDecrypt(context, t_source, m_rsa_key_kind == 0, t_key, t_passphrase);
            else
                ZtSecurityExecRsaEncrypt(context, t_source, m_rsa_key_kind == 0, t_key, t_passphrase);
        }
    } else {
        uint32_t t_bits = 0;
        bool t_ok = context.EvalExprAsName(m_cipher, 368, t_cipher) &&
                    context.EvalExprAsString(m_key, 368, t_key) &&
                    context.EvalOptionalExprAsUInt(m_bits, 0u, 368, t_bits);
        // A key length the ciphers cannot take is an error, not a silent no-op.
        if (t_ok && t_bits > 65535) {
            // 65535 is the largest length let through, so 256 passes and 65536 stops here. `t_ok`
            // must be cleared as well, because it alone keeps the later operands and the cipher
            // call from running.
            context.Throw(368);
            t_ok = false;
        }
        // Salt and IV stay null when they were not given, which keeps "absent" distinct from an
        // empty string the script supplied. The source comes last and has its own code, 471, where
        // the other operands use 368.
        t_ok = t_ok && context.EvalOptionalExprAsNullableString(m_salt, 368, t_salt) &&
               context.EvalOptionalExprAsNullableString(m_iv, 368, t_iv) &&
               context.EvalExprAsString(m_source, 471, t_source);
        if (t_ok && m_password) {
            if (m_decrypt)
                ZtSecurityExecBlockDecryptWithPassword(context, t_source, t_cipher, t_key, t_salt, t_iv,
                                                       t_bits);
            else
                ZtSecurityExecBlockEncryptWithPassword(context, t_source, t_cipher, t_key, t_salt, t_iv,
                                                       t_bits);
        } else if (t_ok) {
            // The raw key calls take no salt. Nothing is lost by that, since the parser refuses a
            // salt unless a password was given.
            if (m_decrypt)
                ZtSecurityExecBlockDecryptWithKey(context, t_source, t_cipher, t_key, t_iv, t_bits);
            else
                ZtSecurityExecBlockEncryptWithKey(context, t_source, t_cipher, t_key, t_iv, t_bits);
        }
    }
    // Both forms end here. The RSA form leaves the cipher, salt and IV null, and the block cipher
    // form leaves the passphrase null.
    ZtValueRelease(t_source);
    ZtValueRelease(t_key);
    ZtValueRelease(t_passphrase);
    ZtValueRelease(t_salt);
    ZtValueRelease(t_iv);
    ZtValueRelease(t_cipher);
}
