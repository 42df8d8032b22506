// The visual effect statement: describes a transition (name, direction, speed, the image to pass
// through, a sound and named arguments) and appends it to the queue of pending effects. The hide,
// show and unlock statements hold one for their effect clauses.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtExpression;

// The settings the words of an effect give; the words of an effect name read at run time change only
// those they mention.
struct ZtVisualEffectSettings
{
    uint32_t effect = 0;
    uint32_t direction = 0;
    uint32_t speed = 32;
    uint32_t image = 38;
};

// Reads the words of an effect's text (as "dissolve slowly to black") into the settings; words that
// are not effect words end the reading. Parse errors are suppressed.
void ZtVisualEffectReadNameWords(ZtStringRef text, ZtVisualEffectSettings& x_settings);

class ZtVisualEffectStatement : public ZtStatement
{
public:
    ~ZtVisualEffectStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    struct Argument
    {
        Argument* next;
        ZtStringRef name;
        uint8_t id;
        ZtExpression* value;
    };
    uint32_t ParseArguments(ZtScanner& scanner);

    ZtExpression* m_name = nullptr;
    ZtExpression* m_sound = nullptr;
    Argument* m_arguments = nullptr; // the reverse of their written order
    ZtVisualEffectSettings m_settings;
};
