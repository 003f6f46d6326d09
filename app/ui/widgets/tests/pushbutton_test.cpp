// The home page's start and select buttons draw themselves from their own
// style sheet: a wrong marker search shows the wrong picture or no text.
#include <QSignalSpy>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "pointer.h"
#include "pushbutton.h"

namespace {

// An 8 by 8 picture filled with one colour, so any pixel of the grabbed button names the picture
// that was drawn.
QString solidPicture(const QTemporaryDir& dir, const QString& name, const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QString path = dir.filePath(name + ".png");
    image.save(path);
    return path;
}

// The colour is %4 although it is the last argument. The rules only match a button named
// startButton, so the getter test reads the text even when no rule applies.
QString styleFor(const QString& normal, const QString& hover, const QString& pressed, const QString& colour) {
    return QStringLiteral(
               "QPushButton#startButton { color: %4; font-weight: bold; font-size: 28px; "
               "border-image: url(%1) 0 0 0 0 stretch stretch; } "
               "QPushButton#startButton:hover { border-image: url(%2) 0 0 0 0 stretch stretch; } "
               "QPushButton#startButton:pressed { border-image: url(%3) 0 0 0 0 stretch stretch; }")
        .arg(normal, hover, pressed, colour);
}

// Pixel (1,1) lies inside the stretched border image; name() gives lower-case "#rrggbb".
QString corner(PushButton& button) {
    return QColor(button.grab().toImage().pixel(1, 1)).name();
}

}  // namespace

class PushButtonTest : public QObject {
    Q_OBJECT
private slots:
    void gettersReadTheOwnStyleSheet() {
        PushButton button(nullptr);
        button.setStyleSheet(styleFor(":/start.png", ":/start_hover.png", ":/start_pressed.png", "#000"));
        QCOMPARE(button.styleColor(), QString("#000"));
        QCOMPARE(button.styleFontWeight(), QString("bold"));
        // The size comes back as a number without "px".
        QCOMPARE(button.styleFontSize(), QString("28"));
        QCOMPARE(button.styleImage(), QString(":/start.png"));
        QCOMPARE(button.styleHoverImage(), QString(":/start_hover.png"));
        QCOMPARE(button.stylePressedImage(), QString(":/start_pressed.png"));
        button.setStyleSheet("QPushButton { border: none; }");
        // Properties missing from the sheet read as empty strings, not as defaults.
        QCOMPARE(button.styleColor(), QString());
        QCOMPARE(button.styleHoverImage(), QString());
    }

    // Driven by a real pointer: while the button is held Qt sends the button
    // moves but no leave or enter, so the picture follows the position.
    void picturesFollowThePointer() {
        QTemporaryDir dir;
        QWidget window;
        window.resize(200, 100);
        PushButton button(&window);
        button.setObjectName("startButton");
        button.setStyleSheet(styleFor(solidPicture(dir, "normal", Qt::red),
                                      solidPicture(dir, "hover", Qt::green),
                                      solidPicture(dir, "pressed", Qt::blue), "#fff"));
        // The outside point (120,20) in button coordinates is x 170 in the window, still inside
        // its width of 200.
        button.setGeometry(50, 30, 40, 40);
        QSignalSpy clicks(&button, &QPushButton::clicked);
        Pointer::showAndWait(&window);
        const QPoint inside(20, 20);
        const QPoint outside(120, 20);  // beside the button, in the window
        QCOMPARE(corner(button), QString("#ff0000"));
        Pointer::move(&button, inside);
        QCOMPARE(corner(button), QString("#00ff00"));
        Pointer::press(&button, inside);
        QCOMPARE(corner(button), QString("#0000ff"));
        Pointer::move(&button, outside);
        // Held but outside: the normal picture, not the pressed one.
        QCOMPARE(corner(button), QString("#ff0000"));
        Pointer::move(&button, inside);  // back over it: hover until the next press
        QCOMPARE(corner(button), QString("#00ff00"));
        Pointer::move(&button, outside);
        Pointer::release(&button, outside);
        // A release outside the button emits no click.
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(corner(button), QString("#ff0000"));

        Pointer::move(&button, inside);
        Pointer::click(&button, inside);
        QCOMPARE(clicks.size(), 1);
        // After a click with the pointer still inside, the button is back to hover, not normal.
        QCOMPARE(corner(button), QString("#00ff00"));
    }

    void textTakesTheStyleColour() {
        PushButton button(nullptr);
        button.setStyleSheet("QPushButton { color: #000; }");
        // Eight U+2588 full blocks leave plenty of inked pixels on the middle row.
        button.setText(QString(8, QChar(0x2588)));  // full blocks: plenty of text pixels
        button.resize(200, 40);
        QImage image = button.grab().toImage();
        bool black = false;
        for (int x = 0; x < image.width() && !black; ++x) {
            // Only row 20, the vertical middle of the 40-pixel button, is scanned; the loop stops
            // at the first black pixel.
            black = QColor(image.pixel(x, 20)) == Qt::black;
        }
        QVERIFY(black);
    }
};

QTEST_MAIN(PushButtonTest)
#include "pushbutton_test.moc"
