// Host for the running program.
#include "host/QtHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTime>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace kamre {

QtHost::QtHost()
{
    m_clock.start();
}

void QtHost::sleepMs(int ms)
{
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void QtHost::processEvents()
{
    QCoreApplication::processEvents();
}

std::int64_t QtHost::monotonicUs()
{
    return m_clock.nsecsElapsed() / 1000;
}

double QtHost::secondsSinceMidnight()
{
    return QTime(0, 0).msecsTo(QTime::currentTime()) / 1000.0;
}

QDateTime QtHost::now()
{
    return QDateTime::currentDateTime();
}

QString QtHost::shortDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

std::optional<QString> QtHost::environment(const QString& name)
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData())) return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

QString QtHost::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString QtHost::userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString elidedMessage(const QString& text, int maxLineChars, int maxLines)
{
    const QChar ellipsis(0x2026);
    QStringList lines = text.split(QLatin1Char('\n'));
    bool cut = false;
    if (lines.size() > maxLines) {
        lines = lines.mid(0, maxLines - 1);
        lines << QString(ellipsis);
        cut = true;
    }
    const int keep = (maxLineChars - 1) / 2;
    for (QString& l : lines) {
        if (l.size() <= maxLineChars) continue;
        l = l.left(keep) + ellipsis + l.right(keep);
        cut = true;
    }
    return cut ? lines.join(QLatin1Char('\n')) : QString();
}

namespace {

// What a box answers that the program's end closes or does not show.
MsgResult answerWhenEnding(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

} // namespace

void QtHost::setEnding()
{
    m_ending = true;
    // A box open in the window thread's nested event loop returns from its exec() at once.
    if (m_openBox) m_openBox->reject();
}

MsgResult QtHost::messageBox(const QString& text, const QString& title, MsgButtons buttons,
                             MsgIcon icon)
{
    // Input that waited while the program was blocked (Ctrl+X, the close box) is taken first: the
    // box would block input to the window and so throw it away.
    QCoreApplication::processEvents();
    if (m_ending) return answerWhenEnding(buttons);
    QMessageBox box(m_parent);
    // A long text (a path of many kilobytes) would make a box larger than the screen, its
    // buttons out of reach: it is shown shortened, whole in the details.
    const QString shortened = elidedMessage(text);
    box.setText(shortened.isEmpty() ? text : shortened);
    if (!shortened.isEmpty()) box.setDetailedText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Indexed by MsgIcon and MsgButtons, in their order.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                  QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
    static const QMessageBox::StandardButtons buttonSets[] = {
        QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Yes | QMessageBox::No};
    box.setIcon(icons[static_cast<int>(icon)]);
    box.setStandardButtons(buttonSets[static_cast<int>(buttons)]);
    m_openBox = &box;
    const int answer = box.exec();
    m_openBox = nullptr;
    // Closed by the program's end: no button was pressed.
    if (m_ending) return answerWhenEnding(buttons);
    switch (answer) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

QString QtHost::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, dir, filter);
}

QString QtHost::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, dir, filter);
}

QString QtHost::browseFolder(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, dir);
}

void QtHost::printError(const QString& text)
{
    std::fprintf(stderr, "kamre: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool QtHost::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtHost::endProgram(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace kamre
