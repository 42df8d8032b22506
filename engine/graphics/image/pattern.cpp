// Fill patterns over fixed images and over image representations, and the pattern list.

#include "engine/graphics/image/pattern.h"

#include <cmath>
#include <new>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_rep.h"
#include "foundation/include/zt_value.h"

// Builds patterns that supply an image and a transform for painting, and shares them between users
// of the same image. A pattern holds either a fixed image made at creation or a retained
// representation whose frame is chosen at each lock to suit the device scale. ZtPatternLockImage
// hands out a retained image that ZtPatternUnlockImage releases. ZtImageList keeps a circular list
// with one node per image, where each successful GetPattern is balanced by one FreePattern.
ZtImageResolver g_imageResolveById = nullptr;

bool ZtPatternCreateWithImageRep(ZtImageRep* source, float a, float b, float c, float d, float tx, float ty,
                                 uint32_t filter, ZtPattern*& r_pattern)
{
    ZtPattern* t_pattern;
    if (!ZtMemoryNew(t_pattern)) return false;
    // Only a reference to the source is taken; no frame is locked until ZtPatternLockImage knows
    // the device scale.
    t_pattern->source = ZtImageRepRetain(source);
    t_pattern->transform = ZtGAffineTransformMake(a, b, c, d, tx, ty);
    t_pattern->filter = filter;
    t_pattern->use_count = 1;
    r_pattern = t_pattern;
    return true;
}

