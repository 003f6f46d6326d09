// The information page: category rows from the system-information model,
// gadgets for the compact items, and the detail panel of the opened row,
// which must keep working across rebuilds of the list.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "cursorsource.h"
#include "devicedata.h"
#include "infodetailwidget.h"
#include "infopage.h"
#include "infowidget.h"
#include "propertywriter.h"
#include "recordingservice.h"
#include "scrollwidget.h"
#include "systeminfoitem.h"
#include "systeminfoitems.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

SystemInfoAttribute attribute(const std::string& name, CellValue value) {
    return {name, std::move(value)};
}

SystemInfoItem item(int64_t id, const std::string& title, const std::string& major,
                    std::vector<SystemInfoAttribute> attributes) {
    SystemInfoItem row;
    row.id = id;
    row.title = title;
    row.major = major;
    row.iconBase = ":";
    row.attributes = std::move(attributes);
    return row;
}

// The items of a small machine: a compact feature item (gadgets), two items
// that open, a compact camera item and an item without attributes.
std::vector<SystemInfoItem> machine() {
    return {item(10, "features", "", {attribute("GL_ARB_compute_shader", CellValue::fromInteger(1))}),
            item(11, "cpu", "Ryzen <b>7</b>",
                 {attribute("Cores", CellValue::fromInteger(8)),
                  attribute("Name", CellValue::fromString("<i>AMD</i> Ryzen"))}),
            item(12, "backCamera", "", {attribute("hasFlash", CellValue::fromInteger(0))}),
            item(13, "gpu", "llvmpipe", {attribute("Vendor", CellValue::fromString("Mesa"))}),
            item(14, "os", "Debian", {})};
}

// The lines a word-wrapping label shows its text in, as the label lays it
// out: at its width, breaking between words and, where a word does not
// fit, anywhere. Invisible break marks are left out.
QStringList shownLines(QLabel* label) {
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width() - 2 * label->margin());
        lines << label->text()
                     .mid(line.textStart(), line.textLength())
                     .remove(QChar(0x2060))
                     .remove(QChar(0x200B))
                     .trimmed();
    }
    layout.endLayout();
    return lines;
}

// The pieces of a text that must never be split: its words, and in names
// the parts up to and with each "_".
QStringList unbreakablePieces(const QString& text) {
    QStringList pieces;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        QString piece;
        for (const QChar c : word) {
            piece += c;
            if (c == '_') {
                pieces << piece;
                piece.clear();
            }
        }
        if (!piece.isEmpty()) {
            pieces << piece;
        }
    }
    return pieces;
}

// Each piece of the text whole on one of the label's lines.
QString splitPieces(QLabel* label, const QString& text) {
    const QStringList lines = shownLines(label);
    QStringList split;
    for (const QString& piece : unbreakablePieces(text)) {
        bool whole = false;
        for (const QString& line : lines) {
            whole = whole || line.contains(piece);
        }
        if (!whole) {
            split << piece + " in [" + lines.join(" | ") + "]";
        }
    }
    return split.join(", ");
}

// Hands out real attribute cursors of the machine's items, as the service's
// getter does, and notes every request.
class AttributeService : public RecordingService {
public:
    AttributeService() {
        for (const SystemInfoItem& row : machine()) {
            sources[row.id] = std::make_unique<CursorSource<SystemInfoAttribute>>(row.attributes);
        }
    }
    Cursor* getSystemInfoAttributesPointer(long long itemIndex) override {
        RecordingService::getSystemInfoAttributesPointer(itemIndex);
        const auto found = sources.find(itemIndex);
        return found == sources.end() ? nullptr : found->second->create();
    }
    std::map<long long, std::unique_ptr<CursorSource<SystemInfoAttribute>>> sources;
};

struct Page {
    Page() {
        page.resize(918, 523);
        page.setService(&service);
        model.setCursor(items.open());
        page.setSystemInfoModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        service.calls.clear();
    }

