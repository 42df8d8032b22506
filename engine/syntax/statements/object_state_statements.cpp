// The object state, image editing and utility statements.

#include "engine/syntax/statements/object_state_statements.h"

#include <new>

#include "engine/exec/files.h"
#include "engine/exec/graphics.h"
#include "engine/exec/interface.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/object.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace {

// An id has meaning only together with its table and token type: 6 is kIn in the factors table and
// kRecordSound in the record options. Pass each one to Skip with the table it was taken from.
constexpr uint16_t kWith = 7;       // repeat forms table
constexpr uint16_t kBy = 13;        // factors table, preposition
constexpr uint16_t kTo = 11;        // factors table, "to"
constexpr uint16_t kIn = 6;         // factors table, "in"
constexpr uint16_t kRenameTo = 4;   // exit targets table
constexpr uint16_t kFileWord = 2;   // file targets table
constexpr uint16_t kFolderWord = 1; // file targets table
constexpr uint16_t kRecordPause = 3;
constexpr uint16_t kRecordResume = 5;
constexpr uint16_t kRecordSound = 6;
constexpr uint16_t kReplacing = 40; // option words table
constexpr uint16_t kPreserving = 41;
constexpr uint16_t kStyles = 42;

// Returns the error status so that a Parse can record the error and leave in one statement.
uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// False only means the word is absent. No error is recorded, so callers use it for optional words
// and ignore the result where the word changes nothing.
bool Skip(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    return scanner.Skip(table, type, id) == kZtParseStatusNormal;
}
bool SkipFactor(ZtScanner& scanner, uint32_t type, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableFactors, type, id);
}
bool SkipWith(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, kWith);
}

// On failure the partial expression is deleted and the reference set to null, so a statement's
// destructor can still delete the member it passed in. `code` is recorded after the parse, so it
// follows any error the expression itself added.
bool Operand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(false, true, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// Unlike Operand, this leaves a chunk that failed to parse in `r_chunk`. Pass a member that the
// statement's destructor deletes, not a local. A failed allocation takes the same error path, with
// `r_chunk` null.
bool ObjectChunk(ZtScanner& scanner, bool destination, uint32_t code, ZtChunk*& r_chunk)
{
    r_chunk = new (std::nothrow) ZtChunk(destination);
    if (r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// A list of chunks that may not be empty; `code` after the list's own errors.
uint32_t ChunkList(ZtScanner& scanner, uint32_t code, ZtChunk*& r_list)
{
    // A parse that succeeds but yields no list counts as a failure too, because the Exec methods
    // use the head of the list without a null test.
    if (ZtChunk::ParseList(scanner, r_list, false) == kZtParseStatusNormal && r_list != nullptr)
        return kZtParseStatusNormal;
    return Fail(scanner, code);
}

// "image" (or "img") next: the scanner stays before it and the image chunk is parsed.
bool ImageFollows(ZtScanner& scanner)
{
    // The scanner is put back whether or not the word matched, so ObjectChunk reads the image word
    // itself, and a miss leaves the next optional word or operand unread.
    ZtScanner before(scanner);
    bool image = SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeImage);
    scanner = before;
    return image;
}

// The object of the chunk and its type; `code` thrown when there is none or `accepts` refuses it.
template <typename Test>
bool ResolveTyped(ZtExecContext& context, ZtChunk* chunk, uint32_t code, Test accepts, ZtObject*& r_object,
                  uint32_t& r_part)
{
    // Both outputs are cleared first, so they hold defined values even when the lookup fails.
    r_object = nullptr;
    r_part = 0;
    // The order matters: the null test must come before GetType. A missing object and a refused
    // type throw the same code; a caller that needs to tell them apart has to do its own checks,
    // as ZtFlipStatement::Exec does.
    if (!chunk->GetObjectAndPart(context, r_object, r_part, true) || r_object == nullptr ||
        !accepts(r_object->GetType())) {
        context.Throw(code);
        return false;
    }
    return true;
}

bool IsImage(uint32_t type)
{
    return type == kZtChunkTypeImage;
}

} // namespace

// ---- disable, enable, hilite, unhilite.

ZtFlagStatement::~ZtFlagStatement()
{
    // The member is the head of a list, so it goes through DeleteList; a statement holding a
    // single chunk uses plain delete.
    ZtChunk::DeleteList(m_chunks);
}

uint32_t ZtFlagStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ChunkList(scanner, 79, m_chunks);
}

void ZtFlagStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kError = 145;
    // Only the first chunk of the list is set.
    if (m_chunks->IsTextChunk()) {
        ZtTextChunkRef reference;
        // A text chunk is accepted only inside a button. The object type is read only once the
        // range was found, and the reference's text is released on the failing path as well as
        // after the call.
        if (!m_chunks->GetObjectTextRange(context, false, reference) ||
            reference.object->GetType() != kZtChunkTypeButton) {
            ZtValueRelease(reference.text);
            context.Throw(kError);
            return;
        }
        // Property and value together pick one of four actions: disabled with true disables,
        // disabled with false enables, and any other property hilites or unhilites by the value.
        // Only the start of the range is passed on, so its end has no influence here.
        if (m_property == kZtFlagDisabled && m_value)
            ZtInterfaceExecDisableChunkOfButton(context, reference.object, reference.part, reference.start);
        else if (m_property == kZtFlagDisabled)
            ZtInterfaceExecEnableChunkOfButton(context, reference.object, reference.part, reference.start);
        else if (m_value)
            ZtInterfaceExecHiliteChunkOfButton(context, reference.object, reference.part, reference.start);
        else
            ZtInterfaceExecUnhiliteChunkOfButton(context, reference.object, reference.part, reference.start);
        ZtValueRelease(reference.text);
        return;
    }
    ZtObject* object;
    uint32_t part;
    // The test accepts every type, so only a missing object throws here.
    if (!ResolveTyped(
            context, m_chunks, kError, [](uint32_t) { return true; }, object, part))
        return;
    if (m_property == kZtFlagDisabled && m_value)
        ZtInterfaceExecDisableObject(context, object);
    else if (m_property == kZtFlagDisabled)
        ZtInterfaceExecEnableObject(context, object);
    else if (m_value)
        ZtInterfaceExecHiliteObject(context, object);
    else
        ZtInterfaceExecUnhiliteObject(context, object);
}

// ---- flip.

ZtFlipStatement::~ZtFlipStatement()
{
    delete m_image;
}

uint32_t ZtFlipStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The direction may come at once or after an image. With a direction first, pass 0 stores it
    // and m_image stays null. With an image first, pass 0 finds no direction, steps back and
    // parses the chunk, and pass 1 must then find the direction or fail with 134.
    for (int pass = 0; pass < 2; pass++) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        const ZtKeywordEntry* entry = nullptr;
        if (status == kZtParseStatusNormal &&
            scanner.Lookup(kZtKeywordTableFlipDirections, entry) == kZtParseStatusNormal) {
            m_direction = entry->id;
            return kZtParseStatusNormal;
        }
        if (pass == 1) return Fail(scanner, 134);
        // Step back only over a token that was really read; after a failed Next there is nothing
        // to return.
        if (status == kZtParseStatusNormal) scanner.Backup();
        if (!ObjectChunk(scanner, false, 133, m_image)) return kZtParseStatusError;
    }
    return kZtParseStatusError;
}

void ZtFlipStatement::Exec(ZtExecContext& context)
{
    // Direction id 1 is horizontal; every other id is passed on as not horizontal.
    bool horizontal = m_direction == 1;
    if (m_image == nullptr) {
        ZtGraphicsExecFlipSelection(context, horizontal);
        return;
    }
    ZtObject* image = nullptr;
    uint32_t part = 0;
    // No object throws 210 and an object that is not an image throws 211, which is why
    // ResolveTyped, with its single code, is not used.
    if (!m_image->GetObjectAndPart(context, image, part, true) || image == nullptr) {
        context.Throw(210);
        return;
    }
    if (!IsImage(image->GetType())) {
        context.Throw(211);
        return;
    }
    ZtGraphicsExecFlipImage(context, image, horizontal);
}

