// The object record's own integrity mark.
#pragma once

#include <cstdint>

// The byte that ends an object record from 2700 on, mixed from the id written and the object's
// flags word. Readers do not test it: other writers mix it in their own way.
uint8_t ZtObjectRecordCheckByte(uint32_t id, uint32_t flags);
