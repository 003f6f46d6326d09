/*
 * Holds the page registry that static registrations fill, the window sizes, and the current shot
 * name and fault list that the capture helpers write to. grabShown and grabModal lay out and draw
 * a widget or modal dialog, then check it for cut texts and wrong size or placement. Each fault
 * found is prefixed with the current shot name, so setGalleryShot must be called before each
 * capture. column builds the plain page widgets the pages hand to grabShown.
 */
#include "gallery.h"

#include "textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

// A function-local static is built on first use, so registrations running during static
// initialisation of other files find it ready, whatever the order those files start in.
std::vector<GalleryPage>& galleryPages() {
    static std::vector<GalleryPage> pages;
    return pages;
}

const std::vector<QSize>& galleryWindowSizes() {
    static const std::vector<QSize> sizes = {QSize(1000, 600), QSize(1280, 768), QSize(1920, 1080),
                                             QSize(2560, 1440)};
    return sizes;
}

QSize pageSize(const QSize& window) {
    // For example, a 1000x600 window leaves a 1000x520 page.
    return QSize(window.width(), window.height() - 80);
}

GalleryPageRegistration::GalleryPageRegistration(const char* name, GalleryCapture capture, bool sized) {
    galleryPages().push_back({QString::fromLatin1(name), std::move(capture), sized});
}

namespace {

QString& currentShot() {
    static QString shot;
    return shot;
}

void addFaults(const QStringList& faults) {
    for (const QString& fault : faults) {
        galleryFaults() << currentShot() + QStringLiteral(": ") + fault;
    }
}

}  // namespace

void setGalleryShot(const QString& shot) {
    currentShot() = shot;
}

QStringList& galleryFaults() {
    static QStringList faults;
    return faults;
}

void settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
    }
}

QPixmap grabShown(QWidget* widget, const QSize& size) {
    widget->resize(size);
    widget->show();
    // Pending layout and paint events must run first, or the grab and the size check would see the
    // unlaid widget.
    settle();
    QPixmap picture = widget->grab();
    // A window cannot grow past the screen: a page that needs more room
    // than it is given is squeezed on a real screen, wherever it grew here.
    if (widget->size() != size) {
        // A widget whose minimum size exceeds the request ends larger than asked, e.g. 760x700
        // when 760x640 was given.
        addFaults({QStringLiteral("%1 needs %2x%3, more than the %4x%5 it is given")
                       .arg(widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName())
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(size.width())
                       .arg(size.height())});
    }
    addFaults(cutTexts(widget));
    // The caller must not touch the widget after this; only the pixmap survives.
    delete widget;
    return picture;
}

QPixmap grabModal(const std::function<void()>& open, const QWidget* over) {
    QPixmap picture;
    QTimer timer;
    // open() blocks in the dialog's own event loop, so the polling timer's lambda runs inside that
    // loop.
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        // Stopped before the click so that closing the box cannot start a second grab.
        timer.stop();
        settle();
        picture = box->grab();
        addFaults(cutTexts(box));
        if (over != nullptr) {
            addFaults(misplacedBox(box, over));
        }
        QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
        if (buttons.isEmpty()) {
            // With no button to click, reject() still ends the modal loop so open() returns.
            box->reject();
        } else {
            buttons.first()->click();
        }
    });
    timer.start(10);
    open();
    // Stays null if no visible modal dialog ever appeared.
    return picture;
}

QWidget* column(const std::vector<std::pair<QString, QWidget*>>& rows, int spacing) {
    auto* page = new QWidget;
    page->setObjectName("galleryPage");
    page->setStyleSheet(
        "QWidget#galleryPage { background-color: #f4f4f4; } "
        "QLabel#galleryCaption { color: #8c8c8c; font-size: 11px; }");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(spacing);
    for (const auto& row : rows) {
        if (!row.first.isEmpty()) {
            auto* caption = new QLabel(row.first);
            caption->setObjectName("galleryCaption");
            layout->addWidget(caption);
        }
        layout->addWidget(row.second);
    }
    // The stretch keeps the rows packed at the top when the page is taller than its content.
    layout->addStretch(1);
    return page;
}
