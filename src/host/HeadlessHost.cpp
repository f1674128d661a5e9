// Host for a run without a window.
#include "host/HeadlessHost.h"

#include <cstdlib>

namespace kamre {

HeadlessHost::HeadlessHost(std::FILE* out, int retries, int retryPauseMs)
    : m_out(out), m_retries(retries), m_retryPauseMs(retryPauseMs)
{}

MsgResult HeadlessHost::messageBox(const QString& text, const QString&, MsgButtons buttons, MsgIcon)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    printError(shown);
    if (buttons != MsgButtons::RetryCancel) m_retryText.clear();
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        // The box's default button: the request that raised it is what a person had asked for.
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        // These boxes ask before something is replaced or overwritten (a file, the instrument's
        // calibration): without a person to agree, nothing is.
        return MsgResult::No;
    case MsgButtons::RetryCancel:
        break;
    }
    if (text != m_retryText) {
        m_retryText = text;
        m_retried = 0;
    }
    if (m_retried >= m_retries) {
        printError(QStringLiteral("Still failing after %1 retries: giving up.").arg(m_retries));
        m_retryText.clear();
        return MsgResult::Cancel;
    }
    ++m_retried;
    printError(QStringLiteral("Retrying (%1 of %2)...").arg(m_retried).arg(m_retries));
    // A person reads the box before pressing Retry: a device being plugged in or switched on
    // gets that moment too.
    sleepMs(m_retryPauseMs);
    return MsgResult::Retry;
}

QString HeadlessHost::openFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString HeadlessHost::openOrNewFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString HeadlessHost::saveFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString HeadlessHost::browseFolder(const QString&, const QString&)
{
    return {};
}

void HeadlessHost::printError(const QString& text)
{
    std::fprintf(m_out, "kamre: %s\n", text.toLocal8Bit().constData());
    std::fflush(m_out);
}

bool HeadlessHost::openDocument(const QString&)
{
    return false;
}

void HeadlessHost::endProgram(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace kamre
