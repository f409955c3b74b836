#include "about/About.h"

#include "about/AboutBox.h"
#include "ui/AppTitle.h"
#include "platform/Runner.h"

#include <QCoreApplication>

namespace {

AboutBox *&theBox()
{
    static AboutBox *box = nullptr;
    return box;
}

// Widgets must go before the application does; post routines run first
// thing in its destructor.
void deleteTheBox()
{
    delete theBox();
    theBox() = nullptr;
}

} // namespace

void ShowAbout()
{
    AboutBox *&box = theBox();
    if (!box) {
        box = new AboutBox;
        qAddPostRoutine(deleteTheBox);
    }
    box->showModal(AppTitle);
}

void SendMail()
{
    // The subject goes as it is, blank included: the desktop's mail handler
    // takes it so.
    CurrentRunner().openUrl(QStringLiteral("mailto:") + MakerEmail + QStringLiteral("?subject=") + AppTitle);
}

void OpenHomepage()
{
    CurrentRunner().openUrl(HomepageUrl);
}
