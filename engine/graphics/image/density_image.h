// Density-mapped images: an image file that exists in several pixel densities, told apart by a
// suffix before the extension ("@2x"), becomes one representation that picks the version serving
// each drawing density and reports the logical size. Also the path helpers of image file lookup and
// the lookup of a running module's resource files.
#pragma once

#include <cstdint>

#include "engine/graphics/image/image_rep.h"

// One representation with the density its file was made for.
struct ZtDensityItem
{
    ZtImageRep* rep; // retained
    float density;
};

class ZtDensityMappedImageRep : public ZtCacheableImageRep
{
public:
    ~ZtDensityMappedImageRep() override;

    uint32_t GetType() override { return kZtImageRepTypeReferenced; }
    uint32_t GetDataCompression() override;
    uint32_t GetFrameCount() override;
    bool GetFrameInfo(uint32_t index, uint32_t& r_duration) override;
    bool LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap) override;
    void UnlockBitmapFrame(uint32_t index, ZtImageBitmap* bitmap) override;
    // The frame's scales are the chosen file's pixels per logical pixel.
    bool LockImageFrame(uint32_t index, double density, ZtGImageFrame& r_frame) override;
    void UnlockImageFrame(uint32_t index, ZtGImageFrame& frame) override;
    // The size of the density-1.0 choice divided by its density.
    bool GetGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool GetMetadata(ZtImageMetadata& r_metadata) override;
    ZtStringRef GetSearchKey() override { return m_search_key; }
    uint64_t GetMemoryUsage() override { return 0; }
    void FlushCache() override {}

    // The entry for a requested density: the smallest density not below it, else the largest; the
    // first of equal densities. False without entries.
    bool ChooseIndex(double density, uint32_t& r_index) const;
    // Appends a representation (retained); false for null or when memory runs out.
    bool AddSubRep(ZtImageRep* rep, float density);
    // A new representation under `key` with the items added in order, with one reference.
    static bool Create(ZtStringRef key, const ZtDensityItem* items, uint32_t count, ZtImageRep*& r_rep);

    uint32_t GetCount() const { return m_count; }
    ZtImageRep* GetSubRep(uint32_t index) const { return m_reps[index]; }
    float GetDensity(uint32_t index) const { return m_densities[index]; }

private:
    ZtImageRep** m_reps = nullptr;
    float* m_densities = nullptr;
    uint32_t m_count = 0;
    bool m_bitmap_locked = false;
    uint32_t m_locked_index = 0;
    ZtStringRef m_search_key = nullptr;
};

void ZtDensityItemsFree(ZtDensityItem* items, uint32_t count);

// The density of a suffix ("@2x" → 2.0; exact case); the suffixes of a density, the canonical one
// first, as a borrowed array of C strings ending in null.
bool ZtImageDensitySuffixFind(ZtStringRef suffix, float& r_density);
bool ZtImageDensitySuffixesForDensity(float density, const char* const*& r_suffixes);

// Splits "folder/name@2x.png" into base "folder/name", extension ".png" (from the file name's first
// dot, so both parts of ".tar.gz"), whether a known suffix was there and its density (1.0 without).
// An unknown "@" suffix stays in the base. False for the empty path.
bool ZtImageFilePathSplit(ZtStringRef path, ZtStringRef& r_base, ZtStringRef& r_extension, bool& r_has_suffix,
                          float& r_density);
// The representation of the file for one density, found under its canonical key; true with none
// when no such file exists.
bool ZtImageRepGetForDensity(ZtStringRef base, ZtStringRef extension, float density, ZtImageRep*& r_rep);
// Every density's file that exists, in table order (ZtDensityItemsFree).
bool ZtImageRepCollectDensities(ZtStringRef base, ZtStringRef extension, ZtDensityItem*& r_items,
                                uint32_t& r_count);
// The representation of an absolute path: the suffixed file alone, or every density of a plain name
// as one density-mapped representation; true with none when no file exists.
bool ZtImageRepGetForPath(ZtStringRef path, ZtImageRep*& r_rep);

// Path helpers.
bool ZtPathIsUrl(ZtStringRef path);
bool ZtPathBeginsWithSlash(ZtStringRef path);
bool ZtPathHasDriveColon(ZtStringRef path);
bool ZtPathIsAbsolute(ZtStringRef path);
bool ZtPathEndsWithSeparator(ZtStringRef path);
// Joins with one "/" between the parts (none after a separator or a drive "X:"), dropping the
// relative path's leading slashes; either part empty gives the other.
bool ZtPathAppend(ZtStringRef folder, ZtStringRef relative, ZtStringRef& r_path);

// The path of `name` in the resources folder of the loaded extension whose code is running; false
// without a running module or for one that is not a loaded extension.
bool ZtImageRepResolveResourcePath(ZtStringRef name, ZtStringRef& r_path);
