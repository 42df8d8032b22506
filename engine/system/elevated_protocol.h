// What the engine and its elevated copy say to each other: the copy's command line and the numbers
// of the messages in both directions.
#pragma once

#include <cstdint>

// The copy's command line: this prefix and the requesting thread's id in eight hexadecimal digits.
inline constexpr char kZtElevatedSlavePrefix[] = "-elevated-slave";
// Every message of the copy: its announcement (wParam its thread id), the child's pipe ends
// (wParam the output's read end, lParam the input's write end) and the child's id.
inline constexpr uint32_t kZtElevationRequestMessage = 1034;
// The engine's answer to the announcement: go, or stop.
inline constexpr uint32_t kZtElevationReplyMessage = 0;
inline constexpr uint32_t kZtElevationGo = 0;
inline constexpr uint32_t kZtElevationCancel = 1;
// The largest blocks the copy takes: a command line of 32767 UTF-16 units and its NUL, and an
// environment of 4 MiB.
inline constexpr uint32_t kZtElevationCommandLineLimit = 65536;
inline constexpr uint32_t kZtElevationEnvironmentLimit = 4u << 20;
