// Reading a HyperCard stack: the container, the data fork's blocks, the resource fork's resources
// and the pictures' bitmaps. Every offset and count read from the file is checked against the bytes
// there before it is used; a block cut short fails the read, anything merely unknown is reported.

#include "engine/objects/io/hypercard_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/exec/legacy.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

// Every failing path below returns this status, the value ZtHyperCardImport documents for a stream
// that holds no convertible stack.
constexpr uint32_t kFailed = 2;
// No stack of the format is anywhere near this size; larger input is not a stack.
constexpr size_t kLargestFile = size_t(256) << 20;
// The largest picture side (a HyperCard card is at most a few thousand pixels), and the most the
// pictures of one file may decode to in all.
constexpr uint32_t kLargestSide = 8192;
constexpr size_t kLargestPictures = size_t(512) << 20;

// Multi-byte values in the file are big-endian and may lie at odd addresses. Putting them together
// byte by byte gives the same result on any host and needs no alignment. The caller must already
// have checked that the bytes are there.
uint16_t Be16(const uint8_t* at)
{
    return uint16_t(at[0] << 8 | at[1]);
}

uint32_t Be32(const uint8_t* at)
{
    // Each byte is widened before its shift: a byte of 0x80 or more moved up 24 places as a plain
    // int would not fit.
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// Turns a four-character type name into the number Be32 reads for it from the file, so "STAK"
// gives 0x5354414B and types compare as integers. The text must have at least four characters.
uint32_t FourChars(const char* text)
{
    return Be32(reinterpret_cast<const uint8_t*>(text));
}

// Bytes [offset, offset + count) of a block, or null when they are not all there.
const uint8_t* At(const uint8_t* block, size_t size, size_t offset, size_t count)
{
    // The count is compared with the room left instead of being added to the offset, so a huge
    // count cannot wrap round: with size 100 and offset 90, a count of 0xFFFFFFFF is simply larger
    // than 10. A count of 0 at offset == size gives a non-null pointer that must not be read.
    return offset <= size && count <= size - offset ? block + offset : nullptr;
}

// The zero-terminated text at `offset` (to the end of the block when it has no terminator); the
// offset moves past the terminator.
std::string TextAt(const uint8_t* block, size_t size, size_t& x_offset)
{
    // An offset already outside the block gives an empty text and stays where it is, so reading a
    // name and then a script from a block that has ended yields two empty strings.
    if (x_offset >= size) return std::string();
    const uint8_t* start = block + x_offset;
    const void* end = std::memchr(start, 0, size - x_offset);
    size_t length = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - start) : size - x_offset;
    // Without a terminator the offset ends at size + 1. At and TextAt both treat that as outside
    // the block, so callers can go on with it.
    x_offset += length + 1;
    return std::string(reinterpret_cast<const char*>(start), length);
}

// id_counter holds the highest id met so far among layers, sounds and pictures; a lower id leaves
// it alone.
void Raise(ZtHyperCardImporter& importer, uint32_t id)
{
    if (id > importer.id_counter) importer.id_counter = id;
}

// ---- BinHex 4.0.

const char kBinHexAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// Decodes the text after the ":" that opens the data into `r_bytes`, run-length expanded.
bool DecodeBinHex(const uint8_t* text, size_t size, std::vector<uint8_t>& r_bytes)
{
    // Maps a character to its six-bit value, with -1 for characters outside the alphabet. Apart
    // from line ends, one such character makes the whole decoding fail.
    int8_t values[256];
    std::memset(values, -1, sizeof values);
    for (int i = 0; kBinHexAlphabet[i] != 0; ++i)
        values[uint8_t(kBinHexAlphabet[i])] = int8_t(i);
    std::vector<uint8_t> packed;
    uint32_t bits = 0, count = 0;
    for (size_t i = 0; i < size && text[i] != ':'; ++i) {
        if (text[i] == '\r' || text[i] == '\n') continue;
        int8_t value = values[text[i]];
        if (value < 0) return false;
        // Four characters make three bytes: the count runs 6, 12 (a byte out, 4 left), 10 (a byte
        // out, 2 left), 8 (a byte out, 0 left). Clearing the bits already given out keeps the
        // accumulator small, and bits left over at the end that do not fill a byte are dropped.
        bits = (bits << 6) | uint32_t(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            packed.push_back(uint8_t(bits >> count));
            bits &= (1u << count) - 1;
        }
    }
    // 0x90 n: the byte before stands n times in all; 0x90 0 is the byte 0x90 itself. Two bytes of
    // code can stand for 255, so the size of the result is counted first: a file that would expand
    // past the largest stack is refused before anything is made for it.
    size_t expanded = 0;
    // This pass must tell the cases apart just as the expanding loop below does, or the size
    // reserved and the limit checked would be wrong. The bytes 41 90 05 count 1 + 4 = 5, and 90 01
    // adds nothing. A 0x90 as the very last byte has no count and stands for itself.
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] != 0x90 || i + 1 == packed.size()) {
            ++expanded;
        } else {
            uint8_t repeat = packed[++i];
            expanded += repeat == 0 ? 1 : size_t(repeat - 1);
        }
    }
    if (expanded > kLargestFile) return false;
    r_bytes.clear();
    r_bytes.reserve(expanded);
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] != 0x90 || i + 1 == packed.size()) {
            r_bytes.push_back(packed[i]);
            continue;
        }
        uint8_t repeat = packed[++i];
        if (repeat == 0) {
            // The escaped 0x90 becomes an ordinary last byte that a later code can repeat: 90 00
            // 90 03 gives three bytes of 0x90.
            r_bytes.push_back(0x90);
        } else if (!r_bytes.empty()) {
            // One copy of the byte is already in the result, hence repeat - 1. A repeat code with
            // no byte before it is dropped here although it was counted above, so the counted size
            // is an upper bound.
            r_bytes.insert(r_bytes.end(), size_t(repeat - 1), r_bytes.back());
        }
    }
    return true;
}

