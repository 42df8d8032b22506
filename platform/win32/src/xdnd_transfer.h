// The byte-level half of drags with other programs over the X drag protocol: the client messages'
// fields, the conversions between the types other programs offer (UTF-8 text, URI lists of files,
// PNG images) and the Windows clipboard formats the data objects carry, and the drop actions as
// drop effects. Everything here reads bytes another program sent, so every size is checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/include/zt_win32_types.h"

namespace zt_win32 {

// The protocol version this side speaks, and the oldest one it accepts from a peer.
constexpr int kXdndVersion = 5;
constexpr int kXdndOldestVersion = 3;
// Caps on what another program may make this process read: the types of a type list, and the
// bytes of one transfer.
constexpr size_t kXdndMaxTypes = 256;
constexpr size_t kXdndMaxTransfer = 16u << 20;

// The kinds of data this side exchanges, each with the Windows format that stands for it in a data
// object (the image's format is the registered "PNG").
enum class XdndKind
{
    kNone,
    kText,  // text/plain;charset=utf-8, UTF8_STRING <-> CF_UNICODETEXT
    kFiles, // text/uri-list <-> CF_HDROP
    kPng,   // image/png <-> "PNG"
};

// The kind of an X type name (MIME names compare without regard to ASCII case).
XdndKind XdndKindOfType(std::string_view type);
// The type names offered for a kind, most specific first.
std::vector<std::string_view> XdndTypesOfKind(XdndKind kind);

// The fields of the protocol's client messages (format 32, five longs), as this side reads them.
struct XdndMessage
{
    unsigned long window = 0; // the sender: the source for enter, position, leave and drop, else the target
    int version = 0;          // enter: the source's version
    bool more_types = false;  // enter: the types are in the source's XdndTypeList
    unsigned long types[3] = {0, 0, 0};
    int x = 0, y = 0;         // position: the pointer on the root window
    unsigned long time = 0;   // position and drop: the source's time stamp
    unsigned long action = 0; // position: the action asked for; status and finished: the one taken
    bool accepted = false;    // status: the target takes the drop; finished: it took it
};

enum class XdndMessageKind
{
    kEnter,
    kPosition,
    kStatus,
    kLeave,
    kDrop,
    kFinished,
};

// Reads the five longs of a message of `kind`. Values arrive as longs of 32 significant bits:
// anything above is ignored, coordinates are signed 16-bit halves.
XdndMessage XdndReadMessage(XdndMessageKind kind, const long data[5]);

// UTF-8 from another program as UTF-16 (malformed sequences become U+FFFD).
std::u16string XdndTextFromUtf8(std::string_view bytes);
// UTF-16 as UTF-8 (lone surrogates become U+FFFD).
std::string XdndUtf8FromText(std::u16string_view text);
// UTF-16 as the bytes of a clipboard text block: little-endian units and a terminating zero unit.
std::vector<uint8_t> XdndBlockOfText(std::u16string_view text);

// The local files of a URI list (lines ended by CR LF or LF, comments starting with '#'), one name
// per line joined by line feeds: "file:" URIs of this host (no host, or "localhost") only, their
// escapes decoded; other URIs, relative or malformed ones and names holding NUL or a line break are left out.
std::u16string XdndFileNamesFromUriList(std::string_view list);
// A URI list of the names (line-feed separated; empty names are left out).
std::string XdndUriListFromFileNames(std::u16string_view names);

// A Windows file-list block (DROPFILES, wide names) of line-feed separated names, and the names of
// such a block (wide or narrow); false for a block that is too short or whose offset is outside it.
std::vector<uint8_t> XdndFileBlockFromNames(std::u16string_view names);
bool XdndNamesFromFileBlock(const uint8_t* block, size_t size, std::u16string& r_names);

// Drop effects and the protocol's actions: copy, move and link; ask and private actions count as
// a copy, as the protocol suggests for a target that does not know them.
enum class XdndAction
{
    kNone,
    kCopy,
    kMove,
    kLink,
};
DWORD XdndEffectOfAction(XdndAction action);
// The one action an effect stands for, preferring move, then copy, then link.
XdndAction XdndActionOfEffect(DWORD effect);
// The action a source asks for: the one the keys pick (control and shift link, control copies,
// shift moves) when allowed, else copy, move, link in that order of what is allowed.
XdndAction XdndActionForKeys(DWORD allowed, DWORD key_state);

} // namespace zt_win32