// ---- rotate, crop.

ZtRotateStatement::~ZtRotateStatement()
{
    delete m_angle;
    delete m_image;
}

uint32_t ZtRotateStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The image is optional. Without one m_image stays null, and Exec rotates the selection
    // instead.
    if (ImageFollows(scanner) && !ObjectChunk(scanner, false, 352, m_image)) return kZtParseStatusError;
    SkipFactor(scanner, kZtKeywordTypePreposition, kBy);
    return Operand(scanner, 353, m_angle) ? 1 : 0;
}

void ZtRotateStatement::Exec(ZtExecContext& context)
{
    // Must start as null: ResolveTyped is skipped when no image was given, and this pointer then
    // chooses between image and selection below.
    ZtObject* image = nullptr;
    uint32_t part;
    if (m_image != nullptr && !ResolveTyped(context, m_image, 514, IsImage, image, part)) return;
    int32_t angle;
    // The angle is evaluated after the image is resolved, so a bad image throws 514 before the
    // angle expression can have any effect.
    if (!context.EvalExprAsInt(m_angle, 515, angle)) return;
    if (image != nullptr)
        ZtGraphicsExecRotateImage(context, image, angle);
    else
        ZtGraphicsExecRotateSelection(context, angle);
}

ZtCropStatement::~ZtCropStatement()
{
    delete m_rectangle;
    delete m_image;
}

uint32_t ZtCropStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ImageFollows(scanner) && !ObjectChunk(scanner, false, 72, m_image)) return kZtParseStatusError;
    // The word is optional; the rectangle after it is not.
    SkipFactor(scanner, kZtKeywordTypeTo, kTo);
    return Operand(scanner, 73, m_rectangle) ? 1 : 0;
}

void ZtCropStatement::Exec(ZtExecContext& context)
{
    // Without an image there is nothing to crop: the rectangle is not even evaluated.
    if (m_image == nullptr) {
        ZtGraphicsExecCropImage(context, nullptr, ZtRectangle{});
        return;
    }
    ZtObject* image;
    uint32_t part;
    // The image is checked first, so error 136 comes before any error from the rectangle.
    if (!ResolveTyped(context, m_image, 136, IsImage, image, part)) return;
    ZtRectangle rectangle;
    if (!context.EvalExprAsRectangle(m_rectangle, 137, rectangle)) return;
    ZtGraphicsExecCropImage(context, image, rectangle);
}

// ---- grab.

ZtGrabStatement::~ZtGrabStatement()
{
    ZtChunk::DeleteList(m_chunks);
}

uint32_t ZtGrabStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ChunkList(scanner, 162, m_chunks);
}

void ZtGrabStatement::Exec(ZtExecContext& context)
{
    ZtObject* control;
    uint32_t part;
    // Relies on the order of the chunk type values: every type above kZtChunkTypeMarked counts as
    // a control. A type added to that enumeration must be placed on the right side of it.
    auto is_control = [](uint32_t type) { return type > kZtChunkTypeMarked; };
    if (!ResolveTyped(context, m_chunks, 232, is_control, control, part)) return;
    ZtInterfaceExecGrab(context, control);
}

// ---- launch.

ZtLaunchStatement::~ZtLaunchStatement()
{
    delete m_document;
    delete m_application;
    delete m_widget;
}

