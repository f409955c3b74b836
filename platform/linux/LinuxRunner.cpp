#include "platform/PlatformRunner.h"
#include "platform/ProgramStart.h"
#include "platform/ScreenSaverProgram.h"

#include <QRegularExpression>

namespace quillbox::platform {

namespace {

const QString Opener = QStringLiteral("xdg-open");

// Carries launch commands out on a freedesktop.org desktop. The target is
// always handed on as one argument, with its exact bytes, and never through
// a shell. Window show states have no counterpart that a launcher can
// impose on another program here, so they are not used.
class LinuxRunner final : public Runner
{
public:
    void launch(const LaunchCommand &command, int showState) override
    {
        Q_UNUSED(showState)
        if (command.target.isEmpty())
            return;
        switch (command.kind) {
        case LaunchCommand::OpenFolder:
            open(command.target);
            break;
        case LaunchCommand::OpenTarget:
            openOrStart(command.target);
            break;
        }
    }

    void openUrl(const QString &url) override
    {
        if (!url.isEmpty())
            open(url);
    }

private:
    static void open(const QString &target)
    {
        const QString opener = FindProgramOnPath(Opener);
        if (!opener.isEmpty())
            StartProgram(opener, {notAnOption(target)});
    }

    static void openOrStart(const QString &target)
    {
        if (isUrl(target)) {
            open(target);
            return;
        }
        const QString program = executable(target);
        if (program.isEmpty()) {
            open(target);
            return;
        }
        const QStringList arguments =
            IsScreenSaverProgram(program) ? QStringList{ScreenSaverArgument()} : QStringList{};
        // An executable bit alone does not make a program (files on FAT
        // drives all carry it): what cannot be started is opened instead.
        if (!StartProgram(notAnOption(program), arguments))
            open(target);
    }

    // A relative path that begins with "-" would be read as an option by
    // the opener or by the program given it ("-Notes" makes xdg-open stop);
    // "./-Notes" is the same file and no option.
    static QString notAnOption(const QString &target)
    {
        return target.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + target : target;
    }

    // "http://...", "mailto:...": a scheme of at least two characters.
    static bool isUrl(const QString &target)
    {
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        return scheme.match(target).hasMatch();
    }

    // The program target names: a bare name is looked up on PATH, a path
    // must be an executable file. "" when target is not a program.
    static QString executable(const QString &target)
    {
        if (!target.contains(QLatin1Char('/')))
            return FindProgramOnPath(target);
        return IsProgramFile(target) ? target : QString();
    }
};

} // namespace

Runner &PlatformRunner()
{
    static LinuxRunner runner;
    return runner;
}

} // namespace quillbox::platform
