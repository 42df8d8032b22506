// The file, process and network commands.

#include "engine/syntax/statements/file_statements.h"

#include <cmath>

#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/security.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/objects/object.h"
#include "engine/syntax/statements/command_grammar.h"
#include "engine/syntax/statements/stack_statements.h"

using namespace zt_command_grammar;

namespace {

constexpr uint32_t kOk = kZtParseStatusNormal;
constexpr uint32_t kError = kZtParseStatusError;

// Open-mode words.
constexpr uint16_t kModeText = 6;
constexpr uint16_t kModeBinary = 7;
// Read conditions (repeat-form words).
constexpr uint32_t kConditionFor = 2;
constexpr uint32_t kConditionUntil = 5;
constexpr uint32_t kConditionWith = 7;
constexpr uint32_t kConditionWithMessage = 7;
// Option words.
constexpr uint16_t kOptionOptions = 5;
constexpr uint16_t kOptionElevated = 9;
constexpr uint16_t kOptionFile = 27;
constexpr uint16_t kOptionHost = 33;
constexpr uint16_t kOptionExtension = 34;
constexpr uint16_t kOptionResource = 35;
constexpr uint16_t kOptionPath = 36;
constexpr uint16_t kOptionData = 37;

bool SkipOption(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, id);
}
bool SkipWithout(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypePreposition, 12);
}
bool SkipVerification(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableSocketSecurity, kZtKeywordTypeOption, 2);
}
bool SkipFor(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 2);
}
// One word of the option-word table's type 13 ("message", "callback" ...).
void SkipMessageWord(ZtScanner& scanner)
{
    Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeChunk, 0);
}
// "message", "msg" or "box" of the show-target table.
void SkipShowMessage(ZtScanner& scanner)
{
    Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, 9);
}

// The kind word of the open-target table: 1 with its id; else the codes for no token and no kind.
uint32_t ParseKind(ZtScanner& scanner, uint32_t no_token, uint32_t not_kind, uint32_t& r_kind)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, no_token);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableOpenTargets, entry) != kOk) return Fail(scanner, not_kind);
    r_kind = entry->id;
    return kOk;
}

// "for" TIME-OUT or the like: a real number in the text; false when it is none.
bool TextAsReal(ZtStringRef text, double& r_value)
{
    // Infinite and not-a-number results are refused, so callers can hand the value to Clamp64,
    // whose comparisons would let a not-a-number through to the integer cast. r_value may have
    // been written even when the result is false.
    ZtNumberRef number = nullptr;
    if (!ZtNumberParse(text, number)) return false;
    r_value = ZtNumberFetchAsReal(number);
    ZtValueRelease(number);
    return std::isfinite(r_value);
}

// The end of the file: a first character of code 4, or "eof".
bool TextIsEnd(ZtStringRef text)
{
    // The length is tested first because an empty text has no character 0. Only the first
    // character counts, so text after it is ignored, whereas the word has to match as a whole, in
    // either case: "EOF" is accepted and "eof " is not.
    if (ZtStringGetLength(text) != 0 && ZtStringGetCharAtIndex(text, 0) == 4) return true;
    ZtStringRef eof = nullptr;
    if (!ZtStringCreateWithCString("eof", eof)) return false;
    bool equal = ZtStringIsEqualTo(text, eof, kZtStringOptionCompareCaseless);
    ZtValueRelease(eof);
    return equal;
}

int64_t Clamp64(double value)
{
    // Converting a double outside the 64-bit range is undefined in C++, so values are cut off at
    // 9.2e18, just inside the limit of about 9.223e18. Within the range the fraction is dropped
    // toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return int64_t(value);
}

bool IsFileOrDriver(uint32_t kind)
{
    return kind == kZtOpenKindFile || kind == kZtOpenKindDriver;
}

} // namespace

// "1" gives kAt with 0, "10" gives kAt with 9 and "2.5" gives kAt with 1. "-5" gives kAtEnd with
// -5, which the read takes as an offset from the end, and "eof" gives kAtEnd with the value left
// at its default. The end is tested first because the word is not a number.
ZtFilePosition ZtReadPositionFromText(ZtStringRef text)
{
    ZtFilePosition position;
    if (TextIsEnd(text)) {
        position.kind = ZtFilePosition::kAtEnd;
        return position;
    }
    double value = 0;
    if (!TextAsReal(text, value)) return position;
    if (value < 0) {
        position.kind = ZtFilePosition::kAtEnd;
        position.value = Clamp64(value);
    } else {
        // Counted from 1; 0 reads from the first byte as 1 does.
        position.kind = ZtFilePosition::kAt;
        position.value = value >= 1 ? Clamp64(value) - 1 : 0;
    }
    return position;
}

// ---- open

ZtOpenStatement::~ZtOpenStatement()
{
    delete m_name;
    delete m_message;
    delete m_encoding;
    delete m_options;
    delete m_stack;
    if (m_destination_word != nullptr) ZtValueRelease(m_destination_word);
    delete m_host;
}

