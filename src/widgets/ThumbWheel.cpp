// ThumbWheel: inner scroll bar, face drawing, drag and arrow handling, design-time settings.
#include "widgets/ThumbWheel.h"

#include "util/Rounding.h"
#include "widgets/WheelArithmetic.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace kamre {

// The drawing surface: shows the face and takes the mouse; everything else is the wheel's.
class ThumbWheelFace : public QWidget {
public:
    // The wheel is also the Qt parent and so deletes this widget, which means m_wheel stays valid
    // for as long as the face takes events.
    explicit ThumbWheelFace(ThumbWheel* wheel) : QWidget(wheel), m_wheel(wheel)
    {
        setObjectName(QStringLiteral("Slider"));
        setAccessibleName(QObject::tr("Wheel ribs"));
        setToolTip(QObject::tr("Drag with the left mouse button to turn the wheel"));
        // Qt does not erase the background before painting, so Slider_Paint has to cover every
        // pixel; the first stroke from faceStrokes fills the whole surface.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_wheel->Slider_Paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press of any button starts a drag; Slider_MouseMove is what insists on the left
        // button.
        m_wheel->Slider_MouseDown(event->position());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_wheel->Slider_MouseMove(event->position(), event->buttons());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_wheel->Slider_MouseUp();
        event->accept();
    }

private:
    ThumbWheel* m_wheel;
};

namespace {

// The inner scroll bar moves only by its arrow buttons (and the keyboard when it has the
// focus); mouse-wheel turns pass on to the container instead of stepping it.
class PassWheelEvents : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel) return false;
        // Both steps are needed: returning true keeps the scroll bar from stepping, and ignoring
        // the event lets Qt offer it to the parent widget.
        event->ignore();
        return true;
    }
};

// Width of the scroll bar left visible at each end, with its arrow button.
constexpr int arrowZone = 16;

} // namespace

ThumbWheel::ThumbWheel(QWidget* parent) : QWidget(parent)
{
    // create() has to come first, because readProperties() uses the scroll bar and the face.
    create();
    readProperties(PropertyStore{});
}

ThumbWheel::ThumbWheel(const PropertyStore& stored, QWidget* parent) : QWidget(parent)
{
    create();
    readProperties(stored);
}

ThumbWheel::~ThumbWheel() = default;

