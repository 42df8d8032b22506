// The visual effect statement.

#include "engine/syntax/statements/visual_effect_statement.h"

#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/syntax/statements/command_grammar.h"

using namespace zt_command_grammar;

namespace {

constexpr uint32_t kOk = kZtParseStatusNormal;

// Ids of the effect words that are not effects themselves.
constexpr uint16_t kWordEffect = 1;
constexpr uint16_t kWordVery = 29;
constexpr uint16_t kWordNormal = 32;
constexpr uint16_t kWordWith = 42;
constexpr uint16_t kWordSound = 43;

bool IsDirection(uint16_t id)
{
    return id >= 3 && id <= 13;
}
bool IsSpeed(uint16_t id)
{
    return id >= 30 && id <= 34;
}
bool IsImage(uint16_t id)
{
    return id >= 37 && id <= 41;
}
// The words that name an effect; "door" and "blinds" only complete "barn door" and "venetian blinds".
bool IsEffect(uint16_t id)
{
    return (id >= 14 && id <= 28 && id != 15 && id != 26) || id == 47 || id == 48;
}

// One step of the words after an effect's name. 1: a word was read (or ignored); 4: the token is no
// effect word or "with" follows and was given back; 0 after the code (448 a word outside the table,
// 444 a second direction). `effects` also takes effect words as the effect (the run-time reading).
uint32_t ReadWord(ZtScanner& scanner, ZtVisualEffectSettings& x_settings, bool& x_direction_seen, bool effects)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return kZtParseStatusNotFound;
    if (token_class != kZtTokenClassIdentifier && token_class != kZtTokenClassString) {
        scanner.Backup();
        return kZtParseStatusNotFound;
    }
    const ZtKeywordEntry* entry = nullptr;
    // "else" of a one-line "if" ends the statement.
    if (scanner.Lookup(kZtKeywordTableStatements, entry) == kOk && entry->type == kZtKeywordTypeElse) {
        scanner.Backup();
        return kZtParseStatusNotFound;
    }
    if (scanner.Lookup(kZtKeywordTableVisualEffects, entry) != kOk) return Fail(scanner, 448);
    uint16_t id = entry->id;
    if (id == kWordWith) {
        scanner.Backup();
        return kZtParseStatusNotFound;
    }
    if (IsDirection(id)) {
        if (x_direction_seen) return Fail(scanner, 444);
        x_direction_seen = true;
        x_settings.direction = id;
    } else if (id == kWordVery) {
        const ZtKeywordEntry* next = nullptr;
        if (NextIn(scanner, kZtKeywordTableVisualEffects, next)) {
            if (next->id == 31)
                x_settings.speed = 30;
            else if (next->id == 33)
                x_settings.speed = 34;
            else
                scanner.Backup();
        }
    } else if (IsSpeed(id) || id == kWordNormal) {
        x_settings.speed = id;
    } else if (IsImage(id)) {
        x_settings.image = id;
    } else if (effects && IsEffect(id)) {
        x_settings.effect = id;
    }
    return kOk;
}

} // namespace

void ZtVisualEffectReadNameWords(ZtStringRef text, ZtVisualEffectSettings& x_settings)
{
    if (text == nullptr) return;
    ZtScanner scanner(text);
    g_errorSuppression += 1;
    bool direction_seen = false;
    // The name's own settings replace the statement's only for what they mention.
    ZtVisualEffectSettings found = x_settings;
    uint32_t status = kOk;
    for (int words = 0; status == kOk && words < 4096; ++words)
        status = ReadWord(scanner, found, direction_seen, true);
    g_errorSuppression -= 1;
    x_settings = found;
}

ZtVisualEffectStatement::~ZtVisualEffectStatement()
{
    delete m_name;
    delete m_sound;
    while (m_arguments != nullptr) {
        Argument* following = m_arguments->next;
        if (m_arguments->name != nullptr) ZtValueRelease(m_arguments->name);
        delete m_arguments->value;
        delete m_arguments;
        m_arguments = following;
    }
}