// ---- Blocks.

void ReadStack(ZtHyperCardImporter& importer, const uint8_t* block, size_t size, bool& r_ok)
{
    const uint8_t* format = At(block, size, 108, 1);
    const uint8_t* card_size = At(block, size, 440, 4);
    if (format == nullptr || card_size == nullptr) {
        r_ok = false;
        return;
    }
    // A format byte of 0 is taken as format 1. The readers of lists, layers and bitmaps choose
    // their offsets by importer.format, so this block has to be read before theirs.
    importer.format = *format == 0 ? 1 : *format;
    if (importer.format > 2) {
        r_ok = false;
        return;
    }
    importer.card_height = Be16(card_size);
    importer.card_width = Be16(card_size + 2);
    // Format 1 stacks, and stacks with a zero side, get 512 by 342, the screen of the first
    // Macintosh models. The height comes before the width in the file.
    if (importer.format == 1 || importer.card_height == 0 || importer.card_width == 0) {
        importer.card_width = 512;
        importer.card_height = 342;
    }
    // The script starts at a fixed offset; a block that ends before it simply gives an empty
    // script.
    size_t offset = 1536;
    importer.script = TextAt(block, size, offset);
}

void ReadStyles(ZtHyperCardImporter& importer, const uint8_t* block, size_t size)
{
    const uint8_t* count = At(block, size, 18, 2);
    if (count == nullptr) return;
    // Entries are 24 bytes each from offset 26, so entry 2 starts at 74. The count is only a
    // claim: the loop stops at the first entry that is not wholly in the block and keeps those
    // before it.
    for (uint32_t i = 0; i < Be16(count); ++i) {
        const uint8_t* entry = At(block, size, 26 + size_t(i) * 24, 24);
        if (entry == nullptr) break;
        importer.styles.push_back(
            {Be32(entry), int16_t(Be16(entry + 10)), Be16(entry + 12), int16_t(Be16(entry + 14))});
    }
}

void ReadFonts(ZtHyperCardImporter& importer, const uint8_t* block, size_t size)
{
    const uint8_t* count = At(block, size, 18, 2);
    if (count == nullptr) return;
    size_t offset = 24;
    for (uint32_t i = 0; i < Be16(count) && offset + 2 <= size; ++i) {
        int16_t id = int16_t(Be16(block + offset));
        size_t start = offset;
        offset += 2;
        std::string name = TextAt(block, size, offset);
        importer.fonts.push_back({id, name});
        // Entries take an even number of bytes, measured from their own start: an id, "Geneva" and
        // the terminator make 2 + 6 + 1 = 9 bytes, so one byte of padding is skipped.
        if ((offset - start) % 2 != 0) offset += 1;
    }
}

