// Variant values: Null and Unassigned kept apart, arrays with their dimension
// count, and conversions under explicit format settings.
#include "platform/db/Variant.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using db::Variant;

// A default-constructed Variant is unassigned, and Null is a separate value that equals only Null.
// Null reads as empty text, yet neither value converts to a number.
TEST(Variant, NullAndUnassignedAreDifferent)
{
    const Variant unassigned;
    const Variant null = Variant::Null();
    EXPECT_TRUE(unassigned.IsEmpty());
    EXPECT_FALSE(unassigned.IsNull());
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(null.IsEmpty());
    EXPECT_FALSE(unassigned == null);
    EXPECT_TRUE(null == Variant::Null());
    EXPECT_EQ(null.AsString(), "");
    EXPECT_THROW(null.AsInteger(), rtl::EConvertError);
    EXPECT_THROW(unassigned.AsFloat(), rtl::EConvertError);
}

TEST(Variant, ArraysKnowTheirDimensions)
{
    Variant a = Variant::ArrayOf({Variant(1), Variant("due"), Variant::Null()});
    EXPECT_TRUE(a.IsArray());
    EXPECT_EQ(a.ArrayDimCount(), 1);
    // Three items give a high bound of 2, so indexes start at 0, and index 3 is out of range.
    EXPECT_EQ(a.ArrayHighBound(), 2);
    EXPECT_EQ(a.ArrayItem(1).AsString(), "due");
    EXPECT_TRUE(a.ArrayItem(2).IsNull());
    EXPECT_THROW(a.ArrayItem(3), rtl::ERangeError);

    // Arrays are values: changing a copy leaves the original alone.
    Variant b = a;
    b.SetArrayItem(0, Variant(9));
    EXPECT_EQ(a.ArrayItem(0).AsInteger(), 1);
    EXPECT_EQ(b.ArrayItem(0).AsInteger(), 9);

    // Takes one bound per dimension, so two bounds give two dimensions; a plain value has none.
    const Variant grid = Variant::CreateArray({1, 2});
    EXPECT_EQ(grid.ArrayDimCount(), 2);
    EXPECT_EQ(Variant(3).ArrayDimCount(), 0);

    // A byte vector is a one-dimensional array of its bytes, read back as integers; an empty one
    // has high bound -1.
    const Variant bytes(std::vector<std::uint8_t>{0, 255, 7});
    EXPECT_EQ(bytes.ArrayDimCount(), 1);
    EXPECT_EQ(bytes.ArrayHighBound(), 2);
    EXPECT_EQ(bytes.ArrayItem(1).AsInteger(), 255);
    EXPECT_EQ(Variant(std::vector<std::uint8_t>{}).ArrayHighBound(), -1);
}

TEST(Variant, ConversionsUseTheGivenSettings)
{
    const auto& it = rtl::FormatSettings::Italian();
    const auto& inv = rtl::FormatSettings::Invariant();
    EXPECT_EQ(Variant(1.5).AsString(it), "1,5");
    EXPECT_EQ(Variant(1.5).AsString(inv), "1.5");
    EXPECT_DOUBLE_EQ(Variant("2,25").AsFloat(it), 2.25);
    EXPECT_DOUBLE_EQ(Variant("2.25").AsFloat(inv), 2.25);
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2); // half to even, as the class library rounds
    // Half to even again: 3.5 goes up to 4 while 2.5 goes down to 2.
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_TRUE(Variant("true").AsBoolean());
    // 45292 is 01/01/2024, and the .5 of a day is shown as 12:00:00.
    EXPECT_EQ(Variant::FromDateTime(45292.5).AsString(it), "01/01/2024 12:00:00");
    EXPECT_DOUBLE_EQ(Variant("01/01/2024").AsDateTime(it), 45292.0);
}

TEST(Variant, BadTextIsAConversionError)
{
    EXPECT_THROW(Variant("abc").AsInteger(), rtl::EConvertError);
    // Three comma-separated parts are not one number, so the conversion fails instead of reading a
    // prefix.
    EXPECT_THROW(Variant("1,2,3").AsFloat(), rtl::EConvertError);
    EXPECT_THROW(Variant("forse").AsBoolean(), rtl::EConvertError);
    EXPECT_THROW(Variant("31/02/2024").AsDateTime(), rtl::EConvertError);
    try {
        (void)Variant::Null().AsInteger();
        ADD_FAILURE();
    } catch (const rtl::EConvertError& e) {
        // The message names the Variant's type and the type asked for, in parentheses.
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
    }
}
