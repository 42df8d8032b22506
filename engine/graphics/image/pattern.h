// Fill patterns: an image tiled under a pattern transform with a resampling filter, as objects fill
// with an image. A pattern shows either a fixed graphics-layer image or the frames of an image
// representation; the graphics context locks the pattern's image for the device transform it draws
// under and hands it to the graphics layer's pattern paint.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"

class ZtImageRep;

struct ZtPattern
{
    ZtImageRep* source;           // retained; what the pattern shows when there is no fixed image
    ZtGAffineTransform transform; // pattern space to user space
    uint32_t filter;              // ZtGImageFilter
    ZtGImageRef fixed_image;      // retained; used as it is when present
    // For a pattern transform that rotates or skews: the source frame kept for the frame scales it
    // was locked at, and the transform from its pixels to user space that the paint repeats it under.
    ZtGImageRef cached_image;
    ZtGAffineTransform cached_transform;
    float cached_x_scale, cached_y_scale;
    uint32_t use_count;
};

// A pattern over a representation (retained) with the pattern transform (a, b, c, d, tx, ty) and
// one use; false when the record cannot be allocated.
bool ZtPatternCreateWithImageRep(ZtImageRep* source, float a, float b, float c, float d, float tx, float ty,
                                 uint32_t filter, ZtPattern*& r_pattern);
// A pattern over its own copy of the raster's pixels, scaled by `scale` in both directions, with
// one use. On failure nothing is left behind.
bool ZtPatternCreateWithRaster(const ZtGRaster& raster, float scale, uint32_t filter, ZtPattern*& r_pattern);
// Both accept null. The last release frees the images, the source and the record.
ZtPattern* ZtPatternRetain(ZtPattern* pattern);
void ZtPatternRelease(ZtPattern* pattern);

// The image to tile and the transform from its pixels to user space when drawing under
// `device_transform`. The image is retained; hand it back to ZtPatternUnlockImage. False for null
// and for a pattern whose image cannot be had.
bool ZtPatternLockImage(ZtPattern* pattern, const ZtGAffineTransform& device_transform, ZtGImageRef& r_image,
                        ZtGAffineTransform& r_transform);
void ZtPatternUnlockImage(ZtPattern* pattern, ZtGImageRef image);

// max(|a| + |c|, |b| + |d|): the most the transform stretches a unit step along an axis.
float ZtGAffineTransformGetMaxScale(const ZtGAffineTransform& transform);

class ZtImage;
class ZtObject;

// Finds the image control an object names by id (through the stacks of its parent scripts, then in
// its own stack), or null. Installed by the object model; without one no id resolves.
typedef ZtImage* (*ZtImageResolver)(ZtObject* object, uint32_t id);
extern ZtImageResolver g_imageResolveById;

// The pattern list: one shared pattern per image control among all the objects that fill with it.
// The engine makes one list when it opens (g_patterns) and deletes it when it closes.
class ZtImageList
{
public:
    ZtImageList();
    ~ZtImageList();
    ZtImageList(const ZtImageList&) = delete;
    ZtImageList& operator=(const ZtImageList&) = delete;

    // The pattern of the image that `object` names by `id`, with one more use counted; null when
    // no image resolves or the pattern or its node cannot be made. The list keeps the pattern.
    ZtPattern* GetPattern(uint32_t id, ZtObject* object);
    // Gives back one use of the pattern and clears the handle; the last use deletes the node and
    // releases the pattern. A handle that no node holds is left as it is.
    void FreePattern(ZtPattern*& x_pattern);

    // How many images have a node: for checks.
    uint32_t GetNodeCount() const;

private:
    struct Node
    {
        Node* next;
        Node* previous;
        ZtImage* image;
        ZtPattern* pattern;
        uint32_t use_count;
    };
    void Unlink(Node* node);

    Node* m_head = nullptr;
};
