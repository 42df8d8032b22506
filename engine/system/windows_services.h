// The Windows-only services of the system object: the registry (over the host layer's registry),
// media control strings (none on this host) and the time base; and the splitting of the engine's
// registry paths (root\key\value) that the registry functions share.
#pragma once

#include <cstdint>

#include "engine/system/system_interface.h"
#include "foundation/include/zt_foundation.h"

// A value path: the root before the first backslash (the whole path without one), the key between
// the first and the last backslash (null when they are the same one), the value name after the last
// (null without a backslash). The caller releases what is not null.
bool ZtRegistrySplitValuePath(ZtStringRef path, ZtStringRef& r_root, ZtStringRef& r_key,
                              ZtStringRef& r_value);
// A key path: the root before the first backslash and everything after it as the key (null without
// a backslash).
bool ZtRegistrySplitKeyPath(ZtStringRef path, ZtStringRef& r_root, ZtStringRef& r_key);
// The Windows type of a type name (caseless; absent or unknown: 1, a string), and the name of a
// Windows type (the first row with it; the empty name for types not in the table).
uint32_t ZtRegistryTypeFromName(ZtStringRef name);
const char* ZtRegistryTypeName(uint32_t type);

class ZtWindowsServices : public ZtWindowsSystemServices
{
public:
    bool MciSendString(ZtStringRef command, ZtStringRef& r_reply, bool& r_error) override;
    bool QueryRegistry(ZtStringRef key, ZtValueRef& r_value, ZtStringRef& r_type,
                       ZtStringRef& r_error) override;
    bool SetRegistry(ZtStringRef key, ZtValueRef value, ZtStringRef type, ZtStringRef& r_error) override;
    bool DeleteRegistryKey(ZtStringRef key, ZtStringRef& r_error) override;
    bool ListRegistryKeys(ZtStringRef key, ZtStringRef& r_list, ZtStringRef& r_error) override;
    // Reads the wall clock again as the base that the monotonic clock advances.
    void ResetTime() override;

    // Seconds since 1970: the base reading plus the monotonic time since it, so that the clock
    // never steps back between two re-bases.
    double GetCurrentTime();

    ~ZtWindowsServices() override = default;

private:
    bool m_has_base = false;
    double m_base_time = 0;
    int64_t m_base_ticks = 0;
};
