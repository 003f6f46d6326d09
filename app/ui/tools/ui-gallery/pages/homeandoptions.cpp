// The home page in its three arrangements and its round buttons, the options page in its states
// (logged out, logged in, the registration form, the corporate edition, the
// follow-us panel) with the boxes it shows, and the licence and privacy
// dialogs, all on the recording service of the widget tests.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "euladialog.h"
#include "gallery.h"
#include "homepage.h"
#include "itemscrollwidget.h"
#include "optionspage.h"
#include "pushbutton.h"
#include "recordingservice.h"
#include "serviceconfig.h"
#include "testlistmodel.h"
#include "testrows.h"

namespace {


void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Vistrel GL"));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.13"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brasmel.example"));
}

TestItem test(const std::string& name, const std::string& group, bool checked, bool runalone = false) {
    TestItem item = makeTestItem(name, group, checked, runalone);
    item.imageDirectory = VISTREL_UI_SOURCE_DIR "/images";
    return item;
}

// The home page with the main window's models; they outlive the capture,
// which deletes the page.
struct HomeFixture {
    RecordingService service;
    CursorSource<Configuration> configurations{
        {makeConfiguration(0, "Halden Vanta X9 (OpenGL 4.6)", "dGPU", true),
         makeConfiguration(1, "Corvane Quill 15 integrated graphics", "iGPU", false)}};
    CursorSource<TestItem> tests{
        {test("gl_nightgrid", "group_high_level", true), test("gl_fernwood", "group_high_level", true),
         test("gl_alu2", "group_low_level", true), test("gl_driver2", "group_low_level", false),
         test("gl_fernwood_battery", "group_battery", false, true)}};
    ConfigurationListModel configurationModel;
    TestListModel testModel;
    QtUI::HomePage* page = nullptr;

    HomeFixture() {
        nameTheProgram();
        configurationModel.setService(&service);
        testModel.setService(&service);
        page = new QtUI::HomePage;
        page->setConfigurationModel(&configurationModel);
        page->setTestModel(&testModel);
        page->setService(&service);
        configurationModel.setCursor(configurations.open());
        testModel.setCursor(tests.open());
    }
    void openSelection() { page->findChild<QPushButton*>("selectButton")->click(); }
    // The description of the list's row, as a click on it reports it.
    void describe(int row) {
        auto* list = page->findChild<ItemScrollWidget*>("testSelectScrollWidget");
        emit list->descriptionClicked(list->model()->index(row, 0));
    }
};

void sendEnter(QWidget* w) {
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(w, &enter);
}

void sendPress(QWidget* w) {
    QPoint centre = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// One of the home page's round buttons, taken from the page with the
// caption and font the page gave it.
PushButton* takeButton(QtUI::HomePage* page, const char* name) {
    auto* button = page->findChild<PushButton*>(name);
    button->setFixedSize(button->size());
    button->setParent(nullptr);
    return button;
}

QtUI::OptionsPage* optionsPage(RecordingService& service, const char* corporate) {
    nameTheProgram();
    service.properties[ServiceProperty::Corporate] = corporate;
    auto* page = new QtUI::OptionsPage;
    page->setService(&service);
    return page;
}

// A box of the options page over the page as its window; the window is
// placed away from the screen's corner, so that a box that centres itself
// on the screen rather than on its window shows.
QPixmap optionsBox(const QSize& window, const std::function<void(QtUI::OptionsPage*)>& open) {
    RecordingService service;
    QtUI::OptionsPage* page = optionsPage(service, "false");
    page->resize(pageSize(window));
    page->move(40, 30);
    page->show();
    settle();
    QPixmap picture = grabModal([&]() { open(page); }, page);
    delete page;
    return picture;
}

}  // namespace

GALLERY_WINDOW_PAGE(home_start, window) {
    HomeFixture home;
    return grabShown(home.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(home_selection, window) {
    HomeFixture home;
    home.openSelection();
    return grabShown(home.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(home_description, window) {
    HomeFixture home;
    home.openSelection();
    home.describe(6);
    return grabShown(home.page, pageSize(window));
}

GALLERY_PAGE(push_buttons) {
    std::vector<std::pair<QString, QWidget*>> rows;
    for (const char* state : {"normal", "hover", "pressed"}) {
        HomeFixture home;
        PushButton* start = takeButton(home.page, "startButton");
        PushButton* select = takeButton(home.page, "selectButton");
        delete home.page;
        for (PushButton* b : {start, select}) {
            if (QString(state) != "normal") {
                sendEnter(b);
            }
            if (QString(state) == "pressed") {
                sendPress(b);
            }
        }
        rows.push_back({state, column({{QString(), start}, {QString(), select}}, 4)});
    }
    return grabShown(column(rows), QSize(220, 970));
}

GALLERY_WINDOW_PAGE(options_page, window) {
    RecordingService service;
    return grabShown(optionsPage(service, "false"), pageSize(window));
}

GALLERY_WINDOW_PAGE(options_logged_in, window) {
    RecordingService service;
    QtUI::OptionsPage* page = optionsPage(service, "false");
    page->setLoggedIn("anna");
    return grabShown(page, pageSize(window));
}

GALLERY_WINDOW_PAGE(options_registration, window) {
    RecordingService service;
    QtUI::OptionsPage* page = optionsPage(service, "false");
    page->findChild<QPushButton*>("registerButton")->click();
    page->findChild<QLineEdit*>("registerUserLineEdit")->setText("anna");
    page->findChild<QLineEdit*>("registerPassLineEdit1")->setText("secret");
    return grabShown(page, pageSize(window));
}

GALLERY_WINDOW_PAGE(options_corporate, window) {
    RecordingService service;
    QtUI::OptionsPage* page = optionsPage(service, "true");
    page->findChild<QPushButton*>("customResCheckButton")->click();
    page->findChild<QLineEdit*>("customResWidthEdit")->setText("1920");
    page->findChild<QLineEdit*>("customResHeightEdit")->setText("1080");
    page->findChild<QPushButton*>("forceBrightnessCheckButton")->click();
    page->findChild<QPushButton*>("brightness75Button")->click();
    return grabShown(page, pageSize(window));
}

GALLERY_WINDOW_PAGE(options_follow_us, window) {
    RecordingService service;
    QtUI::OptionsPage* page = optionsPage(service, "false");
    page->findChild<QPushButton*>("followUsButton")->click();
    return grabShown(page, pageSize(window));
}

GALLERY_WINDOW_PAGE(box_clear_history, window) {
    return optionsBox(window, [](QtUI::OptionsPage* page) {
        page->findChild<QPushButton*>("clearResultHistoryButton")->click();
    });
}

// Logging in with the fields empty.
GALLERY_WINDOW_PAGE(box_missing_information, window) {
    return optionsBox(window,
                      [](QtUI::OptionsPage* page) { page->findChild<QPushButton*>("loginButton")->click(); });
}

GALLERY_WINDOW_PAGE(box_registration_complete, window) {
    return optionsBox(window, [](QtUI::OptionsPage* page) { page->onSignedUp(); });
}

GALLERY_PAGE(licence_dialog) {
    return grabModal([]() {
        QtUI::EULADialog* dialog = QtUI::EULADialog::createLicenseDialog(nullptr, false, Qt::WindowFlags());
        dialog->exec();
        delete dialog;
    });
}

GALLERY_PAGE(privacy_dialog) {
    return grabModal([]() {
        QtUI::EULADialog* dialog = QtUI::EULADialog::createPrivacyDialog(nullptr, true, Qt::WindowFlags());
        dialog->exec();
        delete dialog;
    });
}
