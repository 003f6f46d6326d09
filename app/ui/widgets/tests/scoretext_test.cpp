// Every page writes a score with its unit and frames per second by one rule;
// the result list takes its texts from stored result rows, whose own texts
// follow another format, and must keep what only those texts carry.
#include <QStandardItemModel>
#include <QtTest>

#include <string>
#include <vector>

#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "resultitem.h"
#include "scoretext.h"

namespace {

// One stored run: status, score, fps, an error string, and the group's configuration and flag.
struct Stored {
    tfw::Result::Status status;
    double score;
    double fps;
    std::string configuration;
    bool flagged;
    std::string error;
};

// A result row as the result store lists it; a null `stored` has no result.
ResultItem resultRow(const Stored* stored) {
    // Each row has one variant with an empty postfix and one result info in Frames.
    ResultItem item;
    item.test_name = "gl_nightgrid";
    item.variant_postfixes = {""};
    item.results = {ResultInfo{"", "Frames"}};
    if (stored != nullptr) {
        tfw::Result result;
        result.status = stored->status;
        result.score = stored->score;
        result.unit = "Frames";
        result.gfx_result.fps = stored->fps;
        result.error_string = stored->error;
        tfw::ResultGroup group;
        group.configuration = stored->configuration;
        group.results = {result};
        if (stored->flagged) {
            // A "vsync" flag shows as a trailing "*" on the score, as the flagged row expects.
            group.flags = {"vsync"};
        }
        item.setResultGroup(group);
    }
    return item;
}

}  // namespace

Q_DECLARE_METATYPE(Stored)

class ScoreTextTest : public QObject {
    Q_OBJECT
private slots:
    void resultRowsFollowTheRule_data() {
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        const auto ok = tfw::Result::OK;
        // The score 48 becomes "48.0 Frames", and 15.9228 fps is rounded to "(15.9 FPS)".
        QTest::newRow("score and fps") << true << Stored{ok, 48, 15.9228, "", false, ""} << "48.0 Frames"
                                       << "(15.9 FPS)";
        // 1234.5678 becomes 1234.6 with "*", and the configuration follows the fps on a second
        // line.
        QTest::newRow("flagged, with configuration")
            << true << Stored{ok, 1234.5678, 59.94, "llvmpipe", true, ""} << "1234.6 Frames*"
            << "(59.9 FPS)\nllvmpipe";
        // An fps of 0 is left out, so the second line is the configuration alone.
        QTest::newRow("fps 0 is left out") << true << Stored{ok, 5, 0, "llvmpipe", false, ""} << "5.0 Frames"
                                           << "llvmpipe";
        QTest::newRow("no fps measured") << true << Stored{ok, 5, -1, "llvmpipe", false, ""} << "5.0 Frames"
                                         << "llvmpipe";
        // 12345678 is written in full with one decimal, never in exponent form.
        QTest::newRow("large score in full") << true << Stored{ok, 12345678, 60, "", false, ""}
                                             << "12345678.0 Frames"
                                             << "(60.0 FPS)";
        // A failed run shows its status key and keeps the stored error string as the second line.
        QTest::newRow("failed run keeps its error")
            << true << Stored{tfw::Result::FAILED, 0, 0, "", false, "GL_OUT_OF_MEMORY"} << "STATUS_FAILED"
            << "GL_OUT_OF_MEMORY";
        QTest::newRow("cancelled run") << true << Stored{tfw::Result::CANCELLED, 3, 10, "", false, ""}
                                       << "STATUS_CANCELLED"
                                       << "";
        // A row with no result group shows Results_NA over an empty second line; Stored{} is not
        // read.
        QTest::newRow("no result") << false << Stored{} << "Results_NA"
                                   << "";
    }
    void resultRowsFollowTheRule() {
        QFETCH(bool, hasResult);
        QFETCH(Stored, stored);
        QFETCH(QString, major);
        QFETCH(QString, minor);
        // The model reads the single row through a cursor, so index(0) reaches the stored result.
        CursorSource<ResultItem> source({resultRow(hasResult ? &stored : nullptr)});
        CursorListModel model;
        model.setCursor(source.open());
        const ResultTexts texts = resultTexts(model.index(0));
        QCOMPARE(texts.major, major);
        QCOMPARE(texts.minor, minor);
    }

    // Rows of other lists (test selection) keep their texts.
    void rowsWithoutScoresKeepTheirTexts() {
        QStandardItemModel model;
        auto* item = new QStandardItem("gl_alu");
        // Rows that already carry Major and Minor roles are passed through unchanged.
        item->setData("1234 Frames", CursorListModel::MajorRole);
        item->setData("(20.6 FPS)", CursorListModel::MinorRole);
        model.appendRow(item);
        const ResultTexts texts = resultTexts(model.index(0, 0));
        QCOMPARE(texts.major, QString("1234 Frames"));
        QCOMPARE(texts.minor, QString("(20.6 FPS)"));
    }

    void fpsText() {
        QCOMPARE(::fpsText(59.94), QString("(59.9 FPS)"));
        // Zero and negative fps give an empty string, matching the rows above that leave fps out.
        QCOMPARE(::fpsText(0), QString());
        QCOMPARE(::fpsText(-1), QString());
    }
};

QTEST_MAIN(ScoreTextTest)
#include "scoretext_test.moc"
