// Everything the program does that blocks, asks the user or reads the outside world.
// The running program uses QtHost; tests use a host with a virtual clock and scripted answers.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace kamre {

enum class MsgButtons { Ok, OkCancel, RetryCancel, YesNo };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Retry, Yes, No };

class Host {
public:
    virtual ~Host() = default;

    // Blocks the window thread; window events do not run meanwhile.
    virtual void sleepMs(int ms) = 0;
    // Lets pending window events (including timer ticks) run once.
    virtual void processEvents() = 0;
    // Monotonic time in microseconds since an arbitrary origin; sleeps advance it.
    virtual std::int64_t monotonicUs() = 0;
    // Seconds since local midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    virtual QDateTime now() = 0;
    // Short date in the user's locale, e.g. "18.12.2026".
    virtual QString shortDate(const QDate& date) = 0;
    virtual std::optional<QString> environment(const QString& name) = 0;
    // The folder the program's executable lies in.
    virtual QString programFolder() = 0;
    // The user's folder for configuration files (where the application-data folder is, when
    // the environment names none).
    virtual QString userConfigFolder() = 0;

    // Modal message box; returns the button pressed.
    virtual MsgResult messageBox(const QString& text, const QString& title = QString(),
                                 MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None) = 0;
    // File dialogs return an empty text when the user cancels. dir is the folder the dialog
    // opens in, or a file in it whose name is proposed; filter lists entries "Caption (*.ext)"
    // separated by ";;", the first one selected. openFileName takes an existing file only,
    // openOrNewFileName also the name of a new one (which the caller creates).
    virtual QString openFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString openOrNewFileName(const QString& caption, const QString& dir,
                                      const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString browseFolder(const QString& caption, const QString& dir) = 0;
    // Writes one line to the terminal the program was started from (standard error), for what
    // must be told where no box may be shown, as while the program ends.
    virtual void printError(const QString& text) = 0;
    // Opens a local document (the user guide) in the desktop's viewer for its type, without
    // waiting for it; false when no viewer could be started.
    virtual bool openDocument(const QString& path) = 0;

    // Ends the program at once with the given exit status (non-zero after a fatal message).
    // Does not return.
    [[noreturn]] virtual void endProgram(int status) = 0;
};

} // namespace kamre
