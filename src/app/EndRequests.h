// Ends the program the way File > Exit does when the system asks it to end: on SIGTERM, SIGINT
// and SIGHUP (POSIX), and when the desktop session ends.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace kamre {

class EndRequests : public QObject {
    Q_OBJECT
public:
    // Catches the signals from here on, for as long as this object lives (a request that comes
    // before setEnd is seen through requested() only). end runs on this object's thread, from its
    // event loop, for every request (also for one that comes while an earlier request's end runs:
    // it must be safe to run more than once). Signals the process ignores stay ignored. One object
    // at a time.
    explicit EndRequests(QObject* parent = nullptr);
    EndRequests(std::function<void()> end, QObject* parent = nullptr);
    // Gives the signals back their earlier handling.
    ~EndRequests() override;

    void setEnd(std::function<void()> end);
    // Whether an end has been asked for, by a signal or the session, since this object was made:
    // safe to ask at any moment, also before the event loop has run (a signal handler sets it).
    static bool requested();

    // The signals caught on this platform.
    static std::vector<int> caughtSignals();

private:
    void readRequests();
    void runEnd();

    std::function<void()> m_end;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kamre
