#pragma once

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>

#include "cursorlistmodel.h"

class QLabel;
class QMouseEvent;

namespace Ui {
class InfoWidget;
}

// One category row of the machine description: icon and title on the left,
// a major and a minor text or a block of feature gadgets (a name with a
// supported or not-supported picture) on the right, and an arrow on rows
// that can be opened. The gadgets come from the attribute cursor the page
// gives the row; the texts are dictionary keys or finished texts.
class InfoWidget : public QWidget {
    Q_OBJECT
public:
    InfoWidget(const QString& titleKey, const QIcon& icon, const QString& majorKey, const QString& minorKey,
               QWidget* parent = nullptr);
    ~InfoWidget() override;

    using QWidget::setCursor;
    // The attribute rows shown as gadgets; the model's reset rebuilds them.
    void setCursor(const std::shared_ptr<Cursor>& cursor);

    // A row with a visible arrow can be opened.
    void setOpenArrowVisible(bool visible);
    bool isOpenArrowVisible() const;

    // The width the title column needs so that no word of the title breaks.
    int titleColumnWidth() const;
    // The rows of one list share the widest, so that their dividers line up.
    void setTitleColumnWidth(int width);

    // Visibility is left as it is.
    void setMajor(const QString& key);
    void setMinor(const QString& key);
    QString majorKey() const { return majorKey_; }
    QString minorKey() const { return minorKey_; }

    void setId(const std::string& value) { id_ = value; }
    std::string id() const { return id_; }

    // The row of the page's system-information model that this row shows.
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

signals:
    void clicked();

public slots:
    void localize();

private slots:
    void click();
    void updateGadgets();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect openArea() const;
    void removeGadgets();

    std::unique_ptr<Ui::InfoWidget> ui;
    QWidget* pressedArea = nullptr;
    CursorListModel gadgetModel;
    std::string id_;
    QString titleKey_;
    QString majorKey_;
    QString minorKey_;
    QList<QLabel*> gadgetLabels;
    QStringList gadgetKeys;
    QModelIndex modelIndex;
};
