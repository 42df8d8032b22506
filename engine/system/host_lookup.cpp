// Host name lookups on worker threads, the parsing of socket names and the service table.
//
// A lookup record belongs to its worker until the worker posts the completion; from then on it
// belongs to the main thread, which either hands it back to a waiting caller (done) or frees it. A
// waiting caller that gives up (the user aborted) marks the record abandoned, and the completion
// frees it when it comes.

#include "engine/system/host_lookup.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_handle.h"

// Resolves host names to IPv4 addresses, and addresses to names, while the system resolver runs
// off the main thread. A request copies its arguments into a heap record,
// ZtThreadRunWithCompletion makes the resolver call on a new thread, and a posted notification
// brings the record back to its completion, which calls the caller's callback. A blocking request
// takes the same path and then loops until the completion has run, so notifications must be
// delivered during that wait. The counter below rises once a lookup has started and falls in its
// completion. The socket name functions cut names into host, port and identifier.
uint32_t g_pendingLookups = 0;

namespace {

struct ServicePort
{
    const char* name;
    // In host byte order; ZtSocketResolveHostAndPort applies htons before storing it in an
    // address.
    uint16_t port;
};

// The rows are searched from the first, so the first of two rows of one name wins.
// clang-format off
const ServicePort ZtServicePorts[] = {
    {"tcpmux", 1}, {"echo", 7}, {"discard", 9}, {"sink", 9}, {"null", 9}, {"systat", 11}, {"users", 11},
    {"daytime", 13}, {"netstat", 15}, {"qotd", 17}, {"quote", 17}, {"msp", 18}, {"chargen", 19},
    {"ftp-data", 20}, {"ftp", 21}, {"fsp", 21}, {"fspd", 21}, {"ssh", 22}, {"telnet", 23}, {"private", 24},
    {"smtp", 25}, {"mail", 25}, {"unassigned", 26}, {"timserver", 37}, {"time", 37}, {"rlp", 39},
    {"nameserver", 42}, {"name", 42}, {"whois", 43}, {"re-mail-ck", 50}, {"domain", 53}, {"mtp", 57},
    {"bootps", 67}, {"bootpc", 68}, {"tftp", 69}, {"gopher", 70}, {"rje", 77}, {"finger", 79}, {"http", 80},
    {"www", 80}, {"link", 87}, {"ttylink", 87}, {"kerberos", 88}, {"kerberos5", 88}, {"krb5", 88},
    {"supdup", 95}, {"reserved", 100}, {"hostnames", 101}, {"hostname", 101}, {"iso-tsap", 102},
    {"tsap", 102}, {"csnet-ns", 105}, {"3com-tsmux", 106}, {"poppassd", 106}, {"rtelnet", 107},
    {"pop-2", 109}, {"postoffice", 109}, {"pop-3", 110}, {"portmapper", 111}, {"sunrpc", 111},
    {"authentication", 113}, {"auth", 113}, {"tap", 113}, {"sftp", 115}, {"uucp-path", 117}, {"nntp", 119},
    {"readnews", 119}, {"ntp", 123}, {"netbios-ns", 137}, {"netbios-dgm", 138}, {"netbios-ssn", 139},
    {"imap", 143}, {"imap2", 143}, {"snmp", 161}, {"snmp-trap", 162}, {"snmptrap", 162}, {"cmip-man", 163},
    {"cmip-agent", 164}, {"xdmcp", 177}, {"nextstep", 178}, {"bgp", 179}, {"prospero", 191}, {"irc", 194},
    {"smux", 199}, {"at-rtmp", 201}, {"at-nbp", 202}, {"at-echo", 204}, {"at-zis", 206}, {"qmtp", 209},
    {"wais", 210}, {"z3950", 210}, {"ipx", 213}, {"imap3", 220}, {"rpc2portmap", 369}, {"codaauth2", 370},
    {"ulistserv", 372}, {"https", 443}, {"snpp", 444}, {"saft", 487}, {"npmp-local", 610}, {"npmp-gui", 611},
    {"hmmp-ind", 612}, {"exec", 512}, {"biff", 512}, {"login", 513}, {"who", 513}, {"shell", 514},
    {"syslog", 514}, {"printer", 515}, {"talk", 517}, {"ntalk", 518}, {"route", 520}, {"router", 520},
    {"routerd", 520}, {"timed", 525}, {"timeserver", 525}, {"tempo", 526}, {"newdate", 526}, {"courier", 530},
    {"rpc", 530}, {"conference", 531}, {"chat", 531}, {"netnews", 532}, {"netwall", 533}, {"uucp", 540},
    {"uucpd", 540}, {"afpovertcp", 548}, {"remotefs", 556}, {"klogin", 543}, {"kshell", 544}, {"krcmd", 544},
    {"kerberos-adm", 749}, {"webster", 765}, {"ingreslock", 1524}, {"prospero-np", 1525},
    {"datametrics", 1645}, {"sa-msg-port", 1646}, {"radius", 1812}, {"radacct", 1813}, {"cvspserver", 2401},
    {"venus", 2430}, {"venus-se", 2431}, {"codasrv", 2432}, {"codasrv-se", 2433}, {"mysql", 3306},
    {"rfe", 5002}, {"cfengine", 5308}, {"bbs", 7000}, {"kerberos4", 750}, {"kerberos_master", 751},
    {"passwd_server", 752}, {"krb_prop", 754}, {"krbupdate", 760}, {"kpasswd", 761}, {"kpop", 1109},
    {"knetd", 2053}, {"zephyr-srv", 2102}, {"zephyr-clt", 2103}, {"zephyr-hm", 2104}, {"eklogin", 2105},
    {"supfilesrv", 871}, {"supfiledbg", 1127}, {"rtmp", 1}, {"nbp", 2}, {"echo", 4}, {"zip", 6},
    {"mailq", 174}, {"ssmtp", 465}, {"gdomap", 538}, {"snews", 563}, {"ssl-ldap", 636}, {"omirr", 808},
    {"rsync", 873}, {"simap", 993}, {"spop3", 995}, {"socks", 1080}, {"rmtcfg", 1236}, {"xtel", 1313},
    {"support", 1529}, {"cfinger", 2003}, {"ninstall", 2150}, {"afbackup", 2988}, {"icp", 3130},
    {"postgres", 5432}, {"fax", 4557}, {"hylafax", 4559}, {"noclog", 5354}, {"hostmon", 5355},
    {"ircd", 6667}, {"webcache", 8080}, {"tproxy", 8081}, {"mandelspawn", 9359}, {"amanda", 10080},
    {"kamanda", 10081}, {"amandaidx", 10082}, {"amidxtape", 10083}, {"isdnlog", 20011}, {"vboxd", 20012},
    {"binkp", 24554}, {"asp", 27374}, {"tfido", 60177}, {"fido", 60179}, {"linuxconf", 98}, {"swat", 901},
};
// clang-format on
static_assert(sizeof ZtServicePorts / sizeof ZtServicePorts[0] == 204, "the service table has 204 rows");

// Carries a function and its argument through CreateThread, which passes a single pointer. The new
// thread frees it, or ZtThreadStart does when no thread could be created.
struct ThreadStart
{
    void (*function)(void*);
    void* argument;
};

DWORD WINAPI ThreadMain(LPVOID parameter)
{
    ThreadStart* start = static_cast<ThreadStart*>(parameter);
    start->function(start->argument);
    ZtMemoryDelete(start);
    return 0;
}

// Travels from the starting thread to the worker and on to the notification. It does not own
// `context`: deleting the record leaves the lookup behind it untouched.
struct WorkRecord
{
    void (*work)(void*);
    void (*completion)(void*);
    void* context;
};

void CompleteWork(void* context, bool cancelled)
{
    WorkRecord* record = static_cast<WorkRecord*>(context);
    // At shutdown the completion no longer runs: what it would tell is gone.
    if (!cancelled) record->completion(record->context);
    ZtMemoryDelete(record);
}

// Runs on the worker thread. Once the post succeeds the record belongs to CompleteWork, which may
// already have deleted it, so nothing here may touch it afterwards.
void RunWork(void* context)
{
    WorkRecord* record = static_cast<WorkRecord*>(context);
    record->work(record->context);
    if (!ZtNotifyPost(CompleteWork, record, false, false, true)) ZtMemoryDelete(record);
}

// The worker writes only `success` and `list`; `done` and `abandoned` are set after the start by
// the completion and the waiting caller. The null defaults let FreeHostLookup take a record that
// is only partly filled.
struct ZtHostLookup
{
    // Owned copies, because the worker reads them after a non-blocking caller may have freed its
    // own text. `service` stays null when none was asked for.
    char* host = nullptr;
    char* service = nullptr;
    int socket_type = SOCK_STREAM;
    bool success = false;
    addrinfo* list = nullptr;
    bool blocking = false;
    bool done = false;
    bool abandoned = false;
    ZtHostLookupCallback callback = nullptr;
    void* context = nullptr;
};

// Holds its address and host text inline and owns no other memory, so a plain ZtMemoryDelete is
// enough to free it.
struct ZtAddressLookup
{
    sockaddr_in address = {};
    uint32_t length = 0;
    bool blocking = false;
    bool done = false;
    bool abandoned = false;
    bool success = false;
    char host[64] = {};
    ZtAddressLookupCallback callback = nullptr;
    void* context = nullptr;
};

// Frees the record with everything it owns. Callers must have finished with `success` and the
// address list before this.
void FreeHostLookup(ZtHostLookup* lookup)
{
    if (lookup->list != nullptr) freeaddrinfo(lookup->list);
    ZtMemoryDeallocate(lookup->host);
    ZtMemoryDeallocate(lookup->service);
    lookup->~ZtHostLookup();
    ZtMemoryDelete(lookup);
}

// Runs on the worker thread, so it leaves the callback and the pending counter to the completion.
void ResolveHostWork(void* context)
{
    ZtHostLookup* lookup = static_cast<ZtHostLookup*>(context);
    addrinfo hints = {};
    // Restricts the answers to IPv4, which is what lets CopyFirstAddress read them as sockaddr_in.
    hints.ai_family = AF_INET;
    hints.ai_socktype = lookup->socket_type;
    addrinfo* list = nullptr;
    lookup->success = getaddrinfo(lookup->host, lookup->service, &hints, &list) == 0;
    lookup->list = lookup->success ? list : nullptr;
}

// Offers the addresses to the callback one by one until it returns false. The third argument tells
// whether the list ends with this entry. The addresses are freed right after the loop, so a
// callback must copy what it wants to keep.
void ResolveHostCompletion(void* context)
{
    ZtHostLookup* lookup = static_cast<ZtHostLookup*>(context);
    --g_pendingLookups;
    // Checked before the callback is touched: the caller that gave up may have returned, and
    // `context` may point into its stack frame.
    if (lookup->abandoned) {
        FreeHostLookup(lookup);
        return;
    }
    bool called = false;
    if (lookup->success) {
        for (addrinfo* entry = lookup->list; entry != nullptr; entry = entry->ai_next) {
            if (entry->ai_addr == nullptr) continue;
            called = true;
            if (!lookup->callback(lookup->context, true, entry->ai_next == nullptr, entry->ai_addr,
                                  uint32_t(entry->ai_addrlen)))
                break;
        }
    }
    // An answer without any address is a failure to the caller.
    if (!called) {
        // A blocking caller returns this flag, so it has to agree with the failure reported to the
        // callback.
        lookup->success = false;
        lookup->callback(lookup->context, false, true, nullptr, 0);
    }
    if (lookup->list != nullptr) {
        freeaddrinfo(lookup->list);
        // Cleared because FreeHostLookup, called below or later by the waiting caller, would
        // otherwise free the list a second time.
        lookup->list = nullptr;
    }
    // A blocking caller still has to read `success`, so it frees the record itself after seeing
    // `done`; otherwise nobody else holds the record and it goes here.
    if (lookup->blocking)
        lookup->done = true;
    else
        FreeHostLookup(lookup);
}

void ResolveAddressWork(void* context)
{
    ZtAddressLookup* lookup = static_cast<ZtAddressLookup*>(context);
    // With flags of 0, an address that has no name still succeeds and yields its numeric text.
    lookup->success = getnameinfo(reinterpret_cast<const sockaddr*>(&lookup->address), int(lookup->length),
                                  lookup->host, sizeof lookup->host, nullptr, 0, 0) == 0;
    lookup->host[sizeof lookup->host - 1] = '\0';
}

// The host text handed to the callback lies inside the record, so it is valid only during the
// call; on failure the callback gets null.
void ResolveAddressCompletion(void* context)
{
    ZtAddressLookup* lookup = static_cast<ZtAddressLookup*>(context);
    --g_pendingLookups;
    if (!lookup->abandoned)
        lookup->callback(lookup->context, lookup->success, lookup->success ? lookup->host : nullptr);
    if (lookup->blocking && !lookup->abandoned)
        lookup->done = true;
    else
        ZtMemoryDelete(lookup);
}

// Waits until the lookup's done flag is set; false (the record abandoned) when the user aborts.
template <typename Lookup> bool WaitForLookup(Lookup* lookup)
{
    while (!lookup->done) {
        // The timeout bounds one round of waiting, not the whole lookup: when it passes without an
        // abort, the loop checks `done` and waits again.
        if (ZtSocketsWaitQuietly(g_socketTimeout)) {
            // From here on the completion frees the record, so the caller must return without
            // reading it.
            lookup->abandoned = true;
            return false;
        }
    }
    return true;
}

// Copies only the IP address, which keeps the family and port that ZtSocketResolveHostAndPort
// stored earlier. Returning false ends the walk after the first address.
bool CopyFirstAddress(void* context, bool success, bool, const sockaddr* address, uint32_t length)
{
    if (success && address != nullptr && length >= sizeof(sockaddr_in)) {
        sockaddr_in* target = static_cast<sockaddr_in*>(context);
        const sockaddr_in* found = reinterpret_cast<const sockaddr_in*>(address);
        target->sin_addr = found->sin_addr;
    }
    return false;
}

struct TextAnswer
{
    bool success = false;
    ZtStringRef text = nullptr;
};

// Builds the string during the callback, while `host` is still valid. A string that cannot be
// created counts as a failed answer even if the lookup succeeded.
void KeepText(void* context, bool success, const char* host)
{
    TextAnswer* answer = static_cast<TextAnswer*>(context);
    answer->success = success && host != nullptr && ZtStringCreateWithCString(host, answer->text);
}

// A port text: decimal digits of a value up to 65535.
bool ParsePort(const char* text, uint16_t& r_port)
{
    // Without this check an empty text would pass as port 0.
    if (*text == '\0') return false;
    uint32_t value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        value = value * 10 + uint32_t(*at - '0');
        // Checking after each digit also keeps the sum from overflowing: the largest value reached
        // is 65535 * 10 + 9 = 655359. For "70000" the fifth digit gives 70000 and the text is
        // refused.
        if (value > 65535) return false;
    }
    r_port = uint16_t(value);
    return true;
}

