#pragma once

#include <QWidget>

// A row that the user selects by pressing and releasing a mouse button
// inside it. Selecting an already selected row reports it again.
class SelectableWidget : public QWidget {
    Q_OBJECT
public:
    explicit SelectableWidget(QWidget* parent = nullptr);

    void setSelected(bool on) { selectedFlag = on; }
    void setPressed(bool on) { pressedFlag = on; }
    bool isSelected() const { return selectedFlag; }
    bool isPressed() const { return pressedFlag; }

public slots:
    void select();
    void deselect();

signals:
    void selected();
    void deselected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool inside(QMouseEvent* event) const;

    bool selectedFlag = false;
    bool pressedFlag = false;
};
