// Script execution: a counting loop of 1,000,000 turns whose body adds 1 to a local
// ("put x + 1 into x"), and 100,000 command calls of a handler of the same script that stores its
// parameter. Both run inside a running handler of a scripted object through the engine's own
// "put" statement and operators. tools/callgrind-script-bench runs them under callgrind and reports
// instructions per turn and per call. Whole scripts measure line iteration, switch dispatch and
// concatenation.

#include <benchmark/benchmark.h>

#include "engine/script/control_structures.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"
#include "tests/support/script_test_doubles.h"

namespace {

constexpr int kLoopTurns = 1000000;
constexpr int kCalls = 100000;

// Parses one statement of `text` in the running handler of `context`; null when it fails.
ZtStatement* ParseStatement(ZtExecContext& context, const char* text)
{
    ZtStringRef string = ZtTestString(text);
    ZtScanner scanner(context, string);
    ZtValueRelease(string);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return nullptr;
    ZtStatement* statement = nullptr;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal)
        statement = ZtNewStatement(entry->id);
    else
        statement = new ZtCommandCall(scanner.GetTokenName());
    if (statement != nullptr && statement->Parse(scanner) != kZtParseStatusNormal) {
        delete statement;
        statement = nullptr;
    }
    return statement;
}

ZtExpression* NumberLiteral(int value)
{
    ZtNumberRef number = nullptr;
    ZtNumberCreateWithInteger(value, number);
    ZtExpression* literal = new ZtLiteral(number);
    ZtValueRelease(number);
    return literal;
}

// Runs "repeat with i = 1 to turns" over `body_text` inside the running handler; the count of
// turns made. Kept out of line so that callgrind can count it alone.
[[gnu::noinline]] int ZtBenchRunScriptLoop(ZtExecContext& context, ZtStatement* body, ZtVariableRef* counter,
                                           ZtExpression* start, ZtExpression* finish)
{
    ZtExecRepeatWith(context, body, counter, start, finish, nullptr, 1, 1, 1);
    return context.GetStatus() == 1 ? 1 : 0;
}

// Runs `body_text` `turns` times in a loop of the running handler of "bench".
void RunInHandler(benchmark::State& state, const char* body_text, int turns)
{
    ZtTestScriptObject object;
    if (object.SetScript("on bench\nput 0 into x\nput 0 into i\nend bench\n"
                         "on sub n\nput n into y\nend sub\n") != 1) {
        state.SkipWithError("the script does not compile");
        return;
    }
    ZtHandler* handler = object.Find(kZtHandlerTypeMessage, "bench");
    bool ok = true;
    ZtTestAppendStatement(
        handler, new ZtTestProbeStatement([&](ZtExecContext& context) {
            ZtStatement* body = ParseStatement(context, body_text);
            ZtVariableRef* counter = nullptr;
            if (body == nullptr || handler->FindVariable(ZtNAME("i"), counter) != kZtParseStatusNormal) {
                ok = false;
                delete body;
                return;
            }
            ZtExpression* start = NumberLiteral(1);
            ZtExpression* finish = NumberLiteral(turns);
            for (auto _ : state)
                benchmark::DoNotOptimize(ZtBenchRunScriptLoop(context, body, counter, start, finish));
            ok = context.GetStatus() == 1;
            delete start;
            delete finish;
            delete counter;
            ZtDeleteStatementList(body);
        }));
    if (object.Run(kZtHandlerTypeMessage, ZtNAME("bench"), nullptr) != 1 || !ok)
        state.SkipWithError("the script failed");
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
    state.SetItemsProcessed(state.iterations() * turns);
}

void BM_ScriptCountingLoop(benchmark::State& state)
{
    RunInHandler(state, "put x + 1 into x", kLoopTurns);
}
BENCHMARK(BM_ScriptCountingLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptHandlerCalls(benchmark::State& state)
{
    RunInHandler(state, "sub i", kCalls);
}
BENCHMARK(BM_ScriptHandlerCalls)->Unit(benchmark::kMillisecond);

// The loop alone, with a body that only goes on to the next turn, to take from the call figures.
void BM_ScriptEmptyLoop(benchmark::State& state)
{
    RunInHandler(state, "next repeat", kCalls);
}
BENCHMARK(BM_ScriptEmptyLoop)->Unit(benchmark::kMillisecond);

// Compiles `script` into a scripted object and runs its handler "bench" once per iteration; `items`
// is the work one run does.
void RunWholeScript(benchmark::State& state, const char* script, int items)
{
    ZtTestScriptObject object;
    if (object.SetScript(script) != 1) {
        state.SkipWithError("the script does not compile");
        return;
    }
    for (auto _ : state) {
        if (object.Run(kZtHandlerTypeMessage, ZtNAME("bench"), nullptr) != 1) {
            state.SkipWithError("the script failed");
            break;
        }
    }
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
    state.SetItemsProcessed(state.iterations() * items);
}

// Builds a text of 10,000 lines, then walks its lines and counts them.
void BM_ScriptLineIteration(benchmark::State& state)
{
    RunWholeScript(state,
                   "on bench\nput empty into t\nrepeat with i = 1 to 10000\nput \"line \" & i & cr after t\n"
                   "end repeat\nput 0 into n\nrepeat for each line l in t\nput n + 1 into n\nend repeat\n"
                   "end bench\n",
                   10000);
}
BENCHMARK(BM_ScriptLineIteration)->Unit(benchmark::kMillisecond);

// 100,000 turns of a switch over four cases and a default.
void BM_ScriptSwitchDispatch(benchmark::State& state)
{
    RunWholeScript(state,
                   "on bench\nput 0 into n\nrepeat with i = 1 to 100000\nswitch i mod 5\ncase 0\n"
                   "put n + 1 into n\nbreak\ncase 1\nput n + 2 into n\nbreak\ncase 2\ncase 3\n"
                   "put n + 3 into n\nbreak\ndefault\nput n + 4 into n\nend switch\nend repeat\nend bench\n",
                   100000);
}
BENCHMARK(BM_ScriptSwitchDispatch)->Unit(benchmark::kMillisecond);

// Appends 100,000 short texts to a variable.
void BM_ScriptConcatenation(benchmark::State& state)
{
    RunWholeScript(
        state,
        "on bench\nput empty into s\nrepeat with i = 1 to 100000\nput \"x\" & i after s\nend repeat\n"
        "end bench\n",
        100000);
}
BENCHMARK(BM_ScriptConcatenation)->Unit(benchmark::kMillisecond);

} // namespace