// The bits of m_flags are 1 for printing with a dialog, 2 for a datagram socket, 4 for the dialog
// as a sheet, 8 for a secure socket, 16 for verification, 32 for text mode and 64 for an elevated
// process. Parse and its helpers set them, and Exec reads only those that suit the kind.
uint32_t ZtOpenStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // At most one of these words is taken, so bits 2, 8 and 64 exclude each other. They are read
    // before the target is known; Exec looks at 2 and 8 for a socket and at 64 for a process.
    if (Skip(scanner, kZtKeywordTableSocketOptions, kZtKeywordTypeOption, 2))
        m_flags |= 8;
    else if (Skip(scanner, kZtKeywordTableSocketOptions, kZtKeywordTypeOption, 1))
        m_flags |= 2;
    else if (SkipOption(scanner, kOptionElevated))
        m_flags |= 64;
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 264);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableOpenTargets, entry) != kOk) {
        // A stack reference: opened as "go" opens it.
        scanner.Backup();
        m_kind = kZtOpenKindStack;
        m_stack = new (std::nothrow) ZtGoStatement;
        if (m_stack == nullptr) return kError;
        // Errors from the borrowed "go" grammar are suppressed so that the script writer sees the
        // single code 262 of "open". The count is lowered before Fail runs, so that 262 itself is
        // not suppressed. It is a count and not a flag, so suppression may be nested.
        g_errorSuppression += 1;
        bool parsed = m_stack->Parse(scanner) == kOk;
        g_errorSuppression -= 1;
        return parsed ? kOk : Fail(scanner, 262);
    }
    m_kind = uint8_t(entry->id);
    // Printing has its own grammar with no name, mode or message, so it leaves before those are
    // read.
    if (m_kind == kZtOpenKindPrinting) return ParsePrinting(scanner);
    SkipFactor(scanner, kZtKeywordTypeTo, 0);
    if (!Operand(scanner, 261, m_name)) return kError;
    if (SkipFor(scanner) && ParseMode(scanner) != kOk) return kError;
    return ParseWithClauses(scanner);
}

uint32_t ZtOpenStatement::ParsePrinting(ZtScanner& scanner)
{
    // Without "to" there are two forms: plain printing, and printing "with" a dialog, optionally
    // as a sheet. The sheet word is looked for only after the dialog word, so bit 4 is not set
    // without bit 1.
    if (!SkipFactor(scanner, kZtKeywordTypeTo, 11)) {
        if (SkipWith(scanner)) {
            if (!Skip(scanner, kZtKeywordTableLockTargets, kZtKeywordTypeOption, 3)) return Fail(scanner, 485);
            m_flags |= 1;
            if (SkipFactor(scanner, kZtKeywordTypePreposition, 2)) {
                if (!Skip(scanner, kZtKeywordTableDialogKinds, kZtKeywordTypeOption, 15)) return Fail(scanner, 485);
                m_flags |= 4;
            }
        }
        return kOk;
    }
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 483);
    // The destination is kept as the bare word from the script and not evaluated. It is retained
    // because the scanner moves on to other tokens, and the destructor releases it. A non-null
    // word is also how ExecPrinting recognises this form.
    m_destination_word = ZtRetain(scanner.GetTokenString());
    if (m_destination_word == nullptr) return kError;
    if (!Operand(scanner, 484, m_name)) return kError;
    if (SkipWith(scanner)) {
        if (!SkipOption(scanner, kOptionOptions)) return Fail(scanner, 485);
        if (!Operand(scanner, 485, m_options)) return kError;
    }
    return kOk;
}

// MODE: an open-mode word, or ENCODING followed by one; "text" and "binary" set the text flag and
// a mode word follows them.
uint32_t ZtOpenStatement::ParseMode(ZtScanner& scanner)
{
    const ZtKeywordEntry* entry = nullptr;
    bool token = false;
    // If the first token is no mode word it is taken as the encoding, parsed as a single operand
    // so that the mode word after it is left alone. The token flag separates the errors: 263 when
    // the script line ends, 260 when some other word stands there.
    if (!NextIn(scanner, kZtKeywordTableOpenModes, entry, &token)) {
        if (!token) return Fail(scanner, 263);
        if (!Operand(scanner, 546, m_encoding, true)) return kError;
        if (!NextIn(scanner, kZtKeywordTableOpenModes, entry, &token)) return Fail(scanner, token ? 260 : 263);
    }
    if (entry->id == kModeText || entry->id == kModeBinary) {
        // "binary" together with an encoding is refused with 547, since the two contradict each
        // other. Without an encoding, Exec turns a cleared bit 32 into encoding 9 and a set one
        // into 0.
        if (entry->id == kModeBinary) {
            if (m_encoding != nullptr) return Fail(scanner, 547);
            m_flags &= uint8_t(~32);
        } else {
            m_flags |= 32;
        }
        if (!NextIn(scanner, kZtKeywordTableOpenModes, entry, &token)) return Fail(scanner, token ? 260 : 263);
    }
    // After "text" or "binary" the entry has been replaced by the word that followed, so what is
    // stored is the mode and not the text or binary word.
    m_mode = uint8_t(entry->id);
    return kOk;
}

// ["with" [word] MESSAGE] ["with" "verification" ["for" "host" HOST]] ["without" "verification"].
uint32_t ZtOpenStatement::ParseWithClauses(ZtScanner& scanner)
{
    // A message has to come before the verification clause and may be given once. A second
    // message, a message after verification or a second "with verification" all end in 259.
    bool verification_read = false;
    while (SkipWith(scanner)) {
        if (!verification_read && SkipVerification(scanner)) {
            verification_read = true;
            m_flags |= 16;
            if (SkipFor(scanner)) {
                if (!SkipOption(scanner, kOptionHost)) return Fail(scanner, 551);
                if (!Operand(scanner, 550, m_host)) return kError;
            }
            continue;
        }
        if (m_message != nullptr || verification_read) return Fail(scanner, 259);
        SkipMessageWord(scanner);
        if (!Operand(scanner, 259, m_message)) return kError;
    }
    // Read after the loop, so "without verification" has the last word: it clears bit 16 even if
    // the loop has just set it.
    if (SkipWithout(scanner)) {
        if (!SkipVerification(scanner)) return Fail(scanner, 259);
        m_flags &= uint8_t(~16);
    }
    return kOk;
}

