// Images: pictures on a card that the paint tools edit. This holds the part the engine core uses
// when the tool changes (ending a paint edit and a floating selection) and the content and frame
// stepping of animated images; the controls complete it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/control.h"

class ZtImageRep;
class ZtMutableImageRep;
struct ZtImageBitmap;
struct ZtImageDescriptor;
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
    kZtImageStateNaturalResize = 0x400000,       // a resize handle is dragged without scaling the picture
    kZtImageStateDraggingFrame = 0x10000,        // the magnify frame follows the mouse
    kZtImageFlagHasFileName = 0x10000,           // the content is the file "filename" names
    kZtImageFlagPalindrome = 0x200000,           // "palindromeframes"
    kZtImageFlagConstantMask = 0x2000000,        // "constantmask"
    kZtImageFlagRotated = 0x4000000,             // the angle is not 0
    kZtImageStateMagnified = 0x4000,             // "magnify"
    kZtImageStateHiliteLook = 0x80000,           // drawn as the icon of a hilited button: darkened
};

// The phase (0 to 7) of the marching outlines around selections and the magnified region.
extern uint32_t g_imageAntsPhase;

// A printer can embed the encoded bytes of an image in place of its pixels: fills the descriptor's
// data with those of an encoded representation (PNG, GIF, JPEG) and their format when `context`
// prints; leaves it without data otherwise.
void ZtImageDescribeEncodedData(ZtDrawingContext* context, ZtImageRep* rep, ZtImageDescriptor& r_descriptor);

// While set, fitting an image to its content also decodes its first frame (the conversion of images
// to cursors sets it around its call).
extern bool g_imageForcePreload;

struct ZtCompressedBitmap;
typedef struct ZtOpaqueCursor* ZtCursorRef;

// An object that shows the image (a button's icon, a pattern, a cursor), held weakly; the newest
// user is first.
struct ZtImageReferrer
{
    ZtObjectHandle* object;
    ZtImageReferrer* previous;
    ZtImageReferrer* next;
};

class ZtImage : public ZtControl
{
public:
    // A new image shows no border and is not in the tab order.
    ZtImage();
    // The control part, the hot spot, the shared content and its file name, angle, repeat count,
    // resize quality and centre rectangle; the copy shows frame 0 and is not being edited.
    ZtImage(const ZtImage& source);
    ZtImage& operator=(const ZtImage&) = delete;
    ~ZtImage() override;

    uint32_t GetType() const override { return 53; }
    const char* GetTypeName() const override { return "image"; }
    // A copy owned by `owner` (a new id of its stack with `new_ids`); an edit in progress is put
    // into the content first, so that the copy shows it.
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // The image record (tag 14): the object part, the content and the hot spot.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    // The extended block: the resize quality, then a tag with the object's own colours and patterns
    // (moved aside for the record's palette) and the centre rectangle.
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // On the first open, buffering (the global "bufferhiddenimages" or "alwaysbuffer") fits the
    // image to its content and keeps its first frame decoded.
    void Open() override;
    // Ends a running selection, the magnified state and the edit; the last close leaves the
    // buffered state.
    void Close() override;
    // The press by tool: under browse "mouseDown"; under the pointer and image tools the control's
    // press (with Control on a resize handle a natural-size resize); under a paint tool the
    // magnify frame's drag, the magnifier's toggle or the paint tools themselves.
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseMove(int32_t x, int32_t y) override;
    // Double clicks go to the editable bitmap first while editing.
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    // "internal" steps the animation, or the marching outlines of a selection; "internal2" times the
    // magnify frame's outlines.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // The control's work; a magnified image also redraws in the magnifier.
    void Select() override;
    void Deselect() override;
    // Images show no text.
    bool RecomputeFonts(ZtFont*, bool) override { return false; }
    // Begins editing and hands the editable bitmap the last mouse position and the press of
    // `button`; false when the image cannot be edited or the paint tools do not take the press.
    bool BeginPaintAtMouse(uint16_t button);

    // Ends the image's paint edit when one is in progress.
    virtual void EndPaintEdit();
    // The image in its stored encoding (PNG, JPEG, GIF ...) as new data for the caller; false when
    // it has none or it can't be made.
    bool EncodeData(ZtDataRef& r_data);
    // The image as it shows, as the packed device-independent bitmap a drag carries as its image
    // (new data for the caller); false without a bitmap or when memory runs out.
    bool CopyDragImageDIB(ZtDataRef& r_dib);
    // Commits or drops the floating selection of the image and clears the selection state.
    virtual void EndSelection();
    // The selected region (or the whole image) goes to the clipboard as image data; cut also clears
    // the region, delete only clears it.
    void CopySelection();
    void CutSelection();
    void DeleteSelection();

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

