// The EPS control: construction and copies, importing a file and reading its header comments,
// scaling to the rectangle, the frame it draws, its mouse messages and its record.

#include "engine/controls/eps.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/controls/image.h"
#include "engine/core/cstring_util.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

// Keeps an Encapsulated PostScript text together with what its header comments say, and ties the
// control's size to the bounding box. Import fills the text, ParseHeader derives the box and the
// page offsets, and SizeToBoundingBox then sets the rectangle. In the other direction SetRect
// stores a new size and Rescale derives the scales from it. Both directions convert with the two
// points-per-pixel globals, which the default constructor recomputes. Save and Load must agree
// field by field, with the flags word and the version deciding which optional fields are present.
double g_epsHorizontalPointsPerPixel = 1.0;
double g_epsVerticalPointsPerPixel = 1.0;
ZtEps* g_templateEps = nullptr;

namespace {

// The fallback box in points, at 72 points to the inch: 612 by 792 is 8.5 by 11 inches.
// ParseHeader starts from it and leaves it in place when the comments give no usable box.
constexpr uint16_t kLetterWidth = 612;
constexpr uint16_t kLetterHeight = 792;
// The state bits of a move or resize by the pointer tool.
constexpr uint32_t kStateMovedOrResized = 0xF80;
// The first byte of a binary EPS file, whose header locates the PostScript section.
constexpr uint8_t kBinaryMarker = 0xC5;
// The part of the binary header that is read: the marker at byte 0, the section's offset in bytes
// 4 to 7 and its length in bytes 8 to 11.
constexpr uint32_t kBinaryHeaderSize = 12;
constexpr uint32_t kScaleUnit = 65535;

// Points per pixel along one axis of the screen; 1 when the screen cannot tell.
double PointsPerPixel(uint16_t millimetres, uint16_t pixels)
{
    // Zero pixels would divide by zero here, and zero millimetres would give a factor of 0, by
    // which SizeToBoundingBox later divides.
    if (millimetres == 0 || pixels == 0) return 1.0;
    // Millimetres over 25.4 are inches: 508 mm across 1920 pixels is 20 inches or 1440 points, so
    // 0.75 points per pixel.
    return millimetres * 72.0 / (pixels * 25.4);
}

// The two axes are worked out apart, since pixels need not be square. The results are shared, so a
// new value also applies to the next Rescale or SizeToBoundingBox of controls that already exist.
void ComputePointsPerPixel()
{
    if (g_screen == nullptr) {
        g_epsHorizontalPointsPerPixel = g_epsVerticalPointsPerPixel = 1.0;
        return;
    }
    g_epsHorizontalPointsPerPixel = PointsPerPixel(g_screen->GetWidthMM(), g_screen->PlatformGetWidth());
    g_epsVerticalPointsPerPixel = PointsPerPixel(g_screen->GetHeightMM(), g_screen->PlatformGetHeight());
}

// A truncated value kept within the range of the field that stores it.
template <typename Field> Field TruncTo(double value, double low, double high)
{
    // NaN is unequal to itself. It would pass both range checks below, and converting it to an
    // integer is undefined, so it becomes 0 here.
    if (!(value == value)) return 0;
    value = std::trunc(value);
    if (value < low) value = low;
    if (value > high) value = high;
    // The value is whole and in range by now, so neither cast changes it: for TruncSize, 70000.9
    // has become 65535 and -3.2 has become 0.
    return Field(int64_t(value));
}

uint16_t TruncSize(double value)
{
    return TruncTo<uint16_t>(value, 0, 65535);
}

// Null comes back both for a null text and when memory runs out. The block comes from the engine's
// allocator, as FreeDocument expects.
char* CopyCString(const char* text)
{
    if (text == nullptr) return nullptr;
    void* block = nullptr;
    if (!ZtMemoryAllocateCopy(text, std::strlen(text) + 1, block)) return nullptr;
    return static_cast<char*>(block);
}

// The offset of `needle` in text[from, size), ignoring case.
bool Find(const char* text, uint32_t size, uint32_t from, const char* needle, uint32_t& r_offset)
{
    // Also keeps `size - from` from wrapping when the start lies past the end, as the search from
    // match + 24 in ParseHeader can.
    if (from >= size) return false;
    uint32_t found = 0;
    if (!ZtUtilFindSubstring(ZtCharSpanMake(needle, uint32_t(std::strlen(needle))),
                             ZtCharSpanMake(text + from, size - from), false, found))
        return false;
    // The search reports a position within the span it was given, so the start is added back: a
    // hit at 5 in a search from 100 is offset 105.
    r_offset = from + found;
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal real after optional white space: an optional sign, digits with an optional fraction
// and an optional exponent. Reads within text[x_offset, size) whatever the host's locale.
bool ReadReal(const char* text, uint32_t size, uint32_t& x_offset, double& r_value)
{
    // Works on a local position that is stored only on success, so a failed read leaves both
    // x_offset and r_value untouched.
    uint32_t at = x_offset;
    while (at < size && IsSpace(text[at]))
        at++;
    bool negative = false;
    if (at < size && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    double value = 0;
    bool digits = false;
    while (at < size && IsDigit(text[at])) {
        value = value * 10 + (text[at++] - '0');
        digits = true;
    }
    if (at < size && text[at] == '.') {
        at++;
        double unit = 0.1;
        while (at < size && IsDigit(text[at])) {
            value += (text[at++] - '0') * unit;
            unit /= 10;
            digits = true;
        }
    }
    // A sign or a point alone is no number, while `5.` and `.5` both pass, because one digit on
    // either side of the point is enough.
    if (!digits) return false;
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
        // Remembers the place of the e: without digits behind it, it is not part of the number,
        // and the position goes back to it.
        uint32_t mark = at++;
        bool negative_exponent = false;
        if (at < size && (text[at] == '+' || text[at] == '-')) negative_exponent = text[at++] == '-';
        if (at < size && IsDigit(text[at])) {
            int32_t exponent = 0;
            while (at < size && IsDigit(text[at])) {
                // Stops growing once it has reached 10000 but still passes over the digits. That
                // keeps the exponent from overflowing, and std::pow gives infinity or zero at that
                // size anyway.
                if (exponent < 10000) exponent = exponent * 10 + (text[at] - '0');
                at++;
            }
            value *= std::pow(10.0, negative_exponent ? -exponent : exponent);
        } else {
            at = mark;
        }
    }
    x_offset = at;
    r_value = negative ? -value : value;
    return true;
}

// Put together byte by byte, so the result does not depend on the host's byte order. The bytes are
// taken as unsigned, or one above 0x7F would spread its sign over the higher bits. The bytes 20 01
// 00 00 give 0x120, which is 288.
uint32_t ReadLittleEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Whether `size` bytes of a file hold all they claim: a text file always; a binary file (its first
// byte the marker) only when its header is complete and its PostScript section lies inside it.
bool IsWholeFile(const char* text, uint32_t size)
{
    if (size == 0 || uint8_t(text[0]) != kBinaryMarker) return true;
    if (size < kBinaryHeaderSize) return false;
    const uint32_t offset = ReadLittleEndian32(text + 4), length = ReadLittleEndian32(text + 8);
    // The length is compared with what remains after the offset, since offset + length could wrap
    // in 32 bits. With 100 bytes and an offset of 40, a length of 60 passes and 61 does not.
    return offset <= size && length <= size - offset;
}

// A number other than 1 and 2 gives the text 3, so MouseDown and MouseUp check the button before
// they ask.
ZtStringRef ButtonText(uint16_t button)
{
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

} // namespace

// The swap changes the caller's memory as well as the answer, so a second call on the same word
// undoes the first.
uint32_t ZtByteOrderSwap32InPlace(uint32_t* x_value)
{
    if (g_ioByteSwap) *x_value = ZtUtilByteSwap32(*x_value);
    return *x_value;
}

// ---- Life cycle.

ZtEps::ZtEps()
{
    ChangeFlags(kZtEpsFlagConstructed, true);
    // SizeToBoundingBox divides by these factors, so they must be current before it runs.
    ComputePointsPerPixel();
    SizeToBoundingBox();
}

// Each block is allocated anew, because every control frees its own. A block that cannot be had
// leaves its pointer null and its size or count 0, so the copy stays consistent though it lacks
// that part.
ZtEps::ZtEps(const ZtEps& source)
    : ZtControl(source), m_x_scale(source.m_x_scale), m_y_scale(source.m_y_scale), m_angle(source.m_angle),
      m_box_x(source.m_box_x), m_box_y(source.m_box_y), m_box_width(source.m_box_width),
      m_box_height(source.m_box_height), m_current_page(source.m_current_page)
{
    void* block = nullptr;
    if (source.m_postscript != nullptr &&
        ZtMemoryAllocateCopy(source.m_postscript, size_t(source.m_postscript_size) + 1, block)) {
        m_postscript = static_cast<char*>(block);
        m_postscript_size = source.m_postscript_size;
    }
    m_prolog = CopyCString(source.m_prolog);
    if (source.m_page_count != 0 &&
        ZtMemoryAllocateCopy(source.m_page_offsets, sizeof(uint32_t) * source.m_page_count, block)) {
        m_page_offsets = static_cast<uint32_t*>(block);
        m_page_count = source.m_page_count;
    }
    if (source.m_preview != nullptr) m_preview = new (std::nothrow) ZtImage(*source.m_preview);
    if (m_preview != nullptr) m_preview->SetOwner(this);
    // Set from what this copy really holds, since memory for the image may have run out; Load goes
    // by this flag when it looks for an image.
    ChangeFlags(kZtEpsFlagHasPreview, m_preview != nullptr);
    // The source may be copied in the middle of a press or a drag. A copy that started out pressed
    // would refuse its first click in MouseDown.
    SetState(uint32_t(kZtControlStateButtonDown) | kStateMovedOrResized, false);
}

ZtEps::~ZtEps()
{
    while (GetOpenCount() != 0)
        Close();
    FreeDocument();
    delete m_preview;
}

// Resets each pointer together with its size or count, so it can run twice and Load can fill the
// members afterwards. The box, the scales and the preview stay.
void ZtEps::FreeDocument()
{
    ZtMemoryDeallocate(m_postscript);
    m_postscript = nullptr;
    m_postscript_size = 0;
    ZtMemoryDeallocate(m_prolog);
    m_prolog = nullptr;
    ZtMemoryDeallocate(m_page_offsets);
    m_page_offsets = nullptr;
    m_page_count = 0;
}

// A new identifier comes from the stack of the new owner, or from this control's own stack when no
// owner is given; without a stack StoreId is not called. Null means that memory ran out.
ZtControl* ZtEps::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtEps* copy = new (std::nothrow) ZtEps(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

// Keeps the flag in step with the scales: Save writes the vertical scale only with the flag set,
// and without it Load takes the horizontal scale for both. The rectangle is not resized here.
void ZtEps::SetScales(double x_scale, double y_scale)
{
    m_x_scale = x_scale;
    m_y_scale = y_scale;
    ChangeFlags(kZtEpsFlagSeparateScales, x_scale != y_scale);
}

void ZtEps::GetBoundingBox(int16_t& r_x, int16_t& r_y, uint16_t& r_width, uint16_t& r_height) const
{
    r_x = m_box_x, r_y = m_box_y, r_width = m_box_width, r_height = m_box_height;
}

void ZtEps::SetPreview(ZtImage* preview)
{
    // Passing the preview that is already held must not delete it, since the same pointer is
    // stored again below.
    if (preview != m_preview) delete m_preview;
    m_preview = preview;
    if (m_preview != nullptr) m_preview->SetOwner(this);
    ChangeFlags(kZtEpsFlagHasPreview, m_preview != nullptr);
}

// The old block is freed first, so `text` must not be the block already held. A null text gives
// the size 0 whatever was passed.
void ZtEps::TakePostScript(char* text, uint32_t size)
{
    ZtMemoryDeallocate(m_postscript);
    m_postscript = text;
    m_postscript_size = text != nullptr ? size : 0;
}

// ---- Import and the header comments.

bool ZtEps::Import(ZtStringRef file_name, ZtSystemFileHandle* stream)
{
    if (stream == nullptr) return false;
    int64_t size = ZtFileGetSize(stream);
    // The size is kept in 32 bits and one byte is added for the closing zero, so the largest
    // 32-bit value is refused too.
    if (size < 0 || uint64_t(size) >= UINT32_MAX) return false;
    void* block = nullptr;
    if (!ZtMemoryAllocate(size_t(size) + 1, block)) return false;
    char* text = static_cast<char*>(block);
    uint64_t read = 0;
    // An empty file skips the read and is accepted; it gives an empty text with the letter-size
    // box.
    if (size != 0 && (!stream->Read(text, uint64_t(size), read) || read != uint64_t(size))) {
        ZtMemoryDeallocate(text);
        return false;
    }
    text[size] = '\0';
    if (!IsWholeFile(text, uint32_t(size))) {
        // A binary file too short for its header, or whose header places the PostScript beyond
        // its end, is refused; the control keeps what it held.
        ZtMemoryDeallocate(text);
        return false;
    }
    // From here the control owns the block. The failures above leave the old document in place.
    TakePostScript(text, uint32_t(size));

    if (file_name != nullptr) {
        uint32_t slash = 0, length = ZtStringGetLength(file_name);
        // Keeps what follows the last slash: in `art/figure.eps` the slash is at 3, so the 10
        // characters from 4 on are taken. Without a slash the whole name is used.
        uint32_t start = ZtStringLastIndexOfChar(file_name, '/', length, kZtStringOptionCompareExact, slash)
                             ? slash + 1
                             : 0;
        ZtStringRef last = nullptr;
        ZtNameRef name = nullptr;
        if (ZtStringCopySubstring(file_name, ZtRange{start, length - start}, last) &&
            ZtNameCreateAndRelease(last, name)) {
            StoreName(name);
            ZtValueRelease(name);
        }
    }
    // The box must be known before the rectangle is sized from it. The scales are not reset, so
    // the new document takes the control's present ones.
    ParseHeader();
    SizeToBoundingBox();
    return true;
}

// Each step searches what the step before it left: the section is cut out, then the preview is
// removed, then the box and the pages are read. The page offsets therefore hold only for the text
// as it stands at the end. The search texts begin with a newline, so a comment matches only at the
// start of a line.
void ZtEps::ParseHeader()
{
    m_box_x = m_box_y = 0;
    m_box_width = kLetterWidth;
    m_box_height = kLetterHeight;
    ZtMemoryDeallocate(m_page_offsets);
    m_page_offsets = nullptr;
    m_page_count = 0;
    if (m_postscript == nullptr) return;

    // A binary file keeps only its PostScript section; a header pointing outside the file leaves
    // the text as it is.
    if (m_postscript_size >= kBinaryHeaderSize && uint8_t(m_postscript[0]) == kBinaryMarker) {
        uint32_t offset = ReadLittleEndian32(m_postscript + 4);
        uint32_t length = ReadLittleEndian32(m_postscript + 8);
        if (offset <= m_postscript_size && length <= m_postscript_size - offset) {
            void* block = nullptr;
            if (ZtMemoryAllocate(size_t(length) + 1, block)) {
                char* section = static_cast<char*>(block);
                // Copied before TakePostScript frees the block that the section lies in.
                std::memcpy(section, m_postscript + offset, length);
                section[length] = '\0';
                TakePostScript(section, length);
            }
        }
    }

    // Taken only now, because the step above may have replaced the block.
    char* text = m_postscript;
    uint32_t size = m_postscript_size;
    static const char kBeginPreview[] = "\n%%BeginPreview:";
    static const char kEndPreview[] = "\n%%EndPreview";
    uint32_t begin = 0, end = 0;
    if (Find(text, size, 0, kBeginPreview, begin) && Find(text, size, begin, kEndPreview, end)) {
        // The cut runs from the newline before the opening comment to the end of the closing
        // comment's name, so the newline behind it still separates the lines. With matches at 200
        // and 900 and a closing text of 13 bytes, cut_end is 913 and the text shrinks by 713.
        uint32_t cut_end = end + uint32_t(sizeof kEndPreview - 1);
        std::memmove(text + begin, text + cut_end, size - cut_end);
        size -= cut_end - begin;
        text[size] = '\0';
        m_postscript_size = size;
    }

    static const char kBoundingBox[] = "\n%%BoundingBox:";
    uint32_t match = 0;
    if (Find(text, size, 0, kBoundingBox, match)) {
        bool usable = true;
        // The search text has 15 bytes, so after one space the value starts 16 bytes from the
        // match. When it reads (atend), the box is taken from the next such comment, searched from
        // behind those 7 bytes.
        if (uint64_t(match) + 16 + 7 <= size && std::memcmp(text + match + 16, "(atend)", 7) == 0)
            usable = Find(text, size, match + 24, kBoundingBox, match);
        if (usable) {
            uint32_t at = match + uint32_t(sizeof kBoundingBox - 1);
            double corners[4] = {};
            bool all = true;
            for (double& corner : corners)
                if (!(all = ReadReal(text, size, at, corner))) break;
            // A box without width or height is no box: the page stays.
            if (all &&
                !(std::trunc(corners[2] - corners[0]) >= 1 && std::trunc(corners[3] - corners[1]) >= 1))
                all = false;
            // An extent that is NaN fails its comparison above, and the negation makes that a
            // refusal too. The size is the difference of the corners, truncated after subtracting:
            // 10.5 and 200 give x 10 and width 189.
            if (all) {
                m_box_x = TruncTo<int16_t>(corners[0], -32768, 32767);
                m_box_y = TruncTo<int16_t>(corners[1], -32768, 32767);
                m_box_width = TruncSize(corners[2] - corners[0]);
                m_box_height = TruncSize(corners[3] - corners[1]);
            }
        }
    }

    static const char kPage[] = "\n%%Page:";
    // Counts first and fills afterwards, so that the block fits exactly. The cap is the largest
    // number the 16-bit m_page_count can hold.
    uint32_t count = 0;
    for (uint32_t from = 0, page = 0; count < UINT16_MAX && Find(text, size, from, kPage, page);
         from = page + 1)
        count++;
    if (count == 0) return;
    void* block = nullptr;
    if (!ZtMemoryAllocate(sizeof(uint32_t) * count, block)) return;
    m_page_offsets = static_cast<uint32_t*>(block);
    // Stores the offset of the comment's first % and not of the newline: a match at 499 is kept as
    // 500.
    for (uint32_t from = 0, page = 0; m_page_count < count && Find(text, size, from, kPage, page);
         from = page + 1)
        m_page_offsets[m_page_count++] = page + 1;
}

// Turns scaled points into pixels and adds the border on both sides. At scale 0.5 and 0.75 points
// per pixel, a box 612 points wide gives 408 pixels, or 412 with a border of 2.
void ZtEps::SizeToBoundingBox()
{
    int32_t border = (GetFlags() & kZtEpsFlagShowBorder) != 0 ? 2 * GetBorderWidth() : 0;
    ZtRectangle rect = GetRect();
    rect.width =
        TruncSize(TruncSize(m_box_width * m_x_scale / g_epsHorizontalPointsPerPixel) + double(border));
    rect.height =
        TruncSize(TruncSize(m_box_height * m_y_scale / g_epsVerticalPointsPerPixel) + double(border));
    // Goes to the base class directly: ZtEps::SetRect would call Rescale and work new scales out
    // of the truncated size.
    ZtObject::SetRect(rect);
}

void ZtEps::Rescale()
{
    ZtRectangle r = GetRect();
    if ((GetFlags() & kZtEpsFlagShowBorder) != 0) r = ZtUtilRectInset(r, GetBorderWidth());
    // A box without extent cannot be fitted: the scales stay.
    if (m_box_width == 0 || m_box_height == 0) return;
    if ((GetFlags() & kZtEpsFlagSeparateScales) != 0) {
        m_x_scale = r.width * g_epsHorizontalPointsPerPixel / m_box_width;
        m_y_scale = r.height * g_epsVerticalPointsPerPixel / m_box_height;
        return;
    }
    // Compares the ratios of width and height to the box by cross-multiplying and takes the
    // smaller, so that the whole box fits. For 300 by 400 pixels and a box of 612 by 792, 237600
    // is below 244800, so the width decides.
    if (double(r.width) * m_box_height < double(r.height) * m_box_width)
        m_x_scale = r.width * g_epsHorizontalPointsPerPixel / m_box_width;
    else
        m_x_scale = r.height * g_epsHorizontalPointsPerPixel / m_box_height;
    m_y_scale = m_x_scale;
}

void ZtEps::SetRect(ZtRectangle rectangle)
{
    // Read before the base class replaces it. A mere move leaves the scales alone, so they do not
    // drift through rounding.
    ZtRectangle old = GetRect();
    ZtObject::SetRect(rectangle);
    if (rectangle.width != old.width || rectangle.height != old.height) Rescale();
}

// ---- Display and input.

void ZtEps::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool, bool)
{
    if (context == nullptr) return;
    uint32_t flags = GetFlags();
    ZtRectangle rect = GetRect();
    ZtRectangle r = (flags & kZtEpsFlagShowBorder) != 0 ? ZtUtilRectInset(rect, GetBorderWidth()) : rect;
    if ((flags & kZtEpsFlagFilled) != 0) {
        SetForeground(context, 1, false, false);
        context->FillRect(r, false);
    }
    if ((GetState() & kStateMovedOrResized) != 0) {
        // A dashed cross shows where the document goes while the control is moved or resized.
        static const uint8_t kDashes[2] = {4, 4};
        static const ZtColor kZeroColor = {0, 0, 0};
        context->SetLineAttributes(0, 2, kZtCapButt, kZtJoinBevel);
        context->SetForeground(context->GetBlack());
        context->SetBackground(context->GetWhite());
        context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
        context->SetDashes(0, kDashes, 2);
        int32_t right = r.x + r.width, bottom = r.y + r.height;
        const int16_t segments[8] = {
            r.x, r.y, int16_t(right), int16_t(bottom), r.x, int16_t(bottom), int16_t(right), r.y};
        context->DrawSegments(segments, 2);
        // Back to solid lines, so that the border below is not dashed.
        context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
        context->SetBackground(&kZeroColor);
    }
    if ((flags & kZtEpsFlagShowBorder) != 0) {
        if ((flags & kZtEpsFlagThreeD) != 0)
            Draw3DBorder(context, rect, 2, GetBorderWidth());
        else
            DrawOutline(context, rect, GetBorderWidth());
    }
    if ((GetState() & kZtControlStateFocused) != 0) DrawFocusBorder(context, dirty);
}

bool ZtEps::MouseDown(uint16_t button)
{
    // This state bit pairs a press with its release: a second press is refused until MouseUp
    // clears the bit, and MouseUp ignores a release that had no press.
    if ((GetState() & kZtControlStateButtonDown) != 0) return false;
    SetState(kZtControlStateButtonDown, true);
    if (button == 2 || button == 3) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    if (button != 1) return true;
    switch (CurrentTool()) {
    case kZtToolBrowse:
        MessageWithString(g_nameMouseDown, ButtonText(1));
        return true;
    case kZtToolPointer:
        return PointerToolMouseDown(button, true);
    case kZtToolHelp:
        return true;
    default:
        // The press is not taken with this tool, so the bit is cleared again; left set, it would
        // block the next press.
        SetState(kZtControlStateButtonDown, false);
        return false;
    }
}

bool ZtEps::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtControlStateButtonDown) == 0) return false;
    SetState(kZtControlStateButtonDown, false);
    bool inside = !released_outside && IsInside(m_mouse_x, m_mouse_y);
    if (button == 2 || button == 3) {
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
        return true;
    }
    if (button != 1) return true;
    switch (CurrentTool()) {
    case kZtToolBrowse:
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(1));
        return true;
    case kZtToolPointer:
        return PointerToolMouseUp(button, true, released_outside);
    case kZtToolHelp:
        SendHelp();
        return true;
    default:
        return false;
    }
}