    ScrollWidget* list() { return page.findChild<ScrollWidget*>("systemInfoScrollWidget"); }
    InfoWidget* row(int i) { return qobject_cast<InfoWidget*>(list()->widgetAt(i)); }
    QWidget* detailPanel() { return page.findChild<QWidget*>("detailPanel"); }
    QString detailTitle() { return page.findChild<QLabel*>("detailTitleLabel")->text(); }

    // "key=value" for each line of the detail panel.
    QStringList detailLines() {
        auto* details = page.findChild<ScrollWidget*>("systemInfoDetailsScrollWidget");
        QStringList lines;
        for (int i = 0; i < details->count(); ++i) {
            auto* line = qobject_cast<InfoDetailWidget*>(details->widgetAt(i));
            lines << line->key() + "=" + line->value();
        }
        return lines;
    }

    // A real click on the row's right part, where it opens.
    void open(int i) {
        // Rows of a rebuild are laid out by posted events.
        QCoreApplication::processEvents();
        InfoWidget* target = row(i);
        QVERIFY(target->isVisible());
        auto* infoPanel = target->findChild<QWidget*>("infoPanel");
        const QPoint at = infoPanel->mapTo(target, infoPanel->rect().center());
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    }

    CursorSource<SystemInfoItem> items{machine()};
    CursorListModel model;
    AttributeService service;
    QtUI::InfoPage page;
};

int gadgetCount(InfoWidget* row) {
    return row->findChild<QWidget*>("gadgetWidget")->findChildren<QLabel*>().size() / 2;
}

}  // namespace

class InfoPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("Vistrel GL");
        useProgramResources();
    }

    void titlesFollowTheApplication() {
        QtUI::InfoPage page;
        QCOMPARE(page.findChild<QLabel*>("sectionTitleLabel")->text(), QString("Info"));
        QCOMPARE(page.findChild<QLabel*>("detailTitleLabel")->text(), QString("OpenGL Information"));
        QCOMPARE(page.findChild<QPushButton*>("detailCloseButton")->text(), QString("Close"));
        QVERIFY(page.findChild<QWidget*>("detailPanel")->isHidden());
    }

    // The list is one table: its divider between titles and texts stands
    // in the same place on every row, whatever a row holds, and a title
    // breaks only between its words. The detail lines likewise, with names
    // broken only after their underscores.
    void oneDividerAndWholeWords_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"en_US", "de_DE", "ja_JP", "ru_RU", "zh_CN", "pt_BR"}) {
            QTest::newRow(locale) << QString(locale);
        }
    }
    void oneDividerAndWholeWords() {
        QFETCH(QString, locale);
        QtUI::Dictionary::instance()->setLanguage(locale);
        std::vector<SystemInfoItem> rows = machine();
        rows.push_back(item(15, "OpenCL device", "pthread-skylake-avx512-Intel(R) Xeon(R) Processor",
                            {attribute("GL_MAX_COMBINED_TESSELLATION_CONTROL_UNIFORM_COMPONENTS",
                                       CellValue::fromString("GL_ARB_shader_storage_buffer_object "
                                                             "GL_AMD_conservative_depth GL_KHR_debug")),
                             attribute("long", CellValue::fromString("llvmpipe (LLVM 15.0.6, 256 bits)")),
                             attribute("fingerprint", CellValue::fromString("a3f9c2d18e7b4f60")),
                             // Too long to keep whole: broken where it must be.
                             attribute("build", CellValue::fromString(QString(90, 'x').toStdString())),
                             attribute("GL_MAX_SHADER_STORAGE_BLOCK_SIZE",
                                       CellValue::fromString("922337203470729215992233720347072921599223372034"))}));
        rows.push_back(item(16, "os", "Debian GNU/Linux", {}));
        rows.back().minor = "Number of cores: 8 Number of logical processors: 8";
        AttributeService service;
        service.sources[15] = std::make_unique<CursorSource<SystemInfoAttribute>>(rows[5].attributes);
        CursorSource<SystemInfoItem> items(rows);
        CursorListModel model;
        model.setCursor(items.open());
        QtUI::InfoPage page;
        // A 1000 x 600 window, the detail panel open beside the list.
        page.resize(1000, 520);
        page.setService(&service);
        page.setSystemInfoModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<ScrollWidget*>("systemInfoScrollWidget");
        QMetaObject::invokeMethod(qobject_cast<InfoWidget*>(list->widgetAt(5)), "clicked");
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
        QtUI::Dictionary::instance()->setLanguage("en_US");
        QVERIFY(page.findChild<QWidget*>("detailPanel")->isVisible());

        QSet<int> dividers;
        QStringList split;
        for (int i = 0; i < list->count(); ++i) {
            auto* row = qobject_cast<InfoWidget*>(list->widgetAt(i));
            dividers << row->findChild<QWidget*>("verticalLine")->mapTo(&page, QPoint()).x();
            // A row grows with the lines its texts wrap into.
            for (const char* name : {"majorLabel", "minorLabel"}) {
                auto* label = row->findChild<QLabel*>(name);
                if (label->isVisible() && label->height() < label->heightForWidth(label->width())) {
                    split << QString("%1 of row %2 is %3 px high for %4 px of lines")
                                 .arg(name)
                                 .arg(i)
                                 .arg(label->height())
                                 .arg(label->heightForWidth(label->width()));
                }
            }
            auto* title = row->findChild<QLabel*>("titleLabel");
            const QString words = splitPieces(title, title->text().remove(QChar(0x2060)));
            if (!words.isEmpty()) {
                split << words;
            }
        }
        QCOMPARE(dividers.size(), 1);

        auto* details = page.findChild<ScrollWidget*>("systemInfoDetailsScrollWidget");
        QCOMPARE(details->count(), 5);
        dividers.clear();
        for (int i = 0; i < details->count(); ++i) {
            auto* line = qobject_cast<InfoDetailWidget*>(details->widgetAt(i));
            dividers << line->findChild<QWidget*>("verticalLine")->mapTo(&page, QPoint()).x();
            // Within the panel, whatever the longest word.
            QVERIFY(line->findChild<QLabel*>("valueLabel")->geometry().right() < line->width());
            for (const char* name : {"keyLabel", "valueLabel"}) {
                auto* label = line->findChild<QLabel*>(name);
                // Every line of it, a word too long to keep whole among them, fits its label.
                const QRect room = label->contentsRect();
                const int needed =
                    label->fontMetrics()
                        .boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text())
                        .width();
                if (needed > room.width()) {
                    split << QString("%1 of line %2 needs %3 px in %4").arg(name).arg(i).arg(needed).arg(room.width());
                }
                const QString plain = label->text().remove(QChar(0x2060)).remove(QChar(0x200B));
                // Too long to keep whole: broken where it must be.
                if (!plain.contains(' ') && label->fontMetrics().horizontalAdvance(plain) > 200) {
                    continue;
                }
                const QString pieces = splitPieces(label, plain);
                if (!pieces.isEmpty()) {
                    split << pieces;
                }
            }
        }
        QCOMPARE(dividers.size(), 1);
        QVERIFY2(split.isEmpty(), qPrintable(split.join("; ")));
    }

    void rowsComeFromTheModel() {
        AttributeService service;
        CursorSource<SystemInfoItem> items(machine());
        CursorListModel model;
        model.setCursor(items.open());
        QtUI::InfoPage page;
        page.setService(&service);
        page.setSystemInfoModel(&model);

        // Only the compact items with attributes ask for their gadgets.
        QCOMPARE(service.calls, std::vector<std::string>({"getSystemInfoAttributesPointer 10",
                                                          "getSystemInfoAttributesPointer 12"}));
        auto* list = page.findChild<ScrollWidget*>("systemInfoScrollWidget");
        QCOMPARE(list->count(), 5);
        const bool arrows[] = {false, true, false, true, false};
        const int gadgets[] = {1, 0, 1, 0, 0};
        for (int i = 0; i < 5; ++i) {
            auto* row = qobject_cast<InfoWidget*>(list->widgetAt(i));
            QCOMPARE(row->isOpenArrowVisible(), arrows[i]);
            QCOMPARE(gadgetCount(row), gadgets[i]);
            QCOMPARE(row->index().row(), i);
        }
        auto* cpu = qobject_cast<InfoWidget*>(list->widgetAt(1));
        QCOMPARE(cpu->findChild<QLabel*>("majorLabel")->text(), QString("Ryzen <b>7</b>"));
        QCOMPARE(cpu->findChild<QLabel*>("majorLabel")->textFormat(), Qt::PlainText);
    }

    void detailPanelOpensTogglesAndReplaces() {
        Page f;
        QVERIFY(f.detailPanel()->isHidden());

        // Rows that cannot be opened do nothing.
        f.open(0);
        QVERIFY(f.detailPanel()->isHidden());
        QVERIFY(f.service.calls.empty());

        f.open(1);
        QVERIFY(f.detailPanel()->isVisible());
        QCOMPARE(f.detailTitle(), QString("CPU"));
        QCOMPARE(f.detailLines(), QStringList({"Cores=8", "Name=<i>AMD</i> Ryzen"}));
        QCOMPARE(f.service.calls, std::vector<std::string>({"getSystemInfoAttributesPointer 11"}));

        // The same row again toggles without asking the service.
        f.open(1);
        QVERIFY(f.detailPanel()->isHidden());
        f.open(1);
        QVERIFY(f.detailPanel()->isVisible());
        QCOMPARE(f.detailLines(), QStringList({"Cores=8", "Name=<i>AMD</i> Ryzen"}));
        QCOMPARE(f.service.calls.size(), size_t(1));

        f.open(3);
        QVERIFY(f.detailPanel()->isVisible());
        QCOMPARE(f.detailTitle(), QString("GPU"));
        QCOMPARE(f.detailLines(), QStringList({"Vendor=Mesa"}));

        QTest::mouseClick(f.page.findChild<QPushButton*>("detailCloseButton"), Qt::LeftButton);
        QVERIFY(f.detailPanel()->isHidden());
        f.open(1);
        QVERIFY(f.detailPanel()->isVisible());
        QCOMPARE(f.detailLines(), QStringList({"Cores=8", "Name=<i>AMD</i> Ryzen"}));
    }

    void rebuildLeavesNoStaleRow() {
        Page f;
        f.open(1);
        QVERIFY(f.detailPanel()->isVisible());

        // Any number of rebuilds; a new row may be created where the opened
        // one was, and opening it must load, not toggle.
        for (int round = 0; round < 5; ++round) {
            std::vector<SystemInfoItem> rows = machine();
            rows.resize(rows.size() - round % 2);
            f.items.refresh(rows);
            QCOMPARE(f.list()->count(), int(rows.size()));
            // The rebuild leaves the panel as it was.
            QVERIFY(f.detailPanel()->isVisible());
            QCOMPARE(f.detailLines(), QStringList({"Cores=8", "Name=<i>AMD</i> Ryzen"}));

            f.service.calls.clear();
            f.open(1);
            QVERIFY(f.detailPanel()->isVisible());
            QCOMPARE(f.service.calls, std::vector<std::string>({"getSystemInfoAttributesPointer 11"}));
        }
    }

    // A machine without DMI data: the device row shows the renderer the
    // service named it after, without the report's "#" markers, and the
    // detail lines name their items in the user's language.
    void detailsAndSummariesReadAsText() {
        QtUI::Dictionary::instance()->setLanguage("de");
        Page f;
        const std::vector<SystemInfoItem> rows = {
            item(20, "device", "",
                 {attribute("name", CellValue::fromString("#llvmpipe (LLVM 15.0.6, 256 bits)#")),
                  attribute("manufacturer", CellValue::fromString("")),
                  attribute("GL_MAX_SAMPLES", CellValue::fromInteger(8))}),
            item(21, "os", "Debian",
                 {attribute("long", CellValue::fromString("Debian GNU/Linux 12")),
                  attribute("short", CellValue::fromString("debian")),
                  attribute("fingerprint", CellValue::fromString("6.1.0"))}),
            item(22, "memory", "", {attribute("size", CellValue::fromString("23 GiB"))})};
        for (const SystemInfoItem& row : rows) {
            f.service.sources[row.id] = std::make_unique<CursorSource<SystemInfoAttribute>>(row.attributes);
        }
        f.items.refresh(rows);
        const QStringList majors{f.row(0)->findChild<QLabel*>("majorLabel")->text(),
                                 f.row(1)->findChild<QLabel*>("majorLabel")->text(),
                                 f.row(2)->findChild<QLabel*>("majorLabel")->text()};
        QVERIFY(!f.row(0)->findChild<QLabel*>("majorLabel")->isHidden());

        f.open(0);
        const QStringList device = f.detailLines();
        f.open(1);
        const QStringList os = f.detailLines();
        f.open(2);
        const QStringList memory = f.detailLines();
        QtUI::Dictionary::instance()->setLanguage("en_US");

        QCOMPARE(majors, QStringList({"llvmpipe (LLVM 15.0.6, 256 bits)", "Debian", ""}));
        QCOMPARE(device, QStringList({"Name=llvmpipe (LLVM 15.0.6, 256 bits)", "Hersteller=",
                                      "GL_MAX_SAMPLES=8"}));
        QCOMPARE(os, QStringList({"Vollständiger Name=Debian GNU/Linux 12", "Kurzname=debian",
                                  "Fingerprint=6.1.0"}));
        QCOMPARE(memory, QStringList({"Größe=23 GiB"}));
    }

    // A processor whose clock the machine does not report, described as the
    // service describes it: probed, sent to the server and taken back. Its
    // detail leaves the frequency out and shows no property twice.
    void cpuDetailWithoutAFrequency() {
        sysinf::SystemInfo machine;
        machine.cpu.resize(1);
        machine.cpu[0].name = "AMD EPYC";
        machine.cpu[0].cores = 8;
        machine.cpu[0].threads = 8;
        sysinf::Properties store;
        sysinf::writeProperties(machine, sysinf::PropertyWriter(store));
        sysinf::updateFromProperties(machine, store);
        std::vector<SystemInfoItem> rows;
        sysinf::SystemInfoItemSink sink(rows, ":");
        sysinf::buildSystemInfoItems(machine, sink);
        const auto cpu = std::find_if(rows.begin(), rows.end(),
                                      [](const SystemInfoItem& row) { return row.title == "cpu"; });
        QVERIFY(cpu != rows.end());

        Page f;
        f.service.sources[cpu->id] = std::make_unique<CursorSource<SystemInfoAttribute>>(cpu->attributes);
        f.items.refresh({*cpu});
        f.open(0);
        QCOMPARE(f.detailTitle(), QString("CPU"));
        const QStringList lines = f.detailLines();
        QCOMPARE(lines, QStringList({"Name=AMD EPYC", "Cores=8", "Threads=8"}));
    }

    void itemsWithoutServiceCursorShowNoGadgets() {
        // The service may answer null (no such item any more).
        Page f;
        f.service.sources.clear();
        f.items.refresh({item(10, "features", "", {attribute("f", CellValue::fromInteger(1))})});
        QCOMPARE(f.list()->count(), 1);
        QCOMPARE(gadgetCount(f.row(0)), 0);
    }
};

QTEST_MAIN(InfoPageTest)
#include "infopage_test.moc"