    // Tells the objects that use the image (icons, patterns) that it changed, or with `forget` that
    // they must let it go. A user that is gone, that no longer shows the image, or that was told to
    // forget it leaves the list.
    virtual void NotifyReferrers(bool forget = false);
    // Puts `object` at the front of the users told of changes (once only); users that are gone are
    // dropped first, unless users are being told of a change. False when memory runs out.
    bool AddReferrer(ZtObject* object);
    bool HasReferrers() const { return m_referrers != nullptr; }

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
    // A new cursor made by the screen from the picture as it shows at its own size, with the image's
    // hot spot; a picture larger than the screen's largest cursor is scaled down to it (the hot spot
    // with it). The caller frees it through the screen. Null without content or without a screen
    // that makes cursors.
    ZtCursorRef MakeCursor();
    // Makes this image the shape the paint tool of the property stamps: 275 the brush, 280 the
    // eraser, 293 the spray; other ids change nothing.
    void SetAsToolBrush(uint32_t property);
    // Decodes frame 0 at the stack's pixel scale into the frame cache; false without content.
    bool PreloadFirstFrame();

    // A new pattern with one use: over the content at its own size through the image's transform,
    // with a filter from the resize quality, or over a cleared bitmap of the image's size when there
    // is no content.
    bool MakePattern(ZtPattern*& r_pattern);

    // ---- What the property accessors need of the image (the least of it while the image control
    // has no paint buffers).
    // The size the image shows: its content's natural size, else its rectangle's.
    void GetGeometry(uint32_t& r_width, uint32_t& r_height);
    // The size the picture has without scaling: the one saved when a natural-size resize began,
    // while it runs; else GetGeometry's.
    void GetNaturalSize(uint32_t& r_width, uint32_t& r_height);
    // A copy of the pixels as they show (through the transform, at the rectangle's size),
    // premultiplied or straight, for the caller to destroy; false without content.
    bool CopyBitmap(bool premultiplied, ZtImageBitmap*& r_bitmap);
    // The current frame as a bitmap to read (locked in the content; unlock it again). False
    // without content or when it cannot be decoded.
    bool LockBitmap(ZtImageBitmap*& r_bitmap);
    void UnlockBitmap(ZtImageBitmap* bitmap);
    // Draws the image within the dirty rectangle: with its ink and blend level (unless drawn as a
    // sprite or on its own layer), its content 1:1 at its place, its border and focus border, and
    // the magnify frame while magnified.
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    // Draws the source area (in the rectangle's coordinates) of the content into the destination
    // area: a placeholder for a file that could not be opened, picture data played, else the
    // current frame through the transform; arms the animation when it waits for that.
    void DrawContent(ZtDrawingContext* context, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                     int32_t dy, int32_t dw, int32_t dh);
    // The eight marching outlines around the magnified region.
    void DrawMagnifyFrame(ZtDrawingContext* context);
    // Takes the rectangle; the edited bitmap moves with it, a turned image recomputes its
    // transform, and a change of size is reported to the layer and the users of the image.
    void SetRect(ZtRectangle rectangle) override;
    // Draws the whole current frame at its own size centred on (x, y) (each half rounded down),
    // with the image's ink and blend level; buttons draw their icons and fields their image runs
    // through it. `extra_state` kZtImageStateHiliteLook draws it darkened, every colour at half its
    // brightness with the alpha kept, the look of a pressed icon that has no picture of its own.
    void DrawCentered(ZtDrawingContext* context, int32_t x, int32_t y, uint32_t extra_state = 0);
    // Draws the whole current frame into `rect` by an icon gravity: horizontally at the left (1, 5,
    // 7), centred (2, 4, 9), at the right (3, 6, 8) or stretched (10 to 12); vertically centred (1,
    // 3, 9), at the top (2, 5, 6), at the bottom (4, 7, 8) or stretched (10 to 12).
    void DrawAligned(ZtDrawingContext* context, ZtRectangle rect, uint32_t position);
    // The transform from the content's pixels into the rectangle: a rotation for an angle (which
    // resizes and recentres the rectangle unless its location is locked), else a scale to the
    // rectangle's size and the flips; none when the content shows as it is.
    void UpdateTransform();
    // The current frame as it shows: through the transform (brought up to date first when asked), at
    // the rectangle's size or `target_size` (width, height); premultiplied or straight. Unlocked with
    // UnlockBitmap. False without content or when it cannot be drawn.
    bool LockBitmapTransformed(bool premultiplied, bool update_transform, const uint32_t* target_size,
                               ZtImageBitmap*& r_bitmap);
    // The rotation transform for the angle (also 0), resizing and recentring the rectangle as it does.
    void ApplyAngle();
    // The hit shape of the displayed bitmap placed at `origin` within `rect`: solid when every pixel
    // is opaque, else the locked bitmap as mask (UnlockShape unlocks it). False without a bitmap.
    bool LockBitmapShape(const ZtRectangle& rect, ZtPoint origin, ZtObjectShape& r_shape);
    // The bitmap's shape; the rectangle when the image shows a border or a focus border, or has no
    // pixels to read.
    bool LockShape(ZtObjectShape& r_shape) override;
    void UnlockShape(ZtObjectShape& shape) override;
    // A rectangle over the image meets it; a single pixel only where the content shows a pixel that
    // is not clear there (through the transform), unless there is no content to read, the image is
    // selected or its state says every pixel counts.
    bool IntersectsRect(ZtRectangle rect) override;
    // The larger axis scale of the stack's device transform; 1 without a stack.
    double GetDeviceScale() const;
    // Makes a copy of `bitmap` the content, at `scale` pixels a point.
    bool SetBitmap(const ZtImageBitmap* bitmap, double scale);
    // After new content was set: unless the location is locked the rectangle takes the natural size
    // around its centre (the change reported to the layer), an animation without a stored repeat
    // count repeats for ever and starts again, and the image is redrawn.
    void NoteContentChanged();
    // Shows the file `name` (relative to the image's stack; the empty name drops the content).
    void SetFileName(ZtStringRef name);
    // Reads an image file (and, when given, a mask file whose non-white pixels become clear) into
    // the image: the content, its hot spot, the rectangle's size unless the location is locked, the
    // repeat count of an animation, and a name when the image has none (the loader's, else the
    // file's name after its last "/"). 0 on success, 2 when the file gives no image.
    uint32_t ImportFromStream(ZtStringRef path, ZtSystemFileHandle* stream, ZtSystemFileHandle* mask_stream);

