// The image property table: hot spot limits, the data forms with and without content, rotation,
// the centre rectangle, the read-only rows and the data forms when memory runs out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_rep.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/property_test_access.h"

namespace {

// Writes and reads an image's properties by number and compares the answers, chiefly the three
// byte forms of its pixels. The image data has four bytes a pixel, alpha first and then red, green
// and blue, while the alpha and mask data have one. Content comes either from a small PNG encoded
// in memory or from writing one of those forms to an image that has only a rectangle. The
// fixture's helpers deal with the ownership of data values, so the tests can compare plain byte
// vectors. Other tests cover the limits on hot spot and angle and the size of a turned image.
enum : uint32_t
{
    kXHot = 502,
    kYHot = 503,
    kHotSpot = 501,
    kImagePixmapId = 504,
    kSize = 353,
    kCurrentFrame = 510,
    kFrameCount = 511,
    kFormattedHeight = 557,
    kImageData = 507,
    kMaskData = 508,
    kAlphaData = 506,
    kPaintCompression = 165,
    kAngle = 440,
    kCenterRect = 642,
    kMetadata = 590,
};

class ImageProperties : public ::testing::Test
{
protected:
    // The data property's bytes, or "error" when it cannot be read.
    std::vector<uint8_t> Bytes(ZtImage& image, uint32_t property)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        // A failed read gives the single byte 0xEE and not an empty vector, because an image
        // without width or height must read as empty data without failing.
        if (!image.GetProperty(access.context, 0, property, nullptr, false, value) ||
            value.type != kZtExecValueTypeDataRef)
            return {0xEE};
        const uint8_t* bytes = ZtDataGetBytePtr(value.dataref_value);
        std::vector<uint8_t> out(bytes, bytes + ZtDataGetLength(value.dataref_value));
        ZtExecValueRelease(value);
        return out;
    }
    std::string SetBytes(ZtImage& image, uint32_t property, const std::vector<uint8_t>& bytes)
    {
        ZtDataRef data = nullptr;
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeDataRef;
        // The value only borrows the data made above. The one release of data below balances the
        // create, so the value must not be released as well.
        value.dataref_value = data;
        std::string outcome = access.SetValue(image, property, value);
        ZtValueRelease(data);
        return outcome;
    }
    // Gives the image a decoded picture whose colour bytes are all 0x40. An ASSERT that fails here
    // leaves only this function, and the calling test goes on with an image without content.
    void ShowPng(ZtImage& image, uint32_t width, uint32_t height)
    {
        ZtTestPngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.rows.assign(size_t(width) * height * 3, 0x40);
        std::vector<uint8_t> png = ZtTestEncodePng(spec);
        ZtImageRep* rep = nullptr;
        ASSERT_TRUE(ZtImageRepCreateWithData(png.data(), png.size(), rep));
        image.SetImageRep(rep);
        rep->Release();
    }

    ZtPropertyTestAccess access;
    ZtImage image;
};

