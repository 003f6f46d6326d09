// The widgets name their pictures by resource path and the program finds
// its test pictures by file name: a picture missing from either place shows
// as an empty label, with no message anywhere.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <QtTest>

#include "uiresources.h"

namespace {

// Pictures shipped at two scales: name.png plus retina_name.png at twice the width and height.
// Together with kPlainOnly they must number exactly 61 (46 here plus 15), so any change to either
// list must also change that count in pictureTree.
const QStringList kWithRetina = {"3d_api",
                                 "arrow",
                                 "back_camera",
                                 "battery",
                                 "checkbox_check",
                                 "checkbox_uncheck",
                                 "chipset",
                                 "compare_active",
                                 "compare_base",
                                 "cpu",
                                 "device",
                                 "display",
                                 "features",
                                 "front_camera",
                                 "gpu",
                                 "group_checkbox_check",
                                 "group_checkbox_uncheck",
                                 "home_active",
                                 "home_base",
                                 "info_active",
                                 "info_base",
                                 "logo",
                                 "loupe",
                                 "macosx",
                                 "none",
                                 "org_logo",
                                 "ram",
                                 "results_active",
                                 "results_base",
                                 "select",
                                 "select_hover",
                                 "select_pressed",
                                 "settings_active",
                                 "settings_base",
                                 "social_facebook",
                                 "social_gplus",
                                 "social_linkedin",
                                 "social_twitter",
                                 "social_vimeo",
                                 "social_youtube",
                                 "start",
                                 "start_bg",
                                 "start_hover",
                                 "start_pressed",
                                 "storage",
                                 "windows"};
// Pictures with only the plain form. A retina_ file for any of these is not expected, so the
// listing comparison in pictureTree fails on it as an extra file.
const QStringList kPlainOnly = {"compare_blue",
                                "compare_green_high",
                                "compare_green_mid",
                                "compare_red_high",
                                "compare_red_mid",
                                "duel_blue_arrow_left",
                                "duel_blue_arrow_right",
                                "duel_green_arrow",
                                "duel_red_arrow",
                                "header_icon",
                                "linux",
                                "notsupport",
                                "skip",
                                "stop",
                                "support"};
// Device-type pictures need both forms, like kWithRetina, but they stay outside the 61-name count.
const QStringList kDeviceTypes = {"config_acc",  "config_cpu", "config_dgpu", "config_igpu",
                                  "config_mgpu", "config_soc", "config_gpu"};

// Warns with the path when the picture is missing or unreadable, so a later failed comparison can
// be traced to a file. The null image is still returned for the caller to judge.
QImage picture(const QString& path) {
    QImage image(path);
    if (image.isNull()) {
        qWarning("no picture at %s", qPrintable(path));
    }
    return image;
}

}  // namespace

class UiResourcesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, and each of those reads ':/'.
    void initTestCase() { registerUiResources(); }

    void localizationTreeIsCompressed() {
        const QStringList languages = {"en", "de", "es-AR", "ja", "pt-BR", "ru", "zh", "zh-TW"};
        // Pins the file count, since the per-language loop alone would not notice an extra or
        // stray file in the tree.
        QCOMPARE(QDir(":/localization").entryList(QDir::Files).size(), languages.size());
        for (const QString& language : languages) {
            QString path = ":/localization/strings_" + language + ".xml";
            QResource resource(path);
            QVERIFY2(resource.isValid(), qPrintable(path));
            QCOMPARE(resource.compressionAlgorithm(), QResource::ZlibCompression);
            QFile embedded(path);
            // VISTREL_LOCALIZATION_DIR is a string literal joined to the pattern at compile time,
            // and %1 takes the language code.
            QFile source(QStringLiteral(VISTREL_LOCALIZATION_DIR "/strings_%1.xml").arg(language));
            QVERIFY(embedded.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            // Reading the embedded file yields the decompressed bytes, so a resource built from an
            // older strings file differs here.
            QCOMPARE(embedded.readAll(), source.readAll());
        }
    }

    void messageBoxStyleSheet() {
        QFile file(":/QMessageBox.css");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString css = QString::fromUtf8(file.readAll());
        // Each fragment must appear verbatim, spaces and quotes included, so a reformatted style
        // sheet fails even if it styles the same.
        for (const char* rule : {"QPushButton#acceptButton, #okButton", "QPushButton#rejectButton:pressed",
                                 "font-family: \"Sans-serif\";", "background-color: #83b553;",
                                 "background-color: #2e2922;", "color: #626262;"}) {
            QVERIFY2(css.contains(rule), rule);
        }
    }

    // The plain pictures, and a retina form at exactly twice the size for
    // those that have one; nothing else at the root of the picture tree.
    void pictureTree() {
        QStringList expected;
        for (const QString& name : kWithRetina + kPlainOnly) {
            QImage plain = picture(":/" + name + ".png");
            QVERIFY2(!plain.isNull(), qPrintable(name));
            expected << name + ".png";
            if (kWithRetina.contains(name)) {
                QImage retina = picture(":/retina_" + name + ".png");
                // The plain picture is known to be non-null, so a missing retina form (0x0) fails
                // here. For example, a 40x40 plain picture needs an 80x80 retina one.
                QCOMPARE(retina.size(), plain.size() * 2);
                expected << "retina_" + name + ".png";
            }
        }
        for (const QString& name : kDeviceTypes) {
            // There is no null check here: if both forms are missing, 0x0 equals 0x0 doubled and
            // this passes. The final listing comparison is what then reports the absent names.
            QCOMPARE(picture(":/retina_" + name + ".png").size(), picture(":/" + name + ".png").size() * 2);
            expected << name + ".png"
                     << "retina_" + name + ".png";
        }
        // The empty duel indicator has no retina form. It must match the duel arrows' 58x64 and be
        // fully transparent at pixel (29, 32).
        QImage blank = picture(":/duel_arrow_blank.png");
        QCOMPARE(blank.size(), QSize(58, 64));
        QCOMPARE(blank.pixelColor(29, 32).alpha(), 0);
        expected << "duel_arrow_blank.png";

        QCOMPARE(kWithRetina.size() + kPlainOnly.size(), 61);
        // Only .png files at the root of ':/' are listed; subdirectories and other file types take
        // no part in the comparison.
        QStringList present = QDir(":/").entryList({"*.png"}, QDir::Files);
        // Both lists are sorted because entryList order and the order in which expected is built
        // differ. After sorting, any extra, missing or duplicated name makes the lists unequal.
        expected.sort();
        present.sort();
        QCOMPARE(present, expected);
    }

    // Each row names one picture standing for its group of the same form, with its exact size in
    // pixels. The retina sizes then follow from pictureTree.
    void picturesHaveTheirFormSizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("menu") << "home_base" << QSize(80, 80);
        QTest::newRow("start") << "start_pressed" << QSize(166, 166);
        QTest::newRow("select") << "select_hover" << QSize(92, 92);
        QTest::newRow("start background") << "start_bg" << QSize(245, 245);
        QTest::newRow("logo") << "logo" << QSize(244, 82);
        QTest::newRow("arrow") << "arrow" << QSize(22, 22);
        QTest::newRow("check box") << "group_checkbox_uncheck" << QSize(22, 22);
        QTest::newRow("category") << "storage" << QSize(40, 40);
        QTest::newRow("device") << "device" << QSize(62, 62);
        QTest::newRow("support") << "notsupport" << QSize(14, 14);
        QTest::newRow("social") << "social_vimeo" << QSize(64, 64);
        QTest::newRow("skip") << "skip" << QSize(90, 33);
        QTest::newRow("duel arrow") << "duel_red_arrow" << QSize(58, 64);
    }
    void picturesHaveTheirFormSizes() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // A missing picture has size 0x0 and fails as a size mismatch, while the warning from
        // picture names the path.
        QCOMPARE(picture(":/" + name + ".png").size(), size);
    }

    // Every test id and result title of every test list has its icon and
    // its description picture; every test name its loading picture.
    void testPicturesForEveryTest() {
        // These directories are read from disk, not from ':/'.
        QDir data(VISTREL_DATA_FILES_DIR);
        QDir images(VISTREL_TEST_IMAGES_DIR);
        QStringList lists = data.entryList({"testlist_*.json"}, QDir::Files);
        // Without this, an empty or wrong data folder would pass with nothing checked.
        QVERIFY(!lists.isEmpty());
        int checked = 0;
        for (const QString& list : lists) {
            QFile file(data.filePath(list));
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QJsonValue& value :
                 QJsonDocument::fromJson(file.readAll()).object()["tests"].toArray()) {
                QJsonObject test = value.toObject();
                QString name = test["test_name"].toString();
                QVERIFY2(!picture(images.filePath(name + "_loading.png")).isNull(), qPrintable(name));
                for (const QJsonValue& variant : test["variant_postfixes"].toArray()) {
                    QString id = name + variant.toString();
                    QStringList titles{id};
                    for (const QJsonValue& result : test["results"].toArray()) {
                        // Each result title is the id with the result postfix appended. A test
                        // with two variants and three results therefore needs 2 x 4 = 8 titles,
                        // each with a plain and a _full picture.
                        titles << id + result.toObject()["result_postfix"].toString();
                    }
                    for (const QString& title : titles) {
                        QVERIFY2(!picture(images.filePath(title + ".png")).isNull(), qPrintable(title));
                        QVERIFY2(!picture(images.filePath(title + "_full.png")).isNull(), qPrintable(title));
                        ++checked;
                    }
                }
            }
        }
        // Fails only when no test in any list had a variant. A test without variant_postfixes is
        // checked just for its loading picture.
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(UiResourcesTest)
#include "uiresources_test.moc"
