#pragma once

#include "settings/Settings.h"

#include <array>

namespace quillbox::settings {

// What the configuration window holds for the options when it is saved.
struct OptionChoices
{
    // The seven check boxes in the order of Options: 0 clear, 1 checked,
    // 2 greyed.
    std::array<int, OnOffOptionCount> checkStates{};
    // The selected background option button, 1 to 3; 0 when none is.
    int selectedBackground = 0;
};

struct SaveResult
{
    enum Outcome { Saved, Failed };
    Outcome outcome = Saved;
    // Failed: the errno value why the file could not be written.
    int error = 0;
};

// Writes the options and the entry lists to the file; it asks nothing (the
// configuration window asks first). The lists of settings are compacted
// first; its options are left alone (the load that follows reads them back).
// Everything lands in one atomic replace, or nothing does: Failed leaves the
// file as it was.
SaveResult SaveSettings(Settings &settings, const OptionChoices &choices);

} // namespace quillbox::settings