TEST_F(ImageProperties, DataFormsWithoutContent)
{
    image.SetRect(ZtRectangle{0, 0, 2, 1});
    EXPECT_EQ(Bytes(image, kImageData), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(Bytes(image, kAlphaData), std::vector<uint8_t>(2, 0));
    EXPECT_EQ(Bytes(image, kMaskData), std::vector<uint8_t>(2, 0));

    // Without content the pixels start opaque black; each group is (ignored, red, green, blue).
    EXPECT_EQ(SetBytes(image, kImageData, {0, 255, 0, 0, 9, 1, 2, 3}), "ok");
    EXPECT_EQ(Bytes(image, kImageData), (std::vector<uint8_t>{255, 255, 0, 0, 255, 1, 2, 3}));
    EXPECT_EQ(SetBytes(image, kMaskData, {7, 0}), "ok");
    EXPECT_EQ(Bytes(image, kAlphaData), (std::vector<uint8_t>{255, 0})) << "a mask is all or nothing";
    EXPECT_EQ(SetBytes(image, kAlphaData, {7, 200}), "ok");
    EXPECT_EQ(Bytes(image, kAlphaData), (std::vector<uint8_t>{7, 200}));
    EXPECT_EQ(Bytes(image, kMaskData), (std::vector<uint8_t>{255, 255}));
    // The mask had set the second pixel's alpha to 0, yet its colours 1, 2, 3 come back now that
    // the alpha is 200. Keeping only colours multiplied by alpha would have lost them at 0.
    EXPECT_EQ(Bytes(image, kImageData), (std::vector<uint8_t>{7, 255, 0, 0, 200, 1, 2, 3}))
        << "setting the alpha keeps the colours";
}

TEST_F(ImageProperties, AnImageWithoutWidthOrHeightTakesNoData)
{
    // One rectangle lacks height, one lacks width and one lacks both. The bytes of a row are the
    // total divided by the height, so a height of 0 has to be turned away before that.
    const ZtRectangle rects[] = {{0, 0, 5, 0}, {0, 0, 0, 5}, {0, 0, 0, 0}};
    for (const ZtRectangle& rect : rects) {
        ZtImage empty;
        empty.SetRect(rect);
        for (uint32_t property : {kImageData, kMaskData, kAlphaData}) {
            EXPECT_EQ(SetBytes(empty, property, {1, 2, 3, 4, 5, 6, 7, 8}), "ok");
            EXPECT_EQ(empty.GetImageRep(), nullptr) << "nothing changes";
            EXPECT_TRUE(Bytes(empty, property).empty());
        }
    }
}

TEST_F(ImageProperties, ShortRowsFillOnlyWhatTheyHold)
{
    image.SetRect(ZtRectangle{0, 0, 2, 2});
    // 10 bytes over 2 rows: 5 a row, so each row takes one whole pixel and leaves a byte.
    EXPECT_EQ(SetBytes(image, kImageData, {0, 10, 20, 30, 99, 0, 40, 50, 60, 99}), "ok");
    // The second row starts at byte 5, after the spare 99, and so gives 40, 50, 60. The pixels
    // that the rows do not reach stay opaque black.
    EXPECT_EQ(Bytes(image, kImageData),
              (std::vector<uint8_t>{255, 10, 20, 30, 255, 0, 0, 0, 255, 40, 50, 60, 255, 0, 0, 0}));
    // 6 bytes: 3 a row, not one whole pixel.
    EXPECT_EQ(SetBytes(image, kImageData, {0, 1, 1, 1, 1, 1}), "ok");
    EXPECT_EQ(Bytes(image, kImageData)[1], 10);
}

TEST_F(ImageProperties, DataOfDecodedContent)
{
    ShowPng(image, 3, 2);
    image.SetRect(ZtRectangle{0, 0, 3, 2});
    std::vector<uint8_t> pixels = Bytes(image, kImageData);
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0x40);
    EXPECT_EQ(access.Get(image, kFormattedHeight), "2");
    EXPECT_EQ(access.Get(image, kCurrentFrame), "1") << "a still image";
    EXPECT_EQ(access.Get(image, kFrameCount), "0");
    EXPECT_EQ(Bytes(image, kAlphaData), std::vector<uint8_t>(6, 255));
    EXPECT_EQ(SetBytes(image, kImageData, std::vector<uint8_t>(24, 0x11)), "ok");
    EXPECT_EQ(Bytes(image, kImageData)[1], 0x11);
    EXPECT_EQ(Bytes(image, kImageData)[0], 255) << "the alpha stayed";
}

TEST_F(ImageProperties, HotSpotStaysInsideTheImage)
{
    image.SetRect(ZtRectangle{0, 0, 30, 20});
    // Hot spots count from 1, so in this image x runs from 1 to 30 and y from 1 to 20. A value
    // outside goes to the nearer end: 50,-3 becomes 30,1.
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* reads;
    };
    const Case cases[] = {
        {kXHot, "0", "1"},  {kXHot, "-4", "1"},     {kXHot, "99", "30"}, {kXHot, "12", "12"},
        {kYHot, "99", "20"}, {kHotSpot, "50,-3", "30,1"}, {kHotSpot, "5,6", "5,6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(image, c.property, c.value), "ok") << c.value;
        EXPECT_EQ(access.Get(image, c.property), c.reads) << c.value;
    }
}

