#pragma once
// The destination dialog of the away report: where the user goes and when
// they will be back, with a personal list of recorded destinations and a
// default one, kept in the settings file.
#include <QDialog>

#include "presence/destination_list.h"

class ProfileFile;
class QComboBox;
class QLabel;
class QToolButton;

class TDestForm : public QDialog {
    Q_OBJECT
public:
    enum Result { Go = 1, Cancel = 2, Logout = 3 };

    // Reads the stored destinations; made afresh for every use.
    TDestForm(QWidget* owner, ProfileFile& settings);
    ~TDestForm() override;

    QLabel* Label1 = nullptr;
    QComboBox* CommentList = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComeBackList = nullptr;
    QToolButton* AddButton = nullptr;
    QToolButton* DelButton = nullptr;
    QToolButton* DefAddButton = nullptr;
    QToolButton* GoButton = nullptr;
    QToolButton* LogoutButton = nullptr;
    QToolButton* CanButton = nullptr;

    // The recorded destinations and the default, as edited so far.
    const DestinationList& destinations() const { return list_; }
    const QString& DefaultDestination() const { return list_.defaultItem; }
    // Why the list could not be stored at the last close; empty when it was.
    const QString& saveError() const { return saveError_; }

    void AddButtonClick();
    void DelButtonClick();
    void DefAddButtonClick();
    void GoButtonClick() { done(Go); }
    void LogoutButtonClick() { done(Logout); }
    void CanButtonClick() { done(Cancel); }

    // Every way the dialog ends passes here: the buttons, Escape and the close box.
    void done(int result) override;
    void reject() override { done(Cancel); }

private:
    void FormCreate();
    void FormClose();
    void syncCommentItems();

    ProfileFile& settings_;
    DestinationList list_;
    QString saveError_;
};
