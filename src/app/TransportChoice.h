// Picks the transport once at start: the simulated instrument, or the vendor library loaded at
// run time, optionally wrapped by the protocol trace.
#pragma once

#include "device/Transport.h"

#include <QString>
#include <memory>

namespace kamre {

class Host;

struct TransportOptions {
    bool simulate = false;
    QString usbLibrary; // empty: the library's platform name
    QString traceFile;  // empty: no trace
};

class TransportChoice {
public:
    TransportChoice(const TransportOptions& options, Host& host);
    ~TransportChoice();
    Transport& transport() { return *m_top; }
    // Why the vendor library could not be used, naming it and pointing to --simulate; empty
    // when it loaded or is not used. The program cannot go on without it.
    const QString& loadError() const { return m_loadError; }
    // Why the protocol trace could not be opened; empty when it was, or none was asked for. The
    // program goes on without it.
    const QString& traceError() const { return m_traceError; }
    // What the program talks to, for the user: "simulated instrument", or "vendor library "
    // and the name or path it is loaded by ("(not loaded)" after it when it failed), then
    // ", protocol trace to " and the file while the trace is written.
    const QString& description() const { return m_description; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Transport* m_top = nullptr;
    QString m_loadError;
    QString m_traceError;
    QString m_description;
};

} // namespace kamre
