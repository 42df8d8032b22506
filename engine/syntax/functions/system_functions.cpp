// The registry, resource, media control, host-name, proxy and UUID functions.

#include "engine/syntax/functions/system_functions.h"

#include <new>

#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/syntax/functions/function_calls.h"

namespace {

// How a kind reads its parameters and the codes of its parse and of its parameters' evaluation.
struct SystemRow
{
    // In Parse the two bounds form one switch key, minimum * 10 + maximum: {2, 3} gives 23 and {4,
    // 5} gives 45. The key stays unambiguous only while the maximum is a single digit.
    uint32_t minimum;
    uint32_t maximum;
    uint32_t parse_code;
    // Thrown when a string parameter fails to evaluate, whichever parameter it is; the second
    // parameter of hostnametoaddress is the exception and uses 367.
    uint32_t eval_code;
};

// Indexed directly by m_kind, so the rows must stand in the order of the kind values; a row added
// or moved on its own gives other functions the wrong bounds and codes.
const SystemRow kSystemRows[] = {
    {1, 1, 240, 307}, // mcisendstring
    {1, 2, 303, 468}, // queryregistry
    {2, 3, 376, 537}, // setregistry
    {4, 5, 350, 509}, // copyresource
    {3, 3, 350, 509}, // deleteresource
    {3, 3, 350, 509}, // getresource
    {1, 2, 350, 509}, // getresources
    {6, 6, 350, 509}, // setresource
    {1, 2, 183, 250}, // hostnametoaddress
    {2, 3, 9, 0},     // httpproxyforurl
};

// Releases the first `count` entries. An entry can be null: hostnametoaddress with two parameters
// leaves strings[1] unset because its second value is held as a name.
void ReleaseStrings(ZtStringRef* strings, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(strings[i]);
}

} // namespace

// The node owns its parameter expressions. Slots that no parameter filled are null, which delete
// accepts.
ZtSystemFunction::~ZtSystemFunction()
{
    for (ZtExpression* parameter : m_parameters)
        delete parameter;
}

// Counts up to the first null slot, so parameters have to fill the array from the front without
// gaps. The bound is tested before the slot is read, which keeps a full array from being overrun.
uint32_t ZtSystemFunction::CountParameters() const
{
    uint32_t count = 0;
    while (count < kMaximumParameters && m_parameters[count] != nullptr)
        count++;
    return count;
}

uint32_t ZtSystemFunction::Parse(ZtScanner& scanner, bool the)
{
    const SystemRow& row = kSystemRows[m_kind];
    SetPosition(scanner);
    uint32_t status;
    // Each pair of bounds selects a parser of that shape. The default takes 66, the six parameters
    // of setresource; a row with a new pair of bounds would also land there unless it gets its own
    // case.
    switch (row.minimum * 10 + row.maximum) {
    case 11:
        // "the mcisendstring" reads nothing after it.
        if (the) return kZtParseStatusNormal;
        status = ParseOneParameter(scanner, false, m_parameters[0]);
        break;
    case 12:
        status = ParseOneOrTwoParameters(scanner, the, m_parameters[0], m_parameters[1]);
        break;
    case 23:
        status = ParseTwoOrThreeParameters(scanner, the, m_parameters[0], m_parameters[1], m_parameters[2]);
        break;
    case 33:
        status = ParseThreeParameters(scanner, the, m_parameters[0], m_parameters[1], m_parameters[2]);
        break;
    case 45:
        status = ParseFourOrFiveParameters(scanner, the, m_parameters);
        break;
    default:
        status = ParseSixParameters(scanner, the, m_parameters);
        break;
    }
    // On failure the row's own parse code is added at the scanner's position. Parameters already
    // stored stay in m_parameters and are deleted with the node.
    if (status == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(row.parse_code, scanner);
    return kZtParseStatusError;
}

void ZtSystemFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // queryregistry has its own path because its second parameter is a container to write to,
    // while EvalStrings reads parameters only as values.
    if (m_kind == kZtSystemQueryRegistry) return EvalQueryRegistry(context, r_value);
    return EvalStrings(context, r_value);
}

