// Type infos: the built-in named types, interning, binding, resolution, conformance, record fields
// and value checks, handler call interfaces, and clean failure at every allocation.

#include <cstring>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/typeinfo_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Returns a reference that the caller owns, or null after a recorded failure.
ZtNameRef MakeName(const char* text)
{
    ZtNameRef name = nullptr;
    EXPECT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                            static_cast<uint32_t>(std::strlen(text)), name));
    return name;
}

// The null test comes first, so an accessor that finds no name makes the expectation fail instead
// of being dereferenced.
bool NameIs(ZtNameRef name, const char* text)
{
    return name != nullptr &&
           ZtStringIsEqualToCString(ZtNameGetString(name), text, kZtStringOptionCompareExact);
}

// Takes the pending error and tells whether it is of `type`.
bool CatchErrorOfType(ZtTypeInfoRef type)
{
    ZtErrorRef error = nullptr;
    // Catching also clears the pending error. A test that provokes a failure has to call this
    // after it, or the check in TearDown fails. With nothing pending the answer is false.
    if (!ZtErrorCatch(error)) return false;
    // The type is read before the error is released, as the error may be gone after that. Types
    // are interned, so comparing handles is enough.
    bool matches = ZtValueGetTypeInfo(error) == type;
    ZtValueRelease(error);
    return matches;
}

// Owns the type infos a test makes and releases them at its end.
class TypeInfoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Releases in the reverse order of making, so a type goes before the names and types it
        // was built from.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
            ZtValueRelease(*it);
        // Runs for each test: an error that a call left behind without the test expecting it is a
        // failure here.
        EXPECT_FALSE(ZtErrorIsPending());
    }

    // Takes over one reference and gives the same handle back for use during the test. Callers
    // must not release it themselves, or TearDown would release it again.
    ZtValueRef Own(ZtValueRef value)
    {
        m_owned.push_back(value);
        return value;
    }
    ZtNameRef Name(const char* text) { return static_cast<ZtNameRef>(Own(MakeName(text))); }
    // Takes `type` by reference: it is read only after `ok`, the creator's result, has been computed.
    ZtTypeInfoRef Keep(bool ok, ZtTypeInfoRef& type)
    {
        EXPECT_TRUE(ok);
        // After a failed creation nothing is stored, so TearDown does not release a handle that
        // was never filled in.
        return ok ? static_cast<ZtTypeInfoRef>(Own(type)) : nullptr;
    }

    // Asking twice for the same non-empty name gives the same handle, but each call owns a
    // reference of its own, so both are released. With `bound` the name must not be bound yet,
    // because binding a bound name fails.
    ZtTypeInfoRef Named(const char* name, ZtTypeInfoRef bound = nullptr)
    {
        ZtTypeInfoRef named = nullptr;
        Keep(ZtNamedTypeInfoCreate(Name(name), named), named);
        if (bound != nullptr) {
            EXPECT_TRUE(ZtNamedTypeInfoBind(named, bound));
        }
        return named;
    }
    ZtTypeInfoRef Optional(ZtTypeInfoRef base)
    {
        ZtTypeInfoRef type = nullptr;
        return Keep(ZtOptionalTypeInfoCreate(base, type), type);
    }
    // The braced list lives until the end of the full expression that calls this, long enough for
    // the creator to read it. The order of the fields is their index order.
    ZtTypeInfoRef Record(std::initializer_list<ZtRecordTypeFieldInfo> fields, ZtTypeInfoRef base)
    {
        ZtTypeInfoRef type = nullptr;
        return Keep(ZtRecordTypeInfoCreate(fields.begin(), static_cast<int32_t>(fields.size()), base, type),
                    type);
    }
    // A parameter is a type and its mode; an empty list makes a handler that takes nothing.
    ZtTypeInfoRef Handler(std::initializer_list<ZtHandlerTypeFieldInfo> parameters, ZtTypeInfoRef return_type)
    {
        ZtTypeInfoRef type = nullptr;
        return Keep(ZtHandlerTypeInfoCreate(parameters.begin(), static_cast<int32_t>(parameters.size()),
                                            return_type, type),
                    type);
    }
    // A foreign type as the foreign-type module makes one: 32-bit signed contents bridged to `bridge`.
    ZtTypeInfoRef Foreign(ZtTypeInfoRef bridge, ZtTypeInfoRef base)
    {
        ZtTypeInfoRecord* record = nullptr;
        EXPECT_TRUE(ZtTypeInfoCreateRecord(kZtTypeInfoKindForeign, 0, record));
        // The record owns its base and bridge, so each gets a reference of its own; without them
        // the releases in TearDown would take away references the record still counts on.
        record->foreign.base_type = ZtRetain(base);
        record->foreign.bridge_type = ZtRetain(bridge);
        // Points at libffi's static descriptor, which needs no reference and outlives the type.
        record->foreign.layout_type = &ffi_type_sint32;
        ZtValueRef type = nullptr;
        // The record is handed over here and must not be used afterwards: if an equal type exists
        // already, interning gives that one back. Everything below works with `type`.
        EXPECT_TRUE(ZtValueInterAndRelease(reinterpret_cast<ZtValueRef>(record), type));
        return static_cast<ZtTypeInfoRef>(Own(type));
    }

    // One entry for each reference, not for each type: an interned type asked for twice appears
    // twice.
    std::vector<ZtValueRef> m_owned;
};

