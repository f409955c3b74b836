#pragma once

#include "app/TrayIcon.h"
#include "app/TrayMessages.h"
#include "settings/Settings.h"

#include <QObject>

// The resident program: what the classic main window owned. It runs the
// start-up sequence and then lives in the event loop.
class Quillbox : public QObject
{
    Q_OBJECT

public:
    explicit Quillbox(QObject *parent = nullptr);
    ~Quillbox() override;

    // The start-up sequence. False when another copy is already running
    // (the user has been told); the process should then end at once.
    bool startUp();

    const Settings &settings() const { return m_settings; }
    const QString &windowsDirectory() const { return m_windowsDirectory; }
    const QString &tempDirectory() const { return m_tempDirectory; }

private:
    void InitializeGlobals();
    void LoadSettings();
    void ShowPopupMenu();

    Settings m_settings;
    QString m_windowsDirectory;
    QString m_tempDirectory;
    TrayIcon m_trayIcon;
    TrayCallback m_trayCallback;
};
