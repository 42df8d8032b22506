// Conversions between what other programs send over the X drag protocol and what the data objects
// of this layer carry.

#include "platform/win32/src/xdnd_transfer.h"

#include <cstring>

#include "platform/win32/include/zt_win32_ole_drag.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// Converts text, file lists and drop actions between the forms used by X peers and the forms used
// by Windows data objects. Each public function stands alone: there is no mutable shared state and
// no required call order. File names pass through one common form, UTF-16 names separated by line
// feeds: a URI list is parsed into it and then packed into a file block, and a block is unpacked
// into it and then written out as a URI list. Entries that cannot be converted are dropped, while
// malformed text gets replacement characters.
bool EqualsCaseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded, without consulting the locale, so bytes above 0x7F must
        // match exactly.
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool StartsWithCaseless(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsCaseless(text.substr(0, prefix.size()), prefix);
}

// Returns -1 for a character that is not a hex digit, which lets the caller reject a broken escape
// instead of decoding it as zero.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of one "file:" URI, escapes decoded; false for anything that names no local file.
bool PathOfFileUri(std::string_view uri, std::string& r_path)
{
    if (!StartsWithCaseless(uri, "file:")) return false;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsCaseless(host, "localhost")) return false;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    // A later failure can leave a partly decoded path here, so callers must use r_path only when
    // the result is true.
    r_path.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must lie inside the text, so a URI ending in "%4" is refused before
            // anything is read past the end.
            if (i + 2 >= rest.size()) return false;
            const int high = HexValue(rest[i + 1]), low = HexValue(rest[i + 2]);
            if (high < 0 || low < 0) return false;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. An escaped "%3F" becomes a question mark
            // in the name, because only an unescaped one reaches the branch that ends the path.
            c = char(high * 16 + low);
            i += 2;
        }
        // A query or fragment is no part of a file's name.
        else if (c == '?' || c == '#')
            break;
        // File lists are line-feed separated: a name holding a line break would become two.
        if (c == '\0' || c == '\n' || c == '\r') return false;
        r_path += c;
    }
    return true;
}

