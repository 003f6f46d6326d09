#pragma once

#include <QString>
#include <QWidget>

#include <string>

class BenchmarkService;
class QLineEdit;

namespace Ui {
class OptionsPage;
}

namespace QtUI {

// The settings tab: the user account (login, logout, registration), the
// remember-me switch, the licence and privacy texts, clearing the result
// history, the maker's links, and for the corporate edition the custom
// resolution and the forced display brightness. The account requests go to
// the service; its answers come back through the main window.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);
    ~OptionsPage() override;

    // Not owned.
    void setService(BenchmarkService* service);

    // The service's answers to the account requests.
    void setLoggedIn(const std::string& userName);
    void setLoggedOut();
    void onSignedUp();
    // After an account error: the field concerned gets the focus, its text
    // selected for correction.
    void onUsernameTaken();
    void onEmailTaken();
    void onInvalidEmail();
    void onInvalidCredentials();

public slots:
    void localize();
    void onButtonChecked(bool checked);
    void onFollowUsClicked();
    void onFollowUsCloseClicked();
    void onLoginClicked();
    void onLogoutClicked();
    void onRegisterClicked();
    void onRegisterCloseClicked();
    void onReadEULAClicked();
    void onReadPrivacyClicked();
    void onClearResultsClicked();
    void onExternalLinkClicked();
    void onBrightnessButtonClicked(bool checked);
    void forceBrightness(bool state);
    void onSubmitButtonClicked();
    void onRememberChecked(bool checked);
    void onCustomResChecked(bool enable);
    void onCustomResEdited();
    void onOutTrafficClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sendCustomResolution();
    void showPrivacyDialog();
    void setWhyRegisterVisible(bool visible);
    void fitSpacing();
    // Shows the missing-parameters box and focuses the first empty field;
    // false when every field holds text.
    bool focusFirstEmpty(std::initializer_list<QLineEdit*> fields);

    Ui::OptionsPage* form;
    BenchmarkService* service = nullptr;
    QString userName;
    QString loginKey;
};

}  // namespace QtUI
