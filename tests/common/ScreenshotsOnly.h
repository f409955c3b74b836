#pragma once

#include <QTest>

// A test function that only takes screenshots runs under its own CTest
// label, "screenshots" (quillbox_add_screenshots), and is skipped in the
// test it belongs to.
#define QUILLBOX_SCREENSHOTS_ONLY()                                                                                    \
    do {                                                                                                               \
        if (!qEnvironmentVariableIsSet("QUILLBOX_TAKE_SCREENSHOTS"))                                                   \
            QSKIP("taken by the test of the same name with _screenshots");                                             \
    } while (false)
