// A key that the English file lacks shows up as the raw key on screen. The
// user-interface code names its keys as literals in translate,
// translateWithArgs and showMessageBox calls; each must be in the English
// file and in the shared key list that the data tests check every file
// against.
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Returns an empty string when the file cannot be opened, so a missing English file or key list
// gives an empty set, and then every key the code names is reported missing.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The key literals of one source text.
QSet<QString> namedKeys(const QString& source) {
    // Matches one double-quoted literal on a single line, where a backslash escapes the next
    // character; group 1 is the text between the quotes, with its escapes left as written.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    // Only a literal first argument counts, so translate(key) with a variable adds nothing.
    static const QRegularExpression lookup(
        QStringLiteral(R"re(\b(?:translate|translateWithArgs)\s*\(\s*"((?:[^"\\\n]|\\.)*)")re"));
    // Captures everything from the opening bracket up to the first semicolon of the call; every
    // literal inside it is taken as a key, whether it is a title, a body or a button text.
    static const QRegularExpression messageBox(QStringLiteral(R"re(\bshowMessageBox\s*\(([^;]*)\)\s*;)re"));

    QSet<QString> keys;
    for (auto match = lookup.globalMatch(source); match.hasNext();) {
        keys.insert(match.next().captured(1));
    }
    for (auto call = messageBox.globalMatch(source); call.hasNext();) {
        const QString arguments = call.next().captured(1);
        for (auto match = literal.globalMatch(arguments); match.hasNext();) {
            keys.insert(match.next().captured(1));
        }
    }
    return keys;
}

QSet<QString> englishKeys() {
    QDomDocument document;
    // The parse result is not checked: unreadable XML leaves a null root element and so an empty
    // set.
    document.setContent(readText(VISTREL_LOCALIZATION_DIR "/strings_en.xml"));
    QSet<QString> keys;
    // Each direct child of the root adds its name attribute; nested elements are not read.
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        keys.insert(element.attribute("name"));
    }
    return keys;
}

QSet<QString> listedKeys() {
    QSet<QString> keys;
    for (const QString& line : readText(VISTREL_LOCALIZATION_KEYS).split('\n')) {
        // Blank lines and lines starting with '#' are skipped; every other line is a key exactly
        // as written.
        if (!line.isEmpty() && !line.startsWith('#')) {
            keys.insert(line);
        }
    }
    return keys;
}

}  // namespace

class LocalizationKeysTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheKeysOfEveryCallForm() {
        const QString source = R"(
            label->setText(QtUI::Dictionary::instance()->translate("TabHome"));
            button->setText(translateWithArgs( "AppVersion", {version}));
            showMessageBox(this, "ClearHistoryDialogTitle",
                           "ClearHistoryDialogBody", "OK", "Cancel", QMessageBox::NoIcon);
            translate(key);
            log("not a key");
        )";
        QCOMPARE(namedKeys(source), (QSet<QString>{"TabHome", "AppVersion", "ClearHistoryDialogTitle",
                                                   "ClearHistoryDialogBody", "OK", "Cancel"}));
    }

    void everyKeyTheCodeNamesIsInEnglishAndListed() {
        const QSet<QString> english = englishKeys();
        const QSet<QString> listed = listedKeys();
        // Guards that both files were found and parsed before the scan relies on them.
        QVERIFY(english.contains("InternalErrorTitle"));
        QVERIFY(listed.contains("InternalErrorBody"));

        QDirIterator files(VISTREL_UI_SOURCE_DIR, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList missing;
        while (files.hasNext()) {
            const QString path = files.next();
            // Test sources pass literal texts, such as bodies, that are not keys.
            if (path.contains("/tests/")) {
                continue;
            }
            for (const QString& key : namedKeys(readText(path))) {
                if (!english.contains(key) || !listed.contains(key)) {
                    missing << key + " (" + path + ")";
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

QTEST_GUILESS_MAIN(LocalizationKeysTest)
#include "localizationkeys_test.moc"
