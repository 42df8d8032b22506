// A fixture for canvas library tests: the graphics layer, the engine's fonts and the canvas library
// started around each test suite, lists and strings made for a test and released after it, and the
// pending error of a failed call read back as its type and message.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/graphics/image/font.h"
#include "modules/canvas/canvas.h"
#include "tests/support/test_text.h"

class CanvasTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
        ASSERT_TRUE(ZtCanvasModuleInitialize());
    }
    static void TearDownTestSuite()
    {
        ZtCanvasModuleFinalize();
        ZtGraphicsFinalize();
    }

    void TearDown() override
    {
        for (ZtValueRef t_value : m_values)
            ZtValueRelease(t_value);
        m_values.clear();
        ZtErrorRef t_error;
        if (ZtErrorCatch(t_error)) {
            ADD_FAILURE() << "error left pending: " << ZtTestText(ZtErrorGetMessage(t_error));
            ZtValueRelease(t_error);
        }
    }

    // Keeps the value until the test ends and hands it back.
    template <typename Ref> Ref Keep(Ref value)
    {
        m_values.push_back(value);
        return value;
    }

    ZtProperListRef Numbers(std::initializer_list<double> numbers)
    {
        std::vector<ZtValueRef> t_elements;
        for (double t_number : numbers) {
            ZtNumberRef t_value;
            EXPECT_TRUE(ZtNumberCreateWithReal(t_number, t_value));
            t_elements.push_back(t_value);
        }
        return List(t_elements, true);
    }

    // A list of the values; with `consume` the list takes over the references.
    ZtProperListRef List(const std::vector<ZtValueRef>& values, bool consume = false)
    {
        ZtProperListRef t_list = nullptr;
        EXPECT_TRUE(ZtProperListCreate(values.data(), uint32_t(values.size()), t_list));
        if (consume)
            for (ZtValueRef t_value : values)
                ZtValueRelease(t_value);
        return Keep(t_list);
    }

    ZtStringRef Text(const char* text)
    {
        ZtStringRef t_string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithCString(text, t_string));
        return Keep(t_string);
    }

    std::vector<double> NumbersOf(ZtProperListRef list)
    {
        std::vector<double> t_numbers;
        for (uint32_t i = 0; i < ZtProperListGetLength(list); i++)
            t_numbers.push_back(
                ZtNumberFetchAsReal(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, i))));
        return t_numbers;
    }

    // The message of the pending error of the given type, taken off the slot; "" (and a failure)
    // when none is pending or it has another type.
    std::string CaughtMessage(ZtTypeInfoRef type)
    {
        ZtErrorRef t_error;
        if (!ZtErrorCatch(t_error)) {
            ADD_FAILURE() << "no error pending";
            return "";
        }
        EXPECT_EQ(ZtValueGetTypeInfo(t_error), type);
        std::string t_message = ZtTestText(ZtErrorGetMessage(t_error));
        ZtValueRelease(t_error);
        return t_message;
    }

    std::vector<ZtValueRef> m_values;
};
