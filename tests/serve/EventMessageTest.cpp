/*
 * Checks how an event id and its variant arguments become one JSON message with named arguments,
 * and when no message results. The result converts to false when there is nothing to send.
 */
#include "serve/EventMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;

// The events arrive as the frame fires them: by reference, doubles in variants, integers as
// 16 and 32 bits.
TEST(EventMessageTest, TheGraphsEventsBecomeJsonWithTheirArgumentsNamed) {
    double latitude = 20, longitude = -35.5, distance = 0.1, nan = std::nan("");
    // The variants in the cases refer to these locals and do not hold the values, so the locals
    // must outlive the calls.
    Variant latitudeValue = Variant::R8(latitude);
    Variant longitudeValue = Variant::R8(longitude);
    int16_t button = 16, shift = 5, plot = 3;
    int32_t i = 7, j = 0;
    Variant x = Variant::R8(1.5), y = Variant::R8(nan), z = Variant::R8(-2e-300);
    struct Case {
        int32_t dispatchId;
        std::vector<Variant> arguments;
        std::string expected;
    };
    // Numbers take a short form that keeps their value: 20.0 is written as 20 and 0.1 without
    // trailing digits. JSON has no NaN, so YData becomes null while its name stays in place.
    const Case cases[] = {
        {9,
         {Variant::RefToVariant(latitudeValue), Variant::RefToVariant(longitudeValue)},
         R"({"type":"event","event":"Rotate","arguments":{"NewLatitude":20,"NewLongitude":-35.5}})"},
        {7,
         {Variant::RefTo(distance)},
         R"({"type":"event","event":"Zoom","arguments":{"NewDistance":0.1}})"},
        {2,
         {Variant::RefTo(button), Variant::RefTo(shift), Variant::RefToVariant(x),
          Variant::RefToVariant(y), Variant::RefToVariant(z), Variant::RefTo(plot),
          Variant::RefTo(i), Variant::RefTo(j)},
         R"({"type":"event","event":"PlotMouseMove","arguments":{"Button":16,"Shift":5,)"
         R"("XData":1.5,"YData":null,"ZData":-2e-300,"PlotIndex":3,"PointI":7,"PointJ":0}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventMessage(c.dispatchId, c.arguments), c.expected) << c.dispatchId;
    }
}

// A full set of four arguments goes with -606, so the id and not the count is what rules it out.
// Rotate has a known id but lacks its second angle.
TEST(EventMessageTest, StockEventsAndWrongArgumentCountsAreNotSent) {
    const std::vector<Variant> four = {Variant::I2(1), Variant::I2(0), Variant::I4(5),
                                       Variant::I4(6)};
    EXPECT_FALSE(EventMessage(-606, four));          // MouseMove
    EXPECT_FALSE(EventMessage(-600, {}));            // Click
    EXPECT_FALSE(EventMessage(9, {Variant::R8(1)})); // Rotate with one angle
    EXPECT_FALSE(EventMessage(1000, {}));            // no such event
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

} // namespace
} // namespace vorn