TEST_F(ImageProperties, AngleIsBroughtIntoOneTurn)
{
    // A C++ remainder keeps the sign, so -90 needs a full turn added to give 270. For -360 the
    // remainder is 0, and adding a turn without reducing again would read 360. The order of the
    // rows matters too: 720 follows a turned image and has to clear the rotated flag.
    struct Case
    {
        const char* value;
        const char* reads;
        bool rotated;
    };
    const Case cases[] = {{"-90", "270", true}, {"720", "0", false}, {"-360", "0", false},
                          {"359", "359", true}, {"-1", "359", true},  {"365", "5", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(image, kAngle, c.value), "ok") << c.value;
        EXPECT_EQ(access.Get(image, kAngle), c.reads) << c.value;
        EXPECT_EQ((image.GetFlags() & kZtImageFlagRotated) != 0, c.rotated) << c.value;
    }
}

TEST_F(ImageProperties, ATurnedImageTakesTheTurnedSizeAroundItsCentre)
{
    // The turned size is the box round the turned picture, rounded up. At 45 degrees 10 by 10
    // gives 14.14 and so 15. At 90 degrees the width is 50 plus 100 times a cosine just above 0,
    // which rounds up to 51, while in the height the tiny excess is lost beside 100.
    struct Case
    {
        uint16_t width, height; // of the picture
        const char* angle;
        bool locked;
        ZtRectangle turned; // from a rectangle at (100, 100) of the picture's size
    };
    // cos 90 and cos 180 are not quite 0 in double precision.
    const Case cases[] = {
        {100, 50, "90", false, {124, 75, 51, 100}},   {100, 50, "180", false, {100, 99, 100, 51}},
        {10, 10, "45", false, {97, 97, 15, 15}},      {100, 50, "90", true, {100, 100, 100, 50}},
        {100, 50, "0", false, {100, 100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.angle << " " << c.locked);
        ZtImage turned;
        ShowPng(turned, c.width, c.height);
        turned.SetRect(ZtRectangle{100, 100, c.width, c.height});
        if (c.locked) turned.ChangeFlags(kZtImageFlagLockLocation, true);
        EXPECT_EQ(access.Set(turned, kAngle, c.angle), "ok");
        // The corner moves by half the change in size, rounded down. For 100 by 50 at 90 degrees x
        // is 100 + 24.5, giving 124, and y is 100 - 25, giving 75. At 45 degrees 100 - 2.5 gives
        // 97.
        ZtRectangle rect = turned.GetRect();
        EXPECT_EQ(rect.x, c.turned.x);
        EXPECT_EQ(rect.y, c.turned.y);
        EXPECT_EQ(rect.width, c.turned.width);
        EXPECT_EQ(rect.height, c.turned.height);
        EXPECT_EQ(access.Set(turned, kAngle, "0"), "ok");
        EXPECT_EQ(turned.GetRect().width, c.width) << "back to the picture's size";
    }
}

TEST_F(ImageProperties, CenterRectangleAndTheRowsThatOnlyRead)
{
    EXPECT_EQ(access.Get(image, kCenterRect), "");
    EXPECT_EQ(access.Set(image, kCenterRect, "-5,2,10,20"), "ok");
    EXPECT_EQ(access.Get(image, kCenterRect), "0,2,10,20");
    EXPECT_EQ(access.Set(image, kCenterRect, ""), "ok");
    EXPECT_EQ(access.Get(image, kCenterRect), "");

    EXPECT_EQ(access.Set(image, kImagePixmapId, "77"), "ok");
    EXPECT_EQ(access.Get(image, kImagePixmapId), "");
    EXPECT_EQ(access.Get(image, kMetadata), "") << "no content, no density";
    for (uint32_t property : {kSize, kFrameCount, kFormattedHeight, kPaintCompression, kMetadata})
        EXPECT_EQ(access.Set(image, property, "1"), "error 361,0,0") << property;
    EXPECT_EQ(access.Get(image, 487), "4") << "control rows answer through the chain";
}

TEST_F(ImageProperties, DataFormsFailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ShowPng(image, 4, 3);
    image.SetRect(ZtRectangle{0, 0, 4, 3});
    for (uint32_t property : {kImageData, kAlphaData}) {
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            ZtExecValue value = ZtExecValueMakeNone();
            if (!image.GetProperty(context, 0, property, nullptr, false, value)) return false;
            ZtExecValueRelease(value);
            return true;
        });
        // The 12 pixels need 48 bytes as image data or 12 as alpha. The data is created before
        // allocations are made to fail and is released after the last attempt, so only the
        // property write is tested.
        std::vector<uint8_t> bytes(property == kImageData ? 48 : 12, 0x22);
        ZtDataRef data = nullptr;
        ASSERT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            ZtExecValue value = ZtExecValueMakeNone();
            value.type = kZtExecValueTypeDataRef;
            value.dataref_value = data;
            return image.SetProperty(context, 0, property, nullptr, false, value) && !context.HasError();
        });
        ZtValueRelease(data);
    }
}

} // namespace

