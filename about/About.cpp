#include "about/About.h"

#include "platform/Runner.h"
#include "ui/AppTitle.h"

namespace quillbox::about {

using platform::CurrentRunner;
using ui::AppTitle;

void SendMail()
{
    // The subject goes as it is, blank included: the desktop's mail handler
    // takes it so.
    CurrentRunner().openUrl(QStringLiteral("mailto:") + MakerEmail + QStringLiteral("?subject=") + AppTitle);
}

void OpenHomepage() { CurrentRunner().openUrl(HomepageUrl); }

} // namespace quillbox::about
