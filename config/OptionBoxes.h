#pragma once

#include "settings/Settings.h"

#include <array>

namespace quillbox::config {

// The check box that shows each on/off option, in the order of
// settings::Options: its objectName, its caption, and where it stands, in
// twips from the corner of its frame. Some are wider, or a little further
// right, than first designed, so that their captions are whole and apart in
// the wider desktop fonts; all stay inside their frames.
struct OptionBox
{
    QString settings::Settings::*field;
    const char *name;
    const char *caption;
    bool inConfirmationFrame;
    int left, top, width, height;
};

inline constexpr std::array<OptionBox, settings::OnOffOptionCount> OptionBoxes = {{
    {&settings::Settings::DeleteConfirmation, "chkDelete", "&Delete item from list", true, 150, 300, 1845, 240},
    {&settings::Settings::SaveConfirmation, "chkSave", "&Save configuration", true, 2100, 300, 1710, 240},
    {&settings::Settings::ExitConfirmation, "chkExit", "&Exit application", true, 3930, 300, 1455, 240},
    {&settings::Settings::IconEffect, "chkIcon", "Show icons", false, 150, 300, 1140, 240},
    {&settings::Settings::BoldEffect, "chkBold", "Show bold font", false, 1725, 300, 1440, 240},
    {&settings::Settings::ButtonEffect, "chkButton", "Button select style", false, 3600, 300, 1710, 240},
    {&settings::Settings::BackgroundEffect, "chkBackgrnd", "Background bitmap:", false, 150, 675, 1845, 240},
}};
static_assert(
    [] {
        for (int i = 0; i < settings::OnOffOptionCount; ++i) {
            if (OptionBoxes[i].field != settings::Options[i].field)
                return false;
        }
        return true;
    }(),
    "each option's box stands at the option's place in settings::Options");

} // namespace quillbox::config