TEST_F(ImageProperties, DataFormsCoverTheRectangleInStraightAlpha)
{
    // Two pixels: red-brown at half alpha, then opaque dark blue.
    ZtTestPngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.color_type = 6;
    // PNG colour type 6 stores red, green, blue and alpha, so 128 is the fourth byte here but the
    // first in the image data.
    spec.rows = {200, 100, 50, 128, 10, 20, 30, 255};
    std::vector<uint8_t> png = ZtTestEncodePng(spec);
    const struct
    {
        uint16_t width, height; // of the rectangle
    } kCases[] = {{2, 1}, {4, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ZtImage shown;
        ZtImageRep* rep = nullptr;
        ASSERT_TRUE(ZtImageRepCreateWithData(png.data(), png.size(), rep));
        shown.SetImageRep(rep);
        rep->Release();
        shown.SetRect(ZtRectangle{0, 0, c.width, c.height});
        size_t pixels = size_t(c.width) * c.height;
        std::vector<uint8_t> data = Bytes(shown, kImageData);
        ASSERT_EQ(data.size(), pixels * 4);
        EXPECT_EQ(data[0], 128);
        // The margin of 1 leaves room for colours held multiplied by alpha: 200 at alpha 128
        // becomes 100, and dividing back gives 199. Dividing twice would give about 398, past what
        // a byte holds.
        EXPECT_NEAR(data[1], 200, 1) << "straight, not unpremultiplied twice";
        EXPECT_NEAR(data[2], 100, 1);
        EXPECT_EQ(data[data.size() - 4], 255);
        EXPECT_EQ(data[data.size() - 1], 30);
        EXPECT_EQ(Bytes(shown, kAlphaData).size(), pixels);
        EXPECT_EQ(shown.GetRect().width, c.width) << "reading keeps the rectangle";
        ASSERT_TRUE(shown.BeginEditing());
        shown.CommitEditing();
        data = Bytes(shown, kImageData);
        ASSERT_EQ(data.size(), pixels * 4);
        EXPECT_NEAR(data[1], 200, 1) << "an edit that changes nothing keeps the colours";
        EXPECT_NEAR(data[3], 50, 1);

        // The bytes are laid out for the rectangle, so at 4 by 2 the content must go from a width
        // of 2 to 4. The 0x11 in the alpha places is ignored.
        EXPECT_EQ(SetBytes(shown, kImageData, std::vector<uint8_t>(pixels * 4, 0x11)), "ok");
        EXPECT_EQ(access.Get(shown, 556), std::to_string(c.width)) << "the content takes the shown size";
        data = Bytes(shown, kImageData);
        ASSERT_EQ(data.size(), pixels * 4);
        EXPECT_EQ(data[0], 128) << "the alpha stayed";
        EXPECT_EQ(data[1], 0x11);
    }
}
