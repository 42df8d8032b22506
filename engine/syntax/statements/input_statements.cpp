// The input simulation and media statements.

#include "engine/syntax/statements/input_statements.h"

#include <new>

#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/exec/graphics.h"
#include "engine/exec/interface.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/objects/object.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace {

// Keyword ids these grammars read.
constexpr uint16_t kWith = 7;      // repeat forms table
constexpr uint16_t kAt = 3;        // factors table, preposition
constexpr uint16_t kFrom = 5;      // factors table, "from"
constexpr uint16_t kTo = 11;       // factors table, "to"
constexpr uint16_t kRelative = 10; // factors table, "to" type
constexpr uint16_t kOn = 9;        // factors table, "of" type
constexpr uint16_t kWithout = 12;  // option words table, preposition
constexpr uint16_t kNothing = 1;   // option words table
constexpr uint16_t kMessages = 1;  // wait options table
constexpr uint16_t kWaiting = 2;   // wait options table
constexpr uint16_t kIdProperty = 219;
constexpr uint16_t kFileWord = 2; // file targets table
constexpr uint16_t kBackground = 3;
constexpr uint16_t kCard = 5;

// Words of the play options table.
enum PlayWord : uint16_t
{
    kPlayAudioClip = 1,
    kPlayBack = 2,
    kPlayForward = 3,
    kPlayLooping = 4,
    kPlayOptions = 5,
    kPlayPause = 6,
    kPlayPlayer = 7,
    kPlayResume = 8,
    kPlayStep = 9,
    kPlayStop = 10,
    kPlayTempo = 11,
    kPlayVideoClip = 12,
    kPlayVideo = 13,
};

uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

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
bool SkipPlayWord(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTablePlayOptions, kZtKeywordTypeOption, id);
}

// An operand in the normal mode, where a comma joins two operands.
bool Operand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(false, true, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// An operand tried quietly: when it does not parse the scanner returns to where it began. Running
// out of memory is no absent operand: the statement fails with the failure pending.
enum class Quiet
{
    kParsed,
    kAbsent,
    kFailed,
};
Quiet QuietOperand(ZtScanner& scanner, ZtExpression*& r_expression)
{
    ZtScanner before(scanner);
    g_errorSuppression++;
    bool parsed = scanner.ParseExpression(false, true, r_expression) == kZtParseStatusNormal;
    g_errorSuppression--;
    if (parsed) return Quiet::kParsed;
    delete r_expression;
    r_expression = nullptr;
    scanner = before;
    return ZtErrorIsPending() ? Quiet::kFailed : Quiet::kAbsent;
}

bool ObjectChunk(ZtScanner& scanner, uint32_t code, ZtChunk*& r_chunk)
{
    r_chunk = new (std::nothrow) ZtChunk(false);
    if (r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// The object of the chunk when it is of a type the test accepts; `code` thrown otherwise.
template <typename Test>
bool ResolveTyped(ZtExecContext& context, ZtChunk* chunk, uint32_t code, Test accepts, ZtObject*& r_object)
{
    uint32_t part = 0;
    r_object = nullptr;
    if (!chunk->GetObjectAndPart(context, r_object, part, true) || r_object == nullptr ||
        !accepts(r_object->GetType())) {
        context.Throw(code);
        return false;
    }
    return true;
}

// "with" MODIFIERS after the operands.
uint32_t ParseModifiers(ZtScanner& scanner, uint16_t& r_modifiers)
{
    if (!SkipWith(scanner)) return kZtParseStatusNormal;
    return ZtParseModifierKeys(scanner, r_modifiers);
}

} // namespace

// ---- click.

ZtClickStatement::~ZtClickStatement()
{
    delete m_button;
    delete m_point;
}

uint32_t ZtClickStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipWith(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeButton) && !Operand(scanner, 45, m_button))
        return kZtParseStatusError;
    if (!SkipFactor(scanner, kZtKeywordTypePreposition, kAt)) return Fail(scanner, 47);
    if (!Operand(scanner, 46, m_point)) return kZtParseStatusError;
    return ParseModifiers(scanner, m_modifiers);
}

void ZtClickStatement::Exec(ZtExecContext& context)
{
    uint32_t button;
    if (!context.EvalOptionalExprAsUInt(m_button, uint32_t(m_default_button), 99, button)) return;
    ZtPoint point;
    if (!context.EvalExprAsPoint(m_point, 100, point)) return;
    ZtInterfaceExecClickCmd(context, button, point, m_modifiers);
}

