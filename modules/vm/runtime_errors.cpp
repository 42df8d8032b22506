// The runtime error types that the interpreter and the call layer raise, all of domain "runtime",
// their messages filled from the named values given when one is raised.

#include "modules/vm/module_private.h"

// One table ties together a slot of the global error struct, the name its type is bound to and the
// message template, and both creation and release walk that table. Creation fills the slots that
// are still null and stops at the first failure, keeping what it has made, so a later call resumes
// with the rows left over. Release empties the same slots, after which creation can run again. The
// type-name lookup at the end stands apart from this and reads no shared state.
ZtScriptErrorTypes g_zt_script_errors = {};

namespace {

struct ErrorRow
{
    // A pointer to member, so one loop can reach a different field of the global struct for each
    // row.
    ZtTypeInfoRef ZtScriptErrorTypes::*member;
    const char* name;
    // A template with %{key} placeholders: with handler "foo" and module "bar", "No handler
    // %{handler} in module %{module}" reads "No handler foo in module bar". The keys must match
    // those supplied where the error is raised.
    const char* message;
};

// A new error type needs both a field in the struct and a row here; a field without a row stays
// null, because creation goes by the rows.
const ErrorRow kErrorRows[] = {
    {&ZtScriptErrorTypes::in_parameter_not_defined, "tarvenix.lang.InParameterNotDefinedError",
     "In parameters must be defined before calling - parameter %{parameter} of %{module}.%{handler}"},
    {&ZtScriptErrorTypes::out_parameter_not_defined, "tarvenix.lang.OutParameterNotDefinedError",
     "Out parameters must be defined before returning - parameter %{parameter} of %{module}.%{handler}"},
    {&ZtScriptErrorTypes::variable_used_before_defined, "tarvenix.lang.VariableUsedBeforeDefinedError",
     "Variables must be defined before being used - variable %{variable} in %{module}.%{handler}"},
    {&ZtScriptErrorTypes::return_value_type, "tarvenix.lang.ReturnValueTypeError",
     "Value is not of correct type for return - expected type %{type} when returning from "
     "%{module}.%{handler}"},
    {&ZtScriptErrorTypes::variable_value_type, "tarvenix.lang.VariableValueTypeError",
     "Value is not of correct type for assignment to variable - expected type %{type} for assigning to "
     "variable %{variable} in %{module}.%{handler}"},
    {&ZtScriptErrorTypes::argument_value_type, "tarvenix.lang.ArgumentValueTypeError",
     "Value is not of correct type for passing as argument - expected type %{type} for passing to "
     "parameter %{parameter} of %{module}.%{handler}"},
    {&ZtScriptErrorTypes::not_a_boolean_value, "tarvenix.lang.NotABooleanValueError",
     "Value is not a boolean"},
    {&ZtScriptErrorTypes::not_a_string_value, "tarvenix.lang.NotAStringValueError", "Value is not a string"},
    {&ZtScriptErrorTypes::wrong_number_of_arguments, "tarvenix.lang.WrongNumberOfArgumentsError",
     "Wrong number of arguments passed to handler %{module}.%{handler}"},
    {&ZtScriptErrorTypes::foreign_handler_binding, "tarvenix.lang.ForeignHandlerBindingError",
     "Unable to bind foreign handler %{module}.%{handler}"},
    {&ZtScriptErrorTypes::polymorphic_handler_binding, "tarvenix.lang.PolymorphicHandlerBindingError",
     "Unable to bind appropriate handler"},
    {&ZtScriptErrorTypes::no_matching_handler, "tarvenix.lang.NoMatchingHandlerError",
     "No matching handler for arguments with types (%{types}) - possible handlers (%{handlers})"},
    {&ZtScriptErrorTypes::cannot_set_read_only_property, "tarvenix.lang.CannotSetReadOnlyPropertyError",
     "Cannot set read-only property %{module}.%{property}"},
    {&ZtScriptErrorTypes::property_value_type, "tarvenix.lang.PropertyValueTypeError",
     "Value is not of correct type for setting property - expected type %{type} for setting property "
     "%{module}.%{property}"},
    {&ZtScriptErrorTypes::not_a_handler_value, "tarvenix.lang.NotAHandlerValueError",
     "Value is not a handler"},
    {&ZtScriptErrorTypes::cannot_call_context_handler, "tarvenix.lang.CannotCallContextHandlerError",
     "Cannot call context handler"},
    {&ZtScriptErrorTypes::handler_not_found, "tarvenix.lang.HandlerNotFoundError",
     "No handler %{handler} in module %{module}"},
    {&ZtScriptErrorTypes::property_not_found, "tarvenix.lang.PropertyNotFoundError",
     "No property %{property} in module %{module}"},
};

// The named error type of the row. A name bound earlier in the process (the VM started before) is
// taken as it is, since a bound name cannot be bound again.
bool MakeErrorType(const ErrorRow& row, ZtTypeInfoRef& r_type)
{
    // This reference either moves into r_type or is released on a failure path; r_type is written
    // on success alone, so a failed row's slot stays null.
    ZtTypeInfoRef named;
    if (!ZtNamedTypeInfoCreate(ZtNAME(row.name), named)) return false;
    if (ZtNamedTypeInfoIsBound(named)) {
        r_type = named;
        return true;
    }
    ZtTypeInfoRef error_type;
    if (!ZtErrorTypeInfoCreate(ZtNAME("runtime"), ZtSTR(row.message), error_type)) {
        ZtValueRelease(named);
        return false;
    }
    bool ok = ZtNamedTypeInfoBind(named, error_type);
    // Dropped before the outcome of the bind is tested, so that success and failure both give up
    // this local reference.
    ZtValueRelease(error_type);
    if (!ok) {
        ZtValueRelease(named);
        return false;
    }
    // The slot gets the named type, not the bare error type, and takes over the reference made
    // above.
    r_type = named;
    return true;
}

} // namespace

bool ZtScriptCreateErrorTypes(void)
{
    for (const ErrorRow& row : kErrorRows) {
        ZtTypeInfoRef& slot = g_zt_script_errors.*row.member;
        // Skipping filled slots makes repeated calls harmless and keeps a held reference from
        // being overwritten.
        if (slot != nullptr) continue;
        if (!MakeErrorType(row, slot)) return false;
    }
    return true;
}

void ZtScriptReleaseErrorTypes(void)
{
    for (const ErrorRow& row : kErrorRows) {
        ZtTypeInfoRef& slot = g_zt_script_errors.*row.member;
        ZtValueRelease(slot);
        // Without this reset the null test in creation would skip the row and leave a released
        // type in use.
        slot = nullptr;
    }
}

ZtNameRef ZtScriptTypeGetName(ZtTypeInfoRef type)
{
    // Peels optionals until a name turns up: an optional of a named type fails the first two
    // tests, is replaced by its base, and yields the base's name on the next pass. The optional
    // itself leaves no trace in the result. A null type, or an unnamed one that is neither alias
    // nor optional, ends as "unknown".
    while (type != nullptr) {
        if (ZtTypeInfoIsNamed(type)) return ZtNamedTypeInfoGetName(type);
        if (ZtTypeInfoIsAlias(type)) return ZtAliasTypeInfoGetName(type);
        if (!ZtTypeInfoIsOptional(type)) break;
        type = ZtOptionalTypeInfoGetBaseTypeInfo(type);
    }
    return ZtNAME("unknown");
}
