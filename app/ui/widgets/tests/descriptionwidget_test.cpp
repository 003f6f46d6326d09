// The description panel and the picture paths that reach style sheets.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "descriptionwidget.h"
#include "fullpicturepath.h"
#include "uidictionary.h"
#include "widgetfixture.h"

// Covers the full-picture path rule, drawing of pictures from unusual paths, scaling to narrow
// panels, and translated texts with the close button.
class DescriptionWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }
    // Each slot ends back on en_US, so a language switched in one slot does not carry into the
    // next.
    void cleanup() { QtUI::Dictionary::instance()->setLanguage("en_US"); }

    // Only a trailing lowercase ".png" becomes "_full.png". A ".png" in a folder name, no
    // extension, an upper-case ".PNG" and an empty path all stay unchanged.
    void fullPictureOnlyAtTheEnd_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("full");
        QTest::addRow("test picture") << ":/images/gl_alu.png"
                                      << ":/images/gl_alu_full.png";
        QTest::addRow(".png inside") << "/data/a.png.d/gl_alu.png"
                                     << "/data/a.png.d/gl_alu_full.png";
        QTest::addRow("no extension") << "/data/gl_alu"
                                      << "/data/gl_alu";
        QTest::addRow("other case") << "/data/gl_alu.PNG"
                                    << "/data/gl_alu.PNG";
        QTest::addRow("empty") << ""
                               << "";
    }

    void fullPictureOnlyAtTheEnd() {
        QFETCH(QString, path);
        QFETCH(QString, full);
        QCOMPARE(fullPicturePath(path), full);
    }

    // A folder name with a blank, a bracket, a semicolon, a quote and a
    // backslash before hex digits still gives the picture.
    void pictureFromAnAwkwardPathIsShown() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is created for real on disk, so the picture has to load through this path
        // after the panel places it in a style sheet.
        const QString folder = dir.path() + "/my tests); \"x\" \\ab";
        QVERIFY(QDir().mkpath(folder));
        QImage red(36, 21, QImage::Format_RGB32);
        red.fill(QColor("#ff0000"));
        const QString path = folder + "/gl_alu_full.png";
        QVERIFY(red.save(path));

        DescriptionWidget panel;
        panel.resize(480, 494);
        panel.setPicture(path);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* picture = panel.findChild<QLabel*>("testPictureLabel");
        // The fixed height makes the label tall enough for its centre to fall on the picture. QTRY
        // waits until the layout applies it.
        picture->setFixedHeight(200);
        QTRY_COMPARE(picture->height(), 200);
        const QPoint centre = picture->mapTo(&panel, picture->rect().center());
        // A red centre pixel shows that the picture behind the unusual path was found and drawn.
        QCOMPARE(pixelColour(&panel, centre.x(), centre.y()), QString("#ff0000"));
    }

    // The panel can be narrower than its picture, as beside the selection
    // list in a small window: the picture shrinks with it, keeping its
    // shape, and the text wraps inside what the panel shows.
    void pictureAndTextFitThePanel_data() {
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<QSize>("picture");
        // The picture takes the panel width less 21 pixels, up to 360 x 211. At 333 that gives 312
        // wide and 312 * 211 / 360 = 182.9, so 183 high. At 200 it gives 179 x 105.
        QTest::addRow("wide panel") << 480 << QSize(360, 211);
        QTest::addRow("just wide enough") << 381 << QSize(360, 211);
        QTest::addRow("beside the list at 1000 px") << 333 << QSize(312, 183);
        QTest::addRow("narrow") << 200 << QSize(179, 105);
    }

    void pictureAndTextFitThePanel() {
        QFETCH(int, panelWidth);
        QFETCH(QSize, picture);
        DescriptionWidget panel;
        panel.setTitle("gl_alu");
        panel.setDescription("gl_alu2_desc", {});
        panel.resize(panelWidth, 494);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* area = panel.findChild<QScrollArea*>("descriptionScrollArea");
        auto* pictureLabel = panel.findChild<QLabel*>("testPictureLabel");
        auto* description = panel.findChild<QLabel*>("descriptionLabel");
        // Waits until the layout has settled the picture to its expected size.
        QTRY_COMPARE(pictureLabel->size(), picture);
        const QRect shown = area->viewport()->rect();
        for (QWidget* part : {static_cast<QWidget*>(pictureLabel), static_cast<QWidget*>(description)}) {
            auto placed = [&]() { return QRect(part->mapTo(area->viewport(), QPoint(0, 0)), part->size()); };
            // Each part must lie inside the viewport from left to right, so nothing is cut off or
            // needs sideways scrolling. QTRY allows time for the text to wrap.
            QTRY_VERIFY2(placed().left() >= shown.left() && placed().right() <= shown.right(),
                     qPrintable(QStringLiteral("%1 at x %2 to %3, view %4 wide")
                                    .arg(part->objectName())
                                    .arg(placed().left())
                                    .arg(placed().right())
                                    .arg(shown.width())));
        }
    }

    void textsAndClose() {
        DescriptionWidget panel;
        QSignalSpy closed(&panel, &DescriptionWidget::closeClicked);
        auto* close = panel.findChild<QPushButton*>("descriptionCloseButton");
        auto* title = panel.findChild<QLabel*>("descriptionTitleLabel");
        auto* description = panel.findChild<QLabel*>("descriptionLabel");
        panel.setTitle("gl_alu");
        // The title key "gl_alu" shows as "ALU". The description uses the first argument, and the
        // surplus one changes nothing.
        panel.setDescription("TestLoading", {"ALU", "surplus"});
        QCOMPARE(title->text(), QString("ALU"));
        QCOMPARE(description->text(), QString("Offscreen version of ALU"));
        QCOMPARE(close->text(), QString("Close"));
        // In English the close button is 70 pixels wide.
        QCOMPARE(close->width(), 70);
        close->click();
        QCOMPARE(closed.count(), 1);

        // Only the button follows a language change; the texts wait for the
        // next setTitle / setDescription.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        panel.localize();
        // localize() reads the button text from the dictionary again. Checking that it now differs
        // from "Close" proves the language really changed.
        QCOMPARE(close->text(), QtUI::translateWithArgs("Close"));
        QVERIFY(close->text() != "Close");
        // A longer word widens both bar buttons alike, so the title stays centred.
        auto* hidden = panel.findChild<QPushButton*>("descriptionHiddenButton");
        QVERIFY(close->width() > close->fontMetrics().horizontalAdvance(close->text()));
        QCOMPARE(hidden->width(), close->width());
        QCOMPARE(title->text(), QString("ALU"));
        QCOMPARE(description->text(), QString("Offscreen version of ALU"));
        panel.setDescription("TestLoading", {"ALU"});
        // Setting the description again with the same key and argument gives the German text.
        QCOMPARE(description->text(), QString("Offscreen-Version von ALU"));
    }
};

QTEST_MAIN(DescriptionWidgetTest)
#include "descriptionwidget_test.moc"
