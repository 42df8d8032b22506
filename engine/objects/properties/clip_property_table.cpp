// The video and audio clip property tables and the clips' accessors.

#include "engine/objects/properties/clip_property_table.h"

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/exec/exec_tables.h"
#include "engine/script/exec_context.h"

namespace {

// Links the properties of video and audio clips to their accessors and implements those accessors.
// Both tables have the object table as parent, and each clip class returns its own through
// GetPropertyTable. Most getters copy a field or test a flag, while some setters also change a
// flag that records that a value was given. A video clip's text is its raw data read as native
// characters, so setting the text replaces the data and its size.
#define ZT_GET(C, T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<C, T, &C::member>)
// The class is a parameter because both clip classes use these macros.
#define ZT_SET(C, T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<C, T, &C::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
const ZtPropertyTableRow kVideoClipRows[] = {
    {407, false, 1, nullptr, ZT_GET(ZtVideoClip, bool, GetClipFlag<kZtVideoClipFlagDontRefresh>),
     ZT_SET(ZtVideoClip, bool, SetClipFlag<kZtVideoClipFlagDontRefresh>), false, false, 0},
    {408, false, 26, nullptr, ZT_GET(ZtVideoClip, int16_t*, GetFrameRate), ZT_SET(ZtVideoClip, const int16_t*, SetFrameRate),
     false, false, 0},
    {444, false, 9, nullptr, ZT_GET(ZtVideoClip, double, GetScale), ZT_SET(ZtVideoClip, double, SetScale), false, false,
     0},
    {353, false, 8, nullptr, ZT_GET(ZtVideoClip, uint32_t, GetSize), nullptr, false, false, 0},
    {567, false, 11, nullptr, ZT_GET(ZtVideoClip, ZtStringRef, GetText), ZT_SET(ZtVideoClip, ZtStringRef, SetText),
     false, false, 0},
};

// Size has the same id, 353, in both tables, but each row binds its own class's getter. Neither
// has a setter.
const ZtPropertyTableRow kAudioClipRows[] = {
    {353, false, 8, nullptr, ZT_GET(ZtAudioClip, uint32_t, GetSize), nullptr, false, false, 0},
    {41, false, 2, nullptr, ZT_GET(ZtAudioClip, int16_t, GetPlayLoudness),
     ZT_SET(ZtAudioClip, int16_t, SetPlayLoudness), false, false, 0},
    {42, false, 22, kZtInterfacePlayDestinationTypeInfo, ZT_GET(ZtAudioClip, int32_t, GetPlayDestination),
     ZT_SET(ZtAudioClip, int32_t, SetPlayDestination), false, false, 0},
};
#undef ZT_GET
#undef ZT_SET

// Rows are counted against the header's hand-written sizes, so adding one means changing the
// number there too.
static_assert(sizeof(kVideoClipRows) / sizeof(kVideoClipRows[0]) == kZtVideoClipPropertyTableSize);
static_assert(sizeof(kAudioClipRows) / sizeof(kAudioClipRows[0]) == kZtAudioClipPropertyTableSize);

} // namespace

const ZtPropertyTable kZtVideoClipPropertyTable = {&kZtObjectPropertyTable, kZtVideoClipPropertyTableSize,
                                                   kVideoClipRows};
const ZtPropertyTable kZtAudioClipPropertyTable = {&kZtObjectPropertyTable, kZtAudioClipPropertyTableSize,
                                                   kAudioClipRows};

const ZtPropertyTable* ZtVideoClip::GetPropertyTable() const
{
    return &kZtVideoClipPropertyTable;
}

const ZtPropertyTable* ZtAudioClip::GetPropertyTable() const
{
    return &kZtAudioClipPropertyTable;
}

// ---- Video clips.

void ZtVideoClip::GetFrameRate(ZtExecContext&, int16_t*& x_rate)
{
    // The caller passes a pointer to its own storage. An unset rate is answered by making that
    // pointer null, a set one by writing through it, so it must not be null on entry.
    if ((GetFlags() & kZtVideoClipFlagFrameRate) == 0)
        x_rate = nullptr;
    else
        *x_rate = int16_t(m_frame_rate);
}

void ZtVideoClip::SetFrameRate(ZtExecContext&, const int16_t* rate)
{
    // A null rate clears the flag but leaves the old number in the field, which the getter then
    // ignores. A negative rate survives the unsigned field: -1 is kept as 65535 and reads back as
    // -1.
    if (rate != nullptr) m_frame_rate = uint16_t(*rate);
    ChangeFlags(kZtVideoClipFlagFrameRate, rate != nullptr);
}

void ZtVideoClip::GetScale(ZtExecContext&, double& r_scale)
{
    r_scale = m_scale;
}

void ZtVideoClip::SetScale(ZtExecContext&, double scale)
{
    m_scale = scale;
    // Any scale sets the flag, even one equal to the scale already held.
    ChangeFlags(kZtVideoClipFlagScale, true);
}

void ZtVideoClip::GetSize(ZtExecContext&, uint32_t& r_size)
{
    r_size = m_size;
}

void ZtVideoClip::GetText(ZtExecContext& context, ZtStringRef& r_text)
{
    r_text = nullptr;
    if (!ZtStringCreateWithNativeChars(m_data, m_size, r_text)) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtVideoClip::SetText(ZtExecContext& context, ZtStringRef text)
{
    // A null text is treated as empty, which hands SetData a null block and length 0.
    if (text == nullptr) text = kZtEmptyString;
    uint32_t length = ZtStringGetLength(text);
    uint8_t* data = nullptr;
    if (length != 0) {
        void* block = nullptr;
        // A failed allocation returns before SetData, so the clip keeps its old data.
        if (!ZtMemoryAllocate(length, block)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        data = static_cast<uint8_t*>(block);
        // One byte is written for each character, filling the block exactly, with no terminating
        // zero.
        ZtStringGetNativeChars(text, ZtRangeMake(0, length), data);
    }
    // The block is not freed here: it passes to the clip with this call.
    SetData(data, length);
}

// ---- Audio clips.

void ZtAudioClip::GetSize(ZtExecContext&, uint32_t& r_size)
{
    r_size = m_size;
}

void ZtAudioClip::GetPlayLoudness(ZtExecContext&, int16_t& r_loudness)
{
    r_loudness = int16_t(m_loudness);
}

void ZtAudioClip::SetPlayLoudness(ZtExecContext&, int16_t loudness)
{
    // Negative values become 0 before the conversion, since -1 would otherwise turn into 65535. No
    // upper limit is applied at this point.
    SetLoudness(loudness < 0 ? 0 : uint16_t(loudness));
}

namespace {

// Set when the clip plays to the external output.
constexpr uint32_t kAudioClipFlagExternal = 0x8000;

} // namespace

void ZtAudioClip::GetPlayDestination(ZtExecContext&, int32_t& r_destination)
{
    // 0 stands for the external output and 1 for anything else.
    r_destination = (GetFlags() & kAudioClipFlagExternal) != 0 ? 0 : 1;
}

void ZtAudioClip::SetPlayDestination(ZtExecContext&, int32_t destination)
{
    // Every value but 0 clears the flag, so a destination of 2 reads back as 1.
    ChangeFlags(kAudioClipFlagExternal, destination == 0);
}
