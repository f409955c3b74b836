#include "settings/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Directories.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace quillbox::settings {

namespace AtomicFile = platform::AtomicFile;
namespace Directories = platform::Directories;
namespace ProfileFile = platform::ProfileFile;

namespace {

struct OpenScopes
{
    int depth = 0;
    // Read at the first call inside the outermost scope.
    std::optional<ProfileFile::Document> document;
    // That call found the file unusable: the scope works on the copy in
    // memory.
    bool inMemory = false;
    // The settings of a run without a usable file, never written anywhere.
    std::optional<ProfileFile::Document> memory;
};

OpenScopes &openScopes()
{
    static OpenScopes scopes;
    return scopes;
}

ProfileFile::Document &scopeDocument()
{
    OpenScopes &scopes = openScopes();
    if (!scopes.document && !scopes.inMemory) {
        scopes.inMemory = IniFileUse() != IniUse::Used;
        if (!scopes.inMemory)
            scopes.document.emplace(IniFilePath());
        else if (!scopes.memory)
            scopes.memory.emplace(QString());
    }
    return scopes.inMemory ? *scopes.memory : *scopes.document;
}

QString besideProgram(const QString &programFolder) { return programFolder + QStringLiteral("/Quillbox.ini"); }

} // namespace

QString IniFileFor(const QString &programFolder)
{
    // Without the executable's folder there is no file: never one elsewhere.
    if (programFolder.isEmpty())
        return QString();
    const QString beside = besideProgram(programFolder);
    if (!Directories::isSystemFolder(programFolder)
        && (Directories::mayWrite(programFolder) || Directories::mayWrite(beside)))
        return beside;
    // Beside a system install every change would be lost, or, for root,
    // become every user's defaults.
    const QString config = Directories::configDirectory();
    return config.isEmpty() ? QString() : config + QStringLiteral("/quillbox/Quillbox.ini");
}

int PrepareIniFile(const QString &programFolder)
{
    const QString path = IniFileFor(programFolder);
    const QString defaults = besideProgram(programFolder);
    if (path.isEmpty() || path == defaults)
        return 0;
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return errno != 0 ? errno : EACCES;
    // Only a start without the user's own file takes the defaults; another
    // user's file in a folder others may change is nobody's defaults.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || !QFileInfo::exists(defaults)
        || AtomicFile::isPlanted(defaults))
        return 0;
    QFile file(defaults);
    if (!file.open(QIODevice::ReadOnly))
        return EACCES;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return EIO;
    return AtomicFile::replaceContents(path, bytes);
}

QString IniFolderPath()
{
    const QString path = IniFilePath();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
}

IniUse IniFileUse()
{
    const QString path = IniFilePath();
    if (path.isEmpty())
        return IniUse::NoFolder;
    return AtomicFile::isPlanted(path) ? IniUse::Planted : IniUse::Used;
}

IniScope::IniScope() { ++openScopes().depth; }

IniScope::~IniScope()
{
    OpenScopes &scopes = openScopes();
    if (--scopes.depth > 0)
        return;
    if (scopes.document)
        scopes.document->save();
    scopes.document.reset();
    scopes.inMemory = false;
}

int CommitIni()
{
    OpenScopes &scopes = openScopes();
    return scopes.document ? scopes.document->save() : 0;
}

void RemoveIniLeftovers() { AtomicFile::removeLeftovers(IniFilePath()); }

// Outside a scope, each call is a scope of its own.
QString ReadIni(const QString &section, const QString &key)
{
    const IniScope call;
    return scopeDocument().read(section, key);
}

void WriteIni(const QString &section, const QString &key, const IniValue &value)
{
    // A failed write is not the caller's business here: the next read
    // shows what the file really holds. Who must know commits.
    const IniScope call;
    scopeDocument().write(section, key, value);
}

QString ReadMisc(const QString &key) { return ReadIni(QStringLiteral("Misc"), key); }
void WriteMisc(const QString &key, const IniValue &value) { WriteIni(QStringLiteral("Misc"), key, value); }

} // namespace quillbox::settings