void AppendUtf16(std::u16string& text, uint32_t c)
{
    // Code points beyond 16 bits need a surrogate pair: U+1F600 leaves 0xF600 after the
    // subtraction, giving 0xD83D and 0xDE00. Callers pass no surrogates and nothing above
    // 0x10FFFF.
    if (c >= 0x10000) {
        text += char16_t(0xD800 + ((c - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += char16_t(c);
    }
}

// Overwrites four existing bytes and does not grow the vector, so at + 4 must not exceed its size.
void PutLittle32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

uint32_t Little32(const uint8_t* bytes)
{
    // Each byte is widened before the shift, since a top byte of 0x80 or more shifted as an int
    // would run into the sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The size of the DROPFILES structure: the offset of the names is at byte 0 and the wide flag at
// byte 16.
constexpr size_t kFileBlockHeader = 20;

} // namespace

XdndKind XdndKindOfType(std::string_view type)
{
    // Names are compared whole, so "text/plain" without its charset yields kNone.
    if (EqualsCaseless(type, "text/uri-list")) return XdndKind::kFiles;
    if (EqualsCaseless(type, "image/png")) return XdndKind::kPng;
    if (EqualsCaseless(type, "UTF8_STRING") || EqualsCaseless(type, "text/plain;charset=utf-8"))
        return XdndKind::kText;
    return XdndKind::kNone;
}

std::vector<std::string_view> XdndTypesOfKind(XdndKind kind)
{
    switch (kind) {
    case XdndKind::kText:
        // The views refer to string literals and so stay valid after the return.
        return {"text/plain;charset=utf-8", "UTF8_STRING"};
    case XdndKind::kFiles:
        return {"text/uri-list"};
    case XdndKind::kPng:
        return {"image/png"};
    case XdndKind::kNone:
        break;
    }
    return {};
}

XdndMessage XdndReadMessage(XdndMessageKind kind, const long data[5])
{
    // Where long has 64 bits, a 32-bit value may arrive sign-extended; the mask removes those
    // upper bits.
    auto field = [data](int i) { return static_cast<unsigned long>(data[i]) & 0xFFFFFFFFul; };
    XdndMessage message;
    message.window = field(0);
    switch (kind) {
    case XdndMessageKind::kEnter:
        // The top byte is the version and bit 0 the flag: 0x05000001 reads as version 5 with more
        // types.
        message.version = int(field(1) >> 24);
        message.more_types = (field(1) & 1) != 0;
        for (int i = 0; i < 3; ++i)
            message.types[i] = field(2 + i);
        break;
    case XdndMessageKind::kPosition:
        // Going through int16_t keeps negative coordinates: 0xFFF60014 gives x = -10 and y = 20.
        message.x = int16_t(uint16_t(field(2) >> 16));
        message.y = int16_t(uint16_t(field(2) & 0xFFFF));
        message.time = field(3);
        message.action = field(4);
        break;
    case XdndMessageKind::kStatus:
        message.accepted = (field(1) & 1) != 0;
        message.action = field(4);
        break;
    case XdndMessageKind::kDrop:
        message.time = field(2);
        break;
    case XdndMessageKind::kFinished:
        message.accepted = (field(1) & 1) != 0;
        message.action = field(2);
        break;
    case XdndMessageKind::kLeave:
        break;
    }
    return message;
}

std::vector<uint8_t> XdndBlockOfText(std::u16string_view text)
{
    std::vector<uint8_t> block;
    // Two bytes per unit plus the terminator; empty text still yields a two-byte block.
    block.reserve(text.size() * 2 + 2);
    for (char16_t unit : text) {
        block.push_back(uint8_t(unit));
        block.push_back(uint8_t(unit >> 8));
    }
    block.push_back(0);
    block.push_back(0);
    return block;
}

std::u16string XdndTextFromUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            text += char16_t(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t c = 0, least = 0;
        // 0xC0 and 0xC1 could only start overlong forms and are left out; they and stray
        // continuation bytes keep length 0 and are replaced one byte at a time.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, least = 0x10000;
        }
        size_t taken = 1;
        // Stops at the first byte that is not a continuation, so E2 82 41 becomes one U+FFFD and
        // the 41 is still read as the letter A.
        while (length != 0 && taken < length && i + taken < bytes.size() &&
               (uint8_t(bytes[i + taken]) & 0xC0) == 0x80) {
            c = (c << 6) | (uint8_t(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // The lower bound rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Encoded
        // surrogates are refused too, as they would put lone halves into the UTF-16.
        if (length == 0 || taken != length || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            // One replacement per malformed sequence, resuming after what was read of it.
            text += char16_t(0xFFFD);
            i += taken;
            continue;
        }
        AppendUtf16(text, c);
        i += taken;
    }
    return text;
}

std::string XdndUtf8FromText(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // The low half is consumed here by advancing i; a half without its partner falls to the
        // next branch and becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::u16string XdndFileNamesFromUriList(std::string_view list)
{
    std::u16string names;
    while (!list.empty()) {
        size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The list shrinks before any line is skipped, so every pass makes progress. Without a
        // line feed, the rest is the last line.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::string path;
        if (!PathOfFileUri(line, path)) continue;
        // The separator goes in only before a further accepted name, so skipped lines leave no
        // empty entries.
        if (!names.empty()) names += u'\n';
        names += WideFromHost(path);
    }
    return names;
}

std::string XdndUriListFromFileNames(std::u16string_view names)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string list;
    while (!names.empty()) {
        const size_t end = names.find(u'\n');
        // Copied because PathFromWide takes a pointer, and a view into the list has no terminating
        // zero after the name.
        std::u16string name(names.substr(0, end));
        names.remove_prefix(end == std::u16string_view::npos ? names.size() : end + 1);
        std::string path;
        if (name.empty() || !PathFromWide(name.c_str(), path)) continue;
        list += "file://";
        for (char c : path) {
            const uint8_t byte = uint8_t(c);
            const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                               (byte >= '0' && byte <= '9') || std::strchr("-._~/", byte) != nullptr;
            // strchr also finds the string's terminating zero, so a zero byte would count as plain
            // without the second test.
            if (plain && byte != 0) {
                list += c;
            } else {
                list += '%';
                // A space, 0x20, is written as "%20". Slashes stay unescaped because they separate
                // the path's parts.
                list += kHex[byte >> 4];
                list += kHex[byte & 15];
            }
        }
        list += "\r\n";
    }
    return list;
}

std::vector<uint8_t> XdndFileBlockFromNames(std::u16string_view names)
{
    std::vector<uint8_t> block(kFileBlockHeader, 0);
    PutLittle32(block, 0, uint32_t(kFileBlockHeader));
    // Marks the names as wide, matching the two-byte units that put appends.
    PutLittle32(block, 16, 1);
    auto put = [&block](char16_t unit) {
        block.push_back(uint8_t(unit));
        block.push_back(uint8_t(unit >> 8));
    };
    bool any = false;
    while (!names.empty()) {
        const size_t end = names.find(u'\n');
        const std::u16string_view name = names.substr(0, end);
        names.remove_prefix(end == std::u16string_view::npos ? names.size() : end + 1);
        if (name.empty()) continue;
        for (char16_t unit : name)
            put(unit);
        put(0);
        any = true;
    }
    // Each name ends in a zero unit and the list in one more, so names "a" and "b" take 20 + 10 =
    // 30 bytes. An empty list has no name to supply the first zero, hence the extra one.
    if (!any) put(0);
    put(0);
    return block;
}

bool XdndNamesFromFileBlock(const uint8_t* block, size_t size, std::u16string& r_names)
{
    r_names.clear();
    if (block == nullptr || size < kFileBlockHeader) return false;
    const size_t offset = Little32(block);
    const bool wide = Little32(block + 16) != 0;
    // Bounded below by the header and above by the block, so the loop starts inside the data; an
    // offset equal to the size gives an empty list and true.
    if (offset < kFileBlockHeader || offset > size) return false;
    const size_t unit_size = wide ? 2 : 1;
    std::u16string names;
    char16_t previous = 1;
    // Requires a whole unit within the block, so a missing final zero or an odd trailing byte ends
    // the list without reading beyond it.
    for (size_t at = offset; at + unit_size <= size; at += unit_size) {
        const char16_t unit = wide ? char16_t(block[at] | block[at + 1] << 8) : char16_t(block[at]);
        // A second zero in a row, or one before any name, ends the list. A single zero after a
        // name becomes the line feed between names.
        if (unit == 0 && (previous == 0 || names.empty())) break;
        names += unit == 0 ? u'\n' : unit;
        previous = unit;
    }
    if (!names.empty() && names.back() == u'\n') names.pop_back();
    // Narrow names are host bytes, as the file layer reads them.
    if (!wide) {
        // Each unit came from one byte, so narrowing it back loses nothing.
        std::string bytes(names.begin(), names.end());
        names = WideFromHost(bytes);
    }
    r_names = std::move(names);
    return true;
}

DWORD XdndEffectOfAction(XdndAction action)
{
    switch (action) {
    case XdndAction::kCopy:
        return DROPEFFECT_COPY;
    case XdndAction::kMove:
        return DROPEFFECT_MOVE;
    case XdndAction::kLink:
        return DROPEFFECT_LINK;
    case XdndAction::kNone:
        break;
    }
    return DROPEFFECT_NONE;
}

XdndAction XdndActionOfEffect(DWORD effect)
{
    // The order matters when several bits are set: copy and move together give move, unlike the
    // fallback in XdndActionForKeys, which tries copy first.
    if ((effect & DROPEFFECT_MOVE) != 0) return XdndAction::kMove;
    if ((effect & DROPEFFECT_COPY) != 0) return XdndAction::kCopy;
    if ((effect & DROPEFFECT_LINK) != 0) return XdndAction::kLink;
    return XdndAction::kNone;
}

XdndAction XdndActionForKeys(DWORD allowed, DWORD key_state)
{
    const bool shift = (key_state & MK_SHIFT) != 0, control = (key_state & MK_CONTROL) != 0;
    DWORD wanted = DROPEFFECT_NONE;
    if (shift && control)
        wanted = DROPEFFECT_LINK;
    else if (control)
        wanted = DROPEFFECT_COPY;
    else if (shift)
        wanted = DROPEFFECT_MOVE;
    // With no keys held, wanted is zero and this test fails. Control held while only move is
    // allowed also falls through, and gives move.
    if ((wanted & allowed) != 0) return XdndActionOfEffect(wanted);
    if ((allowed & DROPEFFECT_COPY) != 0) return XdndAction::kCopy;
    if ((allowed & DROPEFFECT_MOVE) != 0) return XdndAction::kMove;
    if ((allowed & DROPEFFECT_LINK) != 0) return XdndAction::kLink;
    return XdndAction::kNone;
}

} // namespace zt_win32
