// The reserved ".payload" section. It is an allocated (loaded) section of zero bytes in the file, so
// the packer can overwrite them without moving anything the loader maps.

#include "installer/payload_section.h"

#ifndef ZT_PAYLOAD_SECTION_SIZE
#define ZT_PAYLOAD_SECTION_SIZE 1048576
#endif

#define ZT_PAYLOAD_TEXT(x) #x
#define ZT_PAYLOAD_NUMBER(x) ZT_PAYLOAD_TEXT(x)

asm(".pushsection .payload,\"a\",@progbits\n"
    ".p2align 4\n"
    ".globl zt_payload_section\n"
    ".type zt_payload_section,@object\n"
    ".size zt_payload_section," ZT_PAYLOAD_NUMBER(
        ZT_PAYLOAD_SECTION_SIZE) "\n"
                                 "zt_payload_section:\n"
                                 ".zero " ZT_PAYLOAD_NUMBER(ZT_PAYLOAD_SECTION_SIZE) "\n"
                                                                                     ".popsection\n");

extern "C" const uint8_t zt_payload_section[];

namespace {

// The smallest archive: an end record (22 bytes) is more than this.
constexpr uint32_t kMinimumPayload = 17;

} // namespace

const uint8_t* ZtInstallerPayloadSectionData()
{
    // Read through a barrier: the compiler must not assume the placeholder's zeros.
    const uint8_t* data = zt_payload_section;
    asm volatile("" : "+r"(data));
    return data;
}

size_t ZtInstallerPayloadSectionSize()
{
    return ZT_PAYLOAD_SECTION_SIZE;
}

bool ZtInstallerFindPayload(const uint8_t*& r_archive, size_t& r_length)
{
    const uint8_t* data = ZtInstallerPayloadSectionData();
    size_t size = ZtInstallerPayloadSectionSize();
    uint32_t length =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    if (length < kMinimumPayload || length > size - 4) return false;
    r_archive = data + 4;
    r_length = length;
    return true;
}
