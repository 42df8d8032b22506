// A double of the crypto glue of the security library: absent unless a test makes it present; when
// present it lists two ciphers and answers each cipher call as the test sets it up, recording the
// call.
#pragma once

#include <cstdint>
#include <string>

struct ZtTestSecurityGlue
{
    bool present = false;
    // The answer of the next cipher call: a result text, or else an error text, or else a number.
    std::string result;
    std::string error;
    uint32_t error_number = 0;
    // The last call: "rsa" or "block", the direction, and its arguments joined by "|".
    std::string call;
};

extern ZtTestSecurityGlue g_ztTestSecurityGlue;
