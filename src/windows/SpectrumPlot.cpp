// The spectrum plot: axes from SpectrumAxes, painted in one pass.
#include "windows/SpectrumPlot.h"

#include "analysis/SpectrumAxes.h"
#include "panel/EngFormat.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace kamre {

namespace {

// Room for the level labels on the left, the frequency labels below.
constexpr double kLeft = 64, kRight = 24, kTop = 28, kBottom = 32;
constexpr int kFrequencyLines = 8;

QString levelLabel(double dbv, const QLocale& locale)
{
    return locale.toString(dbv, 'f', 0);
}

} // namespace

SpectrumPlot::SpectrumPlot(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_colours = {Qt::black, QColor(92, 92, 92), Qt::white, Qt::yellow, QColor(255, 128, 128)};
}

void SpectrumPlot::setColours(const Colours& c)
{
    m_colours = c;
    update();
}

void SpectrumPlot::setSpectrum(const std::vector<double>& levelsDbv, double binHz,
                               SpectrumPeak peak, double topDbv)
{
    if (levelsDbv.size() < 2 || !(binHz > 0)) return setNoData(QString());
    m_levels = levelsDbv;
    m_binHz = binHz;
    m_peak = peak;
    m_top = topDbv;
    m_reason.clear();
    if (m_cursorBin && *m_cursorBin >= int(m_levels.size())) m_cursorBin.reset();
    if (m_cursorBin) emit cursorMoved(*m_cursorBin); // the level under it is new
    update();
}

void SpectrumPlot::setNoData(const QString& reason)
{
    m_levels.clear();
    m_reason = reason;
    moveCursor(std::nullopt);
    update();
}

QRectF SpectrumPlot::plotArea() const
{
    return QRectF(kLeft, kTop, std::max(1.0, width() - kLeft - kRight),
                  std::max(1.0, height() - kTop - kBottom));
}

double SpectrumPlot::nyquistHz() const
{
    return m_levels.empty() ? 0 : m_binHz * double(m_levels.size() - 1);
}

double SpectrumPlot::xOf(double hz) const
{
    const QRectF a = plotArea();
    const double f = nyquistHz();
    return f > 0 ? a.left() + a.width() * hz / f : a.left();
}

double SpectrumPlot::yOf(double dbv) const
{
    const QRectF a = plotArea();
    const double below = std::clamp(m_top - dbv, 0.0, kSpectrumSpanDb);
    return a.top() + a.height() * below / kSpectrumSpanDb;
}

std::optional<QPointF> SpectrumPlot::peakMarker() const
{
    if (m_levels.empty()) return std::nullopt;
    return QPointF(xOf(m_peak.frequencyHz), yOf(m_peak.levelDbv));
}

void SpectrumPlot::moveCursor(std::optional<int> bin)
{
    if (bin == m_cursorBin) return;
    m_cursorBin = bin;
    emit cursorMoved(bin.value_or(-1));
    update();
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF a = plotArea();
    const QPointF p = event->position();
    if (m_levels.empty() || !a.contains(p)) {
        moveCursor(std::nullopt);
        return;
    }
    const double hz = (p.x() - a.left()) / a.width() * nyquistHz();
    moveCursor(nearestBin(hz, m_binHz, int(m_levels.size())));
}

void SpectrumPlot::leaveEvent(QEvent*)
{
    moveCursor(std::nullopt);
}

void SpectrumPlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_colours.background);
    const QRectF a = plotArea();
    const QLocale locale;
    const EngFormat eng = EngFormat::of(locale);
    const QFontMetricsF fm(font());

    // The grid: 10 dB apart, frequencies on 1-2-5 steps.
    p.setPen(QPen(m_colours.grid, 0));
    p.drawRect(a);
    p.setPen(QPen(m_colours.grid, 0, Qt::DotLine));
    for (double db = m_top - kSpectrumSpanDb; db <= m_top + 1e-9; db += 10) {
        const double y = yOf(db);
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    }
    const std::vector<double> freqs =
        m_levels.empty() ? std::vector<double>{} : gridLines(0, nyquistHz(), kFrequencyLines);
    for (double f : freqs) p.drawLine(QPointF(xOf(f), a.top()), QPointF(xOf(f), a.bottom()));

    // The labels.
    p.setPen(m_colours.text);
    for (double db = m_top - kSpectrumSpanDb; db <= m_top + 1e-9; db += 20) {
        const QRectF box(0, yOf(db) - fm.height() / 2, kLeft - 6, fm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, levelLabel(db, locale));
    }
    p.drawText(QRectF(0, 4, kLeft + 80, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("dBV (RMS)"));
    for (double f : freqs) {
        const QString t = f == 0 ? QStringLiteral("0Hz") : eng(f, 4, QLatin1String("Hz"));
        const double w = fm.horizontalAdvance(t);
        const double x = std::clamp(xOf(f) - w / 2, 0.0, width() - w);
        p.drawText(QPointF(x, a.bottom() + 4 + fm.ascent()), t);
    }

    if (m_levels.empty()) {
        p.setPen(m_colours.text);
        p.drawText(a, Qt::AlignCenter | Qt::TextWordWrap, m_reason);
        return;
    }

    // The trace.
    QPolygonF line;
    line.reserve(qsizetype(m_levels.size()));
    for (std::size_t k = 0; k < m_levels.size(); ++k)
        line << QPointF(xOf(double(k) * m_binHz), yOf(m_levels[k]));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(a);
    p.setPen(QPen(m_colours.trace, 1.2));
    p.drawPolyline(line);
    p.setClipping(false);

    // The peak: a triangle above it pointing down, its frequency and level beside.
    const QPointF top = *peakMarker();
    const double tipY = std::max(a.top() + 10, top.y() - 3);
    QPainterPath marker;
    marker.moveTo(top.x(), tipY);
    marker.lineTo(top.x() - 5, tipY - 9);
    marker.lineTo(top.x() + 5, tipY - 9);
    marker.closeSubpath();
    p.fillPath(marker, m_colours.marker);
    const QString text = eng(m_peak.frequencyHz, 4, QLatin1String("Hz")) + QStringLiteral("  ") +
                         locale.toString(m_peak.levelDbv, 'f', 1) + QStringLiteral(" dBV");
    const double tw = fm.horizontalAdvance(text);
    const double tx = std::clamp(top.x() + 8, a.left() + 2, a.right() - tw - 2);
    p.setPen(m_colours.marker);
    p.drawText(QPointF(tx, std::max(a.top() + fm.ascent(), tipY - 10)), text);

    // The cursor.
    if (m_cursorBin) {
        const double x = xOf(double(*m_cursorBin) * m_binHz);
        p.setPen(QPen(m_colours.text, 0, Qt::DashLine));
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        p.setPen(QPen(m_colours.text, 1.5));
        p.drawEllipse(QPointF(x, yOf(m_levels[std::size_t(*m_cursorBin)])), 3, 3);
    }
}

} // namespace kamre
