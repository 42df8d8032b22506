// A clipboard in memory for tests: it keeps the object stream, the image data and a text, counts
// the calls the engine makes, and can be told to refuse its lock or its writes.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/windows/clipboard.h"
#include "engine/text/paragraph.h"

// Keeps objects, image and styled text as retained references in three slots, and plain text as a
// string beside them. Every change to a slot goes through Replace and the two data reads go
// through Copy, so the reference counts are kept in those two places. A test plants text with
// SetText, and has_text tells an empty text from none. The refuse flags are tested before anything
// changes, so a refused call leaves slots and counters as they were.
class ZtTestClipboard : public ZtClipboard
{
public:
    ~ZtTestClipboard() override { Clear(); }

    bool Lock(bool) override
    {
        if (refuse_lock) return false;
        ++locks;
        // Goes back to 0 once each successful Lock has had its Unlock, so a test can check the
        // balance; a refused Lock counts nowhere.
        ++lock_depth;
        return true;
    }
    bool Unlock() override
    {
        ++unlocks;
        --lock_depth;
        return true;
    }
    bool Clear() override
    {
        ++clears;
        Replace(objects, nullptr);
        Replace(image, nullptr);
        Replace(styled_text, nullptr);
        text.clear();
        has_text = false;
        return true;
    }
    bool IsEmpty() override { return objects == nullptr && image == nullptr && !has_text; }
    bool AddObjects(ZtDataRef data) override
    {
        if (refuse_writes) return false;
        Replace(objects, data);
        return true;
    }
    bool AddImage(ZtDataRef data) override
    {
        if (refuse_writes) return false;
        Replace(image, data);
        return true;
    }
    bool AddStyledText(ZtDataRef data) override
    {
        if (refuse_writes) return false;
        Replace(styled_text, data);
        return true;
    }
    bool HasObjects() override { return objects != nullptr; }
    bool HasImage() override { return image != nullptr; }
    bool CopyAsObjects(ZtDataRef& r_data) override { return Copy(objects, r_data); }
    bool CopyAsImage(ZtDataRef& r_data) override { return Copy(image, r_data); }
    // The text as one paragraph.
    bool CopyAsParagraphs(ZtField*, ZtParagraph*& r_paragraphs) override
    {
        // Cleared first, so the caller sees null when there is no text. If only the string cannot
        // be made, the paragraph is still handed out, without text.
        r_paragraphs = nullptr;
        if (!has_text) return false;
        auto* paragraph = new ZtParagraph;
        ZtStringRef string = nullptr;
        if (ZtStringCreateWithCString(text.c_str(), string)) {
            paragraph->SetText(string);
            ZtValueRelease(string);
        }
        paragraph->AppendTo(r_paragraphs);
        return true;
    }
    void PullUpdates() override { ++pulls; }
    void ReleaseAndReset() override { ++resets; }
    void PushUpdates() override { ++pushes; }

    void SetText(const std::string& value)
    {
        text = value;
        has_text = true;
    }

    ZtDataRef objects = nullptr;
    ZtDataRef image = nullptr;
    ZtDataRef styled_text = nullptr;
    std::string text;
    bool has_text = false;
    bool refuse_lock = false, refuse_writes = false;
    int locks = 0, unlocks = 0, lock_depth = 0, clears = 0, pulls = 0, resets = 0, pushes = 0;

private:
    static void Replace(ZtDataRef& x_slot, ZtDataRef data)
    {
        // Retains before releasing: when the same data is stored again, the slot may hold its last
        // reference, and releasing first would free it.
        if (data != nullptr) ZtRetain(data);
        if (x_slot != nullptr) ZtValueRelease(x_slot);
        x_slot = data;
    }
    static bool Copy(ZtDataRef data, ZtDataRef& r_data)
    {
        if (data == nullptr) return false;
        // The caller gets a reference of its own to release, so the data outlives a later Clear.
        r_data = ZtRetain(data);
        return true;
    }
};
