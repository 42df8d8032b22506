// Engine initialisation: defaults, names, the system interface, command-line options, argument
// variables, and the import of the environment.

#include "engine/core/engine_initialize.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/engine_open.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "foundation/include/zt_proper_list.h"
#include "engine/core/mode_hooks.h"

namespace {

// The numbered argument variables made so far, and the arguments they hold (retained).
uint16_t s_argument_counter = 0;
// Slot i holds the value given to "$i". Only the first s_argument_counter slots are filled; the
// capacity may be larger.
ZtStringRef* s_argument_list = nullptr;
uint32_t s_argument_capacity = 0;

// Converts in two passes: the first call, with no output buffer, returns the size needed, and the
// second fills a string of that size.
std::string Utf8Of(ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    std::u16string chars(length, u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, length), chars.data());
    uint32_t size = ZtUnicodeCharsMapToUTF8(chars.data(), length, nullptr, 0);
    std::string bytes(size, '\0');
    ZtUnicodeCharsMapToUTF8(chars.data(), length, bytes.data(), size);
    return bytes;
}

bool Is(ZtStringRef argument, const char* short_form, const char* long_form)
{
    return ZtStringIsEqualToCString(argument, short_form, kZtStringOptionCompareExact) ||
           ZtStringIsEqualToCString(argument, long_form, kZtStringOptionCompareExact);
}

bool BeginsWithDash(ZtStringRef argument)
{
    return ZtStringGetLength(argument) > 0 && ZtStringGetCharAtIndex(argument, 0) == u'-';
}

bool FailOption(const std::string& program, const char* message)
{
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message);
    return false;
}

// The display name as a foundation-allocated C string in UTF-8.
bool StoreDisplayName(ZtStringRef name)
{
    std::string bytes = Utf8Of(name);
    char* copy;
    if (!ZtMemoryAllocateTyped(bytes.size() + 1, copy)) return false;
    std::char_traits<char>::copy(copy, bytes.c_str(), bytes.size() + 1);
    // The old name goes only once the new copy is complete, so running out of memory leaves it in
    // place.
    if (g_displayName != nullptr) ZtMemoryDeallocate(g_displayName);
    g_displayName = copy;
    return true;
}

// Reads the options and makes the plain arguments into argument variables and `plain`.
bool ReadOptions(int32_t count, ZtStringRef* arguments, ZtProperListRef plain, const std::string& program)
{
    // Starts at 1, since arguments[0] is the program. Options are recognised anywhere in the line,
    // and a word that matches none counts as plain even with a leading dash: "app one -u -z two"
    // sets g_noUi and passes on one, -z and two.
    for (int32_t i = 1; i < count; ++i) {
        ZtStringRef argument = arguments[i];
        ZtStringRef next = i + 1 < count ? arguments[i + 1] : nullptr;
        if (Is(argument, "-d", "-display")) {
            // The value must not look like an option, so "-d -u" fails instead of taking "-u" as
            // the display.
            if (next == nullptr || BeginsWithDash(next)) return FailOption(program, "bad display name");
            if (!StoreDisplayName(next)) return false;
            // Skips the value, which would otherwise be read again as an argument of its own.
            ++i;
        } else if (Is(argument, "-f", "-files")) {
            g_secureMode = true;
            g_secureModeFlags = 1023;
        } else if (Is(argument, "-g", "-geometry")) {
            // The geometry is taken and not used, whatever it looks like.
            if (next == nullptr) return FailOption(program, "bad geometry");
            ++i;
        } else if (Is(argument, "-m", "-mmap")) {
            g_mmapStackFiles = false;
        } else if (Is(argument, "-n", "-nopixmaps")) {
            g_noPixmaps = true;
        } else if (Is(argument, "-x", "-xftoff")) {
            g_xft = false;
        } else if (Is(argument, "-s", "-sharedoff")) {
            g_sharedOff = true;
        } else if (Is(argument, "+s", "+sharedon")) {
            g_sharedOn = true;
        } else if (Is(argument, "-u", "-ui")) {
            g_noUi = true;
        } else if (Is(argument, "-v", "-visualid")) {
            uint32_t visual;
            // Parsed into a local, so g_visualId changes only for a valid number.
            if (next == nullptr || BeginsWithDash(next) || !ZtUtilStringToUInt32(next, visual))
                return FailOption(program, "bad visual id");
            g_visualId = visual;
            ++i;
        } else {
            // A plain argument goes both to the next numbered variable and to the list that
            // ZtEngineInitialize hands to the command line, in the same order.
            if (!ZtEngineSetArgumentVariable(argument)) return false;
            if (!ZtProperListPushElementOntoBack(plain, argument)) return false;
        }
    }
    return true;
}

bool SetGlobal(ZtNameRef name, ZtValueRef value)
{
    ZtVariable* variable;
    if (!ZtVariable::EnsureGlobal(name, variable)) return false;
    variable->SetValue(value);
    return true;
}

} // namespace

bool ZtEngineInitialize(int32_t count, ZtStringRef* arguments, ZtStringRef* environment)
{
    char base;
    g_stackBase = &base;
    // Kept in a local across ZtEngineClearGlobals: a location set beforehand wins, otherwise the
    // errno of the calling thread is used.
    int* errno_location = g_errnoLocation != nullptr ? g_errnoLocation : &errno;

    ZtEngineClearGlobals();
    g_errnoLocation = errno_location;
    s_argument_counter = 0;
    if (!ZtEngineCreateNames()) return false;

    g_ioByteSwap = true;
    g_trueCString = "true";
    g_falseCString = "false";

    if (!ZtSystemCreate(g_errnoLocation)) return false;
    if (!ZtSystemGetExecutablePath(g_programPath)) return false;

    // arguments[0] is read from here on, so at least the program must be given.
    if (count < 1 || arguments == nullptr) return false;
    ZtSCommandLineSetName(arguments[0]);
    // Has to run before ReadOptions for the program to get "$0". In modes without it, the first
    // plain argument becomes "$0" instead.
    if (ZtModeHasArgumentZero() && !ZtEngineSetArgumentVariable(arguments[0])) return false;

    ZtProperListRef plain;
    if (!ZtProperListCreateMutable(plain)) return false;
    std::string program = Utf8Of(arguments[0]);

    bool ok = ReadOptions(count, arguments, plain, program);
    if (ok) {
        ZtNumberRef counter;
        // Read after the options, when the numbering is complete. The count includes "$0": "app
        // one two" gives 3 when the program has a variable and 2 when it has none.
        ok = ZtNumberCreateWithUnsignedInteger(s_argument_counter, counter);
        if (ok) {
            ok = SetGlobal(ZtNAME("$#"), counter);
            ZtValueRelease(counter);
        }
    }
    if (ok) ok = ZtSCommandLineSetArguments(plain);
    ZtValueRelease(plain);
    if (!ok) return false;

    return ZtEngineOpen(count, arguments, environment);
}

bool ZtEngineSetArgumentVariable(ZtStringRef value)
{
    // The counter is 16 bits wide: beyond that the numbered names would repeat.
    if (s_argument_counter == UINT16_MAX) return false;
    // Room is made before the variable is set, so that storing the value at the end cannot fail.
    if (s_argument_counter >= s_argument_capacity &&
        !ZtMemoryResizeArray(s_argument_counter + 1, s_argument_list, s_argument_capacity))
        return false;

    ZtStringRef text;
    if (!ZtStringFormat(text, "$%d", int(s_argument_counter))) return false;
    ZtNameRef name;
    // On success the text has been released by this call; on failure it still has to be released
    // here.
    if (!ZtNameCreateAndRelease(text, name)) {
        ZtValueRelease(text);
        return false;
    }
    bool ok = SetGlobal(name, value);
    ZtValueRelease(name);
    if (!ok) return false;

    // Counted only after the variable is set, so a failed call leaves the number free for the next
    // one and the release loop never meets an unfilled slot.
    s_argument_list[s_argument_counter] = ZtRetain(value);
    ++s_argument_counter;
    return true;
}

uint16_t ZtEngineGetArgumentCount()
{
    return s_argument_counter;
}

void ZtEngineReleaseArguments()
{
    // The steps below return the list to its starting state, so a later
    // ZtEngineSetArgumentVariable begins again at "$0".
    for (uint32_t i = 0; i < s_argument_counter; ++i)
        ZtValueRelease(s_argument_list[i]);
    ZtMemoryDeleteArray(s_argument_list);
    s_argument_list = nullptr;
    s_argument_capacity = 0;
    s_argument_counter = 0;
}

