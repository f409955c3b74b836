#pragma once

#include <QDialog>

// A window of the program's own: fixed client size, titled AppTitle with the
// program icon, no close, minimize or maximize button, centred when first
// shown and left where the user puts it afterwards. Its own buttons are the
// only way out: Esc and the close request press nothing, and Enter presses
// only the push button that has the focus.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    FixedDialog(const QString &objectName, QSize clientSize, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
