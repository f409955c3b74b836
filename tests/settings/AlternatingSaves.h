#pragma once

#include "settings/SaveSettings.h"

// Two sets of settings that differ in every value an OK writes, for a
// writer that saves them by turns (which is 0 or 1).
inline quillbox::settings::Settings AlternatingSettings(int which)
{
    quillbox::settings::Settings settings;
    const QString mark = QString::number(which);
    for (int i = 0; i < quillbox::settings::EntrySlots; ++i) {
        settings.FolderEntries[i] = {QStringLiteral("/folder/%1/").arg(i) + mark,
                                     QStringLiteral("Folder %1 ").arg(i) + mark};
        settings.FileEntries[i] = {QStringLiteral("/file/%1/").arg(i) + mark, QStringLiteral("File %1 ").arg(i) + mark};
    }
    return settings;
}

// The options saved with them; never a checked save box, which would ask.
inline quillbox::settings::OptionChoices AlternatingChoices(int which)
{
    quillbox::settings::OptionChoices choices;
    choices.checkStates.fill(which == 0 ? 0 : 2);
    choices.selectedBackground = which + 1;
    return choices;
}
