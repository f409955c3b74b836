#pragma once

#include "common/Title.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class Desktop;

// One copy of the real quillbox executable in a folder of its own (its
// Quillbox.ini lies beside it), started on a test desktop with recording
// stand-ins for xdg-open and xdg-screensaver first on PATH.
class QuillboxRun
{
public:
    explicit QuillboxRun(Desktop &desktop);
    ~QuillboxRun();
    QuillboxRun(const QuillboxRun &) = delete;
    QuillboxRun &operator=(const QuillboxRun &) = delete;

    QString directory() const { return m_dir.path(); }
    QString iniPath() const;
    QByteArray iniBytes() const;
    void writeIni(const QByteArray &bytes) const;

    // Without a screen saver on PATH, "Screen Saver" has nothing to start.
    void removeScreenSaver() const;

    // How a copy starts: as another user (runAsUid >= 0), in a changed
    // environment, through another path to the program (a symbolic link).
    struct Options
    {
        int runAsUid = -1;
        std::function<void(QProcessEnvironment &)> adjust;
        QString program;
    };
    // Starts a copy of the program; runAsUid >= 0 starts it as that user.
    void start(QProcess &process, int runAsUid = -1) const;
    void start(QProcess &process, const Options &options) const;
    // Starts program (an installed quillbox, a launcher) as start() would,
    // with adjust's changes to the environment; what it prints goes to the
    // test's output unless channels says otherwise.
    void startProgram(QProcess &process, const QString &program, const QStringList &arguments = {},
                      const std::function<void(QProcessEnvironment &)> &adjust = {},
                      QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) const;
    // What the programs see as XDG_CONFIG_HOME: a folder of this run's own.
    QString configHome() const;

    // The program's tray icon window once it is embedded; "" when it never is.
    QString waitForIcon(int timeoutMs = 20000) const;
    // Visible popup menus of the program.
    QStringList openMenus() const;
    QString waitForMenu(int timeoutMs = 10000) const;

    // Clicks on the icon ("1" left, "3" right) through xdotool.
    void clickIcon(const QString &button, const QStringList &clickOptions = {}) const;
    // Clicks on the icon until its menu opens, and returns the menu; "" when
    // none does. A click that reaches the program while it is still leaving
    // a window that just closed is dropped (the tray stays busy until then),
    // and nothing on the screen tells when that is over: a click that opened
    // nothing within seconds is made again.
    QString clickForMenu(const QString &button) const;
    // Moves the pointer off the icon and waits until no menu is open.
    bool closeMenus() const;

    // Presses keys (xdotool names: "Down", "alt+o", "Return") in the focused window.
    void keys(const QStringList &keys) const;
    // Types text into the focused field.
    void type(const QString &text) const;

    // The program's newest visible window (a dialog or message box) titled
    // title, given the input focus; "" when none shows up in time.
    QString waitForWindow(const QString &title = QStringLiteral(QUILLBOX_TITLE), int timeoutMs = 10000) const;
    // The same for a window newer than every one waited for before (a
    // message box over the window that asks it), so that the window that
    // is already there is never taken for it.
    QString waitForNewWindow(int timeoutMs = 10000) const;
    bool waitForNoWindow(int timeoutMs = 10000) const;

    // What the message boxes showed: "kind\ttitle\ttext" per box.
    QStringList messages() const;
    // Waits for the box that noted line to show, and answers it with key.
    bool answerMessage(const QString &line, const QString &key = QStringLiteral("Return")) const;
    // Each call of a stand-in: program name, then its arguments.
    QList<QStringList> calls() const;
    bool waitForCalls(int count, int timeoutMs = 10000) const;

private:
    QString newestWindow(const QString &title, const QString &newerThan) const;

    Desktop &m_desktop;
    QTemporaryDir m_dir;
    // X hands out a client's window ids in rising order.
    mutable quint64 m_newestWaitedFor = 0;
};
