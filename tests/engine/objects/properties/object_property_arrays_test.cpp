// Property arrays and custom properties: "properties" read per type and set in two passes, and the
// custom property set accessors with their list order, keys and values.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/objects/object.h"
#include "engine/objects/properties/custom_property_set.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/property_test_access.h"
#include "tests/support/test_text.h"

namespace {

// These ids pick the row that an access runs on, so they must match the property numbers of the
// engine's rows. The 361 of kCustomPropertySet has nothing to do with the 361 in the expected text
// "error 361,0,0", which is an error number.
constexpr uint32_t kProperties = 363;
constexpr uint32_t kCustomPropertySet = 361;
constexpr uint32_t kCustomPropertySets = 362;
constexpr uint32_t kCustomKeys = 647;
constexpr uint32_t kCustomProperties = 648;
constexpr uint32_t kPlayLoudness = 41;
constexpr uint32_t kLockLocation = 258;
constexpr uint32_t kRectangle = 262;
constexpr uint32_t kShowBorder = 225;
constexpr uint32_t kFileName = 308;

// An object of any type whose table records the sets of a few properties ahead of the object table:
// "playloudness" (whose getter can fail), "lockloc", "rect", "filename" and a "showborder" whose
// setter always fails.
class RecordingObject : public ZtObject
{
public:
    // The type is passed in because the list of keys that a read gives depends on GetType(); one
    // class can so act as an audio clip, a widget, an image or a player.
    explicit RecordingObject(uint32_t type) : m_type(type) {}
    uint32_t GetType() const override { return m_type; }
    const ZtPropertyTable* GetPropertyTable() const override;

    // On failure the value is left unwritten and just the status tells of it, so a caller has to
    // check the status before using r_value.
    void GetLoudness(ZtExecContext& context, uint16_t& r_value)
    {
        if (fail_loudness) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        r_value = loudness;
    }
    // The value is stored as well as recorded, so a test can check both that the setter ran and
    // that the text "70" arrived as the number 70.
    void SetLoudness(ZtExecContext&, uint16_t value)
    {
        loudness = value;
        sets.push_back(kPlayLoudness);
    }
    void SetLockLoc(ZtExecContext&, bool) { sets.push_back(kLockLocation); }
    void SetRect(ZtExecContext&, ZtRectangle) { sets.push_back(kRectangle); }
    void SetFileName(ZtExecContext&, ZtStringRef) { sets.push_back(kFileName); }
    // The call is recorded before the status is set to error, so that a test can see that the
    // setter was reached and that other setters still ran around it.
    void FailShowBorder(ZtExecContext& context, bool)
    {
        sets.push_back(kShowBorder);
        context.SetStatus(kZtExecStatusError);
    }

    // Tests that read the array without setting the loudness expect this 50 as "playLoudness=50".
    uint16_t loudness = 50;
    bool fail_loudness = false;
    // Ids in the order the setters ran, duplicates included. The tests rely on this order to check
    // which properties are set first.
    std::vector<uint32_t> sets;

private:
    uint32_t m_type;
};

using Self = RecordingObject;
// Each row ties a property id to adapters around the members above. Just "playloudness" has a
// getter; the other four rows pass null in its place, as the tests only watch their setters.
const ZtPropertyTableRow kRecordingRows[] = {
    {kPlayLoudness, false, kZtPropertyTypeUInt16, nullptr,
     ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetLoudness>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetLoudness>), false, false, 0},
    {kLockLocation, false, kZtPropertyTypeBool, nullptr, nullptr,
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetLockLoc>), false, false, 0},
    {kRectangle, false, kZtPropertyTypeRectangle, nullptr, nullptr,
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtRectangle, &Self::SetRect>), true, false, 0},
    {kFileName, false, kZtPropertyTypeString, nullptr, nullptr,
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtStringRef, &Self::SetFileName>), false, false, 0},
    {kShowBorder, false, kZtPropertyTypeBool, nullptr, nullptr,
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::FailShowBorder>), false, false, 0},
};
// The count has to match the rows above: a sixth row needs a 6 here. The parent is the object
// table, through which ids without a row here, such as the name and the id, are still found.
const ZtPropertyTable kRecordingTable = {&kZtObjectPropertyTable, 5, kRecordingRows};