TEST_F(TypeInfoTest, BuiltinNamedTypes)
{
    struct Case
    {
        // The global handle and the accessor function are two ways to the same type and must
        // agree.
        ZtTypeInfoRef global;
        ZtTypeInfoRef (*accessor)();
        const char* name;
        ZtTypeInfoKind kind;
    };
    // The names cannot be derived from the identifiers: the null type is called "undefined", the
    // list type "stringlist" and the proper list type "list".
    const Case cases[] = {
        {kZtNullTypeInfo, ZtNullTypeInfo, "tarvenix.lang.undefined", kZtTypeInfoKindNull},
        {kZtBooleanTypeInfo, ZtBooleanTypeInfo, "tarvenix.lang.boolean", kZtTypeInfoKindBoolean},
        {kZtNumberTypeInfo, ZtNumberTypeInfo, "tarvenix.lang.number", kZtTypeInfoKindNumber},
        {kZtStringTypeInfo, ZtStringTypeInfo, "tarvenix.lang.string", kZtTypeInfoKindString},
        {kZtNameTypeInfo, ZtNameTypeInfo, "tarvenix.lang.name", kZtTypeInfoKindName},
        {kZtDataTypeInfo, ZtDataTypeInfo, "tarvenix.lang.data", kZtTypeInfoKindData},
        {kZtArrayTypeInfo, ZtArrayTypeInfo, "tarvenix.lang.array", kZtTypeInfoKindArray},
        {kZtListTypeInfo, ZtListTypeInfo, "tarvenix.lang.stringlist", kZtTypeInfoKindList},
        {kZtSetTypeInfo, ZtSetTypeInfo, "tarvenix.lang.set", kZtTypeInfoKindSet},
        {kZtProperListTypeInfo, ZtProperListTypeInfo, "tarvenix.lang.list", kZtTypeInfoKindProperList},
        {kZtAnyTypeInfo, ZtAnyTypeInfo, "tarvenix.lang.any", kZtTypeInfoKindAny},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.global, nullptr) << c.name;
        EXPECT_EQ(c.accessor(), c.global);
        EXPECT_TRUE(ZtTypeInfoIsNamed(c.global));
        EXPECT_TRUE(NameIs(ZtNamedTypeInfoGetName(c.global), c.name));
        ZtTypeInfoRef kind_type = nullptr;
        // Each global is a named type bound to an unnamed type of its kind. Creating that kind
        // again must give the very type the global is bound to, which shows that the unnamed ones
        // are interned as well.
        ASSERT_TRUE(ZtBuiltinTypeInfoCreate(c.kind, kind_type));
        EXPECT_EQ(ZtNamedTypeInfoGetBoundTypeInfo(c.global), kind_type) << c.name;
        ZtValueRelease(kind_type);
        // Asking for the named type again gives the same, already bound, handle.
        EXPECT_EQ(Named(c.name), c.global);
    }
    ZtTypeInfoRef bad = nullptr;
    // A record kind cannot be made from the kind alone, since it needs fields and a base; the
    // request fails with a generic error.
    EXPECT_FALSE(ZtBuiltinTypeInfoCreate(kZtTypeInfoKindRecord, bad));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
}

