// Network adapters of the host layer: each interface that has IPv4 addresses, with those addresses
// as dotted text, read with getifaddrs. Loopback interfaces are no adapters.
#pragma once

#include "zt_win32_types.h"

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8

#define ERROR_NO_DATA 232u

typedef struct
{
    char String[16];
} IP_ADDRESS_STRING, IP_MASK_STRING;

typedef struct _IP_ADDR_STRING
{
    struct _IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_MASK_STRING IpMask;
    DWORD Context;
} IP_ADDR_STRING;

typedef struct _IP_ADAPTER_INFO
{
    struct _IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    IP_ADDR_STRING* CurrentIpAddress;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
    IP_ADDR_STRING DhcpServer;
} IP_ADAPTER_INFO;

// The adapters as a list in `info`, every record and its further addresses inside the buffer of
// `*size` bytes. ERROR_BUFFER_OVERFLOW with the size needed in `*size` when it is too small,
// ERROR_NO_DATA when there is no adapter, ERROR_SUCCESS otherwise.
DWORD WINAPI GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size);
