/*
 * Saves values into a PropertyBag, turns it into JSON text, parses that text into a second bag and
 * loads the values back. The same Exchange calls serve both directions: a fresh bag takes the
 * values, and one made by FromJson hands them out. Failure can come at two stages, and the tests
 * keep them apart: FromJson refuses text that is not a flat object, while a typed exchange refuses
 * a value of the wrong kind or range. The UTF-8 validator is checked on its own at the end.
 */
#include "platform/control/PropertyBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn::platform {
namespace {

// Everything a bag stores, saved, written as JSON, read back and loaded.
struct Values {
    int32_t i4 = 0;
    uint32_t u4 = 0;
    int16_t i2 = 0;
    float r4 = 0;
    double r8 = 0;
    double nan = 0;
    double inf = 0;
    bool flag = false;
    std::string text;
    std::vector<uint8_t> blob;

    // One method both saves and loads, so the keys and types of the two directions cannot drift
    // apart. The chain stops at the first exchange that fails, leaving the later fields as they
    // were.
    bool Exchange(PropertyExchange& bag) {
        return bag.ExchangeLong("i4", i4, 0) && bag.ExchangeULong("u4", u4, 0) &&
               bag.ExchangeShort("i2", i2, 0) && bag.ExchangeFloat("r4", r4, 0) &&
               bag.ExchangeDouble("r8", r8, 0) && bag.ExchangeDouble("nan", nan, 0) &&
               bag.ExchangeDouble("inf", inf, 0) && bag.ExchangeBool("flag", flag, false) &&
               bag.ExchangeString("text", text, "") && bag.ExchangeBlob("blob", blob);
    }
};

TEST(PropertyBagTest, EveryValueKindSurvivesTheJsonText) {
    // Lengths 0 to 5 cover each remainder modulo 3 twice, so base64 is tried with no padding, one
    // sign and two.
    for (size_t blobSize = 0; blobSize <= 5; ++blobSize) {
        // The integers sit at the ends of their ranges. The lowest int32_t is spelled as a
        // subtraction because 2147483648 does not fit an int before the minus is applied. 0.1f and
        // 1.0 / 3.0 have no exact binary form, so they come back equal only if enough digits are
        // written.
        Values saved{-2147483647 - 1,
                     0xFFFFFFFF,
                     -32768,
                     0.1f,
                     1.0 / 3.0,
                     std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::infinity(),
                     true,
                     "quote \" slash \\ tab \t line \n bell \x07 \xC3\xA9",
                     {}};
        for (size_t k = 0; k < blobSize; ++k)
            saved.blob.push_back(static_cast<uint8_t>(0xF0 + k));
        PropertyBag bag;
        ASSERT_TRUE(saved.Exchange(bag));
        std::optional<PropertyBag> loading = PropertyBag::FromJson(bag.ToJson());
        ASSERT_TRUE(loading) << bag.ToJson();
        // Every field starts at zero, false or empty, so the nonzero values below can only have
        // come from the parsed bag.
        Values loaded;
        ASSERT_TRUE(loaded.Exchange(*loading));
        EXPECT_EQ(loaded.i4, saved.i4);
        EXPECT_EQ(loaded.u4, saved.u4);
        EXPECT_EQ(loaded.i2, saved.i2);
        EXPECT_EQ(loaded.r4, saved.r4);
        EXPECT_EQ(loaded.r8, saved.r8);
        // NaN compares unequal even to itself, so equality cannot be used here.
        EXPECT_TRUE(std::isnan(loaded.nan));
        EXPECT_EQ(loaded.inf, saved.inf);
        EXPECT_EQ(loaded.flag, saved.flag);
        EXPECT_EQ(loaded.text, saved.text);
        EXPECT_EQ(loaded.blob, saved.blob);
    }
}

// Blocks are standard base64, padded: what other tools and earlier saves read and write.
TEST(PropertyBagTest, BlobsAreStandardPaddedBase64) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // 'M' is 0x4D, bits 01001101: the first six give 19, 'T', and the last two filled up with
    // zeros give 16, 'Q', then two '=' complete the group of four. The last row reaches the values
    // 62 and 63, so it pins '+' and '/' against the URL variant of the alphabet.
    const Case cases[] = {
        {{}, ""},
        {{'M'}, "TQ=="},
        {{'M', 'a'}, "TWE="},
        {{'M', 'a', 'n'}, "TWFu"},
        {{0xFB, 0xFF, 0xBF, 0x00}, "+/+/AA=="},
    };
    for (const Case& c : cases) {
        // ExchangeBlob takes a reference it may write to, so the constant case is copied first.
        std::vector<uint8_t> block = c.bytes;
        PropertyBag bag;
        ASSERT_TRUE(bag.ExchangeBlob("k", block));
        EXPECT_EQ(bag.ToJson(), std::string("{\n  \"k\": \"") + c.text + "\"\n}\n");
        std::optional<PropertyBag> loading =
            PropertyBag::FromJson(std::string("{\"k\": \"") + c.text + "\"}");
        ASSERT_TRUE(loading);
        // Starting with two bytes shows that loading replaces the content; for the empty text the
        // vector has to be cleared.
        std::vector<uint8_t> loaded{1, 2};
        ASSERT_TRUE(loading->ExchangeBlob("k", loaded));
        EXPECT_EQ(loaded, c.bytes) << c.text;
    }
}

