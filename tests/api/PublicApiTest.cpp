// What an application reaches through the umbrella header alone: a control in a headless site,
// data fed from its own arrays, members by name, and the headless image.
#include <vorn3d/vorn3d.h>

#include <gtest/gtest.h>
#include <vector>

namespace vorn {
namespace {

using platform::Variant;

// Members are built in declaration order: the control needs the site's address, and `graph` refers
// to a frame got from the control. The site therefore also outlives the control.
struct PublicApiTest : testing::Test {
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& graph = *control.GetGraphFrame();
};

TEST_F(PublicApiTest, RowMajorDataReachesThePlotAsRowsAndColumns) {
    const std::vector<double> z = {1, 2, 3, 4, 5, 6}; // 2 rows of 3 columns
    graph.Plot3DSimpleSurface(platform::MatrixVariant(z.data(), 2, 3), Variant::Missing());
    const Plot3DData* data = graph.GetPlots()->GetAt<Plot3DSurface>(0)->GetData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetRows(), 2);
    ASSERT_EQ(data->GetCols(), 3);
    // The column index varies fastest in z, so point (1, 0) must be z[3] = 4; read column by
    // column it would be z[1] = 2.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(data->GetPoint(i, j, 0).z, z[i * 3 + j]) << i << ", " << j;
}

TEST_F(PublicApiTest, MembersByNameReadBackAndUnknownNamesRaise) {
    platform::InvokeByName(control, "Caption", platform::kInvokePropertyPut,
                           {Variant::String("Temperature")});
    EXPECT_EQ(platform::InvokeByName(control, "Caption", platform::kInvokePropertyGet).GetString(),
              "Temperature");
    // The read has to throw: FAIL reports a normal return, and an exception of another type
    // escapes the catch and fails the test too.
    try {
        platform::InvokeByName(control, "NoSuchMember", platform::kInvokePropertyGet);
        FAIL() << "an unknown member was read";
    } catch (const platform::AutomationError& error) {
        EXPECT_EQ(error.Scode(), platform::kScodeNoSuchMember);
    }
}

TEST_F(PublicApiTest, TheImageHasTheAskedSizeEachTime) {
    // One control renders both sizes in turn, so a size kept from the first image would show in
    // the second.
    for (const platform::Size size : {platform::Size{160, 120}, platform::Size{90, 200}}) {
        const platform::Bitmap image = RenderControlImage(control, size);
        EXPECT_EQ(image.Width(), size.cx);
        EXPECT_EQ(image.Height(), size.cy);
    }
}

} // namespace
} // namespace vorn
