// Video clips: movies that a stack holds inside its file, with the frame rate and scale to play
// them at.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/script/keyword_tables.h"

// Flag bits of a video clip.
enum : uint32_t
{
    kZtVideoClipFlagFrameRate = 0x4000,
    kZtVideoClipFlagScale = 0x8000,
    kZtVideoClipFlagDontRefresh = 0x10000,
};

class ZtVideoClip : public ZtObject
{
public:
    ZtVideoClip() = default;
    ~ZtVideoClip() override;

    uint32_t GetType() const override { return kZtChunkTypeVideoClip; }
    const char* GetTypeName() const override { return "videoclip"; }
    const ZtPropertyTable* GetPropertyTable() const override;

    // The movie's bytes (owned) and their count.
    const uint8_t* GetData() const { return m_data; }
    int32_t GetDataLength() const { return m_data_length; }
    // Takes over a block from ZtMemoryAllocate (null with a length of 0), freeing the old one.
    void TakeData(uint8_t* data, int32_t length);

    // ---- Property accessors.
    template <uint32_t kMask> void GetClipFlag(ZtExecContext&, bool& r_on) { r_on = (GetFlags() & kMask) != 0; }
    template <uint32_t kMask> void SetClipFlag(ZtExecContext&, bool on) { ChangeFlags(kMask, on); }
    void GetFrameRate(ZtExecContext& context, int16_t*& x_rate);
    void SetFrameRate(ZtExecContext& context, const int16_t* rate);
    void GetScale(ZtExecContext& context, double& r_scale);
    void SetScale(ZtExecContext& context, double scale);
    // The whole length in bytes: clips past 32,767 bytes are common.
    void GetSize(ZtExecContext& context, uint32_t& r_size);
    void GetText(ZtExecContext& context, ZtStringRef& r_text);
    void SetText(ZtExecContext& context, ZtStringRef text);

private:
    uint16_t m_frame_rate = 0;
    double m_scale = 1.0;
    uint8_t* m_data = nullptr;
    int32_t m_data_length = 0;
};
