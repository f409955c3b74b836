#include "about/AboutBox.h"

#include "about/About.h"
#include "ui/LinkLabel.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The box is laid out in twips, 15 to the pixel.
constexpr int TwipsPerPixel = 15;
const QSize ClientSize(3345 / TwipsPerPixel, 3420 / TwipsPerPixel);

QRect twips(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

QFont pixelFont(int pixels, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A label's box from the layout, widened about its own centre (and kept in
// the window) when the desktop's font needs more room than the design gave.
void placeLabel(QLabel *label, const QRect &designed)
{
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 6;
    QRect box = designed;
    if (needed > box.width()) {
        box.setWidth(qMin(needed, ClientSize.width()));
        box.moveCenter(QPoint(designed.center().x(), designed.center().y()));
        if (box.left() < 0)
            box.moveLeft(0);
        if (box.right() >= ClientSize.width())
            box.moveRight(ClientSize.width() - 1);
    }
    label->setGeometry(box);
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowIcon(ProgramIcon());
    setFont(pixelFont(11));
    setFixedSize(ClientSize);
    CentreWhenFirstShown(this);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("picLogo"));
    logo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logo->setLineWidth(2);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(Logo());
    logo->setGeometry(twips(150, 150, 3060, 1260));

    m_appName = new QLabel(this);
    m_appName->setObjectName(QStringLiteral("lblAppName"));
    m_appName->setAlignment(Qt::AlignCenter);
    m_appName->setFont(pixelFont(16, true));
    m_appName->setGeometry(twips(225, 1500, 2940, 315));

    auto *email = new LinkLabel(QStringLiteral("Send comments or suggestions"), this);
    email->setObjectName(QStringLiteral("lblEmail"));
    placeLabel(email, twips(600, 2250, 2295, 240));
    connect(email, &LinkLabel::activated, this, &SendMail);

    auto *homepage = new LinkLabel(QStringLiteral("Visit our homepage"), this);
    homepage->setObjectName(QStringLiteral("lblHomepage"));
    placeLabel(homepage, twips(975, 2625, 1470, 240));
    connect(homepage, &LinkLabel::activated, this, &OpenHomepage);

    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setGeometry(twips(1150, 3000, 1140, 315));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(email, homepage);
    setTabOrder(homepage, m_ok);
}

void AboutBox::showModal(const QString &title)
{
    setWindowTitle(title);
    m_appName->setText(title);
    m_ok->setFocus();
    exec();
}