// Success is told by r_error, not by the returned code, because 0 is also the encoding Exec passes
// for text mode with no encoding named. 842 means the name is unknown, 843 that the name is known
// but has no code here.
uint32_t ZtOpenStatement::EncodingCode(ZtStringRef name, uint32_t& r_error)
{
    r_error = 0;
    ZtStringRef binary = nullptr;
    // Tested ahead of the encoding names. It yields 9, the same code Exec uses when text mode is
    // off, so naming the encoding "binary" overrides a text flag.
    if (ZtStringCreateWithCString("binary", binary)) {
        bool is_binary = ZtStringIsEqualTo(name, binary, kZtStringOptionCompareCaseless);
        ZtValueRelease(binary);
        if (is_binary) return 9;
    }
    ZtStringEncoding encoding;
    if (!ZtStringEncodingFromName(name, encoding)) {
        r_error = 842;
        return 0;
    }
    switch (encoding) {
    case kZtStringEncodingNative:
        return 1;
    case kZtStringEncodingUTF8:
        return 2;
    case kZtStringEncodingUTF16:
        return 3;
    case kZtStringEncodingUTF16LE:
        return 4;
    case kZtStringEncodingUTF16BE:
        return 5;
    case kZtStringEncodingUTF32:
        return 6;
    case kZtStringEncodingUTF32LE:
        return 7;
    case kZtStringEncodingUTF32BE:
        return 8;
    default:
        r_error = 843;
        return 0;
    }
}

void ZtOpenStatement::ExecPrinting(ZtExecContext& context)
{
    // The three forms are told apart by what Parse stored: a destination word, then the dialog
    // bit, then neither. The options array stays null when no options were written.
    if (m_destination_word != nullptr) {
        ZtStringRef destination = nullptr;
        ValueHold<ZtStringRef> hold_destination(destination);
        if (!context.EvalExprAsString(m_name, 368, destination)) return;
        ZtArrayRef options = nullptr;
        ValueHold<ZtArrayRef> hold_options(options);
        if (m_options != nullptr && !context.EvalExprAsArray(m_options, 707, options)) return;
        ZtPrintingExecOpenPrintingToDestination(context, m_destination_word, destination, options);
    } else if ((m_flags & 1) != 0) {
        ZtPrintingExecOpenPrintingWithDialog(context, (m_flags & 4) != 0);
    } else {
        ZtPrintingExecOpenPrinting(context);
    }
}

void ZtOpenStatement::Exec(ZtExecContext& context)
{
    // A stack is handed over whole to the parsed "go" statement, and the result is not emptied
    // here in that case. For every other kind it is emptied before any operand is evaluated.
    if (m_stack != nullptr) {
        m_stack->Exec(context);
        return;
    }
    context.SetTheResultToEmpty();
    if (m_kind == kZtOpenKindPrinting) {
        ExecPrinting(context);
        return;
    }
    // Each reference starts as null and is tied at once to a ValueHold, which releases it when the
    // scope ends. That is why the many early returns in these methods release nothing by hand; a
    // new operand should follow the same pattern.
    ZtNameRef name = nullptr;
    ValueHold<ZtNameRef> hold_name(name);
    if (!context.EvalExprAsName(m_name, 368, name)) return;
    uint32_t encoding = (m_flags & 32) != 0 ? 0 : 9;
    // A named encoding replaces the default chosen from bit 32. With a bad name the statement
    // throws before anything is opened.
    if (m_encoding != nullptr) {
        ZtStringRef text = nullptr;
        ValueHold<ZtStringRef> hold_text(text);
        if (!context.EvalExprAsString(m_encoding, 842, text)) return;
        uint32_t error = 0;
        encoding = EncodingCode(text, error);
        if (error != 0) {
            context.Throw(error);
            return;
        }
    }
    switch (m_kind) {
    case kZtOpenKindDriver:
        ZtFilesExecOpenDriver(context, name, m_mode, encoding);
        return;
    case kZtOpenKindFile:
        ZtFilesExecOpenFile(context, name, m_mode, encoding);
        return;
    case kZtOpenKindProcess:
        if ((m_flags & 64) != 0)
            ZtFilesExecOpenElevatedProcess(context, name, m_mode, encoding);
        else
            ZtFilesExecOpenProcess(context, name, m_mode, encoding);
        return;
    case kZtOpenKindSocket: {
        ZtNameRef message = nullptr;
        ValueHold<ZtNameRef> hold_message(message);
        // An absent message is passed as null, whereas an absent host is passed as the empty name.
        // The host is evaluated for every socket, but only the secure operation also gets the
        // verification bit.
        if (!context.EvalOptionalExprAsNullable(m_message, 367, message)) return;
        ZtNameRef host = nullptr;
        ValueHold<ZtNameRef> hold_host(host);
        if (m_host != nullptr) {
            if (!context.EvalExprAsName(m_host, 809, host)) return;
        } else {
            host = ZtRetain(kZtEmptyName);
        }
        if ((m_flags & 2) != 0)
            ZtNetworkExecOpenDatagramSocket(context, name, message, host);
        else if ((m_flags & 8) != 0)
            ZtNetworkExecOpenSecureSocket(context, name, message, host, (m_flags & 16) != 0);
        else
            ZtNetworkExecOpenSocket(context, name, message, host);
        return;
    }
    default:
        return;
    }
}

// ---- close

