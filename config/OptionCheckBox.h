#pragma once

#include <QCheckBox>

namespace quillbox::config {

// A check box that can show the greyed state an option stored as "2" gives
// it, while a click or Space only ever clears or checks it.
class OptionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

} // namespace quillbox::config