// Blocks as large as a plot's data, of every byte value, and texts whose escapes fall at the
// start, the end and between long plain runs, come back as they went.
TEST(PropertyBagTest, LargeBlocksAndTextsSurviveTheJsonText) {
    // The three sizes leave remainders 0, 1 and 2 modulo 3, so a long block is tried with each
    // kind of padding.
    for (const size_t size : {size_t{3000}, size_t{3001}, size_t{3002}}) {
        std::vector<uint8_t> block(size);
        uint32_t seed = 7;
        for (uint8_t& byte : block) {
            // A linear congruential step that wraps modulo 2^32, so the data is the same on each
            // run. The top byte is taken because the low bits of such a generator repeat after
            // short periods. From seed 7 the first state is 1025555898, which gives the byte 61.
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(seed >> 24);
        }
        const std::string run(100, 'x');
        std::string text = "\"" + run + "\\" + run + "\n\x01" + run + "\xC3\xA9" + run + "\t";
        PropertyBag bag;
        // The exchange works on a copy, which leaves block as an untouched reference for the
        // comparison.
        std::vector<uint8_t> saved = block;
        ASSERT_TRUE(bag.ExchangeBlob("blob", saved));
        ASSERT_TRUE(bag.ExchangeString("text", text, ""));
        std::optional<PropertyBag> loading = PropertyBag::FromJson(bag.ToJson());
        ASSERT_TRUE(loading);
        std::vector<uint8_t> loadedBlock;
        std::string loadedText;
        ASSERT_TRUE(loading->ExchangeBlob("blob", loadedBlock));
        ASSERT_TRUE(loading->ExchangeString("text", loadedText, ""));
        EXPECT_EQ(loadedBlock, block) << size;
        EXPECT_EQ(loadedText, text);
    }
}

TEST(PropertyBagTest, KeysKeepTheOrderOfTheExchangeAndAbsentKeysGiveDefaults) {
    PropertyBag bag;
    int32_t value = 5;
    bag.ExchangeLong("b", value, 0);
    bag.ExchangeLong("a", value, 0);
    // "b" was exchanged before "a" and stays first, so the keys are not sorted.
    EXPECT_EQ(bag.ToJson(), "{\n  \"b\": 5,\n  \"a\": 5\n}\n");
    // The pair d83d, de00 is one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes
    // in UTF-8. Encoding each half separately would give two invalid sequences of three bytes.
    std::optional<PropertyBag> loading =
        PropertyBag::FromJson("{\"u\": \"\\u00e9\\ud83d\\ude00\"}");
    ASSERT_TRUE(loading);
    std::string text;
    ASSERT_TRUE(loading->ExchangeString("u", text, ""));
    EXPECT_EQ(text, "\xC3\xA9\xF0\x9F\x98\x80");
    // value still holds 5 here, so reading 17 proves that the default was assigned and that a
    // missing key counts as success.
    ASSERT_TRUE(loading->ExchangeLong("absent", value, 17));
    EXPECT_EQ(value, 17);
}

TEST(PropertyBagTest, TextsThatAreNotAFlatObjectAreRefused) {
    // The rows cover wrong or unclosed structure, nested values, bad literals, trailing text,
    // duplicate keys, bad escapes, a lone surrogate, raw control characters and malformed numbers.
    // The two longer texts put the error after a run of plain characters. The twenty nines exceed
    // even an unsigned 64-bit integer.
    const char* const refused[] = {"",
                                   "[]",
                                   "{",
                                   "{\"a\": 1",
                                   "{\"a\" 1}",
                                   "{\"a\": 1,}",
                                   "{\"a\": {}}",
                                   "{\"a\": [1]}",
                                   "{\"a\": nul}",
                                   "{\"a\": 1} x",
                                   "{\"a\": 1, \"a\": 2}",
                                   "{\"a\": \"\\x\"}",
                                   "{\"a\": \"\\ud800\"}",
                                   "{\"a\": \"\x01\"}",
                                   "{\"a\": \"plain text long enough to run\x01\"}",
                                   "{\"a\": \"plain text long enough to run",
                                   "{\"a\": 1.2.3}",
                                   "{\"a\": 99999999999999999999}",
                                   "{a: 1}"};
    for (const char* text : refused)
        EXPECT_FALSE(PropertyBag::FromJson(text)) << text;
    // An object without members is valid, and white space may stand before, inside and after it.
    EXPECT_TRUE(PropertyBag::FromJson(" { } \n"));
}

