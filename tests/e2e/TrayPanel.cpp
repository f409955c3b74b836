#include "TrayPanel.h"
#include "DBusSession.h"
#include "Desktop.h"
#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int StartTimeoutMs = 20000;

// tint2 17: the notification area alone, 32 pixels high, in a frame (so
// that it is seen to be drawn: more than one colour).
const QByteArray Tint2Configuration = "rounded = 0\n"
                                      "border_width = 1\n"
                                      "background_color = #404040 100\n"
                                      "border_color = #a0a0a0 100\n"
                                      "panel_items = S\n"
                                      "panel_position = top right horizontal\n"
                                      "panel_size = 100% 32\n"
                                      "panel_margin = 0 0\n"
                                      "panel_padding = 4 0 4\n"
                                      "panel_background_id = 1\n"
                                      "panel_dock = 0\n"
                                      "panel_layer = top\n"
                                      "strut_policy = none\n"
                                      "autohide = 0\n"
                                      "systray_padding = 4 2 4\n"
                                      "systray_background_id = 0\n"
                                      "systray_icon_size = 22\n";

// lxpanel 0.10: a separator that shows the panel is drawn, free space,
// then the notification area ("tray"); nothing moves when an icon comes.
const QByteArray LxPanelConfiguration = "Global {\n"
                                        "  edge=top\n"
                                        "  allign=left\n"
                                        "  margin=0\n"
                                        "  widthtype=percent\n"
                                        "  width=100\n"
                                        "  height=32\n"
                                        "  transparent=0\n"
                                        "  setdocktype=1\n"
                                        "  setpartialstrut=0\n"
                                        "  background=0\n"
                                        "  iconsize=24\n"
                                        "}\n"
                                        "Plugin {\n"
                                        "  type=separator\n"
                                        "}\n"
                                        "Plugin {\n"
                                        "  type=space\n"
                                        "  expand=1\n"
                                        "  Config {\n"
                                        "    Size=2\n"
                                        "  }\n"
                                        "}\n"
                                        "Plugin {\n"
                                        "  type=tray\n"
                                        "}\n";

// xfce4-panel 4.18 reads its layout from xfconf: one panel along the top,
// a show-desktop button that shows the panel is drawn, a separator that
// takes the free space, then the Status Tray plugin (StatusNotifierItems
// and XEmbed icons in one); nothing moves when an icon comes.
const QByteArray Xfce4PanelConfiguration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<channel name=\"xfce4-panel\" version=\"1.0\">\n"
    "  <property name=\"configver\" type=\"int\" value=\"2\"/>\n"
    "  <property name=\"panels\" type=\"array\">\n"
    "    <value type=\"int\" value=\"1\"/>\n"
    "    <property name=\"panel-1\" type=\"empty\">\n"
    "      <property name=\"position\" type=\"string\" value=\"p=6;x=0;y=0\"/>\n"
    "      <property name=\"length\" type=\"uint\" value=\"100\"/>\n"
    "      <property name=\"position-locked\" type=\"bool\" value=\"true\"/>\n"
    "      <property name=\"size\" type=\"uint\" value=\"30\"/>\n"
    "      <property name=\"plugin-ids\" type=\"array\">\n"
    "        <value type=\"int\" value=\"1\"/>\n"
    "        <value type=\"int\" value=\"2\"/>\n"
    "        <value type=\"int\" value=\"3\"/>\n"
    "      </property>\n"
    "    </property>\n"
    "  </property>\n"
    "  <property name=\"plugins\" type=\"empty\">\n"
    "    <property name=\"plugin-1\" type=\"string\" value=\"showdesktop\"/>\n"
    "    <property name=\"plugin-2\" type=\"string\" value=\"separator\">\n"
    "      <property name=\"expand\" type=\"bool\" value=\"true\"/>\n"
    "      <property name=\"style\" type=\"uint\" value=\"0\"/>\n"
    "    </property>\n"
    "    <property name=\"plugin-3\" type=\"string\" value=\"systray\"/>\n"
    "  </property>\n"
    "</channel>\n";