    // ---- The image property table's accessors (properties/image_properties.cpp).
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetXHot(ZtExecContext& context, int16_t& r_value);
    void SetXHot(ZtExecContext& context, int16_t value);
    void GetYHot(ZtExecContext& context, int16_t& r_value);
    void SetYHot(ZtExecContext& context, int16_t value);
    void GetHotSpot(ZtExecContext& context, ZtPoint& r_value);
    void SetHotSpot(ZtExecContext& context, ZtPoint value);
    void GetFileName(ZtExecContext& context, ZtNameRef& r_name);
    void SetFileName(ZtExecContext& context, ZtNameRef name);
    void GetAlwaysBuffer(ZtExecContext& context, bool& r_value);
    void SetAlwaysBuffer(ZtExecContext& context, bool value);
    void GetPixmapId(ZtExecContext& context, uint32_t*& x_id);
    void SetPixmapId(ZtExecContext& context, const uint32_t* id);
    void GetDontDither(ZtExecContext& context, bool& r_value);
    void SetDontDither(ZtExecContext& context, bool value);
    void GetMagnify(ZtExecContext& context, bool& r_value);
    void SetMagnify(ZtExecContext& context, bool value);
    void GetSize(ZtExecContext& context, uint32_t& r_size);
    void GetCurrentFrame(ZtExecContext& context, uint32_t& r_frame);
    void SetCurrentFrame(ZtExecContext& context, uint32_t frame);
    void GetFrameCount(ZtExecContext& context, int16_t& r_count);
    void GetPalindromeFrames(ZtExecContext& context, bool& r_value);
    void SetPalindromeFrames(ZtExecContext& context, bool value);
    void GetConstantMask(ZtExecContext& context, bool& r_value);
    void SetConstantMask(ZtExecContext& context, bool value);
    void GetRepeatCount(ZtExecContext& context, int16_t& r_count);
    void SetRepeatCount(ZtExecContext& context, int16_t count);
    void GetFormattedHeight(ZtExecContext& context, int16_t& r_height);
    void GetFormattedWidth(ZtExecContext& context, int16_t& r_width);
    void GetText(ZtExecContext& context, ZtDataRef& r_data);
    void SetText(ZtExecContext& context, ZtDataRef data);
    void GetImageData(ZtExecContext& context, ZtDataRef& r_data);
    void SetImageData(ZtExecContext& context, ZtDataRef data);
    // Begins editing this image and takes the source's displayed bitmap in as a floating selection.
    void PasteImage(ZtImage* source);