ZtCloseStatement::~ZtCloseStatement()
{
    delete m_name;
    delete m_stack;
}

uint32_t ZtCloseStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 52);
    const ZtKeywordEntry* entry = nullptr;
    // Printing needs no name, so it is complete after its word. The other kinds of the table read
    // one name, or fail with 51.
    if (scanner.Lookup(kZtKeywordTableOpenTargets, entry) == kOk) {
        m_kind = entry->id;
        if (m_kind == kZtOpenKindPrinting) return kOk;
        return Operand(scanner, 51, m_name) ? kOk : kError;
    }
    m_kind = kZtOpenKindStack;
    // Looks up the same token in a second table, so no Backup may come before it. This path leaves
    // m_stack null, which Exec takes as the default stack. Only when this lookup fails too is the
    // token given back and read as an object reference.
    if (scanner.Lookup(kZtKeywordTableVisualEffects, entry) == kOk) {
        // "close card window": the default stack.
        Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, 14);
        return kOk;
    }
    scanner.Backup();
    return ObjectRef(scanner, 50, m_stack) ? kOk : kError;
}

void ZtCloseStatement::Exec(ZtExecContext& context)
{
    if (m_kind == kZtOpenKindStack) {
        if (m_stack == nullptr) {
            ZtInterfaceExecCloseDefaultStack(context);
            return;
        }
        ZtObject* stack = nullptr;
        // The reference may name any object, so its type is checked after it resolves. Something
        // other than a stack gives 108, the same code as a reference that does not resolve.
        if (!ResolveObject(context, m_stack, 108, stack)) return;
        if (stack->GetType() != kZtChunkTypeStack) {
            context.Throw(108);
            return;
        }
        ZtInterfaceExecCloseStack(context, stack);
        return;
    }
    if (m_kind == kZtOpenKindPrinting) {
        ZtPrintingExecClosePrinting(context);
        return;
    }
    ZtNameRef name = nullptr;
    ValueHold<ZtNameRef> hold_name(name);
    if (!context.EvalExprAsName(m_name, 107, name)) return;
    switch (m_kind) {
    case kZtOpenKindDriver:
        ZtFilesExecCloseDriver(context, name);
        return;
    case kZtOpenKindFile:
        ZtFilesExecCloseFile(context, name);
        return;
    case kZtOpenKindProcess:
        ZtFilesExecCloseProcess(context, name);
        return;
    case kZtOpenKindSocket:
        ZtNetworkExecCloseSocket(context, name);
        return;
    default:
        return;
    }
}

// ---- read

ZtReadStatement::~ZtReadStatement()
{
    ZtValueRelease(m_source_name);
    delete m_source;
    delete m_count;
    delete m_timeout;
    delete m_position;
    delete m_message;
}

uint32_t ZtReadStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The clauses have a fixed order: source, optional position, condition with its operand, unit,
    // time-out, message. Standard input has no name, so its m_source stays null.
    if (!SkipFactor(scanner, kZtKeywordTypeFrom, 0)) return Fail(scanner, 311);
    if (ParseKind(scanner, 313, 309, m_source_kind) != kOk) return kError;
    if (m_source_kind != kZtOpenKindStdin && !Operand(scanner, 308, m_source)) return kError;
    auto* literal = dynamic_cast<ZtLiteral*>(m_source);
    // Only a string literal counts as constant, because its name is the same on every run. Exec
    // uses the flag to decide whether the name may be kept; a variable has to be evaluated each
    // time.
    m_source_constant =
        literal != nullptr && ZtValueGetTypeCode(literal->GetValue()) == kZtValueTypeCodeString;
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 3) && !Operand(scanner, 305, m_position)) return kError;
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 310);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableRepeatForms, entry) != kOk) return Fail(scanner, 312);
    // "with" directly after the source gives no count or sentinel. For a socket it is stored as
    // "until" with a null sentinel; for other sources the stored condition is neither "for" nor
    // "until", so Exec ends with error 472.
    if (entry->id == kConditionWith) {
        m_condition = m_source_kind == kZtOpenKindSocket ? kConditionUntil : kConditionWithMessage;
        SkipShowMessage(scanner);
        return Operand(scanner, 307, m_message) ? kOk : kError;
    }
    m_condition = entry->id;
    // When this operator stands in place of the operand, m_count stays null. Exec then reads with
    // a count of 0 after "for" and with a null sentinel after "until".
    if (SkipFactor(scanner, kZtKeywordTypeUnaryOperator, 2)) {
        SkipMessageWord(scanner);
    } else if (!Operand(scanner, 306, m_count)) {
        return kError;
    }
    auto* sentinel = dynamic_cast<ZtLiteral*>(m_count);
    // Borrowed from the literal that m_count owns, so it is valid just as long as m_count is and
    // the destructor does not release it. Exec uses it to avoid evaluating a constant sentinel on
    // each read.
    if (sentinel != nullptr && ZtValueGetTypeCode(sentinel->GetValue()) == kZtValueTypeCodeString)
        m_sentinel_text = static_cast<ZtStringRef>(sentinel->GetValue());
    // A unit makes sense only for a counted read, so none is looked for after "until". If no unit
    // word follows the count, m_unit keeps its initial value.
    if (m_condition == kConditionFor && NextIn(scanner, kZtKeywordTableUnits, entry)) m_unit = entry->id;
    uint16_t timeout_unit = 0;
    if (ZtParseDelay(scanner, m_timeout, timeout_unit) != kOk) return kError;
    m_timeout_unit = timeout_unit;
    if (SkipWith(scanner)) {
        SkipShowMessage(scanner);
        if (!Operand(scanner, 307, m_message)) return kError;
    }
    return kOk;
}