// The parts of a card or background from `offset`, then its contents, name and script. False when
// its parts run past the block: the block is damaged.
bool ReadLayer(ZtHyperCardImporter& importer, const uint8_t* block, size_t size, bool card,
               ZtHyperCardLayer& r_layer)
{
    // In format 1 the fields read through this shift lie four bytes earlier: a card's parts start
    // at 50 instead of 54, a background's at 46 instead of 50.
    uint32_t shift = importer.format == 1 ? 4 : 0;
    // Read without a check because ReadContainer hands over no block shorter than 12 bytes. If the
    // fixed fields after it are cut short, the layer is still kept, with its id and no parts.
    r_layer.id = Be32(block + 8);
    Raise(importer, r_layer.id);
    const uint8_t* bitmap = At(block, size, 16 - shift, 4);
    const uint8_t* flags = At(block, size, importer.format == 1 ? 18 : 20, 1);
    const uint8_t* background = card ? At(block, size, 36 - shift, 4) : nullptr;
    const uint8_t* part_count = At(block, size, (card ? 40 : 36) - shift, 2);
    const uint8_t* content_count = At(block, size, (card ? 48 : 44) - shift, 2);
    if (bitmap == nullptr || flags == nullptr || part_count == nullptr || content_count == nullptr)
        return true;
    r_layer.bitmap_id = Be32(bitmap);
    r_layer.flags = *flags;
    if (background != nullptr) r_layer.background_id = Be32(background);

    size_t offset = (card ? 54 : 50) - shift;
    // Parts follow one another, each opening with its own size. The fixed fields fill 30 bytes, so
    // a smaller size is damage, and since the next part is found through this size a bad one fails
    // the layer.
    for (uint32_t i = 0; i < Be16(part_count); ++i) {
        const uint8_t* part = At(block, size, offset, 30);
        if (part == nullptr) return false;
        size_t part_size = Be16(part);
        if (part_size < 30 || At(block, size, offset, part_size) == nullptr) return false;
        ZtHyperCardPart record;
        record.id = Be16(part + 2);
        record.type = part[4];
        // The flags are two separate bytes of the record, 5 and 14, joined into one value with
        // byte 5 on top.
        record.flags = uint16_t(part[5] << 8 | part[14]);
        record.top = int16_t(Be16(part + 6));
        record.left = int16_t(Be16(part + 8));
        record.bottom = int16_t(Be16(part + 10));
        record.right = int16_t(Be16(part + 12));
        record.style = part[15];
        record.selected_line = int16_t(Be16(part + 16));
        record.icon_or_title_width = int16_t(Be16(part + 18));
        record.align = int8_t(part[21]);
        record.font_id = int16_t(Be16(part + 22));
        record.text_size = int16_t(Be16(part + 24));
        record.text_style = Be16(part + 26);
        record.text_height = int16_t(Be16(part + 28));
        size_t text = 30;
        // Both texts are read within the part's own bytes, not the block's, so a missing
        // terminator cannot draw in the part that follows.
        record.name = TextAt(part, part_size, text);
        record.script = TextAt(part, part_size, text);
        // Parts of other types are reported and left out, but the offset still moves past them so
        // the parts behind them are found.
        if (record.type == 1 || record.type == 2) {
            r_layer.parts.push_back(std::move(record));
        } else {
            ZtHyperCardReport(card ? "Error: Unknown object type %x" : "Error: bad object type %x",
                              record.type);
        }
        offset += part_size;
    }

    for (uint32_t i = 0; i < Be16(content_count); ++i) {
        const uint8_t* head = At(block, size, offset, 2);
        if (head == nullptr) return true;
        ZtHyperCardContent content;
        int16_t id = int16_t(Be16(head));
        // The sign tells whose part the text belongs to: 0xFFFD is -3, part 3 of the card, while 5
        // is part 5 with on_card false. The negation is done in 32 bits because -(-32768) does not
        // fit in 16.
        content.on_card = id < 0;
        content.part_id = int16_t(id < 0 ? -int32_t(id) : id);
        if (importer.format == 1) {
            size_t text = offset + 2;
            content.text = TextAt(block, size, text);
            // Format 1 has no length, so the entry ends at the text's terminator, padded to an
            // even size. An entry at 100 holding "Hi" has its text at 102 and its terminator at
            // 104; the offset after it is 105, 5 bytes on, so the next entry starts at 106.
            offset = text + ((text - offset) % 2);
        } else {
            const uint8_t* length = At(block, size, offset + 2, 2);
            // A content entry cut short ends the layer early without failing it. The entries
            // before it are kept, but name and script stay empty, because their place is known
            // only after the last entry.
            if (length == nullptr || At(block, size, offset + 4, Be16(length)) == nullptr) return true;
            const uint8_t* data = block + offset + 4;
            size_t data_size = Be16(length);
            size_t text = 0;
            // A set top bit marks a table of style runs before the text. The low 15 bits give the
            // table's length including these two bytes: 0x800A means 10 bytes, which is two runs
            // of 4 bytes at 2 and 6, with the text starting at 10.
            if (data_size >= 2 && (data[0] & 0x80) != 0) {
                size_t table = Be16(data) & 0x7FFF;
                if (table < 2 || table > data_size) return true;
                for (size_t run = 2; run + 4 <= table; run += 4)
                    content.style_runs.emplace_back(Be16(data + run), Be16(data + run + 2));
                text = table;
            } else if (data_size >= 1 && data[0] == 0) {
                // Plain text starts with a zero byte of its own.
                text = 1;
            }
            // Zero bytes at the end of the data are not part of the text. The step to the next
            // entry still uses the full data_size, plus a byte of padding when it is odd.
            size_t end = data_size;
            while (end > text && data[end - 1] == 0)
                --end;
            content.text.assign(reinterpret_cast<const char*>(data + text), end - text);
            offset += 4 + data_size + (data_size % 2);
        }
        r_layer.contents.push_back(std::move(content));
    }
    r_layer.name = TextAt(block, size, offset);
    r_layer.script = TextAt(block, size, offset);
    return true;
}

// ---- Resources.

void ReadSound(ZtHyperCardImporter& importer, uint32_t id, const std::string& name, const uint8_t* data,
               size_t size)
{
    // The header: format 1 with its data formats and commands, or format 2 with its reference count
    // and commands; then the sampled sound: data pointer, sample count, rate (16.16), loop start
    // and end, encoding, base note.
    const uint8_t* head = At(data, size, 0, 2);
    if (head == nullptr) return;
    size_t offset;
    uint16_t format = Be16(head);
    if (format == 1) {
        const uint8_t* formats = At(data, size, 2, 2);
        if (formats == nullptr) return;
        // Skips the list of data formats at 6 bytes each; the commands after it take 8 bytes each.
        // With one format and one command the sampled sound header starts at 10 + 2 + 8 = 20.
        offset = 4 + size_t(Be16(formats)) * 6;
    } else if (format == 2) {
        offset = 4;
    } else {
        // Resource ids are signed 16-bit numbers carried here as unsigned ones, so they are turned
        // back for the message: 0xFFFF is shown as -1.
        ZtHyperCardReport("Not converting snd  id %5d \"%s\"", int(int16_t(id)), name.c_str());
        return;
    }
    const uint8_t* commands = At(data, size, offset, 2);
    if (commands == nullptr) return;
    offset += 2 + size_t(Be16(commands)) * 8;
    const uint8_t* header = At(data, size, offset, 22);
    if (header == nullptr || header[20] != 0) {
        // Only plain 8-bit samples convert; compressed sounds stay behind.
        ZtHyperCardReport("Not converting snd  id %5d \"%s\"", int(int16_t(id)), name.c_str());
        return;
    }
    uint32_t count = Be32(header + 4);
    const uint8_t* samples = At(data, size, offset + 22, count);
    // The samples are known to be there before the buffer is sized by their count, so a false
    // count cannot ask for more memory than the file has bytes.
    if (samples == nullptr) return;
    ZtHyperCardSound sound;
    sound.id = id;
    sound.name = name;
    sound.samples.resize(count);
    // The file's samples are unsigned with silence at 128, the record's are signed around 0: 0
    // becomes -128, 128 becomes 0 and 255 becomes 127.
    for (uint32_t i = 0; i < count; ++i)
        sound.samples[i] = int8_t(int(samples[i]) - 128);
    double rate = double(Be32(header + 8)) / 65536.0;
    // Brings the rate to base note 60. The divisor is one semitone, so 12 notes higher halves the
    // rate: 0x56220000 is 22050, and with base note 72 the sound is stored at 11025.
    sound.rate = rate / std::pow(1.05946309434, double(int(header[21]) - 60));
    Raise(importer, id);
    importer.sounds.push_back(std::move(sound));
}

