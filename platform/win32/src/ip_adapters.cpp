// Network adapters over getifaddrs: the interfaces with IPv4 addresses, loopback left out, in the
// order the system lists them.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_ip_adapters.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

namespace {

struct Adapter
{
    std::string name;
    unsigned index = 0;
    std::vector<std::string> addresses;
};

void CopyText(char* destination, size_t size, const std::string& text)
{
    size_t t_length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(destination, text.data(), t_length);
    destination[t_length] = '\0';
}

} // namespace

DWORD WINAPI GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size)
{
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    struct ifaddrs* t_list = nullptr;
    if (getifaddrs(&t_list) != 0) return zt_win32::ErrorFromErrno(errno);
    std::vector<Adapter> t_adapters;
    for (struct ifaddrs* t_entry = t_list; t_entry != nullptr; t_entry = t_entry->ifa_next) {
        if (t_entry->ifa_addr == nullptr || t_entry->ifa_addr->sa_family != AF_INET ||
            (t_entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char t_text[INET_ADDRSTRLEN] = {};
        const auto* t_address = reinterpret_cast<const struct sockaddr_in*>(t_entry->ifa_addr);
        if (inet_ntop(AF_INET, &t_address->sin_addr, t_text, sizeof t_text) == nullptr) continue;
        Adapter* t_adapter = nullptr;
        for (Adapter& t_known : t_adapters)
            if (t_known.name == t_entry->ifa_name) t_adapter = &t_known;
        if (t_adapter == nullptr) {
            t_adapters.push_back(Adapter{t_entry->ifa_name, if_nametoindex(t_entry->ifa_name), {}});
            t_adapter = &t_adapters.back();
        }
        t_adapter->addresses.push_back(t_text);
    }
    freeifaddrs(t_list);
    if (t_adapters.empty()) return ERROR_NO_DATA;

    // One record per adapter, then the records of every address after an adapter's first.
    size_t t_needed = 0;
    for (const Adapter& t_adapter : t_adapters)
        t_needed += sizeof(IP_ADAPTER_INFO) + (t_adapter.addresses.size() - 1) * sizeof(IP_ADDR_STRING);
    if (info == nullptr || *size < t_needed) {
        *size = ULONG(t_needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(info, 0, t_needed);
    IP_ADAPTER_INFO* t_records = info;
    auto* t_extra = reinterpret_cast<IP_ADDR_STRING*>(t_records + t_adapters.size());
    for (size_t i = 0; i < t_adapters.size(); ++i) {
        IP_ADAPTER_INFO& t_record = t_records[i];
        const Adapter& t_adapter = t_adapters[i];
        t_record.Next = i + 1 < t_adapters.size() ? &t_records[i + 1] : nullptr;
        t_record.ComboIndex = t_record.Index = t_adapter.index;
        CopyText(t_record.AdapterName, sizeof t_record.AdapterName, t_adapter.name);
        CopyText(t_record.Description, sizeof t_record.Description, t_adapter.name);
        IP_ADDR_STRING* t_last = &t_record.IpAddressList;
        CopyText(t_last->IpAddress.String, sizeof t_last->IpAddress.String, t_adapter.addresses[0]);
        for (size_t j = 1; j < t_adapter.addresses.size(); ++j) {
            IP_ADDR_STRING* t_next = t_extra++;
            CopyText(t_next->IpAddress.String, sizeof t_next->IpAddress.String, t_adapter.addresses[j]);
            t_last->Next = t_next;
            t_last = t_next;
        }
        t_record.CurrentIpAddress = &t_record.IpAddressList;
    }
    return ERROR_SUCCESS;
}
