// Image representations for file names.

#include "engine/graphics/image/image_file_lookup.h"

#include "engine/graphics/image/density_image.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"

// Turns a file name, URL or resource name into an image representation. A name first loses its
// "file:" or "binfile:" prefix, then goes to the referenced lookup if it is a URL and to
// ZtImageRepGetForFile otherwise. Resource names are resolved to a path separately. The path
// lookups here count success with a null representation as a failure and write r_rep only when one
// is found.
bool ZtImageRepGetForFileName(ZtStringRef file_name, ZtStack* stack, ZtImageRep*& r_rep)
{
    // The prefix is matched in any letter case, so "FILE:photo.png" skips 5 characters and leaves
    // "photo.png".
    uint32_t t_skip = ZtStringBeginsWithCString(file_name, "file:", kZtStringOptionCompareCaseless)      ? 5
                      : ZtStringBeginsWithCString(file_name, "binfile:", kZtStringOptionCompareCaseless) ? 8
                                                                                                         : 0;
    ZtStringRef t_name;
    if (!ZtStringCopySubstring(file_name, ZtRangeMake(t_skip, ZtStringGetLength(file_name) - t_skip), t_name))
        return false;
    bool t_ok = ZtPathIsUrl(t_name) ? ZtImageRepGetReferenced(t_name, r_rep)
                                    : ZtImageRepGetForFile(t_name, stack, r_rep);
    ZtValueRelease(t_name);
    return t_ok;
}

bool ZtImageRepGetForFile(ZtStringRef path, ZtStack* stack, ZtImageRep*& r_rep)
{
    ZtImageRep* t_rep = nullptr;
    if (ZtPathIsAbsolute(path)) {
        // An absolute path gets a single attempt, with no fallback to the stack or current folder.
        if (!ZtImageRepGetForPath(path, t_rep) || t_rep == nullptr) return false;
        r_rep = t_rep;
        return true;
    }
    // Relative to the stack's file first, then to the current folder.
    ZtStringRef t_resolved = nullptr;
    if (stack != nullptr && stack->ResolveRelativePath(path, t_resolved)) {
        bool t_found = ZtImageRepGetForPath(t_resolved, t_rep) && t_rep != nullptr;
        // Released before the result is examined, so both outcomes give up the resolved path.
        ZtValueRelease(t_resolved);
        if (t_found) {
            r_rep = t_rep;
            return true;
        }
        t_resolved = nullptr;
    }
    if (!ZtSystemResolvePath(path, t_resolved)) return false;
    bool t_found = ZtImageRepGetForPath(t_resolved, t_rep) && t_rep != nullptr;
    ZtValueRelease(t_resolved);
    if (t_found) r_rep = t_rep;
    return t_found;
}

bool ZtImageRepGetForResource(ZtStringRef name, ZtImageRep*& r_rep)
{
    ZtStringRef t_path;
    if (!ZtImageRepResolveResourcePath(name, t_path)) return false;
    ZtImageRep* t_rep = nullptr;
    bool t_found = ZtImageRepGetForPath(t_path, t_rep) && t_rep != nullptr;
    ZtValueRelease(t_path);
    if (t_found) r_rep = t_rep;
    return t_found;
}
