// The dictionary is the only way a widget gets a visible text, so a wrong
// placeholder, a lost key or a table damaged by a bad file shows up on every
// page at once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "../../../data/tests/hostilelocalization.h"
#include "logcapture.h"
#include "testresources.h"
#include "uidictionary.h"

namespace {

// Wraps entries in the XML prolog and a <resources> root, the shape of a localization file.
QString fileText(const QString& entries) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n%1</resources>\n")
        .arg(entries);
}

// Writes strings_<language>.xml into the directory.
void writeFile(const QTemporaryDir& dir, const QString& language, const QString& content) {
    // The dictionary's tests name each file by this pattern, and the language in the name is what
    // setLanguage later selects.
    QFile file(dir.filePath(QStringLiteral("strings_%1.xml").arg(language)));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.toUtf8());
}

// rfind from position 0 matches only at the start, so this is a prefix test over the captured
// lines.
bool logged(const LogCapture& log, const std::string& start) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

}  // namespace

class UiDictionaryTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the embedded ":/localization" directory that several tests load.
    void initTestCase() { initTestResources(); }

    void placeholdersBecomeNumbered_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Positional %1$s forms lose their $s and keep their number, and %% stays doubled.
        QTest::newRow("numbered forms") << "Synchronizing files %1$s%% (%2$s / %3$s MB)"
                                        << "Synchronizing files %1%% (%2 / %3 MB)";
        QTest::newRow("plain") << "Version %s"
                               << "Version %1";
        QTest::newRow("several plain") << "%s of %s"
                                       << "%1 of %1";
        // Only %s forms are rewritten; %d and %% pass through unchanged.
        QTest::newRow("percent kept") << "100%% done, %d left"
                                      << "100%% done, %d left";
        QTest::newRow("no placeholder") << "Close"
                                        << "Close";
    }
    void placeholdersBecomeNumbered() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // A one-entry English file under key k; with only English loaded, translate returns its
        // text.
        writeFile(dir, "en", fileText(QStringLiteral("<string name=\"k\">%1</string>\n").arg(stored)));
        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(dir.path());
        QCOMPARE(dictionary.translate("k"), expected);
    }

    void translateWithArgsFillsInOrderWhileAPercentRemains() {
        QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
        // The process-wide dictionary has nothing loaded yet, so a key translates to itself; the
        // other tests here use their own instances.
        QCOMPARE(dictionary->translate("AppVersion"), QString("AppVersion"));  // nothing chosen yet
        dictionary->loadDirectory(":/localization");
        dictionary->setLanguage("en_US");

        // AppVersion's text has one placeholder, filled with "4.0".
        QCOMPARE(QtUI::translateWithArgs("AppVersion", {"4.0"}), QString("Version 4.0"));
        // With no arguments the translated text comes back as translate gives it.
        QCOMPARE(QtUI::translateWithArgs("AppVersion"), dictionary->translate("AppVersion"));
        // Arguments fill %1, %2 and %3 in order, while the %% stays doubled in the result.
        QCOMPARE(QtUI::translateWithArgs("SyncronizingLoadingString", {"45", "13", "28"}),
                 QString("Synchronizing files 45%% (13 / 28 MB)"));
        // Arguments beyond the placeholders are dropped; a finished text that
        // is no key is filled all the same.
        QCOMPARE(QtUI::translateWithArgs("Battery Test", {"x"}), QString("Battery Test"));
        QCOMPARE(QtUI::translateWithArgs("%1 of %2", {"3", "7", "9"}), QString("3 of 7"));
        // Filling stops once no "%" is left, so a "%" inside an argument is
        // filled by the next argument.
        QCOMPARE(QtUI::translateWithArgs("%1", {"50%1", "x"}), QString("50x"));
    }

    void elementsAreTakenFromTheRootsDirectChildrenOnly() {
        QTemporaryDir dir;
        writeFile(dir, "en",
                  fileText("<string name=\"twice\">first</string>\n"
                           "<string name=\"twice\">second</string>\n"
                           "<item name=\"otherTag\" product=\"any\">taken</item>\n"
                           "<group><string name=\"nested\">ignored</string></group>\n"
                           "<string>no name</string>\n"));
        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(dir.path());
        // A repeated name keeps the later text.
        QCOMPARE(dictionary.translate("twice"), QString("second"));
        // Any element name is accepted and extra attributes are ignored; only the name attribute
        // gives the key.
        QCOMPARE(dictionary.translate("otherTag"), QString("taken"));
        // Elements inside a nested child are not read, so the key falls back to itself.
        QCOMPARE(dictionary.translate("nested"), QString("nested"));
        QCOMPARE(dictionary.translate(""), QString("no name"));
    }

    void malformedFileWarnsAndKeepsTheTable() {
        QTemporaryDir first;
        writeFile(first, "en", fileText("<string name=\"Close\">Close</string>\n"));
        writeFile(first, "de", fileText("<string name=\"Close\">Schließen</string>\n"));
        QTemporaryDir second;
        // No closing </resources>, so this German file cannot be parsed.
        writeFile(second, "de", "<resources><string name=\"Close\">Zu</string>");

        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(first.path());
        // Capturing starts after the first load, so only the failed load's lines are checked.
        LogCapture log;
        dictionary.loadDirectory(second.path());
        dictionary.setLanguage("de_DE");

        QVERIFY(logged(log, "[WARN ]: Error parsing localization XML: "));
        // The failed file leaves the German table from the earlier load in place.
        QCOMPARE(dictionary.translate("Close"), QString::fromUtf8("Schließen"));
    }

    // What a hostile server can serve with a correct checksum, and what a
    // damaged cache can hold: each is refused with one line naming the file
    // and why, and its language keeps the embedded texts. English is read
    // whether or not the directory lists it, so a FIFO in its place must not
    // wait for a writer.
    void hostileSynchronisedFilesKeepTheEmbeddedTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The depth passed below is 550000, against the limit of 64 named in the reason.
        QTest::newRow("550,000 levels deep") << "de"
                                             << "deep"
                                             << "elements nested deeper than 64";
        QTest::newRow("entity amplification") << "en"
                                              << "entities"
                                              << "a document type declaration is not allowed";
        QTest::newRow("61 MB") << "ru"
                               << "large"
                               << "larger than 4 MiB";
        // A FIFO takes English's file name; opening it for reading would block without a writer.
        QTest::newRow("English as a FIFO") << "en"
                                           << "fifo"
                                           << "not a regular file";
        QTest::newRow("a directory") << "zh"
                                     << "directory"
                                     << "not a regular file";
    }
    void hostileSynchronisedFilesKeepTheEmbeddedTexts() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("strings_%1.xml").arg(language));
        const QByteArray localPath = QFile::encodeName(path);
        // mkfifo returns 0 on success; 0600 lets only the owner read and write.
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(localPath.constData(), 0600), 0);
        } else if (kind == "directory") {
            // A directory takes the file's name, so the name matches but the entry is no regular
            // file.
            QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
        } else {
            const std::string content = kind == "deep"       ? hostile::deepLocalization(550000)
                                        : kind == "entities" ? hostile::entityAmplification()
                                                             : hostile::largeLocalization();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A short write would leave a different file than the row describes.
            QCOMPARE(file.write(content.data(), static_cast<qint64>(content.size())),
                     static_cast<qint64>(content.size()));
        }

        QtUI::Dictionary dictionary;
        // The embedded texts are loaded and one is read first, as the value the hostile load must
        // not change.
        dictionary.loadDirectory(":/localization");
        dictionary.setLanguage(language);
        const QString embedded = dictionary.translate("Results_NA");
        LogCapture log;
        dictionary.loadDirectory(dir.path());
        dictionary.setLanguage(language);

        // The warning names the file by its local encoded path followed by the reason, e.g.
        // ".../strings_ru.xml: larger than 4 MiB".
        const std::string expected = "[WARN ]: Error parsing localization XML: " + localPath.toStdString() +
                                     ": " + reason.toStdString();
        QCOMPARE(std::count(log.lines.begin(), log.lines.end(), expected), 1L);
        // The one warning is the only line logged.
        QCOMPARE(log.lines.size(), size_t(1));
        // The language stays chosen even though its new file was refused.
        QCOMPARE(dictionary.language(), language);
        QCOMPARE(dictionary.translate("Results_NA"), embedded);
    }

    void reloadedLanguageStartsAgainFromEnglish() {
        QTemporaryDir first;
        writeFile(first, "en",
                  fileText("<string name=\"Close\">Close</string>\n<string name=\"Yes\">Yes</string>\n"));
        writeFile(first, "de",
                  fileText("<string name=\"Close\">Schließen</string>\n<string name=\"Yes\">Ja</string>\n"));
        QTemporaryDir second;
        writeFile(second, "en", fileText("<string name=\"No\">No</string>\n"));
        writeFile(second, "de", fileText("<string name=\"Yes\">Jawohl</string>\n"));

        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(first.path());
        // The second load's German file replaces the first one's German table, while English
        // entries from both loads are kept.
        dictionary.loadDirectory(second.path());
        dictionary.setLanguage("de_DE");

        QCOMPARE(dictionary.translate("Yes"), QString("Jawohl"));
        QCOMPARE(dictionary.translate("Close"), QString("Close"));  // only the earlier German file had it
        QCOMPARE(dictionary.translate("No"), QString("No"));        // English keys accumulate
        // A key found in no table comes back unchanged.
        QCOMPARE(dictionary.translate("Missing"), QString("Missing"));
    }

    void englishFillsTheGapsOfATranslation() {
        QTemporaryDir dir;
        writeFile(
            dir, "en",
            fileText(
                "<string name=\"Close\">Close</string>\n<string name=\"OnlyEnglish\">English</string>\n"));
        writeFile(dir, "de", fileText("<string name=\"Close\">Schließen</string>\n"));
        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(dir.path());
        // de_AT has no file of its own; its language part selects de.
        dictionary.setLanguage("de_AT");
        QCOMPARE(dictionary.language(), QString("de"));
        QCOMPARE(dictionary.translate("Close"), QString::fromUtf8("Schließen"));
        // A key missing from German falls back to the English text.
        QCOMPARE(dictionary.translate("OnlyEnglish"), QString("English"));
    }

    void embeddedDirectoryHoldsTheEightLanguages() {
        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(":/localization");
        // The list is sorted, with regional variants written with a hyphen.
        QCOMPARE(dictionary.languages(),
                 QStringList({"de", "en", "es-AR", "ja", "pt-BR", "ru", "zh", "zh-TW"}));
        // The German file starts with a byte order mark and is read all the same.
        dictionary.setLanguage("de_DE");
        QCOMPARE(dictionary.translate("Yes"), QString("Ja"));
    }

    void everyLoadAndChoiceAnnouncesTheLanguage() {
        QtUI::Dictionary dictionary;
        QSignalSpy changed(&dictionary, &QtUI::Dictionary::languageChanged);
        {
            LogCapture log;
            // Choosing a language with nothing loaded only warns: no signal, and the language
            // stays empty.
            dictionary.setLanguage("de_DE");
            QVERIFY(logged(log, "[WARN ]: Empty dictionary"));
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dictionary.language(), QString());

        QTemporaryDir empty;
        // Loading a directory with no files announces nothing.
        dictionary.loadDirectory(empty.path());
        QCOMPARE(changed.count(), 0);

        dictionary.loadDirectory(":/localization");
        // The first load that brings languages announces once.
        QCOMPARE(changed.count(), 1);
        dictionary.setLanguage("de_DE");
        // Each setLanguage announces, even a repeat of the current language, so two calls raise
        // the count to 3.
        dictionary.setLanguage("de_DE");
        QCOMPARE(changed.count(), 3);
        dictionary.loadDirectory(empty.path());  // nothing new, still announced
        QCOMPARE(changed.count(), 4);
    }
};

// Runs on a QCoreApplication, since the dictionary needs no widgets.
QTEST_GUILESS_MAIN(UiDictionaryTest)
#include "uidictionary_test.moc"
