// Density-mapped images, image file lookup by density suffix, and the path helpers.

#include "engine/graphics/image/density_image.h"

#include <new>

#include "engine/system/system.h"
#include "engine/text/extension_resources.h"

namespace {

// Finds the files that hold one image at different pixel densities and draws from the one that
// suits. A path is split into base, density suffix and extension; a suffixed path leads to one
// file, while a plain one is tried against each row of the density table and the files found are
// joined into one representation. The joined representation measures itself by its choice for
// density 1.0, but passes frame locks to the choice for the density being drawn. The lookups
// return true with a null result when no file exists and false on failure, so callers must check
// both.
struct ZtDensityRow
{
    float density;
    const char* const* suffixes;
};

const char* const kUltraLow[] = {"@ultra-low", nullptr};
const char* const kExtraLow[] = {"@extra-low", nullptr};
const char* const kLow[] = {"@low", nullptr};
const char* const kMedium[] = {"@medium", "", nullptr};
const char* const kHigh[] = {"@high", nullptr};
const char* const kExtraHigh[] = {"@extra-high", "@2x", nullptr};
const char* const kUltraHigh[] = {"@ultra-high", nullptr};

// Row order is the order in which ZtImageRepCollectDensities lists the files. These densities are
// exact in binary floating point, so ZtImageDensitySuffixesForDensity can find a row with a plain
// equality test.
const ZtDensityRow kDensityRows[] = {
    {0.25f, kUltraLow}, {0.5f, kExtraLow},  {0.75f, kLow},      {1.0f, kMedium},
    {1.5f, kHigh},      {2.0f, kExtraHigh}, {4.0f, kUltraHigh},
};

// Whether a file exists; false when the test itself ran out of memory (its answer is then "no file"
// with the error pending), so that a failed lookup is not taken for a missing file.
bool ZtFileExists(ZtStringRef path, bool& r_exists)
{
    r_exists = ZtSystemExists(path, true);
    return r_exists || !ZtErrorIsPending();
}

} // namespace

// ---- The representation.

ZtDensityMappedImageRep::~ZtDensityMappedImageRep()
{
    // AddSubRep retained each entry, so each reference is given back here before the array that
    // holds it goes.
    for (uint32_t i = 0; i < m_count; i++)
        ZtImageRepRelease(m_reps[i]);
    ZtMemoryDeleteArray(m_reps);
    ZtMemoryDeleteArray(m_densities);
    ZtValueRelease(m_search_key);
}

// One pass that works for entries in any order. While the best so far is below the request, a
// larger entry replaces it; once it is above, only a smaller entry that still reaches the request
// does. With entries 1, 4, 2 and a request of 1.5 the choice moves from 1 to 4 and then to 2. The
// comparisons with the best are strict, so the first of equal densities stays.
bool ZtDensityMappedImageRep::ChooseIndex(double density, uint32_t& r_index) const
{
    if (m_count == 0) return false;
    uint32_t t_index = 0;
    for (uint32_t i = 1; i < m_count; i++) {
        double t_best = m_densities[t_index], t_density = m_densities[i];
        if ((density > t_best && t_density > t_best) ||
            (density < t_best && t_density < t_best && t_density >= density))
            t_index = i;
    }
    r_index = t_index;
    return true;
}

// Both arrays are allocated before a member is touched, so a failure leaves the representation as
// it was. The arrays grow by one entry at a time and stay parallel: index i means the same file in
// both.
bool ZtDensityMappedImageRep::AddSubRep(ZtImageRep* rep, float density)
{
    if (rep == nullptr) return false;
    ZtImageRep** t_reps;
    float* t_densities;
    if (!ZtMemoryNewArray(m_count + 1, t_reps)) return false;
    if (!ZtMemoryNewArray(m_count + 1, t_densities)) {
        ZtMemoryDeleteArray(t_reps);
        return false;
    }
    for (uint32_t i = 0; i < m_count; i++) {
        t_reps[i] = m_reps[i];
        t_densities[i] = m_densities[i];
    }
    // The new entry takes its own reference, so the caller still owns the one it passed in.
    t_reps[m_count] = rep->Retain();
    t_densities[m_count] = density;
    ZtMemoryDeleteArray(m_reps);
    ZtMemoryDeleteArray(m_densities);
    m_reps = t_reps;
    m_densities = t_densities;
    m_count++;
    return true;
}

