/*
 * Builds the fixed-size About dialog from a design laid out in twips: a sunken logo panel, a bold
 * name label, two link labels and an OK button that accepts. The links start a mail and open the
 * homepage through the about functions. ShowAbout fills the caption and the name from AppTitle on
 * each call, then runs the dialog modally.
 */
#include "about/AboutBox.h"

#include "about/About.h"
#include "resources/Resources.h"
#include "ui/AppTitle.h"
#include "ui/LinkLabel.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace quillbox::about {

using resources::Logo;
using ui::AppTitle;
using ui::FixedDialog;
using ui::LinkLabel;
using ui::PlaceControl;
using ui::TwipsRect;

namespace {

// The client area of the design; placeLabel keeps every widened label inside its width.
const QSize ClientSize = TwipsRect(0, 0, 3345, 3420).size();

// A label's box from the layout, widened about its own centre (and kept in
// the window) when the desktop's font needs more room than the design gave.
void placeLabel(QLabel *label, const QRect &designed)
{
    // The text's width in the label's font plus 6 pixels of margin; the designed box is kept
    // unless this is wider.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 6;
    QRect box = designed;
    if (needed > box.width()) {
        box.setWidth(qMin(needed, ClientSize.width()));
        // Keeps the designed centre, so the extra width splits over both sides: a box at left 50,
        // 100 wide (centre 99), that needs 140 moves to left 30.
        box.moveCenter(QPoint(designed.center().x(), designed.center().y()));
        // The width is already at most the client width, so at most one of these two shifts
        // applies and the box then fits.
        if (box.left() < 0)
            box.moveLeft(0);
        if (box.right() >= ClientSize.width())
            box.moveRight(ClientSize.width() - 1);
    }
    label->setGeometry(box);
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : FixedDialog(QStringLiteral("frmAbout"), ClientSize, parent, Closing::CloseBoxAndEscToo, Face::Normal)
{
    auto *logo = PlaceControl(new QLabel(this), "picLogo", 150, 150, 3060, 1260);
    logo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logo->setLineWidth(2);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(Logo(devicePixelRatioF()));

    // Left without text here; ShowAbout fills it from AppTitle.
    m_appName = PlaceControl(new QLabel(this), "lblAppName", 225, 1500, 2940, 315);
    m_appName->setAlignment(Qt::AlignCenter);
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    m_appName->setFont(nameFont);

    // Placed with placeLabel instead of PlaceControl so that a larger desktop font can widen it.
    auto *email = new LinkLabel(QStringLiteral("Send comments or suggestions"), this);
    email->setObjectName(QStringLiteral("lblEmail"));
    placeLabel(email, TwipsRect(600, 2250, 2295, 240));
    connect(email, &LinkLabel::activated, this, &SendMail);

    auto *homepage = new LinkLabel(QStringLiteral("Visit our homepage"), this);
    homepage->setObjectName(QStringLiteral("lblHomepage"));
    placeLabel(homepage, TwipsRect(975, 2625, 1470, 240));
    connect(homepage, &LinkLabel::activated, this, &OpenHomepage);

    m_ok = PlaceControl(new QPushButton(QStringLiteral("&Ok"), this), "btnOk", 1150, 3000, 1140, 315);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Tab moves from the mail link to the homepage link to OK.
    setTabOrder(email, homepage);
    setTabOrder(homepage, m_ok);
}

void AboutBox::ShowAbout()
{
    setWindowTitle(AppTitle);
    m_appName->setText(AppTitle);
    m_ok->setFocus();
    exec();
}

} // namespace quillbox::about
