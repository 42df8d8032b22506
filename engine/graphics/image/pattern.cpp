// Fill patterns over fixed images.

#include "engine/graphics/image/pattern.h"

#include "foundation/include/zt_value.h"

bool ZtPatternCreateWithRaster(const ZtGRaster& raster, float scale, uint32_t filter, ZtPattern*& r_pattern)
{
    ZtPattern* t_pattern;
    if (!ZtMemoryNew(t_pattern)) return false;
    if (!ZtGImageCreateWithRaster(raster, t_pattern->fixed_image)) {
        ZtMemoryDelete(t_pattern);
        return false;
    }
    t_pattern->transform = ZtGAffineTransformMakeScale(scale, scale);
    t_pattern->filter = filter;
    t_pattern->use_count = 1;
    r_pattern = t_pattern;
    return true;
}

ZtPattern* ZtPatternRetain(ZtPattern* pattern)
{
    if (pattern != nullptr) pattern->use_count++;
    return pattern;
}

void ZtPatternRelease(ZtPattern* pattern)
{
    if (pattern == nullptr || --pattern->use_count != 0) return;
    ZtGImageRelease(pattern->fixed_image);
    ZtGImageRelease(pattern->cached_image);
    // Patterns over representations are not made yet, so no pattern holds a source to release.
    ZtMemoryDelete(pattern);
}

bool ZtPatternLockImage(ZtPattern* pattern, const ZtGAffineTransform& device_transform, ZtGImageRef& r_image,
                        ZtGAffineTransform& r_transform)
{
    (void)device_transform; // a fixed image is the same at every density
    if (pattern == nullptr || pattern->fixed_image == nullptr) return false;
    r_image = ZtGImageRetain(pattern->fixed_image);
    r_transform = pattern->transform;
    return true;
}

void ZtPatternUnlockImage(ZtPattern* pattern, ZtGImageRef image)
{
    if (pattern != nullptr) ZtGImageRelease(image);
}
