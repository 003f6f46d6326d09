#pragma once

#include <QPushButton>

// A push button drawn from three pictures (normal, hover, pressed) and a text
// colour, all read back out of the button's own style sheet, e.g.
//   QPushButton#startButton { color: #000; font-size: 28px;
//       border-image: url(:/start.png) 0 0 0 0 stretch stretch; }
//   QPushButton#startButton:hover { border-image: url(:/start_hover.png) ... }
//   QPushButton#startButton:pressed { border-image: url(:/start_pressed.png) ... }
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

    // Each getter answers an empty text when its marker is missing.
    QString styleColor() const;
    QString styleFontWeight() const;
    QString styleFontSize() const;
    QString styleImage() const;
    QString styleHoverImage() const;
    QString stylePressedImage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed = false;
    bool hovered = false;
};
