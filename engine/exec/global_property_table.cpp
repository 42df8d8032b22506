// The global property table: one row per form of each of the 263 global properties, in a fixed
// order, with the adapters between the property fetch and store and the module operations.

#include "engine/exec/global_property_table.h"

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/exec/debugging.h"
#include "engine/exec/engine.h"
#include "engine/exec/exec_tables.h"
#include "engine/exec/files.h"
#include "engine/exec/graphics.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/named_color.h"
#include "engine/exec/legacy.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/printing.h"
#include "engine/exec/network.h"
#include "engine/exec/security.h"
#include "engine/exec/server.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/script/exec_context.h"

namespace {

// Adapters: the rows' accessors receive the key of an indexed form as their target; the module
// operations of plain rows take the context and the value alone.
template <typename T, void (*Operation)(ZtExecContext&, T&)>
void Get(ZtExecContext& context, void*, T& r_value)
{
    // Operation is a template argument, so the module function is fixed at compile time and each
    // instantiation is a separate function of the form (context, target, value) that a row can
    // hold. The unnamed void* is the target, which a plain row has no use for. Reading
    // casesensitive therefore ends in ZtEngineGetCaseSensitive(context, r_value), writing straight
    // into the caller's bool. The context is not examined afterwards, so a failure the operation
    // records there is left for the caller of the getter to notice.
    Operation(context, r_value);
}

// The store side of Get, taking the value by value. For a type such as ZtStringRef only the
// reference is passed on, and this adapter neither retains nor releases it. T may also be a
// pointer: printpapersize, printgutters and printmargins are set with T = const int32_t*, so their
// arrays of numbers come through here although they are read through GetInts.
template <typename T, void (*Operation)(ZtExecContext&, T)> void Set(ZtExecContext& context, void*, T value)
{
    Operation(context, value);
}

// Used by the rows of custom type. Their records have different C++ types, such as
// ZtEngineNumberFormat, ZtBackdrop and ZtNamedColor, so the getter receives an untyped pointer and
// the template argument restores the type. The record need not be a struct: stackfileversion uses
// a plain uint32_t in the same way.
template <typename T, void (*Operation)(ZtExecContext&, T&)>
void GetRecord(ZtExecContext& context, void*, void* r_record)
{
    // The cast is unchecked. The caller must pass storage that really holds a T, because the
    // operation receives it as a T& and writes in place; a record of another type or a smaller
    // size would be overwritten wrongly. The pointer is dereferenced at once, so it must not be
    // null either.
    Operation(context, *static_cast<T*>(r_record));
}

// The store side of GetRecord. A row's getter and setter must name the same record type, since
// both work on records described by the row's single type_info. For example, the numberformat row
// names ZtEngineNumberFormat in both macros; changing one alone would still compile if the
// operation matched, but the two directions would then disagree about the memory layout.
template <typename T, void (*Operation)(ZtExecContext&, const T&)>
void SetRecord(ZtExecContext& context, void*, void* record)
{
    // The record arrives as a plain void* but is passed on as const T&, so the operation reads it
    // without changing the caller's copy through this reference. As on the reading side, the
    // pointer must be non-null and point to a real T.
    Operation(context, *static_cast<const T*>(record));
}

// For rows whose value is a list. The count and the array pointer are both output references, so
// the operation decides how many elements there are and where they are, and the caller supplies no
// buffer. fontfilesinuse and colordialogcolors use it with ZtStringRef elements, screenpixelscales
// with double.
template <typename T, void (*Operation)(ZtExecContext&, uint32_t&, T*&)>
void GetCounted(ZtExecContext& context, void*, uint32_t& r_count, T*& r_values)
{
    // The count and the pointer belong together: r_values may be read only for indexes below
    // r_count. This adapter sets neither of them itself, so what the caller sees after a failed
    // operation is whatever the operation or the caller had put there.
    Operation(context, r_count, r_values);
}

// The store side of GetCounted. Count and pointer are passed by value and the elements are const,
// so the operation can read the list but can neither resize it nor alter its elements through this
// pointer. The rows that use it are dashes, with uint32_t elements, and colordialogcolors, with
// ZtStringRef elements.
template <typename T, void (*Operation)(ZtExecContext&, uint32_t, const T*)>
void SetCounted(ZtExecContext& context, void*, uint32_t count, const T* values)
{
    // Nothing is checked on the way through, so a count of 0 reaches the operation as it is. Each
    // operation has to settle for itself what an empty list means for its property, and must not
    // read values[0] before looking at count.
    Operation(context, count, values);
}

// For values that may be absent. The parameter is a reference to a pointer, not a reference to a T
// as in Get, which lets the operation either write through the pointer or replace it, for instance
// with null. The rows read this way are printpagenumber (int16_t), cursor (uint32_t) and
// dragimageoffset (ZtPoint).
template <typename T, void (*Operation)(ZtExecContext&, T*&)>
void GetOptional(ZtExecContext& context, void*, T*& r_value)
{
    // The pointer is handed on without a test or an allocation. The caller therefore has to look
    // at the pointer again after the call instead of assuming that its own storage was filled,
    // because the operation is free to have changed where it points.
    Operation(context, r_value);
}

// The store side of GetOptional, used by cursor and dragimageoffset; printpagenumber has no
// setter. Taking const T* instead of T leaves room for "no value", which a plain uint32_t could
// not express without giving up one of its numbers.
template <typename T, void (*Operation)(ZtExecContext&, const T*)>
void SetOptional(ZtExecContext& context, void*, const T* value)
{
    // A null pointer is passed on unchanged, so an operation used here must test value before
    // dereferencing it. Putting such a row on the plain Set adapter would lose the distinction
    // between no value and a value of zero.
    Operation(context, value);
}

// The indexed rows' operations take the key the row receives as its target.
template <typename T, void (*Operation)(ZtExecContext&, ZtNameRef, T&)>
void GetByKey(ZtExecContext& context, void* key, T& r_value)
{
    // The target that the other adapters ignore is the key here. It arrives as void* and is cast
    // back without a check, so the caller must really pass a ZtNameRef. Six rows work this way:
    // the keyed forms of clipboarddata, dragdata, rawclipboarddata, rawdragdata, fullclipboarddata
    // and fulldragdata. All six set is_array, which is how ZtGlobalPropertyFind keeps them apart
    // from the forms without a key.
    Operation(context, static_cast<ZtNameRef>(key), r_value);
}

// The parameter order changes on the way through: an accessor gets (context, target, value) and
// the operation gets (context, key, value), so only the type of the middle argument differs.
// Because of that cast a keyed operation cannot be put on the plain Set adapter, whose Operation
// parameter has no place for a key; such a row fails to compile.
template <typename T, void (*Operation)(ZtExecContext&, ZtNameRef, T)>
void SetByKey(ZtExecContext& context, void* key, T value)
{
    // The key is borrowed for the call: the adapter neither retains nor releases it. It is not
    // tested for null, so the caller should reach this setter only through a row found with
    // is_array true and a key in hand.
    Operation(context, static_cast<ZtNameRef>(key), value);
}

// Rows of two or four 32-bit values fill the caller's array.
template <void (*Operation)(ZtExecContext&, int32_t*)> void GetInts(ZtExecContext& context, void*, int32_t* r_values)
{
    // No length is passed, so the row's type has to tell the caller how large the array must be.
    // printpapersize and printgutters are of type Int32Point and need two elements; printmargins
    // is Int32Rectangle and needs four. Giving a row the point type with an operation that writes
    // four values would overrun a two-element array by 8 bytes.
    Operation(context, r_values);
}

// The macros below build a table entry from an operation's name by instantiating the matching
// adapter and wrapping its address. This one takes no type argument because GetInts is fixed to
// int32_t. There is no set macro beside it: the same rows are stored with ZT_SET(const int32_t*,
// ...), since a setter needs only the pointer by value.
#define ZT_GET_INTS(operation) ZtPropertyAccessorOf(&GetInts<operation>)
// For the keyed forms only. A property that can be read both with and without a key needs two
// rows, one built with this macro and is_array true, the other with ZT_GET and is_array false.
// clipboarddata, for example, has property number 123 in both rows but a different operation in
// each.
#define ZT_GET_BY_KEY(T, operation) ZtPropertyAccessorOf(&GetByKey<T, operation>)
// Used beside ZT_GET_BY_KEY in the same six rows, each with T = ZtValueRef, which matches their
// type constant kZtPropertyTypeAny.
#define ZT_SET_BY_KEY(T, operation) ZtPropertyAccessorOf(&SetByKey<T, operation>)
// T must be exactly the type the operation declares: the operation is a template argument, so
// ZT_GET(int32_t, ...) on a function taking uint32_t& does not compile. The compiler does not
// compare T with the row's type constant, though. Keep to the pairs used in the table: Bool with
// bool, Enum with int32_t, Set with uint32_t, String with ZtStringRef, Any with ZtValueRef.
#define ZT_GET(T, operation) ZtPropertyAccessorOf(&Get<T, operation>)
// A read-only property writes nullptr in the setter column in place of this macro, as address and
// securitycategories do. Since T is a macro argument, a type written with a top-level comma, such
// as a template with two arguments, would be split in two and needs an alias first.
#define ZT_SET(T, operation) ZtPropertyAccessorOf(&Set<T, operation>)
// To be used together with kZtPropertyTypeCustom and a type_info. The accessor's own signature
// shows only a void*, so the type_info is the row's one description of the record. A new custom
// row therefore also needs a line in FillTypeInfos.
#define ZT_GET_RECORD(T, operation) ZtPropertyAccessorOf(&GetRecord<T, operation>)
#define ZT_SET_RECORD(T, operation) ZtPropertyAccessorOf(&SetRecord<T, operation>)
// Pairs with the optional type constants: OptionalInt16, OptionalUInt32 and OptionalPoint. The T
// written here is the type of the value itself, without the pointer, which the adapter adds:
// cursor is written with uint32_t although its getter works on a uint32_t*&.
#define ZT_GET_OPTIONAL(T, operation) ZtPropertyAccessorOf(&GetOptional<T, operation>)
#define ZT_SET_OPTIONAL(T, operation) ZtPropertyAccessorOf(&SetOptional<T, operation>)
// T is the element type, not the type of the list. StringLines rows use ZtStringRef and the
// RealLines row uses double. dashes is the one counted row that does not use this macro for
// reading, because its operation yields unsigned elements and the row wants signed ones; GetDashes
// does that step.
#define ZT_GET_COUNTED(T, operation) ZtPropertyAccessorOf(&GetCounted<T, operation>)
// The adapter adds const to the elements, so the type is written without it here even though the
// operation itself takes const T*.
#define ZT_SET_COUNTED(T, operation) ZtPropertyAccessorOf(&SetCounted<T, operation>)

// The two settings whose modules keep them as plain engine globals.
void GetRandomSeed(ZtExecContext&, void*, int32_t& r_value)
{
    // This already has the three-parameter form of an accessor, so the row takes it through Local
    // and not through ZT_GET, whose operations have two parameters. It returns whatever the global
    // holds at that moment, including a value stored by code other than the setter below, and it
    // has no way to fail because the context is not used.
    r_value = g_randomSeed;
}

void SetRandomSeed(ZtExecContext&, void*, int32_t value)
{
    // The store has to come before the call on the next line. ZtUtilRandomSeed takes no argument,
    // so the new seed can reach it only through shared state; with the two lines swapped it would
    // run while the global still held the previous seed.
    g_randomSeed = value;
    // The call is made on every set, even when the value equals the current seed, since the two
    // are not compared. A script that sets randomSeed to 42 twice therefore runs the seeding step
    // twice, and skipping it for an unchanged value would alter that.
    ZtUtilRandomSeed();
}

void GetTwelveTime(ZtExecContext&, void*, bool& r_value)
{
    // A plain read of the engine-wide flag. The context parameter is unnamed because the setting
    // is not kept per context: whichever context reads twelvehourtime sees the same value.
    r_value = g_twelveHourTime;
}

void SetTwelveTime(ZtExecContext&, void*, bool value)
{
    // Unlike the random seed, storing the flag is the whole operation and nothing is told about
    // the change. Code that keeps something derived from the flag would not be notified by this
    // setter.
    g_twelveHourTime = value;
}

// The dash lengths are read as signed items; every length fits in 8 bits.
void GetDashes(ZtExecContext& context, void*, uint32_t& r_count, int32_t*& r_values)
{
    // Starting from null means that r_values becomes null, not an indeterminate pointer, if the
    // operation returns without setting its output.
    uint32_t* dashes = nullptr;
    // The count goes directly into the caller's variable, while the pointer needs the local: a
    // uint32_t*& parameter cannot bind to the caller's int32_t*&. That mismatch is also why the
    // row cannot use ZT_GET_COUNTED with int32_t.
    ZtInterfaceGetDashes(context, r_count, dashes);
    // Only the pointer's type changes; the elements are neither copied nor converted, and whatever
    // rules apply to the array the operation returned also apply to r_values. Reading a uint32_t
    // through its signed counterpart is allowed by the language, and a dash of 5 reads as 5. Only
    // values of 2^31 and above would turn negative, far beyond the 8 bits a length takes up.
    r_values = reinterpret_cast<int32_t*>(dashes);
}

// For the functions in this file that already have the accessor form: the getters and setters of
// randomseed and twelvehourtime, and the getter of dashes. They need no adapter around them, only
// the wrapping that the macros do after instantiating one.
template <typename Function> constexpr ZtPropertyAccessor Local(Function function)
{
    // Function is deduced from the argument, so a function name arrives as a pointer and functions
    // of different value types share this one template. The deduction also means that no
    // particular signature is demanded here: whoever adds a row must check that the function takes
    // (context, void*, value) in the form the row's type constant calls for.
    return ZtPropertyAccessorOf(function);
}

// The rows in table order. A row without a getter fails as an unknown form does when read (error
// 456), one without a setter fails with error 448 when set.
ZtPropertyTableRow s_rows[kZtGlobalPropertyRowCount] = {
    // Engine
    {9, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetCaseSensitive),
     ZT_SET(bool, ZtEngineSetCaseSensitive), false, false, 0}, // casesensitive
    {10, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetFormSensitive),
     ZT_SET(bool, ZtEngineSetFormSensitive), false, false, 0}, // formsensitive
    {11, false, kZtPropertyTypeInt16, nullptr, ZT_GET(int16_t, ZtEngineGetCenturyCutOff),
     ZT_SET(int16_t, ZtEngineSetCenturyCutOff), false, false, 0}, // centurycutoff
    {12, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetConvertOctals),
     ZT_SET(bool, ZtEngineSetConvertOctals), false, false, 0}, // convertoctals
    {13, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetItemDelimiter),
     ZT_SET(ZtStringRef, ZtEngineSetItemDelimiter), false, false, 0}, // itemdel,itemdelimiter
    {14, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetColumnDelimiter),
     ZT_SET(ZtStringRef, ZtEngineSetColumnDelimiter), false, false, 0}, // columndel,columndelimiter
    {16, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetRowDelimiter),
     ZT_SET(ZtStringRef, ZtEngineSetRowDelimiter), false, false, 0}, // rowdel,rowdelimiter
    {15, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetLineDelimiter),
     ZT_SET(ZtStringRef, ZtEngineSetLineDelimiter), false, false, 0}, // linedel,linedelimiter
    {18, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetWholeMatches),
     ZT_SET(bool, ZtEngineSetWholeMatches), false, false, 0}, // wholematches
    {19, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetUseSystemDate),
     ZT_SET(bool, ZtEngineSetUseSystemDate), false, false, 0}, // usesystemdate
    {20, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetUseUnicode),
     ZT_SET(bool, ZtEngineSetUseUnicode), false, false, 0}, // useunicode
    {17, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtEngineNumberFormat, ZtEngineGetNumberFormat),
     ZT_SET_RECORD(ZtEngineNumberFormat, ZtEngineSetNumberFormat), false, false, 0}, // numberformat
    {206, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetScriptExecutionErrors),
     nullptr, false, false, 0}, // scriptexecutionerrors
    {207, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetScriptParsingErrors), nullptr,
     false, false, 0}, // scriptparsingerrors
    {135, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetAllowInterrupts),
     ZT_SET(bool, ZtEngineSetAllowInterrupts), false, false, 0}, // allowinterrupts
    {136, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetExplicitVariables),
     ZT_SET(bool, ZtEngineSetExplicitVariables), false, false, 0}, // explicitvariables,explicitvars
    {137, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetPreserveVariables),
     ZT_SET(bool, ZtEngineSetPreserveVariables), false, false, 0}, // preservevariables,preservevars
    {619, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtEngineGetStackLimit),
     ZT_SET(uint32_t, ZtEngineSetStackLimit), true, false, 0}, // stacklimit
    {619, true, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtEngineGetEffectiveStackLimit), nullptr,
     true, false, 0}, // effective stacklimit
    {144, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtEngineGetSecureMode),
     ZT_SET(bool, ZtEngineSetSecureMode), false, false, 0}, // securemode
    {618, false, kZtPropertyTypeSet, nullptr, ZT_GET(uint32_t, ZtEngineGetSecurityCategories), nullptr, false,
     false, 0}, // securitycategories
    {617, false, kZtPropertyTypeSet, nullptr, ZT_GET(uint32_t, ZtEngineGetSecurityPermissions),
     ZT_SET(uint32_t, ZtEngineSetSecurityPermissions), false, false, 0}, // securitypermissions
    {50, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtEngineGetRecursionLimit),
     ZT_SET(uint32_t, ZtEngineSetRecursionLimit), false, false, 0}, // recursionlimit
    {211, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetAddress), nullptr, false,
     false, 0}, // address
    {212, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtEngineGetStacksInUse), nullptr, false,
     false, 0}, // libraries,stacksinuse
    {214, false, kZtPropertyTypeStringLines, nullptr, ZT_GET_COUNTED(ZtStringRef, ZtEngineGetFontfilesInUse),
     nullptr, false, false, 0}, // fontfilesinuse
    {730, false, kZtPropertyTypeLinesOfStrings, nullptr, ZT_GET(ZtProperListRef, ZtEngineGetLoadedExtensions),
     nullptr, false, false, 0}, // loadedextensions
    // Math
    {160, false, kZtPropertyTypeInt32, nullptr, Local(GetRandomSeed), Local(SetRandomSeed), false, false,
     0}, // randomseed
    // Graphics
    {209, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtGraphicsGetImageCacheLimit),
     ZT_SET(uint32_t, ZtGraphicsSetImageCacheLimit), false, false, 0}, // imagecachelimit
    {210, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtGraphicsGetImageCacheUsage), nullptr, false,
     false, 0}, // imagecacheusage
    // Legacy
    {614, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtLegacyGetRuntimeBehaviour),
     ZT_SET(uint16_t, ZtLegacySetRuntimeBehaviour), false, false, 0}, // dekruntimebehaviour
    {124, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetHcImportStat),
     ZT_SET(ZtStringRef, ZtLegacySetHcImportStat), false, false, 0}, // hcimportstat
    {125, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetScriptTextFont),
     ZT_SET(ZtStringRef, ZtLegacySetScriptTextFont), false, false, 0}, // scripttextfont
    {126, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtLegacyGetScriptTextSize),
     ZT_SET(uint16_t, ZtLegacySetScriptTextSize), false, false, 0}, // scripttextsize
    {295, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     nullptr, false, false, 0}, // textalign
    {296, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // textfont
    {297, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // textheight
    {298, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // textsize
    {657, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // textstyle
    {110, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // printtextalign
    {111, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // printtextfont
    {112, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // printtextheight
    {113, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // printtextsize
    {114, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtLegacyGetEmptyValue),
     ZT_SET(ZtValueRef, ZtLegacySetIgnoredValue), false, false, 0}, // printtextstyle
    {27, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetEmptyString),
     ZT_SET(ZtStringRef, ZtLegacySetIgnoredString), false, false, 0}, // stackfiles
    {367, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetEmptyString),
     ZT_SET(ZtStringRef, ZtLegacySetIgnoredString), false, false, 0}, // menubar
    {147, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetEditMenus),
     ZT_SET(bool, ZtLegacySetIgnoredFlag), false, false, 0}, // editmenus
    {131, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetBufferMode),
     ZT_SET(ZtStringRef, ZtLegacySetIgnoredString), false, false, 0}, // buffermode
    {134, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetMultiEffect),
     ZT_SET(bool, ZtLegacySetIgnoredFlag), false, false, 0}, // multieffect
    {310, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtLegacyGetUserLevel),
     ZT_SET(uint16_t, ZtLegacySetUserLevel), false, false, 0}, // userlevel
    {316, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetUserModify),
     ZT_SET(bool, ZtLegacySetUserModify), false, false, 0}, // usermodify
    {61, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetLongWindowTitles),
     ZT_SET(bool, ZtLegacySetLongWindowTitles), false, false, 0}, // longwindowtitles
    {62, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetBlindTyping),
     ZT_SET(bool, ZtLegacySetBlindTyping), false, false, 0}, // blindtyping
    {63, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetPowerKeys),
     ZT_SET(bool, ZtLegacySetPowerKeys), false, false, 0}, // powerkeys
    {65, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetTextArrows),
     ZT_SET(bool, ZtLegacySetTextArrows), false, false, 0}, // textarrows
    {68, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetScreenNoPixmaps),
     ZT_SET(bool, ZtLegacySetScreenNoPixmaps), false, false, 0}, // screennopixmaps
    {70, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetLowResolutionTimers),
     ZT_SET(bool, ZtLegacySetLowResolutionTimers), false, false, 0}, // lowresolutiontimers
    {67, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetColormap),
     ZT_SET(ZtStringRef, ZtLegacySetIgnoredString), false, false, 0}, // colormap
    {77, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetScreenVcSharedMemory),
     ZT_SET(bool, ZtLegacySetScreenVcSharedMemory), false, false, 0}, // screenvcsharedmemory
    {78, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetVideoClipPlayer),
     ZT_SET(ZtStringRef, ZtLegacySetVideoClipPlayer), false, false, 0}, // vcplayer,videoclipplayer
    {167, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtLegacyGetSoundChannel),
     ZT_SET(uint16_t, ZtLegacySetSoundChannel), false, false, 0}, // soundchannel
    {164, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtLegacyGetEmptyString),
     ZT_SET(ZtStringRef, ZtLegacySetIgnoredString), false, false, 0}, // lzwkey
    {285, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtLegacyGetMultiple),
     ZT_SET(bool, ZtLegacySetMultiple), false, false, 0}, // multiple
    {286, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtLegacyGetMultiSpace),
     ZT_SET(uint16_t, ZtLegacySetMultiSpace), false, false, 0}, // multispace
    // Printing
    {97, false, kZtPropertyTypeSet, nullptr, ZT_GET(uint32_t, ZtPrintingGetPrintDeviceFeatures), nullptr, false,
     false, 0}, // printerfeatures
    {96, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtPrintDeviceOutput, ZtPrintingGetPrintDeviceOutput),
     ZT_SET_RECORD(ZtPrintDeviceOutput, ZtPrintingSetPrintDeviceOutput), false, false, 0}, // printeroutput
    {100, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtPrintingGetPrintPageOrientation),
     ZT_SET(int32_t, ZtPrintingSetPrintPageOrientation), false, false, 0}, // printpaperorientation
    {108, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtPrinterPageRange, ZtPrintingGetPrintJobRanges),
     ZT_SET_RECORD(ZtPrinterPageRange, ZtPrintingSetPrintJobRanges), false, false, 0}, // printranges
    {99, false, kZtPropertyTypeInt32Point, nullptr, ZT_GET_INTS(ZtPrintingGetPrintPageSize),
     ZT_SET(const int32_t*, ZtPrintingSetPrintPageSize), false, false, 0}, // printpapersize
    {101, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtPrintingGetPrintPageScale),
     ZT_SET(double, ZtPrintingSetPrintPageScale), false, false, 0}, // printpaperscale
    {102, false, kZtPropertyTypeRectangle, nullptr, ZT_GET(ZtRectangle, ZtPrintingGetPrintPageRectangle), nullptr,
     false, false, 0}, // printpaperrect,printpaperrectangle
    {103, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtPrintingGetPrintJobName),
     ZT_SET(ZtStringRef, ZtPrintingSetPrintJobName), false, false, 0}, // printtitle
    {105, false, kZtPropertyTypeInt16, nullptr, ZT_GET(int16_t, ZtPrintingGetPrintJobCopies),
     ZT_SET(int16_t, ZtPrintingSetPrintJobCopies), false, false, 0}, // printcopies
    {106, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPrintingGetPrintJobCollate),
     ZT_SET(bool, ZtPrintingSetPrintJobCollate), false, false, 0}, // printcollate
    {104, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPrintingGetPrintJobColor),
     ZT_SET(bool, ZtPrintingSetPrintJobColor), false, false, 0}, // printcolors
    {107, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtPrintingGetPrintJobDuplex),
     ZT_SET(int32_t, ZtPrintingSetPrintJobDuplex), false, false, 0}, // printduplex
    {109, false, kZtPropertyTypeOptionalInt16, nullptr, ZT_GET_OPTIONAL(int16_t, ZtPrintingGetPrintJobPage), nullptr,
     false, false, 0}, // printpagenumber
    {98, false, kZtPropertyTypeRectangle, nullptr, ZT_GET(ZtRectangle, ZtPrintingGetPrintDeviceRectangle), nullptr,
     false, false, 0}, // printrect,printrectangle
    {95, false, kZtPropertyTypeBinaryString, nullptr, ZT_GET(ZtDataRef, ZtPrintingGetPrintDeviceSettings),
     ZT_SET(ZtDataRef, ZtPrintingSetPrintDeviceSettings), false, false, 0}, // printersettings
    {94, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtPrintingGetPrintDeviceName),
     ZT_SET(ZtStringRef, ZtPrintingSetPrintDeviceName), false, false, 0}, // printername
    {87, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtPrintingGetPrintFontTable),
     ZT_SET(ZtStringRef, ZtPrintingSetPrintFontTable), false, false, 0}, // printfonttable
    {89, false, kZtPropertyTypeInt32Point, nullptr, ZT_GET_INTS(ZtPrintingGetPrintGutters),
     ZT_SET(const int32_t*, ZtPrintingSetPrintGutters), false, false, 0}, // printgutters
    {90, false, kZtPropertyTypeInt32Rectangle, nullptr, ZT_GET_INTS(ZtPrintingGetPrintMargins),
     ZT_SET(const int32_t*, ZtPrintingSetPrintMargins), false, false, 0}, // printmargins
    {92, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPrintingGetPrintRowsFirst),
     ZT_SET(bool, ZtPrintingSetPrintRowsFirst), false, false, 0}, // printrowsfirst
    {93, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtPrintingGetPrintScale),
     ZT_SET(double, ZtPrintingSetPrintScale), false, false, 0}, // printscale
    {86, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtPrintingGetPrintCommand),
     ZT_SET(ZtStringRef, ZtPrintingSetPrintCommand), false, false, 0}, // printcommand
    {91, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPrintingGetPrintRotated),
     ZT_SET(bool, ZtPrintingSetPrintRotated), false, false, 0}, // printrotated
    {88, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPrintingGetPrintCardBorders),
     ZT_SET(bool, ZtPrintingSetPrintCardBorders), false, false, 0}, // printcardborders
    {85, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtPrintingGetPrinterNames), nullptr, false, false,
     0}, // availableprinters
    // Server
    {195, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtServerGetErrorMode),
     ZT_SET(int32_t, ZtServerSetErrorMode), false, false, 0}, // errormode
    {201, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtServerGetOutputLineEnding),
     ZT_SET(int32_t, ZtServerSetOutputLineEnding), false, false, 0}, // outputlineendings
    {200, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtServerGetOutputTextEncoding),
     ZT_SET(int32_t, ZtServerSetOutputTextEncoding), false, false, 0}, // outputtextencoding
    {202, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtServerGetSessionSavePath),
     ZT_SET(ZtStringRef, ZtServerSetSessionSavePath), false, false, 0}, // sessionsavepath
    {203, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtServerGetSessionLifetime),
     ZT_SET(uint32_t, ZtServerSetSessionLifetime), false, false, 0}, // sessionlifetime
    {204, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtServerGetSessionCookieName),
     ZT_SET(ZtStringRef, ZtServerSetSessionCookieName), false, false, 0}, // sessioncookiename
    {205, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtServerGetSessionId),
     ZT_SET(ZtStringRef, ZtServerSetSessionId), false, false, 0}, // sessionid
    // Debugging
    {79, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtDebuggingGetTraceAbort),
     ZT_SET(bool, ZtDebuggingSetTraceAbort), false, false, 0}, // traceabort
    {80, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtDebuggingGetTraceDelay),
     ZT_SET(uint16_t, ZtDebuggingSetTraceDelay), false, false, 0}, // tracedelay
    {81, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtDebuggingGetTraceReturn),
     ZT_SET(bool, ZtDebuggingSetTraceReturn), false, false, 0}, // tracereturn
    {82, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtDebuggingGetTraceStack),
     ZT_SET(ZtStringRef, ZtDebuggingSetTraceStack), false, false, 0}, // tracestack
    {83, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtDebuggingGetTraceUntil),
     ZT_SET(uint16_t, ZtDebuggingSetTraceUntil), false, false, 0}, // traceuntil
    {187, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtDebuggingGetMessageMessages),
     ZT_SET(bool, ZtDebuggingSetMessageMessages), false, false, 0}, // messagemessages
    {185, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtDebuggingGetDebugContext),
     ZT_SET(ZtStringRef, ZtDebuggingSetDebugContext), false, false, 0}, // debugcontext
    {186, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtDebuggingGetExecutionContexts),
     nullptr, false, false, 0}, // executioncontexts
    {184, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtDebuggingGetBreakpoints),
     ZT_SET(ZtStringRef, ZtDebuggingSetBreakpoints), false, false, 0}, // breakpoints
    {188, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtDebuggingGetWatchedVariables),
     ZT_SET(ZtStringRef, ZtDebuggingSetWatchedVariables), false, false, 0}, // watchedvariables
    // Interface
    {115, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtInterfaceGetDialogData),
     ZT_SET(ZtValueRef, ZtInterfaceSetDialogData), false, false, 0}, // dialogdata
    {127, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtInterfaceGetLookAndFeel),
     ZT_SET(int32_t, ZtInterfaceSetLookAndFeel), false, false, 0}, // lookandfeel
    {128, false, kZtPropertyTypePoint, nullptr, ZT_GET(ZtPoint, ZtInterfaceGetScreenMouseLoc),
     ZT_SET(ZtPoint, ZtInterfaceSetScreenMouseLoc), false, false, 0},                // screenmouseloc
    {133, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtBackdrop, ZtInterfaceGetBackdrop),
     ZT_SET_RECORD(ZtBackdrop, ZtInterfaceSetBackdrop), false, false, 0}, // backdrop
    {132, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetBufferImages),
     ZT_SET(bool, ZtInterfaceSetBufferImages), false, false, 0}, // bufferhiddenimages
    {138, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetSystemFileSelector),
     ZT_SET(bool, ZtInterfaceSetSystemFileSelector), false, false, 0}, // systemfileselector
    {139, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetSystemColorSelector),
     ZT_SET(bool, ZtInterfaceSetSystemColorSelector), false, false, 0}, // systemcolorselector
    {140, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetSystemPrintSelector),
     ZT_SET(bool, ZtInterfaceSetSystemPrintSelector), false, false, 0}, // systemprintselector
    {189, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetAllowInlineInput),
     ZT_SET(bool, ZtInterfaceSetAllowInlineInput), false, false, 0}, // allowinlineinput
    {119, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetDragDelta),
     ZT_SET(uint16_t, ZtInterfaceSetDragDelta), false, false, 0}, // dragdelta
    {142, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetStackFileType),
     ZT_SET(ZtStringRef, ZtInterfaceSetStackFileType), false, false, 0}, // stackfiletype
    {196, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetIconMenu),
     ZT_SET(ZtStringRef, ZtInterfaceSetIconMenu), false, false, 0}, // iconmenu
    {197, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetStatusIcon),
     ZT_SET(uint32_t, ZtInterfaceSetStatusIcon), false, false, 0}, // statusicon
    {199, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetStatusIconToolTip),
     ZT_SET(ZtStringRef, ZtInterfaceSetStatusIconToolTip), false, false, 0}, // statusicontooltip
    {198, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetStatusIconMenu),
     ZT_SET(ZtStringRef, ZtInterfaceSetStatusIconMenu), false, false, 0}, // statusiconmenu
    {194, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtInterfaceGetProcessType),
     ZT_SET(int32_t, ZtInterfaceSetProcessType), false, false, 0}, // processtype
    {278, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtInterfaceGetBrushBackColor),
     ZT_SET(ZtValueRef, ZtInterfaceSetBrushBackColor), false, false, 0}, // fillback
    {289, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtInterfaceGetPenBackColor),
     ZT_SET(ZtValueRef, ZtInterfaceSetPenBackColor), false, false, 0}, // penback
    {276, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetBrushColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetBrushColor), false, false, 0}, // brushcolor,fillfore
    {287, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetPenColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetPenColor), false, false, 0}, // pencolor,penfore
    {277, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetBrushPattern),
     ZT_SET(uint16_t, ZtInterfaceSetBrushPattern), false, false, 0}, // brushpattern,fillpat,pattern
    {288, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetPenPattern),
     ZT_SET(uint16_t, ZtInterfaceSetPenPattern), false, false, 0}, // penpat,penpattern
    {281, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetFilled),
     ZT_SET(bool, ZtInterfaceSetFilled), false, false, 0}, // filled,showfill
    {291, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetPolySides),
     ZT_SET(uint16_t, ZtInterfaceSetPolySides), false, false, 0}, // polysides
    {284, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetLineSize),
     ZT_SET(uint16_t, ZtInterfaceSetLineSize), false, false, 0}, // linesize
    {150, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetLineSize),
     ZT_SET(uint16_t, ZtInterfaceSetLineSize), false, false, 0}, // penwidth
    {151, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetLineSize),
     ZT_SET(uint16_t, ZtInterfaceSetLineSize), false, false, 0}, // penheight
    {522, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetRoundRadius),
     ZT_SET(uint16_t, ZtInterfaceSetRoundRadius), false, false, 0}, // roundheight,roundradius,roundwidth
    {520, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetStartAngle),
     ZT_SET(uint16_t, ZtInterfaceSetStartAngle), false, false, 0}, // startangle
    {521, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetArcAngle),
     ZT_SET(uint16_t, ZtInterfaceSetArcAngle), false, false, 0}, // arcangle
    {294, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetRoundEnds),
     ZT_SET(bool, ZtInterfaceSetRoundEnds), false, false, 0}, // roundends
    {528, false, kZtPropertyTypeIntegerItems, nullptr, Local(GetDashes),
     ZT_SET_COUNTED(uint32_t, ZtInterfaceSetDashes), false, false, 0}, // dashes
    {25, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetEditBackground),
     ZT_SET(bool, ZtInterfaceSetEditBackground), false, false, 0}, // editbackground,editbg,editbkgnd
    {35, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockScreen),
     ZT_SET(bool, ZtInterfaceSetLockScreen), false, false, 0}, // lockscreen
    {328, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetRecentCards), nullptr,
     false, false, 0}, // recentcards
    {329, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetRecentNames), nullptr,
     false, false, 0}, // backlist,recentnames
    {162, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetAccentColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetAccentColor), false, false, 0}, // accentcolor
    {239, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetHiliteColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetHiliteColor), false, false,
     0}, // hilitecolor,markercolor,thirdcolor
    {165, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtInterfaceGetPaintCompression),
     ZT_SET(int32_t, ZtInterfaceSetPaintCompression), false, false, 0}, // paintcompression
    {173, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetLinkColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetLinkColor), false, false, 0}, // linkcolor
    {174, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetLinkHiliteColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetLinkHiliteColor), false, false, 0}, // linkhilitecolor
    {175, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetLinkVisitedColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetLinkVisitedColor), false, false, 0}, // linkvisitedcolor
    {176, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetUnderlineLinks),
     ZT_SET(bool, ZtInterfaceSetUnderlineLinks), false, false, 0}, // showgroups,underlinelinks
    {169, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetSelectGroupedControls),
     ZT_SET(bool, ZtInterfaceSetSelectGroupedControls), false, false, 0}, // selectgroupedcontrols
    {469, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetIcon),
     ZT_SET(uint32_t, ZtInterfaceSetIcon), false, false, 0}, // icon
    {158, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetShowInvisibles),
     ZT_SET(bool, ZtInterfaceSetShowInvisibles), false, false, 0}, // showinvisibles
    {29, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockCursor),
     ZT_SET(bool, ZtInterfaceSetLockCursor), false, false, 0}, // lockcursor
    {30, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockErrors),
     ZT_SET(bool, ZtInterfaceSetLockErrors), false, false, 0}, // lockerrordialogs
    {31, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockMenus),
     ZT_SET(bool, ZtInterfaceSetLockMenus), false, false, 0}, // lockmenus
    {32, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockMessages),
     ZT_SET(bool, ZtInterfaceSetLockMessages), false, false, 0}, // lockmessages
    {33, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockMoves),
     ZT_SET(bool, ZtInterfaceSetLockMoves), false, false, 0}, // lockmoves
    {34, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetLockRecent),
     ZT_SET(bool, ZtInterfaceSetLockRecent), false, false, 0}, // lockrecent
    {161, false, kZtPropertyTypeName, nullptr, ZT_GET(ZtNameRef, ZtInterfaceGetDefaultMenubar),
     ZT_SET(ZtNameRef, ZtInterfaceSetDefaultMenubar), false, false, 0}, // defaultmenubar
    {143, false, kZtPropertyTypeCustom, nullptr, ZT_GET_RECORD(uint32_t, ZtInterfaceGetStackFileVersion),
     ZT_SET_RECORD(uint32_t, ZtInterfaceSetStackFileVersion), false, false, 0}, // stackfileversion
    {26, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetDefaultStack),
     ZT_SET(ZtStringRef, ZtInterfaceSetDefaultStack), false, false, 0},                     // defaultstack
    {22, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetDefaultCursor),
     ZT_SET(uint32_t, ZtInterfaceSetDefaultCursor), false, false, 0}, // defaultcursor
    {21, false, kZtPropertyTypeOptionalUInt32, nullptr, ZT_GET_OPTIONAL(uint32_t, ZtInterfaceGetCursor),
     ZT_SET_OPTIONAL(uint32_t, ZtInterfaceSetCursor), false, false, 0}, // cursor
    {46, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetIdleRate),
     ZT_SET(uint16_t, ZtInterfaceSetIdleRate), false, false, 0}, // idlerate
    {47, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetIdleTicks),
     ZT_SET(uint16_t, ZtInterfaceSetIdleTicks), false, false, 0}, // idleticks
    {49, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetBlinkRate),
     ZT_SET(uint16_t, ZtInterfaceSetBlinkRate), false, false, 0}, // blinkrate
    {51, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetRepeatRate),
     ZT_SET(uint16_t, ZtInterfaceSetRepeatRate), false, false, 0}, // repeatrate
    {52, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetRepeatDelay),
     ZT_SET(uint16_t, ZtInterfaceSetRepeatDelay), false, false, 0}, // repeatdelay
    {53, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetTypeRate),
     ZT_SET(uint16_t, ZtInterfaceSetTypeRate), false, false, 0}, // typingrate
    {54, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetSyncRate),
     ZT_SET(uint16_t, ZtInterfaceSetSyncRate), false, false, 0}, // syncrate
    {55, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetEffectRate),
     ZT_SET(uint16_t, ZtInterfaceSetEffectRate), false, false, 0}, // effectrate
    {60, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetDoubleDelta),
     ZT_SET(uint16_t, ZtInterfaceSetDoubleDelta), false, false, 0}, // doubleclickdelta
    {59, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetDoubleTime),
     ZT_SET(uint16_t, ZtInterfaceSetDoubleTime), false, false, 0}, // doubleclickinterval
    {366, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetTooltipDelay),
     ZT_SET(uint16_t, ZtInterfaceSetTooltipDelay), false, false, 0}, // tooltipdelay
    {64, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetNavigationArrows),
     ZT_SET(bool, ZtInterfaceSetNavigationArrows), false, false, 0}, // navigationarrows
    {66, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetExtendKey),
     ZT_SET(uint16_t, ZtInterfaceSetExtendKey), false, false, 0}, // extendkey
    {69, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetPointerFocus),
     ZT_SET(bool, ZtInterfaceSetPointerFocus), false, false, 0}, // pointerfocus
    {166, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetEmacsKeyBindings),
     ZT_SET(bool, ZtInterfaceSetEmacsKeyBindings), false, false, 0}, // emacskeybindings
    {71, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetRaiseMenus),
     ZT_SET(bool, ZtInterfaceSetRaiseMenus), false, false, 0}, // raisemenus
    {72, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetActivatePalettes),
     ZT_SET(bool, ZtInterfaceSetActivatePalettes), false, false, 0}, // activatepalettes
    {73, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetHidePalettes),
     ZT_SET(bool, ZtInterfaceSetHidePalettes), false, false, 0}, // hidepalettes
    {74, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetRaisePalettes),
     ZT_SET(bool, ZtInterfaceSetRaisePalettes), false, false, 0}, // raisepalettes
    {193, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetRaiseWindows),
     ZT_SET(bool, ZtInterfaceSetRaiseWindows), false, false, 0}, // raisewindows
    {191, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetHideBackdrop),
     ZT_SET(bool, ZtInterfaceSetHideBackdrop), false, false, 0}, // hidebackdrop
    {56, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetDontUseNavigationServices),
     ZT_SET(bool, ZtInterfaceSetDontUseNavigationServices), false, false, 0}, // dontusens
    {75, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetProportionalThumbs),
     ZT_SET(bool, ZtInterfaceSetProportionalThumbs), false, false, 0}, // proportionalthumbs
    {76, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetSharedMemory),
     ZT_SET(bool, ZtInterfaceSetSharedMemory), false, false, 0}, // screensharedmemory
    {129, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtInterfaceGetScreenGamma),
     ZT_SET(double, ZtInterfaceSetScreenGamma), false, false, 0}, // screengamma
    {171, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtInterfaceGetSelectionMode),
     ZT_SET(int32_t, ZtInterfaceSetSelectionMode), false, false, 0}, // selectionmode
    {170, false, kZtPropertyTypeCustom, nullptr,
     ZT_GET_RECORD(ZtNamedColor, ZtInterfaceGetSelectionHandleColor),
     ZT_SET_RECORD(ZtNamedColor, ZtInterfaceSetSelectionHandleColor), false, false,
     0}, // selectionhandlecolor
    {172, false, kZtPropertyTypeRectangle, nullptr, ZT_GET(ZtRectangle, ZtInterfaceGetWindowBoundingRect),
     ZT_SET(ZtRectangle, ZtInterfaceSetWindowBoundingRect), false, false, 0}, // windowboundingrect
    {163, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetJpegQuality),
     ZT_SET(uint16_t, ZtInterfaceSetJpegQuality), false, false, 0}, // jpegquality
    {168, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetRelayerGroupedControls),
     ZT_SET(bool, ZtInterfaceSetRelayerGroupedControls), false, false, 0}, // relayergroupedcontrols
    {279, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetCentered),
     ZT_SET(bool, ZtInterfaceSetCentered), false, false, 0}, // centered
    {282, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetGrid),
     ZT_SET(bool, ZtInterfaceSetGrid), false, false, 0}, // grid
    {283, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetGridSize),
     ZT_SET(uint16_t, ZtInterfaceSetGridSize), false, false, 0}, // gridsize
    {292, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetSlices),
     ZT_SET(uint16_t, ZtInterfaceSetSlices), false, false, 0}, // slices
    {37, false, kZtPropertyTypeInt16, nullptr, ZT_GET(int16_t, ZtInterfaceGetBeepLoudness),
     ZT_SET(int16_t, ZtInterfaceSetBeepLoudness), false, false, 0}, // beeploudness
    {38, false, kZtPropertyTypeInt16, nullptr, ZT_GET(int16_t, ZtInterfaceGetBeepPitch),
     ZT_SET(int16_t, ZtInterfaceSetBeepPitch), false, false, 0}, // beeppitch
    {39, false, kZtPropertyTypeInt16, nullptr, ZT_GET(int16_t, ZtInterfaceGetBeepDuration),
     ZT_SET(int16_t, ZtInterfaceSetBeepDuration), false, false, 0}, // beepduration
    {40, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetBeepSound),
     ZT_SET(ZtStringRef, ZtInterfaceSetBeepSound), false, false, 0}, // beepsound
    {146, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtInterfaceGetTool),
     ZT_SET(ZtStringRef, ZtInterfaceSetTool), false, false, 0}, // tool
    {275, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetBrush),
     ZT_SET(uint32_t, ZtInterfaceSetBrush), false, false, 0}, // brush
    {280, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetEraser),
     ZT_SET(uint32_t, ZtInterfaceSetEraser), false, false, 0}, // eraser
    {293, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtInterfaceGetSpray),
     ZT_SET(uint32_t, ZtInterfaceSetSpray), false, false, 0}, // spray
    {635, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtInterfaceGetPixelScale),
     ZT_SET(double, ZtInterfaceSetPixelScale), false, false, 0}, // pixelscale
    {636, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtInterfaceGetSystemPixelScale), nullptr,
     false, false, 0}, // systempixelscale
    {24, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetMoveSpeed),
     ZT_SET(uint16_t, ZtInterfaceSetMoveSpeed), false, false, 0}, // movespeed
    {23, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtInterfaceGetDragSpeed),
     ZT_SET(uint16_t, ZtInterfaceSetDragSpeed), false, false, 0}, // dragspeed
    {637, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtInterfaceGetUsePixelScaling),
     ZT_SET(bool, ZtInterfaceSetUsePixelScaling), false, false, 0}, // usepixelscaling
    {638, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtInterfaceGetScreenPixelScale), nullptr,
     false, false, 0}, // screenpixelscale
    {639, false, kZtPropertyTypeRealLines, nullptr, ZT_GET_COUNTED(double, ZtInterfaceGetScreenPixelScales),
     nullptr, false, false, 0}, // screenpixelscales
    // Files
    {130, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtFilesGetUMask),
     ZT_SET(uint16_t, ZtFilesSetUMask), false, false, 0}, // umask
    {141, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetFileType),
     ZT_SET(ZtStringRef, ZtFilesSetFileType), false, false, 0}, // filetype
    {145, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetSerialControlString),
     ZT_SET(ZtStringRef, ZtFilesSetSerialControlString), false, false, 0}, // serialcontrolstring
    {154, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtFilesGetHideConsoleWindows),
     ZT_SET(bool, ZtFilesSetHideConsoleWindows), false, false, 0}, // hideconsolewindows
    {84, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetShellCommand),
     ZT_SET(ZtStringRef, ZtFilesSetShellCommand), false, false, 0}, // shellcommand
    {43, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetCurrentFolder),
     ZT_SET(ZtStringRef, ZtFilesSetCurrentFolder), false, false, 0}, // defaultfolder,directory,folder
    {621, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetEngineFolder), nullptr, false,
     false, 0}, // engine
    {625, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetHomeFolder), nullptr, false,
     false, 0}, // home
    {623, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetDocumentsFolder), nullptr, false,
     false, 0}, // documents
    {624, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetDesktopFolder), nullptr, false,
     false, 0}, // desktop
    {622, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtFilesGetTemporaryFolder), nullptr, false,
     false, 0}, // temporary
    // Multimedia
    {180, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtMultimediaGetRecordSampleSize),
     ZT_SET(uint16_t, ZtMultimediaSetRecordSampleSize), false, false, 0}, // recordsamplesize
    {178, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtMultimediaGetRecordRate),
     ZT_SET(double, ZtMultimediaSetRecordRate), false, false, 0}, // recordrate
    {179, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtMultimediaGetRecordChannels),
     ZT_SET(uint16_t, ZtMultimediaSetRecordChannels), false, false, 0}, // recordchannels
    {182, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtMultimediaGetRecordFormat),
     ZT_SET(int32_t, ZtMultimediaSetRecordFormat), false, false, 0}, // recordformat
    {181, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtMultimediaGetRecordCompression),
     ZT_SET(ZtStringRef, ZtMultimediaSetRecordCompression), false, false, 0}, // recordcompression
    {183, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtMultimediaGetRecordInput),
     ZT_SET(ZtStringRef, ZtMultimediaSetRecordInput), false, false, 0}, // recordinput
    {42, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtMultimediaGetPlayDestination),
     ZT_SET(int32_t, ZtMultimediaSetPlayDestination), false, false, 0}, // playdestination
    {41, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtMultimediaGetPlayLoudness),
     ZT_SET(uint16_t, ZtMultimediaSetPlayLoudness), false, false, 0}, // playloudness
    {192, false, kZtPropertyTypeUInt16, nullptr, ZT_GET(uint16_t, ZtMultimediaGetQtIdleRate),
     ZT_SET(uint16_t, ZtMultimediaSetQtIdleRate), false, false, 0}, // qtidlerate
    {57, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtMultimediaGetDontUseQt),
     ZT_SET(bool, ZtMultimediaSetDontUseQt), false, false, 0}, // dontuseqt
    {58, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtMultimediaGetDontUseQtEffects),
     ZT_SET(bool, ZtMultimediaSetDontUseQtEffects), false, false, 0}, // dontuseqteffects
    {177, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtMultimediaGetRecording),
     ZT_SET(bool, ZtMultimediaSetRecording), false, false, 0}, // recording
    // Pasteboard
    {120, false, kZtPropertyTypeEnum, nullptr, ZT_GET(int32_t, ZtPasteboardGetDragAction),
     ZT_SET(int32_t, ZtPasteboardSetDragAction), false, false, 0}, // dragaction
    {116, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtPasteboardGetAcceptDrop),
     ZT_SET(bool, ZtPasteboardSetAcceptDrop), false, false, 0}, // acceptdrop
    {121, false, kZtPropertyTypeUInt32, nullptr, ZT_GET(uint32_t, ZtPasteboardGetDragImage),
     ZT_SET(uint32_t, ZtPasteboardSetDragImage), false, false, 0}, // dragimage
    {122, false, kZtPropertyTypeOptionalPoint, nullptr, ZT_GET_OPTIONAL(ZtPoint, ZtPasteboardGetDragImageOffset),
     ZT_SET_OPTIONAL(ZtPoint, ZtPasteboardSetDragImageOffset), false, false, 0}, // dragimageoffset
    {117, false, kZtPropertyTypeSet, nullptr, ZT_GET(uint32_t, ZtPasteboardGetAllowableDragActions),
     ZT_SET(uint32_t, ZtPasteboardSetAllowableDragActions), false, false, 0}, // allowabledragactions
    {123, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetClipboardData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetClipboardData), false, true, 0}, // clipboarddata [key]
    {118, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetDragData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetDragData), false, true, 0}, // dragdata [key]
    {123, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetClipboardTextData),
     ZT_SET(ZtValueRef, ZtPasteboardSetClipboardTextData), false, false, 0}, // clipboarddata
    {118, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetDragTextData),
     ZT_SET(ZtValueRef, ZtPasteboardSetDragTextData), false, false, 0}, // dragdata
    {731, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetRawClipboardData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetRawClipboardData), false, true, 0}, // rawclipboarddata [key]
    {731, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetRawClipboardDataWhole),
     ZT_SET(ZtValueRef, ZtPasteboardSetRawClipboardDataWhole), false, false, 0}, // rawclipboarddata
    {732, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetRawDragData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetRawDragData), false, true, 0}, // rawdragdata [key]
    {732, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetRawDragDataWhole),
     ZT_SET(ZtValueRef, ZtPasteboardSetRawDragDataWhole), false, false, 0}, // rawdragdata
    {733, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetFullClipboardData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetFullClipboardData), false, true, 0}, // fullclipboarddata [key]
    {733, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetFullClipboardDataWhole),
     ZT_SET(ZtValueRef, ZtPasteboardSetFullClipboardDataWhole), false, false, 0}, // fullclipboarddata
    {734, false, kZtPropertyTypeAny, nullptr, ZT_GET_BY_KEY(ZtValueRef, ZtPasteboardGetFullDragData),
     ZT_SET_BY_KEY(ZtValueRef, ZtPasteboardSetFullDragData), false, true, 0}, // fulldragdata [key]
    {734, false, kZtPropertyTypeAny, nullptr, ZT_GET(ZtValueRef, ZtPasteboardGetFullDragDataWhole),
     ZT_SET(ZtValueRef, ZtPasteboardSetFullDragDataWhole), false, false, 0}, // fulldragdata
    // Network
    {629, false, kZtPropertyTypeBool, nullptr, ZT_GET(bool, ZtNetworkGetAllowDatagramBroadcasts),
     ZT_SET(bool, ZtNetworkSetAllowDatagramBroadcasts), false, false, 0}, // allowdatagrambroadcasts
    {615, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetUrlResponse), nullptr, false, false,
     0}, // urlresponse
    {155, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetFtpProxy),
     ZT_SET(ZtStringRef, ZtNetworkSetFtpProxy), false, false, 0}, // ftpproxy
    {157, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetHttpProxy),
     ZT_SET(ZtStringRef, ZtNetworkSetHttpProxy), false, false, 0}, // httpproxy
    {156, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetHttpHeaders),
     ZT_SET(ZtStringRef, ZtNetworkSetHttpHeaders), false, false, 0}, // httpheaders
    {159, false, kZtPropertyTypeDouble, nullptr, ZT_GET(double, ZtNetworkGetSocketTimeout),
     ZT_SET(double, ZtNetworkSetSocketTimeout), false, false, 0}, // sockettimeoutinterval
    {208, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetDefaultNetworkInterface),
     ZT_SET(ZtStringRef, ZtNetworkSetDefaultNetworkInterface), false, false, 0}, // defaultnetworkinterface
    {213, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtNetworkGetNetworkInterfaces), nullptr,
     false, false, 0}, // networkinterfaces
    // DateTime
    {44, false, kZtPropertyTypeBool, nullptr, Local(GetTwelveTime), Local(SetTwelveTime), false, false,
     0}, // twelvehourtime
    // Dialog
    {634, false, kZtPropertyTypeStringLines, nullptr, ZT_GET_COUNTED(ZtStringRef, ZtDialogGetColorDialogColors),
     ZT_SET_COUNTED(ZtStringRef, ZtDialogSetColorDialogColors), false, false, 0}, // colordialogcolors
    // Security
    {190, false, kZtPropertyTypeString, nullptr, ZT_GET(ZtStringRef, ZtSecurityGetSslCertificates),
     ZT_SET(ZtStringRef, ZtSecuritySetSslCertificates), false, false, 0}, // sslcertificates
};

