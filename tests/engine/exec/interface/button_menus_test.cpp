// Menu item markers over menu texts, the write-back of a button's menu, and widget popups over a
// double of the widget layer.

#include "engine/exec/interface/button_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/objects/group.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "modules/widget_services.h"
#include "tests/support/script_run_fixture.h"

namespace {

// The edits work in place, so the text must be mutable. ZtStringMutableCopyAndRelease gives up the
// first string, which leaves the caller one reference to release. The checks are EXPECT because a
// gtest ASSERT needs a function returning void.
ZtStringRef Mutable(const char* text)
{
    ZtStringRef string = nullptr, copy = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    EXPECT_TRUE(ZtStringMutableCopyAndRelease(string, copy));
    return copy;
}

// start is a character offset into the whole menu text: in "Plain\n(Bold" the second item starts
// at 6, after five letters and the line break.
TEST(MenuMarkers, EditsAtTheItemStart)
{
    struct Case
    {
        const char* text;
        uint32_t start;
        uint32_t edit;
        const char* result;
    };
    // Enable drops a leading "(" and disable adds one. Hilite turns the mark letter n into c and u
    // into r, and unhilite turns them back. The letter is looked for one place after the item
    // start, or two when a "(" comes first, and the character before it is not compared: "Bnld"
    // becomes "Bcld".
    const Case kCases[] = {
        {"(Bold", 0, kZtMenuMarkerEnable, "Bold"},
        {"Bold", 0, kZtMenuMarkerEnable, "Bold"},
        {"Plain\n(Bold", 6, kZtMenuMarkerEnable, "Plain\nBold"},
        {"Bold", 0, kZtMenuMarkerDisable, "(Bold"},
        {"(Bold", 0, kZtMenuMarkerDisable, "(Bold"},
        // An empty last item is disabled too.
        {"Bold\n", 5, kZtMenuMarkerDisable, "Bold\n("},
        {"(!n Bold", 0, kZtMenuMarkerHilite, "(!c Bold"},
        {"!c Bold", 0, kZtMenuMarkerHilite, "!c Bold"},
        {"Bnld", 0, kZtMenuMarkerHilite, "Bcld"},
        {"#u Left", 0, kZtMenuMarkerHilite, "#r Left"},
        {"!c Bold", 0, kZtMenuMarkerUnhilite, "!n Bold"},
        {"(#r Left", 0, kZtMenuMarkerUnhilite, "(#u Left"},
        {"!n Bold", 0, kZtMenuMarkerUnhilite, "!n Bold"},
        // Positions at or past the end of the text change nothing.
        {"Bold", 4, kZtMenuMarkerEnable, "Bold"},
        {"Bold\n(", 5, kZtMenuMarkerHilite, "Bold\n("},
        {"Bold\n(", 5, kZtMenuMarkerUnhilite, "Bold\n("},
        {"Bold\n!", 5, kZtMenuMarkerHilite, "Bold\n!"},
        {"Bold", 9, kZtMenuMarkerDisable, "Bold"},
        {"", 0, kZtMenuMarkerHilite, ""},
    };
    for (const Case& c : kCases) {
        ZtStringRef text = Mutable(c.text);
        bool changed = false;
        ASSERT_TRUE(ZtInterfaceEditMenuMarker(text, c.start, c.edit, changed)) << c.text;
        EXPECT_EQ(ZtTestUtf8(text), c.result) << c.text << " " << c.edit;
        // The flag has to agree with the text: disabling "(Bold" succeeds, yet leaves the text
        // alone and reports no change.
        EXPECT_EQ(changed, std::string(c.text) != c.result) << c.text << " " << c.edit;
        ZtValueRelease(text);
    }
}

// A marker position just past the end must not read what the text held before it was shortened.
TEST(MenuMarkers, APositionPastTheEndReadsNothingLeftBehind)
{
    for (uint32_t edit : {kZtMenuMarkerHilite, kZtMenuMarkerUnhilite}) {
        // The third character is the one this edit would replace, n for hilite and c for unhilite.
        // With it removed, the mark position, 2, equals the length, so an edit that looked into
        // the old buffer would still find a letter to change.
        ZtStringRef text = Mutable(edit == kZtMenuMarkerHilite ? "(!n" : "(!c");
        ASSERT_TRUE(ZtStringRemove(text, ZtRangeMake(2, 1)));
        // Starts as true so that the edit itself has to clear it.
        bool changed = true;
        ASSERT_TRUE(ZtInterfaceEditMenuMarker(text, 0, edit, changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(ZtTestUtf8(text), "(!");
        ZtValueRelease(text);
    }
}

// A button double: its menu text for any part, and the writes it receives.
class MenuButton : public ZtGroup
{
public:
    // Only property 567, the menu text, can be read. The new string is not released here, as its
    // reference leaves with r_value.
    bool GetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool,
                     ZtExecValue& r_value) override
    {
        if (property != 567) return false;
        ZtStringRef text = nullptr;
        if (!ZtStringCreateWithCString(m_text.c_str(), text)) return false;
        r_value = ZtExecValueMakeNone();
        ZtExecValueSetValueRef(r_value, text);
        return true;
    }
    // Logs each write as property@part. Properties other than 567 add their value as a boolean, so
    // disabling a whole button gives "259@0=true" and a menu write to part 2 gives "567@2".
    bool SetProperty(ZtExecContext& context, uint32_t part, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        ZtValueRef ref = value.valueref_value;
        ZtStringRef text = nullptr;
        if (ZtExecValueTypeIsValueRef(value.type) && context.ConvertToString(ref, text)) {
            m_text = ZtTestUtf8(text);
            ZtValueRelease(text);
        }
        std::string write = std::to_string(property) + "@" + std::to_string(part);
        ZtExecValue copy = ZtExecValueMakeNone(), flag = ZtExecValueMakeNone();
        if (property != 567 && ZtExecValueCopy(value, copy) &&
            ZtExecValueConvert(context, copy, kZtExecValueTypeBool, flag))
            write += flag.bool_value ? "=true" : "=false";
        ZtExecValueRelease(copy);
        m_writes.push_back(write);
        return true;
    }

    std::string m_text;
    std::vector<std::string> m_writes;
};

// The three calls build on one another. The item at offset 6 is already disabled, so disabling
// writes nothing; enabling removes the "(" and writes once; hiliting then finds o after the B,
// which is no mark letter, so the count stays at one.
TEST(MenuMarkers, AButtonsMenuIsWrittenBackOnlyWhenItChanged)
{
    MenuButton button;
    button.m_text = "Plain\n(Bold";
    ZtExecContext context;
    ZtInterfaceExecDisableChunkOfButton(context, &button, 2, 6);
    EXPECT_TRUE(button.m_writes.empty());
    ZtInterfaceExecEnableChunkOfButton(context, &button, 2, 6);
    EXPECT_EQ(button.m_text, "Plain\nBold");
    EXPECT_EQ(button.m_writes, std::vector<std::string>{"567@2"});
    ZtInterfaceExecHiliteChunkOfButton(context, &button, 2, 6);
    EXPECT_EQ(button.m_writes.size(), 1u) << "no marker at the item: nothing written";
}

TEST(MenuMarkers, WholeObjectsSetDisabledOrHilite)
{
    // Enable and disable write the same property with opposite values, so enabling sets 259 to
    // false.
    const struct
    {
        void (*operation)(ZtExecContext&, ZtObject*);
        const char* write;
    } kCases[] = {
        {ZtInterfaceExecEnableObject, "259@0=false"},
        {ZtInterfaceExecDisableObject, "259@0=true"},
        {ZtInterfaceExecHiliteObject, "465@0=true"},
        {ZtInterfaceExecUnhiliteObject, "465@0=false"},
    };
    for (const auto& c : kCases) {
        MenuButton button;
        ZtExecContext context;
        c.operation(context, &button);
        EXPECT_EQ(button.m_writes, std::vector<std::string>{c.write});
    }
}

} // namespace

// ---- The widget layer's double: a popup answers what the test asks; a failure leaves a module
// error pending.

namespace {

// These three choose the outcome of the next ZtWidgetPopupRun. A pending error wins over
// s_popup_shows and is used up by the call that raises it.
bool s_popup_shows = false;
const char* s_popup_value = nullptr;
bool s_error_pending = false;

} // namespace

// Stands outside the unnamed namespaces because the code under test needs external linkage to
// reach it. True with a null r_result is a popup that closed without a value; a string in r_result
// is a new reference for the caller.
bool ZtWidgetPopupRun(ZtNameRef, ZtPoint, ZtArrayRef, ZtValueRef& r_result)
{
    r_result = nullptr;
    if (s_error_pending) {
        s_error_pending = false;
        return ZtErrorThrowGeneric(ZtSTR("the popup failed"));
    }
    if (!s_popup_shows) return false;
    if (s_popup_value != nullptr) {
        ZtStringRef value = nullptr;
        if (!ZtStringCreateWithCString(s_popup_value, value)) return false;
        r_result = value;
    }
    return true;
}

namespace {

class WidgetPopup : public ZtScriptRunTest
{};

TEST_F(WidgetPopup, ADismissedPopupLeavesCancelAndReportsThePendingError)
{
    struct Case
    {
        bool shows;
        const char* value;
        bool error;
        const char* result;
    };
    // A chosen value leaves the result empty. No value, an empty value and a popup that fails all
    // leave "Cancel".
    const Case kCases[] = {
        {true, "Red", false, ""},
        {true, nullptr, false, "Cancel"},
        {true, "", false, "Cancel"},
        {false, nullptr, true, "Cancel"},
    };
    for (const Case& c : kCases) {
        s_popup_shows = c.shows;
        s_popup_value = c.value;
        s_error_pending = c.error;
        ZtExecErrors.Clear();
        ZtExecContext context;
        // Without this text, the empty result expected for "Red" could be one the call never
        // touched.
        ASSERT_TRUE(context.SetTheResultToCString("before"));
        ZtInterfaceExecPopupWidget(context, ZtNAME("com.example.picker"), nullptr, nullptr);
        ZtStringRef result = nullptr;
        ASSERT_TRUE(context.ConvertToString(g_resultVariable->GetValueRef(), result));
        EXPECT_EQ(ZtTestUtf8(result), c.result) << (&c - kCases);
        ZtValueRelease(result);
        // The pending error's domain and message.
        const std::vector<int> reported = c.error ? std::vector<int>{863, 864} : std::vector<int>{};
        EXPECT_EQ(Codes(ZtExecErrors), reported) << (&c - kCases);
    }
    s_popup_shows = false;
}

} // namespace
