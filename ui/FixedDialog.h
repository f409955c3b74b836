#pragma once

#include <QDialog>

namespace quillbox::ui {

// A window of the program's own: fixed client size, titled AppTitle with the
// program icon, drawn in the desktop's font family at the size the twip
// layouts were made for, no minimize or maximize button, centred when first
// shown and left where the user puts it afterwards. Enter presses only the
// push button that has the focus.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Closing {
        // No close box: its own buttons are the only way out, and Esc and
        // the close request press nothing.
        OwnButtonsOnly,
        // A close box: it and Esc hide the window, as its button would.
        CloseBoxAndEscToo,
    };
    enum class Face {
        // Keeps the captions of the widest desktop fonts, such as DejaVu
        // Sans, inside their controls.
        SemiCondensed,
        Normal,
    };

    FixedDialog(const QString &objectName, QSize clientSize, QWidget *parent = nullptr,
                Closing closing = Closing::OwnButtonsOnly, Face face = Face::SemiCondensed);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const Closing m_closing;
};

} // namespace quillbox::ui