    // ---- Painting and the operations on the image's pixels (image_operations.cpp).
    // Whether the editable bitmap is the content.
    bool IsEditing() const;
    // The editable bitmap while editing, else null.
    ZtMutableImageRep* GetMutableRep() const;
    // Makes an editable bitmap of the displayed pixels the content (a cleared one for an empty
    // image); false for an image that shows a file. True at once while editing.
    bool BeginEditing();
    // Compresses the editable bitmap back into the stored content; the image is no longer the
    // paint tools' selection owner or editing target.
    void CommitEditing();
    // Redraws a part of the image given in card coordinates.
    void RedrawRect(ZtRectangle rect);
    // Takes the rectangle and reports the old one as changed.
    void ReplaceRect(ZtRectangle rect);
    // The whole bitmap becomes the selection, under the select tool, as a new paint step.
    void SelectAll();
    // Mirrors the selected pixels (or what floats) in place.
    void FlipSelection(bool horizontal);
    // Mirrors how an image that shows a file is displayed.
    void ToggleFlip(bool horizontal);
    // Turns the selection, or the whole bitmap without one, by `angle` degrees (0 to 359).
    void RotateSelection(int32_t angle);
    // Puts the tool back from before SelectAll and commits the selection.
    void FinishSelection();
    // Cuts or extends the image to `rect` (at least 1 by 1), keeping the pixels where they were.
    void Crop(ZtRectangle rect);
    // The end of a natural-size resize: the picture is cut or extended to the rectangle as it
    // showed while the resize ran.
    void Crop();
    void Undo(void* record) override;
    void FreeUndo(void* record) override;

    // ---- The magnifier (magnifier.cpp).
    // Shows the region around (x, y), relative to the image's top-left corner, in the "Magnify"
    // stack; nothing without that stack.
    void OpenMagnifier(int32_t x, int32_t y);
    // Ends the magnified state; `close_window` also closes the "Magnify" stack.
    void CloseMagnifier(bool close_window);
    // Redraws in the open magnifier what it shows of a card rectangle.
    void RedrawInMagnifier(ZtRectangle rect);
    // The magnifier's drawing: the card under the region, each pixel a square of the factor's side.
    void DrawMagnified(ZtDrawingContext* context, ZtRectangle dirty);
    void GetMaskData(ZtExecContext& context, ZtDataRef& r_data);
    void SetMaskData(ZtExecContext& context, ZtDataRef data);
    void GetAlphaData(ZtExecContext& context, ZtDataRef& r_data);
    void SetAlphaData(ZtExecContext& context, ZtDataRef data);
    void GetResizeQuality(ZtExecContext& context, int32_t& r_quality);
    void SetResizeQuality(ZtExecContext& context, int32_t quality);
    void GetCompression(ZtExecContext& context, int32_t& r_compression);
    void GetAngle(ZtExecContext& context, int16_t& r_angle);
    void SetAngle(ZtExecContext& context, int16_t angle);
    void GetCenterRectangle(ZtExecContext& context, ZtRectangle*& x_rectangle);
    void SetCenterRectangle(ZtExecContext& context, const ZtRectangle* rectangle);
    void GetMetadata(ZtExecContext& context, ZtArrayRef& r_metadata);
    void GetMetadataElement(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);

    // The alpha or mask form of the data getters and setters.
    void GetAlphaOrMaskData(ZtExecContext& context, bool mask, ZtDataRef& r_data);
    // The pixels of the content, `bytes_per_pixel` bytes each written by `copy_row` (source row,
    // target row, columns), as new data the size of the image; rows and columns beyond the content
    // stay 0.
    template <typename CopyRow>
    void ReadPixelData(ZtExecContext& context, uint32_t bytes_per_pixel, CopyRow copy_row, ZtDataRef& r_data);
    void SetAlphaOrMaskData(ZtExecContext& context, bool mask, ZtDataRef data);
    // Writes `data` into the content, rows of its length over the image's height, each given to
    // `copy_row` (source row, target row, bytes of the row that fit); nothing for empty data or an
    // image without width or height.
    template <typename CopyRow>
    void WritePixelData(ZtExecContext& context, uint32_t bytes_per_pixel, ZtDataRef data, CopyRow copy_row);

