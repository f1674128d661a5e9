// What the running program's hosts share, with a window or without: the real clock, sleeps,
// event processing, the environment and the user's folders. The dialogs and boxes are each
// host's own.
#pragma once

#include "host/Host.h"

#include <QElapsedTimer>

namespace kamre {

class SystemHost : public Host {
public:
    SystemHost();

    void sleepMs(int ms) override;
    void processEvents() override;
    std::int64_t monotonicUs() override;
    double secondsSinceMidnight() override;
    QDateTime now() override;
    QString shortDate(const QDate& date) override;
    std::optional<QString> environment(const QString& name) override;
    QString programFolder() override;
    QString userConfigFolder() override;

private:
    QElapsedTimer m_clock;
};

} // namespace kamre