bool ZtDensityMappedImageRep::Create(ZtStringRef key, const ZtDensityItem* items, uint32_t count,
                                     ZtImageRep*& r_rep)
{
    ZtDensityMappedImageRep* t_rep = new (std::nothrow) ZtDensityMappedImageRep();
    if (t_rep == nullptr) return false;
    // The reference taken here is the one the caller receives. If an item cannot be added,
    // releasing it lets the destructor give back the key and the entries already retained.
    t_rep->Retain();
    t_rep->m_search_key = ZtRetain(key);
    for (uint32_t i = 0; i < count; i++)
        if (!t_rep->AddSubRep(items[i].rep, items[i].density)) {
            t_rep->Release();
            return false;
        }
    r_rep = t_rep;
    return true;
}

// This and the other queries without a density ask the entry chosen for 1.0, so compression, frame
// count, durations, metadata and size all describe the same file. Without entries they answer 0 or
// false.
uint32_t ZtDensityMappedImageRep::GetDataCompression()
{
    uint32_t t_index;
    return ChooseIndex(1.0, t_index) ? m_reps[t_index]->GetDataCompression() : 0;
}

uint32_t ZtDensityMappedImageRep::GetFrameCount()
{
    uint32_t t_index;
    return ChooseIndex(1.0, t_index) ? m_reps[t_index]->GetFrameCount() : 0;
}

bool ZtDensityMappedImageRep::GetFrameInfo(uint32_t index, uint32_t& r_duration)
{
    uint32_t t_index;
    return ChooseIndex(1.0, t_index) && m_reps[t_index]->GetFrameInfo(index, r_duration);
}

bool ZtDensityMappedImageRep::GetMetadata(ZtImageMetadata& r_metadata)
{
    uint32_t t_index;
    return ChooseIndex(1.0, t_index) && m_reps[t_index]->GetMetadata(r_metadata);
}

bool ZtDensityMappedImageRep::GetGeometry(uint32_t& r_width, uint32_t& r_height)
{
    uint32_t t_index, t_width, t_height;
    if (!ChooseIndex(1.0, t_index) || !m_reps[t_index]->GetGeometry(t_width, t_height)) return false;
    // The division gives logical pixels and the cast drops the fraction: a file 101 pixels wide at
    // density 2.0 counts as 50 wide.
    r_width = uint32_t(t_width / m_densities[t_index]);
    r_height = uint32_t(t_height / m_densities[t_index]);
    return true;
}

bool ZtDensityMappedImageRep::LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap)
{
    uint32_t t_index, t_width, t_height;
    // The geometry itself is not used here, but a representation whose logical size cannot be
    // found must not lock a frame.
    if (!ChooseIndex(density, t_index) || !GetGeometry(t_width, t_height)) return false;
    m_bitmap_locked = m_reps[t_index]->LockBitmapFrame(index, density, r_bitmap);
    // The unlock call carries no density, so the chosen index is remembered for it. There is room
    // for one lock, so a bitmap must be unlocked before the next one is locked.
    m_locked_index = t_index;
    return m_bitmap_locked;
}

void ZtDensityMappedImageRep::UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap)
{
    // Without a successful lock there is no entry to pass the call to, so a stray unlock does
    // nothing.
    if (!m_bitmap_locked) return;
    m_reps[m_locked_index]->UnlockBitmapFrame(index, bitmap);
    m_bitmap_locked = false;
}

bool ZtDensityMappedImageRep::LockImageFrame(uint32_t index, double density, ZtGImageFrame& r_frame)
{
    uint32_t t_index, t_width, t_height;
    // The zero checks protect the divisions below: a 1 pixel wide file at density 2.0 has a
    // logical width of 0.
    if (!ChooseIndex(density, t_index) || !GetGeometry(t_width, t_height) || t_width == 0 || t_height == 0 ||
        !m_reps[t_index]->LockImageFrame(index, density, r_frame))
        return false;
    // This replaces the scale set by the entry, which knows only its own file. A 100 pixel wide
    // image with a logical width of 50 gets 2.0, even when that logical width came from another
    // entry.
    r_frame.x_scale = float(ZtGImageGetWidth(r_frame.image)) / float(t_width);
    r_frame.y_scale = float(ZtGImageGetHeight(r_frame.image)) / float(t_height);
    return true;
}

void ZtDensityMappedImageRep::UnlockImageFrame(uint32_t, ZtGImageFrame& frame)
{
    ZtGImageRelease(frame.image);
    frame.image = nullptr;
}

// Gives back one reference per item and then the array. A null array is accepted, which lets
// ZtImageRepGetForPath call this after a failed collection.
void ZtDensityItemsFree(ZtDensityItem* items, uint32_t count)
{
    if (items == nullptr) return;
    for (uint32_t i = 0; i < count; i++)
        ZtImageRepRelease(items[i].rep);
    ZtMemoryDeleteArray(items);
}

// ---- Suffixes and file names.

bool ZtImageDensitySuffixFind(ZtStringRef suffix, float& r_density)
{
    for (const ZtDensityRow& t_row : kDensityRows)
        for (const char* const* t_suffix = t_row.suffixes; *t_suffix != nullptr; t_suffix++)
            if (ZtStringIsEqualToCString(suffix, *t_suffix, kZtStringOptionCompareExact)) {
                r_density = t_row.density;
                return true;
            }
    return false;
}

bool ZtImageDensitySuffixesForDensity(float density, const char* const*& r_suffixes)
{
    for (const ZtDensityRow& t_row : kDensityRows)
        if (t_row.density == density) {
            r_suffixes = t_row.suffixes;
            return true;
        }
    return false;
}

// Works by position: the file name starts after the last slash, the extension at the name's first
// dot, and the suffix at the last @ between them. An @ in a folder name is therefore ignored. The
// results are assigned only on success, and the caller then releases both strings.
bool ZtImageFilePathSplit(ZtStringRef path, ZtStringRef& r_base, ZtStringRef& r_extension, bool& r_has_suffix,
                          float& r_density)
{
    uint32_t t_length = ZtStringGetLength(path);
    if (t_length == 0) return false;
    uint32_t t_name = 0;
    for (uint32_t i = t_length; i > 0; i--)
        if (ZtStringGetCharAtIndex(path, i - 1) == '/') {
            t_name = i;
            break;
        }
    uint32_t t_extension = t_length;
    // Scanning forward from the name keeps dots in folder names out of the extension. Without a
    // dot the extension is empty and the base runs to the end of the path.
    for (uint32_t i = t_name; i < t_length; i++)
        if (ZtStringGetCharAtIndex(path, i) == '.') {
            t_extension = i;
            break;
        }
    uint32_t t_at = t_extension;
    for (uint32_t i = t_extension; i > t_name; i--)
        if (ZtStringGetCharAtIndex(path, i - 1) == '@') {
            t_at = i - 1;
            break;
        }

    float t_density = 1.0f;
    bool t_has_suffix = false;
    if (t_at < t_extension) {
        ZtStringRef t_suffix;
        if (!ZtStringCopySubstring(path, ZtRangeMake(t_at, t_extension - t_at), t_suffix)) return false;
        t_has_suffix = ZtImageDensitySuffixFind(t_suffix, t_density);
        ZtValueRelease(t_suffix);
    }
    ZtStringRef t_base, t_ext;
    if (!ZtStringCopySubstring(path, ZtRangeMake(0, t_has_suffix ? t_at : t_extension), t_base)) return false;
    if (!ZtStringCopySubstring(path, ZtRangeMake(t_extension, t_length - t_extension), t_ext)) {
        ZtValueRelease(t_base);
        return false;
    }
    r_base = t_base;
    r_extension = t_ext;
    r_has_suffix = t_has_suffix;
    r_density = t_has_suffix ? t_density : 1.0f;
    return true;
}

