// The ".payload" section of the program: reserved at link time with a fixed size (a build option),
// loaded with the program, and filled in place by the packer with a 32-bit length L, the payload
// archive and zero padding.
#pragma once

#include <cstddef>
#include <cstdint>

// The section's bytes as the program sees them, and their number.
const uint8_t* ZtInstallerPayloadSectionData();
size_t ZtInstallerPayloadSectionSize();

// The archive inside the section: false when L is below 17 or reaches beyond the section.
bool ZtInstallerFindPayload(const uint8_t*& r_archive, size_t& r_length);
