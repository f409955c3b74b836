/*
 * Carries one command between two copies over a local socket. The running copy's server reads one
 * line per connection, maps it to Menu, Configure or Quit through OptionName, answers, disconnects
 * and only then emits commandArrived. SendRemoteCommand keeps trying to connect until one shared
 * deadline passes, writes the option and a line break, and succeeds only on the exact
 * acknowledgement.
 */
#include "app/RemoteCommands.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace quillbox::app {

namespace {

// A command line is an option: anything longer is not one of ours.
constexpr qint64 LongestRequest = 64;
// A copy that holds the lock but is still starting has not listened yet.
constexpr int AnswerTimeoutMs = 10000;
// Both the wait for each connection attempt and the pause between attempts.
constexpr int ConnectRetryMs = 100;

const QByteArray Acknowledgement = "ok\n";

// Surrounding whitespace, a carriage return included, is trimmed; any other option, --help among
// them, gives Invalid.
Command commandOf(const QByteArray &line)
{
    const QString option = QString::fromUtf8(line.trimmed());
    for (const Command command : {Command::Menu, Command::Configure, Command::Quit}) {
        if (option == OptionName(command))
            return command;
    }
    return Command::Invalid;
}

} // namespace

RemoteCommandServer::RemoteCommandServer(QObject *parent)
    : QObject(parent)
{
    // Only the user who runs the program may connect to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &RemoteCommandServer::onNewConnection);
}

bool RemoteCommandServer::listen(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (m_server.listen(path))
        return true;
    // A socket left by a copy that died makes the first listen fail; it is removed and listening
    // is tried once more.
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void RemoteCommandServer::onNewConnection()
{
    while (QLocalSocket *client = m_server.nextPendingConnection()) {
        // Each client deletes itself once the connection closes, whether the copy or the client
        // ended it.
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // A line still incomplete waits for more data, unless more than LongestRequest bytes
            // have come without a line break.
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > LongestRequest)
                    client->abort();
                return;
            }
            const Command command = commandOf(client->readLine(LongestRequest + 1));
            if (command == Command::Invalid) {
                client->abort();
                return;
            }
            // Answered before it runs: the menu or a window may stay open for long.
            client->write(Acknowledgement);
            client->disconnectFromServer();
            // Emitted after the answer and the disconnect, so the sender stops waiting before the
            // command runs.
            emit commandArrived(command);
        });
    }
}

bool SendRemoteCommand(const QString &path, Command command, QString *error)
{
    // The deadline covers both connecting and waiting for the answer.
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    while (!socket.waitForConnected(ConnectRetryMs)) {
        if (deadline.hasExpired()) {
            *error = QStringLiteral("the running Quillbox does not answer at %1").arg(path);
            return false;
        }
        QThread::msleep(ConnectRetryMs);
        // The copy may hold the lock before it listens, so a refused connection is tried again
        // until the deadline.
        socket.connectToServer(path);
    }
    socket.write(OptionName(command).toUtf8() + '\n');
    QByteArray answer;
    while (!answer.endsWith('\n') && !deadline.hasExpired()) {
        // At least 1 ms, so an expiring deadline never hands waitForReadyRead a zero or negative
        // time.
        if (socket.bytesAvailable() == 0
            && !socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        answer += socket.readAll();
    }
    // A partial answer, no answer or a closed connection all count as the command not taken.
    if (answer != Acknowledgement) {
        *error = QStringLiteral("the running Quillbox did not take the command");
        return false;
    }
    return true;
}

} // namespace quillbox::app
