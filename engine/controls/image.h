// Images: pictures on a card that the paint tools edit. This holds the part the engine core uses
// when the tool changes (ending a paint edit and a floating selection) and the content and frame
// stepping of animated images; the controls complete it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/object.h"

class ZtImageRep;
struct ZtImageBitmap;
struct ZtPattern;

// Bits of the image's flag word and state word that the frame stepping uses.
enum : uint32_t
{
    kZtImageFlagRepeatCountSet = 0x100000,       // the repeat count was set to 0 or more
    kZtImageStateAnimationNeeded = 0x2000000,    // the animation timer should run
    kZtImageStateAnimatingBackwards = 0x1000000, // a palindrome runs backwards
    kZtImageFlagEncodedContent = 0x20000,        // the content came as encoded data
    kZtImageFlagDontDither = 0x4000,             // "dontdither"
    kZtImageFlagEditing = 0x80000,               // the paint tools edit the image
    kZtImageFlagPreload = 0x1000000,             // decode the first frame as soon as the content is set
    kZtImageFlagLockLocation = 0x8000000,        // "lockloc": the rectangle keeps its place and size
    kZtImageStateEditing = 0x400000,             // an edited bitmap is the content
};

// While set, fitting an image to its content also decodes its first frame (the conversion of images
// to cursors sets it around its call).
extern bool g_imageForcePreload;

struct ZtCompressedBitmap;
typedef struct ZtOpaqueCursor* ZtCursorRef;

class ZtImage : public ZtObject
{
public:
    ZtImage() = default;
    ~ZtImage() override;

    // Ends the image's paint edit when one is in progress.
    virtual void EndPaintEdit();
    // Commits or drops the floating selection of the image and clears the selection state.
    virtual void EndSelection();

    // Shows `rep` (retained; null for none) in place of the current content.
    void SetImageRep(ZtImageRep* rep);
    ZtImageRep* GetImageRep() const { return m_rep; }

    // Shows frame `index` of an animated image (clamped to its frames).
    void SetCurrentFrame(int32_t index);
    // Steps the animation to its next frame: at the end of a pass it counts the repeats down, turns
    // round for palindromes, or stops.
    void AdvanceFrame();

    // Makes a copy of `size` bytes of encoded image data the content (no data: no content), forgets
    // the file name and marks the image changed.
    bool ReplaceBitmap(const void* data, size_t size);

    // Tells the objects that use the image (icons, patterns) that it changed; nothing here.
    virtual void NotifyReferrers();
    // Redraws the whole image on its card; nothing here.
    virtual void LayerRedrawAll();

    // The content's natural size; false without content.
    bool GetSourceGeometry(uint32_t& r_width, uint32_t& r_height);
    // Makes the representation the record's kind calls for (a copy of the record) the content.
    bool SetCompressedBitmap(const ZtCompressedBitmap* record);
    // With the editable representation as content: compresses its bitmap by "paintcompression"
    // (dithering unless "dontdither") into the content, and stops being the engine's edit target.
    bool CompressEditedBitmap();
    // Ends the editing phase of an open image: the edited bitmap becomes the stored content and the
    // editing flags are cleared. False while the image is not open.
    bool StopEditing();
    // Leaves one level of editing: the animation timer stops and an open image stops editing. False
    // when no editing level is open.
    bool EndEdit();
    // Outside editing, fits the rectangle to the content's size around its centre (unless the location
    // is locked), preloads the first frame when asked to, redraws, and restarts the animation of a
    // content of several frames. It opens an editing level in every case.
    void ResizeToRep();
    // Frame 0 as a graphics-layer image at density 1 (retained for the caller); false for metafile
    // content and without content.
    bool CopyFrameImage(ZtGImageRef& r_image);
    // A new cursor made by the screen from frame 0, its hot spot at the top left; the caller frees it
    // through the screen. Null without content or without a screen that makes cursors.
    ZtCursorRef GetCursor();
    // Decodes frame 0 at the stack's pixel scale into the frame cache; false without content.
    bool PreloadFirstFrame();
    // Redraws the area the image covered before its rectangle changed; nothing here.
    virtual void LayerNotifyRectChanged(const ZtRectangle& old_rectangle);

    // A new pattern with one use: over the content with a filter from the resize quality, or over a
    // cleared bitmap of the image's size when there is no content.
    bool CreatePattern(ZtPattern*& r_pattern);
    // A new cleared bitmap of the transformed image's bounds (rounded outwards; `target_size`, when
    // given, sets its width and height) holding the image drawn through the transform and filter,
    // premultiplied. The caller destroys it.
    static bool RenderTransformed(ZtGImageRef image, const ZtGAffineTransform& transform, uint32_t filter,
                                  const uint32_t* target_size, ZtImageBitmap*& r_bitmap);

    uint32_t m_flags = 0;
    uint32_t m_state = 0;
    int16_t m_current_frame = 0;
    int16_t m_repeat_count = 0;
    int16_t m_remaining_repeats = 0;
    bool m_palindrome_frames = false;
    uint32_t m_open_count = 0;
    // 0 normal, 1 good, 2 best, as the "resizequality" property sets it.
    uint8_t m_resize_quality = 0;
    // Levels of editing opened by ResizeToRep and closed by EndEdit.
    uint32_t m_edit_nesting = 0;
    // The file the content came from (retained), or null.
    ZtStringRef m_file_name = nullptr;
    // Set when the image has changed since it was last saved.
    bool m_changed = false;

private:
    ZtImageRep* m_rep = nullptr;
};