// Equal types share one handle, so the rest of the code may compare types by pointer. The checks
// cover which parts count towards equality and which types are kept apart on purpose.
TEST_F(TypeInfoTest, InterningSharesEqualTypes)
{
    ZtTypeInfoRef optional = Optional(kZtNumberTypeInfo);
    EXPECT_EQ(Optional(kZtNumberTypeInfo), optional);
    // Making an optional type optional again gives the same type, so optionality does not nest.
    EXPECT_EQ(Optional(optional), optional);
    EXPECT_TRUE(ZtTypeInfoIsOptional(optional));
    EXPECT_EQ(ZtOptionalTypeInfoGetBaseTypeInfo(optional), kZtNumberTypeInfo);

    EXPECT_EQ(Named("tarvenix.test.Shared"), Named("tarvenix.test.Shared"));
    // The empty name is the exception: each request makes a new type, so unnamed types are not
    // bound together by accident.
    EXPECT_NE(Named(""), Named(""));

    ZtTypeInfoRef alias = nullptr;
    Keep(ZtAliasTypeInfoCreate(Name("celsius"), kZtNumberTypeInfo, alias), alias);
    ZtTypeInfoRef same_alias = nullptr;
    Keep(ZtAliasTypeInfoCreate(Name("celsius"), kZtNumberTypeInfo, same_alias), same_alias);
    EXPECT_EQ(alias, same_alias);
    EXPECT_TRUE(ZtTypeInfoIsAlias(alias));
    EXPECT_TRUE(NameIs(ZtAliasTypeInfoGetName(alias), "celsius"));
    EXPECT_EQ(ZtAliasTypeInfoGetTarget(alias), kZtNumberTypeInfo);
    ZtTypeInfoRef empty_alias = nullptr;
    ZtTypeInfoRef other_empty_alias = nullptr;
    Keep(ZtAliasTypeInfoCreate(kZtEmptyName, kZtNumberTypeInfo, empty_alias), empty_alias);
    Keep(ZtAliasTypeInfoCreate(kZtEmptyName, kZtNumberTypeInfo, other_empty_alias), other_empty_alias);
    // Aliases follow the same rule: with the empty name, even the same target gives two types.
    EXPECT_NE(empty_alias, other_empty_alias);

    ZtTypeInfoRef fields_type =
        Record({{Name("x"), kZtNumberTypeInfo}, {Name("y"), kZtNumberTypeInfo}}, nullptr);
    // A null base and the null type both mean that there is no base, so they lead to the same
    // record type.
    EXPECT_EQ(Record({{Name("x"), kZtNumberTypeInfo}, {Name("y"), kZtNumberTypeInfo}}, kZtNullTypeInfo),
              fields_type);
    // Field types are part of the identity; the names x and y alone do not make two records equal.
    EXPECT_NE(Record({{Name("x"), kZtNumberTypeInfo}, {Name("y"), kZtStringTypeInfo}}, nullptr), fields_type);
    // A negative count reads fields up to a null name.
    const ZtRecordTypeFieldInfo terminated[] = {
        {Name("x"), kZtNumberTypeInfo}, {Name("y"), kZtNumberTypeInfo}, {nullptr, nullptr}};
    ZtTypeInfoRef from_terminated = nullptr;
    // Gives the same handle as the counted form, so the closing null entry does not become a
    // field.
    Keep(ZtRecordTypeInfoCreate(terminated, -1, nullptr, from_terminated), from_terminated);
    EXPECT_EQ(from_terminated, fields_type);

    ZtTypeInfoRef handler = Handler({{kZtNumberTypeInfo, kZtHandlerTypeFieldModeIn}}, kZtStringTypeInfo);
    EXPECT_EQ(Handler({{kZtNumberTypeInfo, kZtHandlerTypeFieldModeIn}}, kZtStringTypeInfo), handler);
    // The mode of a parameter is part of the identity, not just its type.
    EXPECT_NE(Handler({{kZtNumberTypeInfo, kZtHandlerTypeFieldModeOut}}, kZtStringTypeInfo), handler);
    const ZtHandlerTypeFieldInfo parameters[] = {{kZtNumberTypeInfo, kZtHandlerTypeFieldModeIn}};
    ZtTypeInfoRef foreign_handler = nullptr;
    Keep(ZtForeignHandlerTypeInfoCreate(parameters, 1, kZtStringTypeInfo, foreign_handler), foreign_handler);
    // The same signature makes two types when one handler is foreign, so the two kinds cannot be
    // mistaken for each other by handle.
    EXPECT_NE(foreign_handler, handler);
    EXPECT_TRUE(ZtHandlerTypeInfoIsForeign(foreign_handler));
    EXPECT_FALSE(ZtHandlerTypeInfoIsForeign(handler));

    ZtTypeInfoRef error_type = nullptr;
    ZtTypeInfoRef same_error_type = nullptr;
    ZtNameRef domain = Name("tests");
    Keep(ZtErrorTypeInfoCreate(domain, ZtSTR("failed: %{why}"), error_type), error_type);
    Keep(ZtErrorTypeInfoCreate(domain, ZtSTR("failed: %{why}"), same_error_type), same_error_type);
    // Domain and message together decide which error type it is; asking again with the same pair
    // gives the same handle.
    EXPECT_EQ(error_type, same_error_type);

    ZtCustomValueCallbacks callbacks = {};
    ZtTypeInfoRef custom = nullptr;
    ZtTypeInfoRef other_custom = nullptr;
    Keep(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &callbacks, custom), custom);
    Keep(ZtCustomTypeInfoCreate(kZtNullTypeInfo, &callbacks, other_custom), other_custom);
    // Custom types are not shared even when base and callbacks are the same: each creation is a
    // type of its own.
    EXPECT_NE(custom, other_custom);
}

// Walks one name through its states: unbound, bound, refused a second binding, unbound, bound to
// something else and unbound again. Each refused step raises an error that has to be caught before
// the next.
TEST_F(TypeInfoTest, BindingNamedTypes)
{
    ZtTypeInfoRef named = Named("tarvenix.test.Binding");
    EXPECT_FALSE(ZtNamedTypeInfoIsBound(named));
    ZtTypeInfoRef resolved = nullptr;
    EXPECT_FALSE(ZtNamedTypeInfoResolve(named, resolved));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
    // Unbinding needs a binding to undo; on an unbound name it is an error rather than a silent
    // success.
    EXPECT_FALSE(ZtNamedTypeInfoUnbind(named));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));

    ASSERT_TRUE(ZtNamedTypeInfoBind(named, kZtStringTypeInfo));
    EXPECT_FALSE(ZtNamedTypeInfoBind(named, kZtNumberTypeInfo));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
    // The refused second binding must leave the first in place, so the name still resolves to the
    // string type and not to the number type.
    ASSERT_TRUE(ZtNamedTypeInfoResolve(named, resolved));
    EXPECT_EQ(resolved, kZtStringTypeInfo);

    ASSERT_TRUE(ZtNamedTypeInfoUnbind(named));
    // Asking for the bound type of an unbound name gives null and no error, unlike resolving it,
    // which fails.
    EXPECT_EQ(ZtNamedTypeInfoGetBoundTypeInfo(named), nullptr);
    // Once unbound, the name may be bound to a different type than before.
    ASSERT_TRUE(ZtNamedTypeInfoBind(named, kZtNumberTypeInfo));
    ASSERT_TRUE(ZtNamedTypeInfoUnbind(named));
}

TEST_F(TypeInfoTest, NamedErrorTypeOfABoundNameFails)
{
    ZtNameRef name = Name("tarvenix.test.TwiceError");
    ZtNameRef domain = Name("tests");
    ZtTypeInfoRef first = nullptr;
    Keep(ZtNamedErrorTypeInfoCreate(name, domain, ZtSTR("first %{x}"), first), first);
    ZtTypeInfoRef second = nullptr;
    // The first creation bound the name, so a second fails even though its message differs. The
    // output stays null and the first type keeps its domain and message, as the checks below
    // confirm.
    EXPECT_FALSE(ZtNamedErrorTypeInfoCreate(name, domain, ZtSTR("second"), second));
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
    EXPECT_EQ(ZtErrorTypeInfoGetDomain(first), domain);
    EXPECT_TRUE(ZtStringIsEqualToCString(ZtErrorTypeInfoGetMessage(first), "first %{x}",
                                         kZtStringOptionCompareExact));

    ZtCustomValueCallbacks callbacks = {};
    ZtTypeInfoRef custom = nullptr;
    // A name has one binding whatever the kind of type, so the name taken by an error type cannot
    // be given to a custom type either.
    EXPECT_FALSE(ZtNamedCustomTypeInfoCreate(name, kZtNullTypeInfo, &callbacks, custom));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
}

TEST_F(TypeInfoTest, ResolutionSeesThroughAliasesNamesAndOptionality)
{
    ZtTypeInfoRef kind_number = nullptr;
    Keep(ZtBuiltinTypeInfoCreate(kZtTypeInfoKindNumber, kind_number), kind_number);
    ZtTypeInfoRef celsius = Named("tarvenix.test.Celsius", kind_number);
    ZtTypeInfoRef alias = nullptr;
    // Builds the chain from reading to temperature to an optional type to Celsius to the plain
    // number kind, so one resolution has to pass through each sort of wrapper.
    Keep(ZtAliasTypeInfoCreate(Name("temperature"), Optional(celsius), alias), alias);
    ZtTypeInfoRef alias_of_alias = nullptr;
    Keep(ZtAliasTypeInfoCreate(Name("reading"), alias, alias_of_alias), alias_of_alias);

    struct Case
    {
        ZtTypeInfoRef type;
        bool is_optional;
        // The named type met on the way, or null if there was none. An alias does not count as
        // one.
        ZtTypeInfoRef named;
        ZtTypeInfoRef concrete;
    };
    // The first row goes through two aliases, notes the optional type, records Celsius as the
    // named type and ends at the number kind. The third row starts at Celsius itself, so it is not
    // optional.
    const Case cases[] = {
        {alias_of_alias, true, celsius, kind_number},
        {alias, true, celsius, kind_number},
        {celsius, false, celsius, kind_number},
        {kind_number, false, nullptr, kind_number},
        {Optional(kind_number), true, nullptr, kind_number},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        ZtResolvedTypeInfo resolved = {};
        ASSERT_TRUE(ZtTypeInfoResolve(cases[i].type, resolved)) << i;
        EXPECT_EQ(resolved.is_optional, cases[i].is_optional) << i;
        EXPECT_EQ(resolved.named_type, cases[i].named) << i;
        EXPECT_EQ(resolved.type, cases[i].concrete) << i;
    }

    ZtTypeInfoRef unbound = Named("tarvenix.test.NotYet");
    ZtResolvedTypeInfo resolved = {};
    // Resolution has to reach a concrete type: an unbound name fails it even from inside an
    // optional type.
    EXPECT_FALSE(ZtTypeInfoResolve(Optional(unbound), resolved));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
    // Here false comes with a pending error, because the question could not be answered. A caller
    // has to look at the error to tell this from a plain no.
    EXPECT_FALSE(ZtTypeInfoConforms(kZtNumberTypeInfo, unbound));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
}

