// The open payload and the payload verbs' file writing.

#include "installer/installer_payload.h"

#include <new>

#include "engine/system/replacement_file.h"
#include "installer/patch.h"
#include "installer/payload_section.h"

// Keeps one open payload in `s_payload` and frees it by counting references. Opening gives the
// slot the first reference; a verb retains another while it works, and the archive and its mapping
// go with the last release. Closing empties the slot at once, so a new payload can be opened while
// a verb still reads the old one. The two writing operations work on an archive and put their
// output through a ZtReplacementFile, which is committed only after every earlier step succeeded.
struct ZtInstallerPayload
{
    ZtPayloadArchive* archive;
    ZtInstallerFileMapping mapping;
    bool from_file;
    uint32_t references;
};

namespace {

ZtInstallerPayload* s_payload = nullptr;

} // namespace

uint32_t ZtInstallerOpenPayload(const char* path)
{
    if (s_payload != nullptr) return kZtInstallerAlreadyOpen;
    // Stays in this empty state when the payload comes from the section; `from_file` then keeps it
    // from being unmapped.
    ZtInstallerFileMapping mapping = {INVALID_HANDLE_VALUE, nullptr, nullptr, 0};
    const uint8_t* data = nullptr;
    size_t length = 0;
    if (path != nullptr) {
        if (!ZtInstallerMapFile(path, mapping)) return kZtInstallerCannotMapFile;
        data = static_cast<const uint8_t*>(mapping.view);
        length = mapping.length;
    } else if (!ZtInstallerFindPayload(data, length)) {
        return kZtInstallerNoPayload;
    }
    ZtPayloadArchive* archive = nullptr;
    auto* payload = new (std::nothrow) ZtInstallerPayload{nullptr, mapping, path != nullptr, 1};
    // The archive is opened last, so no failure path has an archive to close; `delete` accepts the
    // null of a failed allocation.
    if (payload == nullptr || !ZtPayloadArchiveOpen(data, length, archive)) {
        delete payload;
        if (path != nullptr) ZtInstallerUnmapFile(mapping);
        return kZtInstallerCannotOpenPayload;
    }
    payload->archive = archive;
    s_payload = payload;
    return kZtInstallerOpened;
}

void ZtInstallerClosePayload()
{
    ZtInstallerPayload* payload = s_payload;
    // The slot is cleared before the release, so a payload that outlives this call can no longer
    // be retained through it.
    s_payload = nullptr;
    ZtInstallerReleasePayload(payload);
}

ZtInstallerPayload* ZtInstallerRetainPayload()
{
    if (s_payload != nullptr) s_payload->references++;
    return s_payload;
}

void ZtInstallerReleasePayload(ZtInstallerPayload* payload)
{
    if (payload == nullptr || --payload->references > 0) return;
    // The archive was opened over the mapped bytes, so it is closed before they are unmapped.
    ZtPayloadArchiveClose(payload->archive);
    if (payload->from_file) ZtInstallerUnmapFile(payload->mapping);
    delete payload;
}

ZtPayloadArchive* ZtInstallerPayloadGetArchive(ZtInstallerPayload* payload)
{
    return payload->archive;
}

namespace {

struct FileExtraction
{
    ZtSystemFileHandle* stream;
    ZtPayloadExtractCallback progress;
    void* context;
};

// An empty block writes nothing but is still reported. A false from `progress` stops the
// extraction, and the file is then not committed.
bool WriteBlock(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t total)
{
    auto* extraction = static_cast<FileExtraction*>(context);
    if (count > 0 && ZtFileWrite(bytes, 1, count, extraction->stream) != kZtFileStatusOk) return false;
    return extraction->progress == nullptr ||
           extraction->progress(extraction->context, bytes, count, offset, total);
}

} // namespace

uint32_t ZtInstallerExtractToFile(ZtPayloadArchive* archive, ZtStringRef entry, ZtStringRef path,
                                  ZtPayloadExtractCallback progress, void* context)
{
    ZtReplacementFile file;
    if (!file.Open(path)) return kZtInstallerCannotOpenFile;
    FileExtraction extraction = {file.GetStream(), progress, context};
    if (!ZtPayloadArchiveExtract(archive, entry, WriteBlock, &extraction)) return kZtInstallerFailed;
    return file.Commit() ? kZtInstallerWritten : kZtInstallerFailed;
}

bool ZtInstallerPatchToFile(ZtPayloadArchive* archive, ZtStringRef patch, ZtStringRef base, ZtStringRef path)
{
    // Both start null because the frees at the end are shared by all outcomes, including a failed
    // first read that skips the second.
    uint8_t* patch_bytes = nullptr;
    uint8_t* base_bytes = nullptr;
    size_t patch_size = 0, base_size = 0;
    bool ok = ZtPayloadArchiveReadEntry(archive, patch, patch_bytes, patch_size) &&
              ZtPayloadArchiveReadEntry(archive, base, base_bytes, base_size);
    if (ok) {
        // The inner scope ends the file, sources and sink before the buffers they work from are
        // freed.
        ZtReplacementFile file;
        ok = file.Open(path);
        if (ok) {
            ZtPatchMemorySource patch_source(patch_bytes, patch_size);
            ZtPatchMemorySource base_source(base_bytes, base_size);
            ZtPatchFileSink sink(file.GetStream());
            ok = ZtPatchApply(patch_source, base_source, sink) && file.Commit();
        }
    }
    ZtMemoryDeallocate(patch_bytes);
    ZtMemoryDeallocate(base_bytes);
    return ok;
}