// Copies the terminator too. On failure `r_copy` is left alone, so a record's pointer stays null.
bool DuplicateText(const char* text, char*& r_copy)
{
    void* block;
    if (!ZtMemoryAllocateCopy(text, std::strlen(text) + 1, block)) return false;
    r_copy = static_cast<char*>(block);
    return true;
}

// Takes a half-open span and turns it into start and length: 12 to 14 becomes 2 characters from
// 12. `to` must not be below `from`, since the subtraction is unsigned.
bool Substring(ZtStringRef string, uint32_t from, uint32_t to, ZtStringRef& r_part)
{
    return ZtStringCopySubstring(string, ZtRangeMake(from, to - from), r_part);
}

} // namespace

// Starts a thread that nobody can join; its end is known only through what the function itself
// reports. False means the function never runs and `argument` stays with the caller.
bool ZtThreadStart(void (*function)(void*), void* argument)
{
    // On the heap because the new thread may read it after this function has returned.
    ThreadStart* start;
    if (!ZtMemoryNew(start)) return false;
    start->function = function;
    start->argument = argument;
    HANDLE thread = CreateThread(nullptr, 0, ThreadMain, start, 0, nullptr);
    if (thread == nullptr) {
        ZtMemoryDelete(start);
        return false;
    }
    // Closing the handle gives up only this reference; the thread keeps running.
    CloseHandle(thread);
    return true;
}

