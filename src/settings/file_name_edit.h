#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;

// A file-name field with a browse button that opens a file dialog.
class FileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString fileName() const;
    void setFileName(const QString& name);
    QLineEdit* edit() const { return edit_; }

    QString dialogTitle;
    QString filter; // Qt form: "Name (*.x);;Other (*)"

signals:
    void fileNameChanged(const QString& name);

public slots:
    void browse();

private:
    QLineEdit* edit_;
    QToolButton* button_;
};
