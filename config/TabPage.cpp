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
    QWidget *tabWidget = parentWidget();
    while (tabWidget && !qobject_cast<QTabWidget *>(tabWidget))
        tabWidget = tabWidget->parentWidget();
    // Until the page is in its tab widget and laid out, any place will do.
    const QPoint pageCorner = tabWidget ? mapTo(tabWidget, QPoint()) : QPoint();
    for (const auto &[control, rect] : m_controls)
        control->setGeometry(rect.translated(-pageCorner));
}

} // namespace quillbox::config
