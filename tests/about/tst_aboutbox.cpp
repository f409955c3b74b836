/*
 * Tests the About box through one AboutBox that is only shown and hidden. The tests check that
 * captions are reset at each opening, that links open their target through a RecordingRunner and
 * leave the box open, and that keys and the close box hide it. They also check that reopening
 * draws the same pixels, that links are drawn blue and underlined, and that the fixed window clips
 * nothing. Each test opens the box through whileOpen, runs its checks in the script handed to
 * ModalScript once the box is active, and usually ends by clicking OK.
 */
#include "common/FindByName.h"
#include "common/ModalScript.h"
#include "common/RecordingRunner.h"
#include "common/Title.h"

#include "about/AboutBox.h"
#include "ui/AppTitle.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quillbox::ui;
using namespace quillbox::about;

namespace {

// The targets each link must hand to the runner; QUILLBOX_TITLE is joined into the mailto subject
// by literal concatenation, so it must expand to a string literal.
const QString MailTarget = QStringLiteral("mailto:quillbox@example.org?subject=" QUILLBOX_TITLE);
const QString HomepageTarget = QStringLiteral("https://quillbox.example.org/");

// The first top-level widget named frmAbout, cast to QDialog; null when there is none or it is no
// QDialog.
QDialog *aboutBox()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->objectName() == QLatin1String("frmAbout"))
            return qobject_cast<QDialog *>(window);
    return nullptr;
}

// Each lookup starts again from the box found now, so a control is never remembered between calls.
template <typename Control> Control *control(const char *name) { return Find<Control>(aboutBox(), name); }

struct Visit
{
    // True only when the box became the active window; only then did inspect run.
    bool active = false;
    // Whether the box was still visible right after inspect returned.
    bool openAfterwards = false;
};

// Opens the box with ShowAbout() and runs inspect once it is the active
// window. Whatever inspect leaves open is closed after it, so a failed check
// cannot hang.
Visit whileOpen(AboutBox &about, const std::function<void(QDialog *)> &inspect)
{
    Visit visit;
    ModalScript script(&about, [&] {
        visit.active = QTest::qWaitForWindowActive(&about);
        if (visit.active)
            inspect(&about);
        visit.openAfterwards = about.isVisible();
    });
    about.ShowAbout();
    // Reported after ShowAbout() has returned, outside the script, with this file and line.
    if (!visit.active)
        QTest::qFail("the About box did not become the active window", __FILE__, __LINE__);
    return visit;
}

QPushButton *okButton() { return control<QPushButton>("btnOk"); }

// What a label's text looks like as drawn: how much of it is blue, and how
// much of the text's width the longest pure-blue row covers.
struct Ink
{
    int bluePercent = 0;
    int widestRunPercent = 0;
};

// Only red is compared with the background's red: grey has equal channels, and both black and blue
// text lower red. Pixels no more than 8 below the background count as background. With no text
// pixel at all it returns zeros, which also keeps the division below from dividing by zero.
Ink inkOf(QLabel *label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int background = qRed(label->palette().color(QPalette::Window).rgb());
    int left = image.width(), right = -1, textPixels = 0, bluePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Text blended into the grey background lowers red; blue text
            // raises blue above red by as much, black text does not.
            const int darker = background - qRed(c);
            if (darker <= 8)
                continue;
            ++textPixels;
            left = qMin(left, x);
            right = qMax(right, x);
            // For background red 240 and a pixel (120, 120, 250), darker is 120 and blue exceeds
            // red by 130, above 60, so it counts as blue.
            if (qBlue(c) - qRed(c) > darker / 2)
                ++bluePixels;
        }
    if (right < left)
        return {};
    int widestRun = 0;
    // Only the text's columns are scanned, and a run restarts at any pixel that fails the
    // pure-blue test, so an underline gives one long run while letters break it.
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = left; x <= right; ++x) {
            const QRgb c = image.pixel(x, y);
            run = qBlue(c) > 200 && qMax(qRed(c), qGreen(c)) < 100 ? run + 1 : 0;
            widestRun = qMax(widestRun, run);
        }
    }
    // Whole percentages by integer division: 57 blue of 60 text pixels gives 95, a run of 180
    // across 200 columns gives 90.
    return {100 * bluePixels / textPixels, 100 * widestRun / (right - left + 1)};
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void captionAndNameReadAppTitleOnEveryOpening();
    void linksOpenTheirTargetAndLeaveTheBoxOpen_data();
    void linksOpenTheirTargetAndLeaveTheBoxOpen();
    void keyRightAfterOpeningPressesOk_data();
    void keyRightAfterOpeningPressesOk();
    void escapeAndTheCloseBoxHideIt_data();
    void escapeAndTheCloseBoxHideIt();
    void reopeningShowsTheSameContent();
    void linksLookLikeLinks();
    void fixedWindowWithNothingClipped();