// On false neither function runs and the caller still owns `context`. On true the worker may
// already be using it before this returns.
bool ZtThreadRunWithCompletion(void (*work)(void*), void (*completion)(void*), void* context)
{
    WorkRecord* record;
    if (!ZtMemoryNew(record)) return false;
    record->work = work;
    record->completion = completion;
    record->context = context;
    if (!ZtThreadStart(RunWork, record)) {
        ZtMemoryDelete(record);
        return false;
    }
    return true;
}

// Returns true when the wait was aborted. Without a screen it dispatches notifications and then
// polls, and no abort can be reported, so the result is always false.
bool ZtSocketsWaitQuietly(double seconds)
{
    if (g_screen != nullptr) return g_screen->Wait(seconds, false, true);
    ZtNotifyDispatch(false);
    ZtSystemPoll(seconds);
    return false;
}

// For a non-blocking call, true means only that the lookup started and the answer comes through
// the callback. For a blocking call, true means at least one address was found, and the callback
// has already run.
bool ZtSocketResolveHost(const char* host, const char* service, int socket_type, bool blocking,
                         ZtHostLookupCallback callback, void* context)
{
    void* block;
    if (host == nullptr || callback == nullptr || !ZtMemoryNew(sizeof(ZtHostLookup), block)) return false;
    // Constructed in place so that the defaults apply before the first step that can fail.
    ZtHostLookup* lookup = new (block) ZtHostLookup;
    if (!DuplicateText(host, lookup->host) ||
        (service != nullptr && !DuplicateText(service, lookup->service))) {
        FreeHostLookup(lookup);
        return false;
    }
    lookup->socket_type = socket_type;
    lookup->blocking = blocking;
    lookup->callback = callback;
    lookup->context = context;
    if (!ZtThreadRunWithCompletion(ResolveHostWork, ResolveHostCompletion, lookup)) {
        FreeHostLookup(lookup);
        return false;
    }
    ++g_pendingLookups;
    if (!blocking) return true;
    // An aborted wait leaves the record to the completion, so it is not freed here.
    if (!WaitForLookup(lookup)) return false;
    bool success = lookup->success;
    FreeHostLookup(lookup);
    return success;
}

