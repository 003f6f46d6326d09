#include "messagebox.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "uidictionary.h"

namespace {

QString styleSheet() {
    QFile file(QStringLiteral(":/QMessageBox.css"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString translate(const QString& text) {
    return QtUI::Dictionary::instance()->translate(text);
}

// A title bar puts the window's icon and buttons on either side of its
// centred title; this much on each side keeps the title clear of them.
const int kTitleBarSideRoom = 64;

// A box wide enough for its title and centred on the window it is shown
// over (or on the screen), wherever that window is: without a parent the
// toolkit would centre it on the screen, and with its size of before the
// box has laid itself out. The box sizes itself whenever its layout asks,
// so it is placed again each time.
class CentredMessageBox : public QMessageBox {
public:
    explicit CentredMessageBox(const QWidget* over) : over(over != nullptr ? over->window() : nullptr) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The box is as wide as its layout needs; the row of buttons spans
        // it, so a row that needs the title's room widens the box.
        if (QWidget* buttons = findChild<QWidget*>(QStringLiteral("qt_msgbox_buttonbox"))) {
            QFont titleFont = font();
            titleFont.setBold(true);
            buttons->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) +
                                     2 * kTitleBarSideRoom);
        }
        QMessageBox::showEvent(event);
        place();
    }

    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) {
            place();
        }
        return handled;
    }

private:
    void place() {
        QRect area;
        if (over != nullptr && over->isVisible()) {
            area = over->frameGeometry();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            area = screen->availableGeometry();
        }
        if (area.isValid()) {
            QRect placed(QPoint(), frameGeometry().size());
            placed.moveCenter(area.center());
            move(placed.topLeft());
        }
    }

    const QWidget* over;
};

}  // namespace

QString linkifyUrls(const QString& text) {
    static const QRegularExpression address(QStringLiteral("https?://\\S*"));
    QString result;
    int done = 0;
    QRegularExpressionMatchIterator matches = address.globalMatch(text);
    while (matches.hasNext()) {
        QRegularExpressionMatch match = matches.next();
        result += text.mid(done, match.capturedStart() - done).toHtmlEscaped();
        // Escaped in both places: a quote or an angle bracket in an address
        // from the server must not end the attribute or open markup.
        QString url = match.captured().toHtmlEscaped();
        result += QStringLiteral("<A href=\"%1\">%1</A>").arg(url);
        done = match.capturedEnd();
    }
    result += text.mid(done).toHtmlEscaped();
    return result;
}

void setStayOnTop(QWidget* widget, bool on) {
    widget->setWindowFlags(on ? widget->windowFlags() | Qt::WindowStaysOnTopHint
                              : widget->windowFlags() & ~Qt::WindowStaysOnTopHint);
}

bool openWebLink(const QString& link) {
    QUrl url(link);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

namespace {

// The box of showMessageBox; acceptStyle, when not empty, is the accept
// button's own style sheet over the box's.
bool runMessageBox(const QString& title, const QString& text, const QString& acceptText,
                   const QString& rejectText, const QWidget* over, QMessageBox::Icon icon,
                   const QString& acceptStyle) {
    CentredMessageBox box(over);
    box.setTextFormat(Qt::RichText);
    box.setWindowTitle(translate(title));
    box.setModal(true);
    box.setIcon(icon);
    // The text is translated before it is escaped and linked, so a dictionary
    // text synchronised from the server is shown as text, never as markup.
    box.setText(linkifyUrls(translate(text)));
    if (QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setOpenExternalLinks(false);
        QObject::connect(label, &QLabel::linkActivated, &box, &openWebLink);
    }
    QPushButton* accept = box.addButton(translate(acceptText), QMessageBox::AcceptRole);
    accept->setObjectName(QStringLiteral("acceptButton"));
    accept->setStyleSheet(acceptStyle);
    if (!rejectText.isNull()) {
        QPushButton* reject = box.addButton(translate(rejectText), QMessageBox::RejectRole);
        reject->setObjectName(QStringLiteral("rejectButton"));
    }
    box.setStyleSheet(styleSheet());
    setStayOnTop(&box, true);
    // Without a window manager nothing raises or focuses a new window: the
    // box does it itself once shown, so keys reach it at once.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
    setStayOnTop(&box, false);
    return box.clickedButton() == accept;
}

}  // namespace

bool showMessageBox(const QString& title, const QString& text, const QString& acceptText,
                    const QString& rejectText, QWidget* parent, QMessageBox::Icon icon) {
    return runMessageBox(title, text, acceptText, rejectText, parent, icon, QString());
}

bool confirmDestructiveAction(const QString& title, const QString& text, const QString& actionText,
                              QWidget* parent) {
    // Red, not the green of an answer that does no harm.
    static const QString warning = QStringLiteral(
        "QPushButton { background-color: #c8453a; } QPushButton:hover { background-color: #d4534a; } "
        "QPushButton:pressed { background-color: #b53d33; }");
    return runMessageBox(title, text, actionText, QStringLiteral("Cancel"), parent, QMessageBox::NoIcon, warning);
}

bool showMessageBox(const QString& title, const QString& text, const QString& acceptText, QWidget* parent,
                    QMessageBox::Icon icon) {
    return showMessageBox(title, text, acceptText, QString(), parent, icon);
}