void ZtReadStatement::Exec(ZtExecContext& context)
{
    // The largest unsigned 32-bit value is passed when no time-out was written. The time-out is
    // evaluated before the result is emptied, so an error in it leaves the result as it was.
    double timeout = 4294967295.0;
    if (m_timeout != nullptr && !context.EvalExprAsDouble(m_timeout, 473, timeout)) return;
    context.SetTheResultToEmpty();
    ZtNameRef name = nullptr;
    ValueHold<ZtNameRef> hold_name(name);
    if (m_source_name != nullptr) {
        // A file read line by line names it each turn: its name is made once.
        name = ZtRetain(m_source_name);
    } else if (m_source_kind != kZtOpenKindStdin) {
        if (!context.EvalExprAsName(m_source, 368, name)) return;
        // The statement takes a reference of its own besides the one held for this call, so the
        // name outlives the call. Later runs find m_source_name set and skip the evaluation; the
        // destructor gives the reference back.
        if (m_source_constant) m_source_name = ZtRetain(name);
    }

    ZtFilePosition position;
    bool positioned = false;
    // The position is evaluated only for files and drivers. For other sources one may be parsed,
    // but its expression does not run.
    if (IsFileOrDriver(m_source_kind) && m_position != nullptr) {
        ZtStringRef text = nullptr;
        ValueHold<ZtStringRef> hold_text(text);
        if (!context.EvalExprAsString(m_position, 471, text)) return;
        position = ZtReadPositionFromText(text);
        // A position that is neither a number nor the end does not stop the script: the read is
        // dropped and the text goes into the result. "seek" treats the same case as an error and
        // throws.
        if (position.kind == ZtFilePosition::kInvalid) {
            context.SetTheResultToCString("error seeking in file");
            return;
        }
        positioned = true;
    }
    ZtNameRef message = nullptr;
    ValueHold<ZtNameRef> hold_message(message);
    // The message is evaluated for sockets only, and is null when none was given.
    if (m_source_kind == kZtOpenKindSocket && !context.EvalOptionalExprAsNullable(m_message, 629, message)) return;

    bool driver = m_source_kind == kZtOpenKindDriver;
    uint32_t timeout_unit = m_timeout_unit;
    if (m_condition == kConditionFor) {
        uint32_t count = 0;
        if (m_count != nullptr && !context.EvalExprAsUInt(m_count, 478, count)) return;
        switch (m_source_kind) {
        case kZtOpenKindDriver:
        case kZtOpenKindFile:
            // Without a position the read goes on from where the file stands. "at -5 for 10" goes
            // to the end form with position -5 and count 10, and "at 5 for 10" to the absolute
            // form with position 4 and count 10.
            if (!positioned)
                ZtFilesExecReadFromFileOrDriverFor(context, driver, name, count, m_unit, timeout, timeout_unit);
            else if (position.kind == ZtFilePosition::kAtEnd)
                ZtFilesExecReadFromFileOrDriverAtEndForLegacy(context, driver, name, position.value, count, m_unit,
                                                              timeout, timeout_unit);
            else
                ZtFilesExecReadFromFileOrDriverAtFor(context, driver, name, position.value, count, m_unit, timeout,
                                                     timeout_unit);
            return;
        case kZtOpenKindProcess:
            ZtFilesExecReadFromProcessFor(context, name, count, m_unit, timeout, timeout_unit);
            return;
        case kZtOpenKindSocket:
            ZtNetworkExecReadFromSocketFor(context, name, count, m_unit, message);
            return;
        case kZtOpenKindStdin:
            ZtFilesExecReadFromStdinFor(context, count, m_unit, timeout, timeout_unit);
            return;
        default:
            return;
        }
    }
    if (m_condition == kConditionUntil) {
        ZtStringRef sentinel = nullptr;
        ValueHold<ZtStringRef> hold_sentinel(sentinel);
        // Retained, although it is borrowed, because the hold releases the reference at the end in
        // both cases. Without the retain each read would take a reference away from the literal.
        if (m_sentinel_text != nullptr)
            sentinel = ZtRetain(m_sentinel_text);
        else if (!context.EvalOptionalExprAsNullable(m_count, 476, sentinel))
            return;
        switch (m_source_kind) {
        case kZtOpenKindDriver:
        case kZtOpenKindFile:
            if (!positioned)
                ZtFilesExecReadFromFileOrDriverUntil(context, driver, name, sentinel, timeout, timeout_unit);
            else if (position.kind == ZtFilePosition::kAtEnd)
                ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(context, driver, name, position.value, sentinel,
                                                                timeout, timeout_unit);
            else
                ZtFilesExecReadFromFileOrDriverAtUntil(context, driver, name, position.value, sentinel, timeout,
                                                       timeout_unit);
            return;
        case kZtOpenKindProcess:
            ZtFilesExecReadFromProcessUntil(context, name, sentinel, timeout, timeout_unit);
            return;
        case kZtOpenKindSocket:
            ZtNetworkExecReadFromSocketUntil(context, name, sentinel, message);
            return;
        case kZtOpenKindStdin:
            ZtFilesExecReadFromStdinUntil(context, sentinel, timeout, timeout_unit);
            return;
        default:
            return;
        }
    }
    // Reached for a condition other than "for" and "until". Parse accepts any word of the
    // repeat-form table, so this is where the rest are turned down.
    context.Throw(472);
}

// ---- write

ZtWriteStatement::~ZtWriteStatement()
{
    delete m_data;
    delete m_target;
    delete m_position_or_message;
}