bool ZtPatternCreateWithRaster(const ZtGRaster& raster, float scale, uint32_t filter, ZtPattern*& r_pattern)
{
    ZtPattern* t_pattern;
    if (!ZtMemoryNew(t_pattern)) return false;
    // The image is made up front, so this pattern has no source and ignores the device scale when
    // locked. On failure the pattern is deleted directly, as it owns nothing yet.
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

// The last release drops both images and the source along with the pattern; earlier ones only
// lower the count.
void ZtPatternRelease(ZtPattern* pattern)
{
    if (pattern == nullptr || --pattern->use_count != 0) return;
    ZtGImageRelease(pattern->fixed_image);
    ZtGImageRelease(pattern->cached_image);
    ZtImageRepRelease(pattern->source);
    ZtMemoryDelete(pattern);
}

// Gives the larger side of the bounding box of a transformed unit square; translation plays no
// part. A plain scale of 2 gives 2, while a 45 degree rotation gives 0.707 + 0.707 = 1.414, so
// turned patterns ask for a denser frame.
float ZtGAffineTransformGetMaxScale(const ZtGAffineTransform& transform)
{
    float t_x = std::fabs(transform.a) + std::fabs(transform.c);
    float t_y = std::fabs(transform.b) + std::fabs(transform.d);
    return t_x > t_y ? t_x : t_y;
}

bool ZtPatternLockImage(ZtPattern* pattern, const ZtGAffineTransform& device_transform, ZtGImageRef& r_image,
                        ZtGAffineTransform& r_transform)
{
    if (pattern == nullptr) return false;
    if (pattern->fixed_image != nullptr) {
        r_image = ZtGImageRetain(pattern->fixed_image);
        r_transform = pattern->transform;
        return true;
    }
    if (pattern->source == nullptr) return false;

    const ZtGAffineTransform& t_pattern = pattern->transform;
    // The density combines the pattern's own scale with the device's, so an enlarged pattern can
    // get a frame with more pixels.
    float t_density = ZtGAffineTransformGetMaxScale(ZtGAffineTransformConcat(t_pattern, device_transform));
    ZtGImageFrame t_frame = {nullptr, 1.0f, 1.0f};
    if (!ZtImageRepLockImageFrame(pattern->source, 0, t_density, t_frame)) return false;
    // Frame pixels to pattern units.
    ZtGAffineTransform t_to_units =
        ZtGAffineTransformMakeScale(1.0f / t_frame.x_scale, 1.0f / t_frame.y_scale);

    bool t_ok = true;
    if (t_pattern.b == 0.0f && t_pattern.c == 0.0f) {
        r_image = ZtGImageRetain(t_frame.image);
        r_transform = ZtGAffineTransformConcat(t_pattern, t_to_units);
    } else {
        // A rotating or skewing pattern keeps the frame it was last drawn with, one for each frame
        // scale. The frame is tiled untouched and the whole transform goes to the paint, which
        // repeats it in pattern space: a frame turned in advance could only repeat its upright
        // bounding box, leaving gaps between the turned tiles.
        if (pattern->cached_image != nullptr &&
            (pattern->cached_x_scale != t_frame.x_scale || pattern->cached_y_scale != t_frame.y_scale)) {
            ZtGImageRelease(pattern->cached_image);
            pattern->cached_image = nullptr;
        }
        if (pattern->cached_image == nullptr) {
            pattern->cached_image = ZtGImageRetain(t_frame.image);
            pattern->cached_x_scale = t_frame.x_scale;
            pattern->cached_y_scale = t_frame.y_scale;
            // Stored with the image and reused until the frame scale changes, so code that alters
            // the pattern's transform must drop cached_image too.
            pattern->cached_transform = ZtGAffineTransformConcat(t_pattern, t_to_units);
        }
        t_ok = pattern->cached_image != nullptr;
        if (t_ok) {
            r_image = ZtGImageRetain(pattern->cached_image);
            r_transform = pattern->cached_transform;
        }
    }
    // Reached from both branches, so the frame lock is always given back. The caller's image has
    // its own reference by now and outlives the unlock.
    ZtImageRepUnlockImageFrame(pattern->source, 0, t_frame);
    return t_ok;
}

void ZtPatternUnlockImage(ZtPattern* pattern, ZtGImageRef image)
{
    if (pattern != nullptr) ZtGImageRelease(image);
}

// ---- The pattern list.

ZtImageList::ZtImageList() = default;

// Nodes go whatever their use count, so patterns obtained from GetPattern must not be relied on
// after the list is gone.
ZtImageList::~ZtImageList()
{
    while (m_head != nullptr) {
        Node* t_node = m_head;
        Unlink(t_node);
        ZtPatternRelease(t_node->pattern);
        ZtMemoryDelete(t_node);
    }
}

// Takes the node out of the ring without freeing it or its pattern. A node that is its own
// neighbour is the last one and empties the list; otherwise the head moves on if it was the one
// removed.
void ZtImageList::Unlink(Node* node)
{
    if (node->next == node) {
        m_head = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (m_head == node) m_head = node->next;
    }
    node->next = node->previous = nullptr;
}

uint32_t ZtImageList::GetNodeCount() const
{
    uint32_t t_count = 0;
    const Node* t_node = m_head;
    // The ring has no null end, so the walk stops on returning to the head, which has to be
    // counted before that test.
    if (t_node != nullptr) do {
            t_count++;
            t_node = t_node->next;
        } while (t_node != m_head);
    return t_count;
}

// The returned pattern is borrowed from the node: the call raises the node's use count, not the
// pattern's. Two calls for one image give the same pattern with a count of 2, and the second
// FreePattern removes it.
ZtPattern* ZtImageList::GetPattern(uint32_t id, ZtObject* object)
{
    ZtImage* t_image = g_imageResolveById != nullptr ? g_imageResolveById(object, id) : nullptr;
    if (t_image == nullptr) return nullptr;
    Node* t_node = m_head;
    if (t_node != nullptr) {
        while (t_node->image != t_image) {
            t_node = t_node->next;
            if (t_node == m_head) {
                t_node = nullptr;
                break;
            }
        }
    }
    if (t_node == nullptr) {
        // A node that cannot be allocated gives no pattern.
        if (!ZtMemoryNew(t_node)) return nullptr;
        t_node->image = t_image;
        if (m_head == nullptr) {
            t_node->next = t_node->previous = t_node;
            m_head = t_node;
        } else {
            // The head's previous node is the tail, so the new node goes in at the end without a
            // walk.
            t_node->next = m_head;
            t_node->previous = m_head->previous;
            m_head->previous->next = t_node;
            m_head->previous = t_node;
        }
    }
    // A node with no uses has just been added, since FreePattern removes nodes that reach 0. If
    // the pattern cannot be made, the node is taken out again so that no entry without a pattern
    // stays listed.
    if (t_node->use_count == 0 && !t_image->MakePattern(t_node->pattern)) {
        Unlink(t_node);
        ZtMemoryDelete(t_node);
        return nullptr;
    }
    t_node->use_count++;
    return t_node->pattern;
}

void ZtImageList::FreePattern(ZtPattern*& x_pattern)
{
    if (x_pattern == nullptr || m_head == nullptr) return;
    Node* t_node = m_head;
    while (t_node->pattern != x_pattern) {
        t_node = t_node->next;
        if (t_node == m_head) return;
    }
    // Cleared only once the pattern is found; one that is not in this list leaves the caller's
    // pointer as it was.
    x_pattern = nullptr;
    if (--t_node->use_count != 0) return;
    Unlink(t_node);
    ZtPatternRelease(t_node->pattern);
    ZtMemoryDelete(t_node);
}
