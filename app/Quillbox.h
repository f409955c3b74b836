#pragma once

#include "app/PendingDeactivation.h"
#include "app/ProgramOptions.h"
#include "app/RemoteCommands.h"
#include "app/TrayIcon.h"
#include "app/TrayMessages.h"
#include "menu/TrayMenu.h"
#include "platform/InstanceLock.h"
#include "platform/TerminationSignals.h"
#include "settings/Settings.h"

#include <QObject>

#include <memory>

namespace quillbox::about {
class AboutBox;
}

namespace quillbox::config {
class ConfigWindow;
}

namespace quillbox::app {

// The resident program: what the classic main window owned. It runs the
// start-up sequence, then answers the tray icon and the menu's commands.
class Quillbox : public QObject
{
    Q_OBJECT

public:
    // instanceLock is the single-instance lock, taken or not yet; it
    // outlives this object.
    explicit Quillbox(platform::InstanceLock &instanceLock, QObject *parent = nullptr);
    ~Quillbox() override;

    // The start-up sequence. False when another copy is already running, or
    // when that cannot be ruled out (the user has been told); the process
    // should then end at once.
    bool startUp();

    // Carries out a command of the command line (--menu, --configure,
    // --quit), as soon as the event loop runs.
    void runCommand(Command command);

    // Opens the menu at the pointer as a click on the icon would: not while
    // the menu or a window opened from it is open.
    void ShowMenuAtPointer();

private:
    // Says once, at start-up, why no change will be saved when
    // Quillbox.ini cannot be used.
    void tellUnusedIni();
    void InitializeGlobals();
    // LoadSettings, through the window once it is made, so that it shows
    // what was read.
    void reloadSettings();
    // The configuration window, made at its first use.
    config::ConfigWindow &configWindow();
    // The About box, made at its first use.
    about::AboutBox &aboutBox();
    void ShowPopupMenu(QPoint position);
    void ShowConfiguration();
    void ShowAbout();
    // Says once that the desktop has no tray; the program runs on.
    void TellTrayMissing();
    bool exitConfirmationChecked() const;
    void Exit();
    void End();

    platform::TerminationSignals m_terminationSignals;
    platform::InstanceLock &m_instanceLock;
    RemoteCommandServer m_remoteCommands;
    settings::Settings m_settings;
    QString m_windowsDirectory;
    QString m_tempDirectory;
    std::unique_ptr<config::ConfigWindow> m_configWindow; // null until first used
    std::unique_ptr<about::AboutBox> m_aboutBox; // null until first used
    menu::TrayMenu m_menu;
    TrayIcon m_trayIcon; // after m_menu and m_settings, which it reads
    TrayCallback m_trayCallback;
    PendingDeactivation m_pendingDeactivation;
};

} // namespace quillbox::app
