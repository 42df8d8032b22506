// Media control devices over media files and a clock: a device knows its file's length from the
// header and plays by moving its position with CLOCK_MONOTONIC at its speed, so a play ends, loops
// and notifies when it would on a device with real output. With the movie layer the device is heard
// (and opens every file the layer does, its length then the layer's); the clock still decides the
// position, so a play ends at the same time either way.

#include "zt_win32_mci.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "mci_private.h"
#include "movie_layer_private.h"
#include "zt_win32_sound_file.h"

namespace zt_win32 {

namespace {

// A step moves this many milliseconds: sound has no frames of its own, so a step is a video frame
// at 25 frames a second.
constexpr double kStepMs = 40.0;

enum class Mode
{
    kStopped,
    kPlaying,
    kPaused,
};

struct Device
{
    std::string element;
    std::string alias;
    double length = 0;
    Mode mode = Mode::kStopped;
    // While playing, the position stood at `position` at clock time `anchor`.
    double position = 0;
    double anchor = 0;
    double from = 0, to = 0;
    bool repeat = false;
    uint32_t speed = 1000;
    uint32_t volume = 1000;
    bool notify_armed = false;
    HWND notify_window = nullptr;
    bool notification_due = false;
    UINT notification = 0;
    HWND window = nullptr;
    // The file as the movie layer plays it, and its picture's size.
    ZtMovie* sound = nullptr;
    int width = 0, height = 0;
};

std::map<MCIDEVICEID, Device> g_devices;
MCIDEVICEID g_next_id = 1;

double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void Follow(Device& device);

// Brings a playing device's position up to now: a play that passed its end either starts over
// (repeat) or stops there with its notification due.
void Advance(Device& device)
{
    if (device.mode != Mode::kPlaying) return;
    double now = NowMs();
    double position = device.position + (now - device.anchor) * double(device.speed) / 1000.0;
    device.anchor = now;
    if (position >= device.to) {
        double span = device.to - device.from;
        if (device.repeat && span > 0) {
            position = device.from + std::fmod(position - device.from, span);
            device.position = position;
            Follow(device);
        } else {
            position = device.to;
            device.mode = Mode::kStopped;
            if (device.notify_armed) {
                device.notify_armed = false;
                device.notification_due = true;
                device.notification = MCI_NOTIFY_SUCCESSFUL;
            }
        }
    }
    device.position = position;
}

// A play that was to be reported on and is cut short is not reported: only the end of a play is.
void DropNotification(Device& device)
{
    device.notify_armed = false;
    device.notify_window = nullptr;
}

void ArmNotification(Device& device, DWORD_PTR flags, DWORD_PTR callback)
{
    if ((flags & MCI_NOTIFY) == 0) return;
    device.notify_armed = true;
    device.notify_window = reinterpret_cast<HWND>(callback);
}

constexpr int64_t kNanosecondsPerMs = 1000000;

// The layer follows the device: it plays from the position to the end of the play at the speed,
// or stands still.
void Follow(Device& device)
{
    if (device.sound == nullptr) return;
    const ZtMovieLayer* layer = MovieLayer();
    if (device.mode == Mode::kPlaying && device.speed != 0) {
        layer->play(device.sound, double(device.speed) / 1000.0, int64_t(device.position) * kNanosecondsPerMs,
                    int64_t(device.to) * kNanosecondsPerMs);
    } else {
        layer->pause(device.sound);
        layer->seek(device.sound, int64_t(device.position) * kNanosecondsPerMs);
    }
}

void CloseSound(Device& device)
{
    if (device.sound != nullptr) MovieLayer()->close(device.sound);
    device.sound = nullptr;
}

Device* Find(MCIDEVICEID id)
{
    auto found = g_devices.find(id);
    return found != g_devices.end() ? &found->second : nullptr;
}

void Sleep(double milliseconds)
{
    if (milliseconds <= 0) return;
    timespec pause{time_t(milliseconds / 1000.0), long(std::fmod(milliseconds, 1000.0) * 1e6)};
    nanosleep(&pause, nullptr);
}

MCIERROR Open(DWORD_PTR flags, MCI_DGV_OPEN_PARMSA* parameters)
{
    if (parameters == nullptr) return MCIERR_MISSING_STRING_ARGUMENT;
    if ((flags & MCI_OPEN_ELEMENT) == 0 || parameters->lpstrElementName == nullptr)
        return MCIERR_MISSING_DEVICE_NAME;
    std::string alias = (flags & MCI_OPEN_ALIAS) != 0 && parameters->lpstrAlias != nullptr
                            ? std::string(parameters->lpstrAlias)
                            : std::string();
    if (!alias.empty() && MciFindDevice(alias.c_str()) != 0) return MCIERR_DUPLICATE_ALIAS;
    std::string path = parameters->lpstrElementName;
    SoundFileInfo info;
    const bool sound_file = ReadSoundFileInfo(path, info);
    if (!sound_file) {
        FILE* probe = std::fopen(path.c_str(), "rb");
        if (probe == nullptr) return MCIERR_FILE_NOT_FOUND;
        std::fclose(probe);
    }
    Device device;
    if (const ZtMovieLayer* layer = MovieLayer()) device.sound = layer->open(path.c_str());
    if (!sound_file && device.sound == nullptr) return MCIERR_INVALID_FILE;
    device.element = path;
    device.alias = alias;
    if (sound_file) {
        device.length = double(SoundFileDurationMs(info));
    } else {
        const int64_t duration = MovieLayer()->duration(device.sound);
        device.length = duration > 0 ? double(duration / kNanosecondsPerMs) : 0.0;
    }
    if (device.sound != nullptr) MovieLayer()->natural_size(device.sound, &device.width, &device.height);
    device.to = device.length;
    MCIDEVICEID id = g_next_id++;
    g_devices.emplace(id, device);
    parameters->wDeviceID = id;
    return 0;
}

MCIERROR Play(Device& device, DWORD_PTR flags, const MCI_PLAY_PARMS* parameters)
{
    Advance(device);
    double from = device.position, to = device.length;
    if (parameters != nullptr && (flags & MCI_FROM) != 0) from = parameters->dwFrom;
    if (parameters != nullptr && (flags & MCI_TO) != 0) to = parameters->dwTo;
    if (from > device.length || to > device.length || from > to) return MCIERR_OUTOFRANGE;
    DropNotification(device);
    ArmNotification(device, flags, parameters != nullptr ? parameters->dwCallback : 0);
    device.from = from;
    device.to = to;
    device.repeat = (flags & MCI_DGV_PLAY_REPEAT) != 0;
    device.position = from;
    device.anchor = NowMs();
    device.mode = Mode::kPlaying;
    Advance(device);
    Follow(device);
    // A play that waits holds the caller until it ends, as a device with output would; a repeating
    // one never ends, so it does not wait, and neither does a device that stands still.
    if ((flags & MCI_WAIT) != 0 && !device.repeat && device.speed != 0) {
        while (device.mode == Mode::kPlaying) {
            Sleep((device.to - device.position) * 1000.0 / double(device.speed) + 1.0);
            Advance(device);
        }
    }
    return 0;
}

MCIERROR Status(Device& device, MCI_STATUS_PARMS* parameters)
{
    if (parameters == nullptr) return MCIERR_MISSING_STRING_ARGUMENT;
    Advance(device);
    switch (parameters->dwItem) {
    case MCI_STATUS_LENGTH:
        parameters->dwReturn = DWORD_PTR(device.length);
        return 0;
    case MCI_STATUS_POSITION:
        parameters->dwReturn = DWORD_PTR(device.position);
        return 0;
    case MCI_STATUS_MODE:
        parameters->dwReturn = device.mode == Mode::kPlaying  ? MCI_MODE_PLAY
                               : device.mode == Mode::kPaused ? MCI_MODE_PAUSE
                                                              : MCI_MODE_STOP;
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        parameters->dwReturn = MCI_FORMAT_MILLISECONDS;
        return 0;
    }
    return MCIERR_UNSUPPORTED_FUNCTION;
}

MCIERROR Command(Device& device, MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    switch (message) {
    case MCI_CLOSE:
        CloseSound(device);
        g_devices.erase(id);
        return 0;
    case MCI_PLAY:
        return Play(device, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(parameters));
    case MCI_PAUSE:
        Advance(device);
        if (device.mode == Mode::kPlaying) device.mode = Mode::kPaused;
        Follow(device);
        return 0;
    case MCI_RESUME:
        Advance(device);
        if (device.mode != Mode::kPaused) return 0;
        if (parameters != 0)
            ArmNotification(device, flags,
                            reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters)->dwCallback);
        device.mode = Mode::kPlaying;
        device.anchor = NowMs();
        Follow(device);
        return 0;
    case MCI_STOP:
        Advance(device);
        device.mode = Mode::kStopped;
        DropNotification(device);
        Follow(device);
        return 0;
    case MCI_SEEK: {
        const auto* seek = reinterpret_cast<const MCI_SEEK_PARMS*>(parameters);
        if (seek == nullptr || (flags & MCI_TO) == 0) return MCIERR_MISSING_STRING_ARGUMENT;
        if (double(seek->dwTo) > device.length) return MCIERR_OUTOFRANGE;
        Advance(device);
        DropNotification(device);
        device.mode = Mode::kStopped;
        device.position = seek->dwTo;
        Follow(device);
        return 0;
    }
    case MCI_SET: {
        const auto* set = reinterpret_cast<const MCI_DGV_SET_PARMS*>(parameters);
        if (set == nullptr) return MCIERR_MISSING_STRING_ARGUMENT;
        if ((flags & MCI_SET_TIME_FORMAT) != 0 && set->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if ((flags & MCI_DGV_SET_SPEED) != 0) {
            // A speed is a signed count of thousandths; these devices do not play backwards.
            if (int32_t(set->dwSpeed) < 0) return MCIERR_OUTOFRANGE;
            Advance(device);
            device.speed = set->dwSpeed;
            Follow(device);
        }
        return 0;
    }
    case MCI_SETAUDIO: {
        const auto* audio = reinterpret_cast<const MCI_DGV_SETAUDIO_PARMSA*>(parameters);
        if (audio == nullptr) return MCIERR_MISSING_STRING_ARGUMENT;
        if ((flags & MCI_DGV_SETAUDIO_ITEM) != 0 && audio->dwItem != MCI_DGV_SETAUDIO_VOLUME)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if ((flags & MCI_DGV_SETAUDIO_VALUE) != 0)
            device.volume = audio->dwValue > 1000 ? 1000 : audio->dwValue;
        if (device.sound != nullptr) MovieLayer()->set_volume(device.sound, double(device.volume) / 1000.0);
        return 0;
    }
    case MCI_STATUS:
        return Status(device, reinterpret_cast<MCI_STATUS_PARMS*>(parameters));
    case MCI_STEP: {
        const auto* step = reinterpret_cast<const MCI_DGV_STEP_PARMS*>(parameters);
        double frames = step != nullptr && (flags & MCI_DGV_STEP_FRAMES) != 0 ? double(step->dwFrames) : 1.0;
        Advance(device);
        DropNotification(device);
        double position =
            device.position + ((flags & MCI_DGV_STEP_REVERSE) != 0 ? -frames : frames) * kStepMs;
        device.position = position < 0 ? 0 : position > device.length ? device.length : position;
        device.mode = Mode::kStopped;
        Follow(device);
        return 0;
    }
    case MCI_WHERE: {
        // The picture's size; sound has none, and its source rectangle is empty.
        auto* where = reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters);
        if (where == nullptr) return MCIERR_MISSING_STRING_ARGUMENT;
        where->rc = RECT{0, 0, LONG(device.width), LONG(device.height)};
        return 0;
    }
    case MCI_WINDOW: {
        const auto* window = reinterpret_cast<const MCI_DGV_WINDOW_PARMSA*>(parameters);
        if (window != nullptr && (flags & MCI_DGV_WINDOW_HWND) != 0) device.window = window->hWnd;
        return 0;
    }
    case MCI_PUT:
    case MCI_UPDATE:
        // Nothing to show: the window keeps whatever it draws itself.
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

} // namespace

MCIDEVICEID MciFindDevice(const char* name)
{
    for (auto& [id, device] : g_devices)
        if (strcasecmp(device.alias.empty() ? device.element.c_str() : device.alias.c_str(), name) == 0)
            return id;
    return 0;
}

void MciCloseAll()
{
    for (auto& [id, device] : g_devices)
        CloseSound(device);
    g_devices.clear();
}

bool MciTakeNotification(MCIDEVICEID id, UINT& r_code)
{
    r_code = 0;
    Device* device = Find(id);
    if (device == nullptr) return false;
    Advance(*device);
    if (!device->notification_due) return false;
    device->notification_due = false;
    r_code = device->notification;
    return true;
}

} // namespace zt_win32

MCIERROR WINAPI mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    using namespace zt_win32;
    if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_DGV_OPEN_PARMSA*>(parameters));
    Device* found = Find(device);
    if (found == nullptr) return MCIERR_INVALID_DEVICE_ID;
    return Command(*found, device, message, flags, parameters);
}