// ---- The record.

uint32_t ZtEps::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    // Load decides by this flag whether an image follows, so it must match m_preview before the
    // base record is written.
    ChangeFlags(kZtEpsFlagHasPreview, m_preview != nullptr);
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagEps, handle);
    if (status == 0) status = ZtControl::Save(handle, without_id, subclass_extended, version);
    if (status == 0) status = ZtIOWriteUInt32(m_postscript_size, handle);
    if (status == 0 && m_postscript_size != 0) status = ZtIOWrite(m_postscript, m_postscript_size, 1, handle);
    if (status == 0) status = ZtIOWriteCString(m_prolog, handle, 2);
    // Scales are stored in units of 1/65535 in a signed word, so that scales above 1 keep their value.
    if (status == 0)
        status = ZtIOWriteInt32(TruncTo<int32_t>(m_x_scale * kScaleUnit, INT32_MIN, INT32_MAX), handle);
    // Present only with the flag, which Load tests at the same place. Truncation costs a little:
    // 0.5 becomes 32767.5, is stored as 32767 and reads back as about 0.49999.
    if (status == 0 && (GetFlags() & kZtEpsFlagSeparateScales) != 0)
        status = ZtIOWriteInt32(TruncTo<int32_t>(m_y_scale * kScaleUnit, INT32_MIN, INT32_MAX), handle);
    if (status == 0) status = ZtIOWriteInt16(m_angle, handle);
    if (status == 0) status = ZtIOWriteInt16(m_box_x, handle);
    if (status == 0) status = ZtIOWriteInt16(m_box_y, handle);
    if (status == 0) status = ZtIOWriteUInt16(m_box_width, handle);
    if (status == 0) status = ZtIOWriteUInt16(m_box_height, handle);
    if (status == 0 && m_preview != nullptr) status = m_preview->Save(handle, without_id, false, version);
    // Files of 1300 and before have no page fields: a record written for them leaves them out too,
    // so that it reads back.
    if (version > 1300) {
        if (status == 0) status = ZtIOWriteUInt16(m_current_page, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_page_count, handle);
        for (uint32_t i = 0; status == 0 && i < m_page_count; i++)
            status = ZtIOWriteUInt32(m_page_offsets[i], handle);
    }
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtEps::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    return SaveBaseExtendedProps(stream, without_id, version);
}

