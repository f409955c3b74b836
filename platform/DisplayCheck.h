#pragma once

#include <QString>

namespace quillbox::platform {

// Whether the program can open windows here, asked before the application
// object exists: Qt ends the process with abort() when its platform plugin
// finds no display. The connection the check opened stays open while this
// object lives: an X server that loses its last client resets, refusing
// connections meanwhile, and Qt's own connection must not fall into that.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // Why no window could open, in one line; "" when one can.
    QString problem() const { return m_problem; }

private:
    QString m_problem;
    // The platform's own handle; the fallback has none.
    [[maybe_unused]] void *m_connection = nullptr;
};

} // namespace quillbox::platform
