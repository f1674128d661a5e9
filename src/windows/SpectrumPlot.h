// The spectrum view's plot, drawn with QPainter: the level in dBV over frequency from 0 Hz to
// the Nyquist frequency, a grid with labels in engineering format, a marker on the highest
// peak and a cursor that follows the mouse. Without data it says why.
#pragma once

#include "analysis/Spectrum.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace kamre {

class SpectrumPlot : public QWidget {
    Q_OBJECT
public:
    struct Colours {
        QColor background, grid, text, trace, marker;
    };

    explicit SpectrumPlot(QWidget* parent = nullptr);

    void setColours(const Colours& c);
    // The levels of bins 0 .. n - 1 (n >= 2), binHz apart, with the peak to mark; the level
    // axis runs from topDbv down by kSpectrumSpanDb. Repaints when the window system asks.
    void setSpectrum(const std::vector<double>& levelsDbv, double binHz, SpectrumPeak peak,
                     double topDbv);
    // No data: the plot shows the grid and the reason.
    void setNoData(const QString& reason);

    bool hasData() const { return !m_levels.empty(); }
    const QString& reason() const { return m_reason; }
    // The plot area inside the axis labels.
    QRectF plotArea() const;
    // Where a frequency and a level lie in the widget.
    double xOf(double hz) const;
    double yOf(double dbv) const;
    // The point the peak marker points at (the peak's bin and level); none without data.
    std::optional<QPointF> peakMarker() const;
    // The bin under the cursor; none while the mouse is not over the plot area.
    std::optional<int> cursorBin() const { return m_cursorBin; }
    double topDbv() const { return m_top; }
    // The levels drawn (empty without data) and their spacing.
    const std::vector<double>& levels() const { return m_levels; }
    double binHz() const { return m_binHz; }

    QSize sizeHint() const override { return {720, 420}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

signals:
    // The bin under the mouse changed; -1 when it left the plot or there are no data.
    void cursorMoved(int bin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double nyquistHz() const;
    void moveCursor(std::optional<int> bin);

    Colours m_colours;
    std::vector<double> m_levels;
    double m_binHz = 0;
    SpectrumPeak m_peak;
    double m_top = 0;
    QString m_reason;
    std::optional<int> m_cursorBin;
};

} // namespace kamre
