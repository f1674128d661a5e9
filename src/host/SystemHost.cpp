// The real clock and the system's services, for both of the running program's hosts.
#include "host/SystemHost.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>
#include <QTime>

namespace kamre {

SystemHost::SystemHost()
{
    m_clock.start();
}

void SystemHost::sleepMs(int ms)
{
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void SystemHost::processEvents()
{
    QCoreApplication::processEvents();
}

std::int64_t SystemHost::monotonicUs()
{
    return m_clock.nsecsElapsed() / 1000;
}

double SystemHost::secondsSinceMidnight()
{
    return QTime(0, 0).msecsTo(QTime::currentTime()) / 1000.0;
}

QDateTime SystemHost::now()
{
    return QDateTime::currentDateTime();
}

QString SystemHost::shortDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

std::optional<QString> SystemHost::environment(const QString& name)
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData())) return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

QString SystemHost::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString SystemHost::userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace kamre
