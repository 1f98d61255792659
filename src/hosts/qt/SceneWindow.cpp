#include "hosts/qt/SceneWindow.h"

namespace vorn {

SceneWindow::SceneWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("sceneWindow");
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SceneWindow::paintEvent(QPaintEvent*) {
    emit exposed();
}

} // namespace vorn
