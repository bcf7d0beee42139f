#pragma once
// The dialog in which the user registers the web server's basic-authentication
// credentials ahead of time. They are stored encrypted, in the main window and
// at once in the settings file.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

class TWinAuthFrm : public QDialog {
    Q_OBJECT
public:
    explicit TWinAuthFrm(TMainForm& mainForm);
    explicit TWinAuthFrm(TMainForm* mainForm) : TWinAuthFrm(*mainForm) {}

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

    TMainForm& mainForm_;
};
