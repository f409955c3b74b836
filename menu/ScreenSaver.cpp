/*
 * Looks up the desktop's screen-saver program and starts it minimized through the current runner
 * as an open-target command, or warns the user when no program is found.
 */
#include "menu/ScreenSaver.h"

#include "platform/Runner.h"
#include "platform/ScreenSaverProgram.h"
#include "ui/Messages.h"

namespace quillbox::menu {

using platform::CurrentRunner;
using platform::LaunchCommand;
using platform::Runner;
using platform::ScreenSaverProgram;
using ui::Exclamation;
using ui::ShowMessage;

QString GetScreenSaver() { return ScreenSaverProgram(); }

void StartScreenSaver()
{
    const QString path = GetScreenSaver();
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("No screen saver installed !"), Exclamation);
        return;
    }
    CurrentRunner().launch({LaunchCommand::OpenTarget, path}, Runner::Minimized);
}

} // namespace quillbox::menu
