// The pieces of the program entry: where the command line puts the base
// folder, which Qt messages reach the log, and a log file that cannot be
// opened.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <future>

#include "application.h"
#include "applicationlogger.h"
#include "commandline.h"
#include "logcapture.h"
#include "qtmessagehandler.h"
#include "recordingservice.h"
#include "serviceconfig.h"
#include "standardlocation.h"
#include "support/boxanswerer.h"
#include "support/pagetestsupport.h"

namespace {

// Records every line of a logger it is added to.
class LineSink : public qel::log::Sink {
public:
    // Each record's formatted line is kept in arrival order, so the tests can check lines by index
    // as well as by count.
    void write(const qel::log::Record& record) override { lines.push_back(record.line()); }
    std::vector<std::string> lines;
};

// Makes the application logger current while it lives.
struct CurrentLogger {
    // The previous logger is read in the initializer, before setLogger runs, so the destructor can
    // put it back. Nested instances therefore unwind in reverse order.
    explicit CurrentLogger(ApplicationLogger& logger) : previous(qel::log::getLogger()) {
        qel::log::setLogger(&logger.logger);
    }
    // Restoring the saved logger at scope end means later tests no longer log through this test's
    // logger, even when that logger is never freed.
    ~CurrentLogger() { qel::log::setLogger(previous); }
    qel::log::Logger* previous;
};

// Sets VISTREL_PLAY_MS for one scope, or unsets it for a null value.
struct PlayTime {
    // A null QByteArray() unsets the variable, while an empty but non-null QByteArray("") sets it
    // to an empty value. The start-up rows pass a null value to leave the play time out, and the
    // play-time loop passes "" to test an empty value.
    explicit PlayTime(const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv("VISTREL_PLAY_MS");
        } else {
            qputenv("VISTREL_PLAY_MS", value);
        }
    }
    // The variable is always unset on exit rather than restored, so a value set before the test is
    // not brought back.
    ~PlayTime() { qunsetenv("VISTREL_PLAY_MS"); }
};

// Sinks are compared by pointer identity, so this tells whether this exact object, such as the
// logger's own file sink, is attached.
bool hasSink(ApplicationLogger& logger, qel::log::Sink* sink) {
    const std::vector<qel::log::Sink*>& sinks = logger.logger.sinks();
    return std::find(sinks.begin(), sinks.end(), sink) != sinks.end();
}

}  // namespace

class ProgramEntryTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives argv, the folder the program runs from, and the expected base. Without an
    // option, the base follows the program folder: a folder named bin gets "/.." appended without
    // normalizing, so "/opt/x/bin" gives "/opt/x/bin/..". "sbin" is left as it is, and
    // Contents/MacOS maps to ../Resources. An option value is cleaned: "/data/./bench//x/.."
    // becomes "/data/bench", and a relative value resolves against the working directory. Unknown
    // options and stray file names are ignored, and window flags leave the base alone.
    void basePath_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("base");
        const QStringList none{"vistrel_gl"};
        QTest::newRow("program folder") << none << "/usr/local/app"
                                        << "/usr/local/app";
        QTest::newRow("bin folder, dots kept") << none << "/opt/x/bin"
                                               << "/opt/x/bin/..";
        QTest::newRow("sbin is no bin folder") << none << "/opt/x/sbin"
                                               << "/opt/x/sbin";
        QTest::newRow("bundle") << none << "/Apps/V.app/Contents/MacOS"
                                << "/Apps/V.app/Contents/MacOS/../Resources";
        QTest::newRow("long option, trailing separator")
            << QStringList{"vistrel_gl", "--basepath", "/data/bench/"} << "/opt/x/bin"
            << "/data/bench";
        QTest::newRow("short option") << QStringList{"vistrel_gl", "-b", "/data/bench/"} << "/opt/x/bin"
                                      << "/data/bench";
        QTest::newRow("long option with equals")
            << QStringList{"vistrel_gl", "--basepath=/data/./bench//x/.."} << "/opt/x/bin"
            << "/data/bench";
        QTest::newRow("window, long") << QStringList{"vistrel_gl", "--window"} << "/usr/local/app"
                                      << "/usr/local/app";
        QTest::newRow("window, short") << QStringList{"vistrel_gl", "-w"} << "/usr/local/app"
                                       << "/usr/local/app";
        QTest::newRow("unknown option and a file name")
            << QStringList{"vistrel_gl", "--fullscreen", "results.txt"} << "/usr/local/app"
            << "/usr/local/app";
        QTest::newRow("unknown option before basepath")
            << QStringList{"vistrel_gl", "--fullscreen", "-b", "/data"} << "/usr/local/app"
            << "/data";
        QTest::newRow("relative, from the working directory")
            << QStringList{"vistrel_gl", "-b", "bench/./x/"} << "/opt/x/bin"
            << QDir::currentPath() + "/bench/x";
        QTest::newRow("root") << QStringList{"vistrel_gl", "-b", "/"} << "/opt/x/bin"
                              << "/";
    }
    void basePath() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, programDir);
        QFETCH(QString, base);
        QString read;
        std::string problem;
        // The problem text goes to QVERIFY2, so a refused row reports the parser's own reason.
        QVERIFY2(basePathFromArguments(arguments, programDir, read, problem), problem.c_str());
        QCOMPARE(read, base);
    }

    // Each spelling of the option rejects an empty value, and the message names the spelling used.
    // In the last row, an earlier valid -b does not stop a later empty --basepath from being
    // refused.
    void basePathThatCannotBeUsedIsRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::newRow("short, empty")
            << QStringList{"vistrel_gl", "-b", ""} << "-b takes a folder, not an empty value";
        QTest::newRow("long, empty") << QStringList{"vistrel_gl", "--basepath", ""}
                                     << "--basepath takes a folder, not an empty value";
        QTest::newRow("long with equals, empty")
            << QStringList{"vistrel_gl", "--basepath="} << "--basepath takes a folder, not an empty value";
        QTest::newRow("the last one counts") << QStringList{"vistrel_gl", "-b", "/data", "--basepath", ""}
                                             << "--basepath takes a folder, not an empty value";
    }
    void basePathThatCannotBeUsedIsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        // base starts as "kept" to prove the output is left untouched when the arguments are
        // refused.
        QString base = "kept";
        std::string said;
        QVERIFY(!basePathFromArguments(arguments, "/opt/x/bin", base, said));
        QCOMPARE(QString::fromStdString(said), problem);
        QCOMPARE(base, QString("kept"));
    }

    // Before the window: the start-up error box says why, the log has it,
    // and no property is set; the program then ends.
    void commandLineOrPlayTimeThatCannotBeUsedIsToldInTheStartUpBox_data() {
        // These rows run the whole start-up parse with a real argc and argv. Rows with a null play
        // time leave the variable unset, so only the command line is at fault. The rejected play
        // times include text, nan, a negative number, a fraction and zero, and the message quotes
        // the raw value.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("playMs");
        QTest::addColumn<QString>("problem");
        const QStringList none{"vistrel_gl"};
        const QString playRange = "VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not ";
        QTest::newRow("empty -b") << QStringList{"vistrel_gl", "-b", ""} << QByteArray()
                                  << "-b takes a folder, not an empty value";
        QTest::newRow("play time abc") << none << QByteArray("abc") << playRange + "\"abc\"";
        QTest::newRow("play time nan") << none << QByteArray("nan") << playRange + "\"nan\"";
        QTest::newRow("play time -5") << none << QByteArray("-5") << playRange + "\"-5\"";
        QTest::newRow("play time 2.5") << none << QByteArray("2.5") << playRange + "\"2.5\"";
        QTest::newRow("play time 0") << none << QByteArray("0") << playRange + "\"0\"";
    }
    void commandLineOrPlayTimeThatCannotBeUsedIsToldInTheStartUpBox() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, playMs);
        QFETCH(QString, problem);
        // The box title and text are compared as English strings, so the English texts must be
        // loaded first.
        loadEnglishTexts();
        const PlayTime playTime(playMs);
        // argv points into the byte arrays in storage, so storage is filled completely before any
        // pointer is taken. Pushing into it afterwards could reallocate the vector and leave the
        // earlier pointers dangling.
        std::vector<QByteArray> storage;
        std::vector<char*> argv;
        for (const QString& argument : arguments) {
            storage.push_back(argument.toUtf8());
        }
        for (QByteArray& argument : storage) {
            argv.push_back(argument.data());
        }
        // The service, the log capture and the answerer exist before the call, so each sees
        // everything the call does. The answerer records the box instead of showing it.
        RecordingService service;
        LogCapture capture;
        BoxAnswerer answerer;
        QVERIFY(!parseCommandLine(int(argv.size()), argv.data(), &service));
        QCOMPARE(answerer.titles, QStringList{"Internal error"});
        // The box shows its text as rich text, escaped.
        QCOMPARE(answerer.texts,
                 QStringList{"Vistrel GL ran into an unexpected problem and has to close. Details: " +
                             problem.toHtmlEscaped()});
        // An empty call list shows the refusal happens before the first property is set, not
        // partway through the list.
        QVERIFY(service.calls.empty());
        // The log gets exactly one error line with the plain problem text, while the box gets the
        // HTML-escaped form.
        QCOMPARE(capture.lines, std::vector<std::string>{"[ERROR]: " + problem.toStdString()});
    }

    // Empty is no cap, as the engine plug-in reads it; a good cap is left to it.
    void playTimeThatCanBeUsedStartsWithoutAWord() {
        // Covers an empty value, a small value and the top of the accepted range. Each pass gets a
        // fresh PlayTime, service and answerer.
        for (const QByteArray& playMs : {QByteArray(""), QByteArray("250"), QByteArray("86400000")}) {
            const PlayTime playTime(playMs);
            char program[] = "vistrel_gl";
            char* argv[] = {program};
            RecordingService service;
            BoxAnswerer none;
            QVERIFY2(parseCommandLine(1, argv, &service), playMs.constData());
            // The short wait lets the event loop run, so a box queued there rather than shown at
            // once would reach the answerer before it is checked.
            QTest::qWait(20);
            QVERIFY(none.texts.isEmpty());
            QVERIFY(!service.calls.empty());
        }
    }

    // After a --basepath run, this checks the exact sequence of setProperty calls: their count,
    // each property id in order, and each value. The trailing slash of "/data/bench/" is dropped,
    // so config becomes "/data/bench/config".
    void commandLineSetsEveryPropertyInOrder() {
        RecordingService service;
        char program[] = "vistrel_gl";
        char option[] = "--basepath";
        char value[] = "/data/bench/";
        char* argv[] = {program, option, value};
        QVERIFY(parseCommandLine(3, argv, &service));

        // The data and cache locations are read at run time, so the expected paths hold on any
        // machine. The sync folder nests under the cache folder, and the data folder nests under
        // the sync folder.
        const QString data = QString::fromStdString(writableLocation(StandardLocation::Data));
        const QString cache = QString::fromStdString(writableLocation(StandardLocation::Cache));
        const std::vector<std::pair<unsigned, QString>> expected = {
            {ServiceProperty::BenchmarkId, "vistrel_gl"},
            {ServiceProperty::Version, "4.0.13"},
            {ServiceProperty::PackageName, QString()},
            {ServiceProperty::Locale, QLocale::system().name()},
            {ServiceProperty::Platform, "linux"},
            {ServiceProperty::StoreName, "linux distribution"},
            {ServiceProperty::AppDataPath, data},
            {ServiceProperty::SyncPath, cache + "/synchronized"},
            {ServiceProperty::DataPath, cache + "/synchronized/data"},
            {ServiceProperty::Windowed, "false"},
            {ServiceProperty::ConfigPath, "/data/bench/config"},
            {ServiceProperty::PluginPath, "/data/bench/plugins"},
            {ServiceProperty::AssetImagePath, ":"},
            {ServiceProperty::TestImagePath, "/data/bench/images"},
        };
        QCOMPARE(service.calls.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Each recorded call reads "setProperty <id> <value>". rfind at position 0 is a
            // starts-with test on that prefix.
            const std::string prefix = "setProperty " + std::to_string(expected[i].first) + " ";
            QVERIFY2(service.calls[i].rfind(prefix, 0) == 0, service.calls[i].c_str());
            // A null expected value skips the value comparison. Only PackageName uses this, and
            // the last line of the test only requires its value to be non-empty.
            if (!expected[i].second.isNull()) {
                QCOMPARE(QString::fromStdString(service.calls[i].substr(prefix.size())), expected[i].second);
            }
        }
        QVERIFY(!service.properties[ServiceProperty::PackageName].empty());
    }

    // Warnings map to "[WARN ]", critical and fatal to "[ERROR]", and debug and info are dropped;
    // an empty expected line means nothing is logged. Messages containing "cannot be stopped from
    // another thread" are dropped, but that match is case-sensitive, as the capitalized row shows.
    // Percent signs stay literal text, and UTF-8 passes through unchanged.
    void qtMessagesReachTheLogByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("warning") << int(QtWarningMsg) << "a warning"
                                 << "[WARN ]: a warning";
        QTest::newRow("critical") << int(QtCriticalMsg) << "a critical"
                                  << "[ERROR]: a critical";
        QTest::newRow("fatal") << int(QtFatalMsg) << "a fatal"
                               << "[ERROR]: a fatal";
        QTest::newRow("debug") << int(QtDebugMsg) << "a debug"
                               << "";
        QTest::newRow("info") << int(QtInfoMsg) << "an info"
                              << "";
        QTest::newRow("timer warning")
            << int(QtWarningMsg) << "QObject::killTimer: Timers cannot be stopped from another thread"
            << "";
        QTest::newRow("timer critical") << int(QtCriticalMsg) << "cannot be stopped from another thread!"
                                        << "";
        QTest::newRow("other case is kept") << int(QtWarningMsg) << "Cannot Be Stopped From Another Thread"
                                            << "[WARN ]: Cannot Be Stopped From Another Thread";
        QTest::newRow("format characters stay text") << int(QtWarningMsg) << "100% %s done"
                                                     << "[WARN ]: 100% %s done";
        QTest::newRow("UTF-8") << int(QtWarningMsg) << QString::fromUtf8("Größe ✓")
                               << QString::fromUtf8("[WARN ]: Größe ✓");
    }
    void qtMessagesReachTheLogByType() {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, line);
        LogCapture capture;
        // The handler is called directly with an empty context, so it does not need to be
        // installed for this test.
        qtMessageHandler(QtMsgType(type), QMessageLogContext(), message);
        if (line.isEmpty()) {
            QVERIFY(capture.lines.empty());
        } else {
            QCOMPARE(capture.lines.size(), size_t(1));
            QCOMPARE(QString::fromStdString(capture.lines[0]), line);
        }
    }

    // A stale line is written first. After opening, the file holds only the info line logged
    // later: the old content is gone, "Dictionary loaded", logged before opening, is absent, and
    // the debug line falls below the file's level.
    void logFileIsTruncatedAndStartsWhereItIsOpened() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/vistrel_gl.log";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[INFO ]: the previous run\n");
        old.close();

        auto* logger = new ApplicationLogger;  // never destroyed, as in the program
        // When this goes out of scope it restores the previous logger, so the leaked logger stops
        // being current.
        CurrentLogger current(*logger);
        qel::log::write(qel::log::eInfo, "Dictionary loaded");
        QVERIFY(logger->openLogFile(path));
        QVERIFY(hasSink(*logger, &logger->fileSink));
        qel::log::write(qel::log::eInfo, "Application started");
        qel::log::write(qel::log::eDebug, "below the level");

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared exactly, so each line must end in a single newline.
        QCOMPARE(file.readAll(), QByteArray("[INFO ]: Application started\n"));
    }

    // The first row is a file inside a folder that does not exist. In the second, the empty part
    // leaves the temporary folder's own path with a trailing slash, which is a directory and
    // cannot be opened as a file.
    void logFileThatCannotBeOpenedIsOneWarningAndNoSink_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "missing/vistrel_gl.log";
        QTest::newRow("a folder") << "";
    }
    void logFileThatCannotBeOpenedIsOneWarningAndNoSink() {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        auto* logger = new ApplicationLogger;
        LineSink lines;
        // The sink is attached before the failed open, so it catches the warning that the open
        // produces.
        logger->logger.addSink(&lines);
        CurrentLogger current(*logger);
        // Installing the handler routes qWarning into the logger, which the thread check below
        // needs. It is removed at the end so later tests are unaffected.
        qInstallMessageHandler(qtMessageHandler);

        QVERIFY(!logger->openLogFile(dir.path() + "/" + relative));
        QCOMPARE(lines.lines.size(), size_t(1));
        QVERIFY2(lines.lines[0].rfind("[WARN ]: ", 0) == 0, lines.lines[0].c_str());
        QVERIFY(!hasSink(*logger, &logger->fileSink));

        // Lines afterwards, from another thread too, still come out: nothing
        // writes to the unopened file, so no Qt warning re-enters the logger.
        auto done = std::async(std::launch::async, [] {
            qel::log::write(qel::log::eInfo, "Application started");
            qWarning("a warning");
        });
        // The ten-second bound turns a hang in the logger into a test failure instead of a stuck
        // run.
        QVERIFY(done.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
        // Three lines are expected: the open warning, the info line and, last, the Qt warning.
        QCOMPARE(lines.lines.size(), size_t(3));
        QCOMPARE(lines.lines[2], std::string("[WARN ]: a warning"));
        qInstallMessageHandler(nullptr);
    }

    // A second program on the same data folder says so and is refused; once
    // the first has ended, the next start goes on without a word.
    void aSecondProgramOnTheDataFolderIsToldAndRefused() {
        // The box texts are compared in English.
        loadEnglishTexts();
        QTemporaryDir folder;
        {
            // While the first lock is held, a second lock on the same folder returns null and
            // shows exactly one box. Leaving the block destroys the first lock, which frees the
            // folder for the next start.
            std::unique_ptr<InstanceLock> first = lockDataFolder(folder.path());
            QVERIFY(first && first->isHeld());
            BoxAnswerer answerer;
            QVERIFY(!lockDataFolder(folder.path()));
            QCOMPARE(answerer.titles, QStringList{"Already running"});
            QCOMPARE(answerer.texts, QStringList{"Vistrel GL is already running"});
        }
        BoxAnswerer none;
        std::unique_ptr<InstanceLock> next = lockDataFolder(folder.path());
        QVERIFY(next && next->isHeld());
        // As in the play-time test, this gives a queued box the chance to appear before the
        // answerer is checked.
        QTest::qWait(20);
        QVERIFY(none.texts.isEmpty());
    }

    void fileSinkLeftUnopenedWritesNothing() {
        // The direct form of the deadlock: a sink that writes to a closed
        // QFile makes Qt warn from inside the sink.
        QFileSink sink;
        // The capture and the handler are in place before the write, so any Qt warning raised by
        // the unopened QFile would land in the capture. An empty capture shows the write raised
        // none.
        LogCapture capture;
        qInstallMessageHandler(qtMessageHandler);
        qel::log::Record record(qel::log::eInfo, "a line");
        sink.write(record);
        qInstallMessageHandler(nullptr);
        QVERIFY(capture.lines.empty());
    }
};

// Generates the main function that creates the Qt application object and runs every private slot
// as a test.
QTEST_MAIN(ProgramEntryTest)
#include "programentry_test.moc"
