/*
 * Writes a run of property values to bytes, reads them back, and then feeds the reader broken
 * input. Writer and reader offer the same Exchange calls, and the values are laid end to end, so
 * they must be read in the order and with the types in which they were written. A read that cannot
 * be satisfied returns false.
 */
#include "platform/control/BinaryPropertyStream.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(BinaryPropertyStreamTest, ValuesComeBackInTheirOrderWithTheirWidths) {
    BinaryPropertyWriter writer;
    int32_t i4 = -5;
    int16_t i2 = 7;
    double r8 = 2.5;
    bool flag = true;
    std::string text = "ab";
    std::vector<uint8_t> blob = {9, 8, 7};
    writer.ExchangeLong("", i4, 0);
    writer.ExchangeShort("", i2, 0);
    writer.ExchangeDouble("", r8, 0);
    writer.ExchangeBool("", flag, false);
    writer.ExchangeString("", text, "");
    writer.ExchangeBlob("", blob);
    // The sum leaves no room for padding or type marks. Text and blob each carry a 4-byte length
    // before their content, which gives 28 bytes in all.
    EXPECT_EQ(writer.Bytes().size(), 4u + 2 + 8 + 1 + 4 + 2 + 4 + 3);
    // The low byte comes first: -5 is 0xFFFFFFFB, so the stream starts with 0xFB.
    EXPECT_EQ(writer.Bytes()[0], 0xFB);

    BinaryPropertyReader reader(writer.Bytes());
    int32_t i4Read = 0;
    int16_t i2Read = 0;
    double r8Read = 0;
    bool flagRead = false;
    std::string textRead;
    std::vector<uint8_t> blobRead;
    // Each read moves the position on, and && keeps the calls in order and stops at the first
    // failure.
    ASSERT_TRUE(reader.ExchangeLong("", i4Read, 0) && reader.ExchangeShort("", i2Read, 0) &&
                reader.ExchangeDouble("", r8Read, 0) && reader.ExchangeBool("", flagRead, false) &&
                reader.ExchangeString("", textRead, "") && reader.ExchangeBlob("", blobRead));
    EXPECT_EQ(i4Read, i4);
    EXPECT_EQ(i2Read, i2);
    EXPECT_EQ(r8Read, r8);
    EXPECT_EQ(flagRead, flag);
    EXPECT_EQ(textRead, text);
    EXPECT_EQ(blobRead, blob);
    EXPECT_EQ(reader.LoadableBytes(), 0u);
    EXPECT_FALSE(reader.ExchangeLong("", i4Read, 0));
}

TEST(BinaryPropertyStreamTest, ValuesBeyondTheEndOrMalformedAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool (*read)(BinaryPropertyReader&);
    };
    // A stored length must be compared with the bytes that are left. The text claims 0x7FFFFFFF
    // bytes with one present. For the 4 GiB blob, adding its length to the position 4 in 32 bits
    // would wrap round to 3 and seem to fit.
    const Case cases[] = {
        {"short integer",
         {1, 2, 3},
         [](BinaryPropertyReader& r) {
             int32_t v;
             return r.ExchangeLong("", v, 0);
         }},
        {"short double",
         {1, 2, 3, 4, 5, 6, 7},
         [](BinaryPropertyReader& r) {
             double v;
             return r.ExchangeDouble("", v, 0);
         }},
        {"boolean 2",
         {2},
         [](BinaryPropertyReader& r) {
             // A boolean is one byte, and 2 is refused rather than read as true.
             bool v;
             return r.ExchangeBool("", v, false);
         }},
        {"text longer than the stream",
         {0xFF, 0xFF, 0xFF, 0x7F, 'a'},
         [](BinaryPropertyReader& r) {
             std::string v;
             return r.ExchangeString("", v, "");
         }},
        {"blob of 4 GiB",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](BinaryPropertyReader& r) {
             std::vector<uint8_t> v;
             return r.ExchangeBlob("", v);
         }},
        {"blob one byte short",
         {3, 0, 0, 0, 1, 2},
         [](BinaryPropertyReader& r) {
             std::vector<uint8_t> v;
             return r.ExchangeBlob("", v);
         }},
    };
    for (const Case& c : cases) {
        BinaryPropertyReader reader(c.bytes);
        EXPECT_FALSE(c.read(reader)) << c.name;
    }
}

} // namespace
} // namespace vorn::platform
