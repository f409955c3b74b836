#include "platform/CommandLine.h"
#include "platform/PlatformRunner.h"
#include "platform/ScreenSaverProgram.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Carries the classic command lines out on a freedesktop.org desktop. The
// target is always handed on as one argument, unchanged, and never through a
// shell. Window show states have no counterpart that a launcher can impose
// on another program here, so they are not used.
class LinuxRunner final : public Runner
{
public:
    void startCommandLine(const QString &line, int showState) override
    {
        Q_UNUSED(showState)
        const ParsedCommandLine command = ParseCommandLine(line);
        if (command.target.isEmpty())
            return;
        if (command.kind == ParsedCommandLine::OpenFolder)
            open(command.target);
        else if (command.kind == ParsedCommandLine::OpenTarget)
            openOrStart(command.target);
    }

    void openUrl(const QString &url) override
    {
        if (!url.isEmpty())
            open(url);
    }

private:
    static void open(const QString &target)
    {
        QProcess::startDetached(QStringLiteral("xdg-open"), {target});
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
        if (!QProcess::startDetached(program, arguments))
            open(target);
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
            return QStandardPaths::findExecutable(target);
        const QFileInfo file(target);
        return file.isFile() && file.isExecutable() ? target : QString();
    }
};

} // namespace

Runner &PlatformRunner()
{
    static LinuxRunner runner;
    return runner;
}