TEST_F(TypeInfoTest, ConformanceOfBuiltinForeignAndHandlerTypes)
{
    ZtTypeInfoRef optional_number = Optional(kZtNumberTypeInfo);
    // The bridge is the first argument and the base the second: this type bridges to number and
    // has no base.
    ZtTypeInfoRef bridged = Foreign(kZtNumberTypeInfo, kZtNullTypeInfo);
    ZtTypeInfoRef named_bridged = Named("tarvenix.test.Int32", bridged);
    // Derives from the named foreign type and has no bridge of its own, so its conformance can
    // come from the base alone.
    ZtTypeInfoRef derived_foreign = Foreign(kZtNullTypeInfo, named_bridged);

    const ZtHandlerTypeFieldMode in = kZtHandlerTypeFieldModeIn;
    const ZtHandlerTypeFieldMode out = kZtHandlerTypeFieldModeOut;
    // The handlers differ from one another in a single respect, be it parameter type, mode, return
    // type or count, so each row below tests one rule.
    ZtTypeInfoRef takes_number = Handler({{kZtNumberTypeInfo, in}}, kZtStringTypeInfo);
    ZtTypeInfoRef takes_any = Handler({{kZtAnyTypeInfo, in}}, kZtStringTypeInfo);
    ZtTypeInfoRef gives_number = Handler({{kZtNumberTypeInfo, out}}, kZtStringTypeInfo);
    ZtTypeInfoRef gives_any = Handler({{kZtAnyTypeInfo, out}}, kZtStringTypeInfo);
    ZtTypeInfoRef returns_any = Handler({{kZtNumberTypeInfo, in}}, kZtAnyTypeInfo);
    ZtTypeInfoRef takes_two = Handler({{kZtNumberTypeInfo, in}, {kZtNumberTypeInfo, in}}, kZtStringTypeInfo);

    struct Case
    {
        ZtTypeInfoRef source;
        ZtTypeInfoRef target;
        bool conforms;
    };
    // Null conforms to an optional type but not to a plain one. Return types run from source to
    // target: a handler that returns a string conforms to one that returns any, not the other way
    // round. Handlers with different modes or parameter counts do not conform.
    const Case cases[] = {
        {kZtNullTypeInfo, kZtNumberTypeInfo, false},
        {kZtNullTypeInfo, optional_number, true},
        {kZtNullTypeInfo, Optional(kZtStringTypeInfo), true},
        {kZtNumberTypeInfo, kZtNumberTypeInfo, true},
        {kZtNumberTypeInfo, optional_number, true},
        {kZtNumberTypeInfo, kZtStringTypeInfo, false},
        {kZtNumberTypeInfo, kZtAnyTypeInfo, true},
        {kZtStringTypeInfo, kZtAnyTypeInfo, true},
        {optional_number, kZtAnyTypeInfo, true},
        {takes_number, kZtAnyTypeInfo, true},
        // A foreign type conforms to its bridge, its bridge to it, and a derived type to its base.
        {bridged, kZtNumberTypeInfo, true},
        {kZtNumberTypeInfo, bridged, true},
        {kZtNumberTypeInfo, named_bridged, true},
        {kZtStringTypeInfo, named_bridged, false},
        {derived_foreign, named_bridged, true},
        {named_bridged, derived_foreign, false},
        {bridged, kZtStringTypeInfo, false},
        // In parameters: the source's must conform to the target's; out parameters the other way.
        {takes_number, takes_number, true},
        {takes_any, takes_number, false},
        {takes_number, takes_any, true},
        {gives_any, gives_number, true},
        {gives_number, gives_any, false},
        {takes_number, gives_number, false},
        {takes_number, returns_any, true},
        {returns_any, takes_number, false},
        {takes_number, takes_two, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(ZtTypeInfoConforms(cases[i].source, cases[i].target), cases[i].conforms) << i;
        // A plain no must not raise an error; that is kept for types that cannot be resolved.
        EXPECT_FALSE(ZtErrorIsPending()) << i;
    }
}

TEST_F(TypeInfoTest, RecordFieldsBaseFirstAndValueCheck)
{
    ZtTypeInfoRef base =
        Record({{Name("a"), kZtNumberTypeInfo}, {Name("b"), kZtStringTypeInfo}}, kZtNullTypeInfo);
    ZtTypeInfoRef named_base = Named("tarvenix.test.Base", base);
    // The base is given by its name, so the record type has to look through the binding to find
    // the inherited fields.
    ZtTypeInfoRef derived = Record({{Name("c"), kZtBooleanTypeInfo}}, named_base);
    ZtTypeInfoRef named_derived = Named("tarvenix.test.Derived", derived);

    EXPECT_TRUE(ZtTypeInfoIsRecord(derived));
    // The answer is the record that the name stands for, not the named type that was passed in.
    EXPECT_EQ(ZtRecordTypeInfoGetBaseType(derived), base);
    EXPECT_EQ(ZtRecordTypeInfoGetBaseType(base), kZtNullTypeInfo);
    // Counts inherited fields too: two from the base and one of its own make three.
    EXPECT_EQ(ZtRecordTypeInfoGetFieldCount(named_derived), 3u);
    struct FieldCase
    {
        uint32_t index;
        const char* name;
        ZtTypeInfoRef type;
    };
    const FieldCase fields[] = {
        {0, "a", kZtNumberTypeInfo}, {1, "b", kZtStringTypeInfo}, {2, "c", kZtBooleanTypeInfo}};
    // Names are asked of the named type and field types of the unnamed one, so both ways in must
    // number the fields alike: a and b from the base first, then c.
    for (const FieldCase& f : fields) {
        EXPECT_TRUE(NameIs(ZtRecordTypeInfoGetFieldName(named_derived, f.index), f.name)) << f.index;
        EXPECT_EQ(ZtRecordTypeInfoGetFieldType(derived, f.index), f.type) << f.index;
    }
    // Index 3 equals the count, one past the last field, and gives null rather than an error.
    EXPECT_EQ(ZtRecordTypeInfoGetFieldName(derived, 3), nullptr);

    EXPECT_TRUE(ZtRecordTypeInfoIsDerivedFrom(derived, named_base));
    EXPECT_TRUE(ZtRecordTypeInfoIsDerivedFrom(named_derived, named_base));
    EXPECT_TRUE(ZtRecordTypeInfoIsDerivedFrom(derived, base));
    // A record counts as derived from itself. Names are seen through on both sides, and the
    // relation does not hold from base to derived.
    EXPECT_TRUE(ZtRecordTypeInfoIsDerivedFrom(derived, derived));
    EXPECT_FALSE(ZtRecordTypeInfoIsDerivedFrom(named_base, named_derived));
    EXPECT_FALSE(ZtRecordTypeInfoIsDerivedFrom(base, derived));

    ZtStringRef text = ZtSTR("text");
    struct CheckCase
    {
        std::vector<ZtValueRef> values;
        bool ok;
    };
    // Values are matched by position, base fields first. A surplus value is accepted, too few are
    // not, and null does not pass for the boolean field because that field is not optional.
    const CheckCase checks[] = {
        {{kZtOne, text, kZtTrue}, true},
        {{kZtOne, text, kZtTrue, kZtFalse}, true},
        {{kZtOne, text}, false},
        {{}, false},
        {{kZtOne, kZtOne, kZtTrue}, false},
        {{kZtOne, text, kZtNull}, false},
    };
    for (size_t i = 0; i < sizeof(checks) / sizeof(checks[0]); ++i) {
        uint32_t offset = 0;
        // On success `offset` is the number of values used up: 3 for the three fields, even when
        // four were given. A caller can carry on from there with the rest.
        bool ok = ZtRecordTypeInfoCheckValues(named_derived, checks[i].values.data(),
                                              static_cast<uint32_t>(checks[i].values.size()), offset);
        EXPECT_EQ(ok, checks[i].ok) << i;
        // After a failure the offset is not examined; what counts is that a generic error was
        // raised.
        if (ok) {
            EXPECT_EQ(offset, 3u) << i;
        } else {
            EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo)) << i;
        }
    }

    ZtTypeInfoRef record = nullptr;
    // The count passed below is 0, so this entry is not a field; it merely gives the calls a valid
    // array to point at.
    const ZtRecordTypeFieldInfo none[] = {{nullptr, nullptr}};
    // An unbound base has an error type of its own, which sets it apart from a base that is bound
    // but is not a record, as in the next call.
    EXPECT_FALSE(ZtRecordTypeInfoCreate(none, 0, Named("tarvenix.test.NoBase"), record));
    EXPECT_TRUE(CatchErrorOfType(kZtUnboundTypeErrorTypeInfo));
    EXPECT_FALSE(ZtRecordTypeInfoCreate(none, 0, kZtNumberTypeInfo, record));
    EXPECT_TRUE(CatchErrorOfType(kZtGenericErrorTypeInfo));
}

