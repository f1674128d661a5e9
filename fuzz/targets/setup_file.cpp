// Fuzz target: the set-up file reader (frmMain::loadSetupFile, each line through setConfigVal)
// with the input as a file's bytes, on the shared main window, as at the start-up: before the
// display is ready, so that the handlers the lines run do not draw (a picture per line would make
// an input take a tenth of a second).
// An input whose length is a multiple of 8 also checks that the settings it leaves survive their
// own round trips: saved, loaded and saved again, and again, the second file is the same as the
// third. (The first may differ: a value the controls cannot show, such as a channel position
// beyond the wheel's 0..1024, is kept until a control takes it in.) Each round trip loads all 48
// settings, more work than most inputs are: on every input it would slow the search tenfold.
#include "FuzzCheck.h"
#include "FuzzWindow.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prints the lines in which two saved files differ.
void printDifference(const QByteArray& first, const QByteArray& second)
{
    const QList<QByteArray> a = first.split('\n'), b = second.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i).trimmed(), y = b.value(i).trimmed();
        if (x != y) std::fprintf(stderr, "saved: %s\nagain: %s\n", x.data(), y.data());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzWindow& f = fuzz::FuzzWindow::instance();
    static const QString input = f.appData.filePath(QStringLiteral("input.txt"));
    static const QString saved = f.appData.filePath(QStringLiteral("saved.txt"));

    {
        QFile file(input);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    f.st.displayReady = false;
    f.run([&] {
        f.w.loadSetupFile(input);
        if (size % 8 != 0) return;
        FUZZ_CHECK(f.w.saveconfigsmon(saved).written);
        f.w.loadSetupFile(saved);
        FUZZ_CHECK(f.w.saveconfigsmon(saved).written);
        const QByteArray first = contents(saved);
        f.w.loadSetupFile(saved);
        FUZZ_CHECK(f.w.saveconfigsmon(saved).written);
        const QByteArray second = contents(saved);
        if (second != first) printDifference(first, second);
        FUZZ_CHECK(second == first);
    });
    f.st.displayReady = true;
    return 0;
}
