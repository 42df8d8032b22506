// The "_internal" statement and its verbs.

#include "installer/internal_command.h"

#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/object.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "installer/installer_payload.h"
#include "installer/installer_windows.h"

namespace {

// Whether the current token is the word, letter case included.
bool TokenIsExactly(ZtScanner& scanner, const char* word)
{
    uint32_t length = scanner.GetTokenLength();
    const ZtChar* chars = scanner.GetTokenChars();
    uint32_t i = 0;
    for (; word[i] != 0; ++i)
        if (i >= length || chars[i] != ZtChar(uint8_t(word[i]))) return false;
    return i == length;
}

bool NextWord(ZtScanner& scanner, uint32_t& r_status)
{
    ZtTokenClass token_class;
    r_status = scanner.Next(token_class);
    return r_status == kZtParseStatusNormal && token_class == kZtTokenClassIdentifier;
}

// One expression; `code` (unless 0) is added when it does not parse.
bool ParseArgument(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression, bool commas = true)
{
    if (scanner.ParseExpression(false, commas, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    if (code != 0) ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

bool AtLineEnd(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript) return true;
    if (status == kZtParseStatusNormal) scanner.Backup();
    return false;
}

bool SetResult(ZtExecContext& context, const char* text)
{
    return context.TrySetTheResultToCString(text);
}

// ---- The verbs.

class ZtInternalPayloadOpen : public ZtStatement
{
public:
    ~ZtInternalPayloadOpen() override { delete m_path; }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        if (AtLineEnd(scanner)) return kZtParseStatusNormal;
        return ParseArgument(scanner, 0, m_path) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        char* path = nullptr;
        if (m_path != nullptr) {
            ZtStringRef text = nullptr;
            if (!context.EvalExprAsString(m_path, 0, text)) return;
            uint32_t count = 0;
            bool converted = ZtStringConvertToUTF8(text, path, count);
            ZtValueRelease(text);
            if (!converted) {
                context.Throw(0);
                return;
            }
        }
        uint32_t status = ZtInstallerOpenPayload(path);
        ZtMemoryDeallocate(path);
        switch (status) {
        case kZtInstallerOpened:
            context.SetTheResultToEmpty();
            break;
        case kZtInstallerCannotMapFile:
            SetResult(context, "could not load paylod from file");
            break;
        case kZtInstallerNoPayload:
            SetResult(context, "could not find payload");
            break;
        case kZtInstallerCannotOpenPayload:
            SetResult(context, "could not open payload");
            break;
        default:
            break;
        }
    }

private:
    ZtExpression* m_path = nullptr;
};

class ZtInternalPayloadClose : public ZtStatement
{
public:
    void Exec(ZtExecContext&) override { ZtInstallerClosePayload(); }
};

// Holds the open payload for the length of a verb.
class PayloadUse
{
public:
    PayloadUse() : m_payload(ZtInstallerRetainPayload()) {}
    ~PayloadUse() { ZtInstallerReleasePayload(m_payload); }
    PayloadUse(const PayloadUse&) = delete;
    PayloadUse& operator=(const PayloadUse&) = delete;
    ZtPayloadArchive* Get() const
    {
        return m_payload != nullptr ? ZtInstallerPayloadGetArchive(m_payload) : nullptr;
    }

private:
    ZtInstallerPayload* m_payload;
};

bool AppendName(void* context, ZtStringRef name)
{
    ZtStringRef list = static_cast<ZtStringRef>(context);
    if (!ZtStringIsEmpty(list) && !ZtStringAppendChar(list, 4)) return false;
    return ZtStringAppend(list, name);
}

class ZtInternalPayloadList : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override
    {
        PayloadUse payload;
        if (payload.Get() == nullptr) {
            SetResult(context, "payload not open");
            return;
        }
        ZtStringRef list = nullptr;
        if (!ZtStringCreateMutable(0, list) ||
            !ZtPayloadArchiveForEachName(payload.Get(), AppendName, list)) {
            ZtValueRelease(list);
            context.Throw(0);
            return;
        }
        context.SetItToValue(list);
        ZtValueRelease(list);
    }
};

class ZtInternalPayloadDescribe : public ZtStatement
{
public:
    ~ZtInternalPayloadDescribe() override { delete m_entry; }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        return ParseArgument(scanner, 301, m_entry) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        ZtStringRef entry = nullptr;
        if (!context.EvalExprAsString(m_entry, 465, entry)) return;
        PayloadUse payload;
        ZtPayloadDescription description;
        if (payload.Get() == nullptr) {
            SetResult(context, "payload not open");
        } else if (!ZtPayloadArchiveDescribe(payload.Get(), entry, description)) {
            SetResult(context, "describe failed");
        } else {
            ZtStringRef text = nullptr;
            if (ZtStringFormat(text, ",%u,%u,,%u,", description.crc, description.uncompressed_size,
                               description.compressed_size))
                context.SetItToValue(text);
            else
                context.Throw(0);
            ZtValueRelease(text);
        }
        ZtValueRelease(entry);
    }

private:
    ZtExpression* m_entry = nullptr;
};