void ThumbWheel::create()
{
    setObjectName(QStringLiteral("ThumbWheel"));
    setAccessibleName(tr("Thumb wheel"));
    setToolTip(tr("Thumb wheel: drag the ribs with the left mouse button to turn it, or click an "
                  "arrow to step by one"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus); // the arrow keys turn it

    m_Scroller = new QScrollBar(Qt::Horizontal, this);
    m_Scroller->setObjectName(QStringLiteral("Scroller"));
    m_Scroller->setAccessibleName(tr("Wheel step arrows"));
    m_Scroller->setToolTip(tr("Click an arrow to step the value by one"));
    m_Scroller->setSingleStep(1);
    m_Scroller->setPageStep(1);
    m_Scroller->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter is a child of the scroll bar and is deleted with it.
    m_Scroller->installEventFilter(new PassWheelEvents(m_Scroller));
    // Every unblocked move of the scroll position arrives at Scroller_Change, whether it comes
    // from an arrow, a key, setValue, the end of a drag or a range change.
    connect(m_Scroller, &QScrollBar::valueChanged, this, &ThumbWheel::Scroller_Change);

    m_Slider = new ThumbWheelFace(this); // created last, so it lies over the scroll bar

    m_wheelPhase = 0;
    m_TrackDistance = defaultTrackDistance;
    m_TrackWidth = defaultTrackWidth;
    m_SlideStep = defaultSlideStep;
}

QWidget* ThumbWheel::slider() const
{
    return m_Slider;
}

int ThumbWheel::Min() const
{
    return m_Scroller->minimum();
}

// If the new minimum lies above the scroll position, the scroll bar moves up to it and
// Scroller_Change runs: with the position and Value at 50, setMin(60) makes Value 60, turns the
// face by 10 and emits Change.
void ThumbWheel::setMin(int minimum)
{
    m_Scroller->setMinimum(saturateTo<std::int16_t>(minimum));
}

int ThumbWheel::Max() const
{
    return m_Scroller->maximum();
}

void ThumbWheel::setMax(int maximum)
{
    m_Scroller->setMaximum(saturateTo<std::int16_t>(maximum));
}

void ThumbWheel::setValue(int value)
{
    // std::clamp needs Min() <= Max(), which the scroll bar guarantees.
    const int limited = std::clamp(value, Min(), Max());
    // Value is stored before the scroll bar moves, so Scroller_Change finds the two equal, leaves
    // the face alone and just emits Change. In the other order a program's write would turn the
    // wheel.
    storeValue(limited);
    m_Scroller->setValue(limited);
}

void ThumbWheel::setTrackDistance(int trackDistance)
{
    // The distance is part of the rib period, so the rib count has to be worked out again.
    m_TrackDistance = wheel::limitTrackDistance(trackDistance);
    layoutWheel();
}

void ThumbWheel::setTrackWidth(int trackWidth)
{
    m_TrackWidth = wheel::limitTrackWidth(trackWidth);
    layoutWheel();
}

void ThumbWheel::setSlideStep(int slideStep)
{
    // Taken without limits: a negative step makes a drag to the right lower the value, and 0 lets
    // the face turn without the drag adding anything to the value.
    m_SlideStep = slideStep;
}

void ThumbWheel::readProperties(const PropertyStore& store)
{
    {
        // Without the blocker, a range that pushes the scroll position would run Scroller_Change,
        // which overwrites Value, turns the face and emits Change. The inner block ends the
        // blocking right after the range is set.
        const QSignalBlocker quiet(m_Scroller);
        m_Scroller->setRange(saturateTo<std::int16_t>(store.read(keyMin, defaultMin)),
                             saturateTo<std::int16_t>(store.read(keyMax, defaultMax)));
    }
    storeValue(store.read(keyValue, defaultValue));
    m_TrackDistance = store.read(keyTrackDistance, defaultTrackDistance);
    m_TrackWidth = store.read(keyTrackWidth, defaultTrackWidth);
    m_SlideStep = store.read(keySlideStep, defaultSlideStep);
    layoutWheel();
}

void ThumbWheel::writeProperties(PropertyStore& store) const
{
    // Min and Max are saved as the scroll bar holds them, so a loaded 40000 is written back as
    // 32767.
    store.write(keyMin, m_Scroller->minimum(), defaultMin);
    store.write(keyMax, m_Scroller->maximum(), defaultMax);
    store.write(keyValue, m_Value, defaultValue);
    store.write(keyTrackDistance, m_TrackDistance, defaultTrackDistance);
    store.write(keyTrackWidth, m_TrackWidth, defaultTrackWidth);
    store.write(keySlideStep, m_SlideStep, defaultSlideStep);
}

int ThumbWheel::valueAt(qreal x) const
{
    // The same arithmetic as in Slider_MouseMove, but nothing is stored and m_lastX stays put, so
    // asking does not disturb a drag.
    return wheel::dragValue(m_Value, m_SlideStep, wheel::dragDistance(x, m_lastX), Min(), Max());
}

QSize ThumbWheel::sizeHint() const
{
    // About ten ribs between the arrow buttons, at least as tall as a scroll bar.
    const int ribs = std::clamp(period(), 4, 24) * 10;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With the default settings the period is 8 + 4 = 12, which gives a width of 2 * 16 + 120 =
    // 152. The clamp on the period keeps extreme track settings from producing an extreme hint.
    return {2 * arrowZone + ribs, std::max(20, extent)};
}

QSize ThumbWheel::minimumSizeHint() const
{
    // The arrow zones, one rib, and the rails with a row of face between them.
    return {2 * arrowZone + std::clamp(period(), 4, 24), 10};
}

void ThumbWheel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Going through the scroll bar gives a key the same path as an arrow click:
        // Scroller_Change stores the value, turns the face and emits Change, and the range limits
        // apply.
        m_Scroller->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        m_Scroller->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        // Keys not used here go to the base class, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void ThumbWheel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWheel();
}

void ThumbWheel::storeValue(std::int32_t value)
{
    // Equal values return silently, so valueChanged marks real changes only. The field is set
    // before the signal, so a slot that calls Value() sees the new number.
    if (value == m_Value) return;
    m_Value = value;
    emit valueChanged(value);
}

std::int32_t ThumbWheel::period() const
{
    return wheel::ribPeriod(m_TrackWidth, m_TrackDistance);
}

