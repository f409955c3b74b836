#pragma once

#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

namespace quillbox::config {

// A page of a tab widget whose controls are placed, as the window's design
// has them, from the corner of the tab widget rather than of the page, so
// that they stay put whatever height the style gives the tab row.
class TabPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Places control, a child of this page, at twips from the tab widget's
    // corner.
    void place(QWidget *control, int left, int top, int width, int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placeControls();

    std::vector<std::pair<QWidget *, QRect>> m_controls;
};

} // namespace quillbox::config
