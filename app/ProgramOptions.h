#pragma once

#include <QString>
#include <QStringList>

namespace quillbox::app {

// What one start of the program is asked to do.
enum class Command {
    Start, // no option: become the running copy
    Help,
    Version,
    Menu, // open the running copy's menu at the pointer
    Configure, // open its configuration window
    Quit, // end it as Exit does, without the question
    Invalid,
};

struct ProgramOptions
{
    Command command = Command::Start;
    QString error; // why the arguments were refused, for Invalid
};

// Reads the arguments that follow the program's name. It needs no
// QCoreApplication, so --help and --version work without a display.
ProgramOptions ParseOptions(const QStringList &arguments);

// The option that asks for command ("--menu"); "" for Start and Invalid.
QString OptionName(Command command);

// The usage text, program being the name the user typed.
QString UsageText(const QString &program);

} // namespace quillbox::app
