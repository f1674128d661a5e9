// The spectrum window (View > Spectrum): the magnitude spectrum of a chosen trace's last
// complete sweep, with the window function, the highest peak and a cursor reading. It is shown
// without blocking, one at a time, and works only while it is showing.
#pragma once

#include "state/TraceId.h"

#include <QWidget>

#include <cmath>
#include <limits>

class QComboBox;
class QLabel;

namespace kamre {

class Session;
class SpectrumModel;
class SpectrumPlot;

class frmSpectrum : public QWidget {
    Q_OBJECT
public:
    // The window over the program's session; parent: the main window, above which it stays.
    frmSpectrum(Session& session, QWidget* parent);

    // Shows the window without blocking and brings it to the front.
    void showRaised();

    // The trace shown (as the source list stands).
    TraceId source() const;

    // ---- handlers ----
    void cmbSource_Click();
    void cmbWindow_Click();

    // ---- controls ----
    QComboBox* cmbSource = nullptr;
    QComboBox* cmbWindow = nullptr;
    SpectrumPlot* picSpectrum = nullptr;
    QLabel* lblPeak = nullptr;   // "Peak: <frequency>, <level>" or why there is none
    QLabel* lblCursor = nullptr; // the reading under the mouse

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes the source's spectrum anew and has the plot repaint it.
    void refresh();
    void showCursor(int bin);

    Session& m_session;
    SpectrumModel& m_model;
    double m_top = std::numeric_limits<double>::quiet_NaN();
};

} // namespace kamre
