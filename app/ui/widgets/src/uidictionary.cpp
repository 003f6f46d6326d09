/*
 * Builds one text table per language from localization files and answers lookups from the chosen
 * table. loadDirectory reads English first and then every other strings file, handing each parsed
 * file to loadTexts, which lays its texts over a copy of the English table. It then calls
 * setLanguage, which points current into the tables map. Until setLanguage has picked a table,
 * translate hands back each key unchanged; translateWithArgs looks a key up through the shared
 * instance and fills its placeholders.
 */
#include "uidictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <string>

#include "localizationfile.h"
#include "log.h"

namespace QtUI {

namespace {

const QString kBaseLanguage = QStringLiteral("en");

// The files carry printf placeholders ("%s", "%1$s"); the toolkit's arg()
// fills "%1", "%2".
QString toNumberedPlaceholders(QString text) {
    // Replacing "%s" first and then dropping "$s" turns "%s" into "%1" and "%2$s" into "%2";
    // "%1$s" holds no "%s", so only the second step reaches it.
    text.replace(QLatin1String("%s"), QLatin1String("%1"));
    text.remove(QLatin1String("$s"));
    return text;
}

// A resource of the program (":/..."), one of our own files; null when it
// cannot be opened.
bool readResource(const QString& name, LocalizationTexts& texts) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    try {
        texts = parseLocalization(file.readAll().toStdString(), LocalizationEntries::RootChildren);
    } catch (const std::exception& e) {
        warnLocalizationRefused(name.toStdString(), e.what());
        return false;
    }
    return true;
}

}  // namespace

// A function-local static, built on the first call and shared by every later one.
Dictionary* Dictionary::instance() {
    static Dictionary dictionary;
    return &dictionary;
}

void Dictionary::loadDirectory(const QString& path) {
    // English first, whether or not the directory lists it, so that every
    // other language starts from the newest English table. Special files are
    // listed too: they are refused with a message rather than passed over.
    const QDir directory(path);
    const QString english = directory.filePath(QStringLiteral("strings_en.xml"));
    QStringList files(english);
    const QFileInfoList entries = directory.entryInfoList(
        {QStringLiteral("strings*.xml")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // The English path already leads the list, so its directory entry is skipped rather than
        // loaded a second time.
        if (entry.filePath() != english) {
            files << entry.filePath();
        }
    }

    // A leading ':' marks a Qt resource path, which goes through QFile instead of the file-system
    // reader.
    const bool resources = path.startsWith(QLatin1Char(':'));
    for (const QString& name : files) {
        const std::string language = localizationLanguage(QFileInfo(name).fileName().toStdString());
        if (language.empty()) {
            continue;
        }
        LocalizationTexts texts;
        const bool read = resources ? readResource(name, texts)
                                    : readLocalizationFile(QFile::encodeName(name).toStdString(),
                                                           LocalizationEntries::RootChildren, texts);
        if (read) {
            loadTexts(QString::fromStdString(language), texts);
        }
    }
    setLanguage(QLocale::system().name());
}

void Dictionary::loadTexts(const QString& language, const LocalizationTexts& texts) {
    // operator[] creates the table on first use; std::map keeps this reference valid even when the
    // next line inserts an English table. For English itself the copy assigns the table to itself,
    // so entries of an earlier English load stay beneath the new texts.
    Table& table = tables[language];
    table = tables[kBaseLanguage];
    for (const LocalizationText& entry : texts) {
        table[QString::fromStdString(entry.key)] = toNumberedPlaceholders(QString::fromStdString(entry.text));
    }
}

void Dictionary::setLanguage(const QString& localeName) {
    if (tables.empty()) {
        qel::log::write(qel::log::eWarn, "Empty dictionary");
        return;
    }
    // English is set before any search, so a locale with no match falls back to it; operator[]
    // adds an empty English table when no English file was loaded.
    currentLanguage = kBaseLanguage;
    current = &tables[kBaseLanguage];

    QString wanted = localeName;
    // For "pt_BR" this gives "pt-BR" for the exact lookup and "pt" as the language part for the
    // fallback search.
    wanted.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString languagePart = wanted.section(QLatin1Char('-'), 0, 0);

    auto chosen = tables.find(wanted);
    if (chosen == tables.end()) {
        chosen = std::find_if(tables.begin(), tables.end(),
                              [&](const auto& entry) { return entry.first.contains(languagePart); });
    }
    if (chosen != tables.end()) {
        currentLanguage = chosen->first;
        current = &chosen->second;
    }
    emit languageChanged();
}

QString Dictionary::translate(const QString& key) const {
    if (currentLanguage.isEmpty() || current == nullptr) {
        return key;
    }
    const auto found = current->find(key);
    return found == current->end() ? key : found->second;
}

QStringList Dictionary::languages() const {
    QStringList codes;
    for (const auto& entry : tables) {
        codes << entry.first;
    }
    return codes;
}

QString translateWithArgs(const QString& key, const QStringList& args) {
    QString text = Dictionary::instance()->translate(key);
    for (const QString& arg : args) {
        // Each arg() call fills the lowest-numbered placeholder still in the text, so "%1 of %2"
        // with {"3", "5"} gives "3 of 5"; once no '%' remains, the leftover arguments are dropped.
        if (!text.contains(QLatin1Char('%'))) {
            break;
        }
        text = text.arg(arg, 0, QLatin1Char(' '));
    }
    return text;
}

}  // namespace QtUI