// The icons, cursors and sounds of the resource fork. False when its type list runs past the fork.
bool ReadResources(ZtHyperCardImporter& importer, const uint8_t* fork, size_t size)
{
    // A fork too short for its header or map counts as one without resources and does not fail the
    // import. This includes the fork of length zero that the container reader passes on as a
    // non-null pointer.
    const uint8_t* header = At(fork, size, 0, 16);
    if (header == nullptr) return true;
    uint32_t data_offset = Be32(header);
    uint32_t map_offset = Be32(header + 4);
    const uint8_t* map = At(fork, size, map_offset, 30);
    if (map == nullptr) return true;
    size_t names = size_t(map_offset) + Be16(map + 26);
    size_t types = size_t(map_offset) + 28;
    // The file stores the number of types less one, so 0xFFFF stands for an empty list. Without
    // the next line it would be taken for 65536 types.
    uint32_t type_count = uint32_t(Be16(map + 28)) + 1;
    if (Be16(map + 28) == 0xFFFF) type_count = 0;
    for (uint32_t t = 0; t < type_count; ++t) {
        const uint8_t* type = At(fork, size, types + 2 + size_t(t) * 8, 8);
        if (type == nullptr) return false;
        uint32_t kind = Be32(type);
        uint32_t count = uint32_t(Be16(type + 4)) + 1;
        // Reference lists are located from the start of the type list, at its count word, not from
        // the start of the map. A list that runs past the fork ends only its own type, and the
        // next type is still read.
        size_t references = types + Be16(type + 6);
        for (uint32_t r = 0; r < count; ++r) {
            const uint8_t* reference = At(fork, size, references + size_t(r) * 12, 12);
            if (reference == nullptr) break;
            uint32_t id = Be16(reference);
            std::string name;
            // 0xFFFF marks a resource without a name. Otherwise the name is a length byte followed
            // by that many characters; if they are not all in the fork the name stays empty and
            // the resource is still read.
            if (Be16(reference + 2) != 0xFFFF) {
                const uint8_t* length = At(fork, size, names + Be16(reference + 2), 1);
                if (length != nullptr && At(fork, size, names + Be16(reference + 2) + 1, *length) != nullptr)
                    name.assign(reinterpret_cast<const char*>(length + 1), *length);
            }
            // The place of the data is a 24-bit number in bytes 5 to 7 of the reference, counted
            // from the start of the data area. There a four-byte length comes before the data
            // itself.
            size_t at = size_t(data_offset) +
                        (uint32_t(reference[5]) << 16 | uint32_t(reference[6]) << 8 | reference[7]);
            const uint8_t* length = At(fork, size, at, 4);
            const uint8_t* data = length != nullptr ? At(fork, size, at + 4, Be32(length)) : nullptr;
            if (data == nullptr) continue;
            size_t data_size = Be32(length);
            // SetIcon and SetCursor copy fixed amounts without knowing the size, so it is checked
            // here: 32 x 32 bits are 128 bytes, and a cursor has 32 of image, 32 of mask and 4 of
            // hot spot. A shorter resource goes to the report at the end.
            if (kind == FourChars("ICON") && data_size >= 128) {
                ZtHyperCardPicture icon;
                icon.SetIcon(id, name, data);
                importer.icons.push_back(std::move(icon));
            } else if (kind == FourChars("CURS") && data_size >= 68) {
                ZtHyperCardPicture cursor;
                cursor.SetCursor(id, name, data);
                importer.cursors.push_back(std::move(cursor));
            } else if (kind == FourChars("snd ")) {
                ReadSound(importer, id, name, data, data_size);
            } else {
                char kind_text[5] = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind), 0};
                ZtHyperCardReport("Not converting %4.4s id %5d \"%s\"", kind_text, int(int16_t(id)),
                                  name.c_str());
            }
        }
    }
    return true;
}

// ---- Picture code.

