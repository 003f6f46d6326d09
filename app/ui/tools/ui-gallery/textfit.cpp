#include "textfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QtMath>

#include <tuple>
#include <utility>

namespace {

QString describe(const QWidget* widget, const QString& text) {
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    QString shown = text.simplified();
    if (shown.size() > 60) {
        shown = shown.left(57) + QStringLiteral("...");
    }
    return QStringLiteral("%1 \"%2\"").arg(name, shown);
}

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The part of the widget that its ancestors up to `top` show, in the
// widget's coordinates. Inside a scroll area only the clipping across
// counts: what lies above or below the view is scrolled away, not cut, and
// so is what lies beside it while it scrolls sideways.
QRect shownRect(const QWidget* widget, const QWidget* top) {
    QRect shown = widget->rect();
    bool clipsX = true;
    bool clipsY = true;
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        const QRect area(widget->mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        auto* scroll = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
        if (scroll != nullptr && scroll->viewport() == ancestor) {
            const bool scrollsX = scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                  scroll->horizontalScrollBar()->maximum() > 0;
            clipsX = clipsX && !scrollsX;
            clipsY = false;
        }
        if (clipsX) {
            shown.setLeft(qMax(shown.left(), area.left()));
            shown.setRight(qMin(shown.right(), area.right()));
        }
        if (clipsY) {
            shown.setTop(qMax(shown.top(), area.top()));
            shown.setBottom(qMin(shown.bottom(), area.bottom()));
        }
        if (ancestor == top || ancestor->isWindow()) {
            break;
        }
    }
    return shown;
}

// The rectangle the label's text takes when drawn in `room`, placed by the
// label's alignment; wider or taller than `room` when it does not fit.
QRect labelText(const QLabel* label, const QRect& room) {
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                          Qt::TextExpandTabs | Qt::TextShowMnemonic;
        return label->fontMetrics().boundingRect(room, flags, text);
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    document.setHtml(text);
    document.setTextWidth(label->wordWrap() ? room.width() : -1);
    const QSize size(qCeil(label->wordWrap() ? document.idealWidth() : document.size().width()),
                     qCeil(document.size().height()));
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
}

// The label's contents rectangle less its margin and indent, as QLabel
// lays its text out.
QRect labelRoom(const QLabel* label) {
    QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int indent = qMax(0, label->indent());
    const Qt::Alignment align = label->alignment();
    if (align & Qt::AlignLeft) {
        room.setLeft(room.left() + indent);
    } else if (align & Qt::AlignRight) {
        room.setRight(room.right() - indent);
    }
    return room;
}

// The room a button gives its text, and the rectangle its text takes there.
std::pair<QRect, QRect> buttonText(const QAbstractButton* button) {
    const QString text = button->text();
    const QFontMetrics metrics = button->fontMetrics();
    // A PushButton draws its own text, word-wrapped within its contents:
    // side margins set the width its lines wrap at.
    if (button->inherits("PushButton")) {
        const QRect room = button->contentsRect();
        return {room, metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text)};
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        element = QStyle::SE_RadioButtonContents;
    } else if (auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isFlat()) {
            option.features |= QStyleOptionButton::Flat;
        }
    }
    QRect room = button->style()->subElementRect(element, &option, button);
    if (!option.icon.isNull()) {
        room.setLeft(room.left() + option.iconSize.width() + 4);
    }
    const QSize size = metrics.size(Qt::TextShowMnemonic, text);
    return {room, QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, room)};
}

}  // namespace

QStringList cutTexts(const QWidget* top) {
    QStringList faults;
    QList<const QWidget*> widgets{top};
    for (const QWidget* child : top->findChildren<QWidget*>()) {
        widgets.append(child);
    }
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) {
            continue;
        }
        QRect room;
        QRect text;
        QString content;
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            content = label->text();
            if (content.trimmed().isEmpty()) {
                continue;
            }
            room = labelRoom(label);
            text = labelText(label, room);
        } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            content = button->text();
            // The invisible twin of a bar's close button draws its text in
            // the bar's colour: nothing of it is read.
            if (content.trimmed().isEmpty() || widget->objectName().endsWith(QLatin1String("HiddenButton"))) {
                continue;
            }
            std::tie(room, text) = buttonText(button);
        } else {
            continue;
        }
        if (!room.contains(text)) {
            faults << QStringLiteral("%1: text %2 in room %3")
                          .arg(describe(widget, content), sizeText(text.size()), sizeText(room.size()));
            continue;
        }
        const QRect shown = shownRect(widget, top);
        if (!shown.isEmpty() && !shown.contains(text)) {
            faults << QStringLiteral("%1: text %2 at (%3,%4), shown only %5 at (%6,%7)")
                          .arg(describe(widget, content), sizeText(text.size()))
                          .arg(text.x())
                          .arg(text.y())
                          .arg(sizeText(shown.size()))
                          .arg(shown.x())
                          .arg(shown.y());
        }
    }
    return faults;
}

QStringList misplacedBox(const QWidget* box, const QWidget* window) {
    QStringList faults;
    const QRect boxArea = box->frameGeometry();
    const QRect windowArea = window->frameGeometry();
    const QString where = QStringLiteral("box at (%1,%2) %3 over window at (%4,%5) %6")
                              .arg(boxArea.x())
                              .arg(boxArea.y())
                              .arg(sizeText(boxArea.size()))
                              .arg(windowArea.x())
                              .arg(windowArea.y())
                              .arg(sizeText(windowArea.size()));
    if (!windowArea.contains(boxArea)) {
        faults << where + QStringLiteral(": not inside the window");
    }
    // A title bar centres the title between the window's icon and its
    // buttons, about 64 px on either side.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
    if (box->width() < titleWidth + 2 * 64) {
        faults << QStringLiteral("box %1 px wide, too narrow for its title \"%2\" (%3 px) in a title bar")
                      .arg(box->width())
                      .arg(box->windowTitle())
                      .arg(titleWidth);
    }
    const QPoint offset = boxArea.center() - windowArea.center();
    // Odd and even sizes put the centres up to a pixel apart.
    if (qAbs(offset.x()) > 1 || qAbs(offset.y()) > 1) {
        faults << where + QStringLiteral(": not centred on it");
    }
    return faults;
}
