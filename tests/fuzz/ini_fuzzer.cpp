// libFuzzer entry: every input runs through the INI layer and its checks; a
// broken promise aborts, so libFuzzer keeps the input as a crash.
#include "IniScenario.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir directory(ScenarioFolderBase() + QStringLiteral("/quillbox-fuzz-XXXXXX"));
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList broken = RunIniScenario(input, directory.path());
    if (broken.isEmpty())
        return 0;
    for (const QString &line : broken)
        std::fprintf(stderr, "broken promise: %s\n", qPrintable(line));
    std::abort();
}
