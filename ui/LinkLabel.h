#pragma once

#include <QLabel>

namespace quillbox::ui {

// A label that works as a web link: blue underlined text, a pointing hand
// over it, and activated() on a click. Tab reaches it and Space or Enter
// activates it, for those who use the keyboard.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace quillbox::ui
