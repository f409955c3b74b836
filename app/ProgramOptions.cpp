/*
 * Reads the command line against one table of options, which also gives each command's option name
 * and the usage text. A help option anywhere wins. Otherwise every argument must match a long or
 * short name, and all of them must name the same command. No arguments means Start.
 */
#include "app/ProgramOptions.h"

namespace quillbox::app {

namespace {

struct OptionInfo
{
    QLatin1String name;
    QLatin1String shortName; // "" when there is none
    Command command;
    QLatin1String description;
};

// One row per option: the parser, the usage text and the channel to the
// running copy all read it.
const OptionInfo Options[] = {
    {QLatin1String("--menu"), QLatin1String(), Command::Menu,
     QLatin1String("open the running Quillbox's menu at the pointer (starts Quillbox first when none runs)")},
    {QLatin1String("--configure"), QLatin1String(), Command::Configure,
     QLatin1String("open its configuration window (starts Quillbox first when none runs)")},
    {QLatin1String("--quit"), QLatin1String(), Command::Quit,
     QLatin1String("end the running Quillbox as Exit does, without asking")},
    {QLatin1String("--version"), QLatin1String("-v"), Command::Version,
     QLatin1String("print the version and the settings file in use")},
    {QLatin1String("--help"), QLatin1String("-h"), Command::Help, QLatin1String("print this help")},
};

} // namespace

ProgramOptions ParseOptions(const QStringList &arguments)
{
    // --help wins over anything else on the line, as in most programs.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h")))
        return {Command::Help, QString()};
    // Starts as Start, so an empty argument list returns Start with no error.
    ProgramOptions result;
    for (const QString &argument : arguments) {
        const OptionInfo *found = nullptr;
        for (const OptionInfo &option : Options) {
            // Without the isEmpty test, an empty argument would match every option that has no
            // short name.
            if (argument == option.name || (!option.shortName.isEmpty() && argument == option.shortName))
                found = &option;
        }
        if (!found)
            return {Command::Invalid, QStringLiteral("unknown option '%1'").arg(argument)};
        // A repeated option is accepted: "--menu --menu" stays Menu, while "--menu --quit" is
        // refused at "--quit".
        if (result.command != Command::Start && result.command != found->command)
            return {Command::Invalid, QStringLiteral("'%1' cannot be combined with another option").arg(argument)};
        result.command = found->command;
    }
    return result;
}

QString OptionName(Command command)
{
    // Start and Invalid have no row, so they fall through to the empty string.
    for (const OptionInfo &option : Options) {
        if (option.command == command)
            return option.name;
    }
    return QString();
}

QString UsageText(const QString &program)
{
    QString text = QStringLiteral("Usage: %1 [option]\n"
                                  "Without an option, starts Quillbox in the notification area.\n\n"
                                  "Options:\n")
                       .arg(program);
    for (const OptionInfo &option : Options) {
        const QString names =
            option.shortName.isEmpty() ? QString(option.name) : option.shortName + QLatin1String(", ") + option.name;
        // The names are left-aligned and padded to 16 columns: "-v, --version" takes 13 and gets 3
        // spaces before its description.
        text += QStringLiteral("  %1%2\n").arg(names, -16).arg(option.description);
    }
    return text;
}

} // namespace quillbox::app