uint32_t ZtVisualEffectStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    Skip(scanner, kZtKeywordTableVisualEffects, kZtKeywordTypeVisualEffect, kWordEffect);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 448);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableVisualEffects, entry) == kOk && entry->id != kWordEffect)
        m_settings.effect = entry->id;
    scanner.Backup();
    // The name is one operand: an effect word is also the name's text.
    if (!Operand(scanner, 448, m_name, true)) return kZtParseStatusError;

    bool direction_seen = false;
    for (;;) {
        uint32_t status = ReadWord(scanner, m_settings, direction_seen, false);
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status != kOk) break;
    }
    if (!SkipWith(scanner) && !Skip(scanner, kZtKeywordTableVisualEffects, kZtKeywordTypeVisualEffect, kWordWith))
        return kOk;
    if (Skip(scanner, kZtKeywordTableVisualEffects, kZtKeywordTypeVisualEffect, kWordSound)) {
        if (!Operand(scanner, 448, m_sound, true)) return kZtParseStatusError;
        if (!SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) return kOk;
    }
    return ParseArguments(scanner);
}

// ARG ["id"] VALUE ["and" ...]: a malformed argument adds 471 and the reading goes on after the
// next "and"; the statement still parses.
uint32_t ZtVisualEffectStatement::ParseArguments(ZtScanner& scanner)
{
    for (;;) {
        ZtTokenClass token_class;
        bool good = false;
        if (scanner.Next(token_class) == kOk && token_class == kZtTokenClassIdentifier) {
            Argument* argument = new (std::nothrow) Argument{m_arguments, scanner.GetTokenString(), 0, nullptr};
            if (argument == nullptr) return kZtParseStatusError;
            if (argument->name != nullptr) ZtValueRetain(argument->name);
            m_arguments = argument;
            if (SkipFactor(scanner, kZtKeywordTypeProperty, 219)) argument->id = 1;
            good = scanner.ParseExpression(true, false, argument->value) == kOk;
            if (!good) {
                delete argument->value;
                argument->value = nullptr;
            }
        }
        if (!good) {
            ZtParseErrors.AddAtScanner(471, scanner);
            // Skip to the next "and" or the end of the statement.
            while (!AtStatementEnd(scanner) && !SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) {
                if (scanner.Next(token_class) != kOk) return kOk;
            }
            if (AtStatementEnd(scanner)) return kOk;
            continue;
        }
        if (!SkipFactor(scanner, kZtKeywordTypeBinaryOperator, 25)) return kOk;
    }
}

void ZtVisualEffectStatement::Exec(ZtExecContext& context)
{
    ZtStringRef name = nullptr;
    ValueHold<ZtStringRef> hold_name(name);
    if (!context.EvalExprAsString(m_name, 623, name)) return;
    ZtStringRef sound = nullptr;
    ValueHold<ZtStringRef> hold_sound(sound);
    if (!EvalOptionalString(context, m_sound, 623, sound)) return;

    // For this run only, the words of the name's text replace the settings they mention.
    ZtVisualEffectSettings settings = m_settings;
    ZtVisualEffectReadNameWords(name, settings);

    uint32_t count = 0;
    for (Argument* argument = m_arguments; argument != nullptr; argument = argument->next)
        if (argument->value != nullptr) ++count;
    ZtVisualEffectArgument* pairs = nullptr;
    if (count != 0 && !ZtMemoryNewArray(count, pairs)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The list runs in the reverse of the written order; the pairs are in the written order.
    bool evaluated = true;
    uint32_t index = count;
    for (Argument* argument = m_arguments; argument != nullptr && evaluated; argument = argument->next) {
        if (argument->value == nullptr) continue;
        ZtStringRef value = nullptr;
        ValueHold<ZtStringRef> hold_value(value);
        if (!context.EvalExprAsString(argument->value, 623, value)) {
            evaluated = false;
            break;
        }
        index -= 1;
        ZtInterfaceEvalVisualEffectArgument(context, value, argument->name, argument->id != 0, pairs[index]);
        if (context.HasError()) evaluated = false;
    }
    if (evaluated) {
        ZtVisualEffectDescription effect;
        ZtInterfaceEvalVisualEffect(context, name, sound, pairs, count, settings.effect, settings.direction,
                                    settings.speed, settings.image, effect);
        if (!context.HasError()) ZtInterfaceExecVisualEffect(context, effect);
        ZtVisualEffectDescriptionRelease(effect);
    }
    for (uint32_t i = 0; i < count; ++i)
        ZtVisualEffectArgumentRelease(pairs[i]);
    if (pairs != nullptr) ZtMemoryDeleteArray(pairs);
}
