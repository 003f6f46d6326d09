#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "selectablewidget.h"

namespace Ui {
class TestWidget;
}

// One benchmark test in a list: icon, title and description on the left and,
// on the right, either an onscreen and an offscreen check box or an onscreen
// and an offscreen result. The row keeps dictionary keys and renders their
// texts; it only reports clicks, the list or page that owns it acts on them.
class TestWidget : public SelectableWidget {
    Q_OBJECT
public:
    TestWidget(const QString& titleKey, const QString& descriptionKey, const QStringList& descriptionArgs,
               QWidget* parent = nullptr);
    ~TestWidget() override;

    // Both check boxes; the item list's row.
    static TestWidget* createCheckRow(const QString& titleKey, const QString& descriptionKey,
                                      const QStringList& descriptionArgs, QWidget* parent);
    static TestWidget* createOnscreenCheckRow(const QString& titleKey, const QString& descriptionKey,
                                              const QStringList& descriptionArgs, QWidget* parent);
    static TestWidget* createResultRow(const QString& titleKey, const QString& descriptionKey,
                                       const QStringList& descriptionArgs, QWidget* parent);
    static TestWidget* createOnscreenResultRow(const QString& titleKey, const QString& descriptionKey,
                                               const QStringList& descriptionArgs, QWidget* parent);
    // Neither boxes nor results; a description click selects the row.
    static TestWidget* createSelectableRow(const QString& titleKey, const QString& descriptionKey,
                                           const QStringList& descriptionArgs, QWidget* parent);

    void updateTitleText(const QString& key);
    void updateDescriptionText(const QString& key);
    // Used from the next description rendering on.
    void setDescriptionArgs(const QStringList& args);
    void setIncompatibilityText(const QString& key);
    QString titleKey() const { return titleKeyValue; }
    QString descriptionKey() const { return descriptionKeyValue; }
    QString incompatibilityKey() const { return incompatibilityKeyValue; }
    QStringList descriptionArgs() const { return descriptionArgsValue; }
    // The whole description, not elided.
    QString descriptionText() const;
    // Shown until the next rendering, untranslated.
    void setTitleText(const QString& text);
    void setDescriptionText(const QString& text);

    // A disabled row ignores these and keeps the states it had.
    void setOnscreenChecked(bool checked);
    void setOffscreenChecked(bool checked);
    void setChecked(bool checked);
    bool isOnscreenChecked() const { return onscreenChecked; }
    bool isOffscreenChecked() const { return offscreenChecked; }
    bool isAnyChecked() const;
    bool isAllChecked() const;

    void setTestId(const std::string& id) { onscreenTestId = id; }
    void setOnscreenTestId(const std::string& id) { onscreenTestId = id; }
    void setOffscreenTestId(const std::string& id) { offscreenTestId = id; }
    // The ids of the checked boxes, onscreen first; none for a disabled row.
    std::vector<std::string> selectedTestIds() const;

    // Texts are dictionary keys; an empty minor centres the major text alone.
    void setOnscreenResult(const QString& major, const QString& minor);
    void setOffscreenResult(const QString& major, const QString& minor);
    QString onscreenMajorText() const;
    QString onscreenMinorText() const;
    QString offscreenMajorText() const;
    QString offscreenMinorText() const;

    void setIcon(const QIcon& icon);

    void setCheckPanelVisible(bool visible);
    void setResultPanelVisible(bool visible);
    void setOffscreenCheckVisible(bool visible);
    void setOffscreenResultVisible(bool visible);
    void setOnscreenArrowVisible(bool visible);
    void setOffscreenArrowVisible(bool visible);
    void setDescriptionVisible(bool visible);
    bool isOffscreenCheckVisible() const;
    bool isOffscreenResultVisible() const;
    bool isOnscreenArrowVisible() const;
    bool isOffscreenArrowVisible() const;

    void setSelectable(bool selectable);
    void setRow(int row) { rowNumber = row; }
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

public slots:
    void localize();
    void clickCheckOnscreen();
    void clickCheckOffscreen();
    void clickResultOnscreen();
    void clickResultOffscreen();
    void clickDescription();

signals:
    // After the user flipped a box: true names the onscreen box, false the
    // offscreen one, whatever the box's new state.
    void toggled(bool checked);
    void clicked();
    void descriptionClicked();
    void resultClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onSelected();
    void onDeselected();

private:
    void renderTitle();
    void renderDescription();
    void applyCheckLook(QWidget* checkWidget, const QString& labelName, bool checked);
    void applyEnabledLook();
    QWidget* onscreenZoneWidget() const;
    QWidget* offscreenZoneWidget() const;
    QRect descriptionZone() const;
    QRect onscreenZone() const;
    QRect offscreenZone() const;
    QModelIndex columnSibling(int column) const;

    Ui::TestWidget* form;
    std::string onscreenTestId;
    std::string offscreenTestId;
    bool onscreenChecked = true;
    bool offscreenChecked = true;
    QWidget* pressedZone = nullptr;
    QString titleKeyValue;
    QString descriptionKeyValue;
    QString incompatibilityKeyValue;
    QStringList descriptionArgsValue;
    bool selectable = false;
    int rowNumber = -1;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
    // Whether the offscreen box is wanted, so that a row enabled again shows
    // it as it was before being disabled.
    bool offscreenCheckWanted = true;
};