// Tells whether the type_info fields have been written. Every row is initialized with nullptr in
// that field, so until this is true the enumeration, set and custom rows are incomplete. The
// lookup functions below go through ZtGlobalPropertyTableInitialize for that reason, and new code
// that reads s_rows directly must do the same.
bool s_type_infos_filled = false;

// The type-info field of the enumeration, set and custom rows, from the exec tables' constants.
void FillTypeInfos()
{
    // The numbers are positions in s_rows counted from 0, with each braced row counting once, and
    // they are not property numbers: numberformat is property 17 but row 11. Nothing ties an index
    // to its row. Inserting a row near the top would move numberformat to 12, and this line would
    // then give its type info to useunicode. Any insertion, removal or move therefore means
    // renumbering each later line here. Adding at the end of the table leaves them all valid.
    s_rows[11].type_info = kZtEngineNumberFormatTypeInfo;
    // stacklimit shows how forms count: its plain and effective forms take rows 17 and 18,
    // securemode is 19, and so securitycategories is 20.
    s_rows[20].type_info = kZtEngineSecurityCategoriesTypeInfo;
    // securitypermissions shares the type info of the row before it, so both sets are described by
    // the same constant and a change to that constant affects the reading of both properties as
    // well as the setting of this one.
    s_rows[21].type_info = kZtEngineSecurityCategoriesTypeInfo;
    // The first printing row. Before it come 27 engine rows (0 to 26), one math row (27), two
    // graphics rows (28 and 29) and 34 legacy rows (30 to 63), none of the last three groups
    // holding a row that needs type info. Counting by section like this is a quick way to check an
    // index after an edit.
    s_rows[64].type_info = kZtPrintingPrinterFeaturesTypeInfo;
    // printeroutput is a custom row, so this info has to describe the same record type that its
    // two accessors name, ZtPrintDeviceOutput. The rows from 64 to 67 happen to need four
    // different kinds of info, which makes a shift by one here especially harmful: each would be
    // read with its neighbour's description.
    s_rows[65].type_info = kZtPrinterPrintDeviceOutputTypeInfo;
    s_rows[66].type_info = kZtPrintingPrinterOrientationTypeInfo;
    // printranges, whose accessors work on a ZtPrinterPageRange. The next row, printpapersize, is
    // an Int32Point and takes no type info, as its type constant says all that is needed.
    s_rows[67].type_info = kZtPrintingPrinterPageRangeTypeInfo;
    // printduplex, eight rows after printranges. The rows between them have built-in types such as
    // Double, Rectangle, String and Bool, so their type_info stays null.
    s_rows[75].type_info = kZtPrintingPrintJobDuplexTypeInfo;
    // The server section starts here, after the 25 printing rows 64 to 88. Its first three rows
    // are enumerations, each with its own info.
    s_rows[89].type_info = kZtServerErrorModeTypeInfo;
    s_rows[90].type_info = kZtServerOutputLineEndingsTypeInfo;
    s_rows[91].type_info = kZtServerOutputTextEncodingTypeInfo;
    // The interface section begins at row 106 with dialogdata, so lookandfeel is 107. Ten
    // debugging rows, 96 to 105, lie between this one and the server rows and need nothing.
    s_rows[107].type_info = kZtInterfaceLookAndFeelTypeInfo;
    // backdrop has its own record and its own info even though it sits among color properties in
    // meaning. It must not be given the named color info, because its accessors cast the record to
    // ZtBackdrop, not to ZtNamedColor.
    s_rows[109].type_info = kZtInterfaceBackdropTypeInfo;
    s_rows[121].type_info = kZtInterfaceProcessTypeTypeInfo;
    // brushcolor. Eight rows use the named color info: 124, 125, 142, 143, 145, 146, 147 and 189,
    // and those are exactly the rows whose accessors name ZtNamedColor. The neighbouring rows 122
    // and 123, fillback and penback, look like colors too but are of type Any and stay without
    // info.
    s_rows[124].type_info = kZtInterfaceNamedColorTypeInfo;
    s_rows[125].type_info = kZtInterfaceNamedColorTypeInfo;
    // accentcolor, followed by hilitecolor at 143. The run of colors is broken at 144 by
    // paintcompression, an enumeration, and goes on with the three link colors at 145 to 147, so
    // the five lines for colors cannot be folded into one loop over 142 to 147.
    s_rows[142].type_info = kZtInterfaceNamedColorTypeInfo;
    s_rows[143].type_info = kZtInterfaceNamedColorTypeInfo;
    s_rows[144].type_info = kZtInterfacePaintCompressionTypeInfo;
    s_rows[145].type_info = kZtInterfaceNamedColorTypeInfo;
    s_rows[146].type_info = kZtInterfaceNamedColorTypeInfo;
    s_rows[147].type_info = kZtInterfaceNamedColorTypeInfo;
    // stackfileversion is a custom row although its record is a single uint32_t. Without this info
    // it could not be told from a row with a larger record, as both accessors show only a void*.
    s_rows[159].type_info = kZtInterfaceStackFileVersionTypeInfo;
    // selectionmode is the enumeration directly before the last named color row,
    // selectionhandlecolor at 189.
    s_rows[188].type_info = kZtInterfaceSelectionModeTypeInfo;
    s_rows[189].type_info = kZtInterfaceNamedColorTypeInfo;
    // recordformat, the fourth of the multimedia rows, which start at 223. No row between 190 and
    // 225 needs type info, so this is the widest gap in the list and the place where a miscounted
    // insertion is easiest to overlook.
    s_rows[226].type_info = kZtMultimediaRecordFormatTypeInfo;
    // playdestination is in the multimedia section and uses the multimedia operations, but its
    // info constant carries the interface prefix. Go by the row and not by the prefix when looking
    // for the line that belongs to it.
    s_rows[229].type_info = kZtInterfacePlayDestinationTypeInfo;
    // dragaction is an enumeration holding one action, while allowabledragactions at 239 is a set,
    // so the two need separate constants even though both concern drag actions. Their accessors
    // differ in the same way, int32_t for the one and uint32_t for the other.
    s_rows[235].type_info = kZtPasteboardDragActionTypeInfo;
    // The last row that needs info; rows 240 to 262 have built-in types. In all, 29 rows are
    // filled: 12 enumerations, 4 sets and 13 custom rows. A new row of one of these three kinds
    // needs its own line here, or its type_info stays null.
    s_rows[239].type_info = kZtPasteboardAllowableDragActionsTypeInfo;
    // Set last, after all the assignments, so that the flag being true implies the whole table is
    // complete.
    s_type_infos_filled = true;
}

} // namespace

