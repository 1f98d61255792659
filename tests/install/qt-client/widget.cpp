// Shows the graph in a vorn::GraphWidget, sets it through the graph frame and by name, and
// writes what the widget draws into the PNG file named by the first argument.
#include <vorn3d/qt/GraphWidget.h>

#include <QApplication>
#include <QImage>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    vorn::GraphWidget widget;
    widget.resize(320, 240);
    widget.graph().SetViewLatitude(30);
    vorn::platform::InvokeByName(widget.automation(), "Lighting",
                                 vorn::platform::kInvokePropertyPut,
                                 {vorn::platform::Variant::Bool(true)});
    widget.show();
    widget.waitForFrame();
    return widget.grab().toImage().save(argv[1], "PNG") ? 0 : 1;
}