    // Overrides of the object's setters: the image's users are told.
    void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) override;
    void SetInk(ZtExecContext& context, int32_t ink) override;
    void SetBlendLevel(ZtExecContext& context, uint16_t level) override;

    uint32_t m_state = 0;
    int16_t m_xhot = 1;
    int16_t m_yhot = 1;
    uint16_t m_angle = 0;
    // Bit 0 flips the content horizontally, bit 1 vertically.
    uint8_t m_flips = 0;
    bool m_has_transform = false;
    ZtGAffineTransform m_transform = {1, 0, 0, 1, 0, 0};
    // Left, top, right, bottom; unset while left and top are -32768.
    int16_t m_center_rect[4] = {-32768, -32768, -1, -1};
    int16_t m_current_frame = 0;
    int16_t m_repeat_count = 0;
    int16_t m_remaining_repeats = 0;
    bool m_palindrome_frames = false;
    // 0 normal, 1 good, 2 best, as the "resizequality" property sets it.
    uint8_t m_resize_quality = 0;
    // Levels of editing opened by ResizeToRep and closed by EndEdit.
    uint32_t m_edit_nesting = 0;
    // The file the content came from (retained), or null.
    ZtStringRef m_file_name = nullptr;
    // Set when the image has changed since it was last saved.
    bool m_changed = false;
    // Set while a timed "internal" message for the next frame is queued.
    bool m_animation_armed = false;
    // The natural size when a natural-size resize began.
    uint32_t m_resize_start_width = 0;
    uint32_t m_resize_start_height = 0;
    // The content resized to the rectangle with high-quality resampling, for "best" quality at a
    // plain scale; kept while it matches the size, the flips and the content.
    ZtImageRep* m_resampled = nullptr;

private:
    // A colour list as the object keeps it: colours with their names and pattern ids in slot order.
    struct ZtImageColorList
    {
        ZtColor* colors = nullptr;
        ZtStringRef* names = nullptr;
        uint32_t* patterns = nullptr;
        uint16_t color_set = 0;
        uint16_t color_count = 0;
        uint16_t pattern_count = 0;
    };
    // Exchanges the object's colour list with `x_list`.
    void SwapColorList(ZtImageColorList& x_list);
    void FreeAsideColors();
    bool HasCenterRect() const;
    // The stored picture of a record whose colour list is its palette.
    uint32_t LoadContent(ZtSystemFileHandle* handle, uint32_t version);

    // The natural-size placement of the picture in the rectangle while a natural-size resize runs:
    // the picture's offset (source) and where it lands (destination), in the rectangle's
    // coordinates, anchored at the edges that do not move.
    void GetNaturalPlacement(int32_t& r_source_x, int32_t& r_source_y, int32_t& r_target_x,
                             int32_t& r_target_y) const;
    // Makes the picture a `width` by `height` copy of the picture as shown, its pixels from
    // (`source_x`, `source_y`) on placed at (`target_x`, `target_y`) and the rest clear (the two
    // crops); false when that fails.
    bool SetCroppedPicture(uint32_t width, uint32_t height, int32_t source_x, int32_t source_y,
                           int32_t target_x, int32_t target_y);
    // Frees the referrer list.
    void FreeReferrers();
    // The image owns the paint tools' active selection, whose outlines march on its timer.
    bool SelectionRunning() const;

    // The object's own colours while the record's palette takes their place.
    ZtImageColorList m_aside;
    ZtImageReferrer* m_referrers = nullptr;
    // Users are being told of a change: the list keeps every node until the telling is done.
    bool m_notifying = false;
    ZtImageRep* m_rep = nullptr;
    // The frames drawn through the transform (or copied in the form asked for) for the locks that
    // are held; a few at once, so that two users of one image (two buttons showing it as their icon,
    // intersected) can hold it together.
    static constexpr uint32_t kTransformedLockSlots = 4;
    ZtImageBitmap* m_transformed_locks[kTransformedLockSlots] = {};
};

// A new cleared bitmap of the transformed image's bounds (rounded outwards) holding the image drawn
// through the transform and filter, premultiplied, its transparency flags read from its pixels. With
// `target_size` the bitmap has that width and height and the drawing is scaled from the bounds to
// it. The caller destroys it.
bool ZtImageRenderTransformed(ZtGImageRef image, const ZtGAffineTransform& transform, uint32_t filter,
                              const uint32_t* target_size, ZtImageBitmap*& r_bitmap);
