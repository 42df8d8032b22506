// Command strings of the media control interface: each is parsed into the command message, its
// flags and its parameter record, sent to the device, and its answer written back as text.

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mci_private.h"
#include "zt_win32_mci.h"

namespace {

// Words separated by spaces or tabs; a word in double quotes may hold spaces (file names).
bool Split(const char* command, std::vector<std::string>& r_words)
{
    // The loop has no step of its own: each branch moves `at` itself. `play "a b.wav" from 500`
    // gives the four words play, a b.wav, from and 500.
    for (const char* at = command; *at != 0;) {
        if (*at == ' ' || *at == '\t') {
            at++;
            continue;
        }
        std::string word;
        // A quote counts only at the start of a word, and the closing one ends the word even with
        // no space after it. `""` still adds a word, an empty one.
        if (*at == '"') {
            const char* end = std::strchr(at + 1, '"');
            // An unclosed quote fails the whole command; the caller then answers as it does for an
            // empty one.
            if (end == nullptr) return false;
            word.assign(at + 1, end);
            at = end + 1;
        } else {
            while (*at != 0 && *at != ' ' && *at != '\t')
                word.push_back(*at++);
        }
        r_words.push_back(word);
    }
    return true;
}

// Keywords match whole words in any case, so "FROM" is "from" but "fro" is not.
bool Is(const std::string& word, const char* keyword)
{
    return strcasecmp(word.c_str(), keyword) == 0;
}

// Takes plain decimal digits that fit 32 bits; on failure r_value keeps what it had.
bool ParseNumber(const std::string& word, DWORD& r_value)
{
    // strtoul accepts a sign and would wrap "-1" round to a huge value, so a signed word is
    // refused first.
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(word.c_str(), &end, 10);
    // Text left after the digits ("12ms") fails, and so does a value too large. Where unsigned
    // long has 64 bits, errno stays 0 for 4294967296, and without the last test the cast would cut
    // it to 0.
    if (*end != 0 || errno != 0 || value > 0xFFFFFFFFul) return false;
    r_value = DWORD(value);
    return true;
}

// The answer goes out whole or not at all: "stopped" needs 8 bytes with its terminator, so a
// 7-byte buffer gets an empty string and an error. A caller that gives no buffer wants no answer,
// which is a success.
MCIERROR Reply(const std::string& text, LPSTR reply, UINT reply_size)
{
    if (reply == nullptr || reply_size == 0) return 0;
    if (text.size() >= reply_size) {
        reply[0] = 0;
        return MCIERR_PARAM_OVERFLOW;
    }
    std::memcpy(reply, text.c_str(), text.size() + 1);
    return 0;
}

// The words after the device name: the trailing "wait" and "notify" become flags, the rest stays.
DWORD TakeCommonFlags(std::vector<std::string>& words)
{
    DWORD flags = 0;
    // The two words are taken wherever they stand, not just at the end. The index moves only past
    // a word that stays, because erasing shifts the next one into its place.
    for (size_t i = 0; i < words.size();) {
        if (Is(words[i], "wait")) {
            flags |= MCI_WAIT;
        } else if (Is(words[i], "notify")) {
            flags |= MCI_NOTIFY;
        } else {
            i++;
            continue;
        }
        words.erase(words.begin() + long(i));
    }
    return flags;
}

// The first word is the file, and the rest must be pairs of keyword and value. A repeated keyword
// overwrites the earlier value.
MCIERROR Open(std::vector<std::string>& words, DWORD flags, HWND callback, LPSTR reply, UINT reply_size)
{
    if (words.empty()) return MCIERR_MISSING_DEVICE_NAME;
    MCI_DGV_OPEN_PARMSA open{};
    open.dwCallback = reinterpret_cast<DWORD_PTR>(callback);
    std::string element = words[0], type, alias;
    flags |= MCI_OPEN_ELEMENT;
    for (size_t i = 1; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return MCIERR_MISSING_STRING_ARGUMENT;
        if (Is(words[i], "type")) {
            type = words[i + 1];
            flags |= MCI_OPEN_TYPE;
        } else if (Is(words[i], "alias")) {
            alias = words[i + 1];
            flags |= MCI_OPEN_ALIAS;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    // The record only points into these strings, so the pointers are taken after the last
    // assignment, which could move the text, and the strings live until the command returns.
    open.lpstrElementName = element.c_str();
    open.lpstrDeviceType = type.c_str();
    open.lpstrAlias = alias.c_str();
    // No device exists yet, so the id is 0; the command writes the new one into wDeviceID, and
    // that number is the reply.
    MCIERROR error = mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
    if (error != 0) return error;
    return Reply(std::to_string(open.wDeviceID), reply, reply_size);
}

// Only the bounds the command names are flagged. Without "from" the device starts where it stands,
// without "to" it plays to its length, and it checks the range itself. With "wait" the call
// returns after the play ends, unless it repeats or the speed is 0.
MCIERROR Play(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags, HWND callback)
{
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(callback);
    for (size_t i = 0; i < words.size(); i++) {
        if (Is(words[i], "repeat")) {
            flags |= MCI_DGV_PLAY_REPEAT;
        } else if (Is(words[i], "from") || Is(words[i], "to")) {
            if (i + 1 >= words.size()) return MCIERR_MISSING_STRING_ARGUMENT;
            bool from = Is(words[i], "from");
            if (!ParseNumber(words[i + 1], from ? play.dwFrom : play.dwTo)) return MCIERR_BAD_INTEGER;
            flags |= from ? MCI_FROM : MCI_TO;
            // Steps over the number, which would otherwise be read as a keyword.
            i++;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    return mciSendCommandA(device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
}

MCIERROR Seek(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags)
{
    if (words.size() != 2 || !Is(words[0], "to"))
        return words.empty() ? MCIERR_MISSING_STRING_ARGUMENT : MCIERR_UNRECOGNIZED_KEYWORD;
    MCI_SEEK_PARMS seek{};
    if (Is(words[1], "start")) {
        seek.dwTo = 0;
    } else if (Is(words[1], "end")) {
        // The end is the device's own length in whole milliseconds. The query leaves out the
        // caller's flags, which belong to the seek alone.
        MCI_STATUS_PARMS status{};
        status.dwItem = MCI_STATUS_LENGTH;
        MCIERROR error =
            mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
        if (error != 0) return error;
        seek.dwTo = DWORD(status.dwReturn);
    } else if (!ParseNumber(words[1], seek.dwTo)) {
        return MCIERR_BAD_INTEGER;
    }
    return mciSendCommandA(device, MCI_SEEK, flags | MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
}

MCIERROR Set(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags)
{
    MCI_DGV_SET_PARMS set{};
    if (words.size() == 3 && Is(words[0], "time") && Is(words[1], "format")) {
        if (!Is(words[2], "milliseconds") && !Is(words[2], "ms")) return MCIERR_UNSUPPORTED_FUNCTION;
        set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
        flags |= MCI_SET_TIME_FORMAT;
    } else if (words.size() == 2 && Is(words[0], "speed")) {
        // Speed is in thousandths: 1000 is normal, 2000 twice as fast, 0 stands still. The device
        // refuses values above 2147483647, which it reads as negative.
        if (!ParseNumber(words[1], set.dwSpeed)) return MCIERR_BAD_INTEGER;
        flags |= MCI_DGV_SET_SPEED;
    } else {
        return words.empty() ? MCIERR_MISSING_STRING_ARGUMENT : MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return mciSendCommandA(device, MCI_SET, flags, reinterpret_cast<DWORD_PTR>(&set));
}

MCIERROR SetAudio(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags)
{
    // "setaudio NAME volume to N"
    if (words.size() != 3 || !Is(words[0], "volume") || !Is(words[1], "to"))
        return words.empty() ? MCIERR_MISSING_STRING_ARGUMENT : MCIERR_UNRECOGNIZED_KEYWORD;
    MCI_DGV_SETAUDIO_PARMSA audio{};
    audio.dwItem = MCI_DGV_SETAUDIO_VOLUME;
    // Volume is in thousandths too, and the device caps it: 1500 is set as 1000.
    if (!ParseNumber(words[2], audio.dwValue)) return MCIERR_BAD_INTEGER;
    return mciSendCommandA(device, MCI_SETAUDIO, flags | MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE,
                           reinterpret_cast<DWORD_PTR>(&audio));
}

MCIERROR Status(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags, LPSTR reply,
                UINT reply_size)
{
    MCI_STATUS_PARMS status{};
    // Answered without asking the device: the caller has already found it open, and an open device
    // is ready.
    if (words.size() == 1 && Is(words[0], "ready")) return Reply("true", reply, reply_size);
    if (words.size() == 1 && Is(words[0], "length")) {
        status.dwItem = MCI_STATUS_LENGTH;
    } else if (words.size() == 1 && Is(words[0], "position")) {
        status.dwItem = MCI_STATUS_POSITION;
    } else if (words.size() == 1 && Is(words[0], "mode")) {
        status.dwItem = MCI_STATUS_MODE;
    } else if (words.size() == 2 && Is(words[0], "time") && Is(words[1], "format")) {
        status.dwItem = MCI_STATUS_TIME_FORMAT;
    } else {
        return words.empty() ? MCIERR_MISSING_STRING_ARGUMENT : MCIERR_UNRECOGNIZED_KEYWORD;
    }
    MCIERROR error =
        mciSendCommandA(device, MCI_STATUS, flags | MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    if (error != 0) return error;
    switch (status.dwItem) {
    case MCI_STATUS_MODE:
        return Reply(status.dwReturn == MCI_MODE_PLAY    ? "playing"
                     : status.dwReturn == MCI_MODE_PAUSE ? "paused"
                                                         : "stopped",
                     reply, reply_size);
    case MCI_STATUS_TIME_FORMAT:
        return Reply("milliseconds", reply, reply_size);
    }
    // Length and position are left, both sent as a decimal count of milliseconds.
    return Reply(std::to_string(status.dwReturn), reply, reply_size);
}

MCIERROR Step(MCIDEVICEID device, const std::vector<std::string>& words, DWORD flags)
{
    MCI_DGV_STEP_PARMS step{};
    // A bare "step" moves one frame. "by 3 reverse" moves three frames of 40 ms, so 120 ms back,
    // and the device holds the result between 0 and its length.
    step.dwFrames = 1;
    flags |= MCI_DGV_STEP_FRAMES;
    for (size_t i = 0; i < words.size(); i++) {
        if (Is(words[i], "reverse")) {
            flags |= MCI_DGV_STEP_REVERSE;
        } else if (Is(words[i], "by") && i + 1 < words.size()) {
            // The increment takes the number along with its keyword. A "by" with nothing after it
            // fails the test above and ends as an unknown keyword.
            if (!ParseNumber(words[++i], step.dwFrames)) return MCIERR_BAD_INTEGER;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    return mciSendCommandA(device, MCI_STEP, flags, reinterpret_cast<DWORD_PTR>(&step));
}

} // namespace

MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR reply, UINT reply_size, HWND callback)
{
    using namespace zt_win32;
    // Cleared before anything can fail, so an error never leaves old text in the caller's buffer.
    if (reply != nullptr && reply_size > 0) reply[0] = 0;
    std::vector<std::string> words;
    if (command == nullptr || !Split(command, words)) return MCIERR_MISSING_COMMAND_STRING;
    if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
    std::string verb = words[0];
    words.erase(words.begin());
    // Must come before the verbs see their words: several of them check the exact word count,
    // which a leftover "wait" would upset.
    DWORD flags = TakeCommonFlags(words);
    // Handled before the lookup below, since its first word is a file to open and not the name of
    // an open device.
    if (Is(verb, "open")) return Open(words, flags, callback, reply, reply_size);
    if (words.empty()) return MCIERR_MISSING_DEVICE_NAME;
    // "all" is tested before any device name, so here it means every device even if one has that
    // alias.
    if (Is(verb, "close") && Is(words[0], "all")) {
        MciCloseAll();
        return 0;
    }
    static const char* const kVerbs[] = {"close", "play", "pause",  "resume", "stop",
                                         "seek",  "set",  "status", "step",   "setaudio"};
    bool known = false;
    for (const char* name : kVerbs)
        known = known || Is(verb, name);
    // The verb is checked before the name, so an unknown verb is reported as such even when no
    // such device is open.
    if (!known) return MCIERR_UNRECOGNIZED_COMMAND;
    MCIDEVICEID device = MciFindDevice(words[0].c_str());
    if (device == 0) return MCIERR_INVALID_DEVICE_NAME;
    words.erase(words.begin());
    MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(callback)};
    // For verbs without arguments: any word left over is an error. The callback travels in the
    // generic record, where resume reads it to arm its notification.
    auto simple = [&](UINT message) -> MCIERROR {
        if (!words.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
        return mciSendCommandA(device, message, flags, reinterpret_cast<DWORD_PTR>(&generic));
    };
    if (Is(verb, "close")) return simple(MCI_CLOSE);
    if (Is(verb, "pause")) return simple(MCI_PAUSE);
    if (Is(verb, "resume")) return simple(MCI_RESUME);
    if (Is(verb, "stop")) return simple(MCI_STOP);
    if (Is(verb, "play")) return Play(device, words, flags, callback);
    if (Is(verb, "seek")) return Seek(device, words, flags);
    if (Is(verb, "set")) return Set(device, words, flags);
    if (Is(verb, "setaudio")) return SetAudio(device, words, flags);
    if (Is(verb, "step")) return Step(device, words, flags);
    // Only "status" can get here, because kVerbs let nothing else through. A verb added to that
    // list needs its own line above, or it would be run as a status query.
    return Status(device, words, flags, reply, reply_size);
}