bool ZtEngineImportEnvironment(ZtStringRef* environment)
{
    if (g_environment != nullptr) ZtValueRelease(g_environment);
    g_environment = nullptr;
    // Having nothing to import is success, and g_environment then stays null.
    if (environment == nullptr || !ZtModeImportsEnvironment()) return true;

    ZtArrayRef named, unnamed;
    if (!ZtArrayCreateMutableWithOptions(named, true, false)) return false;
    if (!ZtArrayCreateMutable(unnamed)) {
        ZtValueRelease(named);
        return false;
    }

    bool ok = true;
    uint32_t unnamed_count = 0;
    // The list ends with a null entry. Entries without an equals sign wait in `unnamed` until the
    // others are in, so a bare "A" never displaces "A=1", even when it comes first.
    for (ZtStringRef* entry = environment; ok && *entry != nullptr; ++entry) {
        uint32_t equals;
        if (!ZtStringFirstIndexOfChar(*entry, '=', 0, kZtStringOptionCompareExact, equals)) {
            ok = ZtArrayStoreValueAtIndex(unnamed, ++unnamed_count, *entry);
            continue;
        }
        ZtStringRef name = nullptr, value = nullptr;
        // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c". The
        // chain stops at the first failure, hence the null checks before the releases.
        ok = ZtStringCopySubstring(*entry, ZtRangeMake(0, equals), name) &&
             ZtStringCopySubstring(*entry, ZtRangeMake(equals + 1, UINT32_MAX), value) &&
             ZtEngineAddEnvironmentVariable(name, named, value, true);
        if (name != nullptr) ZtValueRelease(name);
        if (value != nullptr) ZtValueRelease(value);
    }
    for (uint32_t i = 1; ok && i <= unnamed_count; ++i) {
        ZtValueRef entry;
        // Bare entries become keys of the array only, with no global variable.
        ok = ZtArrayFetchValueAtIndex(unnamed, i, entry) &&
             ZtEngineAddEnvironmentVariable(static_cast<ZtStringRef>(entry), named, kZtEmptyString, false);
    }
    ZtValueRelease(unnamed);
    if (ok) ok = ZtArrayCopy(named, g_environment);
    ZtValueRelease(named);
    return ok;
}

bool ZtEngineAddEnvironmentVariable(ZtStringRef name, ZtArrayRef array, ZtStringRef value, bool make_global)
{
    ZtNameRef key;
    if (!ZtNameCreate(name, key)) return false;
    ZtValueRef existing;
    // A repeated name succeeds without touching the array or the global, so the first value
    // stands.
    if (ZtArrayFetchValue(array, true, key, existing)) {
        ZtValueRelease(key);
        return true;
    }
    bool ok = ZtArrayStoreValue(array, true, key, value);
    ZtValueRelease(key);
    if (!ok || !make_global) return ok;

    ZtChar first = ZtStringGetLength(name) > 0 ? ZtStringGetCharAtIndex(name, 0) : 0;
    // A name starting with a digit or # could collide with argument variables such as "$1" and
    // "$#", so it gets no global, nor does a name that is not a single token. Both stay in the
    // array, and that counts as success.
    if (first == u'#' || (first >= u'0' && first <= u'9') || !ZtUtilIsSingleToken(name)) return true;

    ZtStringRef text;
    if (!ZtStringFormat(text, "$%@", name)) return false;
    ZtNameRef global;
    if (!ZtNameCreateAndRelease(text, global)) {
        ZtValueRelease(text);
        return false;
    }
    // Global names compare caselessly while host environment names do not: of "PATH" and "path"
    // the first keeps the global, as the first of two equal names keeps the entry.
    if (ZtVariable::FindGlobal(global) == nullptr) ok = SetGlobal(global, value);
    ZtValueRelease(global);
    return ok;
}

bool ZtUtilIsSingleToken(ZtStringRef text)
{
    ZtScanner scanner(text);
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal && status != kZtParseStatusEndOfLine) return false;
    // The first token must cover the whole text: anything before it fails the offset test,
    // anything after it the length test.
    return scanner.GetTokenOffset() == 0 && scanner.GetTokenLength() == ZtStringGetLength(text);
}
