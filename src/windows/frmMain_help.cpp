// The Help and About menu items: the user guide opened in the desktop's viewer, and what
// program, toolkit, transport and instrument the user is working with.
#include "windows/frmMain.h"

#include "host/Host.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kamre {

namespace {

// "41021 (0xA03D)": the ID word as the calibration window shows it, and in hex.
QString idText(quint16 id)
{
    return QStringLiteral("%1 (0x%2)")
        .arg(id)
        .arg(QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

void frmMain::MenuHelp_Click()
{
    const QString guide = m_host.programFolder() + QStringLiteral("/docs/user-guide.md");
    if (!QFileInfo(guide).isFile()) {
        m_host.messageBox(QStringLiteral("The user guide was not found:\n") + guide,
                          QStringLiteral("Help"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (!m_host.openDocument(guide))
        m_host.messageBox(QStringLiteral("No viewer could open the user guide:\n") + guide +
                              QStringLiteral("\n\nIt is a text file; any text editor or "
                                             "browser shows it."),
                          QStringLiteral("Help"), MsgButtons::Ok, MsgIcon::Warning);
}

void frmMain::setInstrumentIds(quint16 hardware, quint16 firmware)
{
    st.instrumentIds = InstrumentIds{hardware, firmware};
}

void frmMain::setRemoteStatus(const QString& status, const QString& notice)
{
    m_remoteStatus = status;
    m_remoteNotice = notice;
    showTitle();
}

void frmMain::showTitle()
{
    QString title = QStringLiteral("Orlix - KAMRE  V1.6");
    for (const QString& status : {m_remoteStatus, loggingStatus()})
        if (!status.isEmpty()) title += QStringLiteral("  \u2014  ") + status;
    setWindowTitle(title);
}

void frmMain::MenuAbout_Click()
{
    QString text =
        QStringLiteral("KAMRE ") + QCoreApplication::applicationVersion() +
        QStringLiteral("\nFront panel of the two-channel equivalent-time sampling "
                       "oscilloscope\n\nQt ") +
        QString::fromLatin1(qVersion()) + QStringLiteral("\nTransport: ") +
        (m_transportDescription.isEmpty() ? QStringLiteral("unknown") : m_transportDescription);
    if (st.instrumentIds)
        text += QStringLiteral("\nHardware ID: ") + idText(quint16(st.instrumentIds->hardwareId)) +
                QStringLiteral("\nFirmware ID: ") + idText(quint16(st.instrumentIds->firmwareId));
    else
        text += QStringLiteral("\nHardware and firmware IDs: not read yet (Calibration > Edit "
                               "Calibration Data reads them)");
    if (!m_remoteNotice.isEmpty()) text += QStringLiteral("\n\n") + m_remoteNotice;
    m_host.messageBox(text, QStringLiteral("About KAMRE"), MsgButtons::Ok, MsgIcon::Information);
}

} // namespace kamre
