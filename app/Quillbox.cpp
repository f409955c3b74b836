#include "app/Quillbox.h"

#include "app/Messages.h"
#include "platform/Directories.h"
#include "platform/InstanceLock.h"

namespace {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

Quillbox::Quillbox(QObject *parent)
    : QObject(parent)
    , m_trayCallback([this] { ShowPopupMenu(); })
{
    connect(&m_trayIcon, &TrayIcon::messageArrived, this, [this](int message) { m_trayCallback.handle(message); });
}

Quillbox::~Quillbox() = default;

bool Quillbox::startUp()
{
    if (IsPreviousInstanceRunning()) {
        ShowMessage(QStringLiteral("The application is already running !"), Critical);
        return false;
    }
    InitializeGlobals();
    CheckSettings(m_settings, m_windowsDirectory, m_tempDirectory);
    LoadSettings();
    m_trayIcon.add();
    return true;
}

void Quillbox::InitializeGlobals()
{
    m_windowsDirectory = trimSpaces(Directories::systemDirectory());
    // The platform reports the temporary directory with a trailing separator.
    m_tempDirectory = trimSpaces(Directories::tempPath());
    m_tempDirectory.chop(1);
    m_settings = Settings();
}

void Quillbox::LoadSettings()
{
    ::LoadSettings(m_settings);
}

void Quillbox::ShowPopupMenu()
{
}