TEST(PropertyBagTest, AValueOfAnotherKindOrRangeIsRefused) {
    struct Case {
        const char* json;
        // Lambdas without captures convert to this plain function pointer, so each row can name
        // its own exchange and type.
        bool (*read)(PropertyBag&);
    };
    // The integers lie just outside their types, such as 32768 for int16_t. "AB=C" has padding in
    // the middle and "A" is no full group of four. The last two texts are 16 bytes long, so their
    // length passes and only the bytes outside the alphabet can cause the refusal. The final
    // literal is split because the F would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"{\"k\": 2147483648}",
         [](PropertyBag& b) {
             int32_t v;
             return b.ExchangeLong("k", v, 0);
         }},
        {"{\"k\": -1}",
         [](PropertyBag& b) {
             uint32_t v;
             return b.ExchangeULong("k", v, 0);
         }},
        {"{\"k\": 32768}",
         [](PropertyBag& b) {
             int16_t v;
             return b.ExchangeShort("k", v, 0);
         }},
        {"{\"k\": 1.5}",
         [](PropertyBag& b) {
             int32_t v;
             return b.ExchangeLong("k", v, 0);
         }},
        {"{\"k\": \"x\"}",
         [](PropertyBag& b) {
             double v;
             return b.ExchangeDouble("k", v, 0);
         }},
        {"{\"k\": 1}",
         [](PropertyBag& b) {
             bool v;
             return b.ExchangeBool("k", v, false);
         }},
        {"{\"k\": 1}",
         [](PropertyBag& b) {
             std::string v;
             return b.ExchangeString("k", v, "");
         }},
        {"{\"k\": \"AB=C\"}",
         [](PropertyBag& b) {
             std::vector<uint8_t> v;
             return b.ExchangeBlob("k", v);
         }},
        {"{\"k\": \"A\"}",
         [](PropertyBag& b) {
             std::vector<uint8_t> v;
             return b.ExchangeBlob("k", v);
         }},
        {"{\"k\": \"TWFuTWFuTWFuTW.u\"}",
         [](PropertyBag& b) {
             std::vector<uint8_t> v;
             return b.ExchangeBlob("k", v);
         }},
        {"{\"k\": \"TWFuTWFuTWFu\xC3\xA9"
         "Fu\"}",
         [](PropertyBag& b) {
             std::vector<uint8_t> v;
             return b.ExchangeBlob("k", v);
         }},
    };
    for (const Case& c : cases) {
        std::optional<PropertyBag> bag = PropertyBag::FromJson(c.json);
        // The text itself has to parse, so the failure below belongs to the exchange and not to
        // the JSON.
        ASSERT_TRUE(bag) << c.json;
        EXPECT_FALSE(c.read(*bag)) << c.json;
    }
}

TEST(PropertyBagTest, Utf8IsValidatedAsJsonReadersRequire) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // The longer rows place the critical byte around multiples of eight: directly after the first
    // eight, as the sixteenth byte, or as a lead byte in eighth place with its continuation in
    // ninth. In the last row 22 letters come first, so the three-byte character covers bytes 23 to
    // 25 and crosses the boundary at 24.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"gr\xC3\xBCn \xE2\x82\xAC \xF0\x9F\x98\x80", true}, // two, three and four bytes
        {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF
        {"\xFF", false},
        {"\x80", false},             // a continuation byte alone
        {"\xC3", false},             // cut short
        {"\xC3\x28", false},         // no continuation
        {"\xC0\xAF", false},         // overlong '/'
        {"\xE0\x80\xAF", false},     // overlong, three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        // After and across runs of eight ASCII bytes.
        {"abcdefgh\xFF", false},
        {"abcdefghijklmno\xFF", false},
        {"abcdefg\xC3\xA9hijklmnop", true},
        {"abcdefg\xC3", false},
        {"abcdefghijklmnopqrstuv\xE2\x82\xAC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << ::testing::PrintToString(std::string(c.text));
}

} // namespace
} // namespace vorn::platform
