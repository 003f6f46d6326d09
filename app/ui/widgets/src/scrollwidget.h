#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QScrollBar;
class QSpacerItem;

namespace Ui {
class ScrollWidget;
}

// A styled vertical scroll area holding a stack of row widgets, kept at the
// top by a trailing spacer. The rows become children of the area's contents
// and are deleted by clear() and by the destructor.
class ScrollWidget : public QWidget {
    Q_OBJECT
public:
    explicit ScrollWidget(QWidget* parent = nullptr);
    ~ScrollWidget() override;

    void addWidget(QWidget* w);
    // Takes w out of the stack without deleting it; a widget that is not one
    // of the rows is left alone. Virtual, like takeAll, so that a list that
    // keeps its own records of the rows hears of every removal.
    virtual void removeWidget(QWidget* w);
    // Takes every row out of the stack; the rows stay alive with their parent.
    virtual void takeAll();
    // Deletes every row.
    void clear();

    int count() const { return items.size(); }
    QWidget* widgetAt(int index) const;
    int contentHeight() const;
    // The width that shows rows `rowWidth` wide whole beside the scroll bar.
    int widthForRows(int rowWidth) const;

    QScrollBar* verticalScrollBar() const;
    QScrollBar* horizontalScrollBar() const;

signals:
    // The vertical position as a fraction of the scroll range: 0 at the top,
    // 1 at the bottom; not a number while the range is empty.
    void scrolled(double value);
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onSliderValueChanged(int value);

private:
    std::unique_ptr<Ui::ScrollWidget> form;
    QBoxLayout* contentLayout = nullptr;
    QList<QWidget*> items;
    // The layout position of the next row, just above the spacer.
    int rowCount = 0;
    QSpacerItem* spacer = nullptr;
};
