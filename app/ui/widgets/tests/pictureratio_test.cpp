// On a high-density screen the rows name the double-size "retina_" forms of
// their pictures, read once when the row is built; at ratio 1 the plain ones.
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "devicewidget.h"
#include "groupwidget.h"
#include "testwidget.h"
#include "widgetfixture.h"

class PictureRatioTest : public QObject {
    Q_OBJECT
private:
    // True only when the expected ratio is above 1; the arrow, CPU and icon checks compare against
    // it directly, because those labels only ever name the retina form or leave it out.
    bool retina = false;
    // Either "retina_" or empty; it is put before every picture name that has a plain form, so one
    // assertion covers both ratios.
    QString prefix;

private slots:
    void initTestCase() {
        useProgramResources();
        // Read as an integer, and 0 when the variable is unset, so the run must set it to the
        // screen's ratio (for example 2) or the comparison below fails at once.
        const double expected = qEnvironmentVariableIntValue("VISTREL_EXPECTED_RATIO");
        QCOMPARE(qApp->devicePixelRatio(), expected);
        retina = expected > 1.0;
        prefix = retina ? "retina_" : "";
    }

    void testRowPictures() {
        std::unique_ptr<TestWidget> row(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        auto* onscreen = row->findChild<QWidget*>("onscreenCheckWidget");
        QVERIFY(onscreen->styleSheet().contains("url(\":/" + prefix + "checkbox_check.png\")"));
        // Unchecking must rewrite the box's style sheet, and the new sheet still uses the prefix
        // chosen when the row was built.
        row->setOnscreenChecked(false);
        QVERIFY(onscreen->styleSheet().contains("url(\":/" + prefix + "checkbox_uncheck.png\")"));
        for (const char* arrow : {"openArrowLabel", "onscreenArrowLabel", "offscreenArrowLabel"}) {
            // The arrows have no plain form to check: at ratio 1 the retina name must be absent,
            // at ratio 2 present.
            QCOMPARE(row->findChild<QLabel*>(arrow)->styleSheet().contains(":/retina_arrow.png"), retina);
        }

        // The icon gets the screen's pixels when the picture has them.
        auto* iconLabel = row->findChild<QLabel*>("testIconLabel");
        // The icon is loaded from the source tree rather than the resources.
        row->setIcon(QIcon(VISTREL_UI_SOURCE_DIR "/images/gl_alu.png"));
        const QPixmap* icon = iconLabel->pixmap();
        QVERIFY(icon != nullptr);
        // At ratio 2 the pixmap holds 124 device pixels with ratio 2.0, so its logical width stays
        // 62, the same as the plain pixmap at ratio 1.
        QCOMPARE(icon->devicePixelRatio(), retina ? 2.0 : 1.0);
        QCOMPARE(icon->width(), retina ? 124 : 62);
    }

    void groupCheckPictures() {
        std::unique_ptr<GroupWidget> row(GroupWidget::createCheckable("group_battery", nullptr));
        // A freshly created checkable group shows the checked style.
        QCOMPARE(row->findChild<QLabel*>("checkLabel")->styleSheet(), row->checkStyle(true));
        QVERIFY(row->checkStyle(true).contains("url(\":/" + prefix + "group_checkbox_check.png\")"));
        QVERIFY(row->checkStyle(false).contains("url(\":/" + prefix + "group_checkbox_uncheck.png\")"));
    }

    void devicePictures() {
        DeviceWidget row;
        auto* image = row.findChild<QLabel*>("imageLabel");
        auto* radio = row.findChild<QRadioButton*>("radioButton");
        QCOMPARE(image->styleSheet().contains(":/retina_cpu.png"), retina);
        row.setType("iGPU");
        // With a prefix of "retina_" this expects "retina_config_igpu.png"; the existence check
        // below makes sure the resources hold that exact form.
        QCOMPARE(row.typePictureFile(), prefix + "config_igpu.png");
        QVERIFY(QFile::exists(":/" + row.typePictureFile()));
        // The radio button draws the double-size pictures at every ratio.
        row.setChecked(true);
        QVERIFY(radio->styleSheet().contains(":/retina_checkbox_check.png"));
        QVERIFY(radio->styleSheet().contains(":/retina_checkbox_uncheck.png"));
        // The checked radio sheet uses the same light blue that marks a selected history row.
        QVERIFY(radio->styleSheet().contains("#d4eafc"));
    }
};

QTEST_MAIN(PictureRatioTest)
#include "pictureratio_test.moc"
