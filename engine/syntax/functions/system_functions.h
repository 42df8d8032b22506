// The built-in functions that reach the system with several parameters: the registry
// ("queryregistry", "setregistry"), resource forks ("copyresource", "deleteresource", "getresource",
// "getresources", "setresource"), the media control interface ("mcisendstring"), host-name lookup
// and proxy discovery ("hostnametoaddress", "httpproxyforurl") and UUIDs ("uuid").
#pragma once

#include <cstdint>

#include "engine/syntax/functions/function_forms.h"

// The classes of this module by keyword id, or null.
ZtExpression* ZtNewSystemFunction(uint16_t id);

// The functions of these kinds.
enum ZtSystemFunctionKind : uint8_t
{
    kZtSystemMCISendString,
    kZtSystemQueryRegistry,
    kZtSystemSetRegistry,
    kZtSystemCopyResource,
    kZtSystemDeleteResource,
    kZtSystemGetResource,
    kZtSystemGetResources,
    kZtSystemSetResource,
    kZtSystemHostNameToAddress,
    kZtSystemHTTPProxyForURL,
};

// A fixed number of parameters (the last one optional for some), evaluated in order with the kind's
// own codes, and one of the kind's operations chosen by whether the optional one was given.
class ZtSystemFunction : public ZtExpression
{
public:
    static constexpr uint32_t kMaximumParameters = 6;

    explicit ZtSystemFunction(ZtSystemFunctionKind kind) : m_kind(kind) {}
    ~ZtSystemFunction() override;

    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    uint32_t CountParameters() const;

private:
    void EvalQueryRegistry(ZtExecContext& context, ZtExecValue& r_value);
    void EvalStrings(ZtExecContext& context, ZtExecValue& r_value);

    ZtSystemFunctionKind m_kind;
    ZtExpression* m_parameters[kMaximumParameters] = {};
};

// "uuid" "(" [ type [ "," namespace "," name ] ] ")".
class ZtUuidFunction : public ZtExpression
{
public:
    ~ZtUuidFunction() override;

    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtExpression* m_type = nullptr;
    ZtExpression* m_namespace = nullptr;
    ZtExpression* m_name = nullptr;
};
