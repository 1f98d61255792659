#include "hosts/qt/GraphWidget.h"

#include "platform/automation/DispatchObject.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace vorn {
namespace {

// The plot area colour the graph is given, as OLE colour and as it shows on the page.
constexpr uint32_t kPlotAreaOleColor = 0x0000C0E0;
const QColor kPlotAreaColor(0xE0, 0xC0, 0x00);

bool HasPdfToPpm() {
    return std::system("command -v pdftoppm >/dev/null") == 0;
}

// The first page of a PDF file rasterised at `dpi`, or nothing when the tool failed.
std::optional<QImage> Rasterise(const QString& pdf, int dpi) {
    const std::string command = "pdftoppm -png -singlefile -r " + std::to_string(dpi) + " '" +
                                pdf.toStdString() + "' '" + pdf.toStdString() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    QImage page(pdf + ".png");
    if (page.isNull())
        return std::nullopt;
    return page;
}

// The bounding box of the pixels that are not paper white.
QRect InkBox(const QImage& page) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (QColor(page.pixel(x, y)).lightness() < 250)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool PageShows(const QImage& page, QColor color) {
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel(page.pixel(x, y));
            if (std::abs(pixel.red() - color.red()) <= 8 &&
                std::abs(pixel.green() - color.green()) <= 8 &&
                std::abs(pixel.blue() - color.blue()) <= 8)
                return true;
        }
    return false;
}

TEST(GraphWidgetPrintTest, PrintsTheGraphOntoThePageWithItsAspect) {
    if (!HasPdfToPpm())
        GTEST_SKIP() << "pdftoppm (scripts/install-deps) is needed";
    GraphWidget widget(nullptr, GraphWidget::Mode::Design);
    platform::InvokeByName(widget.automation(), "PlotAreaColor", platform::kInvokePropertyPut,
                           {platform::Variant::UI4(kPlotAreaOleColor)});
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    struct Case {
        const char* name;
        QSize size;
        QPageLayout::Orientation orientation;
        int resolution;
        bool widthLimits;
    };
    // A graph wider than the printable area (A4 less 10 mm margins) is as wide as that area; a
    // square one on a landscape page is as high as it. Printed twice at one resolution, once at
    // another.
    const Case cases[] = {{"portrait", {480, 240}, QPageLayout::Portrait, 300, true},
                          {"portrait again", {480, 240}, QPageLayout::Portrait, 300, true},
                          {"landscape", {300, 300}, QPageLayout::Landscape, 150, false}};
    QTemporaryDir directory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.resize(c.size);
        const double aspect = static_cast<double>(c.size.width()) / c.size.height();
        const QString path = directory.filePath(QString(c.name) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(c.resolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.orientation);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        ASSERT_TRUE(widget.print(printer));
        constexpr int kDpi = 50;
        const std::optional<QImage> page = Rasterise(path, kDpi);
        ASSERT_TRUE(page);
        const QRectF paper = printer.pageLayout().fullRectPoints();
        EXPECT_NEAR(page->width(), paper.width() * kDpi / 72, 2);
        EXPECT_NEAR(page->height(), paper.height() * kDpi / 72, 2);
        const QRect ink = InkBox(*page);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(static_cast<double>(ink.width()) / ink.height(), aspect, 0.05);
        // Within the margins of 10 mm, touching them on the limiting side, centred.
        const double margin = 10 / 25.4 * kDpi;
        if (c.widthLimits) {
            EXPECT_NEAR(ink.left(), margin, 3);
            EXPECT_NEAR(page->width() - 1 - ink.right(), margin, 3);
        } else {
            EXPECT_NEAR(ink.top(), margin, 3);
            EXPECT_NEAR(page->height() - 1 - ink.bottom(), margin, 3);
        }
        EXPECT_NEAR(ink.center().x(), page->width() / 2.0, 3);
        EXPECT_NEAR(ink.center().y(), page->height() / 2.0, 3);
        EXPECT_TRUE(PageShows(*page, kPlotAreaColor));
    }
    // Printing changed nothing the widget shows.
    EXPECT_EQ(widget.control().GetControlSize().cx, 300);
}

TEST(GraphWidgetPrintTest, APrinterThatCannotStartIsReported) {
    GraphWidget widget;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/graph.pdf");
    EXPECT_FALSE(widget.print(printer));
}

} // namespace
} // namespace vorn
