// zt_pack: packs a project into a copy of the engine.
//
//   zt_pack ENGINE OUTPUT --main-stack FILE [--auxiliary-stack FILE]... [--startup-script FILE] [--dat]
//           [--payload ZIP]
//
// The capsule holds a prologue, the main stack, the auxiliary stacks, the startup script, a digest
// and the end. With --dat it is written to OUTPUT.dat and the copy's section only points there.
// --payload writes the zip archive into the copy's reserved ".payload" section, in place: a zip
// that does not fit is refused.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/packer/capsule_writer.h"
#include "tools/packer/elf_section_writer.h"
#include "tools/packer/zip_writer.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& r_bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    r_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: zt_pack ENGINE OUTPUT --main-stack FILE [--auxiliary-stack FILE]... "
                         "[--startup-script FILE] [--dat] [--payload ZIP]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    std::string engine = argv[1], output = argv[2];
    std::vector<uint8_t> main_stack;
    bool has_main = false, dat = false;
    std::vector<std::vector<uint8_t>> auxiliary;
    std::string script;
    std::vector<uint8_t> payload;
    bool has_payload = false;
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--dat") {
            dat = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        std::vector<uint8_t> bytes;
        if (!ReadFile(value, bytes)) {
            std::fprintf(stderr, "zt_pack: can't read %s\n", value.c_str());
            return 1;
        }
        if (option == "--main-stack") {
            main_stack = bytes;
            has_main = true;
        } else if (option == "--auxiliary-stack") {
            auxiliary.push_back(bytes);
        } else if (option == "--payload") {
            payload = bytes;
            has_payload = true;
        } else if (option == "--startup-script") {
            script.assign(bytes.begin(), bytes.end());
        } else {
            return Usage();
        }
    }
    if (!has_main) return Usage();

    std::vector<uint8_t> compressed =
        ZtCapsuleCompress(ZtCapsuleWritePlain(ZtCapsuleProjectSections(main_stack, auxiliary, script)));
    std::vector<uint8_t> section = dat ? ZtCapsuleWriteDatSection() : ZtCapsuleWriteSection(compressed);
    std::string error;
    if (!ZtElfWriteSection(engine, output, ".project", section, error)) {
        std::fprintf(stderr, "zt_pack: %s\n", error.c_str());
        return 1;
    }
    if (has_payload && !ZtZipWritePayloadSection(output, ".payload", payload, error)) {
        std::fprintf(stderr, "zt_pack: %s\n", error.c_str());
        return 1;
    }
    if (dat) {
        std::ofstream out(output + ".dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(compressed.data()), std::streamsize(compressed.size()));
        if (!out) {
            std::fprintf(stderr, "zt_pack: can't write %s.dat\n", output.c_str());
            return 1;
        }
    }
    return 0;
}
