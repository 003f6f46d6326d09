#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "selectablewidget.h"

class QLabel;

namespace Ui {
class TestWidget;
}

// One benchmark test in a list: icon, title and description on the left;
// on the right either an onscreen and an offscreen check box or an onscreen
// and an offscreen result. It keeps dictionary keys and renders them again
// on every show, resize and language change. It only reports clicks; the
// list that owns it talks to the model.
class TestWidget : public SelectableWidget {
    Q_OBJECT
public:
    TestWidget(const QString& titleKey, const QString& descriptionKey, const QStringList& descriptionArgs,
               QWidget* parent = nullptr);
    ~TestWidget() override;

    static TestWidget* createCheckRow(const QString& title, const QString& description,
                                      const QStringList& args, QWidget* parent);
    static TestWidget* createOnscreenCheckRow(const QString& title, const QString& description,
                                              const QStringList& args, QWidget* parent);
    static TestWidget* createResultRow(const QString& title, const QString& description,
                                       const QStringList& args, QWidget* parent);
    static TestWidget* createOnscreenResultRow(const QString& title, const QString& description,
                                               const QStringList& args, QWidget* parent);
    static TestWidget* createSelectableRow(const QString& title, const QString& description,
                                           const QStringList& args, QWidget* parent);

    void updateTitleText(const QString& key);
    void updateDescriptionText(const QString& key);
    void setDescriptionArgs(const QStringList& args);
    void setIncompatibilityText(const QString& key);
    QString titleKey() const { return title; }
    QString descriptionKey() const { return description; }
    QString incompatibilityKey() const { return incompatibility; }
    QStringList descriptionArgs() const { return args; }
    QString descriptionText() const;
    void setTitleText(const QString& text);
    void setDescriptionText(const QString& text);

    // Ignored while the row is disabled.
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
    std::vector<std::string> selectedTestIds() const;

    // Both are dictionary keys or texts; an empty minor hides the second line.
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
    void setRow(int value) { row = value; }
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

signals:
    // After the user flipped a box: true names the onscreen box, false the
    // offscreen one (not the new state).
    void toggled(bool checked);
    void clicked();
    void descriptionClicked();
    void resultClicked(QModelIndex index);

public slots:
    void localize();
    void clickCheckOnscreen();
    void clickCheckOffscreen();
    void clickResultOnscreen();
    void clickResultOffscreen();
    void clickDescription();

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
    struct RowParts;
    struct Zones {
        QRect description;
        QRect onscreen;
        QRect offscreen;
        QWidget* onscreenWidget = nullptr;
        QWidget* offscreenWidget = nullptr;
    };

    static TestWidget* create(const QString& title, const QString& description, const QStringList& args,
                              QWidget* parent, const RowParts& parts);
    Zones zones() const;
    void renderTexts();
    void applyCheckLook(QWidget* widget, const char* widgetName, const char* labelName, bool checked);
    void setResult(QLabel* majorLabel, QLabel* minorLabel, const QString& major, const QString& minor);

    Ui::TestWidget* ui;
    std::string onscreenTestId;
    std::string offscreenTestId;
    bool onscreenChecked = true;
    bool offscreenChecked = true;
    QWidget* pressedZone = nullptr;
    QString title;
    QString description;
    QString incompatibility;
    QStringList args;
    bool selectable = false;
    int row = -1;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
};