void ZtSystemFunction::EvalQueryRegistry(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef key;
    if (!context.EvalExprAsString(m_parameters[0], 468, key)) return;
    if (m_parameters[1] == nullptr) {
        ZtValueRef value = nullptr;
        ZtFilesEvalQueryRegistry(context, key, value);
        ZtValueRelease(key);
        ZtFunctionStoreResult(context, value, r_value);
        return;
    }
    // The type goes into a variable: anything else stops before the registry is read.
    ZtContainer* container = nullptr;
    // The key is evaluated before the container, so a bad key reports 468 and a bad container 677.
    // Both the container and the key are given up on this path.
    if (!m_parameters[1]->EvalContainer(context, container) || container == nullptr) {
        delete container;
        ZtValueRelease(key);
        context.Throw(677);
        return;
    }
    ZtStringRef type = nullptr;
    ZtValueRef value = nullptr;
    ZtFilesEvalQueryRegistryWithType(context, key, value, type);
    ZtValueRelease(key);
    // The container is written only when the query raised no error, so a failed query leaves the
    // variable as it was. A null type is stored as the empty string, and a failed store turns the
    // status into an error.
    if (!context.HasError() &&
        !container->Set(context, type != nullptr ? type : kZtEmptyString, kZtVariableSetInto))
        context.SetStatus(kZtExecStatusError);
    delete container;
    ZtValueRelease(type);
    ZtFunctionStoreResult(context, value, r_value);
}

void ZtSystemFunction::EvalStrings(ZtExecContext& context, ZtExecValue& r_value)
{
    const SystemRow& row = kSystemRows[m_kind];
    uint32_t count = CountParameters();
    if (count == 0) {
        // "the mcisendstring" has no command to send.
        context.Throw(row.eval_code);
        return;
    }
    // Starts as all null, so slots past `count` can be released or tested without having been
    // evaluated.
    ZtStringRef strings[kMaximumParameters] = {};
    ZtNameRef message = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        bool evaluated;
        if (m_kind == kZtSystemHostNameToAddress && i == 1)
            evaluated = context.EvalExprAsName(m_parameters[i], 367, message);
        else
            evaluated = context.EvalExprAsString(m_parameters[i], row.eval_code, strings[i]);
        // Only the i strings already evaluated are released. The message name needs no release
        // here: it is the last parameter hostnametoaddress can have, so nothing after it can fail.
        if (!evaluated) {
            ReleaseStrings(strings, i);
            return;
        }
    }
    ZtStringRef text = nullptr;
    bool flag = false;
    // Selects which result is stored at the end: the flag for setregistry, the text for the other
    // kinds.
    bool boolean = false;
    switch (m_kind) {
    case kZtSystemMCISendString:
        ZtMultimediaEvalMciSendString(context, strings[0], text);
        break;
    case kZtSystemSetRegistry:
        boolean = true;
        if (count == 3)
            ZtFilesEvalSetRegistryWithType(context, strings[0], ZtValueRef(strings[1]), strings[2], flag);
        else
            ZtFilesEvalSetRegistry(context, strings[0], ZtValueRef(strings[1]), flag);
        break;
    case kZtSystemCopyResource:
        if (count == 5)
            ZtFilesEvalCopyResourceWithNewId(context, strings[0], strings[1], strings[2], strings[3],
                                             strings[4], text);
        else
            ZtFilesEvalCopyResource(context, strings[0], strings[1], strings[2], strings[3], text);
        break;
    case kZtSystemDeleteResource:
        ZtFilesEvalDeleteResource(context, strings[0], strings[1], strings[2], text);
        break;
    case kZtSystemGetResource: {
        ZtDataRef data = nullptr;
        // The resource arrives as data and is converted to a string for the result. A failed
        // conversion resets the text to null, and the data is released either way.
        ZtFilesEvalGetResource(context, strings[0], strings[1], strings[2], data);
        if (data != nullptr && !context.HasError() && !context.ConvertToString(ZtValueRef(data), text))
            text = nullptr;
        ZtValueRelease(data);
        break;
    }
    case kZtSystemGetResources:
        if (count == 2)
            ZtFilesEvalGetResourcesWithType(context, strings[0], strings[1], text);
        else
            ZtFilesEvalGetResources(context, strings[0], text);
        break;
    case kZtSystemSetResource:
        // A resource needs its id or its name.
        if (ZtStringIsEmpty(strings[2]) && ZtStringIsEmpty(strings[3]))
            context.Throw(row.eval_code);
        else {
            ZtDataRef data = nullptr;
            if (context.ConvertToData(ZtValueRef(strings[5] != nullptr ? strings[5] : kZtEmptyString), data))
                ZtFilesEvalSetResource(context, data, strings[0], strings[1], strings[2], strings[3], strings[4],
                                       text);
            ZtValueRelease(data);
        }
        break;
    case kZtSystemHostNameToAddress:
        // With one parameter the message is still null, and the empty name is passed in its place.
        ZtNetworkEvalHostNameToAddress(context, strings[0], message != nullptr ? message : kZtEmptyName,
                                       text);
        break;
    case kZtSystemHTTPProxyForURL:
        if (count == 3)
            ZtNetworkEvalHTTPProxyForURLWithPAC(context, strings[0], strings[1], strings[2], text);
        else
            ZtNetworkEvalHTTPProxyForURL(context, strings[0], strings[1], text);
        break;
    // Eval has already sent this kind to EvalQueryRegistry.
    case kZtSystemQueryRegistry:
        break;
    }
    // The cases leave by break even after throwing, as setresource does without an id or name, so
    // that the strings and the message are released here.
    ReleaseStrings(strings, count);
    ZtValueRelease(message);
    if (boolean)
        ZtFunctionStoreResult(context, flag, r_value);
    else
        ZtFunctionStoreResult(context, text, r_value);
}

