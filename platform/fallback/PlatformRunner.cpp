// Starts nothing: there is no desktop handler to hand a command to.
#include "platform/PlatformRunner.h"

namespace quillbox::platform {

namespace {

class NoRunner : public Runner
{
public:
    void launch(const LaunchCommand &, int) override {}
    void openUrl(const QString &) override {}
};

} // namespace

Runner &PlatformRunner()
{
    static NoRunner runner;
    return runner;
}

} // namespace quillbox::platform