uint8_t s_patterns[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// Each bit XORed with the result bit `distance` (1 or 2) to its left; `x_carry` holds the last
// result bits of the byte before (in its low bits).
uint8_t RunningXor(uint8_t byte, uint32_t distance, uint32_t& x_carry)
{
    // The XOR works on result bits, so one set bit flips everything after it. With distance 1 and
    // no carry, 0x80 gives 0xFF and carry 3; a second 0x80 then gives 0x00. With distance 2, 0x80
    // gives 0xAA.
    uint32_t result = 0;
    uint32_t previous = x_carry; // the result bits to the left, lowest = nearest
    for (int bit = 7; bit >= 0; --bit) {
        uint32_t left = (previous >> (distance - 1)) & 1;
        uint32_t value = ((byte >> bit) & 1) ^ left;
        result |= value << bit;
        previous = ((previous << 1) | value) & 3;
    }
    x_carry = previous;
    return uint8_t(result);
}

// Undoes the XOR coding of one finished row in place. The row must be complete, and the rows above
// must already be in their final form because they are mixed in. Mode 0x89 falls to the default
// and leaves the row as it is.
void TransformRow(std::vector<uint8_t>& bits, size_t row_start, uint32_t row_bytes, uint32_t mode)
{
    uint8_t* row = bits.data() + row_start;
    bool first = row_start == 0;
    switch (mode) {
    // The bytes are taken from left to right, so each is XORed with a neighbour already decoded;
    // mode 0x8F does the same with the byte directly before, turning 01 02 04 into 01 03 07.
    case 0x88:
        if (!first)
            for (uint32_t i = 2; i < row_bytes; ++i)
                row[i] ^= row[i - 2];
        break;
    case 0x8A:
        if (!first)
            for (uint32_t i = 0; i < row_bytes; ++i)
                row[i] ^= (row - row_bytes)[i];
        break;
    case 0x8B:
        if (!first && row_start >= 2 * size_t(row_bytes))
            for (uint32_t i = 0; i < row_bytes; ++i)
                row[i] ^= (row - 2 * size_t(row_bytes))[i];
        break;
    case 0x8C:
    case 0x8D:
    case 0x8E: {
        // Mode 0x8C is the running XOR alone, 0x8D adds the row above, and 0x8E uses distance 2
        // and the row two above. The row's own running XOR comes first, and the carry starts at 0
        // for each row.
        uint32_t distance = mode == 0x8E ? 2 : 1;
        uint32_t carry = 0;
        for (uint32_t i = 0; i < row_bytes; ++i)
            row[i] = RunningXor(row[i], distance, carry);
        size_t above = mode == 0x8E ? 2 * size_t(row_bytes) : row_bytes;
        // The row mixed in must exist: for 0x8E the second row of a picture has none two above it,
        // so only its running XOR is applied.
        if (mode != 0x8C && !first && row_start >= above)
            for (uint32_t i = 0; i < row_bytes; ++i)
                row[i] ^= (row - above)[i];
        break;
    }
    case 0x8F:
        if (!first)
            for (uint32_t i = 1; i < row_bytes; ++i)
                row[i] ^= row[i - 1];
        break;
    default:
        break;
    }
}

} // namespace

// Rows are padded to whole 32-bit words: widths 1 and 32 take 4 bytes, 33 takes 8, 512 takes 64
// and 0 takes none.
uint32_t ZtHyperCardRowBytes(uint32_t width)
{
    return ((width + 31) / 8) & ~3u;
}

