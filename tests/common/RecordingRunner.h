#pragma once

#include "platform/Runner.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records the command lines (with their show state) and the URLs instead of
// starting anything, while it lives.
class RecordingRunner final : public quillbox::platform::Runner
{
public:
    RecordingRunner() { quillbox::platform::SetRunner(this); }
    ~RecordingRunner() override { quillbox::platform::SetRunner(nullptr); }
    RecordingRunner(const RecordingRunner &) = delete;
    RecordingRunner &operator=(const RecordingRunner &) = delete;

    void startCommandLine(const QString &line, int showState) override { lines.append({line, showState}); }
    void openUrl(const QString &url) override { urls.append(url); }

    QList<QPair<QString, int>> lines;
    QStringList urls;
};
