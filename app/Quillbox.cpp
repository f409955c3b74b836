#include "app/Quillbox.h"

#include "about/AboutBox.h"
#include "config/ConfigWindow.h"
#include "menu/ShowPopupMenu.h"
#include "platform/Directories.h"
#include "settings/IniFile.h"
#include "ui/Messages.h"
#include "ui/TrimSpaces.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace quillbox::app {

using about::AboutBox;
using config::ConfigWindow;
using menu::FormMenu;
using platform::InstanceLock;
using platform::TerminationSignals;
using settings::CheckSettings;
using settings::IniScope;
using settings::IsOn;
using settings::LoadSettings;
using settings::RemoveIniLeftovers;
using settings::Settings;
using ui::Ask;
using ui::Critical;
using ui::Exclamation;
using ui::Information;
using ui::ShowMessage;
using ui::TrimSpaces;
namespace Directories = platform::Directories;

namespace {

// Unminimizes the open windows and brings the topmost one to the front:
// window managers may minimize them even though they ask not to be.
void BringWindowsBack()
{
    QWidget *top = QApplication::activeModalWidget();
    if (!top)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->isMinimized())
            window->showNormal();
    }
    top->raise();
    top->activateWindow();
}

} // namespace

Quillbox::Quillbox(InstanceLock &instanceLock, QObject *parent)
    : QObject(parent)
    , m_instanceLock(instanceLock)
    , m_trayIcon(m_menu.form().mainMenu, [this] { menu::BuildPopupMenu(m_menu.popup(), m_menu.form(), m_settings); })
    , m_trayCallback([this](QPoint position) { ShowPopupMenu(position); }, BringWindowsBack)
{
    connect(&m_trayIcon, &TrayIcon::messageArrived, this,
            [this](int message, QPoint position) { m_trayCallback.handle(message, position); });
    connect(&m_trayIcon, &TrayIcon::menuItemChosen, this, [this](QAction *item) {
        const QPointer<QAction> chosen = item;
        m_trayCallback.run([chosen] {
            if (chosen)
                chosen->trigger();
        });
    });
    connect(&m_trayIcon, &TrayIcon::hostMissing, this, &Quillbox::TellTrayMissing);
    const FormMenu &form = m_menu.form();
    connect(form.configurationItem, &QAction::triggered, this, &Quillbox::ShowConfiguration);
    connect(form.aboutItem, &QAction::triggered, this, &Quillbox::ShowAbout);
    connect(form.exitItem, &QAction::triggered, this, &Quillbox::Exit);
    // Logout, kill and Ctrl+C end the program as Exit does, unasked.
    connect(&m_terminationSignals, &TerminationSignals::received, this, &Quillbox::End);
    connect(&m_remoteCommands, &RemoteCommandServer::commandArrived, this, &Quillbox::runCommand);
}

Quillbox::~Quillbox() = default;

bool Quillbox::startUp()
{
    // Running unguarded could let two copies write one settings file.
    const auto cannotTell = [](const QString &why) {
        ShowMessage(QStringLiteral("The application cannot tell whether it is already running: ") + why, Critical);
    };
    // Copies of the program in one folder share its Quillbox.ini, and so
    // its lock.
    switch (m_instanceLock.acquire(settings::IniFolderPath())) {
    case InstanceLock::State::Held:
        break;
    case InstanceLock::State::HeldByAnother:
        ShowMessage(QStringLiteral("The application is already running !"), Critical);
        return false;
    case InstanceLock::State::Unavailable:
        cannotTell(QStringLiteral("%1 must be a folder of yours that only you can open.").arg(m_instanceLock.folder()));
        return false;
    case InstanceLock::State::NameTaken:
        cannotTell(QStringLiteral("%1 is a folder with files in it, where its lock file belongs.")
                       .arg(m_instanceLock.filePath()));
        return false;
    }
    // Commands that arrive meanwhile wait for the event loop.
    if (!m_remoteCommands.listen(m_instanceLock.channelPath()))
        std::fprintf(stderr, "quillbox: cannot listen at %s: --menu, --configure and --quit will not reach this copy\n",
                     qUtf8Printable(m_instanceLock.channelPath()));
    RemoveIniLeftovers();
    if (const int error = settings::PrepareIniFile(Directories::executableDirectory()))
        std::fprintf(stderr, "quillbox: cannot prepare %s: %s\n", qUtf8Printable(settings::IniFilePath()),
                     std::strerror(error));
    tellUnusedIni();
    InitializeGlobals();
    const IniScope settingsFile; // the repair and the load read the file once
    CheckSettings(m_settings, m_windowsDirectory, m_tempDirectory);
    reloadSettings();
    m_trayIcon.add();
    return true;
}

