/*
 * Checks how a Variant converts its value, which errors failed conversions raise, and how a
 * DateTime is read and written. Conversions that succeed are compared directly; those that fail go
 * through a table of calls, each paired with its error number. Text that is no date gives an empty
 * optional from DateTime::FromText, not an error.
 */
#include "BlankProject.h"
#include "engine/Variant.h"

#include <gtest/gtest.h>

TEST(Variant, BooleansAreMinusOneAndZeroAsNumbers)
{
    EXPECT_EQ(Variant(true).AsLong(), -1);
    EXPECT_EQ(Variant(false).AsInteger(), 0);
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_TRUE(Variant(std::int32_t{-1}).AsBool());
    EXPECT_TRUE(Variant(std::int32_t{2}).AsBool());
    EXPECT_FALSE(Variant(std::int32_t{0}).AsBool());
    EXPECT_TRUE(Variant("True").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
    EXPECT_EQ(Variant(true), Variant(std::int32_t{-1}));
}

TEST(Variant, ConversionsThatFailRaiseTheirErrorNumbers)
{
    struct Case {
        const char* what;
        std::function<void()> convert;
        int number;
    };
    // Null, range and type failures have separate numbers. A byte holds 0 to 255, so 256 and -1
    // lie just outside it; 40000 is above 32767, the most a 16-bit integer holds.
    const Case cases[] = {
        {"Null as text", [] { (void)Variant().AsString(); }, ErrInvalidUseOfNull},
        {"Null as long", [] { (void)Variant().AsLong(); }, ErrInvalidUseOfNull},
        {"Null as boolean", [] { (void)Variant().AsBool(); }, ErrInvalidUseOfNull},
        {"256 as byte", [] { (void)Variant(std::int32_t{256}).AsByte(); }, ErrOverflow},
        {"-1 as byte", [] { (void)Variant(std::int32_t{-1}).AsByte(); }, ErrOverflow},
        {"40000 as integer", [] { (void)Variant(std::int32_t{40000}).AsInteger(); }, ErrOverflow},
        {"text as long", [] { (void)Variant("twelve").AsLong(); }, ErrTypeMismatch},
        {"number as date", [] { (void)Variant(std::int32_t{3}).AsDate(); }, ErrTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorOf(c.convert, c.number);
    }
}

TEST(Variant, NumbersFromTextAndRounding)
{
    EXPECT_EQ(Variant(" 42 ").AsLong(), 42);
    EXPECT_EQ(Variant(2.5).AsLong(), 2);  // a half goes to the even neighbour
    EXPECT_EQ(Variant(3.5).AsLong(), 4);
    // 5000000000 is above 2147483647, the largest signed 32-bit value, so it is kept as a Double,
    // which holds it exactly; 7 fits a Long.
    EXPECT_EQ(Variant(std::int64_t{5000000000}).Type(), VariantType::Double);
    EXPECT_EQ(Variant(std::int64_t{7}).Type(), VariantType::Long);
    EXPECT_EQ(Variant(1.5).AsString(), "1.5");
}

TEST(Variant, DatesReadAndWriteToTheSecond)
{
    const DateTime d{2024, 2, 29, 23, 59, 58};
    EXPECT_EQ(d.ToText(), "2024-02-29 23:59:58");
    EXPECT_EQ(DateTime::FromText("2024-02-29 23:59:58"), d);
    EXPECT_EQ(Variant("2024-02-29T23:59:58").AsDate(), d);
    // 2024 is a leap year and 2023 is not, so this day does not exist.
    EXPECT_EQ(DateTime::FromText("2023-02-29"), std::nullopt);
    EXPECT_EQ(DateTime::FromText("2024-13-01 00:00:00"), std::nullopt);
    EXPECT_EQ(DateTime::FromText("yesterday"), std::nullopt);
    EXPECT_LT(DateTime({2024, 1, 2, 3, 4, 5}), DateTime({2024, 1, 2, 3, 4, 6}));
}
