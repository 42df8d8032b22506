// Audio clips: the samples a stack keeps, their import from sound files, their record, and the
// playback of one clip at a time through wave output.

#include "engine/controls/audio_clip.h"

#include <cstring>
#include <initializer_list>

#include "engine/controls/player.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/parameter.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_wave.h"

namespace {

// Bit 14 of the object flags. It is set exactly when SetLoudness stores a value other than 100,
// and it decides whether Save writes a loudness word and Load expects one.
constexpr uint32_t kFlagLoudness = 0x4000;

// A ZtMemoryAllocate copy of `size` bytes; null for none or when memory runs out.
uint8_t* CopyBytes(const uint8_t* bytes, uint32_t size)
{
    uint8_t* copy = nullptr;
    // The error of a failed allocation is caught and released here, so a caller learns of the
    // failure only from the null result.
    if (bytes == nullptr || size == 0 || !ZtMemoryAllocateTyped(size, copy)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    std::memcpy(copy, bytes, size);
    return copy;
}

// The playback: the device and the one header over the playing clip's samples.
HWAVEOUT s_device = nullptr;
// Kept at file scope because the device goes on using the header after Start has returned; it must
// stay in place until Stop has reset the device.
WAVEHDR s_header = {};
// Read by Start when it fills the header, so a change during playback takes effect at the next
// start.
bool s_looping = false;
bool s_audio_available = false;

// The G.711 mu-law decoding of one byte, as a signed 16-bit sample.
int32_t MuLawDecode(uint8_t byte)
{
    // Mu-law bytes are stored inverted. After the inversion the top bit is the sign, the next
    // three bits the shift and the low four the step. 0xFF becomes 0 and decodes to 132 - 132 = 0;
    // 0x80 becomes 0x7F, (120 + 132) << 7 = 32256, and decodes to 32124.
    uint8_t u = uint8_t(~byte);
    int32_t magnitude = ((int32_t(u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return (u & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84;
}

// Header words read from the data as stored, in the order the byte-order flag says.
uint32_t Word32(const uint8_t* bytes)
{
    uint32_t value;
    // Copied rather than read through a cast pointer, since a chunk can start at an address that
    // is not aligned for a 32-bit read. The caller must have checked that four bytes are there.
    std::memcpy(&value, bytes, 4);
    return ZtByteOrderSwap32InPlace(value);
}
uint16_t Word16(const uint8_t* bytes)
{
    uint16_t value;
    std::memcpy(&value, bytes, 2);
    return ZtByteOrderSwap16InPlace(value);
}

// Compares exactly four bytes without a terminator, so a tag must be four characters long, padding
// included, as in "fmt ".
bool Tag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

// The byte-order flag inverted for a little-endian header, restored on every way out.
class LittleEndianHeaders
{
public:
    // A toggle, not an assignment: two of these alive at once would cancel each other out.
    LittleEndianHeaders() { g_ioByteSwap = !g_ioByteSwap; }
    ~LittleEndianHeaders() { g_ioByteSwap = !g_ioByteSwap; }
};

// `sample_size` is in bytes. Two channels of 2-byte samples at 44100 Hz give 16 bits per sample, a
// block of 4 bytes and 176400 bytes per second.
WAVEFORMATEX PcmFormat(uint16_t channels, uint32_t rate, uint16_t sample_size)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = uint16_t(sample_size * 8);
    format.nBlockAlign = uint16_t(sample_size * channels);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    return format;
}

// A device for reading or setting the volume while nothing plays: 8-bit mono at 22050 Hz.
HWAVEOUT OpenVolumeDevice()
{
    // The caller closes the device it gets.
    WAVEFORMATEX format = PcmFormat(1, 22050, 1);
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
    return device;
}

void SendPlayStopped(ZtStack* stack, ZtAudioClip* clip)
{
    // Nothing is sent for a null stack or one that is no longer open, as there is then no current
    // card to receive the message.
    ZtCard* card = stack != nullptr && stack->GetOpenCount() != 0 ? stack->GetCard() : nullptr;
    if (card == nullptr) return;
    ZtNameRef name = clip->GetName();
    ZtParameter parameter;
    parameter.SetValue(name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
    card->Message(g_namePlayStopped, &parameter, true, true, false);
}

} // namespace

ZtAudioClip::ZtAudioClip(const ZtAudioClip& source)
    : ZtObject(source), m_format(source.m_format), m_channels(source.m_channels),
      m_sample_size(source.m_sample_size), m_rate(source.m_rate), m_loudness(source.m_loudness)
{
    // The format fields copied above describe `m_samples`, so the pair stays consistent even when
    // the source holds a decoded copy: the new clip then has the decoded samples with format 2 and
    // no imported data.
    m_samples = CopyBytes(source.m_samples, source.m_size);
    m_size = m_samples != nullptr ? source.m_size : 0;
}

ZtAudioClip::~ZtAudioClip()
{
    // A clip deleted while it plays is no longer the playing one.
    if (g_playingAudioClip == this) {
        // The device reads straight from `m_samples`, so it has to be reset before the block is
        // freed below.
        Stop();
        g_playingAudioClip = nullptr;
        g_playingAudioClipStack = nullptr;
    }
    ZtMemoryDeallocate(m_samples);
    ZtMemoryDeallocate(m_imported_samples);
}

void ZtAudioClip::SetSamples(uint8_t* samples, uint32_t size)
{
    // The old block is freed first, so `samples` must not be the block the clip already holds.
    ZtMemoryDeallocate(m_samples);
    m_samples = samples;
    m_size = samples != nullptr ? size : 0;
}

void ZtAudioClip::SetFormat(uint16_t format, uint16_t channels, uint16_t sample_size, uint16_t rate)
{
    // Only relabels the samples; nothing is converted. The values must describe the data already
    // held or about to be set.
    m_format = format;
    m_channels = channels;
    m_sample_size = sample_size;
    m_rate = rate;
}

void ZtAudioClip::SetLoudness(uint16_t loudness)
{
    m_loudness = loudness > 100 ? 100 : loudness;
    // The flag has to change together with the value, or the record would lose a loudness or gain
    // a word that Load does not expect.
    ChangeFlags(kFlagLoudness, m_loudness != 100);
}

bool ZtAudioClip::Delete()
{
    // Only a stack holds clips in a ring; a clip made for one playback belongs to none.
    ZtObject* owner = GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeStack)
        static_cast<ZtStack*>(owner)->RemoveAudioClip(this);
    return ZtObject::Delete();
}

void ZtAudioClip::Paste()
{
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (top != nullptr) top->AppendAudioClip(this);
}

uint32_t ZtAudioClip::Save(ZtSystemFileHandle* handle, bool without_id, bool, uint32_t version)
{
    // The record keeps the data as imported, not the copy decoded for playback.
    if (m_imported_samples != nullptr && g_playingAudioClip != this) {
        // The decoded copy is dropped and ownership of the imported block moves back to
        // `m_samples`. With the format mu-law again, the next Start decodes anew. This is skipped
        // for the playing clip because the device may still be reading the decoded block.
        ZtMemoryDeallocate(m_samples);
        m_samples = m_imported_samples;
        m_size = m_imported_size;
        m_format = m_imported_format;
        m_imported_samples = nullptr;
        m_imported_size = 0;
    }
    // While the clip plays the swap above has not happened, so the imported data is written from
    // its own fields and the playback state stays untouched.
    const uint8_t* samples = m_imported_samples != nullptr ? m_imported_samples : m_samples;
    uint32_t size = m_imported_samples != nullptr ? m_imported_size : m_size;
    uint16_t format = m_imported_samples != nullptr ? m_imported_format : m_format;
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagAudioClip, handle);
    if (status == 0) status = ZtObject::Save(handle, without_id, false, version);
    if (status == 0) status = ZtIOWriteBytesWithLength(samples, size, handle, 4, false);
    // Load reads these words in the same order. After the first failed write the status stays
    // non-zero and nothing more is written.
    for (uint16_t word : {format, m_channels, m_sample_size, m_rate})
        if (status == 0) status = ZtIOWriteUInt16(word, handle);
    if (status == 0 && (GetFlags() & kFlagLoudness) != 0) status = ZtIOWriteUInt16(m_loudness, handle);
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtAudioClip::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    // The object part comes first because the flags tested below for the loudness word must be in
    // place by then.
    uint32_t status = ZtObject::Load(handle, version);
    if (status != 0) return status;
    char* samples = nullptr;
    uint32_t size = 0;
    if ((status = ZtIOReadBytesWithLength(samples, size, handle, 4, false, false)) != 0) return status;
    // The clip takes ownership of the block that was read. A failure further down leaves the clip
    // holding these samples with only some of its other fields read.
    SetSamples(reinterpret_cast<uint8_t*>(samples), size);
    for (uint16_t* word : {&m_format, &m_channels, &m_sample_size, &m_rate})
        if ((status = ZtIOReadUInt16(word, handle)) != 0) return status;
    if ((GetFlags() & kFlagLoudness) != 0 && (status = ZtIOReadUInt16(&m_loudness, handle)) != 0)
        return status;
    return LoadPropertySets(handle, version);
}

// ---- Import.

bool ZtAudioClip::Import(ZtStringRef name, ZtSystemFileHandle* stream)
{
    // The whole stream.
    uint8_t* data = nullptr;
    uint32_t size = 0, capacity = 0;
    for (;;) {
        if (size == capacity) {
            // The buffer doubles from 64 KB. At 2147483648 bytes the doubling wraps to 0, which
            // the comparison below catches as a failure.
            uint32_t grown = capacity == 0 ? 65536 : capacity * 2;
            if (grown <= capacity || !ZtMemoryReallocateTyped(data, grown, data)) {
                ZtErrorRef error;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                ZtMemoryDeallocate(data);
                return false;
            }
            capacity = grown;
        }
        uint64_t read = 0;
        if (!stream->Read(data + size, capacity - size, read)) {
            ZtMemoryDeallocate(data);
            return false;
        }
        // The buffer has room at every read, so a count of 0 means the end of the stream and not a
        // full buffer.
        if (read == 0) break;
        size += uint32_t(read);
    }

    uint32_t offset = 0;
    uint32_t length = size;
    if (size >= 24 && Tag(data, ".snd")) {
        uint32_t start = Word32(data + 4);
        m_rate = uint16_t(Word32(data + 16));
        m_channels = uint16_t(Word32(data + 20));
        uint32_t encoding = Word32(data + 12);
        m_format = 0;
        m_sample_size = 1;
        // Encodings 0 and 1 are taken as mu-law. 2 to 5 are linear samples of 1 to 4 bytes, so
        // encoding 3 gives 2 bytes. Other values stay as 1-byte linear.
        if (encoding <= 1)
            m_format = 1;
        else if (encoding <= 5)
            m_sample_size = uint16_t(encoding - 1);
        // A data offset beyond the data leaves no samples.
        offset = start < size ? start : size;
        // `offset` was limited to `size`, so this cannot wrap below zero.
        length = size - offset;
    } else if (size >= 12 && (Tag(data, "FORM") || Tag(data + 8, "AIFF"))) {
        // The first chunk follows the 12 bytes of "FORM", the size and the form type.
        uint32_t chunk = 12;
        bool found = false;
        while (chunk + 8 <= size) {
            uint32_t chunk_size = Word32(data + chunk + 4);
            if (Tag(data + chunk, "COMM") && chunk + 26 <= size) {
                m_channels = Word16(data + chunk + 8);
                m_sample_size = uint16_t(Word16(data + chunk + 14) / 8);
                uint8_t extended[10];
                std::memcpy(extended, data + chunk + 16, 10);
                // The rate is kept in 16 bits: a rate out of that range (or not a number) clamps.
                const double rate = ZtUtilExtendedToDouble(extended);
                // 44100 is kept and 96000 becomes 65535. Not-a-number fails both comparisons and
                // gives 0.
                m_rate = rate >= 65535 ? 65535 : rate >= 0 ? uint16_t(rate) : 0;
            } else if (Tag(data + chunk, "SSND")) {
                // `chunk` keeps the position of the sound chunk for the code after the loop.
                found = true;
                break;
            }
            // Chunks are padded to an even length: one of 25 bytes at 12 puts the next at 12 + 26
            // + 8 = 46. The sum is made in 64 bits because a size near the 32-bit limit would wrap
            // and send the walk backwards.
            uint64_t next = uint64_t(chunk) + ((uint64_t(chunk_size) + 1) & ~uint64_t(1)) + 8;
            if (next > size) break;
            chunk = uint32_t(next);
        }
        if (!found) {
            ZtMemoryDeallocate(data);
            return false;
        }
        uint32_t chunk_size = Word32(data + chunk + 4);
        // The samples start after the 8-byte chunk header and two more 32-bit words. The chunk's
        // size counts those two words, hence the 8 taken off the length.
        offset = chunk + 16 <= size ? chunk + 16 : size;
        length = chunk_size >= 8 ? chunk_size - 8 : 0;
        if (length > size - offset) length = size - offset;
        m_format = 0;
    } else if (size >= 12 && Tag(data, "RIFF") && Tag(data + 8, "WAVE")) {
        // Must live until the last header word of this branch is read, including the data length.
        // The destructor also covers the early return.
        LittleEndianHeaders little_endian;
        // Walks the chunks from `from` and puts the position of the first one tagged `tag` in
        // `r_chunk`. A chunk that runs past the data ends the search, and each step advances by at
        // least 8 bytes, so the walk terminates.
        auto find = [&](uint32_t from, const char* tag, uint32_t& r_chunk) {
            uint32_t chunk = from;
            while (uint64_t(chunk) + 8 <= size) {
                if (Tag(data + chunk, tag)) {
                    r_chunk = chunk;
                    return true;
                }
                uint64_t next = uint64_t(chunk) + Word32(data + chunk + 4) + 8;
                if (next > size) return false;
                chunk = uint32_t(next);
            }
            return false;
        };
        uint32_t format_chunk = 0, data_chunk = 0;
        // 24 bytes are the 8-byte chunk header and the 16 bytes of basic format fields, the last
        // of which is read at offset 22.
        const bool has_format = find(12, "fmt ", format_chunk) && format_chunk + 24 <= size;
        const uint64_t after_format =
            has_format ? uint64_t(format_chunk) + Word32(data + format_chunk + 4) + 8 : 0;
        if (!has_format || after_format > size || !find(uint32_t(after_format), "data", data_chunk)) {
            ZtMemoryDeallocate(data);
            return false;
        }
        m_channels = Word16(data + format_chunk + 10);
        m_sample_size = uint16_t(Word16(data + format_chunk + 22) / 8);
        m_rate = uint16_t(Word32(data + format_chunk + 12));
        offset = data_chunk + 8;
        // A length larger than what the stream delivered is cut to the bytes present. find() has
        // made sure that `offset` is within the data.
        length = Word32(data + data_chunk + 4);
        if (length > size - offset) length = size - offset;
        m_format = 2;
    } else {
        // Without a known header only the rate is set; format, channels and sample size keep the
        // values the clip had, and the whole stream becomes samples.
        m_rate = 11000;
    }
    // The samples move to the front of the block because the clip must own a pointer that can be
    // freed. The ranges can overlap, so memcpy would not do. With 1024 bytes and an offset of 24,
    // 1000 bytes move down.
    std::memmove(data, data + offset, length);
    SetSamples(length != 0 ? data : nullptr, length);
    if (length == 0) ZtMemoryDeallocate(data);
    // Data kept from an earlier import has to go, or Save would write it in place of the new
    // samples.
    ZtMemoryDeallocate(m_imported_samples);
    m_imported_samples = nullptr;
    m_imported_size = 0;

    // The name is what follows the last "/".
    uint32_t name_length = ZtStringGetLength(name), start = 0;
    // For "sounds/boing.wav" `start` ends as 7 and the name is "boing.wav"; without a "/" it stays
    // 0 and the whole name is used.
    for (uint32_t i = 0; i < name_length; ++i)
        if (ZtStringGetCharAtIndex(name, i) == '/') start = i + 1;
    ZtStringRef leaf = nullptr;
    ZtNameRef leaf_name = nullptr;
    // If the name cannot be made the clip keeps its old one, and the import still succeeds.
    if (ZtStringCopySubstring(name, ZtRange{start, name_length - start}, leaf) &&
        ZtNameCreate(leaf, leaf_name))
        StoreName(leaf_name);
    ZtValueRelease(leaf_name);
    ZtValueRelease(leaf);
    return true;
}

// ---- Playback.

bool ZtAudioClip::ConvertForPlayback()
{
    // Format 2 matches neither branch, so converting again changes nothing. The linear branch
    // works in place; only mu-law keeps its source data.
    if (m_format == 1) {
        uint8_t* decoded = nullptr;
        if (m_size != 0 && !ZtMemoryAllocateTyped(m_size, decoded)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            return false;
        }
        // The high byte of the 16-bit sample is moved from signed to unsigned: silence, 0, becomes
        // 128, and 32124 >> 8 = 125 becomes 253.
        for (uint32_t i = 0; i < m_size; ++i)
            decoded[i] = uint8_t(((MuLawDecode(m_samples[i]) >> 8) - 128) & 0xFF);
        // The mu-law block changes owner here instead of being copied, and `m_samples` then points
        // to the decoded one, so each block is still freed once.
        ZtMemoryDeallocate(m_imported_samples);
        m_imported_samples = m_samples;
        m_imported_size = m_size;
        m_imported_format = 1;
        m_samples = decoded;
        m_sample_size = 1;
    } else if (m_format == 0) {
        if (m_sample_size == 1) {
            for (uint32_t i = 0; i < m_size; ++i)
                m_samples[i] = uint8_t(m_samples[i] - 128);
        } else if (m_sample_size > 1) {
            // Each sample's bytes reversed: big-endian to the little-endian order of the device.
            for (uint32_t i = 0; i + m_sample_size <= m_size; i += m_sample_size)
                for (uint32_t a = i, b = i + m_sample_size - 1; a < b; ++a, --b) {
                    // The bytes 12 34 become 34 12, and the middle byte of a 3-byte sample stays.
                    // An incomplete sample at the end of the data is left as it is.
                    uint8_t byte = m_samples[a];
                    m_samples[a] = m_samples[b];
                    m_samples[b] = byte;
                }
        }
    }
    m_format = 2;
    return true;
}

bool ZtAudioClip::Start()
{
    // Poll calls this every time, so an open device must count as success without writing the
    // samples again.
    if (s_device != nullptr) return true;
    if (!ConvertForPlayback() || m_samples == nullptr || m_size == 0) return false;
    WAVEFORMATEX format = PcmFormat(m_channels, m_rate, m_sample_size);
    if (waveOutOpen(&s_device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL | WAVE_ALLOWSYNC) !=
        MMSYSERR_NOERROR) {
        s_device = nullptr;
        return false;
    }
    uint32_t global = g_templateAudioClip != nullptr ? g_templateAudioClip->GetLoudness() : 100;
    // Two percentages multiplied, hence the 10000: 50 and 100 give 5000 * 65535 / 10000 = 32767.
    // The next line puts the result in both the left and the right channel word.
    DWORD volume = DWORD(uint16_t(global * m_loudness * 0xFFFF / 10000));
    waveOutSetVolume(s_device, volume | (volume << 16));
    s_header = WAVEHDR{};
    s_header.lpData = reinterpret_cast<LPSTR>(m_samples);
    s_header.dwBufferLength = m_size;
    s_header.dwLoops = s_looping ? 0xFFFF : 1;
    bool written = waveOutPrepareHeader(s_device, &s_header, sizeof s_header) == MMSYSERR_NOERROR;
    // The loop flags are added with |= after the preparation, so the prepared flag that
    // waveOutWrite requires survives. Begin and end sit on the same header because the whole clip
    // is one buffer.
    if (written && s_looping) s_header.dwFlags |= WHDR_BEGINLOOP | WHDR_ENDLOOP;
    written = written && waveOutWrite(s_device, &s_header, sizeof s_header) == MMSYSERR_NOERROR;
    if (!written) {
        waveOutUnprepareHeader(s_device, &s_header, sizeof s_header);
        waveOutClose(s_device);
        s_device = nullptr;
        return false;
    }
    return true;
}

bool ZtAudioClip::Poll()
{
    if (Start()) {
        // The top stack is noted at the first successful poll if none is set, so that Timer has a
        // stack to send "playStopped" to.
        if (g_playingAudioClipStack == nullptr && g_openStacks != nullptr)
            g_playingAudioClipStack = g_openStacks->GetTopStack();
        // The device is opened without a callback, so this flag is the only sign of the end. It is
        // set outside this thread, hence the atomic read.
        if ((__atomic_load_n(&s_header.dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) != 0) {
            Stop();
            return false;
        }
        return true;
    }
    // No device: the end is announced when the sound would have ended.
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    ZtCard* card = top != nullptr ? top->GetCard() : nullptr;
    double bytes_per_second = double(m_rate) * m_sample_size * m_channels;
    if (card != nullptr && g_screen != nullptr) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter != nullptr) {
            ZtNameRef name = GetName();
            parameter->SetValue(name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
            // 16000 bytes at 8000 bytes per second delay the message by 2 seconds. A zero rate,
            // sample size or channel count gives no delay instead of a division by zero.
            double seconds = bytes_per_second > 0 ? m_size / bytes_per_second : 0;
            g_screen->AddMessage(card, g_namePlayStopped, ZtSystemGetCurrentTime() + seconds, parameter);
        }
    }
    return false;
}

void ZtAudioClip::Stop()
{
    // Done before the device check, so a clip whose device never opened also loses its queued
    // messages.
    if (g_screen != nullptr) g_screen->CancelMessages(this, nullptr, nullptr);
    if (s_device == nullptr) return;
    // The reset takes the buffer back from the device. Unpreparing the header or closing the
    // device fails while the buffer is still queued.
    waveOutReset(s_device);
    waveOutUnprepareHeader(s_device, &s_header, sizeof s_header);
    waveOutClose(s_device);
    s_device = nullptr;
    s_header = WAVEHDR{};
}

void ZtAudioClip::Timer(ZtNameRef, ZtParameter*)
{
    // Only the playing clip is polled: a clip replaced meanwhile has nothing left to do.
    if (g_playingAudioClip != this) return;
    if (Poll()) {
        // Each tick queues the next one, so the chain ends by itself once Poll returns false.
        if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal, 250);
        return;
    }
    // The globals are cleared before the message goes out, so a handler that starts another clip
    // finds none playing and its new state is not overwritten here.
    g_playingAudioClip = nullptr;
    ZtStack* stack = g_playingAudioClipStack;
    g_playingAudioClipStack = nullptr;
    bool dispose = m_dispose;
    SendPlayStopped(stack, this);
    // Has to be the last step, as no member may be touched afterwards.
    if (dispose) delete this;
}

bool ZtAudioCheckCurrentClip()
{
    ZtAudioClip* clip = g_playingAudioClip;
    if (clip == nullptr) return false;
    if (clip->Poll()) return true;
    ZtAudioFinishCurrentClip();
    return false;
}

void ZtAudioStopCurrentClip()
{
    if (g_playingAudioClip == nullptr) return;
    // Stops first, so the device is closed and the timer message cancelled before the clip is
    // finished.
    g_playingAudioClip->Stop();
    ZtAudioFinishCurrentClip();
}

void ZtAudioSetLooping(bool looping)
{
    s_looping = looping;
}

bool ZtAudioIsAvailable()
{
    return s_audio_available;
}

void ZtAudioClip::InitLoudness()
{
    HWAVEOUT device = OpenVolumeDevice();
    // Only tests whether a device can be opened; it is closed again at once.
    s_audio_available = device != nullptr;
    if (device != nullptr) waveOutClose(device);
    // The device volume, 0 when no device answers.
    SetLoudness(ZtAudioGetGlobalLoudness());
}

uint16_t ZtAudioGetGlobalLoudness()
{
    // Uses the playing clip's device when there is one. A device opened just for this call is
    // closed below, and the playing one must stay open.
    HWAVEOUT device = s_device != nullptr ? s_device : OpenVolumeDevice();
    if (device == nullptr) return 0;
    DWORD volume = 0;
    bool read = waveOutGetVolume(device, &volume) == MMSYSERR_NOERROR;
    if (device != s_device) waveOutClose(device);
    if (!read) return 0;
    // The low word is the left channel. The added 1 makes up for the truncation: 32767 gives 49 +
    // 1 = 50, and full volume gives 101, which the next line limits to 100.
    uint32_t loudness = (volume & 0xFFFF) * 100 / 65535 + 1;
    return uint16_t(loudness > 100 ? 100 : loudness);
}

void ZtAudioSetGlobalLoudness(uint16_t loudness)
{
    if (loudness > 100) loudness = 100;
    for (ZtPlayer* player = g_players; player != nullptr; player = player->GetNextPlayer())
        if (player->GetOpenCount() != 0) player->NoteGlobalLoudness();
    // 50 gives 32767. Setting the volume on an open playback device changes the sound that is
    // playing.
    DWORD volume = DWORD(loudness) * 65535 / 100;
    HWAVEOUT device = s_device != nullptr ? s_device : OpenVolumeDevice();
    if (device != nullptr) {
        waveOutSetVolume(device, volume | (volume << 16));
        if (device != s_device) waveOutClose(device);
    }
    // Start reads the template clip's loudness as the global factor, so later playbacks follow the
    // new value.
    if (g_templateAudioClip != nullptr) g_templateAudioClip->SetLoudness(loudness);
}
