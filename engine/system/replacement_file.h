// Replacing a file without ever leaving a cut one: the new contents go to a new file
// beside the target, which is synced and renamed over the target only once it is complete. Killed
// at any instant, the target is the old file or the whole new one.
#pragma once

#include <string>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

class ZtReplacementFile
{
public:
    ZtReplacementFile() = default;
    ZtReplacementFile(const ZtReplacementFile&) = delete;
    ZtReplacementFile& operator=(const ZtReplacementFile&) = delete;
    // Removes the new file unless it was committed.
    ~ZtReplacementFile();

    // Creates the new file for the target at the engine path: with the permission bits of an
    // existing regular file, else 0666 less the umask. A target that is a symbolic link is replaced
    // by the file, never written through. False when the target is a folder or the new file cannot
    // be made.
    bool Open(ZtStringRef path);
    // Gives the present target a second name at the engine path `backup` (a hard link), so that
    // the old contents stay there while the new ones are written. False when there is no target
    // or its file system cannot link.
    bool LinkTarget(ZtStringRef backup) const;
    // The stream to write the contents to (borrowed).
    ZtSystemFileHandle* GetStream() const { return m_stream; }
    // Syncs and closes the new file and renames it over the target; on failure it is removed.
    bool Commit();
    // Closes and removes the new file.
    void Abandon();

private:
    ZtSystemFileHandle* m_stream = nullptr;
    std::u16string m_target;
    std::u16string m_temporary;
    uint32_t m_mode = 0;
    bool m_keep_mode = false;
};
