// Writing project capsules: typed sections, each at a multiple of 4 with its padding, digests over
// all that precedes them, compressed as raw deflate with zero padding to a multiple of 4 (at least 4
// bytes), and the ".project" section's bytes around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZtCapsuleSectionSpec
{
    uint32_t type;
    std::vector<uint8_t> data;
    // Written with the second header word even when the type and length fit the first.
    bool extended = false;
    // A digest section whose 16 bytes are computed: the MD5 of everything before its header.
    bool computed_digest = false;
    // The length the header states, when it is to differ from the data's (for damaged capsules).
    int64_t stated_length = -1;
};

// The decompressed capsule.
std::vector<uint8_t> ZtCapsuleWritePlain(const std::vector<ZtCapsuleSectionSpec>& sections);
// Raw deflate of `plain`, zero-padded to a multiple of 4 with at least `padding` (4 or more) bytes.
std::vector<uint8_t> ZtCapsuleCompress(const std::vector<uint8_t>& plain, size_t padding = 4);
// The ".project" section's bytes: the word W (the area's size, the word included) and the capsule.
std::vector<uint8_t> ZtCapsuleWriteSection(const std::vector<uint8_t>& compressed);
// The ".project" section of a project whose capsule is in "<program>.dat": W with bit 31 set.
std::vector<uint8_t> ZtCapsuleWriteDatSection();

// The usual project: prologue, main stack, auxiliary stacks, startup script (when not empty), a
// computed digest, and the end.
std::vector<ZtCapsuleSectionSpec> ZtCapsuleProjectSections(const std::vector<uint8_t>& main_stack,
                                                           const std::vector<std::vector<uint8_t>>& auxiliary,
                                                           const std::string& startup_script);