// Needs at least a full sockaddr_in and copies just that much, so the caller's address may go away
// once this returns. The results mean the same as in ZtSocketResolveHost.
bool ZtSocketResolveAddress(const sockaddr* address, uint32_t length, bool blocking,
                            ZtAddressLookupCallback callback, void* context)
{
    void* block;
    if (address == nullptr || length < sizeof(sockaddr_in) || callback == nullptr ||
        !ZtMemoryNew(sizeof(ZtAddressLookup), block))
        return false;
    ZtAddressLookup* lookup = new (block) ZtAddressLookup;
    std::memcpy(&lookup->address, address, sizeof(sockaddr_in));
    lookup->length = sizeof(sockaddr_in);
    lookup->blocking = blocking;
    lookup->callback = callback;
    lookup->context = context;
    if (!ZtThreadRunWithCompletion(ResolveAddressWork, ResolveAddressCompletion, lookup)) {
        ZtMemoryDelete(lookup);
        return false;
    }
    ++g_pendingLookups;
    if (!blocking) return true;
    if (!WaitForLookup(lookup)) return false;
    bool success = lookup->success;
    ZtMemoryDelete(lookup);
    return success;
}

// Without `resolve`, the address is formatted as numbers on the spot, `blocking` has no effect and
// the callback runs before the return, on failure too. With `resolve`, refused arguments return
// false without calling it.
bool ZtSocketAddressLookup(const sockaddr* address, uint32_t length, bool resolve, bool blocking,
                           ZtAddressLookupCallback callback, void* context)
{
    if (callback == nullptr) return false;
    if (resolve) return ZtSocketResolveAddress(address, length, blocking, callback, context);
    char text[64];
    bool success = address != nullptr && length >= sizeof(sockaddr_in) &&
                   getnameinfo(address, int(length), text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
    if (success) text[sizeof text - 1] = '\0';
    callback(context, success, success ? text : nullptr);
    return success;
}

bool ZtSocketAddressToString(const sockaddr* address, uint32_t length, bool resolve, ZtStringRef& r_text)
{
    TextAnswer answer;
    // Must block, because `answer` lives on this stack frame. After an abort the completion skips
    // KeepText, so the dead frame is not written to.
    bool looked = ZtSocketAddressLookup(address, length, resolve, true, KeepText, &answer);
    if (!looked || !answer.success) {
        ZtValueRelease(answer.text);
        return false;
    }
    r_text = answer.text;
    return true;
}

// Without a callback it waits and fills in the whole address. With one it returns once the lookup
// has started: `r_address` then holds the family and port, and the IP address reaches only the
// callback.
bool ZtSocketResolveHostAndPort(ZtStringRef name, sockaddr_in& r_address, ZtHostLookupCallback callback,
                                void* context)
{
    if (!ZtSocketsStarted()) return false;
    char* text = nullptr;
    if (!ZtStringConvertToCString(name, text)) return false;
    char* bar = std::strchr(text, '|');
    // Cutting at the bar first keeps a colon inside the identifier from being taken for a port.
    // "example.com:8080|a:b" becomes "example.com:8080", then host "example.com" and port 8080.
    if (bar != nullptr) *bar = '\0';
    // Stays in force when the name has no colon. A colon with nothing after it is refused, as the
    // empty text is neither a number nor a service name.
    uint16_t port = 80;
    char* colon = std::strchr(text, ':');
    if (colon != nullptr) {
        *colon = '\0';
        const char* port_text = colon + 1;
        // A port number outside 16 bits is refused rather than wrapped onto another port.
        if (!ZtSocketParsePort(port_text, port)) {
            ZtSystemSetResultText("not a valid port");
            ZtMemoryDeallocate(text);
            return false;
        }
    }
    std::memset(&r_address, 0, sizeof r_address);
    r_address.sin_family = AF_INET;
    r_address.sin_port = htons(port);
    bool started;
    if (callback == nullptr)
        started = ZtSocketResolveHost(text, nullptr, SOCK_STREAM, true, CopyFirstAddress, &r_address);
    else
        started = ZtSocketResolveHost(text, nullptr, SOCK_STREAM, false, callback, context);
    // Can be freed even while a non-blocking lookup is running, since the record has its own copy
    // of the host.
    ZtMemoryDeallocate(text);
    return started;
}

bool ZtSocketNameToSocketAddress(ZtStringRef name, sockaddr_in& r_address)
{
    return ZtSocketResolveHostAndPort(name, r_address, nullptr, nullptr);
}

// Missing parts come back as empty strings, and the port text is not checked. For
// "example.com:80|main" the colon is at 11, the bar at 14 and the length 19, giving spans 0 to 11,
// 12 to 14 and 15 to 19. The caller releases all three parts.
bool ZtNetworkSplitSocketNameParts(ZtStringRef name, ZtStringRef& r_host, ZtStringRef& r_port,
                                   ZtStringRef& r_identifier)
{
    uint32_t length = ZtStringGetLength(name);
    uint32_t bar = length, colon = length;
    bool has_bar = ZtStringFirstIndexOfChar(name, '|', 0, kZtStringOptionCompareExact, bar);
    // Lets the host or port run to the end of the name, whatever a failed search left in `bar`.
    if (!has_bar) bar = length;
    bool has_colon =
        ZtStringFirstIndexOfChar(name, ':', 0, kZtStringOptionCompareExact, colon) && colon < bar;
    // Collected in locals so that the caller's references change only when all three parts exist.
    ZtStringRef host = nullptr, port = nullptr, identifier = nullptr;
    bool ok =
        Substring(name, 0, has_colon ? colon : bar, host) &&
        (has_colon ? Substring(name, colon + 1, bar, port) : ZtStringCopy(kZtEmptyString, port)) &&
        (has_bar ? Substring(name, bar + 1, length, identifier) : ZtStringCopy(kZtEmptyString, identifier));
    if (!ok) {
        ZtValueRelease(host);
        ZtValueRelease(port);
        ZtValueRelease(identifier);
        return false;
    }
    r_host = host;
    r_port = port;
    r_identifier = identifier;
    return true;
}

bool ZtNetworkSplitSocketName(ZtStringRef name, ZtStringRef& r_host)
{
    ZtStringRef port = nullptr, identifier = nullptr;
    if (!ZtNetworkSplitSocketNameParts(name, r_host, port, identifier)) return false;
    ZtValueRelease(port);
    ZtValueRelease(identifier);
    return true;
}

// The match is exact and case-sensitive: "http" gives 80, "HTTP" is not found. "echo" gives 7,
// because that row comes before the one with 4. `r_port` is unchanged on failure.
bool ZtServicePortLookup(const char* service, uint16_t& r_port)
{
    for (const ServicePort& row : ZtServicePorts) {
        if (std::strcmp(row.name, service) == 0) {
            r_port = row.port;
            return true;
        }
    }
    return false;
}

// Tries digits first, then the table, so a name may begin with a digit: "3com-tsmux" fails as a
// number at the "c" and is then found as 106.
bool ZtSocketParsePort(const char* text, uint16_t& r_port)
{
    return ParsePort(text, r_port) || ZtServicePortLookup(text, r_port);
}

// Calls the initialization itself rather than just reading a state, so asking can start the
// sockets.
bool ZtSocketsStarted()
{
    return ZtSocketsInitialize();
}