// The patterns are shared by all decoding in this file: a byte set by opcode 0x83 in one picture
// is still there for 0x84 in the next. What a picture decodes to can therefore depend on the
// pictures decoded since the last reset.
void ZtHyperCardResetPatterns()
{
    static const uint8_t kStart[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    std::memcpy(s_patterns, kStart, sizeof s_patterns);
}

// Runs the opcodes in `data` until all rows are filled. True means that r_bits holds exactly row
// bytes times height, not that the input was complete: when it ends early or has an unknown
// opcode, the remaining rows stay zero. Only a side that is too large or a lack of memory gives
// false.
bool ZtHyperCardDecodeBits(uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                           std::vector<uint8_t>& r_bits)
{
    r_bits.clear();
    uint32_t row_bytes = ZtHyperCardRowBytes(width);
    if (width > kLargestSide || height > kLargestSide) return false;
    size_t end = size_t(row_bytes) * height;
    // Room past the end for the rows of one opcode's repeat count.
    try {
        // An opcode starts only while out < end, and the most one can write is 31 rows, or 31 * 16
        // = 496 bytes of zeros, so its output fits in this margin whatever the picture's height.
        r_bits.assign(end + size_t(row_bytes) * 64 + 31 * 16, 0);
    } catch (const std::bad_alloc&) {
        r_bits.clear();
        return false;
    }
    size_t out = 0, in = 0;
    // These outlast a single opcode. The mode applies to rows built from bytes until an opcode
    // that writes whole rows (0x80 to 0x86) sets it back to 0x89; the repeat count is used by 0x81
    // to 0x86 and returns to 1 after them.
    uint32_t repeat = 1, mode = 0x89, pattern = 0;
    auto fill_rows = [&](uint32_t rows, auto make) {
        for (uint32_t r = 0; r < rows && out + row_bytes <= r_bits.size(); ++r) {
            for (uint32_t i = 0; i < row_bytes; ++i)
                r_bits[out + i] = make(i);
            out += row_bytes;
        }
    };
    while (out < end) {
        if (in >= size) {
            ZtHyperCardReport("Error: ran off end of image at offset %d line %d", int(in),
                              int(row_bytes != 0 ? out / row_bytes : 0));
            break;
        }
        uint8_t op = data[in++];
        // A leading zero byte is passed over and the next byte is the opcode. If nothing follows,
        // the loop comes round to the end-of-input report above.
        if (op == 0) {
            if (in >= size) continue;
            op = data[in++];
        }
        bool bytes_kind = false;
        if (op >= 0x01 && op <= 0x7F) {
            // The low digit counts zero bytes and the high digit the data bytes copied after them:
            // 0x23 writes three zeros and then two bytes from the input.
            uint32_t zeros = op & 0x0F, copies = op >> 4;
            for (uint32_t i = 0; i < zeros && out < r_bits.size(); ++i)
                r_bits[out++] = 0;
            for (uint32_t i = 0; i < copies && out < r_bits.size() && in < size; ++i)
                r_bits[out++] = data[in++];
            bytes_kind = true;
        } else if (op == 0x80) {
            // One row taken straight from the input, padded with zeros if the input ends within
            // it. The repeat count does not apply here but is reset all the same.
            fill_rows(1, [&](uint32_t) { return in < size ? data[in++] : uint8_t(0); });
            repeat = 1;
            mode = 0x89;
        } else if (op == 0x81 || op == 0x82) {
            uint8_t value = op == 0x81 ? 0x00 : 0xFF;
            fill_rows(repeat, [&](uint32_t) { return value; });
            repeat = 1;
            mode = 0x89;
        } else if (op == 0x83 || op == 0x84) {
            // Opcode 0x83 replaces the current pattern byte before use, 0x84 uses it as it stands.
            // Each row written moves on to the next of the eight bytes, so a repeat of 3 from slot
            // 0 fills rows with slots 0, 1 and 2, of which 0x83 changes only slot 0.
            if (op == 0x83) s_patterns[pattern] = in < size ? data[in++] : 0;
            for (uint32_t r = 0; r < repeat; ++r) {
                uint8_t value = s_patterns[pattern];
                fill_rows(1, [&](uint32_t) { return value; });
                pattern = (pattern + 1) % 8;
            }
            repeat = 1;
            mode = 0x89;
        } else if (op == 0x85 || op == 0x86) {
            // Copies the row one or two above. Copied rows serve as the source for the next ones,
            // so a repeated 0x85 gives the same row again and a repeated 0x86 alternates the last
            // two. Above the top of the picture the source counts as zeros.
            size_t back = size_t(op == 0x85 ? 1 : 2) * row_bytes;
            for (uint32_t r = 0; r < repeat && out + row_bytes <= r_bits.size(); ++r) {
                for (uint32_t i = 0; i < row_bytes; ++i)
                    r_bits[out + i] = out >= back ? r_bits[out + i - back] : 0;
                out += row_bytes;
            }
            repeat = 1;
            mode = 0x89;
        } else if (op >= 0x88 && op <= 0x8F) {
            mode = op;
            repeat = 1;
        } else if (op >= 0xA0 && op <= 0xBF) {
            repeat = op & 0x1F;
        } else if (op >= 0xC0 && op <= 0xDF) {
            // The low five bits count units of 8 bytes to copy, so 0xC2 copies 16; from 0xE0 on
            // they count units of 16 zeros, so 0xE2 writes 32.
            uint32_t copies = (op & 0x1F) * 8;
            for (uint32_t i = 0; i < copies && out < r_bits.size() && in < size; ++i)
                r_bits[out++] = data[in++];
            bytes_kind = true;
        } else if (op >= 0xE0) {
            uint32_t zeros = (op & 0x1F) * 16;
            for (uint32_t i = 0; i < zeros && out < r_bits.size(); ++i)
                r_bits[out++] = 0;
            bytes_kind = true;
        } else {
            // Opcodes such as 0x87 and 0x90 to 0x9F end here. How many bytes belong to them is not
            // known, so decoding cannot go on behind them; the rows made so far are kept.
            ZtHyperCardReport("Unknown BMAP opcode %x at offset %d, line %d", op, int(in - 1),
                              int(row_bytes != 0 ? out / row_bytes : 0));
            break;
        }
        // The transform waits until an opcode has ended exactly on a row's end, as a row may be
        // put together by several of them. Opcodes that write whole rows leave bytes_kind false,
        // and their rows are taken as final.
        if (bytes_kind && row_bytes != 0 && out != 0 && out % row_bytes == 0 && out <= end)
            TransformRow(r_bits, out - row_bytes, row_bytes, mode);
        if (out >= r_bits.size()) break;
    }
    // An opcode that writes past the last row overshoots the bitmap as surely as input that ends
    // early falls short of it; what lies past the end is dropped.
    if (out > end)
        ZtHyperCardReport("Error: ran off end of image at offset %d line %d", int(in),
                          int(row_bytes != 0 ? out / row_bytes : 0));
    r_bits.resize(end);
    return true;
}

void ZtHyperCardPicture::ReadBitmapBlock(const uint8_t* block, size_t size, uint32_t format)
{
    uint32_t shift = format == 1 ? 4 : 0;
    const uint8_t* rects = At(block, size, 32 - shift, 16);
    const uint8_t* mask_size = At(block, size, 56 - shift, 4);
    // The id is set before the checks, so a block too short for its rectangles still gives a
    // picture with its id, only without bits.
    if (size >= 12) id = Be32(block + 8);
    if (rects == nullptr || mask_size == nullptr) return;
    auto place = [](const uint8_t* rect, int16_t& r_left, int16_t& r_top, uint16_t& r_width,
                    uint16_t& r_height) {
        // The corners are stored as top, left, bottom, right, all signed.
        int32_t top = int16_t(Be16(rect)), left = int16_t(Be16(rect + 2));
        int32_t bottom = int16_t(Be16(rect + 4)), right = int16_t(Be16(rect + 6));
        // Edges on 32-pixel columns: the left one rounded down, the width rounded up.
        int32_t rounded = left >= 0 ? left & ~31 : -((-left + 31) & ~31);
        // A left edge of 40 becomes 32, and with a right edge of 100 the width is 68 rounded up to
        // 96. A left edge of -5 becomes -32, since rounding down has to move away from zero there.
        // Edges in the wrong order give a width or height of 0.
        int32_t width = right > rounded ? ((right - rounded + 31) & ~31) : 0;
        int32_t height = bottom > top ? bottom - top : 0;
        if (width > int32_t(kLargestSide) || height > int32_t(kLargestSide)) width = height = 0;
        r_left = int16_t(rounded);
        r_top = int16_t(top);
        r_width = uint16_t(width);
        r_height = uint16_t(height);
    };
    place(rects, mask_left, mask_top, mask_width, mask_height);
    place(rects + 8, image_left, image_top, image_width, image_height);
    // The picture is made on the union of the two rectangles: a mask so far from the image that the
    // union passes the largest side is dropped, and the image shows without it.
    auto span = [](int32_t start, uint32_t length, int32_t other_start, uint32_t other_length) {
        return uint32_t(std::max(start + int32_t(length), other_start + int32_t(other_length)) -
                        std::min(start, other_start));
    };
    // A mask at 0 and an image at 8000, both 512 wide, span 8512 pixels, more than 8192, so the
    // mask goes although each of them alone is small enough.
    if (span(mask_left, mask_width, image_left, image_width) > kLargestSide ||
        span(mask_top, mask_height, image_top, image_height) > kLargestSide)
        mask_width = mask_height = 0;
    size_t data = 64 - shift;
    if (size < data) return;
    size_t mask_bytes = Be32(mask_size);
    // The mask's data comes first and the image's follows directly. The length is cut to what the
    // block holds, so the subtraction for the image's size below cannot go under zero.
    if (mask_bytes > size - data) mask_bytes = size - data;
    // Dropping the mask does not change mask_bytes: the image's data still starts behind the
    // mask's bytes, whether these are decoded or not.
    has_mask = mask_bytes != 0 && mask_width != 0 && mask_height != 0;
    if (has_mask && !ZtHyperCardDecodeBits(mask_width, mask_height, block + data, mask_bytes, mask_bits))
        has_mask = false;
    if (image_width != 0 && image_height != 0 &&
        !ZtHyperCardDecodeBits(image_width, image_height, block + data + mask_bytes, size - data - mask_bytes,
                               image_bits))
        image_bits.clear();
}

void ZtHyperCardPicture::SetIcon(uint32_t icon_id, const std::string& icon_name, const uint8_t* bits)
{
    id = icon_id;
    name = icon_name;
    image_width = image_height = 32;
    // A resource row of 32 pixels is 4 bytes, just as ZtHyperCardRowBytes gives, so the bits are
    // copied as they are. `bits` must point to 128 bytes.
    image_bits.assign(bits, bits + 128);
    has_mask = false;
}

void ZtHyperCardPicture::SetCursor(uint32_t cursor_id, const std::string& cursor_name,
                                   const uint8_t* resource)
{
    id = cursor_id;
    name = cursor_name;
    image_width = image_height = mask_width = mask_height = 16;
    // Rows of two bytes in the resource, of four in a bitmap 16 pixels wide.
    image_bits.assign(64, 0);
    mask_bits.assign(64, 0);
    for (int row = 0; row < 16; ++row) {
        std::memcpy(image_bits.data() + row * 4, resource + row * 2, 2);
        std::memcpy(mask_bits.data() + row * 4, resource + 32 + row * 2, 2);
    }
    has_mask = true;
    // The hot spot is stored with its vertical coordinate first, behind the 32 bytes of image and
    // 32 of mask. `resource` must have 68 bytes.
    hot_y = int16_t(Be16(resource + 64));
    hot_x = int16_t(Be16(resource + 66));
}

void ZtHyperCardReport(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Names from the file go into the line as Mac Roman bytes, so the text is converted after
    // formatting, in place. A line that does not fit the buffer is cut off and still terminated.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    ZtIOMacRomanToNative(line, uint32_t(std::strlen(line)));
    // Failing to add to the report must not fail the import: the pending error is caught and
    // released here, so none is left behind for the caller.
    if (!ZtLegacyAppendHcImportStat(line)) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
}

namespace {

uint32_t ReadContainer(ZtHyperCardImporter& importer, const uint8_t* bytes, size_t size)
{
    // The container.
    std::vector<uint8_t> decoded;
    // `data` and `resources` point into the caller's bytes or into `decoded`, which is why that
    // vector lives as long as the whole function and must not change once they are set.
    const uint8_t* data = bytes;
    size_t data_size = size;
    const uint8_t* resources = nullptr;
    size_t resource_size = 0;
    bool binhex = false;
    size_t probe = size < 2048 ? size : 2048;
    // The bare fork is tried first: it is known by its first block's type, while its other bytes
    // may hold anything and could pass for either container.
    if (size >= 8 && std::memcmp(bytes + 4, "STAK", 4) == 0) {
        // A bare data fork.
    } else if (size > 0 &&
               (bytes[0] != 0 || (size > 74 && bytes[74] != 0) || (size > 82 && bytes[82] != 0))) {
        binhex = true;
        const uint8_t* mark = nullptr;
        for (size_t i = 0; i + 6 <= probe && mark == nullptr; ++i)
            if (std::memcmp(bytes + i, "BinHex", 6) == 0) mark = bytes + i;
        if (mark == nullptr) return kFailed;
        // The colon is looked for only after the mark, so one in the text before it, such as a
        // mail header, is not taken for the start of the data.
        const void* colon = std::memchr(mark, ':', size_t(bytes + size - mark));
        if (colon == nullptr) return kFailed;
        const uint8_t* text = static_cast<const uint8_t*>(colon) + 1;
        if (!DecodeBinHex(text, size_t(bytes + size - text), decoded)) return kFailed;
        // The header: the name, a version byte, type, creator, flags, the two fork lengths and a
        // check word; then the data fork and its check word, and the resource fork.
        if (decoded.empty()) return kFailed;
        size_t name_length = decoded[0];
        const uint8_t* header = At(decoded.data(), decoded.size(), 1 + name_length + 1, 20);
        if (header == nullptr || std::memcmp(header, "STAK", 4) != 0) return kFailed;
        importer.name.assign(reinterpret_cast<const char*>(decoded.data() + 1), name_length);
        size_t fork_length = Be32(header + 10);
        size_t resource_length = Be32(header + 14);
        size_t fork = 1 + name_length + 1 + 20;
        if (At(decoded.data(), decoded.size(), fork, fork_length) == nullptr) return kFailed;
        data = decoded.data() + fork;
        data_size = fork_length;
        // The 2 skips the check word behind the data fork. If the resource fork is not wholly
        // there, the pointer is null and the stack is imported without icons, cursors and sounds.
        resources = At(decoded.data(), decoded.size(), fork + fork_length + 2, resource_length);
        resource_size = resources != nullptr ? resource_length : 0;
    } else {
        if (size < 128 || std::memcmp(bytes + 65, "STAK", 4) != 0) return kFailed;
        size_t name_length = bytes[1] < 63 ? bytes[1] : 63;
        importer.name.assign(reinterpret_cast<const char*>(bytes + 2), name_length);
        size_t fork_length = Be32(bytes + 83);
        size_t resource_length = Be32(bytes + 87);
        if (At(bytes, size, 128, fork_length) == nullptr) return kFailed;
        data = bytes + 128;
        data_size = fork_length;
        // MacBinary pads the data fork to a multiple of 128 bytes: a fork of 1000 bytes takes
        // 1024, so the resources start at 1152.
        size_t resource_start = 128 + ((fork_length + 127) & ~size_t(127));
        resources = At(bytes, size, resource_start, resource_length);
        resource_size = resources != nullptr ? resource_length : 0;
    }

    // The blocks of the data fork, up to the tail.
    bool stack_seen = false;
    size_t offset = 0, picture_bytes = 0;
    // Only a TAIL block ends this loop with success. A fork that runs out before one fails at the
    // next header.
    for (;;) {
        const uint8_t* head = At(data, data_size, offset, 12);
        if (head == nullptr) return kFailed;
        uint32_t type = Be32(head + 4);
        // A block of type 0xFFFF5354 is stepped over as 512 bytes, whatever its size field says.
        size_t block_size = type == 0xFFFF5354 ? 512 : Be32(head);
        // The lower limit makes each round move forward, and it lets the block readers take the id
        // at offset 8 without a check of their own.
        if (block_size < 12 || At(data, data_size, offset, block_size) == nullptr) return kFailed;
        const uint8_t* block = data + offset;
        offset += block_size;
        if (type == FourChars("TAIL")) break;
        if (type == FourChars("STAK")) {
            bool ok = true;
            ReadStack(importer, block, block_size, ok);
            if (!ok) return kFailed;
            stack_seen = true;
        } else if (type == FourChars("STBL")) {
            ReadStyles(importer, block, block_size);
        } else if (type == FourChars("FTBL")) {
            ReadFonts(importer, block, block_size);
        } else if (type == FourChars("LIST")) {
            // A page entry holds a card id and the byte of its mark: anything shorter is damage.
            const uint8_t* entry = At(block, block_size, importer.format == 1 ? 24 : 28, 2);
            if (entry == nullptr || Be16(entry) < 5) return kFailed;
            importer.page_entry_size = Be16(entry);
        } else if (type == FourChars("PAGE")) {
            // The page is kept whole as a copy: cutting it into entries needs the entry size from
            // the LIST block, and the bytes it comes from are gone once the read is over.
            importer.pages.emplace_back(block, block + block_size);
        } else if (type == FourChars("CARD") || type == FourChars("BKGD")) {
            bool card = type == FourChars("CARD");
            ZtHyperCardLayer layer;
            if (!ReadLayer(importer, block, block_size, card, layer)) return kFailed;
            (card ? importer.cards : importer.backgrounds).push_back(std::move(layer));
        } else if (type == FourChars("BMAP")) {
            ZtHyperCardPicture picture;
            picture.ReadBitmapBlock(block, block_size, importer.format);
            picture_bytes += picture.image_bits.size() + picture.mask_bits.size();
            // The total is checked after each picture is decoded. One bitmap takes at most 8192 *
            // 8192 / 8 bytes, which is 8 MiB, so image and mask together can pass the limit by no
            // more than 16 MiB.
            if (picture_bytes > kLargestPictures) return kFailed;
            Raise(importer, picture.id);
            importer.pictures.push_back(std::move(picture));
        } else if (type == FourChars("PRNT") || type == FourChars("PRST") || type == FourChars("PRFT") ||
                   type == FourChars("MAST") || type == FourChars("FREE")) {
            // Printing settings, the block index and free space: nothing to convert.
        } else {
            ZtHyperCardReport("Error: unknown section type -> %x", type);
            if (binhex) return kFailed;
        }
    }
    if (!stack_seen) return kFailed;

    if (resources != nullptr) {
        // The pictures of the resource fork start their patterns afresh.
        ZtHyperCardResetPatterns();
        if (!ReadResources(importer, resources, resource_size)) return kFailed;
    }
    return 0;
}

} // namespace

// On failure the working record may already hold the blocks read before the damage, so its
// contents count only when the status is 0.
uint32_t ZtHyperCardReadBytes(ZtHyperCardImporter& importer, const uint8_t* bytes, size_t size)
{
    // The working record grows with what the file holds: memory running out fails the read.
    try {
        return ReadContainer(importer, bytes, size);
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
}

uint32_t ZtHyperCardReadFile(ZtHyperCardImporter& importer, ZtSystemFileHandle* handle)
{
    ZtDataRef data = nullptr;
    if (handle == nullptr || ZtIOReadRemainingData(handle, data) != 0 || data == nullptr ||
        ZtDataGetLength(data) > kLargestFile) {
        ZtValueRelease(data);
        return kFailed;
    }
    // The readers work on raw pointers into `data`, so it is released only after they return. The
    // record keeps copies of its texts, bits and samples and does not need it any longer.
    uint32_t status = ZtHyperCardReadBytes(importer, ZtDataGetBytePtr(data), ZtDataGetLength(data));
    ZtValueRelease(data);
    return status;
}