// Tries the cache, then the canonical file name, then the row's other spellings, and stops at the
// first hit. The result carries a reference for the caller. A density that is not in the table is
// a failure, not a missing file.
bool ZtImageRepGetForDensity(ZtStringRef base, ZtStringRef extension, float density, ZtImageRep*& r_rep)
{
    const char* const* t_suffixes;
    if (!ZtImageDensitySuffixesForDensity(density, t_suffixes)) return false;
    ZtStringRef t_key;
    if (!ZtStringFormat(t_key, "%@%s%@", base, t_suffixes[0], extension)) return false;
    ZtImageRep* t_found;
    bool t_ok = true, t_exists = false;
    r_rep = nullptr;
    if (ZtImageRepCacheFind(t_key, t_found)) {
        r_rep = t_found->Retain();
    } else if (!ZtFileExists(t_key, t_exists)) {
        t_ok = false;
    } else if (t_exists) {
        t_ok = ZtImageRepCreateReferenced(t_key, t_key, r_rep);
    } else {
        // The other suffixes of the row name the same density; the file is kept under the
        // canonical key so that every spelling shares one representation.
        for (const char* const* t_suffix = t_suffixes + 1; t_ok && *t_suffix != nullptr; t_suffix++) {
            ZtStringRef t_path;
            if (!ZtStringFormat(t_path, "%@%s%@", base, *t_suffix, extension)) {
                t_ok = false;
                break;
            }
            // A failed test clears t_ok, which ends the loop after the path is released below, so
            // the failure is reported rather than hidden by the next spelling.
            if (!ZtFileExists(t_path, t_exists)) t_ok = false;
            if (t_ok && t_exists) {
                t_ok = ZtImageRepCreateReferenced(t_path, t_key, r_rep);
                ZtValueRelease(t_path);
                break;
            }
            ZtValueRelease(t_path);
        }
    }
    ZtValueRelease(t_key);
    return t_ok;
}

bool ZtImageRepCollectDensities(ZtStringRef base, ZtStringRef extension, ZtDensityItem*& r_items,
                                uint32_t& r_count)
{
    constexpr uint32_t kRows = sizeof kDensityRows / sizeof kDensityRows[0];
    ZtDensityItem* t_items;
    // Each row yields at most one representation, so one slot per row is always enough.
    if (!ZtMemoryNewArray(kRows, t_items)) return false;
    uint32_t t_count = 0;
    for (const ZtDensityRow& t_row : kDensityRows) {
        ZtImageRep* t_rep = nullptr;
        if (!ZtImageRepGetForDensity(base, extension, t_row.density, t_rep)) {
            // Only the first t_count slots are filled, so just those are released.
            ZtDensityItemsFree(t_items, t_count);
            return false;
        }
        if (t_rep == nullptr) continue;
        t_items[t_count].rep = t_rep;
        t_items[t_count].density = t_row.density;
        t_count++;
    }
    r_items = t_items;
    r_count = t_count;
    return true;
}