void ThumbWheel::layoutWheel()
{
    // The wheel is never left taller than wide by choice. This resize can re-enter through
    // resizeEvent, and the strict comparison ends that once height equals width.
    if (height() > width()) resize(width(), width());
    const int w = width();
    const int h = height();
    m_Scroller->setGeometry(0, 0, w, h);
    // The face covers the middle of the scroll bar and leaves the arrows free: at width 152 it
    // starts at 16 and is 120 wide. Below 32 pixels the width stops at 0 instead of going
    // negative.
    m_Slider->setGeometry(arrowZone, 0, std::max(0, m_Scroller->width() - 2 * arrowZone), h);
    m_ribCount = wheel::ribCount(w, period());
    m_Slider->update();
}

void ThumbWheel::turnPhase(std::int64_t d)
{
    // Called for drags and scroll steps, with d in pixels; one arrow step shifts the ribs by one
    // pixel.
    m_wheelPhase = wheel::turnPhase(m_wheelPhase, d, period());
    m_Slider->update();
}

void ThumbWheel::Scroller_Change(int position)
{
    if (m_Value != position) {
        // The difference has to be taken before storeValue overwrites m_Value. A step from 50 to
        // 51 gives d = 1.
        const std::int64_t d = std::int64_t{position} - m_Value;
        storeValue(position);
        turnPhase(d);
    }
    // Emitted even when Value already matched, since setValue and a drag store Value first and
    // move the scroll position afterwards.
    emit Change();
}

void ThumbWheel::Slider_MouseDown(QPointF pos)
{
    m_lastX = wheel::wholePixel(pos.x());
    m_dragging = true;
}

void ThumbWheel::Slider_MouseMove(QPointF pos, Qt::MouseButtons buttons)
{
    // The left button must be the only one held. While another is down too, m_lastX is not
    // updated, so the next accepted move covers the whole distance since then.
    if (!m_dragging || buttons != Qt::LeftButton) return;
    // Measured against the previous position, so this has to precede the update of m_lastX.
    const std::int32_t d = wheel::dragDistance(pos.x(), m_lastX);
    m_lastX = wheel::wholePixel(pos.x());
    turnPhase(d); // the face follows the mouse even when the value is at a limit
    const std::int32_t v = wheel::dragValue(m_Value, m_SlideStep, d, Min(), Max());
    if (v != m_Value) {
        // The scroll position is left behind during the drag, which holds Change back until the
        // release.
        storeValue(v);
        emit Slide();
    }
}

void ThumbWheel::Slider_MouseUp()
{
    m_dragging = false;
    // Brings the scroll position up to the dragged value, which emits Change through
    // Scroller_Change. If the drag left the value where it was, the position does not move and no
    // Change follows.
    m_Scroller->setValue(m_Value);
}

void ThumbWheel::Slider_Paint(QPainter& painter) const
{
    // The desktop's system colours come from the wheel's palette: button face, button shadow,
    // 3-D light and 3-D dark shadow.
    const QPalette& pal = palette();
    const auto colourOf = [&pal](wheel::FaceColour c) -> QColor {
        switch (c) {
        case wheel::FaceColour::Face:
            return pal.color(QPalette::Button);
        case wheel::FaceColour::Shadow:
            return pal.color(QPalette::Dark);
        case wheel::FaceColour::Light:
            return pal.color(QPalette::Midlight);
        case wheel::FaceColour::Dark:
            return pal.color(QPalette::Shadow);
        case wheel::FaceColour::White:
            return QColor(255, 255, 255);
        }
        return {};
    };

    wheel::FaceGeometry g;
    // The strokes are laid out from the control's size but clipped to the smaller face, so both
    // sizes are passed.
    g.controlWidth = width();
    g.controlHeight = height();
    g.surfaceWidth = m_Slider->width();
    g.surfaceHeight = m_Slider->height();
    g.trackWidth = m_TrackWidth;
    g.trackDistance = m_TrackDistance;
    g.phase = m_wheelPhase;
    g.ribCount = m_ribCount;
    // The list is in painting order, and later strokes overwrite earlier ones.
    for (const wheel::FaceStroke& s : wheel::faceStrokes(g))
        painter.fillRect(QRect(s.x, s.y, s.width, s.height), colourOf(s.colour));
}

} // namespace kamre
