#include "hosts/qt/SceneWindow.h"

#include <QWindow>

namespace vorn {

SceneWindow::SceneWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("sceneWindow");
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The window system itself must let the pointer through to the widget beneath: a native
    // window gets the pointer events over it, which Qt would not pass on.
    winId();
    windowHandle()->setFlag(Qt::WindowTransparentForInput);
}

void SceneWindow::paintEvent(QPaintEvent*) {
    emit exposed();
}

} // namespace vorn