// What the extraction's blocks go through: "it" or the file (written before this sees them), then
// the progress message while the target lives.
struct Extraction
{
    ZtExecContext* context;
    ZtVariableRef* it; // null when extracting to a file
    ZtObjectHandle* target;
    ZtStringRef entry;
};

bool DeliverBlock(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t total)
{
    auto* extraction = static_cast<Extraction*>(context);
    if (extraction->it != nullptr && count > 0) {
        ZtStringRef text = nullptr;
        if (!ZtStringCreateWithNativeChars(bytes, count, text)) return false;
        extraction->it->Set(*extraction->context, text, kZtVariableSetAfter);
        ZtValueRelease(text);
    }
    if (extraction->target != nullptr && extraction->target->IsValid()) {
        ZtNumberRef delivered = nullptr, size = nullptr;
        if (!ZtNumberCreateWithUnsignedInteger(uint32_t(uint64_t(offset) + count), delivered) ||
            !ZtNumberCreateWithUnsignedInteger(total, size)) {
            ZtValueRelease(delivered);
            return false;
        }
        extraction->target->Get()->MessageWithThreeValues(ZtNAME("payloadProgress"), extraction->entry,
                                                          delivered, size);
        ZtValueRelease(delivered);
        ZtValueRelease(size);
    }
    return true;
}

class ZtInternalPayloadExtract : public ZtStatement
{
public:
    ~ZtInternalPayloadExtract() override
    {
        delete m_entry;
        delete m_file;
    }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        if (!ParseArgument(scanner, 301, m_entry)) return kZtParseStatusError;
        if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) != kZtParseStatusNormal)
            return kZtParseStatusNormal;
        return ParseArgument(scanner, 301, m_file) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        ZtStringRef entry = nullptr, file = nullptr;
        if (!context.EvalExprAsString(m_entry, 465, entry)) return;
        if (m_file == nullptr)
            file = ZtRetain(kZtEmptyString);
        else if (!context.EvalExprAsString(m_file, 465, file)) {
            ZtValueRelease(entry);
            return;
        }
        Run(context, entry, file);
        ZtValueRelease(entry);
        ZtValueRelease(file);
    }

private:
    void Run(ZtExecContext& context, ZtStringRef entry, ZtStringRef file)
    {
        PayloadUse payload;
        if (payload.Get() == nullptr) {
            SetResult(context, "payload not open");
            return;
        }
        ZtObjectHandle* target = g_targetObject != nullptr ? g_targetObject->GetHandle() : nullptr;
        ZtVariableRef* it = context.GetIt();
        context.SetItToEmpty();
        bool to_file = !ZtStringIsEmpty(file);
        Extraction extraction = {&context, to_file ? nullptr : it, target, entry};
        uint32_t status;
        if (to_file)
            status = ZtInstallerExtractToFile(payload.Get(), entry, file, DeliverBlock, &extraction);
        else
            status = ZtPayloadArchiveExtract(payload.Get(), entry, DeliverBlock, &extraction)
                         ? kZtInstallerWritten
                         : kZtInstallerFailed;
        if (status == kZtInstallerWritten)
            context.SetTheResultToEmpty();
        else
            SetResult(context,
                      status == kZtInstallerCannotOpenFile ? "could not open file" : "extract failed");
        // Running out of memory is reported in the result like any other failure.
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        if (target != nullptr) target->Release();
    }

    ZtExpression* m_entry = nullptr;
    ZtExpression* m_file = nullptr;
};

