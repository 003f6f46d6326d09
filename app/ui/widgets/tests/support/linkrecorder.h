#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Records the links handed to the desktop instead of opening a browser;
// install it with QDesktopServices::setUrlHandler(scheme, &recorder, "open").
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};