void Quillbox::tellUnusedIni()
{
    QString why;
    switch (settings::IniFileUse()) {
    case settings::IniUse::Used:
        return;
    case settings::IniUse::NoFolder:
        why = QStringLiteral("The folder of the program, where Quillbox.ini belongs, cannot be found.");
        break;
    case settings::IniUse::Planted:
        why = QStringLiteral("%1 is not read: it belongs to another user, in a folder that others can change.")
                  .arg(settings::IniFilePath());
        break;
    }
    ShowMessage(why + QStringLiteral(" The program runs on its default settings, and no change will be saved."),
                Exclamation);
}

void Quillbox::InitializeGlobals()
{
    m_windowsDirectory = TrimSpaces(Directories::systemDirectory());
    // The platform reports the temporary directory with a trailing
    // separator; the root keeps its only one.
    m_tempDirectory = TrimSpaces(Directories::tempPath());
    if (m_tempDirectory.size() > 1)
        m_tempDirectory.chop(1);
    m_settings = Settings();
}

void Quillbox::reloadSettings()
{
    if (m_configWindow)
        m_configWindow->reloadFromFile();
    else
        LoadSettings(m_settings);
}

ConfigWindow &Quillbox::configWindow()
{
    // Nothing the user has not asked for is built before the icon shows.
    // Made later, the window shows what the last LoadSettings read, as it
    // would had it been filled then.
    if (!m_configWindow) {
        m_configWindow = std::make_unique<ConfigWindow>(m_settings);
        m_configWindow->ShowSettings();
    }
    return *m_configWindow;
}

AboutBox &Quillbox::aboutBox()
{
    if (!m_aboutBox)
        m_aboutBox = std::make_unique<AboutBox>();
    return *m_aboutBox;
}

void Quillbox::ShowPopupMenu(QPoint position)
{
    m_pendingDeactivation.await();
    menu::ShowPopupMenu(m_menu.popup(), m_menu.form(), m_settings, position);
}

void Quillbox::runCommand(Command command)
{
    // Never inside the caller's own handling (a socket's signal, start-up).
    QTimer::singleShot(0, this, [this, command] {
        switch (command) {
        case Command::Menu:
            ShowMenuAtPointer();
            break;
        case Command::Configure:
            m_trayCallback.run([this] { ShowConfiguration(); });
            break;
        case Command::Quit:
            End();
            break;
        default:
            break;
        }
    });
}

void Quillbox::ShowMenuAtPointer() { m_trayCallback.handle(TrayMessages::LeftButtonUp); }

void Quillbox::ShowConfiguration()
{
    configWindow().ShowConfiguration();
    // OK may have changed the entries: hosts that keep a copy of the menu
    // fetch it again.
    m_trayIcon.menuChanged();
}

void Quillbox::TellTrayMissing()
{
    const QString text = QStringLiteral(
        "No notification area was found on this desktop, so Quillbox shows no icon yet. It keeps running, "
        "and its icon appears as soon as a panel with a notification area starts. Until then, \"quillbox --menu\" "
        "opens its menu.");
    // Also where the user started it from: the box may be all a session
    // without a panel shows, or nothing at all.
    std::fprintf(stderr, "quillbox: %s\n", qPrintable(text));
    m_trayCallback.run([text] { ShowMessage(text, Information); });
}

void Quillbox::ShowAbout() { aboutBox().ShowAbout(); }

bool Quillbox::exitConfirmationChecked() const
{
    // A window never made holds what LoadSettings read: chkExit is checked
    // exactly when the option is on.
    return m_configWindow ? m_configWindow->exitConfirmationChecked() : IsOn(m_settings.ExitConfirmation);
}

void Quillbox::Exit()
{
    if (exitConfirmationChecked() && !Ask(QStringLiteral("Are you sure you want to exit ?")))
        return;
    End();
}

void Quillbox::End()
{
    m_trayIcon.remove();
    // Nothing is saved: the file keeps what was last confirmed with OK.
    // Every event loop returns, open windows and boxes included; the lock
    // goes with this object.
    QCoreApplication::exit(0);
}

} // namespace quillbox::app
