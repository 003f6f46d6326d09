#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// A page of the gallery draws one widget, or a few of one kind, as the
// current language and device pixel ratio show them. It runs once per
// language, with the dictionary already switched.
using GalleryCapture = std::function<QPixmap()>;

struct GalleryPage {
    QString name;
    GalleryCapture capture;
};

std::vector<GalleryPage>& galleryPages();

struct GalleryPageRegistration {
    GalleryPageRegistration(const char* name, GalleryCapture capture);
};

// Declares a page in a pages/*.cpp file:
//   GALLERY_PAGE(compare_widget) { ...; return grabShown(widget, size); }
#define GALLERY_PAGE(name)                                                                      \
    static QPixmap galleryPage_##name();                                                        \
    static const GalleryPageRegistration galleryRegistration_##name(#name, galleryPage_##name); \
    static QPixmap galleryPage_##name()

// Lets posted layout requests and paints run; new rows reach a scroll
// range only after a few rounds.
void settle(int rounds = 5);

// Shows the widget at the size as a window, lets it lay out and paint, and
// returns its picture at the screen's ratio; deletes the widget.
QPixmap grabShown(QWidget* widget, const QSize& size);

// Runs `open`, which shows a modal box, and returns the box's picture; the
// box is then answered with its first button.
QPixmap grabModal(const std::function<void()>& open);

// A white page holding the widgets one under the other, with a caption line
// above each when a caption is given.
QWidget* column(const std::vector<std::pair<QString, QWidget*>>& rows, int spacing = 8);
