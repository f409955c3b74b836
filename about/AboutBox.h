#pragma once

#include "ui/FixedDialog.h"

class QLabel;
class QPushButton;

namespace quillbox::about {

// The About box (objectName "frmAbout"): the logo, the program's name, the
// mail and homepage links and OK. OK, Esc and the close box hide it.
class AboutBox : public ui::FixedDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

    // Puts AppTitle in the caption and the name label, shows the box modally
    // with the focus on OK and returns when it has been closed.
    void ShowAbout();

private:
    QLabel *m_appName;
    QPushButton *m_ok;
};

} // namespace quillbox::about
