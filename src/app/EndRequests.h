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
    // end runs on this object's thread, from its event loop, for every request; it must be
    // safe to run more than once. Signals the process ignores stay ignored. A second signal of
    // a kind that arrives before the first one's end has run ends the process at once, by the
    // signal's default action. One object at a time.
    explicit EndRequests(std::function<void()> end, QObject* parent = nullptr);
    // Gives the signals back their earlier handling.
    ~EndRequests() override;

    // The signals caught on this platform.
    static std::vector<int> caughtSignals();

private:
    void readRequests();

    std::function<void()> m_end;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kamre
