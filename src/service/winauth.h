#pragma once
// The dialog in which the user registers the web server's basic-authentication
// credentials ahead of time. They are stored encrypted, in the agent's live
// credentials and at once in the settings file.
#include <QDialog>

#include "service/service_endpoint.h"

class Dialogs;
class ProfileFile;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingCipher;

// What the dialog shows and where "登録" puts the entries.
struct WinAuthStore {
    WinAuthCredentials& credentials; // the live ones, in stored form
    const SettingCipher& cipher;
    ProfileFile& settings;
    Dialogs& dialogs; // reports a refused write
};

class TWinAuthFrm : public QDialog {
    Q_OBJECT
public:
    TWinAuthFrm(QWidget* owner, WinAuthStore store);

    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* UsrEdit = nullptr;
    QLineEdit* PwdEdit = nullptr;
    QPushButton* BitBtn1 = nullptr; // "登録"
    QPushButton* BitBtn2 = nullptr; // "キャンセル"

    void FormCreate();
    // Stores the entries; a refused write of the settings file is the caller's to report.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Pressed();

    WinAuthStore store_;
};
