// The "_internal" statement of the installer build: a verb of one or two words and its arguments,
// through which installer scripts open, list, describe, extract and patch the payload's entries, ask
// which processes use a module, whether keys and files can be deleted, and show a balloon. The
// statement factory hands the statement keyword to the mode hook, which makes a ZtInternalCommand;
// it reads the verb and creates and parses the verb's own statement.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtInternalCommand : public ZtStatement
{
public:
    ~ZtInternalCommand() override;
    // 494 for a missing or unknown verb, 496 for anything after the verb's arguments.
    uint32_t Parse(ZtScanner& scanner) override;
    // Runs the verb; any status but normal becomes an error.
    void Exec(ZtExecContext& context) override;

private:
    ZtStatement* m_verb = nullptr;
};

typedef ZtStatement* (*ZtInternalVerbFactory)();

struct ZtInternalVerb
{
    const char* first;
    const char* second; // null: a verb of one word
    ZtInternalVerbFactory factory;
};

// The verbs in the order the parser tries them.
extern const ZtInternalVerb ZtInternalVerbTable[];
extern const uint32_t ZtInternalVerbCount;