// Three forms are read: a document word and its operand, a url word and its operand with an
// optional widget, and a bare operand that may be followed by "with" and an application.
uint32_t ZtLaunchStatement::Parse(ZtScanner& scanner)
{
    constexpr uint32_t kError = 212;
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeDocument))
        return Operand(scanner, kError, m_document) ? 1 : 0;
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeUrl)) {
        m_url = true;
        if (!Operand(scanner, kError, m_document)) return kZtParseStatusError;
        if (SkipFactor(scanner, kZtKeywordTypeIn, 0) && !ObjectChunk(scanner, false, 568, m_widget))
            return kZtParseStatusError;
        return kZtParseStatusNormal;
    }
    // Held in a local because its role is known only after looking for "with". Operand deletes it
    // on failure, and otherwise exactly one member takes ownership.
    ZtExpression* first = nullptr;
    if (!Operand(scanner, kError, first)) return kZtParseStatusError;
    if (!SkipWith(scanner)) {
        // A lone operand is the application. In `launch "A" with "B"`, "A" becomes the document
        // and "B" the application.
        m_application = first;
        return kZtParseStatusNormal;
    }
    m_document = first;
    return Operand(scanner, kError, m_application) ? 1 : 0;
}

void ZtLaunchStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kError = 280;
    ZtNameRef application;
    // Either expression may be absent, depending on the form parsed, so both are evaluated as
    // optional and may come back null.
    if (!context.EvalOptionalExprAsNullableName(m_application, kError, application)) return;
    ZtStringRef document;
    if (!context.EvalOptionalExprAsNullableString(m_document, kError, document)) {
        ZtValueRelease(application);
        return;
    }
    // An application name takes precedence, and the document passed with it may be null. Parse
    // never sets m_url together with m_application, so the url branches cannot be hidden by this
    // one.
    if (application != nullptr) {
        ZtFilesExecLaunchApp(context, application, document);
    } else if (m_url && m_widget != nullptr) {
        ZtObject* widget;
        uint32_t part;
        auto is_widget = [](uint32_t type) { return type == kZtChunkTypeWidget; };
        // When the widget is refused the error is already thrown; control still runs on to the
        // releases at the end.
        if (ResolveTyped(context, m_widget, 880, is_widget, widget, part))
            ZtInterfaceExecLaunchUrlInWidget(context, document, widget);
    } else if (m_url) {
        ZtFilesExecLaunchUrl(context, document);
    } else {
        ZtFilesExecLaunchDocument(context, document);
    }
    ZtValueRelease(application);
    ZtValueRelease(document);
}

// ---- record.

ZtRecordStatement::~ZtRecordStatement()
{
    delete m_file;
}

// The form is encoded in two members: a null m_file means pause or resume, told apart by m_pause,
// and a file means start recording. Resume therefore returns without setting anything.
uint32_t ZtRecordStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableRecordOptions, kZtKeywordTypeOption, kRecordPause)) {
        m_pause = true;
        return kZtParseStatusNormal;
    }
    if (Skip(scanner, kZtKeywordTableRecordOptions, kZtKeywordTypeOption, kRecordResume))
        return kZtParseStatusNormal;
    // Both words are optional and independent, so the path may follow either, both or neither.
    Skip(scanner, kZtKeywordTableRecordOptions, kZtKeywordTypeOption, kRecordSound);
    Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, kFileWord);
    return Operand(scanner, 314, m_file) ? 1 : 0;
}

void ZtRecordStatement::Exec(ZtExecContext& context)
{
    if (m_file == nullptr) {
        if (m_pause)
            ZtMultimediaExecPause(context);
        else
            ZtMultimediaExecResume(context);
        return;
    }
    ZtStringRef path;
    if (!context.EvalExprAsString(m_file, 480, path)) return;
    ZtMultimediaExecRecord(context, path);
    ZtValueRelease(path);
}

// ---- rename.

ZtRenameStatement::~ZtRenameStatement()
{
    delete m_source;
    delete m_destination;
}

uint32_t ZtRenameStatement::Parse(ZtScanner& scanner)
{
    constexpr uint32_t kError = 318;
    SetPosition(scanner);
    // Neither word is remembered: files and folders are renamed by the same call.
    Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, kFileWord);
    Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, kFolderWord);
    if (!Operand(scanner, kError, m_source)) return kZtParseStatusError;
    Skip(scanner, kZtKeywordTableExitTargets, kZtKeywordTypeOption, kRenameTo);
    return Operand(scanner, kError, m_destination) ? 1 : 0;
}

