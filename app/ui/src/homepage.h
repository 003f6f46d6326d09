#pragma once

#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <string>

#include "concatproxymodel.h"
#include "groupproxymodel.h"

class BenchmarkService;
class ConfigurationListModel;
class TestListModel;

namespace Ui {
class HomePage;
}

namespace QtUI {

// The first page: the start button that runs every test, and the test
// selection list (the machine's configurations, then the tests under their
// group headers) after which start runs only the selected tests. A test's
// description opens beside the list in place of the start button.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    // The main window's models, configurations first; neither is owned.
    void setConfigurationModel(ConfigurationListModel* model);
    void setTestModel(TestListModel* model);
    // Not owned.
    void setService(BenchmarkService* service);

    // The style sheet of a picture button at twice the density.
    static QString buttonStyleSheet(const QString& buttonName);

public slots:
    void localize();
    void onRunAloneSelected(std::string testId);

signals:
    void sendSelectedDeviceIndex(int index);
    void startButtonClicked();

private slots:
    void onStartButtonClicked();
    void onTestSelectButtonClicked();
    void onDescriptionClicked(QModelIndex modelIndex);
    void onCloseDescription();
    void onSetGroupData(QModelIndex index, QVariant value, int role);
    void onSetGroupData(QModelIndex index, QVariant value);

private:
    Ui::HomePage* form;
    BenchmarkService* service = nullptr;
    ConfigurationListModel* configurationModel = nullptr;
    TestListModel* testModel = nullptr;
    ConcatProxyModel concatenatedModel;
    GroupProxyModel groupModel;
    QModelIndex describedIndex;
};

}  // namespace QtUI
