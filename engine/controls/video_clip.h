// Video clips: movie files kept inside a stack as their bytes, with a scale and an optional frame
// rate. This holds the clip's data, its record in stack files and its properties; the controls
// complete it.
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
    // The object's copy with the frame rate, the scale and a copy of the data (none when it cannot
    // be copied).
    ZtVideoClip(const ZtVideoClip& source);
    ~ZtVideoClip() override;

    uint32_t GetType() const override { return kZtChunkTypeVideoClip; }
    const char* GetTypeName() const override { return "videoclip"; }
    const ZtPropertyTable* GetPropertyTable() const override;

    // The record: tag 21, the object part, the size and data, the frame rate (flag bit 14), the
    // scale as a 32-bit count of 1/65535 (flag bit 15), then the custom property sets. Load reads
    // what follows the tag; a size beyond the bytes left is corrupt (2).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    // Takes the clip out of its stack's ring of video clips, then the object's delete: the clip is
    // freed later, and must not be found through the stack meanwhile.
    bool Delete() override;
    // A clip read from the clipboard joins the top stack's ring with a new id of that stack; without
    // a top stack it stays ownerless (and the paste discards it).
    void Paste() override;

    uint32_t GetSize() const { return m_size; }
    const uint8_t* GetData() const { return m_data; }
    // Takes the data over (a ZtMemoryAllocate block, or null for none).
    void SetData(uint8_t* data, uint32_t size);
    // The whole stream becomes the clip's data, and the path's last component its name; false when
    // the stream cannot be read.
    bool Import(ZtStringRef name, ZtSystemFileHandle* stream);
    double GetScale() const { return m_scale; }
    void SetScale(double scale);
    uint16_t GetFrameRate() const { return m_frame_rate; }
    void SetFrameRate(uint16_t rate);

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
    double m_scale = 1.0;
    uint16_t m_frame_rate = 0;
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};
