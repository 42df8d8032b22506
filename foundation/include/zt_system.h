// The foundation's system layer: its start-up and shutdown, the process's command line, random
// data from the system's cryptographic source, and the process's standard streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zt_value.h"

// Starts the system layer (after ZtValueInitialize): clears the command name and arguments, makes
// the file error types and the stream error types and clears the standard-stream slots. True when
// every step succeeds.
ZT_EXPORT bool ZtSInitialize(void);
// Releases the standard streams, the stream and file error types, the arguments and the names.
ZT_EXPORT void ZtSFinalize(void);

// Stores the command line given as C strings in UTF-8: the name is the first (the empty string when
// `count` is 0), the arguments the others. False when a string cannot be made; the name may then
// already be replaced.
ZT_EXPORT bool ZtSCommandLineCapture(uint32_t count, const char* const* arguments);
// The same from the process's own command line, split by the system's rules.
ZT_EXPORT bool ZtSCommandLineCaptureWindows(void);
// The stored name and file name, or the empty string when none is stored. The caller releases the
// result.
ZT_EXPORT bool ZtSCommandLineGetName(ZtStringRef& r_name);
ZT_EXPORT bool ZtSCommandLineGetFilename(ZtStringRef& r_filename);
// The stored arguments as an immutable proper list of strings, or the empty proper list when none
// are stored. The caller releases the result.
ZT_EXPORT bool ZtSCommandLineGetArguments(ZtProperListRef& r_arguments);
// Store `name` (`filename`, `arguments`), retained, releasing the previous one. Always true.
ZT_EXPORT bool ZtSCommandLineSetName(ZtStringRef name);
ZT_EXPORT bool ZtSCommandLineSetFilename(ZtStringRef filename);
ZT_EXPORT bool ZtSCommandLineSetArguments(ZtProperListRef arguments);

// New immutable data of `count` bytes from the system's cryptographic source; the empty data for
// 0. On failure the generic error is pending. The caller releases `r_data`.
ZT_EXPORT bool ZtSRandomData(uint32_t count, ZtDataRef& r_data);

// A random double in [0, 1); NaN with an error pending when the random source fails.
ZT_EXPORT double ZtSRandomReal(void);

// The stream error types: "com.tarvenix.stream.IOError" and "com.tarvenix.stream.EndOfFileError",
// domain "stdio"; borrowed while the system layer runs.
ZT_EXPORT ZtTypeInfoRef kZtStreamIOErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtStreamEndOfFileErrorTypeInfo;

// The stream over the C library's standard input, output or error; the same stream while the
// standard file stays the same. The caller releases `r_stream`.
ZT_EXPORT bool ZtSStreamGetStandardInput(ZtStreamRef& r_stream);
ZT_EXPORT bool ZtSStreamGetStandardOutput(ZtStreamRef& r_stream);
ZT_EXPORT bool ZtSStreamGetStandardError(ZtStreamRef& r_stream);
