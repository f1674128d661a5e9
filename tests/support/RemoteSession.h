// A run without a window on the simulated instrument with the remote control over it, started
// up as the program starts: for the remote-control tests, which send lines as a client does.
#pragma once

#include "SimSession.h"
#include "TestHost.h"
#include "remote/RemoteControl.h"

#include <QByteArrayView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kamre::test {

// The simulated instrument without noise, for answers worked out by hand.
inline sim::SimConfig quietInstrument()
{
    sim::SimConfig config;
    config.noiseMv = 0.0;
    return config;
}

struct RemoteSession {
    explicit RemoteSession(const sim::SimConfig& config = sim::SimConfig{}) : run(host, config)
    {
        // A per-user folder of the test's own: no set-up file, the start values.
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
        remote = std::make_unique<remote::RemoteControl>(run.session, QStringLiteral("1.6"));
        EXPECT_TRUE(run.startUp());
    }
    // One line from a client; the answer without its last newline.
    std::string ask(const char* line, int client = 1)
    {
        QByteArray a = remote->handleLine(client, QByteArrayView(line));
        if (a.endsWith('\n')) a.chop(1);
        return a.toStdString();
    }
    std::string error(int client = 1) { return ask(":SYST:ERR?", client); }

    QTemporaryDir appData;
    TestHost host;
    SimSession run;
    std::unique_ptr<remote::RemoteControl> remote;
};

} // namespace kamre::test