void ZtRenameStatement::Exec(ZtExecContext& context)
{
    ZtStringRef source;
    if (!context.EvalExprAsString(m_source, 486, source)) return;
    ZtStringRef destination;
    // The source is held across this evaluation and released below whether or not the destination
    // could be evaluated.
    if (context.EvalExprAsString(m_destination, 487, destination)) {
        ZtFilesExecRename(context, source, destination);
        ZtValueRelease(destination);
    }
    ZtValueRelease(source);
}

// ---- replace.

ZtReplaceStatement::~ZtReplaceStatement()
{
    delete m_old;
    delete m_new;
    delete m_container;
}

uint32_t ZtReplaceStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!Operand(scanner, 341, m_old)) return kZtParseStatusError;
    SkipWith(scanner);
    if (!Operand(scanner, 341, m_new)) return kZtParseStatusError;
    SkipFactor(scanner, kZtKeywordTypeIn, kIn);
    // Parsed as a destination because Exec writes the changed text back into it.
    if (!ObjectChunk(scanner, true, 340, m_container)) return kZtParseStatusError;
    if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kReplacing))
        m_styles = kZtReplaceStylesReplacing;
    else if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kPreserving))
        m_styles = kZtReplaceStylesPreserving;
    // Once "replacing" or "preserving" was read, the styles word is required; without either, the
    // statement ends after the container.
    if (m_styles != kZtReplaceStylesNone &&
        !Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kStyles))
        return Fail(scanner, 570);
    return kZtParseStatusNormal;
}

void ZtReplaceStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kErrorOld = 498;
    ZtStringRef old_text;
    if (!context.EvalExprAsString(m_old, kErrorOld, old_text)) return;
    if (ZtStringIsEmpty(old_text)) {
        // An empty text has no occurrences to replace.
        ZtValueRelease(old_text);
        context.Throw(kErrorOld);
        return;
    }
    ZtStringRef new_text;
    if (!context.EvalExprAsString(m_new, 499, new_text)) {
        ZtValueRelease(old_text);
        return;
    }
    // With a style option the container must be text of a field, and the replacement is made in
    // the field itself. Without one, the container's text is taken as a string, changed and put
    // back.
    if (m_styles != kZtReplaceStylesNone) {
        ZtTextChunkRef reference;
        if (!m_container->GetObjectTextRange(context, false, reference) ||
            reference.object->GetType() != kZtChunkTypeField)
            context.Throw(884);
        else
            ZtInterfaceExecReplaceInField(context, old_text, new_text, reference,
                                          m_styles == kZtReplaceStylesPreserving);
        ZtValueRelease(reference.text);
    } else {
        ZtStringRef text;
        // A mutable string is needed since the replacement changes `text` itself. It is put back
        // only when no error was raised, so a failed replacement leaves the container as it was.
        if (context.EvalExprAsMutableString(m_container, 500, text)) {
            ZtStringsEvalReplace(context, text, old_text, new_text);
            if (!context.HasError()) m_container->SetText(context, text, kZtPutPrepositionInto, false);
            ZtValueRelease(text);
        }
    }
    ZtValueRelease(old_text);
    ZtValueRelease(new_text);
}

// ---- define, undefine.

ZtDefineStatement::~ZtDefineStatement()
{
    delete m_object;
}

uint32_t ZtDefineStatement::Parse(ZtScanner& scanner)
{
    constexpr uint32_t kErrorName = 76;
    SetPosition(scanner);
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry = nullptr;
    // The name must be an identifier that is not in the factors table, so here a successful Lookup
    // is the failing case.
    if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassIdentifier ||
        scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal)
        return Fail(scanner, kErrorName);
    SkipFactor(scanner, kZtKeywordTypeOf, 0);
    return ObjectChunk(scanner, false, 75, m_object) ? 1 : 0;
}

void ZtDefineStatement::Exec(ZtExecContext&)
{
    // The declaration names a property for older scripts; it has no effect when run.
}