private:
    // One box for every test, made once and only shown and hidden, as the
    // program does.
    std::unique_ptr<AboutBox> m_aboutBox;
};

void TestAboutBox::initTestCase() { m_aboutBox = std::make_unique<AboutBox>(); }

void TestAboutBox::cleanupTestCase() { m_aboutBox.reset(); }

void TestAboutBox::captionAndNameReadAppTitleOnEveryOpening()
{
    QPointer<QDialog> first;
    for (int opening = 0; opening < 3; ++opening) {
        QString caption, name;
        const Visit visit = whileOpen(*m_aboutBox, [&](QDialog *box) {
            caption = box->windowTitle();
            name = control<QLabel>("lblAppName")->text();
            if (!first)
                first = box;
            QCOMPARE(box, first.data()); // made once, then only shown again
            // Whatever the captions were left at, the next opening resets them.
            box->setWindowTitle(QStringLiteral("stale"));
            control<QLabel>("lblAppName")->setText(QStringLiteral("stale"));
            // OK hides the box, so the next opening must set both texts back from AppTitle over
            // the stale ones.
            okButton()->click();
        });
        QVERIFY(!visit.openAfterwards);
        QCOMPARE(caption, AppTitle);
        QCOMPARE(name, AppTitle);
    }
}

void TestAboutBox::linksOpenTheirTargetAndLeaveTheBoxOpen_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QList<int>>("keys"); // empty: a mouse click
    QTest::addColumn<QString>("target");

    QTest::newRow("click mail") << QByteArray("lblEmail") << QList<int>{} << MailTarget;
    QTest::newRow("click homepage") << QByteArray("lblHomepage") << QList<int>{} << HomepageTarget;
    // From the initial focus on OK, one Tab reaches lblEmail and two reach lblHomepage; the last
    // key then activates the link.
    QTest::newRow("Tab, Space") << QByteArray("lblEmail") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << MailTarget;
    QTest::newRow("Tab, Tab, Enter") << QByteArray("lblHomepage")
                                     << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << HomepageTarget;
}

void TestAboutBox::linksOpenTheirTargetAndLeaveTheBoxOpen()
{
    QFETCH(QByteArray, link);
    QFETCH(QList<int>, keys);
    QFETCH(QString, target);

    // The runner lives for this row only; its urls must hold exactly the one target, so the link
    // opened once.
    RecordingRunner runner;
    bool openAfterLink = false;
    QString focusedLink;
    whileOpen(*m_aboutBox, [&](QDialog *box) {
        auto *label = control<QLabel>(link.constData());
        if (keys.isEmpty()) {
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        } else {
            for (int i = 0; i < keys.size() - 1; ++i)
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(keys[i]));
            focusedLink = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(keys.last()));
        }
        // Read before OK is clicked, so it tells whether the link itself left the box open.
        openAfterLink = box->isVisible();
        okButton()->click();
    });
    QCOMPARE(runner.urls, QStringList{target});
    QVERIFY(openAfterLink);
    if (!keys.isEmpty())
        QCOMPARE(focusedLink, QString::fromLatin1(link));
}