// ---- drag.

ZtDragStatement::~ZtDragStatement()
{
    delete m_button;
    delete m_start;
    delete m_end;
}

uint32_t ZtDragStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipWith(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeButton) && !Operand(scanner, 86, m_button))
        return kZtParseStatusError;
    if (!SkipFactor(scanner, kZtKeywordTypeFrom, kFrom)) return Fail(scanner, 89);
    if (!Operand(scanner, 88, m_start)) return kZtParseStatusError;
    if (!SkipFactor(scanner, kZtKeywordTypeTo, kTo)) return Fail(scanner, 90);
    if (!Operand(scanner, 87, m_end)) return kZtParseStatusError;
    return ParseModifiers(scanner, m_modifiers);
}

void ZtDragStatement::Exec(ZtExecContext& context)
{
    uint32_t button;
    if (!context.EvalOptionalExprAsUInt(m_button, uint32_t(m_default_button), 172, button)) return;
    ZtPoint start;
    if (!context.EvalExprAsPoint(m_start, 175, start)) return;
    ZtPoint end;
    if (!context.EvalExprAsPoint(m_end, 173, end)) return;
    ZtInterfaceExecDrag(context, button, start, end, m_modifiers);
}

// ---- type.

ZtTypeStatement::~ZtTypeStatement()
{
    delete m_text;
}

uint32_t ZtTypeStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!Operand(scanner, 429, m_text)) return kZtParseStatusError;
    return ParseModifiers(scanner, m_modifiers);
}

void ZtTypeStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text;
    if (!context.EvalExprAsString(m_text, 605, text)) return;
    ZtInterfaceExecType(context, text, m_modifiers);
    ZtValueRelease(text);
}

// ---- move.

ZtMoveStatement::~ZtMoveStatement()
{
    delete m_object;
    delete m_start;
    delete m_destination;
    delete m_duration;
}

uint32_t ZtMoveStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ObjectChunk(scanner, 247, m_object)) return kZtParseStatusError;
    if (SkipFactor(scanner, kZtKeywordTypeFrom, kFrom) && !Operand(scanner, 249, m_start))
        return kZtParseStatusError;
    if (SkipFactor(scanner, kZtKeywordTypeTo, kRelative))
        m_relative = true;
    else if (!SkipFactor(scanner, kZtKeywordTypeTo, kTo))
        return Fail(scanner, 251);
    if (!Operand(scanner, 248, m_destination)) return kZtParseStatusError;
    uint16_t unit = 0;
    if (ZtParseDelay(scanner, m_duration, unit) != kZtParseStatusNormal) return kZtParseStatusError;
    m_unit = unit;
    if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypePreposition, kWithout)) {
        if (Skip(scanner, kZtKeywordTableWaitOptions, kZtKeywordTypeOption, kMessages))
            m_messages = false;
        else if (Skip(scanner, kZtKeywordTableWaitOptions, kZtKeywordTypeOption, kWaiting))
            m_waiting = false;
        else
            return Fail(scanner, 250);
    }
    return kZtParseStatusNormal;
}

void ZtMoveStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
    if (!m_object->GetObjectAndPart(context, object, part, true) || object == nullptr) {
        context.Throw(325);
        return;
    }
    double duration;
    if (!context.EvalOptionalExprAsDouble(m_duration, 0.0, 327, duration)) return;
    if (m_start == nullptr) {
        ZtStringRef text;
        if (!context.EvalExprAsString(m_destination, 326, text)) return;
        ZtPoint* points = nullptr;
        uint32_t count = 0;
        bool parsed = ZtUtilParsePoints(text, points, count);
        ZtValueRelease(text);
        if (!parsed) {
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            context.Throw(329);
            return;
        }
        ZtInterfaceExecMoveObjectAlong(context, object, points, count, m_relative, duration, m_unit,
                                       m_waiting, m_messages);
        ZtMemoryDeleteArray(points);
        return;
    }
    ZtPoint end;
    if (!context.EvalExprAsPoint(m_destination, 326, end)) return;
    ZtPoint start;
    if (!context.EvalExprAsPoint(m_start, 330, start)) return;
    ZtInterfaceExecMoveObjectBetween(context, object, start, end, duration, m_unit, m_waiting, m_messages);
}

