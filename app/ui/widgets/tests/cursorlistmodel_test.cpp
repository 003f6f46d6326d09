// Every list of the user interface reads its rows through this model, so a
// wrong conversion or notification shows up as wrong or stale rows on every
// page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "testresources.h"
#include "testrows.h"

// Registers CellValue as a metatype so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(CellValue)

namespace {

// A model over one row whose only column has the given name and cell.
struct OneCell {
    // source is built first from rows(), which also sets the static CellRow::columns. Column names
    // are shared by every CellRow in the process, so each OneCell replaces them.
    OneCell(const std::string& column, const CellValue& cell) : source(rows(column, cell)) {
        model.setCursor(source.open());
    }
    // Replaces the static column list with this one name and returns a single row holding this one
    // cell.
    static std::vector<CellRow> rows(const std::string& column, const CellValue& cell) {
        CellRow::columns = {column};
        return {CellRow{{cell}}};
    }
    // Reads row 0 under the given role.
    QVariant data(int role) const { return model.data(model.index(0), role); }

    // source is declared before model, so it is constructed before the model and destroyed after
    // it.
    CursorSource<CellRow> source;
    CursorListModel model;
};

}  // namespace

class CursorListModelTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the embedded resources that the ":/probe_icon.png" and "asset:/probe_icon.png" cases
    // read.
    void initTestCase() { initTestResources(); }

    // Each row puts one cell under one column and asks for one role. The column name decides which
    // role answers, for example "_id" answers IdRole and "isChecked" answers CheckStateRole.
    void cellsConvertByTypeAndRole_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<CellValue>("cell");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");

        // 5000000000 does not fit in a 32-bit int, so this case checks that the integer comes back
        // whole as a qlonglong.
        QTest::newRow("Integer") << "_id" << CellValue::fromInteger(5000000000LL)
                                 << int(CursorListModel::IdRole) << QVariant(qlonglong(5000000000LL));
        QTest::newRow("Float") << "primaryScore" << CellValue::fromFloat(12.5)
                               << int(CursorListModel::PrimaryScoreRole) << QVariant(12.5);
        QTest::newRow("String") << "title"
                                << CellValue::fromString(
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e")
                                << int(Qt::DisplayRole) << QVariant(QString::fromUtf8("Grüße"));
        // The blob holds a zero byte and 0xff. The expected length of 3 checks that nothing is cut
        // at the zero.
        QTest::newRow("Blob") << "data" << CellValue::fromBlob(std::string("a\0\xff", 3))
                              << int(CursorListModel::DataRole) << QVariant(QByteArray("a\0\xff", 3));
        QTest::newRow("Null") << "major" << CellValue::null() << int(CursorListModel::MajorRole)
                              << QVariant();
        // Any nonzero number, even 0.25, reads as Checked. Zero, null and the string "no" read as
        // Unchecked.
        QTest::newRow("Integer as check state") << "isChecked" << CellValue::fromInteger(1)
                                                << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked));
        QTest::newRow("Float as check state") << "isChecked" << CellValue::fromFloat(0.25)
                                              << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked));
        QTest::newRow("zero as check state") << "isChecked" << CellValue::fromFloat(0.0)
                                             << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked));
        QTest::newRow("\"no\" as check state") << "isChecked" << CellValue::fromString("no")
                                               << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked));
        QTest::newRow("Null as check state")
            << "isChecked" << CellValue::null() << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked));
        // Under IconRole the icon text comes back as the same string. DecorationRole turns it into
        // a QIcon, which the next slots check.
        QTest::newRow("icon text under its own role")
            << "icon" << CellValue::fromString("asset:/a.png") << int(CursorListModel::IconRole)
            << QVariant(QString("asset:/a.png"));
        // UnitRole has no column in this row, and EditRole is not answered at all, so both give an
        // invalid variant.
        QTest::newRow("role without its column")
            << "title" << CellValue::fromString("x") << int(CursorListModel::UnitRole) << QVariant();
        QTest::newRow("role outside the table")
            << "title" << CellValue::fromString("x") << int(Qt::EditRole) << QVariant();
    }
    void cellsConvertByTypeAndRole() {
        QFETCH(QString, column);
        QFETCH(CellValue, cell);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        OneCell one(column.toStdString(), cell);
        const QVariant actual = one.data(role);
        // Validity and userType are compared before the value, so the result must have the same
        // type as expected, not only an equal value.
        QCOMPARE(actual.isValid(), expected.isValid());
        QCOMPARE(actual.userType(), expected.userType());
        QCOMPARE(actual, expected);
    }

    void readsOutsideTheRowsAreInvalid() {
        OneCell one("title", CellValue::fromString("x"));
        QCOMPARE(one.model.rowCount(), 1);
        // Row 1 is past the single row, and an invalid index is not a row. Both give invalid data,
        // and an outside row has no flags. A model that never got a cursor has no rows and no role
        // names.
        QVERIFY(!one.model.data(one.model.index(1), Qt::DisplayRole).isValid());
        QVERIFY(!one.model.data(QModelIndex(), Qt::DisplayRole).isValid());
        QCOMPARE(one.model.flags(one.model.index(1)), Qt::NoItemFlags);
        CursorListModel empty;
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(empty.roleNames().isEmpty());
    }

    void iconTextNamesAResourceOnlyByItsPrefix() {
        // The temporary folder holds a real directory named "asset:", so the on-disk path contains
        // that text in its middle.
        QTemporaryDir dir;
        // A folder whose name holds "asset:" must not be rewritten.
        QVERIFY(QDir(dir.path()).mkpath("asset:"));
        const QString onDisk = dir.filePath("asset:/probe.png");
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(onDisk));

        // found tells whether a 3 x 3 pixmap comes out non-null.
        const struct {
            QString text;
            bool found;
        } cases[] = {
            {"asset:/probe_icon.png", true},
            {":/probe_icon.png", true},
            {onDisk, true},
            {"asset:/missing.png", false},
        };
        for (const auto& check : cases) {
            OneCell one("icon", CellValue::fromString(check.text.toStdString()));
            const QVariant icon = one.data(Qt::DecorationRole);
            // Every case gives a QIcon, including the missing one.
            QCOMPARE(icon.userType(), qMetaTypeId<QIcon>());
            QVERIFY2(icon.value<QIcon>().pixmap(QSize(3, 3)).isNull() != check.found, qPrintable(check.text));
        }
    }

    // Device pictures come from the synchronised folder: only a small picture
    // of a known kind is decoded, and at the size it is shown; anything else
    // is the empty picture that a missing one shows, never decoded first.
    void picturesAreCheckedBeforeTheyAreDecoded() {
        QTemporaryDir dir;
        const auto path = [&](const char* name) { return dir.filePath(name); };
        const auto save = [&](const QImage& picture, const char* name) {
            QVERIFY(picture.save(path(name), "PNG"));
        };
        const auto saveFilled = [&](int width, int height, const char* name) {
            QImage picture(width, height, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            save(picture, name);
        };
        // 200 x 150 is shown in the 62 x 62 place at 62 x 46, since 150 * 62 / 200 = 46.5. 1024 x
        // 512 is still accepted and shown at 62 x 31.
        saveFilled(200, 150, "device.png");
        saveFilled(1024, 512, "edge.png");
        // Small on disk, 16 MiB once decoded.
        saveFilled(2048, 2048, "wide.png");
        // The picture is tiny, but its height of 1025 is one past the 1024 side that edge.png
        // shows is still accepted.
        saveFilled(16, 1025, "tall.png");
        // Noise does not compress: well over 1 MiB on disk.
        QImage noise(700, 700, QImage::Format_ARGB32);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                // Each pixel value mixes x and y, so PNG compression cannot shrink the picture.
                // The check that follows proves the file is larger than 1 MiB.
                noise.setPixel(x, y, static_cast<QRgb>((x * 2654435761u) ^ (y * 40503u) ^ (x * y * 69069u)));
            }
        }
        save(noise, "noise.png");
        // 1 << 20 bytes is 1 MiB.
        QVERIFY(QFileInfo(path("noise.png")).size() > (1 << 20));
        QFile whole(path("device.png"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile cut(path("truncated.png"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeps the first half of a valid PNG, so the file starts like a picture but ends early.
        cut.write(bytes.left(bytes.size() / 2));
        cut.close();
        QFile text(path("text.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
        text.close();
        // A directory whose name looks like a picture file.
        QVERIFY(QDir(dir.path()).mkdir("folder.png"));

        const struct {
            const char* name;
            // The picture drawn in a 62 x 62 label; empty: none.
            QSize shown;
        } cases[] = {
            {"device.png", QSize(62, 46)},  {"edge.png", QSize(62, 31)},  {"wide.png", QSize()},
            {"tall.png", QSize()},          {"noise.png", QSize()},       {"truncated.png", QSize()},
            {"text.png", QSize()},          {"folder.png", QSize()},      {"missing.png", QSize()},
        };
        for (const auto& check : cases) {
            OneCell one("icon", CellValue::fromString(path(check.name).toStdString()));
            const QIcon icon = one.data(Qt::DecorationRole).value<QIcon>();
            const QPixmap shown = icon.pixmap(QSize(62, 62));
            // A null pixmap counts as QSize(), the empty picture.
            QVERIFY2((shown.isNull() ? QSize() : shown.size()) == check.shown, check.name);
        }
        // A picture smaller than its place keeps its own size.
        OneCell small("icon", CellValue::fromString(path("device.png").toStdString()));
        // Asked for 400 x 400, the 200 x 150 picture is not enlarged.
        QCOMPARE(small.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(400, 400)).size(), QSize(200, 150));
    }

    void flagsFollowTheEnabledAndCheckedColumns_data() {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<CellValue>>("cells");
        QTest::addColumn<int>("flags");
        const CellValue yes = CellValue::fromInteger(1);
        const CellValue no = CellValue::fromInteger(0);
        const CellValue null = CellValue::null();
        const int enabled = Qt::ItemIsEnabled;
        const int checkable = Qt::ItemIsUserCheckable;

        // A row with neither column is only enabled.
        QTest::newRow("neither column")
            << QStringList{"title"} << QList<CellValue>{CellValue::fromString("t")} << enabled;
        QTest::newRow("enabled, unchecked")
            << QStringList{"isEnabled", "isChecked"} << QList<CellValue>{yes, no} << (enabled | checkable);
        QTest::newRow("disabled, checked")
            << QStringList{"isEnabled", "isChecked"} << QList<CellValue>{no, yes} << checkable;
        // A null isEnabled cell leaves the row enabled, and a null isChecked cell adds no
        // checkable flag. "no" under isEnabled clears every flag.
        QTest::newRow("null enabled cell") << QStringList{"isEnabled"} << QList<CellValue>{null} << enabled;
        QTest::newRow("null checked cell") << QStringList{"isChecked"} << QList<CellValue>{null} << enabled;
        QTest::newRow("\"no\" disables")
            << QStringList{"isEnabled"} << QList<CellValue>{CellValue::fromString("no")} << 0;
    }
    void flagsFollowTheEnabledAndCheckedColumns() {
        QFETCH(QStringList, columns);
        QFETCH(QList<CellValue>, cells);
        QFETCH(int, flags);
        // The column list is static, so each data row rewrites it completely before building its
        // row.
        CellRow::columns.clear();
        for (const QString& column : columns) {
            CellRow::columns.push_back(column.toStdString());
        }
        // Converts the QList of cells into the vector a CellRow holds.
        CursorSource<CellRow> source({CellRow{std::vector<CellValue>(cells.begin(), cells.end())}});
        CursorListModel model;
        model.setCursor(source.open());
        QCOMPARE(int(model.flags(model.index(0))), flags);
    }

    void refreshKeepingTheCountChangesRowsInPlace() {
        CursorSource<TestItem> source(
            {makeTestItem("gl_alu", "group_low_level"), makeTestItem("gl_fill", "group_low_level")});
        CursorListModel model;
        model.setCursor(source.open());
        QCOMPARE(model.rowCount(), 2);
        // The role names map key 1 to the "title" column. Row 1's tooltip is its description,
        // "gl_fill_desc".
        QCOMPARE(model.roleNames().value(1), QByteArray("title"));
        QCOMPARE(model.data(model.index(1), Qt::ToolTipRole), QVariant(QString("gl_fill_desc")));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The count stays at 2, so there is no reset. One dataChanged covers rows 0 to 1, and the
        // new values read back in place.
        source.refresh(
            {makeTestItem("gl_alu", "group_low_level", true), makeTestItem("gl_tess", "group_low_level")});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(1));
        QCOMPARE(model.data(model.index(0), Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        QCOMPARE(model.data(model.index(1), Qt::DisplayRole), QVariant(QString("gl_tess")));

        // The count goes from 2 to 1, so the model resets instead of sending dataChanged.
        source.refresh({makeTestItem("gl_alu", "group_low_level")});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.rowCount(), 1);
    }

    void replacedOrDestroyedModelNoLongerHearsTheCursor() {
        CursorSource<TestItem> source({makeTestItem("gl_alu", "group_low_level")});
        std::shared_ptr<Cursor> shared = source.open();
        auto model = std::make_unique<CursorListModel>();
        model->setCursor(shared);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);

        // Clearing the cursor resets the model once and empties it. A later refresh of the old
        // cursor brings no further reset.
        model->setCursor(nullptr);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model->rowCount(), 0);
        source.refresh({});
        QCOMPARE(reset.count(), 1);

        model->setCursor(shared);
        // The cursor outlives the destroyed model. The refresh completes and reports 2 rows, so
        // the cursor no longer calls into that model.
        model.reset();
        // The cursor lives on in other hands and must not call the dead model.
        source.refresh(
            {makeTestItem("gl_alu", "group_low_level"), makeTestItem("gl_fill", "group_low_level")});
        QCOMPARE(shared->getCount(), 2);
    }

    void adoptedCursorIsClosedWithItsLastOwner() {
        auto cursor = std::make_shared<ListCursor<TestItem>>();
        // self refers back to the cursor, so dropping the local pointer does not end it. alive
        // shows when the cursor is finally gone.
        cursor->self = cursor;
        std::weak_ptr<ListCursor<TestItem>> alive = cursor;
        std::shared_ptr<Cursor> adopted = adoptCursor(cursor.get());
        cursor.reset();
        QVERIFY(!alive.expired());
        {
            CursorListModel model;
            model.setCursor(adopted);
            adopted.reset();
            // The model now holds the last adopted pointer. The cursor stays alive until the model
            // is destroyed at the end of this block.
            QVERIFY(!alive.expired());
        }
        QVERIFY(alive.expired());
        // Adopting a null cursor gives an empty pointer.
        QVERIFY(!adoptCursor(nullptr));
    }
};

QTEST_MAIN(CursorListModelTest)
#include "cursorlistmodel_test.moc"
