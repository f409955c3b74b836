#pragma once

#include <QGroupBox>

namespace quillbox::config {

// A frame around a group of controls, drawn as the layouts were designed
// for: its border runs through the middle of the caption, so that the
// controls placed near its top stay below the border.
class Frame : public QGroupBox
{
    Q_OBJECT

public:
    Frame(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillbox::config