uint32_t ZtEps::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    return LoadBaseExtendedProps(stream, version, remaining);
}

// Reads the fields in the order of Save, without the leading tag, which the caller has to consume
// as this method does for the preview. An error returns at once, and the blocks read so far stay
// with the control for its destructor.
uint32_t ZtEps::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    FreeDocument();
    uint32_t size = 0;
    if ((status = ZtIOReadUInt32(&size, handle)) != 0) return status;
    // Checked before anything is allocated, so a damaged size cannot ask for far more memory than
    // the record could fill.
    if (size == UINT32_MAX || !ZtIOHasBytesLeft(handle, size)) return kZtIOStatusError;
    void* block = nullptr;
    if (!ZtMemoryAllocate(size_t(size) + 1, block)) return kZtIOStatusError;
    char* text = static_cast<char*>(block);
    if (size != 0 && (status = ZtIORead(text, size, handle)) != 0) {
        ZtMemoryDeallocate(text);
        return status;
    }
    text[size] = '\0';
    TakePostScript(text, size);
    if ((status = ZtIOReadCString(m_prolog, handle, 2)) != 0) return status;
    int32_t scale = 0;
    if ((status = ZtIOReadInt32(&scale, handle)) != 0) return status;
    m_x_scale = m_y_scale = double(scale) / kScaleUnit;
    if ((GetFlags() & kZtEpsFlagSeparateScales) != 0) {
        if ((status = ZtIOReadInt32(&scale, handle)) != 0) return status;
        m_y_scale = double(scale) / kScaleUnit;
    }
    if ((status = ZtIOReadInt16(&m_angle, handle)) != 0) return status;
    if ((status = ZtIOReadInt16(&m_box_x, handle)) != 0) return status;
    if ((status = ZtIOReadInt16(&m_box_y, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&m_box_width, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&m_box_height, handle)) != 0) return status;
    delete m_preview;
    m_preview = nullptr;
    if ((GetFlags() & kZtEpsFlagHasPreview) != 0) {
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
        if (tag != kZtObjectTagImage) return kZtIOStatusError;
        // Held by the member before it is loaded, so that a failed load does not lose it.
        m_preview = new (std::nothrow) ZtImage;
        if (m_preview == nullptr) return kZtIOStatusError;
        m_preview->SetOwner(this);
        if ((status = m_preview->Load(handle, version)) != 0) return status;
    }
    if (version > 1300) {
        if ((status = ZtIOReadUInt16(&m_current_page, handle)) != 0) return status;
        uint16_t count = 0;
        if ((status = ZtIOReadUInt16(&count, handle)) != 0) return status;
        if (!ZtIOHasBytesLeft(handle, uint64_t(count) * 4)) return kZtIOStatusError;
        if (count != 0) {
            if (!ZtMemoryAllocate(sizeof(uint32_t) * count, block)) return kZtIOStatusError;
            m_page_offsets = static_cast<uint32_t*>(block);
            // FreeDocument has set the count to 0, and it rises only after an offset was read, so
            // it covers just the filled entries.
            for (; m_page_count < count; m_page_count++)
                if ((status = ZtIOReadUInt32(&m_page_offsets[m_page_count], handle)) != 0) return status;
        }
    }
    return LoadPropertySets(handle, version);
}