TEST_F(TypeInfoTest, CustomTypesCopyTheirCallbacksAndFollowTheirBases)
{
    ZtCustomValueCallbacks callbacks = {};
    callbacks.flags = kZtCustomValueFlagIsUnique;
    ZtTypeInfoRef named_base = nullptr;
    // Creates the custom type and binds it to the name in one step; the handle that comes back is
    // the named type.
    Keep(ZtNamedCustomTypeInfoCreate(Name("tarvenix.test.Shape"), kZtNullTypeInfo, &callbacks, named_base),
         named_base);
    callbacks.flags = 0; // the type keeps its own copy
    ZtTypeInfoRef derived = nullptr;
    // The base is again given by name. The flags are 0 by now, so the two types can be told apart
    // by their callbacks.
    Keep(ZtCustomTypeInfoCreate(named_base, &callbacks, derived), derived);

    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(ZtCustomTypeInfoGetCallbacks(named_base), nullptr);
    EXPECT_EQ(ZtCustomTypeInfoGetCallbacks(named_base)->flags, uintptr_t(kZtCustomValueFlagIsUnique));
    EXPECT_EQ(ZtCustomTypeInfoGetCallbacks(derived)->flags, 0u);
    // A type that is not custom has no callbacks; the answer is null and no error.
    EXPECT_EQ(ZtCustomTypeInfoGetCallbacks(kZtNumberTypeInfo), nullptr);
    EXPECT_TRUE(ZtTypeInfoIsCustom(derived));
    // The test looks at the type itself and not at what it is bound to, so a named type is not
    // custom here, although its callbacks can be read through the name.
    EXPECT_FALSE(ZtTypeInfoIsCustom(named_base));

    // Conformance climbs from a custom type to its bases: derived to base holds and so does a type
    // to itself, but base to derived does not.
    EXPECT_TRUE(ZtTypeInfoConforms(derived, named_base));
    EXPECT_TRUE(ZtTypeInfoConforms(derived, derived));
    EXPECT_FALSE(ZtTypeInfoConforms(named_base, derived));
}

