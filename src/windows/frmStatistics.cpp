// The statistics view: the table of StatisticsTable's rows and the reset button.
#include "windows/frmStatistics.h"

#include "analysis/StatisticsTable.h"
#include "frontpanel/RefMath.h"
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

} // namespace

QPoint placeBeside(const QRect& main, const QSize& size, const QRect& room, const QRect& keepClear)
{
    const QPoint right(main.right() + 1, main.top());
    const QPoint below(main.left(), main.bottom() + 1);
    if (!room.isValid()) return right;
    for (const QPoint& p : {right, below})
        if (room.contains(QRect(p, size))) return p;
    const QPoint corner(room.right() + 1 - size.width(), room.bottom() + 1 - size.height());
    if (room.contains(QRect(corner, size)) && !QRect(corner, size).intersects(keepClear))
        return corner;
    return right;
}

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
    // The math trace and the references have rows while they are shown.
    connect(&session.panel().refMath(), &RefMath::mathChanged, this, [this] {
        if (isVisible()) refreshStatistics();
    });
    connect(&session.panel().refMath(), &RefMath::referenceChanged, this, [this] {
        if (isVisible()) refreshStatistics();
    });
    refreshStatistics();
}

std::vector<TraceId> frmStatistics::shownTraces() const
{
    std::vector<TraceId> traces{TraceId::CH1, TraceId::CH2};
    const RefMath& extra = m_session.panel().refMath();
    if (extra.math().shown) traces.push_back(TraceId::MATH);
    for (int n = 1; n <= kReferenceCount; ++n)
        if (extra.referenceShown(n) && extra.reference(n).saved)
            traces.push_back(n == 1 ? TraceId::REF1 : TraceId::REF2);
    return traces;
}

void frmStatistics::refreshStatistics()
{
    const MeasurementRecorder& r = m_session.recorder();
    const std::vector<StatisticsRow> rows =
        statisticsRows(r.statistics(), r.slotKinds(), shownTraces());
    const bool grown = int(rows.size()) != grdStatistics->rowCount();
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
    if (grown && m_placed) fitTable();
}

void frmStatistics::fitTable()
{
    // The whole table shows, without scroll bars.
    grdStatistics->resizeColumnsToContents();
    grdStatistics->resizeRowsToContents();
    int width = 2 * grdStatistics->frameWidth(), height = width;
    for (int c = 0; c < grdStatistics->columnCount(); ++c) width += grdStatistics->columnWidth(c);
    for (int r = 0; r < grdStatistics->rowCount(); ++r) height += grdStatistics->rowHeight(r);
    height += grdStatistics->horizontalHeader()->sizeHint().height();
    grdStatistics->setMinimumSize(width, height);
    adjustSize();
}

void frmStatistics::showBeside(const QRect& keepClear)
{
    refreshStatistics();
    if (!m_placed && parentWidget()) {
        m_placed = true;
        fitTable();
        const QScreen* screen = parentWidget()->screen();
        const QRect frame = frameGeometry();
        const QPoint at = placeBeside(parentWidget()->frameGeometry(), frame.size(),
                                      screen ? screen->availableGeometry() : QRect(), keepClear);
        // frameGeometry includes the title bar, move() places the frame's corner.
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
