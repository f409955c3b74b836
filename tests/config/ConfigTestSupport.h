/*
 * Supplies a path chooser for the configuration tests. It installs itself as the current chooser
 * while it lives. It logs each request as a kind-prefixed, pipe-joined string and hands back
 * whatever path the test put in `path`.
 */
#pragma once

#include "common/FindByName.h"
#include "common/ModalScript.h"
#include "config/PathChooser.h"

#include <QDialog>
#include <QTest>

// Records what the definition dialog asks for and gives the scripted path
// ("" for a cancelled chooser).
class ScriptedChooser final : public quillbox::config::PathChooser
{
public:
    ScriptedChooser() { quillbox::config::SetPathChooser(this); }
    ~ScriptedChooser() override { quillbox::config::SetPathChooser(nullptr); }
    ScriptedChooser(const ScriptedChooser &) = delete;
    ScriptedChooser &operator=(const ScriptedChooser &) = delete;

    QString chooseFolder(QWidget *, const QString &prompt) override
    {
        requests.append(QStringLiteral("folder|") + prompt);
        return path;
    }

    QString chooseFile(QWidget *, const QString &title, const QString &filter) override
    {
        requests.append(QStringLiteral("file|") + title + QLatin1Char('|') + filter);
        return path;
    }

    QString path;
    // Each entry is "folder|<prompt>" or "file|<title>|<filter>", in call order;
    // ConfigWindowFixture::stop clears it between tests.
    QStringList requests;
};