TEST_F(TypeInfoTest, HandlerAccessorsAndCallInterfaces)
{
    ZtTypeInfoRef foreign = Foreign(kZtNumberTypeInfo, kZtNullTypeInfo);
    ZtTypeInfoRef named_foreign = Named("tarvenix.test.CInt", foreign);
    // One parameter in each mode, so the call interface below shows how each is passed.
    ZtTypeInfoRef handler = Handler({{named_foreign, kZtHandlerTypeFieldModeIn},
                                     {named_foreign, kZtHandlerTypeFieldModeOut},
                                     {kZtNumberTypeInfo, kZtHandlerTypeFieldModeInOut}},
                                    kZtNullTypeInfo);
    ZtTypeInfoRef named_handler = Named("tarvenix.test.Callback", handler);
    EXPECT_TRUE(ZtTypeInfoIsHandler(handler));
    // The accessors see through the name to the handler type it is bound to.
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterCount(named_handler), 3u);
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterMode(named_handler, 1), kZtHandlerTypeFieldModeOut);
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterType(named_handler, 2), kZtNumberTypeInfo);
    // Index 3 is past the last of the three parameters and gives null.
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterType(named_handler, 3), nullptr);
    EXPECT_EQ(ZtHandlerTypeInfoGetReturnType(named_handler), kZtNullTypeInfo);

    void* cif_pointer = nullptr;
    ASSERT_TRUE(ZtHandlerTypeInfoGetLayoutType(named_handler, FFI_DEFAULT_ABI, cif_pointer));
    const ffi_cif* cif = static_cast<const ffi_cif*>(cif_pointer);
    EXPECT_EQ(cif->nargs, 3u);
    // The null type as return type means that nothing is returned, so libffi sees void.
    EXPECT_EQ(cif->rtype, &ffi_type_void);
    // An in parameter of a foreign type is passed as that type's own layout, a 32-bit signed
    // integer, found through the name.
    EXPECT_EQ(cif->arg_types[0], &ffi_type_sint32);
    EXPECT_EQ(cif->arg_types[1], &ffi_type_pointer); // out parameters pass their slot's address
    EXPECT_EQ(cif->arg_types[2], &ffi_type_pointer);
    void* again = nullptr;
    ASSERT_TRUE(ZtHandlerTypeInfoGetLayoutType(handler, FFI_DEFAULT_ABI, again));
    // The same interface comes back for the handler and for its name, so it belongs to the handler
    // type and is kept there. The test does not free it.
    EXPECT_EQ(again, cif_pointer);

    ZtTypeInfoRef returns_foreign = Handler({}, named_foreign);
    ASSERT_TRUE(ZtHandlerTypeInfoGetLayoutType(returns_foreign, FFI_DEFAULT_ABI, cif_pointer));
    // A foreign return type gives its layout as well, while a type that is not foreign, such as
    // string below, is returned as a pointer.
    EXPECT_EQ(static_cast<const ffi_cif*>(cif_pointer)->rtype, &ffi_type_sint32);
    ZtTypeInfoRef returns_string = Handler({}, kZtStringTypeInfo);
    ASSERT_TRUE(ZtHandlerTypeInfoGetLayoutType(returns_string, FFI_DEFAULT_ABI, cif_pointer));
    EXPECT_EQ(static_cast<const ffi_cif*>(cif_pointer)->rtype, &ffi_type_pointer);

    // A handler type may mention a name that is not bound yet. The binding is needed when the
    // layout is asked for, and it is there that the error comes.
    ZtTypeInfoRef unbound =
        Handler({{Named("tarvenix.test.Missing"), kZtHandlerTypeFieldModeIn}}, kZtNullTypeInfo);
    EXPECT_FALSE(ZtHandlerTypeInfoGetLayoutType(unbound, FFI_DEFAULT_ABI, cif_pointer));
    EXPECT_TRUE(CatchErrorOfType(kZtUnboundTypeErrorTypeInfo));

    // An interface for the default ABI exists for this handler already, yet the call must fail:
    // the one kept must not be given out for a different ABI. libffi refuses the number and the
    // failure is reported as an error.
    EXPECT_FALSE(ZtHandlerTypeInfoGetLayoutType(handler, 9999, cif_pointer));
    ZtErrorRef error = nullptr;
    // Catches by hand rather than through CatchErrorOfType, because the message is needed before
    // the error is released.
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_TRUE(ZtStringIsEqualToCString(ZtErrorGetMessage(error), "unexpected libffi failure",
                                         kZtStringOptionCompareExact));
    ZtValueRelease(error);
}