class ZtInternalPayloadPatch : public ZtStatement
{
public:
    ~ZtInternalPayloadPatch() override
    {
        delete m_patch;
        delete m_base;
        delete m_output;
    }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        bool parsed =
            ParseArgument(scanner, 0, m_patch) &&
            scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) == kZtParseStatusNormal &&
            ParseArgument(scanner, 0, m_base) &&
            scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 7) == kZtParseStatusNormal &&
            ParseArgument(scanner, 0, m_output);
        return parsed ? kZtParseStatusNormal : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        ZtStringRef patch = nullptr, base = nullptr, output = nullptr;
        if (context.EvalExprAsString(m_patch, 858, patch) && context.EvalExprAsString(m_base, 859, base) &&
            context.EvalExprAsString(m_output, 827, output)) {
            PayloadUse payload;
            if (payload.Get() == nullptr) {
                SetResult(context, "payload not open");
            } else if (!ZtInstallerPatchToFile(payload.Get(), patch, base, output)) {
                SetResult(context, "patch failed");
                ZtErrorRef error = nullptr;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
            }
        }
        ZtValueRelease(patch);
        ZtValueRelease(base);
        ZtValueRelease(output);
    }

private:
    ZtExpression* m_patch = nullptr;
    ZtExpression* m_base = nullptr;
    ZtExpression* m_output = nullptr;
};

// A verb of one string argument that puts its answer into the result.
class OneArgumentVerb : public ZtStatement
{
public:
    ~OneArgumentVerb() override { delete m_argument; }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        return ParseArgument(scanner, 0, m_argument) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        ZtStringRef argument = nullptr;
        if (!context.EvalExprAsString(m_argument, Code(), argument)) return;
        Answer(context, argument);
        ZtValueRelease(argument);
    }

protected:
    virtual uint32_t Code() const = 0;
    virtual void Answer(ZtExecContext& context, ZtStringRef argument) = 0;

private:
    ZtExpression* m_argument = nullptr;
};

class ZtInternalListTasksWithModule : public OneArgumentVerb
{
    uint32_t Code() const override { return 828; }
    void Answer(ZtExecContext& context, ZtStringRef module) override
    {
        ZtStringRef list = nullptr;
        if (!ZtInstallerListTasksWithModule(module, list)) {
            context.Throw(0);
            return;
        }
        context.SetTheResultToValue(list);
        ZtValueRelease(list);
    }
};

class ZtInternalCanDeleteKey : public OneArgumentVerb
{
    uint32_t Code() const override { return 830; }
    void Answer(ZtExecContext& context, ZtStringRef key) override
    {
        context.SetTheResultToValue(ZtInstallerCanDeleteKey(key) ? kZtTrueString : kZtFalseString);
    }
};

class ZtInternalCanDeleteFile : public OneArgumentVerb
{
    uint32_t Code() const override { return 829; }
    void Answer(ZtExecContext& context, ZtStringRef path) override
    {
        context.SetTheResultToValue(ZtInstallerCanDeleteFile(path) ? kZtTrueString : kZtFalseString);
    }
};

// "bounce" and "bounceCancel" do nothing in this build.
class ZtInternalBounce : public ZtStatement
{
public:
    void Exec(ZtExecContext&) override {}
};

class ZtInternalBounceCancel : public ZtStatement
{
public:
    void Exec(ZtExecContext&) override {}
};

