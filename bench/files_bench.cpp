// Reads of open files against the C library doing the same work: a 50 MB UTF-8 file read line by
// line through the read operation of an open file, next to getline; binary data read until a
// sentinel byte, next to fread and memchr; and a child's output read line by line, with the pipe's
// read-ahead and a byte per call of the system, next to fgets over popen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/exec/files.h"
#include "engine/script/exec_context.h"
#include "engine/system/io_tables.h"
#include "engine/system/windows_system.h"

namespace {

constexpr size_t kFileSize = 50u << 20;

// Lines of 20 to 80 characters, one in eight with a two-byte character; binary blocks of 4 KB ending
// in a zero byte.
const std::string& TextPath()
{
    static const std::string s_path = [] {
        std::string path = "/tmp/zt_files_bench_text.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        size_t written = 0;
        for (uint32_t line = 0; written < kFileSize; ++line) {
            std::string text = "line " + std::to_string(line) + " ";
            text.append(15 + line % 61, char('a' + line % 26));
            if (line % 8 == 0) text += "\xC3\xA9";
            text += '\n';
            std::fwrite(text.data(), 1, text.size(), file);
            written += text.size();
        }
        std::fclose(file);
        return path;
    }();
    return s_path;
}

const std::string& BinaryPath()
{
    static const std::string s_path = [] {
        std::string path = "/tmp/zt_files_bench_binary.bin";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        std::string block(4096, '\0');
        for (size_t i = 0; i + 1 < block.size(); ++i)
            block[i] = char(1 + i % 250);
        for (size_t written = 0; written < kFileSize; written += block.size())
            std::fwrite(block.data(), 1, block.size(), file);
        std::fclose(file);
        return path;
    }();
    return s_path;
}

// Reads the whole file through one open-file entry, `count` units of `unit` (or until the sentinel)
// at a time, and answers the number of reads.
uint64_t EngineRead(const std::string& path, uint32_t encoding, uint32_t unit, ZtStringRef sentinel)
{
    ZtExecContext context;
    ZtNameRef name = nullptr;
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(path.data()),
                                     uint32_t(path.size()), name))
        std::abort();
    ZtFilesExecOpenFile(context, name, kZtOpenModeRead, encoding);
    uint16_t index = 0;
    if (!ZtIOLookupOpenFile(name, index)) std::abort();
    ZtSystemFileHandle* stream = g_openFiles[index].input;
    uint64_t reads = 0;
    while (!ZtFileIsAtEnd(stream)) {
        if (sentinel != nullptr)
            ZtFilesExecReadFromFileOrDriverUntil(context, false, name, sentinel, 0, 0);
        else
            ZtFilesExecReadFromFileOrDriverFor(context, false, name, 1, unit, 0, 0);
        ++reads;
    }
    ZtFilesExecCloseFile(context, name);
    ZtValueRelease(name);
    return reads;
}

void BM_EngineReadUtf8Lines(benchmark::State& state)
{
    const std::string& path = TextPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(EngineRead(path, kZtFileEncodingUtf8, kZtFileUnitLine, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_EngineReadUtf8Lines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GetlineLines(benchmark::State& state)
{
    const std::string& path = TextPath();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        char* line = nullptr;
        size_t capacity = 0;
        uint64_t lines = 0;
        while (getline(&line, &capacity, file) > 0)
            ++lines;
        std::free(line);
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_GetlineLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineReadBinaryUntilSentinel(benchmark::State& state)
{
    const std::string& path = BinaryPath();
    ZtStringRef sentinel = nullptr;
    ZtChar zero = 0;
    if (!ZtStringCreateWithChars(&zero, 1, sentinel)) std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(EngineRead(path, kZtFileEncodingBinary, 0, sentinel));
    ZtValueRelease(sentinel);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_EngineReadBinaryUntilSentinel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FreadMemchrUntilSentinel(benchmark::State& state)
{
    const std::string& path = BinaryPath();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        static char buffer[65536];
        uint64_t pieces = 0;
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            const char* at = buffer;
            const char* end = buffer + read;
            while ((at = static_cast<const char*>(std::memchr(at, 0, size_t(end - at)))) != nullptr) {
                ++pieces;
                ++at;
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_FreadMemchrUntilSentinel)->Unit(benchmark::kMillisecond)->Iterations(1);

// About 7 MB of short lines.
constexpr const char* kChildCommand = "seq 1 1000000";

// Reads the child's output a line at a time until it ends, its pipe read ahead or (the former way)
// a byte per call of the system; answers the number of reads.
uint64_t EngineReadProcess(bool read_ahead)
{
    ZtExecContext context;
    std::string line = std::string("/bin/sh -c \"") + kChildCommand + "\"";
    ZtNameRef name = nullptr;
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(line.data()),
                                     uint32_t(line.size()), name))
        std::abort();
    ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, kZtFileEncodingText);
    uint16_t index = 0;
    if (!ZtIOLookupProcess(name, index)) std::abort();
    if (!read_ahead) {
        // The same pipe through a handle that reads only what each read asks for; the first handle
        // stays open with it.
        HANDLE pipe = static_cast<HANDLE>(g_processes[index].read_handle->GetFilePointer());
        g_processes[index].read_handle = new ZtWindowsFileHandle(pipe, true);
    }
    uint64_t reads = 0;
    for (;;) {
        ZtFilesExecReadFromProcessFor(context, name, 1, kZtFileUnitLine, 30, 0);
        ++reads;
        // Found without purging, as the reads themselves purge.
        if (!ZtIOFindRecordByName(g_processes, g_processCount, name, index) ||
            ZtFileIsAtEnd(g_processes[index].read_handle))
            break;
    }
    ZtFilesExecCloseProcess(context, name);
    ZtValueRelease(name);
    return reads;
}

void BM_EngineReadProcessLines(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EngineReadProcess(true));
}
BENCHMARK(BM_EngineReadProcessLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineReadProcessLinesByteByByte(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EngineReadProcess(false));
}
BENCHMARK(BM_EngineReadProcessLinesByteByByte)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PopenFgetsLines(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* child = popen(kChildCommand, "r");
        if (child == nullptr) std::abort();
        char line[256];
        uint64_t lines = 0;
        while (std::fgets(line, sizeof line, child) != nullptr)
            ++lines;
        pclose(child);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PopenFgetsLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