TEST_F(TypeInfoTest, Descriptions)
{
    ZtTypeInfoRef optional = Optional(kZtNumberTypeInfo);
    char optional_text[64];
    // An unnamed type is described by its address, so the expected text has to be made at run
    // time. The fixed part is 26 characters, which leaves ample room in 64 bytes for a printed
    // pointer.
    std::snprintf(optional_text, sizeof(optional_text), "<type: optional unnamed[%p]>",
                  static_cast<void*>(optional));
    struct Case
    {
        ZtTypeInfoRef type;
        const char* description;
    };
    const Case cases[] = {
        {kZtNumberTypeInfo, "<type: tarvenix.lang.number>"},
        {optional, optional_text},
    };
    for (const Case& c : cases) {
        ZtStringRef description = nullptr;
        // The description is a string that the caller owns, so it is released in each round.
        ASSERT_TRUE(ZtValueCopyDescription(c.type, description));
        EXPECT_TRUE(ZtStringIsEqualToCString(description, c.description, kZtStringOptionCompareExact))
            << c.description;
        ZtValueRelease(description);
    }
}

TEST_F(TypeInfoTest, CreationFailsCleanlyAtEveryAllocation)
{
    ZtNameRef x = Name("x");
    ZtNameRef domain = Name("tests");
    // Made before the rounds begin, so a failing allocation falls on the creators under test and
    // not on what they build upon.
    ZtTypeInfoRef base = Record({{x, kZtNumberTypeInfo}}, nullptr);
    ZtTypeInfoRef named_base = Named("tarvenix.test.AllocBase", base);
    int round = 0;
    // The result must be above 0: if no allocation had been made to fail, the rounds would have
    // proved nothing.
    EXPECT_GT(ZtTestFailEachAllocation([&] {
                  // A fresh name each round, so every round makes new types.
                  char text[64];
                  // The first round uses AllocError0. Reusing one name would fail for another
                  // reason, because a named error type cannot be created for a name that is still
                  // bound.
                  std::snprintf(text, sizeof(text), "tarvenix.test.AllocError%d", round++);
                  ZtNameRef name = nullptr;
                  // Nothing else has been made at this point, so the early return has nothing to
                  // release.
                  if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                                   static_cast<uint32_t>(std::strlen(text)), name))
                      return false;
                  // All start as null, because the release loop below runs over each of them
                  // whether or not its creator was reached.
                  ZtStringRef message = nullptr;
                  ZtTypeInfoRef error_type = nullptr;
                  ZtTypeInfoRef record = nullptr;
                  ZtTypeInfoRef handler = nullptr;
                  ZtTypeInfoRef optional = nullptr;
                  const ZtRecordTypeFieldInfo fields[] = {{name, kZtStringTypeInfo}};
                  const ZtHandlerTypeFieldInfo parameters[] = {{base, kZtHandlerTypeFieldModeIn}};
                  // Stops at the first creator that fails, so the later handles stay null. The
                  // counter has moved on already, so the first message reads "failed 1: %{why}",
                  // the doubled percent sign giving a single one.
                  bool ok = ZtStringFormat(message, "failed %d: %%{why}", round) &&
                            ZtNamedErrorTypeInfoCreate(name, domain, message, error_type) &&
                            ZtRecordTypeInfoCreate(fields, 1, named_base, record) &&
                            ZtHandlerTypeInfoCreate(parameters, 1, record, handler) &&
                            ZtOptionalTypeInfoCreate(handler, optional);
                  // Releases each result after success and failure alike, the latest made first.
                  // Null entries pass through ZtValueRelease without harm, and what a failed
                  // creator left behind would show as a leak.
                  for (ZtValueRef value :
                       {static_cast<ZtValueRef>(optional), static_cast<ZtValueRef>(handler),
                        static_cast<ZtValueRef>(record), static_cast<ZtValueRef>(error_type),
                        static_cast<ZtValueRef>(message), static_cast<ZtValueRef>(name)})
                      ZtValueRelease(value);
                  // Hands the outcome to the helper after the clean-up, so a failed round and a
                  // successful one both end with nothing held.
                  return ok;
              }),
              0u);
}

} // namespace