void ZtGlobalPropertyTableInitialize()
{
    // Calling this more than once costs one test. An early call at startup is allowed but not
    // required, because both lookup functions make the same call themselves.
    if (!s_type_infos_filled) FillTypeInfos();
}

// Access by position, for callers that walk the whole table. The positions are the same ones
// FillTypeInfos uses, so they change when rows are inserted, and a caller should not store one as
// a lasting identity for a property. The rows come back const: outside this file they are
// read-only.
const ZtPropertyTableRow* ZtGlobalPropertyGetRow(uint32_t index)
{
    // Done before the bounds test, so any call completes the table, including one whose index is
    // out of range.
    ZtGlobalPropertyTableInitialize();
    // Index 262 gives the last row, sslcertificates, and 263 gives null, so a caller may count up
    // from 0 until it gets null. The index is unsigned, which leaves the upper limit as the only
    // one to test. The pointer leads into the static table, so it stays valid for the life of the
    // program and is not to be freed.
    return index < kZtGlobalPropertyRowCount ? &s_rows[index] : nullptr;
}

// Looks up the row for one form of a property, where the form is given by two flags: whether the
// effective value is wanted and whether a key is supplied. The caller then uses the row's getter
// or setter and must itself deal with a null one, since a row is found whether or not it can be
// read or set.
bool ZtGlobalPropertyFind(uint32_t property, bool effective, bool is_array, const ZtPropertyTableRow*& r_row)
{
    ZtGlobalPropertyTableInitialize();
    // A linear search in table order, up to 263 rows for a property that is absent. The first
    // match wins, so two rows that answer to the same property and flags would leave the later one
    // unreachable. The repeated numbers in the table avoid this by differing in is_array or, for
    // stacklimit, in effective.
    for (const ZtPropertyTableRow& row : s_rows) {
        // Both must match exactly. Property 123 with is_array true finds the keyed clipboarddata
        // row at 240; with false that row is passed over and the search ends at row 242. A
        // property with no keyed form, such as casesensitive, is not found at all when a key is
        // given, instead of falling back to its plain row.
        if (row.property != property || row.is_array != is_array) continue;
        // effective matters only where the table has separate forms. Property 619 with effective
        // true skips row 17 and finds row 18, the effective limit without a setter; with false it
        // finds row 17. casesensitive has has_effective false, so asking for its effective value
        // returns the ordinary row. When adding an effective form to a property, set has_effective
        // in both rows: left false in the first, that row would also answer the effective request.
        if (row.has_effective && row.effective != effective) continue;
        // The loop variable is a reference, so this is the address of the table's own row and not
        // of a copy that would vanish with the loop. It is the same pointer that
        // ZtGlobalPropertyGetRow returns for that position.
        r_row = &row;
        return true;
    }
    // The output is cleared on failure, so a caller that ignores the result finds null and not a
    // row left over from an earlier search.
    r_row = nullptr;
    return false;
}
