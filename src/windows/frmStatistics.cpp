// The statistics view: the table of StatisticsTable's rows and the reset button.
#include "windows/frmStatistics.h"

#include "analysis/StatisticsTable.h"
#include "frontpanel/Session.h"
#include "windows/ControlFactory.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kamre {

namespace {

const QStringList& columnTitles()
{
    static const QStringList titles{QStringLiteral("Measurement"), QStringLiteral("Trace"),
                                    QStringLiteral("Current"),     QStringLiteral("Mean"),
                                    QStringLiteral("Min"),         QStringLiteral("Max"),
                                    QStringLiteral("Std dev"),     QStringLiteral("Count")};
    return titles;
}

const std::vector<TraceId>& shownTraces()
{
    static const std::vector<TraceId> traces{TraceId::CH1, TraceId::CH2};
    return traces;
}

} // namespace

frmStatistics::frmStatistics(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  Statistics"));
    setModal(false);

    grdStatistics =
        named(new QTableWidget(3 * int(shownTraces().size()), int(columnTitles().size())),
              QStringLiteral("grdStatistics"),
              tr("Each measurement slot's results on each channel since the last reset"));
    grdStatistics->setHorizontalHeaderLabels(columnTitles());
    grdStatistics->verticalHeader()->hide();
    grdStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStatistics->setSelectionMode(QAbstractItemView::NoSelection);
    grdStatistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdStatistics->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdStatistics->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    lblStatistics = buddy(QStringLiteral("Statistics since the last reset"), grdStatistics);
    lblStatistics->setObjectName(QStringLiteral("lblStatistics"));

    cmdResetStatistics =
        named(new QPushButton(QStringLiteral("Reset")), QStringLiteral("cmdResetStatistics"),
              tr("Start the statistics again"), tr("Reset the statistics"));
    connect(cmdResetStatistics, &QPushButton::clicked, this,
            [this] { cmdResetStatistics_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdResetStatistics);
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblStatistics);
    column->addWidget(grdStatistics);
    column->addLayout(buttons);

    connect(&session.recorder(), &MeasurementRecorder::statisticsChanged, this, [this] {
        if (isVisible()) refreshStatistics();
    });
    connect(&session.panel(), &FrontPanel::measurementSlotChanged, this, [this] {
        if (isVisible()) refreshStatistics();
    });
    refreshStatistics();
}

void frmStatistics::refreshStatistics()
{
    const MeasurementRecorder& r = m_session.recorder();
    const std::vector<StatisticsRow> rows =
        statisticsRows(r.statistics(), r.slotKinds(), shownTraces());
    grdStatistics->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const StatisticsRow& row = rows[std::size_t(i)];
        const QString texts[] = {row.measurement, row.traceName, row.current,   row.mean,
                                 row.min,         row.max,       row.deviation, row.count};
        for (int c = 0; c < int(std::size(texts)); ++c) {
            QTableWidgetItem* item = grdStatistics->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(c >= 2 ? Qt::AlignRight | Qt::AlignVCenter
                                              : Qt::AlignLeft | Qt::AlignVCenter);
                grdStatistics->setItem(i, c, item);
            }
            if (item->text() != texts[c]) item->setText(texts[c]);
        }
    }
}

void frmStatistics::showBeside()
{
    refreshStatistics();
    if (!m_placed && parentWidget()) {
        m_placed = true;
        adjustSize();
        // To the right of the main window where the screen has room, otherwise below it: never
        // over the graticule.
        const QRect main = parentWidget()->frameGeometry();
        const QScreen* screen = parentWidget()->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        QPoint at(main.right() + 1, main.top());
        if (room.isValid() && at.x() + frameGeometry().width() > room.right())
            at = QPoint(main.left(), main.bottom() + 1);
        move(at);
    }
    show();
    raise();
}

void frmStatistics::cmdResetStatistics_Click()
{
    m_session.recorder().resetStatistics();
}

} // namespace kamre
