// Draws every gallery page in every language of the dictionary and saves
// them as <out>/<page>_<language>@<ratio>x.png, a window page once per window
// size as <out>/<page>_<language>_<width>x<height>@<ratio>x.png. The ratio
// comes from the screen, so a second run with QT_SCALE_FACTOR=2 gives the
// high-density pictures.
//
// While drawing, it checks every shot for text that is cut and for boxes
// that are not centred on their window, lists each fault on the standard
// error and fails when there is one.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>

#include "gallery.h"
#include "standarddescriptors.h"
#include "uidictionary.h"
#include "uiresources.h"

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    QApplication app(argc, argv);
    registerUiResources();

    QCommandLineParser parser;
    parser.addOption({"out", "Folder of the pictures.", "folder", "gallery"});
    parser.addOption({"page", "Only this page (repeatable).", "name"});
    parser.addOption({"language", "Only this language (repeatable).", "code"});
    parser.addOption({"size", "Window pages only at this window size, e.g. 1000x600 (repeatable).", "size"});
    parser.process(app);

    QString out = parser.value("out");
    QStringList only = parser.values("page");
    QStringList languages = parser.values("language");
    QStringList sizes = parser.values("size");
    QDir().mkpath(out);

    QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
    dictionary->loadDirectory(":/localization");
    if (languages.isEmpty()) {
        languages = dictionary->languages();
    }
    int ratio = static_cast<int>(std::lround(app.devicePixelRatio()));

    int written = 0;
    for (const QString& language : languages) {
        dictionary->setLanguage(language);
        for (const GalleryPage& page : galleryPages()) {
            if (!only.isEmpty() && !only.contains(page.name)) {
                continue;
            }
            std::vector<std::pair<QString, QSize>> shots;
            if (!page.sized) {
                shots.push_back({language, QSize()});
            }
            for (const QSize& window : page.sized ? galleryWindowSizes() : std::vector<QSize>()) {
                const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
                if (sizes.isEmpty() || sizes.contains(size)) {
                    shots.push_back({language + "_" + size, window});
                }
            }
            for (const auto& shot : shots) {
                setGalleryShot(QStringLiteral("%1 %2").arg(page.name, QString(shot.first).replace('_', ' ')));
                QPixmap picture = page.capture(shot.second);
                QString path = QStringLiteral("%1/%2_%3@%4x.png").arg(out, page.name, shot.first).arg(ratio);
                if (picture.isNull() || !picture.save(path)) {
                    std::fprintf(stderr, "ui-gallery: no picture for %s\n", qPrintable(path));
                    return 1;
                }
                ++written;
            }
        }
    }
    QTextStream(stdout) << "ui-gallery: " << written << " pictures in " << out << "\n";
    QTextStream errors(stderr);
    for (const QString& fault : galleryFaults()) {
        errors << "ui-gallery: " << fault << "\n";
    }
    if (!galleryFaults().isEmpty()) {
        errors << "ui-gallery: " << galleryFaults().size() << " faults\n";
    }
    return written > 0 && galleryFaults().isEmpty() ? 0 : 1;
}
