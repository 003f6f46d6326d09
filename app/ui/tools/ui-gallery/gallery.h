#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// A page of the gallery draws one widget, or a few of one kind, as the
// current language and device pixel ratio show them. It runs once per
// language, with the dictionary already switched. A window page runs once
// more per window size, and is given the size of the main window (or of the
// screen, for what covers it) to draw itself in.
using GalleryCapture = std::function<QPixmap(const QSize& window)>;

struct GalleryPage {
    QString name;
    GalleryCapture capture;
    bool sized;
};

std::vector<GalleryPage>& galleryPages();

// The window sizes a window page is drawn at: from the smallest window the
// pages must serve to a large desktop.
const std::vector<QSize>& galleryWindowSizes();

// The room a page has in a main window of the given size: the menu row
// takes the bottom 80 pixels.
QSize pageSize(const QSize& window);

struct GalleryPageRegistration {
    GalleryPageRegistration(const char* name, GalleryCapture capture, bool sized);
};

// Declares a page in a pages/*.cpp file:
//   GALLERY_PAGE(compare_widget) { ...; return grabShown(widget, size); }
//   GALLERY_WINDOW_PAGE(info_page, window) { ...; return grabShown(page, pageSize(window)); }
#define GALLERY_PAGE(name)                                                                         \
    static QPixmap galleryPage_##name();                                                           \
    static const GalleryPageRegistration galleryRegistration_##name(                               \
        #name, [](const QSize&) { return galleryPage_##name(); }, false);                          \
    static QPixmap galleryPage_##name()

#define GALLERY_WINDOW_PAGE(name, window)                                                          \
    static QPixmap galleryPage_##name(const QSize& window);                                        \
    static const GalleryPageRegistration galleryRegistration_##name(#name, galleryPage_##name, true); \
    static QPixmap galleryPage_##name(const QSize& window)

// The shot being drawn (page, language, window size) and the faults the
// text-fit check has found so far, each named after its shot.
void setGalleryShot(const QString& shot);
QStringList& galleryFaults();

// Lets posted layout requests and paints run; new rows reach a scroll
// range only after a few rounds.
void settle(int rounds = 5);

// Shows the widget at the size as a window, lets it lay out and paint, and
// returns its picture at the screen's ratio; deletes the widget. Cut texts
// in it are added to the faults.
QPixmap grabShown(QWidget* widget, const QSize& size);

// Runs `open`, which shows a modal box, and returns the box's picture; the
// box is then answered with its first button. Cut texts in the box are
// added to the faults, and so is a box that is not centred on `over`, the
// window it is shown over, when one is given.
QPixmap grabModal(const std::function<void()>& open, const QWidget* over = nullptr);

// A white page holding the widgets one under the other, with a caption line
// above each when a caption is given.
QWidget* column(const std::vector<std::pair<QString, QWidget*>>& rows, int spacing = 8);