// The cache is asked for the whole path only when it has no known suffix, because the joined
// representation carries that path as its key. A suffixed path goes through
// ZtImageRepGetForDensity, which uses the canonical key instead.
bool ZtImageRepGetForPath(ZtStringRef path, ZtImageRep*& r_rep)
{
    ZtStringRef t_base, t_extension;
    bool t_has_suffix;
    float t_density;
    if (!ZtImageFilePathSplit(path, t_base, t_extension, t_has_suffix, t_density)) return false;
    bool t_ok = true;
    r_rep = nullptr;
    ZtImageRep* t_found;
    if (t_has_suffix) {
        t_ok = ZtImageRepGetForDensity(t_base, t_extension, t_density, r_rep);
    } else if (ZtImageRepCacheFind(path, t_found)) {
        r_rep = t_found->Retain();
    } else {
        ZtDensityItem* t_items = nullptr;
        uint32_t t_count = 0;
        t_ok = ZtImageRepCollectDensities(t_base, t_extension, t_items, t_count);
        if (t_ok && t_count != 0) t_ok = ZtDensityMappedImageRep::Create(path, t_items, t_count, r_rep);
        // The joined representation retained the items itself, so the collected references are
        // released whether or not it was created. After a failed collection t_items is still null.
        ZtDensityItemsFree(t_items, t_count);
    }
    ZtValueRelease(t_base);
    ZtValueRelease(t_extension);
    return t_ok;
}

// ---- Paths.

bool ZtPathIsUrl(ZtStringRef path)
{
    return ZtStringBeginsWithCString(path, "http://", kZtStringOptionCompareCaseless) ||
           ZtStringBeginsWithCString(path, "https://", kZtStringOptionCompareCaseless) ||
           ZtStringBeginsWithCString(path, "ftp://", kZtStringOptionCompareCaseless);
}

bool ZtPathBeginsWithSlash(ZtStringRef path)
{
    return ZtStringGetLength(path) > 0 && ZtStringGetCharAtIndex(path, 0) == '/';
}

bool ZtPathHasDriveColon(ZtStringRef path)
{
    return ZtStringGetLength(path) > 1 && ZtStringGetCharAtIndex(path, 1) == ':';
}

bool ZtPathIsAbsolute(ZtStringRef path)
{
    return ZtPathBeginsWithSlash(path) || ZtPathHasDriveColon(path);
}

bool ZtPathEndsWithSeparator(ZtStringRef path)
{
    uint32_t t_length = ZtStringGetLength(path);
    if (t_length == 0) return false;
    // A bare drive such as C: counts as ending in a separator, so appending a.png gives C:a.png
    // with no slash added.
    return ZtStringGetCharAtIndex(path, t_length - 1) == '/' || (t_length == 2 && ZtPathHasDriveColon(path));
}

// The result is always a reference the caller releases, even when it is one of the arguments. For
// example, /img and //a.png give /img/a.png, while an empty folder returns the relative path with
// its leading slashes intact.
bool ZtPathAppend(ZtStringRef folder, ZtStringRef relative, ZtStringRef& r_path)
{
    uint32_t t_length = ZtStringGetLength(relative);
    if (t_length == 0) {
        r_path = ZtRetain(folder);
        return true;
    }
    if (ZtStringGetLength(folder) == 0) {
        r_path = ZtRetain(relative);
        return true;
    }
    uint32_t t_skip = 0;
    while (t_skip < t_length && ZtStringGetCharAtIndex(relative, t_skip) == '/')
        t_skip++;
    ZtStringRef t_rest;
    if (!ZtStringCopySubstring(relative, ZtRangeMake(t_skip, t_length - t_skip), t_rest)) return false;
    bool t_ok = ZtStringFormat(r_path, ZtPathEndsWithSeparator(folder) ? "%@%@" : "%@/%@", folder, t_rest);
    ZtValueRelease(t_rest);
    return t_ok;
}

bool ZtImageRepResolveResourcePath(ZtStringRef name, ZtStringRef& r_path)
{
    ZtScriptModuleRef t_module = ZtScriptGetRunningModule();
    ZtStringRef t_folder = nullptr;
    // The module is tested first because the folder lookup needs one. On success the folder string
    // belongs to this function, which releases it after joining.
    if (t_module == nullptr || !ZtExtensionGetResourceFolder(t_module, t_folder)) return false;
    bool t_ok = ZtPathAppend(t_folder, name, r_path);
    ZtValueRelease(t_folder);
    return t_ok;
}
