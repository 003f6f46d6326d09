#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

#include "localizationfile.h"

namespace QtUI {

// The process-wide table of user-interface texts, one table per language,
// filled from the "strings_<language>.xml" files. Every language starts from
// a copy of English, so a key that a translation lacks shows its English
// text; a key no table holds comes back unchanged. GUI thread only.
class Dictionary : public QObject {
    Q_OBJECT
public:
    // Tests make their own; the program uses instance().
    Dictionary() = default;

    static Dictionary* instance();

    // Loads every "strings_<code>.xml" of the directory (English first) and
    // then chooses the language of the system locale. A file of the file
    // system that the localization rules refuse (see localizationfile.h) is
    // logged and leaves its language as it was.
    void loadDirectory(const QString& path);
    // localeName as de_DE or pt_BR: an exact code wins, else the first code
    // in ascending order that contains the language part, else English.
    void setLanguage(const QString& localeName);

    QString translate(const QString& key) const;
    QString language() const { return currentLanguage; }
    QStringList languages() const;

signals:
    void languageChanged();

private:
    using Table = std::map<QString, QString>;

    // Replaces the language's table by English with texts laid over it.
    void loadTexts(const QString& language, const LocalizationTexts& texts);

    // Ordered by QString's operator<, the toolkit's string order. A table
    // is only ever assigned to, never erased, so `current` stays valid.
    std::map<QString, Table> tables;
    const Table* current = nullptr;
    QString currentLanguage;
};

// The key's text with args[0], args[1], ... put into its lowest-numbered
// placeholders one after another, for as long as the text still holds a "%".
QString translateWithArgs(const QString& key, const QStringList& args = QStringList());

}  // namespace QtUI