class ZtInternalShowBalloon : public ZtStatement
{
public:
    ~ZtInternalShowBalloon() override
    {
        delete m_title;
        delete m_message;
    }
    uint32_t Parse(ZtScanner& scanner) override
    {
        SetPosition(scanner);
        return ParseArgument(scanner, 0, m_title, false) && ParseArgument(scanner, 0, m_message, false)
                   ? kZtParseStatusNormal
                   : kZtParseStatusError;
    }
    void Exec(ZtExecContext& context) override
    {
        ZtStringRef title = nullptr, message = nullptr;
        if (context.EvalExprAsString(m_title, 0, title) && context.EvalExprAsString(m_message, 0, message))
            ZtInstallerShowBalloon(title, message);
        ZtValueRelease(title);
        ZtValueRelease(message);
    }

private:
    ZtExpression* m_title = nullptr;
    ZtExpression* m_message = nullptr;
};

template <typename Verb> ZtStatement* Make()
{
    return new (std::nothrow) Verb;
}

} // namespace

const ZtInternalVerb ZtInternalVerbTable[] = {
    {"payload", "open", Make<ZtInternalPayloadOpen>},
    {"payload", "close", Make<ZtInternalPayloadClose>},
    {"payload", "list", Make<ZtInternalPayloadList>},
    {"payload", "describe", Make<ZtInternalPayloadDescribe>},
    {"payload", "extract", Make<ZtInternalPayloadExtract>},
    {"payload", "patch", Make<ZtInternalPayloadPatch>},
    {"listTasksWithModule", nullptr, Make<ZtInternalListTasksWithModule>},
    {"canDeleteKey", nullptr, Make<ZtInternalCanDeleteKey>},
    {"canDeleteFile", nullptr, Make<ZtInternalCanDeleteFile>},
    {"bounce", nullptr, Make<ZtInternalBounce>},
    {"bounceCancel", nullptr, Make<ZtInternalBounceCancel>},
    {"showBalloon", nullptr, Make<ZtInternalShowBalloon>},
};
const uint32_t ZtInternalVerbCount = sizeof ZtInternalVerbTable / sizeof ZtInternalVerbTable[0];

ZtInternalCommand::~ZtInternalCommand()
{
    delete m_verb;
}

uint32_t ZtInternalCommand::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    uint32_t status;
    if (!NextWord(scanner, status)) {
        if (status == kZtParseStatusNormal) scanner.Backup();
        ZtParseErrors.AddAtScanner(494, scanner);
        return kZtParseStatusError;
    }
    const ZtInternalVerb* verb = nullptr;
    for (uint32_t i = 0; i < ZtInternalVerbCount && verb == nullptr; ++i) {
        const ZtInternalVerb& row = ZtInternalVerbTable[i];
        if (!TokenIsExactly(scanner, row.first)) continue;
        if (row.second == nullptr) {
            verb = &row;
            break;
        }
        // The first word stays the current token while each row's second word is tried.
        ZtScanner saved(scanner);
        uint32_t second_status;
        if (NextWord(scanner, second_status) && TokenIsExactly(scanner, row.second)) {
            verb = &row;
            break;
        }
        scanner = saved;
    }
    if (verb == nullptr) {
        ZtParseErrors.AddAtScanner(494, scanner);
        return kZtParseStatusError;
    }
    m_verb = verb->factory();
    if (m_verb == nullptr) return kZtParseStatusError;
    if (m_verb->Parse(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
    ZtTokenClass token_class;
    uint32_t end = scanner.Next(token_class);
    if (end != kZtParseStatusEndOfLine && end != kZtParseStatusEndOfScript) {
        if (end == kZtParseStatusNormal) scanner.Backup();
        ZtParseErrors.AddAtScanner(496, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

void ZtInternalCommand::Exec(ZtExecContext& context)
{
    if (m_verb == nullptr) return;
    m_verb->Exec(context);
    if (context.GetStatus() != kZtExecStatusNormal) context.SetStatus(kZtExecStatusError);
}
