#include "uidictionary.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include "format.h"
#include "log.h"

namespace QtUI {

namespace {

const QString kBaseLanguage = QStringLiteral("en");

// The files carry printf placeholders ("%s", "%1$s"); the toolkit's arg()
// fills "%1", "%2".
QString toNumberedPlaceholders(QString text) {
    text.replace(QLatin1String("%s"), QLatin1String("%1"));
    text.remove(QLatin1String("$s"));
    return text;
}

QString readUtf8(QFile& file) {
    const QByteArray bytes = file.readAll();
    return QString::fromUtf8(bytes.constData(), static_cast<int>(qstrnlen(bytes.constData(), bytes.size())));
}

}  // namespace

Dictionary* Dictionary::instance() {
    static Dictionary dictionary;
    return &dictionary;
}

void Dictionary::loadDirectory(const QString& path) {
    QStringList files;
    files << path + QStringLiteral("/strings_en.xml");
    const QFileInfoList entries = QDir(path).entryInfoList({QStringLiteral("strings*.xml")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        files << entry.filePath();
    }

    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        QString language = QFileInfo(name).fileName();
        language.remove(QStringLiteral("strings_")).remove(QStringLiteral(".xml"));
        loadXml(language, readUtf8(file));
    }
    setLanguage(QLocale::system().name());
}

void Dictionary::loadXml(const QString& language, const QString& content) {
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, false, &error, &line, &column)) {
        const QString detail = QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column);
        qel::log::write(qel::log::eWarn,
                        qel::format("Error parsing localization XML: %s") % detail.toUtf8().toStdString());
        return;
    }

    Table& table = tables[language];
    table = tables[kBaseLanguage];
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        table[element.attribute(QStringLiteral("name"))] = toNumberedPlaceholders(element.text());
    }
}

void Dictionary::setLanguage(const QString& localeName) {
    if (tables.empty()) {
        qel::log::write(qel::log::eWarn, "Empty dictionary");
        return;
    }
    currentLanguage = kBaseLanguage;
    current = &tables[kBaseLanguage];

    QString wanted = localeName;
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
        if (!text.contains(QLatin1Char('%'))) {
            break;
        }
        text = text.arg(arg, 0, QLatin1Char(' '));
    }
    return text;
}

}  // namespace QtUI