uint32_t ZtWriteStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!Operand(scanner, 454, m_data)) return kError;
    if (!SkipFactor(scanner, kZtKeywordTypeTo, 0)) return Fail(scanner, 457);
    if (ParseKind(scanner, 458, 456, m_target_kind) != kOk) return kError;
    // Standard output and standard error have no name, so m_target stays null for them, and Exec
    // has to deal with both before it evaluates the target.
    if (m_target_kind != kZtOpenKindStdout && m_target_kind != kZtOpenKindStderr &&
        !Operand(scanner, 455, m_target))
        return kError;
    // "at" and "with" share one member, so a statement can have a position or a message but not
    // both. m_with_message records which of the two it holds.
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 3)) {
        if (!Operand(scanner, 453, m_position_or_message)) return kError;
    } else if (SkipWith(scanner)) {
        if (!Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, 9)) return Fail(scanner, 453);
        m_with_message = true;
        if (!Operand(scanner, 453, m_position_or_message)) return kError;
    }
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 0)) {
        const ZtKeywordEntry* entry = nullptr;
        if (NextIn(scanner, kZtKeywordTableUnits, entry)) m_unit = entry->id;
    }
    return kOk;
}

void ZtWriteStatement::Exec(ZtExecContext& context)
{
    // The result is emptied before the data is evaluated, so data that refers to the result no
    // longer sees its earlier value.
    context.SetTheResultToEmpty();
    ZtStringRef data = nullptr;
    ValueHold<ZtStringRef> hold_data(data);
    if (!context.EvalExprAsString(m_data, 629, data)) return;
    if (m_target_kind == kZtOpenKindStderr) {
        ZtFilesExecWriteToStderr(context, data, m_unit);
        return;
    }
    if (m_target_kind == kZtOpenKindStdout) {
        ZtFilesExecWriteToStdout(context, data, m_unit);
        return;
    }
    ZtNameRef name = nullptr;
    ValueHold<ZtNameRef> hold_name(name);
    if (!context.EvalExprAsName(m_target, 629, name)) return;
    switch (m_target_kind) {
    case kZtOpenKindDriver:
    case kZtOpenKindFile: {
        // A message on a file write is neither evaluated nor sent: the data goes to the current
        // place, just as if no clause had been written.
        if (m_position_or_message == nullptr || m_with_message) {
            ZtFilesExecWriteToFileOrDriver(context, name, data, m_unit);
            return;
        }
        ZtStringRef text = nullptr;
        ValueHold<ZtStringRef> hold_text(text);
        if (!context.EvalExprAsString(m_position_or_message, 629, text)) return;
        double position = 0;
        // The end has to be tested before the number, since "eof" does not parse as one. The
        // number is passed on as written, so "at 10" gives 10, whereas a read takes 1 off. Any
        // other text sets the result and writes nothing.
        if (TextIsEnd(text))
            ZtFilesExecWriteToFileOrDriverAtEnd(context, name, data, m_unit);
        else if (TextAsReal(text, position))
            ZtFilesExecWriteToFileOrDriverAt(context, name, data, m_unit, Clamp64(position));
        else
            context.SetTheResultToCString("error seeking in file");
        return;
    }
    case kZtOpenKindProcess:
        ZtFilesExecWriteToProcess(context, name, data, m_unit);
        return;
    case kZtOpenKindSocket: {
        ZtNameRef message = nullptr;
        ValueHold<ZtNameRef> hold_message(message);
        if (!context.EvalOptionalExprAsNullable(m_position_or_message, 629, message)) return;
        ZtNetworkExecWriteToSocket(context, name, data, message);
        return;
    }
    default:
        return;
    }
}

// ---- seek

ZtSeekStatement::~ZtSeekStatement()
{
    delete m_position;
    delete m_file;
}

uint32_t ZtSeekStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 362);
    const ZtKeywordEntry* entry = nullptr;
    // The word in front of the position decides how it counts, so its id is kept as the mode.
    // Other factor words, and words outside the table, give 357.
    if (scanner.Lookup(kZtKeywordTableFactors, entry) != kOk ||
        (entry->type != kZtKeywordTypeTo && entry->type != kZtKeywordTypeFrom))
        return Fail(scanner, 357);
    m_mode = entry->id;
    if (!Operand(scanner, 360, m_position)) return kError;
    if (!SkipFactor(scanner, kZtKeywordTypeIn, 0)) return Fail(scanner, 361);
    uint32_t kind = 0;
    if (ParseKind(scanner, 363, 359, kind) != kOk) return kError;
    // ParseKind accepts every kind of the open-target table, so the limit to files is made here,
    // with the same code as for a word that is no kind.
    if (kind != kZtOpenKindFile) return Fail(scanner, 359);
    return Operand(scanner, 358, m_file) ? kOk : kError;
}

void ZtSeekStatement::Exec(ZtExecContext& context)
{
    ZtNameRef file = nullptr;
    ValueHold<ZtNameRef> hold_file(file);
    if (!context.EvalExprAsName(m_file, 521, file)) return;
    ZtStringRef text = nullptr;
    ValueHold<ZtStringRef> hold_text(text);
    if (!context.EvalExprAsString(m_position, 0, text)) return;
    // The end is sought as offset 0 from the end of the file. Text that is neither the end nor a
    // number throws 522.
    if (TextIsEnd(text)) {
        ZtFilesExecSeekToEofInFile(context, 0, file);
        return;
    }
    double position = 0;
    if (!TextAsReal(text, position)) {
        context.Throw(522);
        return;
    }
    // 11 is the id of the "to" word, the same one ParsePrinting asks for. "seek to 100" thus goes
    // to position 100, while any other mode moves by 100 from the current place, where a negative
    // number moves back.
    if (m_mode == 11)
        ZtFilesExecSeekAbsoluteInFile(context, Clamp64(position), file);
    else
        ZtFilesExecSeekRelativeInFile(context, Clamp64(position), file);
}

