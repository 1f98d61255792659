#pragma once
// The native child window over a GraphWidget's 3D area into which the render thread draws the
// scene with OpenGL when the graph's Acceleration is on. Qt never paints it; its input goes
// to the widget beneath.
#include <QWidget>

namespace vorn {

class SceneWindow : public QWidget {
    Q_OBJECT

public:
    explicit SceneWindow(QWidget* parent);

    // Nothing of Qt's paints here: the window's pixels are the swapped OpenGL frames.
    QPaintEngine* paintEngine() const override { return nullptr; }

signals:
    // The window system lost the window's pixels (it was covered or resized): the scene must be
    // drawn again.
    void exposed();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorn
