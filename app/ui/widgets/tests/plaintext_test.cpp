// Texts from outside the program (the server's restriction reasons, the
// synchronised dictionary, engine and device names, the user's own) are
// shown as they are: markup in them must never colour, size or link.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "comparewidget.h"
#include "descriptionwidget.h"
#include "devicewidget.h"
#include "duelwidget.h"
#include "groupwidget.h"
#include "infodetailwidget.h"
#include "infowidget.h"
#include "resultshistoryitemwidget.h"
#include "testwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// The incompatibility reason a hostile server sent.
const QString kMarkup = QStringLiteral(
    "<span style='font-size:20px;color:red'><b>Driver banned</b></span> <a href='https://x.example'>fix</a>");
// A dictionary key whose synchronised text is that markup.
const QString kMarkedKey = QStringLiteral("gl_marked");

// Builds a widget under parent that shows kMarkup (straight or through
// kMarkedKey) and returns it.
using Maker = std::function<QWidget*(QWidget* parent)>;

}  // namespace

// Registering Maker lets a std::function travel through a QTest data column.
Q_DECLARE_METATYPE(Maker)

class PlainTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useProgramResources();
        // The temporary directory is made when the test object is built; if it could not be
        // created, nothing can be written.
        QVERIFY(dictionary.isValid());
        QFile file(dictionary.filePath("strings_en.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The markup is HTML-escaped here so the XML reader hands back the raw tags; the
        // comparison at the end of this setup proves that round trip before any row is checked.
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>"
                                  "<string name=\"%1\">%2</string></resources>\n")
                       .arg(kMarkedKey, kMarkup.toHtmlEscaped())
                       .toUtf8());
        file.close();
        // Loading comes before choosing the language, and the file is named for English so en_US
        // picks it up.
        QtUI::Dictionary::instance()->loadDirectory(dictionary.path());
        QtUI::Dictionary::instance()->setLanguage(QStringLiteral("en_US"));
        QCOMPARE(QtUI::translateWithArgs(kMarkedKey), kMarkup);
    }

    void markupShowsAsText_data() {
        // Each row pairs a maker with the object name of the one label that must show the markup.
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("label");
        QTest::newRow("restriction reason on a test row") << Maker([](QWidget* parent) {
            auto* row = TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, parent);
            row->setIncompatibilityText(kMarkup);
            return row;
        }) << "incompatibleLabel";
        QTest::newRow("test title from the dictionary") << Maker([](QWidget* parent) {
            return TestWidget::createCheckRow(kMarkedKey, "gl_alu_desc", {}, parent);
        }) << "titleLabel";
        QTest::newRow("test description from the dictionary") << Maker([](QWidget* parent) {
            return TestWidget::createCheckRow("gl_alu", kMarkedKey, {}, parent);
        }) << "descriptionLabel";
        QTest::newRow("engine error under a result") << Maker([](QWidget* parent) {
            auto* row = TestWidget::createResultRow("gl_alu", "gl_alu_desc", {}, parent);
            row->setOnscreenResult("STATUS_FAILED", kMarkup);
            return row;
        }) << "onscreenMinorLabel";
        QTest::newRow("group title") << Maker([](QWidget* parent) {
            return GroupWidget::createCheckableWithColumns(kMarkedKey, parent);
        }) << "groupLabel";
        QTest::newRow("description panel title") << Maker([](QWidget* parent) {
            auto* panel = new DescriptionWidget(parent);
            panel->setTitle(kMarkedKey);
            return panel;
        }) << "descriptionTitleLabel";
        QTest::newRow("description panel text") << Maker([](QWidget* parent) {
            auto* panel = new DescriptionWidget(parent);
            panel->setDescription(kMarkedKey, {});
            return panel;
        }) << "descriptionLabel";
        QTest::newRow("configuration name") << Maker([](QWidget* parent) {
            auto* row = new DeviceWidget(parent);
            // Device names and comments take std::string, so the markup is converted first.
            row->setName(kMarkup.toStdString());
            return row;
        }) << "deviceNameLabel";
        QTest::newRow("configuration comment") << Maker([](QWidget* parent) {
            auto* row = new DeviceWidget(parent);
            row->setComment(kMarkedKey.toStdString());
            return row;
        }) << "commentLabel";
        QTest::newRow("compared device name") << Maker([](QWidget* parent) {
            return CompareWidget::create(kMarkup, "Maker", "Frames", QIcon(), parent, 10, 20, 0);
        }) << "deviceNameLabel";
        QTest::newRow("compared device maker") << Maker([](QWidget* parent) {
            return CompareWidget::create("Device", kMarkup, "Frames", QIcon(), parent, 10, 20, 0);
        }) << "manufacturerLabel";
        QTest::newRow("duel test name") << Maker([](QWidget* parent) {
            return DuelWidget::create(kMarkedKey, QIcon(), "Frames", parent, 10, 0, 20, 0);
        }) << "testNameLabel";
        QTest::newRow("information row title") << Maker([](QWidget* parent) {
            return new InfoWidget(kMarkedKey, QIcon(), "major", QString(), parent);
        }) << "titleLabel";
        QTest::newRow("information row text") << Maker([](QWidget* parent) {
            // Both text arguments carry the markup, but only the second line's label is inspected.
            return new InfoWidget("Title", QIcon(), kMarkup, kMarkup, parent);
        }) << "minorLabel";
        QTest::newRow("information detail value") << Maker([](QWidget* parent) {
            return InfoDetailWidget::create("GL_RENDERER", kMarkup, parent);
        }) << "valueLabel";
        QTest::newRow("session title") << Maker([](QWidget* parent) {
            return new ResultsHistoryItemWidget(kMarkup, kMarkup, parent);
        }) << "majorLabel";
    }
    void markupShowsAsText() {
        QFETCH(Maker, make);
        QFETCH(QString, label);
        // The parent lives on the stack and owns the made widget, so each row's widget is deleted
        // when the function returns.
        QWidget parent;
        // 2400 pixels wide leaves room for the first 20 characters even in labels that elide.
        parent.resize(2400, 600);
        QWidget* widget = make(&parent);
        widget->resize(2400, widget->height());
        parent.show();
        // Waiting for exposure lets layout and any eliding run before the label's text is read.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        auto* shown = widget->findChild<QLabel*>(label);
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        // Without the invisible marks of where a line may break.
        const QString text = shown->text().remove(QChar(0x200B)).remove(QChar(0x2060));
        // A prefix match tolerates eliding at the end; the first 20 characters, "<span
        // style='font-si", start with a tag, so the test fails if rendering dropped the markup. On
        // failure, the message shows the actual text.
        QVERIFY2(text.startsWith(kMarkup.left(20)), qPrintable(text));
    }

private:
    // Holds the generated strings file; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir dictionary;
};

QTEST_MAIN(PlainTextTest)
#include "plaintext_test.moc"
