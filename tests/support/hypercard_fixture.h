// A small HyperCard stack made by hand for the importer's tests: one background with a field and a
// picture-less layer, two cards in page order (the second marked) whose background field texts
// differ, a card button hilited on the first card, a hidden card picture, and a stack script with
// HyperCard's not-equal sign. Wrapped bare, as MacBinary (with a resource fork) or as BinHex.
#pragma once

#include <cstdint>
#include <string>

namespace zt_test_hypercard {

inline void Put16(std::string& x_bytes, size_t at, uint32_t value)
{
    if (x_bytes.size() < at + 2) x_bytes.resize(at + 2, '\0');
    x_bytes[at] = char(value >> 8);
    x_bytes[at + 1] = char(value);
}

inline void Put32(std::string& x_bytes, size_t at, uint32_t value)
{
    Put16(x_bytes, at, value >> 16);
    Put16(x_bytes, at + 2, value & 0xFFFF);
}

// A block: its size, type and id, then `body` from offset 12, padded to `minimum` bytes.
inline std::string Block(const char* type, uint32_t id, const std::string& body, size_t minimum = 0)
{
    std::string block(12, '\0');
    block.replace(4, 4, type, 4);
    Put32(block, 8, id);
    block += body;
    if (block.size() < minimum) block.resize(minimum, '\0');
    if (block.size() % 2 != 0) block += '\0';
    Put32(block, 0, uint32_t(block.size()));
    return block;
}

// A part record (format 2): id, type (1 button, 2 field), flags word, rectangle, style, name.
inline std::string Part(uint32_t id, uint8_t type, uint16_t flags, int top, int left, int bottom, int right,
                        uint8_t style, const std::string& name, const std::string& script = "",
                        uint16_t text_style = 0)
{
    std::string part(30, '\0');
    Put16(part, 2, id);
    part[4] = char(type);
    part[5] = char(flags >> 8);
    part[14] = char(flags & 0xFF);
    Put16(part, 6, uint32_t(top));
    Put16(part, 8, uint32_t(left));
    Put16(part, 10, uint32_t(bottom));
    Put16(part, 12, uint32_t(right));
    part[15] = char(style);
    Put16(part, 24, 12);
    Put16(part, 26, text_style);
    part += name + '\0' + script + '\0';
    if (part.size() % 2 != 0) part += '\0';
    Put16(part, 0, uint32_t(part.size()));
    return part;
}

// A content record (format 2) of plain text; a negative id names a card part.
inline std::string Content(int id, const std::string& text)
{
    std::string content(4, '\0');
    Put16(content, 0, uint32_t(id) & 0xFFFF);
    std::string data = std::string(1, '\0') + text;
    Put16(content, 2, uint32_t(data.size()));
    content += data;
    if (content.size() % 2 != 0) content += '\0';
    return content;
}

// A card (background id given) or background block of format 2.
inline std::string Layer(bool card, uint32_t id, uint32_t bitmap, uint8_t flags, uint32_t background,
                         const std::string& parts, uint32_t part_count, const std::string& contents,
                         uint32_t content_count, const std::string& name)
{
    std::string body((card ? 54 : 50) - 12, '\0');
    auto at = [](size_t offset) { return offset - 12; };
    Put32(body, at(16), bitmap);
    body[at(20)] = char(flags);
    if (card) Put32(body, at(36), background);
    Put16(body, at(card ? 40 : 36), part_count);
    Put16(body, at(card ? 48 : 44), content_count);
    body += parts + contents + name + '\0' + '\0';
    return Block(card ? "CARD" : "BKGD", id, body);
}

// The data fork of the stack.
inline std::string DataFork()
{
    std::string stack_body(1536 - 12, '\0');
    stack_body[108 - 12] = 2;
    Put16(stack_body, 440 - 12, 200);
    Put16(stack_body, 442 - 12, 300);
    stack_body += "on openStack\rif x \xAD y then beep\rend openStack";
    stack_body += '\0';
    std::string list_body(28 - 12, '\0');
    Put16(list_body, 28 - 12, 6);
    // Page entries from byte 24: card 2 marked, then card 1.
    std::string page_body(24 - 12, '\0');
    std::string entry(6, '\0');
    Put32(entry, 0, 2);
    entry[4] = 0x10;
    page_body += entry;
    Put32(entry, 0, 1);
    entry[4] = 0;
    page_body += entry + std::string(6, '\0');

    std::string background =
        Layer(false, 100, 0, 0, 0, Part(1, 2, 0x0100, 10, 10, 40, 110, 1, "Notes", "", 0x0800), 1,
              Content(1, "shared default"), 1, "Main Bg");
    std::string first = Layer(true, 1, 300, 0x20, 100, Part(2, 1, 0x0011, 50, 10, 70, 90, 3, "Go"), 1,
                              Content(1, "Hello\rWorld") + Content(-2, "1"), 2, "First");
    std::string second = Layer(true, 2, 0, 0x48, 100, "", 0, Content(1, "Second"), 1, "Other");
    // A picture 32 pixels wide and 2 rows high: one row copied, one row white.
    std::string bitmap_body(64 - 12, '\0');
    Put16(bitmap_body, 40 - 12, 0);
    Put16(bitmap_body, 42 - 12, 0);
    Put16(bitmap_body, 44 - 12, 2);
    Put16(bitmap_body, 46 - 12, 32);
    bitmap_body += std::string("\x80\xF0\x0F\xF0\x0F\x81", 6);

    return Block("STAK", 0, stack_body) + Block("LIST", 0, list_body) + Block("PAGE", 0, page_body) +
           background + first + second + Block("BMAP", 300, bitmap_body) + Block("PRNT", 0, "") +
           Block("TAIL", 0, "");
}

// A resource fork with one picture resource "Pic" (id 128), which is not converted.
inline std::string ResourceFork()
{
    std::string fork(16, '\0');
    std::string data(4, '\0');
    Put32(data, 0, 4);
    data += "PICT";
    std::string map(28, '\0');
    Put16(map, 28, 0); // one type
    map += std::string("PICT", 4) + std::string(4, '\0');
    Put16(map, 34, 0);  // one resource
    Put16(map, 36, 10); // references 10 bytes after the type list
    std::string reference(12, '\0');
    Put16(reference, 0, 128);
    Put16(reference, 2, 0);
    map += reference;
    size_t names = map.size();
    map += std::string("\x03Pic", 4);
    Put16(map, 26, uint32_t(names));
    Put32(fork, 0, 16);
    Put32(fork, 4, uint32_t(16 + data.size()));
    Put32(fork, 8, uint32_t(data.size()));
    Put32(fork, 12, uint32_t(map.size()));
    return fork + data + map;
}

inline std::string Bare()
{
    return DataFork();
}

inline std::string MacBinary()
{
    std::string data = DataFork(), resources = ResourceFork();
    std::string header(128, '\0');
    header[1] = 5;
    header.replace(2, 5, "Stack");
    header.replace(65, 4, "STAK");
    Put32(header, 83, uint32_t(data.size()));
    Put32(header, 87, uint32_t(resources.size()));
    std::string padded = data + std::string((128 - data.size() % 128) % 128, '\0');
    return header + padded + resources;
}

// BinHex 4.0 text of bytes already run-length coded.
inline std::string BinHexText(const std::string& packed)
{
    static const char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    std::string text = "(This file must be converted with BinHex 4.0)\r:";
    uint32_t bits = 0, count = 0;
    for (char c : packed) {
        bits = (bits << 8) | uint8_t(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += kAlphabet[(bits >> count) & 0x3F];
        }
    }
    if (count > 0) text += kAlphabet[(bits << (6 - count)) & 0x3F];
    return text + ":\r";
}

// BinHex 4.0 text of the data fork under a file type of its own, with a resource fork of
// `resource_length` bytes given already run-length coded.
inline std::string BinHex(const char* type, uint32_t resource_length = 0,
                          const std::string& packed_resources = "")
{
    std::string data = DataFork();
    std::string raw;
    raw += char(5);
    raw += "Stack";
    raw += '\0';
    raw += std::string(type, 4) + "WILD" + std::string(2, '\0');
    std::string lengths(8, '\0');
    Put32(lengths, 0, uint32_t(data.size()));
    Put32(lengths, 4, resource_length);
    raw += lengths + std::string(2, '\0') + data + std::string(2, '\0');
    // No run-length codes: a literal 0x90 is written as 0x90 0.
    std::string packed;
    for (char c : raw) {
        packed += c;
        if (uint8_t(c) == 0x90) packed += '\0';
    }
    return BinHexText(packed + packed_resources + std::string(2, '\0'));
}

} // namespace zt_test_hypercard