// Defined after the table because the rows take the addresses of the class's members, which needs
// the complete class, while the class itself only has to declare this method.
const ZtPropertyTable* RecordingObject::GetPropertyTable() const
{
    return &kRecordingTable;
}

// Gives a value as text whatever its type, so that a number such as 50 and a string can be
// compared in the same way. A value that won't convert gives a marker instead of failing the test
// on the spot.
std::string Text(ZtExecContext& context, ZtValueRef value)
{
    ZtExecValue slot = ZtExecValueMakeNone();
    // The value is only lent by the array, so it is retained before it goes into the conversion.
    if (!ZtExecConvertValueRefToType(context, ZtValueRetain(value), kZtExecValueTypeStringRef, slot))
        return "<not text>";
    std::string text = ZtTestText(slot.stringref_value);
    // The text has been copied into a std::string by now, so the converted reference can go.
    ZtExecValueRelease(slot);
    return text;
}

// The array's keys and values as "key=value" lines, sorted.
std::string Describe(ZtExecContext& context, ZtArrayRef array)
{
    if (array == nullptr) return "<none>";
    // Sorting makes the result independent of the order in which the array yields its keys. The
    // order is by byte, so capitals come first: "Size" stands before "shape".
    std::set<std::string> lines;
    // The iteration keeps its place in the cursor, which must start at zero and be left alone
    // between calls.
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef value;
    while (ZtArrayIterate(array, cursor, key, value))
    {
        std::string line = ZtTestText(ZtNameGetString(key));
        line += '=';
        line += Text(context, value);
        lines.insert(line);
    }
    std::string text;
    // Each line gets a closing semicolon, the last one too: two entries read "a=1;b=2;".
    for (const std::string& line : lines) {
        text += line;
        text += ';';
    }
    return text;
}

// Builds a mutable array whose values are all strings, so numbers, booleans and rectangles have to
// be converted on their way to a typed setter. The caller owns the result and must release it or
// hand it on to a value.
ZtArrayRef MakeArray(const std::vector<std::pair<const char*, const char*>>& entries)
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, value] : entries) {
        ZtStringRef text = nullptr;
        EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(value),
                                                  static_cast<uint32_t>(strlen(value)), text));
        EXPECT_TRUE(ZtArrayStoreValue(array, false, ZtNAME(key), text));
        // This drops the reference made by the string's creation; the stored entry stays readable
        // without it.
        ZtValueRelease(text);
    }
    return array;
}

class PropertyArrays : public ::testing::Test
{
protected:
    // The error list is global, so errors left by one test would otherwise show up in the next
    // one's check of the count.
    void TearDown() override { ZtExecErrors.Clear(); }
    std::string Read(ZtObject& object, bool effective = false)
    {
        ZtArrayRef array = nullptr;
        // The context is shared by the whole test, so an error status from an earlier call would
        // make a good read look failed.
        access.context.SetStatus(kZtExecStatusNormal);
        object.GetPropertiesArray(access.context, 0, effective, array);
        std::string text = access.context.GetStatus() == kZtExecStatusError ? "failed" : Describe(access.context, array);
        ZtValueRelease(array);
        return text;
    }
    ZtPropertyTestAccess access;
};

// Goes through a type with a list, a type whose list adds nothing and a type with no list at all,
// then makes a getter fail.
TEST_F(PropertyArrays, ReadingGivesTheTypesKeysWithTheShortName)
{
    RecordingObject clip(kZtChunkTypeAudioClip);
    clip.StoreId(1004);
    EXPECT_EQ(Read(clip), "altID=0;id=1004;name=;playLoudness=50;") << "an unnamed object's name is empty";
    // The name is set through 215 and is read back as bare text through 216 in the later tests.
    ASSERT_EQ(access.Set(clip, 215, "Beep"), "ok");
    EXPECT_EQ(Read(clip, true), "altID=0;id=1004;name=Beep;playLoudness=50;");
    // Read() gives only text, so the array is fetched directly here to look at its mutability.
    ZtArrayRef array = nullptr;
    clip.GetPropertiesArray(access.context, 0, false, array);
    ASSERT_NE(array, nullptr);
    EXPECT_FALSE(ZtArrayIsMutable(array)) << "the caller gets an immutable copy";
    ZtValueRelease(array);

    RecordingObject widget(kZtChunkTypeWidget);
    EXPECT_EQ(Read(widget), "");
    RecordingObject magnifier(kZtChunkTypeMagnifier);
    EXPECT_EQ(Read(magnifier), "<none>") << "a type without a list gives no value";
    // Through the property row the missing array shows up as an empty text and not as an error.
    EXPECT_EQ(access.Get(magnifier, kProperties), "");

    // A failing getter fails the whole read, which records no error number.
    clip.fail_loudness = true;
    EXPECT_EQ(Read(clip), "failed");
    EXPECT_EQ(access.Get(clip, kProperties), "status 0");
    // The last argument asks for the effective form of the property.
    EXPECT_EQ(access.Set(clip, kProperties, "", true), "error 361,0,0") << "the effective form is read-only";
}

