// The slider with its value label.
#include "widgets/ValueSlider.h"

#include <QFontMetrics>

namespace kamre {

ValueSlider::ValueSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showValue();
}

ValueSlider::~ValueSlider()
{
    // A label that no layout took is the slider's own.
    if (m_label && !m_label->parent()) delete m_label;
}

void ValueSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change == SliderValueChange || change == SliderRangeChange) showValue();
}

void ValueSlider::showValue()
{
    if (!m_label) return;
    m_label->setText(QString::number(value()));
    // Wide enough for every value of the range, so that the slider does not move as it changes.
    const QFontMetrics m(m_label->font());
    m_label->setMinimumWidth(std::max(m.horizontalAdvance(QString::number(minimum())),
                                      m.horizontalAdvance(QString::number(maximum()))));
}

} // namespace kamre
