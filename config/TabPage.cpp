#include "config/TabPage.h"

#include "ui/Twips.h"

#include <QTabWidget>

namespace quillbox::config {

using ui::TwipsRect;

void TabPage::place(QWidget *control, int left, int top, int width, int height)
{
    m_controls.emplace_back(control, TwipsRect(left, top, width, height));
    placeControls();
}

void TabPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void TabPage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeControls();
}

void TabPage::placeControls()
{
    QWidget *tabs = parentWidget();
    while (tabs && !qobject_cast<QTabWidget *>(tabs))
        tabs = tabs->parentWidget();
    // Until the page is in its tab widget and laid out, any place will do.
    const QPoint pageCorner = tabs ? mapTo(tabs, QPoint()) : QPoint();
    for (const auto &[control, rect] : m_controls)
        control->setGeometry(rect.translated(-pageCorner));
}

} // namespace quillbox::config
