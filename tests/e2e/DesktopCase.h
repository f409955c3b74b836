#pragma once

#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include <QProcess>
#include <QString>

#include <memory>

// What an end-to-end test class holds for each case: a desktop of the case's
// own, a copy of the program for it (m_run) and the copy's process. The class
// inherits it, starts each case's desktop (startDesktop(), or one of another
// kind) and ends it all with stopDesktop() in cleanup(), so that no case finds
// what the one before left.
class DesktopCase
{
protected:
    // A new desktop: with the XEmbed tray host, or, given the address of a
    // session bus, on that bus without one. False, with the reason in
    // m_desktop->error(), when it does not start.
    bool startDesktop(const QString &sessionBus = QString())
    {
        m_desktop = std::make_unique<Desktop>();
        if (sessionBus.isEmpty())
            return m_desktop->start();
        m_desktop->setSessionBus(sessionBus);
        return m_desktop->start(false);
    }

    // Ends the program as a kill would, then its copy and the desktop.
    void stopDesktop()
    {
        StopHard(m_quillbox);
        m_run.reset();
        m_desktop.reset();
    }

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<QuillboxRun> m_run;
    QProcess m_quillbox;
};