// ---- kill

ZtKillStatement::~ZtKillStatement()
{
    delete m_signal;
    delete m_process;
}

uint32_t ZtKillStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The signal is recognised by what is missing: if the kind word does not come first, an
    // operand must stand before it. "kill process P" leaves m_signal null, and "kill 9 process P"
    // keeps 9 as the signal.
    if (!Skip(scanner, kZtKeywordTableOpenTargets, kZtKeywordTypeOption, kZtOpenKindProcess)) {
        if (!Operand(scanner, 211, m_signal)) return kError;
        if (!Skip(scanner, kZtKeywordTableOpenTargets, kZtKeywordTypeOption, kZtOpenKindProcess))
            return Fail(scanner, 211);
    }
    return Operand(scanner, 210, m_process) ? kOk : kError;
}

void ZtKillStatement::Exec(ZtExecContext& context)
{
    ZtStringRef signal = nullptr;
    ValueHold<ZtStringRef> hold_signal(signal);
    // The signal is evaluated before the process name, and null means that none was written.
    // Choosing a signal in that case is left to the operation.
    if (!context.EvalOptionalExprAsNullable(m_signal, 279, signal)) return;
    ZtNameRef process = nullptr;
    ValueHold<ZtNameRef> hold_process(process);
    if (!context.EvalExprAsName(m_process, 278, process)) return;
    ZtFilesExecKillProcess(context, process, signal);
}

// ---- accept

ZtAcceptStatement::~ZtAcceptStatement()
{
    delete m_port;
    delete m_message;
}

uint32_t ZtAcceptStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // One kind word at most is taken, so secure and datagram are not both set. Exec tests datagram
    // first, but the order makes no difference for that reason.
    if (Skip(scanner, kZtKeywordTableSocketOptions, kZtKeywordTypeOption, 2))
        m_secure = true;
    else if (Skip(scanner, kZtKeywordTableSocketOptions, kZtKeywordTypeOption, 1))
        m_datagram = true;
    // Passes over up to three words of the socket-option table in front of the port. The results
    // are ignored on purpose: the words may be absent, and the port operand follows either way.
    for (int i = 0; i < 3; ++i)
        Skip(scanner, kZtKeywordTableSocketOptions, kZtKeywordTypeOption, 0);
    if (!Operand(scanner, 4, m_port)) return kError;
    // Both words before the message are optional, but the message itself is required. A "with"
    // after it can therefore only begin the verification clause.
    SkipWith(scanner);
    SkipMessageWord(scanner);
    if (!Operand(scanner, 4, m_message)) return kError;
    if (SkipWith(scanner)) {
        if (!SkipVerification(scanner)) return Fail(scanner, 259);
        m_verification = true;
    } else if (SkipWithout(scanner)) {
        if (!SkipVerification(scanner)) return Fail(scanner, 259);
        m_verification = false;
    }
    return kOk;
}

void ZtAcceptStatement::Exec(ZtExecContext& context)
{
    // The port and the message are both evaluated before any listening starts, and an error in
    // either reports 4. The verification setting is handed over for secure connections only.
    uint32_t port = 0;
    if (!context.EvalExprAsUInt(m_port, 4, port)) return;
    ZtNameRef message = nullptr;
    ValueHold<ZtNameRef> hold_message(message);
    if (!context.EvalExprAsName(m_message, 4, message)) return;
    if (m_datagram)
        ZtNetworkExecAcceptDatagramConnectionsOnPort(context, port, message);
    else if (m_secure)
        ZtNetworkExecAcceptSecureConnectionsOnPort(context, port, message, m_verification);
    else
        ZtNetworkExecAcceptConnectionsOnPort(context, port, message);
}

// ---- secure

ZtSecureStatement::~ZtSecureStatement()
{
    delete m_socket;
    delete m_host;
}

uint32_t ZtSecureStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry = nullptr;
    // The order of the tests matters: the lookup needs a token, and entry points to something only
    // after the lookup has succeeded. All three failures give the same code.
    if (scanner.Next(token_class) != kOk || scanner.Lookup(kZtKeywordTableOpenTargets, entry) != kOk ||
        entry->id != kZtOpenKindSocket)
        return Fail(scanner, 539);
    if (!Operand(scanner, 540, m_socket)) return kError;
    if (SkipWith(scanner)) {
        if (!SkipVerification(scanner)) return Fail(scanner, 541);
        m_flags |= 1;
        if (SkipFor(scanner)) {
            if (!SkipOption(scanner, kOptionHost)) return Fail(scanner, 549);
            if (!Operand(scanner, 548, m_host)) return kError;
        }
    }
    // Not an else: "without verification" may follow a "with" clause and then clears the bit
    // again. A host read before it is kept and still passed to the operation.
    if (SkipWithout(scanner)) {
        if (!SkipVerification(scanner)) return Fail(scanner, 541);
        m_flags &= uint8_t(~1);
    }
    return kOk;
}