// lxqt-panel 1.2: one panel along the top, free space, then its
// StatusNotifierItem plugin on the right; nothing moves when an icon comes.
const QByteArray LxqtPanelConfiguration = "panels=panel1\n"
                                          "\n"
                                          "[panel1]\n"
                                          "plugins=spacer,statusnotifier\n"
                                          "position=Top\n"
                                          "desktop=0\n"
                                          "panelSize=32\n"
                                          "iconSize=22\n"
                                          "\n"
                                          "[spacer]\n"
                                          "type=spacer\n"
                                          "expandable=true\n"
                                          "\n"
                                          "[statusnotifier]\n"
                                          "type=statusnotifier\n"
                                          "alignment=Right\n";
// LXQt's default look (without a theme named the panel is plain black).
const QByteArray LxqtConfiguration = "[General]\n"
                                     "theme=Clearlooks\n";

QByteArray tint2Configuration(TrayPanel::Layout layout)
{
    QByteArray text = Tint2Configuration;
    if (layout == TrayPanel::AsOnADesktop)
        text.replace("panel_items = S\n", "panel_items = FS\n")
            .replace("strut_policy = none\n", "strut_policy = follow_size\n");
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

// xfconfd lies in a folder named after the machine's architecture.
QString settingsDaemonPath()
{
    const QDir libraries(QStringLiteral("/usr/lib"));
    for (const QString &folder : libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = libraries.filePath(folder + QStringLiteral("/xfce4/xfconf/xfconfd"));
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStringLiteral("xfconfd");
}

} // namespace

TrayPanel::TrayPanel(Host host, Desktop &desktop, DBusSession &bus, Layout layout)
    : m_host(host)
    , m_layout(layout)
    , m_desktop(desktop)
    , m_bus(bus)
{
}

TrayPanel::~TrayPanel()
{
    Stop(m_panel);
    Stop(m_settingsDaemon);
}

bool TrayPanel::writeConfiguration()
{
    const QString config = m_desktop.configHome();
    bool written = false;
    switch (m_host) {
    case Tint2:
        written = writeFile(config + QStringLiteral("/tint2/tint2rc"), tint2Configuration(m_layout));
        break;
    case LxPanel:
        written = writeFile(config + QStringLiteral("/lxpanel/quillbox/panels/panel"), LxPanelConfiguration);
        break;
    case Xfce4Panel:
        written = writeFile(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
                            Xfce4PanelConfiguration);
        break;
    case LxqtPanel:
        written = writeFile(config + QStringLiteral("/lxqt/panel.conf"), LxqtPanelConfiguration)
            && writeFile(config + QStringLiteral("/lxqt/lxqt.conf"), LxqtConfiguration);
        break;
    }
    if (!written)
        m_error = QStringLiteral("cannot write the panel's configuration below ") + config;
    return written;
}

bool TrayPanel::startSettingsDaemon()
{
    // The test's bus starts no services on demand, so xfconfd, which the
    // panel reads its layout from, is started here.
    if (!m_desktop.startProcess(m_settingsDaemon, settingsDaemonPath(), {})) {
        m_error = m_desktop.error();
        return false;
    }
    if (!m_bus.waitForName(QStringLiteral("org.xfce.Xfconf"), StartTimeoutMs)) {
        m_error = QStringLiteral("xfconfd never took its name on the bus");
        return false;
    }
    return true;
}

bool TrayPanel::start()
{
    if (!writeConfiguration())
        return false;
    // tint2 draws nothing until a window manager runs; xfce4-panel reads its
    // layout from xfconfd.
    if ((m_host == Tint2 && !m_desktop.startWindowManager()) || (m_host == Xfce4Panel && !startSettingsDaemon())) {
        if (m_error.isEmpty())
            m_error = m_desktop.error();
        return false;
    }
    // Once in some twenty starts tint2 ran on without ever showing its
    // panel; started again, it does.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (startPanel())
            return true;
        qWarning("panel, attempt %d: %s", attempt, qPrintable(m_error));
        Stop(m_panel);
    }
    return false;
}

