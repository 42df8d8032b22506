// The named character references of the field's HTML dialect: those of HTML 4.01 and "apos",
// shared by the HTML text reader (names to characters) and writer (characters to names).
#pragma once

#include <cstddef>
#include <cstdint>

// The character a reference name stands for (the name compared exactly, without "&" and ";").
bool ZtHtmlEntityLookup(const char* name, size_t length, uint32_t& r_codepoint);
// The HTML 4.01 name of a character from 160 up, or null when it has none.
const char* ZtHtmlEntityName(uint32_t codepoint);
