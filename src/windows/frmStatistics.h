// The statistics view: for each slot of the results panel and each trace shown, the current value,
// mean, minimum, maximum, deviation and count since the last reset, in a small window of its
// own beside the main window, with the button that resets them.
#pragma once

#include "state/TraceId.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kamre {

class Session;

// Where a window of frame size opens beside the main window's frame main on a desktop whose free
// area is room: to the right of main, else below it, else in room's bottom right corner as long
// as that keeps clear of keepClear; otherwise to the right of main, whatever room says.
QPoint placeBeside(const QRect& main, const QSize& size, const QRect& room, const QRect& keepClear);

class frmStatistics : public QDialog {
    Q_OBJECT
public:
    // The view over the session's statistics; parent: the main window, beside which it opens.
    frmStatistics(Session& session, QWidget* parent);

    // Shows the window without blocking, brought up to date; the first time beside the main
    // window (placeBeside), clear of keepClear (the screen picture, in desktop coordinates).
    void showBeside(const QRect& keepClear);
    // Rewrites the table from the statistics (while the window shows).
    void refreshStatistics();

    // ---- handlers ----
    void cmdResetStatistics_Click();

    // ---- controls ----
    QLabel* lblStatistics = nullptr;
    QTableWidget* grdStatistics = nullptr;
    QPushButton* cmdResetStatistics = nullptr;

private:
    // CH1 and CH2, then the math trace and the references that are shown.
    std::vector<TraceId> shownTraces() const;
    // Sizes the window so that the whole table shows.
    void fitTable();

    Session& m_session;
    bool m_placed = false;
};

} // namespace kamre