void ZtSecureStatement::Exec(ZtExecContext& context)
{
    ZtNameRef socket = nullptr;
    ValueHold<ZtNameRef> hold_socket(socket);
    if (!context.EvalExprAsName(m_socket, 805, socket)) return;
    ZtNameRef host = nullptr;
    ValueHold<ZtNameRef> hold_host(host);
    // With no host written the operation gets the empty name and not null. The same is done when
    // "open" makes a socket.
    if (m_host != nullptr) {
        if (!context.EvalExprAsName(m_host, 808, host)) return;
    } else {
        host = ZtRetain(kZtEmptyName);
    }
    ZtSecurityExecSecureSocket(context, socket, (m_flags & 1) != 0, host);
}

// ---- post

ZtPostStatement::~ZtPostStatement()
{
    delete m_data;
    delete m_url;
}

uint32_t ZtPostStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!Operand(scanner, 282, m_data)) return kError;
    if (!SkipFactor(scanner, kZtKeywordTypeTo, 0)) return Fail(scanner, 283);
    // The word for a URL is optional, so "post D to url U" and "post D to U" parse alike.
    SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeUrl);
    return Operand(scanner, 284, m_url) ? kOk : kError;
}

void ZtPostStatement::Exec(ZtExecContext& context)
{
    ZtValueRef data = nullptr;
    ValueHold<ZtValueRef> hold_data(data);
    // The data is taken as a value of any type and not turned into a string here, so the operation
    // sees its real type. Only the URL is made a string.
    if (!context.EvalExprAsValueRef(m_data, 399, data)) return;
    ZtStringRef url = nullptr;
    ValueHold<ZtStringRef> hold_url(url);
    if (!context.EvalExprAsString(m_url, 398, url)) return;
    ZtNetworkExecPostToUrl(context, data, url);
}

// ---- load, unload

ZtLoadStatement::~ZtLoadStatement()
{
    delete m_source;
    delete m_message;
}

uint32_t ZtLoadStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The two statements behind "load" share their members: for an extension m_message holds the
    // resource path, and for a URL it holds the message name. Bit 1 tells Exec which reading
    // applies, and bit 4 says that the source is data and not a file name.
    if (SkipOption(scanner, kOptionExtension)) {
        m_flags |= 1;
        if (!SkipFactor(scanner, kZtKeywordTypeFrom, 0)) return Fail(scanner, 561);
        // After "from" one of the two words has to stand: "data" sets bit 4, and "file" is the
        // default that sets nothing. Anything else gives 560.
        if (SkipOption(scanner, kOptionData))
            m_flags |= 4;
        else if (!SkipOption(scanner, kOptionFile))
            return Fail(scanner, 560);
        if (!Operand(scanner, 556, m_source)) return kError;
        if (SkipWith(scanner)) {
            if (!SkipOption(scanner, kOptionResource)) return Fail(scanner, 557);
            if (!SkipOption(scanner, kOptionPath)) return Fail(scanner, 558);
            if (!Operand(scanner, 559, m_message)) return kError;
            m_flags |= 2;
        }
        return kOk;
    }
    SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeUrl);
    if (!Operand(scanner, 216, m_source)) return kError;
    if (SkipWith(scanner)) {
        SkipMessageWord(scanner);
        if (!Operand(scanner, 217, m_message)) return kError;
    }
    return kOk;
}

void ZtLoadStatement::Exec(ZtExecContext& context)
{
    if ((m_flags & 1) != 0) {
        ZtStringRef path = nullptr;
        ValueHold<ZtStringRef> hold_path(path);
        // The resource path is evaluated before the source, so an error in it (868) is reported
        // ahead of one in the source (867).
        if (!EvalOptionalString(context, m_message, 868, path)) return;
        if ((m_flags & 4) != 0) {
            ZtDataRef data = nullptr;
            ValueHold<ZtDataRef> hold_data(data);
            // Evaluated as data and not as a string, so the bytes of the extension do not go
            // through a text conversion here.
            if (!context.EvalExprAsData(m_source, 867, data)) return;
            ZtEngineExecLoadExtensionFromData(context, data, path);
        } else {
            ZtStringRef file = nullptr;
            ValueHold<ZtStringRef> hold_file(file);
            if (!context.EvalExprAsString(m_source, 867, file)) return;
            ZtEngineExecLoadExtensionFromFile(context, file, path);
        }
        return;
    }
    ZtNameRef message = nullptr;
    ValueHold<ZtNameRef> hold_message(message);
    // The message is evaluated ahead of the URL, and a missing one becomes the empty name. Nothing
    // is loaded if either fails.
    if (m_message != nullptr) {
        if (!context.EvalExprAsName(m_message, 289, message)) return;
    } else {
        message = ZtRetain(kZtEmptyName);
    }
    ZtStringRef url = nullptr;
    ValueHold<ZtStringRef> hold_url(url);
    if (!context.EvalExprAsString(m_source, 288, url)) return;
    ZtNetworkExecLoadUrl(context, url, message);
}

ZtUnloadStatement::~ZtUnloadStatement()
{
    delete m_target;
}

uint32_t ZtUnloadStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The word for a URL is tried only when the extension word is absent. Both forms then read one
    // target, report 433 if it is missing, and differ only in the bit that Exec tests.
    if (SkipOption(scanner, kOptionExtension))
        m_flags |= 1;
    else
        SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeUrl);
    return Operand(scanner, 433, m_target) ? kOk : kError;
}

void ZtUnloadStatement::Exec(ZtExecContext& context)
{
    ZtStringRef target = nullptr;
    ValueHold<ZtStringRef> hold_target(target);
    if (!context.EvalExprAsString(m_target, 288, target)) return;
    if ((m_flags & 1) != 0)
        ZtEngineExecUnloadExtension(context, target);
    else
        ZtNetworkExecUnloadUrl(context, target);
}