// ---- beep.

ZtBeepStatement::~ZtBeepStatement()
{
    delete m_count;
}

uint32_t ZtBeepStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return QuietOperand(scanner, m_count) == Quiet::kFailed ? kZtParseStatusError : kZtParseStatusNormal;
}

void ZtBeepStatement::Exec(ZtExecContext& context)
{
    uint32_t count;
    if (!context.EvalOptionalExprAsUInt(m_count, 1u, 44, count)) return;
    ZtInterfaceExecBeep(context, count);
}

// ---- focus.

ZtFocusStatement::~ZtFocusStatement()
{
    delete m_object;
}

uint32_t ZtFocusStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipFactor(scanner, kZtKeywordTypeOf, kOn);
    if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kNothing))
        return kZtParseStatusNormal;
    return ObjectChunk(scanner, 136, m_object) ? 1 : 0;
}

void ZtFocusStatement::Exec(ZtExecContext& context)
{
    if (m_object == nullptr) {
        ZtInterfaceExecFocusOnNothing(context);
        return;
    }
    // Only controls and groups take the focus.
    ZtObject* object;
    auto is_control = [](uint32_t type) { return type > kZtChunkTypeMarked && type <= kZtChunkTypeField; };
    if (!ResolveTyped(context, m_object, 213, is_control, object)) return;
    ZtInterfaceExecFocusOn(context, object);
}

// ---- play, prepare.

ZtPlayStatement::~ZtPlayStatement()
{
    delete m_clip;
    delete m_tempo;
    delete m_location;
    delete m_options;
    delete m_target;
}

uint32_t ZtPlayStatement::GetOperation() const
{
    struct Flag
    {
        bool set;
        uint32_t operation;
    };
    const Flag player[] = {{m_pause, kZtPlayOperationPause},
                           {m_step_forward, kZtPlayOperationStepForward},
                           {m_step_back, kZtPlayOperationStepBack},
                           {m_stop, kZtPlayOperationStop},
                           {m_resume, kZtPlayOperationResume}};
    const Flag video[] = {{m_step_forward, kZtPlayOperationStepForward},
                          {m_step_back, kZtPlayOperationStepBack},
                          {m_pause, kZtPlayOperationPause},
                          {m_stop, kZtPlayOperationStop},
                          {m_resume, kZtPlayOperationResume}};
    for (const Flag& flag : m_player ? player : video)
        if (flag.set) return flag.operation;
    return kZtPlayOperationPlay;
}

uint32_t ZtPlayStatement::ParseOptions(ZtScanner& scanner)
{
    if (SkipPlayWord(scanner, kPlayStep)) {
        m_video_clip = true;
        if (SkipPlayWord(scanner, kPlayForward))
            m_step_forward = true;
        else if (SkipPlayWord(scanner, kPlayBack))
            m_step_back = true;
    }
    m_pause = SkipPlayWord(scanner, kPlayPause);
    m_resume = SkipPlayWord(scanner, kPlayResume);
    m_stop = SkipPlayWord(scanner, kPlayStop);
    if (SkipPlayWord(scanner, kPlayAudioClip)) m_audio_clip = true;
    if (SkipPlayWord(scanner, kPlayVideoClip)) m_video_clip = true;
    if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kBackground))
        m_part = kZtChunkTypeBackground;
    if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kCard)) m_part = kZtChunkTypeCard;
    m_player = SkipPlayWord(scanner, kPlayPlayer);
    if (SkipFactor(scanner, kZtKeywordTypeProperty, kIdProperty)) m_chunk_kind = 27;
    return kZtParseStatusNormal;
}