// ---- uuid.

ZtUuidFunction::~ZtUuidFunction()
{
    delete m_type;
    delete m_namespace;
    delete m_name;
}

uint32_t ZtUuidFunction::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    ZtExpression* arguments[kMaximumListArguments] = {};
    uint32_t count = 0;
    // Accepts no argument, a type alone, or type, namespace and name. Two are refused, since a
    // namespace without a name is of no use to any form. On success the members take ownership of
    // the expressions; otherwise DeleteParameters disposes of them.
    if (ParseParameterList(scanner, arguments, count) == kZtParseStatusNormal && count != 2 && count <= 3) {
        m_type = arguments[0];
        m_namespace = arguments[1];
        m_name = arguments[2];
        return kZtParseStatusNormal;
    }
    DeleteParameters(arguments, count);
    ZtParseErrors.AddAtScanner(524, scanner);
    return kZtParseStatusError;
}

void ZtUuidFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    enum Form
    {
        kRandom,
        kMd5,
        kSha1
    } form = kRandom;
    // Without a type the form stays random. The type is matched regardless of case, so "MD5"
    // selects kMd5; an unknown word throws 785 before the other arguments are looked at.
    if (m_type != nullptr) {
        ZtStringRef type;
        if (!context.EvalExprAsString(m_type, 783, type)) return;
        if (ZtStringIsEqualToCString(type, "md5", kZtStringOptionCompareCaseless))
            form = kMd5;
        else if (ZtStringIsEqualToCString(type, "sha1", kZtStringOptionCompareCaseless))
            form = kSha1;
        else if (!ZtStringIsEqualToCString(type, "random", kZtStringOptionCompareCaseless)) {
            ZtValueRelease(type);
            context.Throw(785);
            return;
        }
        ZtValueRelease(type);
    }
    ZtStringRef uuid = nullptr;
    if (form == kRandom) {
        // A random UUID takes no namespace and no name.
        if (m_namespace != nullptr) {
            context.Throw(784);
            return;
        }
        ZtEngineEvalRandomUuid(context, uuid);
    } else {
        // Reached with a type alone, as in a call with just "md5": the parse accepts that count,
        // so the missing arguments are caught here.
        if (m_namespace == nullptr || m_name == nullptr) {
            context.Throw(784);
            return;
        }
        ZtStringRef name_space;
        if (!context.EvalExprAsString(m_namespace, 786, name_space)) return;
        ZtStringRef name;
        // The namespace string is already held at this point and has to be released when the name
        // fails.
        if (!context.EvalExprAsString(m_name, 788, name)) {
            ZtValueRelease(name_space);
            return;
        }
        if (form == kMd5)
            ZtEngineEvalMd5Uuid(context, name_space, name, uuid);
        else
            ZtEngineEvalSha1Uuid(context, name_space, name, uuid);
        ZtValueRelease(name_space);
        ZtValueRelease(name);
    }
    ZtFunctionStoreResult(context, uuid, r_value);
}

// ---- The factory.

ZtExpression* ZtNewSystemFunction(uint16_t id)
{
    ZtSystemFunctionKind kind;
    switch (id) {
    case 48:
        kind = kZtSystemCopyResource;
        break;
    case 53:
        kind = kZtSystemDeleteResource;
        break;
    case 86:
        kind = kZtSystemGetResource;
        break;
    case 87:
        kind = kZtSystemGetResources;
        break;
    case 97:
        kind = kZtSystemHostNameToAddress;
        break;
    case 122:
        kind = kZtSystemMCISendString;
        break;
    case 174:
        kind = kZtSystemQueryRegistry;
        break;
    case 201:
        kind = kZtSystemSetRegistry;
        break;
    case 202:
        kind = kZtSystemSetResource;
        break;
    case 260:
        kind = kZtSystemHTTPProxyForURL;
        break;
    // Returned directly, as uuid is a class of its own with no row in kSystemRows.
    case 267:
        return new (std::nothrow) ZtUuidFunction;
    default:
        return nullptr;
    }
    // Null comes back when memory runs out as well as for an id not listed above.
    return new (std::nothrow) ZtSystemFunction(kind);
}
