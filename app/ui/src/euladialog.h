#pragma once

#include <QDialog>

namespace Ui {
class EULADialog;
}

namespace QtUI {

// Shows the licence agreement or the privacy text of the dictionary in a
// scrolling browser, with one "OK" button or a pair of accept and reject
// buttons. Callers run it with exec() and delete it afterwards.
class EULADialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { License = 0, Privacy = 1 };

    // Any mode other than License or Privacy shows an empty title and text.
    EULADialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags, int mode);
    ~EULADialog() override;

    static EULADialog* createLicenseDialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags);
    static EULADialog* createPrivacyDialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags);

    bool isLicense() const { return mode == License; }
    bool isPrivacy() const { return mode == Privacy; }

public slots:
    void localize();

private:
    Ui::EULADialog* form;
    bool infoOnly;
    int mode;
};

}  // namespace QtUI
