#pragma once

#include "app/ProgramOptions.h"

#include <QLocalServer>
#include <QObject>

namespace quillbox::app {

// The running copy's end of the channel that `quillbox --menu`,
// `--configure` and `--quit` reach it through: a local socket beside the
// single-instance lock, in the user's private folder, that only the user
// may connect to. A client writes one option and a line break; the copy
// answers "ok" and a line break once it has taken the command.
class RemoteCommandServer : public QObject
{
    Q_OBJECT

public:
    explicit RemoteCommandServer(QObject *parent = nullptr);

    // Listens at path. Only for the copy that holds the single-instance
    // lock: a socket found there is a dead copy's and is taken over.
    bool listen(const QString &path);

signals:
    void commandArrived(quillbox::app::Command command);

private:
    void onNewConnection();

    QLocalServer m_server;
};

// Hands command to the copy listening at path and waits for its answer.
// False, with the reason in *error, when no copy took it in time.
bool SendRemoteCommand(const QString &path, Command command, QString *error);

} // namespace quillbox::app
