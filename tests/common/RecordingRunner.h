#pragma once

#include "common/ClassicCommandLine.h"

#include "platform/Runner.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records the commands, as the classic command lines they stand for (with
// their show state), and the URLs instead of starting anything, while it
// lives.
class RecordingRunner final : public quillbox::platform::Runner
{
public:
    RecordingRunner() { quillbox::platform::SetRunner(this); }
    ~RecordingRunner() override { quillbox::platform::SetRunner(nullptr); }
    RecordingRunner(const RecordingRunner &) = delete;
    RecordingRunner &operator=(const RecordingRunner &) = delete;

    void launch(const quillbox::platform::LaunchCommand &command, int showState) override
    {
        lines.append({ClassicCommandLine(command), showState});
    }
    void openUrl(const QString &url) override { urls.append(url); }

    QList<QPair<QString, int>> lines;
    QStringList urls;
};
