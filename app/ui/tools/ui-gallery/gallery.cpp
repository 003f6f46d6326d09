#include "gallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

std::vector<GalleryPage>& galleryPages() {
    static std::vector<GalleryPage> pages;
    return pages;
}

const std::vector<QSize>& galleryWindowSizes() {
    static const std::vector<QSize> sizes = {QSize(1024, 700), QSize(1280, 768), QSize(1920, 1080),
                                             QSize(2560, 1440)};
    return sizes;
}

QSize pageSize(const QSize& window) {
    return QSize(window.width(), window.height() - 80);
}

GalleryPageRegistration::GalleryPageRegistration(const char* name, GalleryCapture capture, bool sized) {
    galleryPages().push_back({QString::fromLatin1(name), std::move(capture), sized});
}

void settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
    }
}

QPixmap grabShown(QWidget* widget, const QSize& size) {
    widget->resize(size);
    widget->show();
    settle();
    QPixmap picture = widget->grab();
    delete widget;
    return picture;
}

QPixmap grabModal(const std::function<void()>& open) {
    QPixmap picture;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        timer.stop();
        settle();
        picture = box->grab();
        QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
        if (buttons.isEmpty()) {
            box->reject();
        } else {
            buttons.first()->click();
        }
    });
    timer.start(10);
    open();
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
    layout->addStretch(1);
    return page;
}