bool TrayPanel::startPanel()
{
    bool started = false;
    switch (m_host) {
    case Tint2:
        started = m_desktop.startProcess(m_panel, QStringLiteral("tint2"),
                                         {QStringLiteral("-c"), m_desktop.configHome() + QStringLiteral("/tint2/tint2rc")});
        break;
    case LxPanel:
        started = m_desktop.startProcess(m_panel, QStringLiteral("lxpanel"),
                                         {QStringLiteral("--profile"), QStringLiteral("quillbox")});
        break;
    case Xfce4Panel:
        // Without the check the panel does not start before a window manager.
        started = m_desktop.startProcess(m_panel, QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
        break;
    case LxqtPanel:
        started = m_desktop.startProcess(m_panel, QStringLiteral("lxqt-panel"), {});
        break;
    }
    if (!started) {
        m_error = m_desktop.error();
        return false;
    }
    QString window;
    if (!WaitFor([&] { return m_panel.state() == QProcess::Running && !(window = panelWindow()).isEmpty(); },
                 StartTimeoutMs)) {
        m_error = QStringLiteral("the panel never showed");
        return false;
    }
    // The StatusNotifierItem hosts run their own watcher.
    if ((m_host == Xfce4Panel || m_host == LxqtPanel)
        && !m_bus.waitForName(QStringLiteral("org.kde.StatusNotifierWatcher"), StartTimeoutMs)) {
        m_error = QStringLiteral("the panel's StatusNotifierWatcher never took its name on the bus");
        return false;
    }
    if (!waitUntilPainted(m_desktop.geometry(window))) {
        m_error = QStringLiteral("the panel never finished drawing itself");
        return false;
    }
    return true;
}

bool TrayPanel::waitUntilPainted(const QRect &area) const
{
    // A panel may be of one colour all over, so "drawn" is: its corners no
    // longer show the black of the bare screen, and nothing changes between
    // two looks.
    const int width = Desktop::screenSize().width();
    auto isBlack = [&](const QByteArray &image, const QPoint &point) {
        const qsizetype at = (qsizetype(point.y()) * width + point.x()) * 3;
        return at + 2 >= image.size() || (image[at] == 0 && image[at + 1] == 0 && image[at + 2] == 0);
    };
    QByteArray previous;
    return WaitFor(
        [&] {
            const QByteArray image = m_desktop.screenImage();
            const bool steady = image == previous;
            previous = image;
            return steady && !isBlack(image, area.topLeft()) && !isBlack(image, area.bottomRight());
        },
        StartTimeoutMs);
}

QString TrayPanel::panelWindow() const
{
    static const char *const classes[] = {"tint2", "lxpanel", "xfce4-panel", "lxqt-panel"};
    // The panel is the program's window along the top edge, as wide as the
    // screen; its other windows are small or hidden.
    for (const QString &window : m_desktop.visibleWindows(QString::fromLatin1(classes[m_host]))) {
        const QRect area = m_desktop.geometry(window);
        if (area.top() == 0 && area.width() == Desktop::screenSize().width() && area.height() >= 16
            && m_desktop.isTopLevel(window))
            return window;
    }
    return QString();
}

QRect TrayPanel::area() const { return m_desktop.geometry(panelWindow()); }

QString TrayPanel::menuClass() const
{
    switch (m_host) {
    case Xfce4Panel:
        // The Status Tray plugin runs in a process of its own, the panel's
        // plugin wrapper.
        return QStringLiteral("wrapper-2.0");
    case LxqtPanel:
        return QStringLiteral("lxqt-panel");
    case Tint2:
    case LxPanel:
        break;
    }
    return QString();
}