TEST_F(PropertyArrays, SettingAppliesTheOrderedListFirstAndSkipsIdAndStrangers)
{
    RecordingObject object(kZtChunkTypeAudioClip);
    object.StoreId(1010);
    // The rectangle is put in ahead of the position lock, so the order checked below has to come
    // from the setting code and not from this list. "nonsense" names no property, and "two words"
    // can't be a single property name.
    ZtArrayRef array = MakeArray({{"playLoudness", "70"},
                                  {"rect", "1,2,30,40"},
                                  {"showBorder", "true"},
                                  {"id", "2000"},
                                  {"nonsense", "1"},
                                  {"two words", "1"},
                                  {"lockLoc", "true"},
                                  {"name", "Clip"}});
    ZtExecValue value = ZtExecValueMakeNone();
    // The value takes the array over, so releasing the value is the only release needed.
    ZtExecValueSetValueRef(value, array);
    EXPECT_EQ(access.SetValue(object, kProperties, value), "ok") << "a failing setter does not fail the statement";
    ZtExecValueRelease(value);
    // Eight entries went in. The id and the two strangers are skipped, and the name is handled by
    // the object table without being recorded, which leaves four.
    ASSERT_EQ(object.sets.size(), 4u);
    EXPECT_EQ(object.sets[0], kLockLocation) << "the position lock before the rectangle";
    EXPECT_EQ(object.sets[1], kRectangle);
    // The order of the remaining two isn't fixed, so they are compared as a set.
    EXPECT_EQ((std::set<uint32_t>(object.sets.begin() + 2, object.sets.end())),
              (std::set<uint32_t>{kPlayLoudness, kShowBorder}))
        << "the failing show border does not stop the loudness";
    EXPECT_EQ(object.loudness, 70);
    EXPECT_EQ(access.Get(object, 219), "1010") << "the id is never set from an array";
    EXPECT_EQ(access.Get(object, 216), "Clip");
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u) << "errors stay suppressed";

    // What was read sets the object back: the short name goes to "name".
    ZtArrayRef read = nullptr;
    object.GetPropertiesArray(access.context, 0, false, read);
    // The name is changed after the read, so finding "Clip" again at the end proves that the array
    // was really applied.
    ASSERT_EQ(access.Set(object, 215, "Other"), "ok");
    ZtExecValue again = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(again, read);
    EXPECT_EQ(access.SetValue(object, kProperties, again), "ok");
    ZtExecValueRelease(again);
    EXPECT_EQ(access.Get(object, 216), "Clip");
}

TEST_F(PropertyArrays, AnImageKeepsItsPictureForAnEmptyFileName)
{
    struct Case
    {
        uint32_t type;
        bool has_file;
        const char* file;
        bool set;
    };
    // The file name is skipped in one combination only: an image without a file given an empty
    // name. Each further case changes one thing, the flag, the name or the type, and each time the
    // setter runs.
    const Case cases[] = {
        {kZtChunkTypeImage, false, "", false},
        {kZtChunkTypeImage, true, "", true},
        {kZtChunkTypeImage, false, "a.png", true},
        {kZtChunkTypePlayer, false, "", true},
    };
    for (const Case& c : cases) {
        RecordingObject object(c.type);
        // The flag alone marks the image as having a file, so no picture has to be loaded.
        if (c.has_file) object.SetFlag(0x10000, true);
        ZtArrayRef array = MakeArray({{"fileName", c.file}});
        ZtExecValue value = ZtExecValueMakeNone();
        ZtExecValueSetValueRef(value, array);
        EXPECT_EQ(access.SetValue(object, kProperties, value), "ok");
        ZtExecValueRelease(value);
        // Comparing the whole list means that the setter must have run exactly once and that no
        // other recorded setter ran.
        EXPECT_EQ(object.sets == std::vector<uint32_t>{kFileName}, c.set) << c.type << " " << c.file;
    }
}

