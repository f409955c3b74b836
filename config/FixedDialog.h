#pragma once

#include <QDialog>

// A window of the program's own: fixed client size, titled AppTitle with the
// program icon, no close, minimize or maximize button, centred when first
// shown and left where the user puts it afterwards. Its own buttons are the
// only way out: Esc, Enter and the close request press nothing.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    FixedDialog(const QString &objectName, QSize clientSize, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