// The focus is on OK: Space, Return and the keypad's Enter press it.
void TestAboutBox::keyRightAfterOpeningPressesOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestAboutBox::keyRightAfterOpeningPressesOk()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RecordingRunner runner;
    QString focused;
    const Visit visit = whileOpen(*m_aboutBox, [&](QDialog *) {
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Sent at once after activation; the box must hide without any URL opened.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    QCOMPARE(focused, QStringLiteral("btnOk"));
    QVERIFY(!visit.openAfterwards);
    QVERIFY(runner.urls.isEmpty());
}

void TestAboutBox::escapeAndTheCloseBoxHideIt_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("close box") << false;
}

void TestAboutBox::escapeAndTheCloseBoxHideIt()
{
    QFETCH(bool, escape);
    QPointer<QDialog> closed;
    const Visit visit = whileOpen(*m_aboutBox, [&](QDialog *box) {
        closed = box;
        if (escape)
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        else
            box->close();
    });
    QVERIFY(!visit.openAfterwards);
    // QPointer turns null if the dialog is deleted, so non-null means it was only hidden, and
    // aboutBox() still finding it shows it remains a top-level widget.
    QVERIFY(closed); // hidden, not destroyed
    QCOMPARE(aboutBox(), closed.data());
}

void TestAboutBox::reopeningShowsTheSameContent()
{
    QImage first, second;
    whileOpen(*m_aboutBox, [&](QDialog *box) {
        first = box->grab().toImage();
        okButton()->click();
    });
    whileOpen(*m_aboutBox, [&](QDialog *box) {
        second = box->grab().toImage();
        okButton()->click();
    });
    QVERIFY(!first.isNull());
    // Whole images are compared, so any difference in text, logo or layout between two openings
    // fails.
    QCOMPARE(second, first);
}

void TestAboutBox::linksLookLikeLinks()
{
    whileOpen(*m_aboutBox, [&](QDialog *) {
        for (const char *name : {"lblEmail", "lblHomepage"}) {
            auto *label = control<QLabel>(name);
            const Ink ink = inkOf(label);
            // Blue text, and one row (the underline) running across nearly
            // all of it, which no row of letters does.
            QVERIFY2(ink.bluePercent >= 95, name);
            QVERIFY2(ink.widestRunPercent >= 90, name);
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        }
        // The name is not a link: black, no underline.
        QVERIFY(inkOf(control<QLabel>("lblAppName")).bluePercent < 5);
        okButton()->click();
    });
}

void TestAboutBox::fixedWindowWithNothingClipped()
{
    whileOpen(*m_aboutBox, [&](QDialog *box) {
        QCOMPARE(box->size(), QSize(223, 228));
        // Equal minimum and maximum sizes keep the window at 223 by 228.
        QCOMPARE(box->minimumSize(), box->maximumSize());
        QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!box->windowIcon().isNull());

        auto *logo = control<QLabel>("picLogo");
        // The logo label has 4 pixels of frame across each dimension around its 200 by 80
        // contents, and the pixmap exactly fills them.
        QCOMPARE(logo->geometry(), QRect(10, 10, 204, 84));
        QCOMPARE(logo->contentsRect().size(), QSize(200, 80));
        QCOMPARE(logo->pixmap().size(), QSize(200, 80));

        for (const char *name : {"lblAppName", "lblEmail", "lblHomepage"}) {
            auto *label = control<QLabel>(name);
            QVERIFY2(box->rect().contains(label->geometry()), name);
            // Each label's text must fit its contents rectangle in width and height at the font in
            // use.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), name);
            QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(), name);
        }
        QPushButton *ok = okButton();
        QVERIFY(box->rect().contains(ok->geometry()));
        // OK must leave more than 8 pixels beyond the width of its text.
        QVERIFY(ok->fontMetrics().horizontalAdvance(QStringLiteral("Ok")) < ok->width() - 8);

        // Screenshots go under QUILLBOX_TEST_BINARY_DIR when it is set, else the working folder; a
        // failed save fails the test.
        const QString directory =
            qEnvironmentVariable("QUILLBOX_TEST_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(directory);
        QVERIFY(box->grab().save(directory + QStringLiteral("/about.png")));
        ok->click();
    });
}

// With the widget headers included, QTEST_MAIN makes a QApplication, which these widget tests
// need.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