TEST_F(PropertyArrays, SettingSurvivesFailingAllocations)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    RecordingObject object(kZtChunkTypeAudioClip);
    ZtArrayRef array = MakeArray({{"playLoudness", "70"}, {"rect", "1,2,30,40"}, {"name", "Clip"}});
    // The same array is applied on every run, so a run cut short must leave both the object and
    // the array fit for another try. The returned value tells whether the run ended normally.
    ZtTestFailEachAllocation([&] {
        object.SetPropertiesArray(access.context, 0, array);
        return access.context.GetStatus() == kZtExecStatusNormal;
    });
    // The name has to be in place once a run has come through undisturbed.
    EXPECT_EQ(access.Get(object, 216), "Clip");
    ZtTestFailEachAllocation([&] {
        ZtArrayRef read = nullptr;
        access.context.SetStatus(kZtExecStatusNormal);
        object.GetPropertiesArray(access.context, 0, false, read);
        // The release comes before the status is looked at, so an array handed out by a run is let
        // go whatever its outcome.
        ZtValueRelease(read);
        return access.context.GetStatus() == kZtExecStatusNormal;
    });
    // No value took this array over, unlike in the tests above, so it is released by hand.
    ZtValueRelease(array);
}

// ---- Custom property sets.

class CustomPropertyRows : public PropertyArrays
{
protected:
    // Walks the linked list from its head, which is the current set. The default set has an empty
    // name and shows as "[]", while an object without any set gives an empty text.
    std::string Sets(ZtObject& object)
    {
        std::string text;
        for (ZtCustomPropertySet* set = object.GetPropertySets(); set != nullptr; set = set->GetNext())
        {
            text += '[';
            text += ZtTestText(ZtNameGetString(set->GetName()));
            text += ']';
        }
        return text;
    }
};

TEST_F(CustomPropertyRows, CurrentSetAndListOfSets)
{
    ZtObject object;
    EXPECT_EQ(access.Get(object, kCustomPropertySet), "");
    EXPECT_EQ(access.Get(object, kCustomPropertySets), "");
    struct Step
    {
        uint32_t property;
        const char* value;
        const char* sets; // the list afterwards, the current set first
        // The default set is missing from these names although it is in the list, so
        // "[Sizes][Colours][]" reads as "Sizes\nColours".
        const char* names;
    };
    // Each step starts from the list the one before it left. Naming a set moves it to the front
    // and makes it if needed; "COLOURS" finds "Colours", which keeps its first spelling. In the
    // sixth step "sizes" keeps Sizes, Colours is dropped and New is made.
    const Step steps[] = {
        {kCustomPropertySet, "Colours", "[Colours][]", "Colours"},
        {kCustomPropertySet, "COLOURS", "[Colours][]", "Colours"},
        {kCustomPropertySet, "Sizes", "[Sizes][Colours][]", "Sizes\nColours"},
        {kCustomPropertySet, "colours", "[Colours][Sizes][]", "Colours\nSizes"},
        {kCustomPropertySet, "", "[][Colours][Sizes]", "Colours\nSizes"},
        {kCustomPropertySets, "sizes\nNew", "[][Sizes][New]", "Sizes\nNew"},
        {kCustomPropertySets, "", "[]", ""},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(access.Set(object, s.property, s.value), "ok") << s.value;
        EXPECT_EQ(Sets(object), s.sets) << s.value;
        EXPECT_EQ(access.Get(object, kCustomPropertySets), s.names) << s.value;
    }

    // Sets named keep their values; the others go with theirs; the default set ends up current.
    ZtObject other;
    // Keys set without a set name go to the current set, so x lands in A and y in B.
    ASSERT_EQ(access.Set(other, kCustomPropertySet, "A"), "ok");
    ASSERT_EQ(access.Set(other, kCustomKeys, "x"), "ok");
    ASSERT_EQ(access.Set(other, kCustomPropertySet, "B"), "ok");
    ASSERT_EQ(access.Set(other, kCustomKeys, "y"), "ok");
    EXPECT_EQ(access.Set(other, kCustomPropertySets, "C\nA"), "ok");
    EXPECT_EQ(Sets(other), "[][C][A]");
    EXPECT_EQ(access.Get(other, kCustomPropertySet), "");
    // The name argument picks the set, again without regard to case. A set that is gone reads as
    // empty and not as an error.
    EXPECT_EQ(access.Get(other, kCustomKeys, false, ZtNAME("a")), "x");
    EXPECT_EQ(access.Get(other, kCustomKeys, false, ZtNAME("B")), "");

    // An empty line names the default set, even on an object that has none yet.
    ZtObject blank;
    EXPECT_EQ(access.Set(blank, kCustomPropertySets, "\nD"), "ok");
    EXPECT_EQ(Sets(blank), "[][D]");
}

