#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width holds and
// ends it with an ellipsis where it is cut. However long the text, it asks
// a layout for no more width than the ellipsis: a name from outside the
// program never widens the window it stands in. text() is the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the text is drawn: the contents less the label's margin.
    QRect textArea() const;
};