BOOL WINAPI mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size)
{
    static const struct
    {
        MCIERROR code;
        const char* text;
    } kTexts[] = {
        {MCIERR_INVALID_DEVICE_ID, "The device is not open."},
        {MCIERR_UNRECOGNIZED_KEYWORD, "The command has a word the device does not know."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
        {MCIERR_INVALID_DEVICE_NAME, "No open device has this name."},
        {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
        {MCIERR_MISSING_COMMAND_STRING, "The command is empty."},
        {MCIERR_PARAM_OVERFLOW, "The answer does not fit the space given for it."},
        {MCIERR_MISSING_STRING_ARGUMENT, "The command lacks a value it needs."},
        {MCIERR_BAD_INTEGER, "A number in the command is not a whole number."},
        {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot do this."},
        {MCIERR_FILE_NOT_FOUND, "The file does not exist."},
        {MCIERR_OUTOFRANGE, "A time in the command lies outside the media."},
        {MCIERR_DUPLICATE_ALIAS, "An open device already has this alias."},
        {MCIERR_INVALID_FILE, "The file is not a sound file the devices can play."},
        {MCIERR_MISSING_DEVICE_NAME, "The command names no device."},
    };
    for (const auto& row : kTexts) {
        if (row.code != error) continue;
        if (text != nullptr && size > 0) {
            size_t length = std::strlen(row.text);
            if (length >= size) length = size - 1;
            std::memcpy(text, row.text, length);
            text[length] = 0;
        }
        return TRUE;
    }
    if (text != nullptr && size > 0) text[0] = 0;
    return FALSE;
}