TEST_F(CustomPropertyRows, KeysAndValuesOfTheCurrentAndNamedSets)
{
    ZtObject object;
    EXPECT_EQ(access.Get(object, kCustomKeys), "") << "no set yet";
    EXPECT_EQ(access.Get(object, kCustomProperties), "");
    EXPECT_EQ(access.Set(object, kCustomKeys, ""), "ok");
    EXPECT_EQ(object.GetPropertySets(), nullptr) << "an empty text makes no set";

    // The object still has no set here, so storing this array also has to make the default set.
    ZtArrayRef values = MakeArray({{"size", "12"}, {"colour", "red"}});
    ZtExecValue value = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(value, values);
    EXPECT_EQ(access.SetValue(object, kCustomProperties, value), "ok");
    ZtExecValueRelease(value);
    EXPECT_EQ(Sets(object), "[]");
    // "Size" matches the old key "size", takes over its 12 and brings the new spelling; "colour"
    // isn't listed and goes.
    EXPECT_EQ(access.Set(object, kCustomKeys, "Size\nweight\nshape"), "ok");
    ZtValueRef stored = nullptr;
    // The getter hands over a reference, which is released once the text has been made.
    ASSERT_TRUE(object.GetValueProperty(access.context, 0, kCustomProperties, false, stored));
    EXPECT_EQ(Describe(access.context, static_cast<ZtArrayRef>(stored)), "Size=12;shape=;weight=;")
        << "old keys keep their values, new ones are empty, others go";
    ZtValueRelease(stored);

    // A named set, made on demand by a set of its keys, leaves the current set alone.
    EXPECT_EQ(access.Set(object, kCustomKeys, "a\nb", false, ZtNAME("Other")), "ok");
    EXPECT_EQ(Sets(object), "[][Other]");
    EXPECT_EQ(access.Get(object, kCustomKeys, false, ZtNAME("other")), "a\nb");
    EXPECT_EQ(access.Get(object, kCustomKeys, false, ZtNAME("Missing")), "");
    EXPECT_EQ(access.Set(object, kCustomProperties, "text", false, ZtNAME("Other")), "ok");
    EXPECT_EQ(access.Get(object, kCustomKeys, false, ZtNAME("Other")), "") << "a non-array clears the set";
    EXPECT_EQ(access.Set(object, kCustomProperties, "text"), "ok");
    EXPECT_EQ(access.Get(object, kCustomKeys), "");
    EXPECT_EQ(access.Set(object, 738, "x"), "error 361,0,0") << "an unrelated id still has no row";
}

TEST_F(CustomPropertyRows, SettersFailCleanlyWithoutMemory)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtObject object;
    ZtStringRef list[2] = {ZtNameGetString(ZtNAME("A")), ZtNameGetString(ZtNAME("B"))};
    ZtStringRef third = ZtNameGetString(ZtNAME("C"));
    // Runs that fail may stop at any point of the work, yet the list afterwards must hold A and B
    // once each, behind the default set.
    ZtTestFailEachAllocation([&] {
        access.context.SetStatus(kZtExecStatusNormal);
        object.SetPropertySetNames(access.context, 2, list);
        return access.context.GetStatus() == kZtExecStatusNormal;
    });
    EXPECT_EQ(Sets(object), "[][A][B]");
    access.context.SetStatus(kZtExecStatusNormal);
    // Making a set current puts it at the head, so C comes before even the default set.
    object.SetCurrentPropertySet(access.context, third);
    EXPECT_EQ(Sets(object), "[C][][A][B]");
}

} // namespace