uint32_t ZtPlayStatement::Parse(ZtScanner& scanner)
{
    constexpr uint32_t kErrorClip = 274;
    constexpr uint32_t kErrorTarget = 278;
    SetPosition(scanner);
    if (m_prepare) {
        ZtScanner before(scanner);
        if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeImage)) {
            if (Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, kFileWord)) {
                m_image_file = true;
                return Operand(scanner, kErrorClip, m_clip) ? 1 : 0;
            }
            scanner = before;
            m_image_object = true;
            return ObjectChunk(scanner, kErrorTarget, m_target) ? 1 : 0;
        }
    }
    if (SkipPlayWord(scanner, kPlayVideo)) {
        m_video_clip = true;
        return Operand(scanner, kErrorClip, m_clip) ? 1 : 0;
    }
    ParseOptions(scanner);
    if (m_stop && !m_video_clip && !m_player) {
        // "play stop": the current audio clip stops.
        m_audio_clip = true;
        return kZtParseStatusNormal;
    }
    if (!m_audio_clip && !m_video_clip && !m_player) m_audio_clip = true;
    SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeUrl);
    Quiet clip = QuietOperand(scanner, m_clip);
    if (clip != Quiet::kParsed) {
        if (clip == Quiet::kAbsent && (m_step_forward || m_step_back || m_stop)) return kZtParseStatusNormal;
        return Fail(scanner, kErrorClip);
    }
    if (SkipFactor(scanner, kZtKeywordTypeOf, 0) && !ObjectChunk(scanner, kErrorTarget, m_target))
        return kZtParseStatusError;
    m_looping = SkipPlayWord(scanner, kPlayLooping);
    if (!m_video_clip) {
        if (SkipPlayWord(scanner, kPlayTempo) && !Operand(scanner, 277, m_tempo)) return kZtParseStatusError;
        // Notes are accepted and never played.
        return QuietOperand(scanner, m_location) == Quiet::kFailed ? kZtParseStatusError
                                                                   : kZtParseStatusNormal;
    }
    if (SkipFactor(scanner, kZtKeywordTypePreposition, kAt) && !Operand(scanner, 275, m_location))
        return kZtParseStatusError;
    if (SkipPlayWord(scanner, kPlayOptions) && !Operand(scanner, 276, m_options)) return kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtPlayStatement::ExecPrepareImage(ZtExecContext& context)
{
    constexpr uint32_t kError = 391;
    if (m_image_object) {
        ZtObject* image;
        auto is_image = [](uint32_t type) { return type == kZtChunkTypeImage; };
        if (ResolveTyped(context, m_target, kError, is_image, image))
            ZtGraphicsExecPrepareImage(context, image);
        return;
    }
    ZtStringRef path;
    if (!context.EvalExprAsString(m_clip, kError, path)) return;
    ZtGraphicsExecPrepareImageFile(context, path);
    ZtValueRelease(path);
}

void ZtPlayStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kError = 391;
    context.SetTheResultToEmpty();
    if (m_image_object || m_image_file) return ExecPrepareImage(context);
    uint32_t operation = GetOperation();
    if (m_clip == nullptr) {
        if (m_video_clip)
            ZtMultimediaExecPlayLastVideoOperation(context, operation);
        else if (!m_player)
            ZtMultimediaExecPlayStopAudio(context);
        return;
    }
    ZtObject* stack = nullptr;
    auto is_stack = [](uint32_t type) { return type == kZtChunkTypeStack; };
    if (m_target != nullptr && !ResolveTyped(context, m_target, kError, is_stack, stack)) return;
    ZtStringRef name;
    if (!context.EvalExprAsString(m_clip, kError, name)) return;
    if (m_player) {
        ZtMultimediaExecPlayPlayerOperation(context, stack, m_chunk_kind, name, m_part, operation);
    } else if (m_video_clip && operation != kZtPlayOperationPlay) {
        ZtMultimediaExecPlayVideoOperation(context, stack, m_chunk_kind, name, operation);
    } else if (m_video_clip) {
        ZtPoint location{};
        ZtPoint* at = nullptr;
        ZtStringRef options = nullptr;
        if (m_location != nullptr) {
            if (!context.EvalExprAsPoint(m_location, 392, location)) {
                ZtValueRelease(name);
                return;
            }
            at = &location;
        }
        if (!context.EvalOptionalExprAsNullableString(m_options, 393, options)) {
            ZtValueRelease(name);
            return;
        }
        if (m_prepare)
            ZtMultimediaExecPrepareVideoClip(context, stack, m_chunk_kind, name, m_looping, at, options);
        else
            ZtMultimediaExecPlayVideoClip(context, stack, m_chunk_kind, name, m_looping, at, options);
        ZtValueRelease(options);
    } else {
        ZtMultimediaExecPlayAudioClip(context, stack, m_chunk_kind, name, m_looping);
    }
    ZtValueRelease(name);
}
