#include "menu/ScreenSaver.h"

#include "platform/CommandLine.h"
#include "platform/Runner.h"
#include "platform/ScreenSaverProgram.h"
#include "ui/Messages.h"

namespace quillbox::menu {

using platform::BuildCommandLine;
using platform::CurrentRunner;
using platform::ParsedCommandLine;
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
    CurrentRunner().startCommandLine(BuildCommandLine(ParsedCommandLine::OpenTarget, path), Runner::Minimized);
}

} // namespace quillbox::menu
