/*
 * Keeps at most one installed runner in a function-local static; CurrentRunner hands out
 * PlatformRunner() whenever none is installed or nullptr was set.
 */
#include "platform/Runner.h"

#include "platform/PlatformRunner.h"

namespace quillbox::platform {

namespace {

Runner *&installedRunner()
{
    static Runner *runner = nullptr;
    return runner;
}

} // namespace

Runner &CurrentRunner()
{
    Runner *installed = installedRunner();
    return installed ? *installed : PlatformRunner();
}

void SetRunner(Runner *runner) { installedRunner() = runner; }

} // namespace quillbox::platform
